/*
 * Reads the encrypted text lists into rows for the pickers, and appends the user's own causes to
 * one of them. A read goes from RutaLista to leerPlano, which deciphers and checks the bytes, then
 * through the Windows-1252 decoding and partirLineas; the loaders split the lines at TABs. Nothing
 * is kept between calls, so each call reads its list again. To add a cause, NuevoCodigo first
 * picks a code and GuardarCausaNueva then stores the whole list with the new record. A failure
 * gives an empty optional or false, with a text in the caller's error string if there is one.
 */
#include "listas/ListasTexto.h"

#include "checks/UCadenas.h"
#include "checks/UConversiones.h"
#include "core/TCrypto.h"
#include "core/Win1252.h"
#include "instalacion/Rutas.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qlm::listas {

namespace {

QString porIdioma(int idioma, const QString &castellano, const QString &valenciano)
{
    return idioma == 0 ? castellano : valenciano;
}

// Text lists hold printable characters, TABs and line ends only: anything else means the
// bytes did not decipher into the list (damaged, or enciphered with another passphrase).
bool pareceTexto(const QByteArray &plano)
{
    for (const char c : plano) {
        // Plain char may be signed: the Windows-1252 byte of "ó", 0xF3, would then be negative,
        // fall below 0x20 and get a good list refused.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\r' && b != '\n')
            return false;
    }
    return true;
}

// Cuts at each LF and drops one CR right before the cut. Empty lines between records stay as empty
// strings, but a final line end adds none: "a", CR LF, CR LF, "b", CR LF gives "a", "" and "b". A
// last line without a line end is still returned.
QStringList partirLineas(const QString &texto)
{
    QStringList lineas;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    while (inicio < n) {
        qsizetype fin = texto.indexOf(u'\n', inicio);
        if (fin < 0)
            fin = n;
        qsizetype corte = fin;
        if (corte > inicio && texto.at(corte - 1) == u'\r')
            --corte;
        lineas.append(texto.mid(inicio, corte - inicio));
        inicio = fin + 1;
    }
    return lineas;
}

// `ruta` is the resolved path that is opened; `fichero` is only the name shown in the messages.
// `error` may be null, and is written only on failure.
std::optional<QByteArray> leerPlano(const QString &ruta, const QString &fichero, int idioma,
                                    QString *error)
{
    const auto fallo = [&](const QString &texto) -> std::optional<QByteArray> {
        if (error)
            *error = texto;
        return std::nullopt;
    };
    QFile f(ruta);
    if (!QFileInfo(ruta).isFile())
        return fallo(porIdioma(idioma, QStringLiteral("No se encuentra la lista \"%1\"."),
                               QStringLiteral("No es troba la llista \"%1\"."))
                         .arg(fichero));
    const TCrypto crypto;
    if (!crypto.valido() || !f.open(QIODevice::ReadOnly))
        return fallo(porIdioma(idioma, QStringLiteral("No se puede leer la lista \"%1\"."),
                               QStringLiteral("No es pot llegir la llista \"%1\"."))
                         .arg(fichero));
    const QByteArray cifrado = f.readAll();
    const std::optional<QByteArray> plano = crypto.descifrar(cifrado, false);
    // A result from descifrar is not enough: the bytes must also look like text, or a list
    // enciphered with another passphrase could reach the pickers as garbage rows.
    if (!plano || !pareceTexto(*plano))
        return fallo(porIdioma(idioma,
                               QStringLiteral("La lista \"%1\" está dañada o pertenece a otra "
                                              "instalación."),
                               QStringLiteral("La llista \"%1\" està danyada o pertany a una altra "
                                              "instal·lació."))
                         .arg(fichero));
    return plano;
}

} // namespace

QString RutaLista(const Entorno &entorno, const QString &fichero)
{
    return rutas::Resolver(entorno.carpetaListas, fichero);
}

std::optional<QStringList> LeerLineas(const Entorno &entorno, const QString &fichero,
                                      QString *error)
{
    const std::optional<QByteArray> plano =
        leerPlano(RutaLista(entorno, fichero), fichero, entorno.idioma, error);
    if (!plano)
        return std::nullopt;
    return partirLineas(fromWin1252(*plano));
}

QString FicheroCnae(ModoCnae modo, int idioma)
{
    switch (modo) {
    case ModoCnae::Cnae93:
        return QStringLiteral("cnaes.bd");
    case ModoCnae::Cnae09:
        return QStringLiteral("cnaes09.bd");
    case ModoCnae::TipoAccidente:
        break;
    }
    // Only the accident types have a file for each language; the two activity-code lists serve
    // both.
    return idioma == 0 ? QStringLiteral("accidente.bd") : QStringLiteral("accidenteval.bd");
}

QList<FilaCodigo> FilasCnae(ModoCnae modo, const QStringList &lineas)
{
    QList<FilaCodigo> filas;
    // Starts at 1 to pass over the header line, so an empty list or one with only a header gives
    // no rows.
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        auto [codigo, texto] = PartirTab2(lineas.at(i));
        switch (modo) {
        case ModoCnae::Cnae93:
            // "01100" has "00" as its fourth and fifth characters and is shown as "011"; "01110"
            // has "10" there and is left out. `continue` acts on the for loop, so a refused line
            // never reaches the append below the switch.
            if (codigo.size() < 5 || codigo.mid(3, 2) != u"00")
                continue;
            codigo = codigo.left(3);
            break;
        case ModoCnae::Cnae09:
            if (codigo.size() != 3)
                continue;
            break;
        case ModoCnae::TipoAccidente:
            break;
        }
        filas.append({codigo, texto});
    }
    return filas;
}

namespace {

// The lines of a list; when it cannot be read, the reason after a heading naming what failed.
std::optional<QStringList> lineasConEncabezado(const Entorno &entorno, const QString &fichero,
                                               const QString &encabezado, QString *error)
{
    // The reason is collected apart, so that the heading can go before it and the caller's string
    // stays untouched when the list is read.
    QString motivo;
    auto lineas = LeerLineas(entorno, fichero, &motivo);
    if (!lineas && error)
        *error = encabezado + motivo;
    return lineas;
}

} // namespace

std::optional<QList<FilaCodigo>> CargarCnae(ModoCnae modo, const Entorno &entorno, QString *error)
{
    const auto lineas = LeerLineas(entorno, FicheroCnae(modo, entorno.idioma), error);
    if (!lineas)
        return std::nullopt;
    return FilasCnae(modo, *lineas);
}

std::optional<QList<Municipio>> CargarMunicipios(const Entorno &entorno,
                                                 const QString &filtroProvincia, QString *error)
{
    const auto lineas = lineasConEncabezado(
        entorno, QStringLiteral("MUNICIPIOS.bd"),
        porIdioma(entorno.idioma, QStringLiteral("Error al cargar datos de población: "),
                  QStringLiteral("Error al carregar dades de población: ")),
        error);
    if (!lineas)
        return std::nullopt;
    QList<Municipio> municipios;
    municipios.reserve(lineas->size());
    for (qsizetype i = 1; i < lineas->size(); ++i) {
        auto [provincia, codigo, nombre] = PartirTab3(lineas->at(i));
        if (!filtroProvincia.isEmpty() && provincia != filtroProvincia)
            continue;
        // The list's columns are province, code and name, while Municipio starts with the name:
        // the order here must follow the struct. A town code "7" becomes "007"; the province code
        // is not padded, so a filter has to be written as it is in the list.
        municipios.append({nombre, RellenarCeros(codigo, 3), provincia});
    }
    return municipios;
}

std::optional<QString> BuscarProvincia(const Entorno &entorno, const QString &codigo,
                                       QString *error)
{
    const auto lineas = lineasConEncabezado(
        entorno, QStringLiteral("PROVINCIAS.bd"),
        porIdioma(entorno.idioma, QStringLiteral("Error al cargar datos de provincia: "),
                  QStringLiteral("Error al carregar dades de província: ")),
        error);
    if (!lineas)
        return std::nullopt;
    for (qsizetype i = 1; i < lineas->size(); ++i) {
        auto [cod, nombre] = PartirTab2(lineas->at(i));
        if (cod == codigo)
            return nombre;
    }
    // An empty string inside the optional means that the list was read and holds no such code; an
    // optional without a value means that it could not be read. Callers have to tell the two
    // apart.
    return QString();
}

QString FicheroCausas(int idioma)
{
    return idioma == 0 ? QStringLiteral("causes.bd") : QStringLiteral("causesval.bd");
}

QString FicheroCausasNuevas(int idioma)
{
    return idioma == 0 ? QStringLiteral("causesnoves.bd") : QStringLiteral("causesnovesval.bd");
}

// The length is looked at first, without surrounding blanks: "11" is a heading, "19" the no-causes
// entry, "1199" the other-specify cause and "1103" a plain cause. Codes of any other length count
// as plain causes too.
TipoCausa TipoDeCodigo(const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (c.size() == 2)
        return c.at(1) == u'9' ? TipoCausa::NoProceden : TipoCausa::Encabezado;
    if (c.size() == 4 && c.endsWith(u"99"))
        return TipoCausa::Otros;
    return TipoCausa::Causa;
}

namespace {

// Adds the section's rows to what `apartado` already holds, so two lists can be joined by two
// calls. A one-character code is the title line: it becomes the caption and gives no row. It has
// to come before the no-causes entry, whose text is completed with the title known at that point.
void anadirCausas(const QStringList &lineas, qsizetype desde, QChar seccion,
                  CausasApartado &apartado)
{
    for (qsizetype i = desde; i < lineas.size(); ++i) {
        auto [codigo, texto] = PartirTab2(lineas.at(i));
        const QString c = codigo.trimmed();
        if (c.isEmpty() || c.at(0) != seccion)
            continue;
        if (c.size() == 1) {
            apartado.titulo = texto + u' ';
            continue;
        }
        const TipoCausa tipo = TipoDeCodigo(c);
        if (tipo == TipoCausa::NoProceden)
            texto = texto + u' ' + apartado.titulo;
        apartado.filas.append({codigo, texto, tipo});
    }
}

} // namespace

std::optional<CausasApartado> CargarCausas(const Entorno &entorno, QChar seccion, QString *error)
{
    const auto lineas = LeerLineas(entorno, FicheroCausas(entorno.idioma), error);
    if (!lineas)
        return std::nullopt;
    CausasApartado apartado;
    anadirCausas(*lineas, 1, seccion, apartado);
    const QString nuevas = FicheroCausasNuevas(entorno.idioma);
    // Having no added causes yet is normal and leaves the shipped rows alone. A list that is there
    // but cannot be read fails the whole section, so the user is told instead of seeing rows
    // silently left out.
    if (QFileInfo(RutaLista(entorno, nuevas)).isFile()) {
        const auto anadidas = LeerLineas(entorno, nuevas, error);
        if (!anadidas)
            return std::nullopt;
        anadirCausas(*anadidas, 0, seccion, apartado);
    }
    // Compared as the grid's cells hold them, code and a blank: a heading then sorts before
    // its causes and the no-causes entry ("x9") last.
    std::stable_sort(apartado.filas.begin(), apartado.filas.end(),
                     [](const FilaCausa &a, const FilaCausa &b) {
                         // A blank sorts below the digits: "11 " comes before "1101 ", and "19 "
                         // after "1899 ". As the sort is stable, rows with the same code stay in
                         // loading order, shipped before added.
                         return QString(a.codigo + u' ') < QString(b.codigo + u' ');
                     });
    return apartado;
}

// Looks only at the added-causes list. Suffixes are given downwards: heading "11" gets "1198",
// then "1197", and with "1110" as the lowest the next is "1109". The heading should have two
// characters, since only four-character codes are counted and their last two are taken as the
// suffix.
std::optional<QString> NuevoCodigo(const Entorno &entorno, const QString &encabezado,
                                   QString *error)
{
    QString menor = QStringLiteral("99");
    bool alguno = false;
    const QString nuevas = FicheroCausasNuevas(entorno.idioma);
    if (QFileInfo::exists(RutaLista(entorno, nuevas))) {
        const auto lineas = LeerLineas(entorno, nuevas, error);
        if (!lineas)
            return std::nullopt;
        for (const QString &linea : *lineas) {
            const QString c = PartirTab2(linea).first.trimmed();
            if (c.size() == 4 && c.startsWith(encabezado)) {
                alguno = true;
                // Comparing as text gives the numeric order because both sides have two digits.
                // The starting "99" is never below a two-digit suffix, so the first one found can
                // replace it.
                menor = std::min(menor, c.right(2));
            }
        }
    }
    // Starting at "98" keeps clear of "99", which TipoDeCodigo reads as the other-specify cause.
    if (!alguno)
        return encabezado + QStringLiteral("98");
    bool ok = false;
    const int valor = menor.toInt(&ok) - 1;
    // With "00" already given the value is -1 and the group is full. A suffix that is not a number
    // ends here too, instead of yielding a made-up code.
    if (!ok || valor < 0) {
        if (error)
            *error = porIdioma(entorno.idioma,
                               QStringLiteral("No se pueden añadir más causas a este grupo."),
                               QStringLiteral("No es poden afegir més causes a aquest grup."));
        return std::nullopt;
    }
    return encabezado + RellenarCeros(QString::number(valor), 2);
}

QString LimpiarTextoCausa(const QString &texto)
{
    QString limpio;
    limpio.reserve(texto.size());
    for (const QChar c : texto) {
        // The control category covers TAB, CR and LF; the Unicode line and paragraph separators
        // have categories of their own and are named apart. Removed characters leave no blank
        // behind, and trimming comes last so that blanks they were shielding go as well.
        if (c.category() != QChar::Other_Control && c != QChar::LineSeparator &&
            c != QChar::ParagraphSeparator)
            limpio.append(c);
    }
    return limpio.trimmed();
}

// Works on the whole list in memory: reads the old bytes, adds the record and enciphers everything
// again. The code is not compared with those already stored; choosing a free one is up to
// NuevoCodigo, called before.
bool GuardarCausaNueva(const Entorno &entorno, const QString &codigo, const QString &texto,
                       QString *error)
{
    const QString nuevas = FicheroCausasNuevas(entorno.idioma);
    const QString ruta = RutaLista(entorno, nuevas);
    QByteArray plano;
    if (QFileInfo::exists(ruta)) {
        // An added-causes list that cannot be read is never replaced: the user's earlier
        // causes would be lost with it.
        const std::optional<QByteArray> anterior = leerPlano(ruta, nuevas, entorno.idioma, error);
        if (!anterior)
            return false;
        plano = *anterior;
    }
    // A list edited outside the program may lack its last line end: the new record still
    // starts a line of its own, and the last one keeps its text.
    if (plano.endsWith('\r'))
        plano += '\n';
    else if (!plano.isEmpty() && !plano.endsWith('\n'))
        plano += "\r\n";
    // Code and text are both cleaned, so the TAB put here is the record's only one. The empty line
    // after the record is harmless to the readers: anadirCausas skips empty codes and NuevoCodigo
    // counts only those of four characters.
    plano += toWin1252(QString(LimpiarTextoCausa(codigo) + u'\t' + LimpiarTextoCausa(texto) +
                               QStringLiteral("\r\n\r\n")));
    const TCrypto crypto;
    if (!crypto.valido() || !crypto.escribirCifrado(ruta, plano, false)) {
        if (error)
            *error =
                porIdioma(entorno.idioma, QStringLiteral("No se puede guardar la lista \"%1\"."),
                          QStringLiteral("No es pot guardar la llista \"%1\"."))
                    .arg(nuevas);
        return false;
    }
    return true;
}

} // namespace qlm::listas
