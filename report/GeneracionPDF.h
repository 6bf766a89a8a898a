#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

// The draft and the final report as PDF documents: the report window's values fill the
// converter's XHTML template, the document converter (run as the configured Java runtime)
// turns it into a PDF, and the PDF opens in the user's reader.
namespace qlm {

class TFSolicitud;

namespace dialogos {
enum class Icono;
} // namespace dialogos

namespace conversion {

enum class Documento { Borrador, Informe };

// The files of one generation, absolute. The template stays enciphered: it is deciphered in
// memory only, and the converter's input is the one plain file, owner-only and short-lived.
struct Ficheros
{
    QString plantilla; // enciphered template
    QString entrada;   // converter input, "Java/java_" + report + ".xml"
    QString salida;    // PDF
    QString errores;   // the converter's error file, PDF + ".txt"
    QString barras;    // the report number's barcode picture (final report only)
    QString origen;    // what a final report was made from: its number and the report's digest
};
Ficheros ficheros(const QString &carpetaPrograma, const QString &carpetaListas,
                  const QString &informe, Documento documento);

// Every file a report's PDFs leave in the program's folders (final report, its origin record,
// draft), so that deleting or renaming the report can take them along.
QStringList documentosGenerados(const QString &carpetaPrograma, const QString &informe);

// The origin record of a final report: the report's number and digest. A final PDF is reused
// only when the record beside it equals the report's own.
QByteArray origenInforme(const QString &codigo, const QString &resumen);

// The system's folder (the environment's WINDIR when set, else the system's shared data
// folder) and its fonts folder, handed to the converter.
QString carpetaWindows();
QString carpetaFuentes();

// The converter's command line after the program: class path, class name, input, output,
// fonts folder. Passed as an argument list, so names with blanks stay whole.
QStringList argumentos(const QString &entrada, const QString &salida);

// The style of the memo paragraphs, added to the template's own styles.
void anadirEstiloMemo(QString &plantilla);

// A path as the key store or the configuration holds it, with this system's separators.
QString rutaLocal(const QString &ruta);

} // namespace conversion

// The progress window of the report window that generates (all optional).
struct ProgresoPDF
{
    std::function<void()> iniciar;
    std::function<void()> avanzar;
    std::function<void()> cerrar;
};

// One generation, from the checks to the opened PDF. It runs the converter as a child process
// and goes on when the process ends, so the program stays responsive meanwhile; only one
// generation runs at a time in the program. It belongs to its report window: closing the
// window stops the converter and removes every file the generation made.
class TGeneracionPDF : public QObject
{
    Q_OBJECT
public:
    // Starts a draft or the final report of the window. Null when nothing was started; the
    // user has been told why (no reader, no Java, a generation already running). A final
    // report that exists already is reused without running the converter.
    static TGeneracionPDF *Generar(TFSolicitud *ventana, conversion::Documento documento,
                                   const ProgresoPDF &progreso = {});
    // The generation running now, null when none.
    static TGeneracionPDF *EnCurso();

    ~TGeneracionPDF() override;

    const conversion::Ficheros &Rutas() const { return m_ficheros; }

Q_SIGNALS:
    // Emitted once, after the messages: true when the PDF was made (or reused) and handed to
    // the reader (the desktop's opener tells its own failure later).
    void Terminada(bool generado);

private:
    TGeneracionPDF(TFSolicitud *ventana, conversion::Documento documento, ProgresoPDF progreso);

    void iniciar();
    QString rellenar();
    void rellenarAgrupaciones(QString &texto) const;
    void escribirEntrada(const QString &texto);
    void convertir();
    void alTerminarConversor();
    void abrir();
    QByteArray origenActual() const;
    QByteArray leerOrigen() const;
    void limpiar();
    void terminar(bool generado);
    // Leaves no temporary file or progress window behind, tells the user why, and ends.
    void fallar(const QString &texto);
    void avanzar();
    void cerrarProgreso();
    // A box of the generation: the progress window is closed first, never left behind it.
    void mostrarAviso(const QString &texto, dialogos::Icono icono);

    QPointer<TFSolicitud> m_ventana;
    conversion::Documento m_documento;
    ProgresoPDF m_progreso;
    conversion::Ficheros m_ficheros;
    QString m_lector;
    int m_idioma = 0;
    QProcess *m_proceso = nullptr;
    bool m_terminada = false;
    bool m_progresoCerrado = false;
    // Something at the converter's error file's path that was there before the converter ran
    // and could not be removed (a folder with files in it): it is no account of this run.
    bool m_erroresAjenos = false;
};

} // namespace qlm
