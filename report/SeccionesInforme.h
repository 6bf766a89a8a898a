#pragma once

#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The report document as the report window and its pages read and write it: fields, tables
// and sections, the stored row rule of the page grids and the attachment file names. No
// widgets here: the windows hand over their values.
namespace qlm::seccion {

using FicheroDatos::TXMLAnexosType;
using FicheroDatos::TXMLAnexoType;
using FicheroDatos::TXMLCamposType;
using FicheroDatos::TXMLSolicitudType;
using FicheroDatos::TXMLTablasType;
using FicheroDatos::TXMLTablaType;

struct ValorCampo
{
    QString nombre;
    QString valor;
    bool operator==(const ValorCampo &) const = default;
};

// One `campo` per value, in order, after removing every `campo` when `vaciar` is set.
void escribirCampos(const TXMLCamposType &campos, const QList<ValorCampo> &valores, bool vaciar);
QList<ValorCampo> leerCampos(const TXMLCamposType &campos);

// The `tabla` whose `id` is `id` (the last one when several are), else a new one; its `id`
// is written again either way.
TXMLTablaType tablaPorId(const TXMLTablasType &tablas, const QString &id);
// Empties `filas` and writes one `fila` per row, one `columna` per cell.
void escribirFilas(const TXMLTablaType &tabla, const QList<QStringList> &filas);
QList<QStringList> leerFilas(const TXMLTablaType &tabla);

// A page grid of R rows (its title row counted) is stored as R rows: grid rows 1 to R - 1,
// then the empty row after the last one. The title row is not stored.
QList<QStringList> filasAGuardar(const QList<QStringList> &filasRejilla, int columnas);

// The `anexo` whose `id` is `id` (the first one), else a new one with that `id`.
TXMLAnexoType anexoPorId(const TXMLAnexosType &anexos, const QString &id);
// The same without creating one: a null binding when there is none.
TXMLAnexoType buscarAnexo(const TXMLAnexosType &anexos, const QString &id);

// The header values every save writes (the digest apart).
void escribirCabecera(const TXMLSolicitudType &raiz, const informe::Identidad &identidad,
                      const QString &estado, const QString &codigo);

// Attachments grid of the attached-documents page: its second column holds the file.
inline constexpr char16_t kRejillaAdjuntos[] = u"c2_ctf";
inline constexpr int kColumnaFicheroAdjunto = 1;

// The file name of a path written with either separator ("C:\docs\a.pdf" gives "a.pdf").
QString nombreAdjunto(const QString &ruta);
// The folder of a report's attached documents.
std::optional<QString> carpetaAdjuntos(const QString &carpetaSolicitudes, const QString &informe);
// The full path of an attachment stored under `nombre` in report `informe`. A stored name is
// outside input: only its base name is used, and nothing comes back when that is no file
// name of the report's folder ("", ".", "..", control characters) or when the report name
// itself cannot be a folder name.
std::optional<QString> rutaAdjunto(const QString &carpetaSolicitudes, const QString &informe,
                                   const QString &nombre);

} // namespace qlm::seccion
