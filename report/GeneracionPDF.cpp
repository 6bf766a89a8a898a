#include "report/GeneracionPDF.h"

#include "checks/UConversiones.h"
#include "core/AtomicFile.h"
#include "core/Configuracion.h"
#include "core/DocumentoCifrado.h"
#include "gui/Dialogos.h"
#include "gui/Escritorio.h"
#include "report/Componentes.h"
#include "report/PlantillaHTML.h"
#include "report/Principal.h"
#include "report/UControlesEx.h"
#include "report/UFrame_base.h"
#include "report/USolicitud.h"
#include "textos/TextosInterfaz.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>

namespace qlm {

using textos::porIdioma;

namespace conversion {

Ficheros ficheros(const QString &carpetaPrograma, const QString &carpetaListas,
                  const QString &informe, Documento documento)
{
    const QDir p(carpetaPrograma);
    const bool borrador = documento == Documento::Borrador;
    Ficheros f;
    f.plantilla = p.filePath(borrador ? QStringLiteral("Plantillas/PlantillaBorrador.bd")
                                      : QStringLiteral("Plantillas/Plantilla.bd"));
    f.entrada = p.filePath(QStringLiteral("Java/java_") + informe + QStringLiteral(".xml"));
    f.salida =
        borrador
            ? p.filePath(QStringLiteral("Borradores/Borrador_") + informe + QStringLiteral(".pdf"))
            : p.filePath(QStringLiteral("Solicitudes_generadas/") + informe +
                         QStringLiteral(".pdf"));
    f.errores = f.salida + QStringLiteral(".txt");
    f.barras = QDir(carpetaListas).filePath(QStringLiteral("barras.jpg"));
    f.origen = f.salida + QStringLiteral(".origen");
    return f;
}

QStringList documentosGenerados(const QString &carpetaPrograma, const QString &informe)
{
    const Ficheros final = ficheros(carpetaPrograma, QString(), informe, Documento::Informe);
    const Ficheros borrador = ficheros(carpetaPrograma, QString(), informe, Documento::Borrador);
    return {final.salida, final.origen, borrador.salida};
}

QByteArray origenInforme(const QString &codigo, const QString &resumen)
{
    if (codigo.isEmpty() || resumen.isEmpty())
        return QByteArray();
    return (codigo + u'\n' + resumen + u'\n').toUtf8();
}

QString carpetaWindows()
{
    const QString windir = qEnvironmentVariable("WINDIR");
    return windir.isEmpty() ? QStringLiteral("/usr/share") : windir;
}

QString carpetaFuentes()
{
    return QDir(carpetaWindows()).filePath(QStringLiteral("fonts")) + u'/';
}

QStringList argumentos(const QString &entrada, const QString &salida)
{
    return {QStringLiteral("-cp"),
            QStringLiteral(".;Pasador.jar;itext-1.4.5.jar;ss_css2.jar"),
            QStringLiteral("pelmar/conversores/tforms/TXMLaPDF"),
            entrada,
            salida,
            carpetaFuentes()};
}

void anadirEstiloMemo(QString &plantilla)
{
    plantilla.replace(QStringLiteral(".texto0{white-space:pre;}"),
                      QStringLiteral(".texto0{white-space:pre;}\r\n.textomio1{white-space:pre;"
                                     "font-family:Courier New;font-size:9pt;}"));
}

QString rutaLocal(const QString &ruta)
{
    return QString(ruta).replace(u'\\', u'/');
}

} // namespace conversion

namespace {

using conversion::Documento;

QPointer<TGeneracionPDF> g_enCurso;

const QString kNoConvertido = QStringLiteral("No_convertido");

// A file the generation had to create, or the old PDF, could not be written or removed.
struct ErrorFichero
{
};
// Any other failure, with the text the user is shown.
struct ErrorGeneracion
{
    QString texto;
};

QString textoSinLector(int idioma)
{
    return porIdioma(
        idioma,
        QStringLiteral("No dispone del Adobe Acrobat Reader ©, que es necesario para poder "
                       "visualizar estos formularios;sin este producto la aplicación no puede "
                       "generar los formularios. Usted debe ir a Configuración y pulsar en "
                       "Instalar Acrobat."),
        QStringLiteral("No disposa de l'Adobe Acrobat Reader ©, que és necessari per a poder "
                       "visualitzar aquests formularis;sense aquest producte l'aplicació no pot "
                       "generar els formularis. Vostè ha d'anar a Configuració y polsar en "
                       "Instal·lar Acrobat."));
}

QString textoSinJava(int idioma)
{
    return porIdioma(
        idioma,
        QStringLiteral("No dispone de la aplicación Java, que es necesario para poder visualizar "
                       "estos formularios;sin este producto la aplicación no puede generar los "
                       "formularios. Usted debe ir a Configuración y pulsar en Instalar Java."),
        QStringLiteral("No disposa de l'aplicació Java, que és necessari per a poder visualitzar "
                       "aquests formularis;sense aquest producte l'aplicació no pot generar els "
                       "formularis. Vostè ha d'anar en Configuració y polsar en Instal·lar Java."));
}

QString textoEnUso(int idioma, const QString &informe)
{
    return porIdioma(idioma,
                     QStringLiteral("No se ha podido crear el Formulario.\rCompruebe que el "
                                    "archivo\r'") +
                         informe + QStringLiteral(".pdf'\rno esté siendo utilizado."),
                     QStringLiteral("No s'ha pogut crear el Formulari.\rComprove que l'arxiu\r'") +
                         informe + QStringLiteral(".pdf'\rno estiga sent utilitzat."));
}

QString textoErrorJava(int idioma)
{
    return porIdioma(idioma,
                     QStringLiteral("Error ejecutando java.exe, debe instalarse una versión java "
                                    "1.4 o superior. Pulse el botón Conf. Java."),
                     QStringLiteral("Error executant java.exe, ha d'instal·lar-se una versió java "
                                    "1.4 o superior. Polsa el botó Conf. Java."));
}

QString textoNoGenerado(int idioma, const QString &error)
{
    return porIdioma(idioma,
                     QStringLiteral("Formulario No Generado\rSe ha producido el siguiente error: "),
                     QStringLiteral("Formulari No Generat\rS'ha produït el següent error: ")) +
           error;
}

QString textoEnCurso(int idioma)
{
    return porIdioma(idioma,
                     QStringLiteral("Ya se está generando un formulario. Espere a que termine."),
                     QStringLiteral("Ja s'està generant un formulari. Espere que acabe."));
}

void avisar(QWidget *padre, const QString &texto, dialogos::Icono icono)
{
    dialogos::mensaje(padre, QString(), texto, icono, QMessageBox::Ok);
}

// Removes the file at `ruta`, or an empty folder in its place; a folder with something in it
// is nobody's to empty here. False when something is still there.
bool quitar(const QString &ruta)
{
    const QFileInfo info(ruta);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return QDir().rmdir(ruta);
    return QFile::remove(ruta);
}

bool esEjecutable(const QString &ruta)
{
    const QFileInfo info(ruta);
    return info.isFile() && info.isExecutable();
}

// The reader lives on after the program, and what it prints is no message for the user: only
// whether it started decides what the user is told.
bool arrancarCallado(const QString &lector, const QString &pdf)
{
    QProcess proceso;
    proceso.setProgram(lector);
    proceso.setArguments({pdf});
    proceso.setStandardOutputFile(QProcess::nullDevice());
    proceso.setStandardErrorFile(QProcess::nullDevice());
    return proceso.startDetached();
}

} // namespace

TGeneracionPDF *TGeneracionPDF::EnCurso()
{
    return g_enCurso.data();
}

TGeneracionPDF *TGeneracionPDF::Generar(TFSolicitud *ventana, conversion::Documento documento,
                                        const ProgresoPDF &progreso)
{
    IPrincipal *p = FPrincipal();
    if (!ventana || !p)
        return nullptr;
    const int idioma = p->Idioma();
    if (g_enCurso) {
        avisar(ventana, textoEnCurso(idioma), dialogos::Icono::Informacion);
        return nullptr;
    }
    const QString lector = p->VersionAcrobat();
    if (lector == u"0") {
        avisar(ventana, textoSinLector(idioma), dialogos::Icono::Informacion);
        return nullptr;
    }
    if (p->BuscarJava().isEmpty()) {
        avisar(ventana, textoSinJava(idioma), dialogos::Icono::Informacion);
        return nullptr;
    }
    // The report's name becomes part of three file names: one that is no plain file name
    // (a separator, "..") must not reach outside the program's folders.
    if (ventana->RutaInforme().isEmpty()) {
        avisar(ventana,
               textoNoGenerado(idioma, QStringLiteral("El nombre del informe no es válido: ") +
                                           ventana->NombreInforme),
               dialogos::Icono::Error);
        return nullptr;
    }
    auto *generacion = new TGeneracionPDF(ventana, documento, progreso);
    generacion->m_lector = lector;
    generacion->m_idioma = idioma;
    g_enCurso = generacion;
    generacion->iniciar();
    return generacion;
}

TGeneracionPDF::TGeneracionPDF(TFSolicitud *ventana, conversion::Documento documento,
                               ProgresoPDF progreso)
    : QObject(ventana), m_ventana(ventana), m_documento(documento), m_progreso(std::move(progreso))
{
    const IPrincipal *p = FPrincipal();
    m_ficheros = conversion::ficheros(p->CarpetaPrograma(), carpetaListas(), ventana->NombreInforme,
                                      documento);
}

TGeneracionPDF::~TGeneracionPDF()
{
    if (m_terminada)
        return;
    // The window closes while the converter runs: stop it and leave nothing behind, not
    // even a half-written PDF that a final report would later reuse.
    if (m_proceso) {
        m_proceso->disconnect(this);
        m_proceso->kill();
        m_proceso->waitForFinished(2000);
        QFile::remove(m_ficheros.salida);
    }
    // The progress window goes with the report window that owns both: it is not touched
    // here, the window is already half gone.
    limpiar();
}

void TGeneracionPDF::avanzar()
{
    if (m_progreso.avanzar && !m_progresoCerrado)
        m_progreso.avanzar();
}

void TGeneracionPDF::cerrarProgreso()
{
    if (m_progresoCerrado)
        return;
    m_progresoCerrado = true;
    if (m_progreso.cerrar)
        m_progreso.cerrar();
}

void TGeneracionPDF::mostrarAviso(const QString &texto, dialogos::Icono icono)
{
    cerrarProgreso();
    avisar(m_ventana, texto, icono);
}

void TGeneracionPDF::iniciar()
{
    if (m_progreso.iniciar)
        m_progreso.iniciar();
    try {
        // A final report is made once and then reused as it is, but only the one made from
        // this report with this number: a report deleted, renamed, imported or reused under
        // the same name must not be shown another's.
        if (m_documento == Documento::Informe && QFileInfo::exists(m_ficheros.salida) &&
            !origenActual().isEmpty() && leerOrigen() == origenActual()) {
            abrir();
            terminar(true);
            return;
        }
        const QString texto = rellenar();
        escribirEntrada(texto);
        avanzar();
        convertir();
    } catch (const ErrorFichero &) {
        fallar(textoEnUso(m_idioma, m_ventana->NombreInforme));
    } catch (const ErrorGeneracion &e) {
        fallar(textoNoGenerado(m_idioma, e.texto));
    }
}

QString TGeneracionPDF::rellenar()
{
    QString error;
    const auto descifrada = cifrado::leer(m_ficheros.plantilla, cifrado::Forma::SinRelleno, &error);
    if (!descifrada)
        throw ErrorGeneracion{error};
    QString texto = QString::fromUtf8(*descifrada);
    avanzar();
    conversion::anadirEstiloMemo(texto);
    avanzar();

    const bool borrador = m_documento == Documento::Borrador;
    for (QObject *o : componentesDe(m_ventana)) {
        const QString marcador = u'#' + o->objectName() + u'#';
        if (auto *pagina = qobject_cast<TFrame_base *>(o)) {
            avanzar();
            if (!pagina->RellenarPlantillaHTML(texto, borrador))
                throw ErrorFichero{};
            avanzar();
        } else if (auto *campo = qobject_cast<TPBEdit *>(o)) {
            texto.replace(marcador, plantilla::ValorPlantilla(campo->text()));
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(o)) {
            texto.replace(marcador, plantilla::ValorPlantilla(textoMemo(memo)));
        } else if (auto *combo = qobject_cast<QComboBox *>(o)) {
            texto.replace(marcador, plantilla::ValorPlantilla(combo->currentText()));
        }
    }
    avanzar();
    rellenarAgrupaciones(texto);
    avanzar();
    return texto;
}

// Reports that group several sections number them; each section's fields fill
// "#name_n#". The report window stores only its pages, so this finds nothing in the
// reports this program makes.
void TGeneracionPDF::rellenarAgrupaciones(QString &texto) const
{
    const auto *agrupacion =
        qobject_cast<const QLineEdit *>(m_ventana->BuscarControl(QStringLiteral("agrupacion")));
    if (!agrupacion || agrupacion->text() != u"S")
        return;
    const auto anexos = m_ventana->informe().raiz().Get_datos().Get_anexos();
    int numero = 0;
    for (int i = 0; i < anexos.Count(); ++i) {
        const auto anexo = anexos.Get_anexo(i);
        if (anexo.Get_id().contains(QStringLiteral("pag")))
            continue;
        ++numero;
        const auto campos = anexo.Get_datos_anexo().Get_campos();
        for (int c = 0; c < campos.Count(); ++c) {
            const auto campo = campos.Get_campo(c);
            texto.replace(u'#' + campo.Get_nombre() + u'_' + QString::number(numero) + u'#',
                          plantilla::ValorPlantilla(campo.Get_valor()));
        }
    }
}

void TGeneracionPDF::escribirEntrada(const QString &texto)
{
    // The report's personal data in plain: readable by its owner only, from the first byte.
    QDir().mkpath(QFileInfo(m_ficheros.entrada).absolutePath());
    QFile::remove(m_ficheros.entrada);
    QFile entrada(m_ficheros.entrada);
    if (!entrada.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw ErrorFichero{};
    const QByteArray bytes = texto.toUtf8();
    if (entrada.write(bytes) != bytes.size() || !entrada.flush())
        throw ErrorFichero{};
}

void TGeneracionPDF::convertir()
{
    const IPrincipal *p = FPrincipal();
    QString java = conversion::rutaLocal(configuracion::leerValor(
        QDir(p->CarpetaPrograma()).filePath(QStringLiteral("conf.bd")),
        [](const Uxmlini::TXMLIniType &ini) { return ini.Get_java().Get_valor(); }));
    // A bare program name, as the shipped configuration holds, is the one on the program path.
    if (!java.isEmpty() && !java.contains(u'/')) {
        const QString enCamino = QStandardPaths::findExecutable(java);
        if (!enCamino.isEmpty())
            java = enCamino;
    }

    // The PDFs hold the report's data in plain: their folder and files are the owner's only.
    const QString carpetaSalida = QFileInfo(m_ficheros.salida).absolutePath();
    QDir().mkpath(carpetaSalida);
    QFile::setPermissions(carpetaSalida,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::remove(m_ficheros.origen);
    if (QFileInfo::exists(m_ficheros.salida) && !QFile::remove(m_ficheros.salida)) {
        mostrarAviso(textoEnUso(m_idioma, m_ventana->NombreInforme), dialogos::Icono::Error);
        throw ErrorGeneracion{kNoConvertido};
    }
    // Whatever stays at the error file's path was not written by this run: read as the
    // converter's account it would fail every draft from now on.
    m_erroresAjenos = !quitar(m_ficheros.errores);

    // Only a program file is run, through an argument list: the configured text is never
    // handed to a shell.
    if (!esEjecutable(java)) {
        mostrarAviso(textoErrorJava(m_idioma), dialogos::Icono::Informacion);
        throw ErrorGeneracion{kNoConvertido};
    }
    const QString trabajo = QDir(p->CarpetaPrograma()).filePath(QStringLiteral("Java"));
    QDir().mkpath(trabajo);

    m_proceso = new QProcess(this);
    m_proceso->setProgram(QFileInfo(java).absoluteFilePath());
    m_proceso->setArguments(conversion::argumentos(m_ficheros.entrada, m_ficheros.salida));
    m_proceso->setWorkingDirectory(trabajo);
    m_proceso->setStandardOutputFile(QProcess::nullDevice());
    m_proceso->setStandardErrorFile(QProcess::nullDevice());
    connect(m_proceso, &QProcess::finished, this, &TGeneracionPDF::alTerminarConversor);
    connect(m_proceso, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        m_proceso->deleteLater();
        m_proceso = nullptr;
        limpiar();
        mostrarAviso(textoErrorJava(m_idioma), dialogos::Icono::Informacion);
        mostrarAviso(textoNoGenerado(m_idioma, kNoConvertido), dialogos::Icono::Error);
        terminar(false);
    });
    m_proceso->start();
}

void TGeneracionPDF::alTerminarConversor()
{
    const bool normal =
        m_proceso->exitStatus() == QProcess::NormalExit && m_proceso->exitCode() == 0;
    m_proceso->deleteLater();
    m_proceso = nullptr;

    QString error;
    QFile ficheroErrores(m_ficheros.errores);
    if (!m_erroresAjenos && ficheroErrores.exists()) {
        // The converter's own account of its failure: the user is told, and the PDF it may
        // have begun is not kept (a final report would otherwise be reused as it is). An
        // account that cannot be read is told by its file's name.
        if (ficheroErrores.open(QIODevice::ReadOnly))
            error = QStringLiteral("Archivo de errores: ") +
                    QString::fromUtf8(ficheroErrores.readAll());
        else
            error = QStringLiteral("Error leyendo archivo: ") +
                    QDir::toNativeSeparators(m_ficheros.errores);
    } else if (!normal || !QFileInfo(m_ficheros.salida).isFile()) {
        error = porIdioma(m_idioma,
                          QStringLiteral("El conversor de documentos terminó sin generar el "
                                         "archivo PDF."),
                          QStringLiteral("El conversor de documents ha acabat sense generar "
                                         "l'arxiu PDF."));
    }
    avanzar();
    try {
        if (!error.isEmpty()) {
            QFile::remove(m_ficheros.salida);
            throw ErrorGeneracion{error};
        }
        limpiar();
        QFile::setPermissions(m_ficheros.salida, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (m_documento == Documento::Informe)
            writeFileAtomically(m_ficheros.origen, origenActual());
        avanzar();
        abrir();
        terminar(true);
    } catch (const ErrorGeneracion &e) {
        fallar(textoNoGenerado(m_idioma, e.texto));
    }
}

QByteArray TGeneracionPDF::origenActual() const
{
    return conversion::origenInforme(m_ventana->informe().codigo(), m_ventana->informe().hash());
}

QByteArray TGeneracionPDF::leerOrigen() const
{
    QFile f(m_ficheros.origen);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TGeneracionPDF::abrir()
{
    // Before the reader is asked: a reader that cannot show the PDF says so in a box.
    cerrarProgreso();
    const QString pdf = m_ficheros.salida;
    if (m_lector == u"acrobat") {
        // The desktop's opener answers later, once it has looked for a program; when it finds
        // none the user is told then, and the PDF, made, stays.
        escritorio::abrirFichero(m_ventana, pdf);
        return;
    }
    QString lector = conversion::rutaLocal(m_lector);
    if (!lector.endsWith(u'/'))
        lector += u'/';
    lector += QStringLiteral("Reader/AcroRd32.exe");
    // A reader that cannot be started is told as the desktop's opener tells a PDF nothing
    // could show: the PDF is made and stays, and the user learns where it is.
    if (!esEjecutable(lector) || !arrancarCallado(lector, pdf))
        mostrarAviso(escritorio::textoSinAbrir(QUrl::fromLocalFile(pdf)), dialogos::Icono::Error);
}

void TGeneracionPDF::limpiar()
{
    QFile::remove(m_ficheros.barras);
    QFile::remove(m_ficheros.entrada);
    if (!m_erroresAjenos)
        quitar(m_ficheros.errores);
}

void TGeneracionPDF::fallar(const QString &texto)
{
    limpiar();
    mostrarAviso(texto, dialogos::Icono::Error);
    terminar(false);
}

void TGeneracionPDF::terminar(bool generado)
{
    limpiar();
    cerrarProgreso();
    m_terminada = true;
    if (g_enCurso == this)
        g_enCurso = nullptr;
    // Queued, so that a caller that connects after Generar() returned still hears it.
    QMetaObject::invokeMethod(
        this,
        [this, generado] {
            Q_EMIT Terminada(generado);
            deleteLater();
        },
        Qt::QueuedConnection);
}

} // namespace qlm
