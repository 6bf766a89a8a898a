/*
 * Turns menu entries into something that can be run: it picks and wraps captions, builds argument
 * lists, finds programs on disk and calls exported procedures in shared libraries. Both library
 * calls go through one template, which locates the file, loads it, looks up the symbol and only
 * then invokes it, so a failure at any step ends the call with its own result code. Nothing here
 * keeps state between calls apart from the libraries, which are never unloaded.
 */
#include "launcher/Entradas.h"

#include "core/Win1252.h"
#include "instalacion/Rutas.h"
#include "launcher/UCargaMenu.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace qlm::lanzador {

QString TituloEnIdioma(const UCargaMenu::TXMLTituloType &titulo, const QString &idioma)
{
    // The match is exact and case-sensitive, so "ES" or an empty language also gets the `val`
    // title.
    return idioma == u"es" ? titulo.Get_cas() : titulo.Get_val();
}

QString AjustarTitulo(const QString &texto, int limite)
{
    if (texto.size() <= limite)
        return texto;
    const QStringList palabras = texto.split(u' ', Qt::SkipEmptyParts);
    QStringList lineas;
    QString actual;
    for (const QString &p : palabras) {
        // The 1 is the blank that would join the words. With a limit of 10, "Gestion de datos"
        // fills the first line exactly (7 + 1 + 2 = 10), and "datos" would make 16, so the result
        // is "Gestion de\ndatos". The check for an empty line lets an overlong word stand alone
        // without a blank line before it.
        if (!actual.isEmpty() && actual.size() + 1 + p.size() > limite) {
            lineas.append(actual);
            actual.clear();
        }
        actual += (actual.isEmpty() ? QString() : QStringLiteral(" ")) + p;
    }
    if (!actual.isEmpty())
        lineas.append(actual);
    return lineas.join(u'\n');
}

QStringList ValoresParametros(const UCargaMenu::TXMLSubentradaType &entrada)
{
    QStringList valores;
    const UCargaMenu::TXMLParametrosType parametros = entrada.Get_Funcion().Get_Parametros();
    // Empty values are kept too, because receivers can tell parameters apart only by position.
    for (int i = 0; i < parametros.Count(); ++i)
        valores.append(parametros.Items(i).Get_valor());
    return valores;
}

QStringList ArgumentosPrograma(winmsg::Handle ventana, const QStringList &valores)
{
    return QStringList{winmsg::handleToText(ventana)} + valores;
}

QByteArray TextoParametrosBiblioteca(const QStringList &valores)
{
    return toWin1252(valores.join(u','));
}

QStringList ArgumentosInstalador(winmsg::Handle ventana, const QString &idioma)
{
    return {winmsg::handleToText(ventana), QStringLiteral("oculto"), idioma, kAvisoInstalador,
            QString::number(kTemaPersonalizado)};
}

QStringList ArgumentosActualizador(winmsg::Handle ventana, const QString &idioma)
{
    // Without the notice text the theme number is the fourth argument here, while for the
    // installer it is the fifth.
    return {winmsg::handleToText(ventana), QStringLiteral("oculto"), idioma,
            QString::number(kTemaPersonalizado)};
}

namespace {

bool esAbsoluta(const QString &ruta)
{
    // A leading backslash counts as well, since the installation writes its paths with either
    // separator.
    return ruta.startsWith(u'/') || ruta.startsWith(u'\\');
}

QString resolver(const QString &carpeta, const QString &ruta)
{
    if (esAbsoluta(ruta))
        return rutas::Resolver(QString(), ruta);
    return rutas::Resolver(carpeta, ruta);
}

} // namespace

QString RutaPrograma(const QString &carpeta, const QString &ruta)
{
    // The name as written wins over the one without ".exe". When neither is a file this first path
    // is returned anyway, so callers must check that it exists before starting it.
    const QString tal = resolver(carpeta, ruta);
    if (QFileInfo(tal).isFile())
        return tal;
    if (ruta.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
        const QString sin = resolver(carpeta, ruta.chopped(4));
        if (QFileInfo(sin).isFile())
            return sin;
    }
    return tal;
}

BibliotecaLocalizada LocalizarBiblioteca(const QString &carpeta, const QString &nombre)
{
    using Estado = BibliotecaLocalizada::Estado;
    if (nombre.trimmed().isEmpty())
        return {Estado::NoExiste, {}};
    QStringList candidatos{nombre};
    if (nombre.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive)) {
        QString base = nombre.chopped(4);
        // Without a separator this is -1, which leaves `dir` empty and `base` whole. For
        // "sub\Enlazador.dll" it is 3, giving "sub\libEnlazador.so" and then "sub\Enlazador.so".
        const qsizetype barra = qMax(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\'));
        const QString dir = base.left(barra + 1);
        base = base.mid(barra + 1);
        candidatos << dir + QStringLiteral("lib") + base + QStringLiteral(".so")
                   << dir + base + QStringLiteral(".so");
    }
    const QString propia = QFileInfo(carpeta).canonicalFilePath();
    // The first candidate that exists decides the answer, even when it is refused; later ones are
    // not tried.
    for (const QString &c : std::as_const(candidatos)) {
        const QFileInfo info(resolver(carpeta, c));
        if (!info.exists())
            continue;
        // Links are followed before the check, so a link in the folder that points
        // elsewhere is refused like the place it points to.
        const QString real = info.canonicalFilePath();
        // The parent must equal the folder itself, so subfolders are refused too. `propia` is
        // empty when the folder does not exist, and then nothing is accepted.
        if (propia.isEmpty() || QFileInfo(real).absolutePath() != propia)
            return {Estado::FueraDeCarpeta, real};
        if (!QFileInfo(real).isFile())
            return {Estado::NoExiste, real};
        return {Estado::Encontrada, real};
    }
    return {Estado::NoExiste, {}};
}

namespace {

// The library's handle, or null with the reason; loaded once and then kept.
void *cargar(const QString &carpeta, const QString &biblioteca, ResultadoLlamada *fallo,
             QString *error)
{
    const BibliotecaLocalizada b = LocalizarBiblioteca(carpeta, biblioteca);
    if (b.estado == BibliotecaLocalizada::Estado::FueraDeCarpeta) {
        *fallo = ResultadoLlamada::FueraDeCarpeta;
        if (error)
            *error = QStringLiteral("%1 no está en la carpeta del lanzador").arg(biblioteca);
        return nullptr;
    }
    if (b.estado == BibliotecaLocalizada::Estado::NoExiste) {
        *fallo = ResultadoLlamada::NoCargada;
        if (error)
            *error = QStringLiteral("%1 no existe").arg(biblioteca);
        return nullptr;
    }
    // RTLD_NOW resolves the library's undefined functions here, so a missing one is reported as a
    // load failure instead of ending the process in the middle of a call. Loading the same library
    // again returns the same handle.
    void *modulo = ::dlopen(QFile::encodeName(b.ruta).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!modulo) {
        *fallo = ResultadoLlamada::NoCargada;
        if (error)
            *error = QString::fromLocal8Bit(::dlerror());
    }
    return modulo;
}

void *simbolo(void *modulo, const QString &procedimiento, QString *error)
{
    // `error` is left untouched in this case; the caller still reports SinProcedimiento.
    if (procedimiento.isEmpty())
        return nullptr;
    ::dlerror();
    void *s = ::dlsym(modulo, procedimiento.toLatin1().constData());
    if (!s && error) {
        // The earlier dlerror() call discarded any older message, so this one belongs to the
        // lookup. It is null when the symbol exists but its address is null.
        const char *e = ::dlerror();
        *error = e ? QString::fromLocal8Bit(e) : QStringLiteral("no hay %1").arg(procedimiento);
    }
    return s;
}

// Loads the library from the folder, finds the export and hands its address to `llamada`.
template <typename Llamada>
ResultadoLlamada llamar(const QString &carpeta, const QString &biblioteca,
                        const QString &procedimiento, QString *error, Llamada llamada)
{
    ResultadoLlamada fallo = ResultadoLlamada::NoCargada;
    void *modulo = cargar(carpeta, biblioteca, &fallo, error);
    if (!modulo)
        return fallo;
    void *s = simbolo(modulo, procedimiento, error);
    if (!s)
        return ResultadoLlamada::SinProcedimiento;
    // Runs synchronously on the calling thread. The address carries no type, so the export must
    // really have the signature that `llamada` casts it to.
    llamada(s);
    return ResultadoLlamada::Llamada;
}

} // namespace

ResultadoLlamada CridaDll(const QString &carpeta, const QString &biblioteca,
                          const QString &procedimiento, QString *error)
{
    return llamar(carpeta, biblioteca, procedimiento, error,
                  [](void *s) { reinterpret_cast<void (*)()>(s)(); });
}

ResultadoLlamada CridaDllParametre(const QString &carpeta, const QString &biblioteca,
                                   const QString &procedimiento, const QByteArray &texto,
                                   QString *error)
{
    return llamar(carpeta, biblioteca, procedimiento, error, [&texto](void *s) {
        // The copy matters because a QByteArray made over raw data need not end in NUL. It is
        // destroyed when the call returns, so the procedure must not keep the pointer.
        const QByteArray conNul(texto.constData(), texto.size()); // QByteArray keeps a NUL after
        reinterpret_cast<void (*)(const char *)>(s)(conNul.constData());
    });
}

} // namespace qlm::lanzador
