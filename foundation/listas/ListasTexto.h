#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The text lists of the lists folder: activity codes, accident types, causes, provinces and
// towns. Each is encrypted without padding and, once deciphered (in memory only: no plain
// copy ever reaches the disk), is Windows-1252 text in lines ended by CR LF, a header line
// first and TAB-separated fields after it. The user's added causes have no header line.
namespace qlm::listas {

// Where a picker finds its lists, and the interface language (0 Spanish, else Valencian).
struct Entorno
{
    QString carpetaListas; // the program folder's lists folder
    int idioma = 0;
};

// The lines of a deciphered list. Fails, with a text for the user in the interface language,
// when the file is missing or unreadable, or deciphers into something that is not text (a
// damaged file, or one from an installation with another passphrase).
std::optional<QStringList> LeerLineas(const Entorno &entorno, const QString &fichero,
                                      QString *error = nullptr);

// The file of the lists folder, matched without regard to case.
QString RutaLista(const Entorno &entorno, const QString &fichero);

// Activity codes and accident types.
enum class ModoCnae { Cnae93, Cnae09, TipoAccidente };

struct FilaCodigo
{
    QString codigo;
    QString texto;
};

QString FicheroCnae(ModoCnae modo, int idioma);
// The rows the picker shows, in file order: CNAE-93 keeps the five-character codes ending in
// "00" and shows their first three characters; CNAE-2009 keeps the three-character codes;
// accident types keep every line.
std::optional<QList<FilaCodigo>> CargarCnae(ModoCnae modo, const Entorno &entorno,
                                            QString *error = nullptr);
// The same rules on lines already read (the header line first).
QList<FilaCodigo> FilasCnae(ModoCnae modo, const QStringList &lineas);

// Towns and provinces.
struct Municipio
{
    QString nombre;
    QString codigo;    // at least three characters, zeros in front
    QString provincia; // province code as written in the list
};

// Towns in file order; with a province filter only that province's (codes compared as text).
// Errors come prefixed "Error al cargar datos de población: " (or its Valencian form).
std::optional<QList<Municipio>> CargarMunicipios(const Entorno &entorno,
                                                 const QString &filtroProvincia = QString(),
                                                 QString *error = nullptr);
// The name of the first province whose code is written exactly as `codigo`; empty when none.
// Errors come prefixed "Error al cargar datos de provincia: ".
std::optional<QString> BuscarProvincia(const Entorno &entorno, const QString &codigo,
                                       QString *error = nullptr);

// Causes of the accident, one section ("1" to "4") at a time.
enum class TipoCausa {
    Encabezado, // a heading: two characters, the second not "9"; no check box
    Causa,
    Otros,     // the heading's other-specify cause: four characters ending in "99"
    NoProceden // the section's no-causes entry: two characters ending in "9"
};

struct FilaCausa
{
    QString codigo;
    QString texto;
    TipoCausa tipo = TipoCausa::Causa;
};

struct CausasApartado
{
    QString titulo;         // the section's title line + " ", the picker's caption
    QList<FilaCausa> filas; // sorted by code as text: each heading before its causes
};

// A row of page 2's list of one section: section title, heading text, cause text, code.
struct CausaElegida
{
    QString titulo;
    QString grupo;
    QString texto;
    QString codigo;
};

QString FicheroCausas(int idioma);
QString FicheroCausasNuevas(int idioma);
TipoCausa TipoDeCodigo(const QString &codigo);
// The section's rows from the shipped list and the user's added causes of the language.
std::optional<CausasApartado> CargarCausas(const Entorno &entorno, QChar seccion,
                                           QString *error = nullptr);
// The code for the next added cause of a heading: "98" first, then one below the lowest
// suffix already given. Nothing (with a reason) once the suffixes below "00" run out.
std::optional<QString> NuevoCodigo(const Entorno &entorno, const QString &encabezado,
                                   QString *error = nullptr);
// What may be stored of a typed cause: without control characters (a TAB or line break
// would forge records) and without surrounding blanks.
QString LimpiarTextoCausa(const QString &texto);
// Appends the record to the added-causes list of the language and stores the list again,
// atomically: the old list stays whole when the write fails.
bool GuardarCausaNueva(const Entorno &entorno, const QString &codigo, const QString &texto,
                       QString *error = nullptr);

} // namespace qlm::listas
