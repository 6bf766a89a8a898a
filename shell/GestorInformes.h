#pragma once

#include "core/EntradasPropias.h"
#include "core/XmlBinding.h"
#include "shell/EstadoInforme.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qlm {
class TCrypto;
}

// The report files of the reports folder without any window: the listing with dates and
// states, the checks of a report's program and version, and the file work of the report
// manager's commands. Every name becomes a path through the one checked routine, and every
// file that replaces another is written whole before anything is removed.
namespace qlm::gestor {

// The names of a folder's files, or of its folders, hidden ones included, in the order the
// system gives them. Only the names are read: an entry's type comes with its name, and only a
// link (or a file system that does not say) costs a look at the entry itself; a link counts
// as what it points to.
enum class TipoEntrada { Fichero, Carpeta };
QStringList nombresEn(const QString &carpeta, TipoEntrada tipo);
// The same walk for both kinds at once: `entrada` sees each file and folder in turn and
// returns false to stop.
void recorrerEntradas(const QString &carpeta,
                      const std::function<bool(const QString &, TipoEntrada)> &entrada);

// The state as the manager's hidden column holds it: "tPresentada", "tValidada", empty, or
// "tDanado" for a file that cannot be deciphered or is no report.
QString textoEstado(Estado estado);

struct Entrada
{
    QString nombre;  // the report's name: the file name before its first dot
    QString ruta;    // the file that was listed for it
    QDateTime fecha; // in UTC; local time only when it is shown
    Estado estado = Estado::Ninguno;
};

// What a search compares: the first `campo` of `datos` with this name must contain the text.
struct Busqueda
{
    QString campo; // "Nliquidacion" or "spnomraz"
    QString texto;
};

// The reports of the folder: first the ".qlm" files, then the ".bd" ones whose name has no
// ".qlm" twin, extensions compared without regard to case. Attachment folders are not
// entered. Each is listed with the state it opens with: files of the older cipher form are
// converted as they are listed, as opening converts them, and a file that does not open is
// listed as damaged and never stops the listing.
// The threads a large listing reads on beside the caller's: one fewer than the cores this
// process may run on (its affinity, not the machine's), so that none takes the caller's core
// and wakes it late; at least one, at most four.
int hilosLectura();

// `hilos`: the reading threads of a large listing beside the caller's (hilosLectura() unless
// told; at least one).
QList<Entrada> listar(const QString &carpeta, const TCrypto &crypto,
                      const std::optional<Busqueda> &busqueda = std::nullopt,
                      int hilos = hilosLectura());

// The same listing taken a few files at a time, so that a window can show its first rows
// and stay responsive while it reads the rest. The folder is walked once by names only: no
// file is looked at until it is read. In a large folder a few threads read, decipher and
// check the files ahead of `avanzar`, in the folder's order; each file is still read once,
// when this listing is made, and whatever needs more than reading (a file of the older form,
// converted as opening converts it) is left to the caller's thread. `Aparte` walks the folder
// on a thread too, so that a window can be drawn meanwhile.
class Listado
{
public:
    enum class Recorrido { Aqui, Aparte };
    Listado(const QString &carpeta, const TCrypto &crypto,
            std::optional<Busqueda> busqueda = std::nullopt, Recorrido recorrido = Recorrido::Aqui,
            int hilos = hilosLectura());
    ~Listado();
    Listado(const Listado &) = delete;
    Listado &operator=(const Listado &) = delete;

    // Reads up to `maximo` more files and appends the reports they give to `destino`. It waits
    // for a file a reading thread has begun, never longer than that file takes, nor past
    // `limite`: once that has passed it stops before the next file, and a file a thread is
    // still reading is left for a later call. A slice of a window's loop thus ends on time even
    // when the reading threads are kept off the processor.
    void avanzar(QList<Entrada> &destino, qsizetype maximo,
                 const QDeadlineTimer &limite = QDeadlineTimer(QDeadlineTimer::Forever));
    // True once the folder's walk is done; this one never waits for it.
    bool recorrido() const { return m_recorrido.load(std::memory_order_acquire); }
    // These wait for the folder's walk, when it is done aside.
    bool terminado() const { return m_siguiente >= candidatos().size(); }
    // Files still to read; some of them may give no row.
    qsizetype pendientes() const { return candidatos().size() - m_siguiente; }
    // Stops the reading threads and waits for them; the files not read yet stay unread.
    void detener();

private:
    struct Candidato
    {
        QString nombre;
        QString ruta;
        QString gemelo;  // a ".bd" file's ".qlm" twin, read in its place when it exists
        QString fichero; // its name in the folder
        bool bd() const { return !gemelo.isEmpty(); }
    };
    struct Lectura;

    void recorrer();
    const QList<Candidato> &candidatos() const;
    void leer(const Candidato &c, Lectura &l) const;
    // Reads file `i` unless another thread has taken it; tells whether this one read it.
    bool leerSiLibre(qsizetype i);
    // Reads files no thread has begun until `esperada` is read; false when none was left, or
    // when `limite` passed first.
    bool leerMientras(const Lectura &esperada, const QDeadlineTimer &limite);
    void trabajar();

    QDir m_dir;
    // The folder, open while the listing lasts: its files are opened by their names in it,
    // without a walk of the whole path for each. -1 when it could not be opened.
    int m_carpeta = -1;
    const TCrypto &m_crypto;
    std::optional<Busqueda> m_busqueda;
    QList<Candidato> m_candidatos;
    qsizetype m_siguiente = 0;
    QSet<QString> m_vistos;        // names listed so far
    QSet<QString> m_vistosSinCaso; // the same in lower case, when there are ".bd" files
    bool m_hayBd = false;
    std::unique_ptr<Lectura[]> m_lecturas;
    std::atomic<bool> m_recorrido{false}; // the walk is done: the members above are set
    std::atomic<qsizetype> m_proxima{0};  // the next file a reading thread takes
    std::atomic<bool> m_parar{false};
    std::atomic<qsizetype> m_esperada{-1}; // the file the caller sleeps on
    std::mutex m_espera;
    std::condition_variable m_leida;
    std::vector<std::thread> m_hilos;
};

// Ends a listing: its reading threads are stopped before this returns, and what it holds
// (a few hundred bytes for each file of the folder) is freed on another thread, which in a
// large folder would otherwise hold the caller's thread for tens of milliseconds.
void desechar(std::unique_ptr<Listado> listado);

// The date as the list shows it: the user's regional short date and time, in local time. The
// locale and its format are taken once, the offset from UTC once per quarter of an hour of
// the dates shown, and the text once per minute shown (per second when the format shows
// seconds), not once per row.
class FormatoFecha
{
public:
    FormatoFecha();
    QString texto(const QDateTime &fecha);

private:
    QLocale m_locale;
    QString m_formato;
    qint64 m_unidad;                 // the smallest step the format shows, in ms
    QHash<qint64, int> m_desfases;   // UTC offset in seconds by quarter hour since the epoch
    QHash<qint64, QString> m_textos; // the texts by step of local time
};

enum class Orden { Nombre, Fecha };
void ordenar(QList<Entrada> &entradas, Orden orden, bool ascendente);

// 0: a report of this program and version; 1: of another version date; -1: of another
// program, or without its identity. Throws xml::XmlError when the file cannot be read.
int ComprobarVersionFichero(const QString &ruta, const TCrypto &crypto, const QString &aplicacion,
                            const QString &fechaVersion);

// The attachment folder of a report inside the reports folder (checked name; empty when the
// name is not a file name).
QString carpetaAnexos(const QString &carpeta, const QString &nombre);
// Removes the files of a report's attachment folder and then the folder; a link in the
// folder's place, or among its files, is removed as a link. The texts of the files or folder
// that could not be removed are added to `fallos`.
bool BorrarCarpetaAnexos(const QString &carpeta, const QString &nombre,
                         QStringList *fallos = nullptr);

// The name of a duplicate: "Copia de " + name, then "Copia (n) de " + name from n = 2, the
// first whose report file and attachment folder are both free (without regard to case).
QString nombreCopia(const QString &carpeta, const QString &nombre, const QString &extension);

// The document of a report's duplicate: number and state emptied, a new digest. Nothing when
// the report cannot be read (the reason in `error`).
std::optional<xml::XmlDocument> documentoDuplicado(const QString &origen, const TCrypto &crypto,
                                                   QString *error = nullptr);

// Writes a file's copy whole, replacing a link as the link it is (core/EntradasPropias.h).
using entradas::copiarCompleto;

// The hidden operation of the report list: the presented reports listed in an INFORMES
// document (in memory), and the states of a returned "resultado.xml" in the program folder
// applied to them; the returned files are removed afterwards.
struct ResultadoListas
{
    xml::XmlDocument informes;
    int actualizados = 0;
};
ResultadoListas aplicarResultado(const QString &carpetaPrograma, const QString &carpeta,
                                 const QList<Entrada> &entradas, const TCrypto &crypto);

} // namespace qlm::gestor

namespace qlm::gestor {
// True when the folder holds the report's file, the name and extension compared without
// regard to case: names that differ only in case are one report.
bool existeInforme(const QString &carpeta, const QString &nombre, const QString &extension);
} // namespace qlm::gestor
