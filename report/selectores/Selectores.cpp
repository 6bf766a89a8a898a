/*
 * Carries values between the page's fields and the pickers: each function passes the present
 * values in, runs a picker and writes back only once it has a choice. The two cause functions also
 * convert between rows of four strings and the picker's structure, in the order title, group,
 * text, code.
 */
#include "report/selectores/Selectores.h"

#include "report/selectores/UCnae.h"
#include "report/selectores/Ucausas.h"
#include "report/selectores/Upobl.h"

#include <QLineEdit>

namespace qlm {

bool RellenarCnae(QLineEdit *campo, listas::ModoCnae modo)
{
    const auto eleccion = ElegirCnae(campo->window(), modo, campo->text());
    if (!eleccion)
        return false;
    // The same value presets the search next time, by text for an accident type and by code for an
    // activity.
    campo->setText(modo == listas::ModoCnae::TipoAccidente ? eleccion->texto : eleccion->codigo);
    return true;
}

bool RellenarMunicipio(QLineEdit *municipioemp, QLineEdit *provinciaemp, QLineEdit *nmunicipioemp,
                       QLineEdit *nprovinciaemp)
{
    const auto e = ElegirMunicipio(municipioemp->window(), municipioemp->text(),
                                   selectores::EntornoPrincipal(), nmunicipioemp->text(),
                                   nprovinciaemp->text());
    if (!e)
        return false;
    nmunicipioemp->setText(e->codigo);
    municipioemp->setText(e->nombre);
    nprovinciaemp->setText(e->codigoProvincia);
    provinciaemp->setText(e->nombreProvincia);
    return true;
}

bool RellenarCausas(QWidget *padre, int apartado, QList<QStringList> &listaApartado)
{
    QList<listas::CausaElegida> causas;
    // Row 0 is the header, so the causes start at 1. A row with fewer than four cells gives empty
    // strings for the rest.
    for (qsizetype i = 1; i < listaApartado.size(); ++i) {
        const QStringList &f = listaApartado.at(i);
        causas.append({f.value(0), f.value(1), f.value(2), f.value(3)});
    }
    if (!ElegirCausas(padre, QString::number(apartado), causas))
        return false;
    // A list without a header row gets one of four empty cells, so the causes still start at row 1
    // for the next call.
    const QStringList cabecera = listaApartado.value(0, QStringList(4, QString()));
    listaApartado = {cabecera};
    for (const listas::CausaElegida &c : causas)
        listaApartado.append({c.titulo, c.grupo, c.texto, c.codigo});
    return true;
}

std::optional<QStringList> EditarCausaElegida(QWidget *padre, const QStringList &fila)
{
    const auto nueva =
        EditarCausa(padre, {fila.value(0), fila.value(1), fila.value(2), fila.value(3)});
    if (!nueva)
        return std::nullopt;
    return QStringList{nueva->titulo, nueva->grupo, nueva->texto, nueva->codigo};
}

} // namespace qlm
