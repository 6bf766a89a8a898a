#pragma once

#include "winmsg/WindowMessages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace qlm::UCargaMenu {
class TXMLSubentradaType;
class TXMLTituloType;
} // namespace qlm::UCargaMenu

// What a menu entry runs and how: titles in the chosen language, the argument lists of the
// programs the launcher starts, and the libraries it loads from its own folder.
namespace qlm::lanzador {

// Menu titles are Spanish only for "es"; messages in two languages are Valencian only for
// "val". Both rules are deliberate and differ.
QString TituloEnIdioma(const UCargaMenu::TXMLTituloType &titulo, const QString &idioma);
inline bool MensajesEnValenciano(const QString &idioma)
{
    return idioma == u"val";
}

// A caption longer than `limite` characters is broken at blanks into lines no longer than
// the limit (a longer word stays whole); a caption of the limit or less stays on one line.
QString AjustarTitulo(const QString &texto, int limite);

// The `valor` of every parameter of an entry, in order.
QStringList ValoresParametros(const UCargaMenu::TXMLSubentradaType &entrada);

// Programs get the launcher's window handle and then each parameter value as one argument;
// nothing is ever run through a shell.
QStringList ArgumentosPrograma(winmsg::Handle ventana, const QStringList &valores);
// Library procedures get the values joined by "," as one NUL-terminated Windows-1252 text.
QByteArray TextoParametrosBiblioteca(const QStringList &valores);

inline const QString kAvisoInstalador =
    QStringLiteral("Hay nuevos programas disponibles. Pulse aquí para instalarlos o ejecute el "
                   "instalador.");
// Number of the launcher's colour theme, always the custom one.
inline constexpr int kTemaPersonalizado = 4;

// Command lines of the installer and of the launcher's own updater: handle, mode "oculto",
// the configured language as stored, (for the installer the notice text,) the theme number.
QStringList ArgumentosInstalador(winmsg::Handle ventana, const QString &idioma);
QStringList ArgumentosActualizador(winmsg::Handle ventana, const QString &idioma);

// A program named the way the installation writes it ("QUELM07\QUELM07.exe", or an
// absolute path): relative names hang from `carpeta`, names compare without regard to case,
// and a ".exe" that this system does not carry is dropped when only the bare name exists.
QString RutaPrograma(const QString &carpeta, const QString &ruta);

// Where a named library may be loaded from: the launcher's own folder, nowhere else. The
// installation names libraries as "Enlazador.dll"; here the same library is "libEnlazador.so"
// (or "Enlazador.so"). The answer is the library's full, link-free path.
struct BibliotecaLocalizada
{
    enum class Estado { Encontrada, NoExiste, FueraDeCarpeta };
    Estado estado = Estado::NoExiste;
    QString ruta;
};
BibliotecaLocalizada LocalizarBiblioteca(const QString &carpeta, const QString &nombre);

enum class ResultadoLlamada {
    Llamada,          // the procedure ran
    NoCargada,        // missing library or one that does not load
    SinProcedimiento, // the library has no such export
    FueraDeCarpeta,   // refused: the name leads out of the launcher's folder
};

// Loads the library by full path (never through a search path) and calls the exported
// procedure: `void proc(void)` or, with a text, `void proc(const char *)`. A loaded library
// stays loaded for the life of the process. `error` gets the loader's own message.
ResultadoLlamada CridaDll(const QString &carpeta, const QString &biblioteca,
                          const QString &procedimiento, QString *error = nullptr);
ResultadoLlamada CridaDllParametre(const QString &carpeta, const QString &biblioteca,
                                   const QString &procedimiento, const QByteArray &texto,
                                   QString *error = nullptr);

} // namespace qlm::lanzador
