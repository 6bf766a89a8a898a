/*
 * Moves page values between plain Qt lists and the report's XML, and works out where attachments
 * are stored. The bindings act as handles, so even const ones write into the document. Writers of
 * rows replace what was there, while lookups by id differ: tables take the last match, annexes the
 * first. Attachment paths go through nombreAdjunto and carpetaAdjuntos before rutaAdjunto accepts
 * them.
 */
#include "report/SeccionesInforme.h"

#include <QDir>

namespace qlm::seccion {

void escribirCampos(const TXMLCamposType &campos, const QList<ValorCampo> &valores, bool vaciar)
{
    // Without `vaciar` the values are appended, so a name already stored appears twice.
    if (vaciar)
        campos.Clear();
    for (const ValorCampo &v : valores) {
        const auto campo = campos.Add();
        campo.Set_nombre(v.nombre);
        campo.Set_valor(v.valor);
    }
}

QList<ValorCampo> leerCampos(const TXMLCamposType &campos)
{
    QList<ValorCampo> valores;
    for (int i = 0; i < campos.Count(); ++i) {
        const auto campo = campos.Get_campo(i);
        valores.append({campo.Get_nombre(), campo.Get_valor()});
    }
    return valores;
}

TXMLTablaType tablaPorId(const TXMLTablasType &tablas, const QString &id)
{
    TXMLTablaType encontrada;
    for (int i = 0; i < tablas.Count(); ++i) {
        const auto tabla = tablas.Get_tabla(i);
        // No early exit: a later table with the same id replaces the earlier match.
        if (tabla.Get_id() == id)
            encontrada = tabla;
    }
    if (encontrada.isNull())
        encontrada = tablas.Add();
    encontrada.Set_id(id);
    return encontrada;
}

void escribirFilas(const TXMLTablaType &tabla, const QList<QStringList> &filas)
{
    const auto destino = tabla.Get_filas();
    destino.Clear();
    for (const QStringList &celdas : filas) {
        const auto fila = destino.Add();
        for (const QString &texto : celdas)
            fila.Add(texto);
    }
}

// Rows come back exactly as stored, including the empty last row that filasAGuardar adds.
QList<QStringList> leerFilas(const TXMLTablaType &tabla)
{
    QList<QStringList> filas;
    const auto origen = tabla.Get_filas();
    for (int k = 0; k < origen.Count(); ++k) {
        const auto fila = origen.Get_fila(k);
        QStringList celdas;
        for (int c = 0; c < fila.Count(); ++c)
            celdas.append(fila.Get_columna(c));
        filas.append(celdas);
    }
    return filas;
}

QList<QStringList> filasAGuardar(const QList<QStringList> &filasRejilla, int columnas)
{
    QList<QStringList> filas;
    for (qsizetype k = 0; k < filasRejilla.size(); ++k) {
        QStringList celdas(columnas, QString());
        // Shifts the grid up by one row. Title, A, B is stored as A, B, empty; a title alone gives
        // one empty row, and an empty grid gives none. Each row gets exactly `columnas` cells:
        // short rows are padded with empty ones and longer rows are cut.
        if (k + 1 < filasRejilla.size()) {
            const QStringList &origen = filasRejilla.at(k + 1);
            for (int c = 0; c < columnas && c < origen.size(); ++c)
                celdas[c] = origen.at(c);
        }
        filas.append(celdas);
    }
    return filas;
}

TXMLAnexoType buscarAnexo(const TXMLAnexosType &anexos, const QString &id)
{
    for (int i = 0; i < anexos.Count(); ++i) {
        const auto anexo = anexos.Get_anexo(i);
        if (anexo.Get_id() == id)
            return anexo;
    }
    return TXMLAnexoType();
}

TXMLAnexoType anexoPorId(const TXMLAnexosType &anexos, const QString &id)
{
    TXMLAnexoType anexo = buscarAnexo(anexos, id);
    if (anexo.isNull()) {
        anexo = anexos.Add();
        anexo.Set_id(id);
    }
    return anexo;
}

void escribirCabecera(const TXMLSolicitudType &raiz, const informe::Identidad &identidad,
                      const QString &estado, const QString &codigo)
{
    const auto cabecera = raiz.Get_cabecera();
    cabecera.Set_versionform(identidad.versionform);
    cabecera.Set_versionproy(identidad.versionproy);
    cabecera.Set_version(identidad.version);
    cabecera.Set_estado(estado);
    cabecera.Set_codigoKORVENAT(codigo);
}

QString nombreAdjunto(const QString &ruta)
{
    // lastIndexOf gives -1 for a separator that is absent. In "docs/a.pdf" the larger index is 4,
    // so the name starts at 5; with no separator it starts at 0 and the whole text is kept. A path
    // ending in a separator gives an empty name.
    const qsizetype corte = std::max(ruta.lastIndexOf(u'/'), ruta.lastIndexOf(u'\\'));
    return ruta.mid(corte + 1);
}

std::optional<QString> carpetaAdjuntos(const QString &carpetaSolicitudes, const QString &informe)
{
    if (!informe::nombreValido(informe))
        return std::nullopt;
    return QDir(carpetaSolicitudes).filePath(informe);
}

std::optional<QString> rutaAdjunto(const QString &carpetaSolicitudes, const QString &informe,
                                   const QString &nombre)
{
    const auto carpeta = carpetaAdjuntos(carpetaSolicitudes, informe);
    const QString base = nombreAdjunto(nombre);
    // Checked after the folders are stripped, so "..\a.pdf" is looked up as "a.pdf", while ".."
    // has no separator and must be refused by nombreValido.
    if (!carpeta || !informe::nombreValido(base))
        return std::nullopt;
    const QString ruta = QDir::cleanPath(QDir(*carpeta).filePath(base));
    // Both sides are cleaned so that they compare in the same form. The added "/" keeps a sibling
    // folder from matching: "Solicitudes/R10/a.pdf" does not start with "Solicitudes/R1/".
    if (!ruta.startsWith(QDir::cleanPath(*carpeta) + u'/'))
        return std::nullopt;
    return ruta;
}

} // namespace qlm::seccion
