/*
 * Connects the fields of the report's first page to their key filters, checks, calendars and
 * pickers, and holds the rules that tie one field to another. The handlers written here run on a
 * field's `salida` signal: an empty field passes without a check, and a bad value goes to
 * `rechazarCampo` with a message. The two accident dates work as a pair: leaving the first can
 * fill the second, and leaving the second compares them.
 */
#include "report/paginas/Uframe_entidadespag1.h"

#include "ui_Uframe_entidadespag1.h"

#include "checks/UConversiones.h"
#include "checks/UValidaciones.h"
#include "pdfform/DocumentoPDF.h"
#include "report/UComportamientos.h"
#include "report/UFrame_base.h"
#include "report/selectores/Selectores.h"
#include "report/selectores/UFCalendario.h"

namespace qlm {

TFrame_entidadespag1::TFrame_entidadespag1(QWidget *parent)
    : TPaginaInforme(parent), m_ui(std::make_unique<Ui::Pagina1>())
{
    m_ui->setupUi(this);
    prepararPagina(m_ui->ScrollBox1);

    QFont numero(QStringLiteral("Times New Roman"));
    numero.setPixelSize(19);
    numero.setBold(true);
    m_ui->num_codi_1->setFont(numero);
    m_ui->num_codi_1->SetColorActivo(false);
    m_ui->num_codi_1->setVisible(false);
    m_ui->codiQLM_1->setVisible(false);

    // All three dates share the key filter, but only `fechaan` gets the ready-made check. The
    // other two have more to do after it, so their own handlers call `ComprobarCampo`.
    for (TPBEditEx *fecha : {m_ui->fechaan, m_ui->fechaac, m_ui->fechabaja})
        InstalarFiltroTeclas(fecha, FiltroTeclas::Fecha);
    InstalarComprobacion(m_ui->fechaan, Comprobacion::Fecha);
    connect(m_ui->fechaac, &TPBEditEx::salida, this, &TFrame_entidadespag1::fechaacExit);
    connect(m_ui->fechabaja, &TPBEditEx::salida, this, &TFrame_entidadespag1::fechabajaExit);
    connect(m_ui->ipf, &TPBEditEx::salida, this, &TFrame_entidadespag1::nifempexit);
    connect(m_ui->cifempresa, &TPBEditEx::salida, this, &TFrame_entidadespag1::cifempresaExit);
    InstalarLimiteLineas(m_ui->mem1, 30);

    // Dates from 01/01/1900 to today, checked like typed ones once the calendar closes.
    const auto calendario = [this](QPushButton *boton, TPBEditEx *campo) {
        // `campo` is captured by value because the lambda outlives this call. Having `this` as
        // context ends the connection with the page.
        connect(boton, &QPushButton::clicked, this,
                [campo] { AbrirCalendario(campo, IdiomaValidacion()); });
    };
    calendario(m_ui->bt_fechaan, m_ui->fechaan);
    calendario(m_ui->bt_fechaac, m_ui->fechaac);
    calendario(m_ui->bt_fechabaja, m_ui->fechabaja);
    connect(m_ui->Bsoli, &QPushButton::clicked, this, [this] {
        RellenarMunicipio(m_ui->municipioemp, m_ui->provinciaemp, m_ui->nmunicipioemp,
                          m_ui->nprovinciaemp);
    });
    connect(m_ui->Btipoac, &QPushButton::clicked, this,
            [this] { RellenarCnae(m_ui->tipoac, listas::ModoCnae::TipoAccidente); });
    connect(m_ui->Bcnaeempresa, &QPushButton::clicked, this,
            [this] { RellenarCnae(m_ui->cnaeempresa, listas::ModoCnae::Cnae93); });
    connect(m_ui->Bcnae09empresa, &QPushButton::clicked, this,
            [this] { RellenarCnae(m_ui->cnae09empresa, listas::ModoCnae::Cnae09); });
}

// Defined here because `unique_ptr` needs the complete `Ui::Pagina1`, which the header only
// declares.
TFrame_entidadespag1::~TFrame_entidadespag1() = default;

void TFrame_entidadespag1::RellenarPDF(pdf::TDocumentoPDF &documento, bool sinCodigos)
{
    TFrame_base::RellenarPDF(documento, sinCodigos);
    if (!sinCodigos)
        RellenarCodigos(documento, {{1, true}, {2}});
}

// A ten-character code that starts with a digit is neither a NIF nor a NIE.
void TFrame_entidadespag1::nifempexit()
{
    TPBEditEx *ipf = m_ui->ipf;
    const QString texto = ipf->text();
    if (texto.isEmpty())
        return;
    // `0123456789` is refused here, while `12345678Z`, with nine characters, and `X12345678Z`,
    // which starts with a letter, go on to the general check. The return keeps a refused field
    // from being checked twice.
    if (texto.size() == 10 && texto.at(0).isDigit()) {
        rechazarCampo(ipf, QStringLiteral("Tiene que introducir un NIF o NIE válido."));
        return;
    }
    ComprobarCampo(ipf, Comprobacion::NIF);
}

// An accepted accident date is also the medical-leave date while that one is empty.
void TFrame_entidadespag1::fechaacExit()
{
    TPBEditEx *fechaac = m_ui->fechaac;
    // A date that fails its check stops here, so it is never copied into the leave date.
    if (fechaac->text().isEmpty() || !ComprobarCampo(fechaac, Comprobacion::Fecha))
        return;
    if (m_ui->fechabaja->text().isEmpty())
        m_ui->fechabaja->setText(fechaac->text());
}

// The order of the two dates is checked only here, when the leave date is left.
void TFrame_entidadespag1::fechabajaExit()
{
    TPBEditEx *fechabaja = m_ui->fechabaja;
    if (fechabaja->text().isEmpty() || !ComprobarCampo(fechabaja, Comprobacion::Fecha))
        return;
    const QString accidente = m_ui->fechaac->text();
    if (accidente.isEmpty())
        return;
    bool antes = false;
    try {
        // The comparison is strict, so equal dates pass: with an accident on 10/03/2020, a leave
        // date of 10/03/2020 is accepted and 09/03/2020 is refused.
        antes = TextoAFecha(accidente) > TextoAFecha(fechabaja->text());
    } catch (...) {
        return; // a stored accident date that is no date is the accident field's concern
    }
    if (antes)
        rechazarCampo(fechabaja,
                      segun(QStringLiteral("La fecha de baja debe ser mayor o igual a la fecha "
                                           "del accidente."),
                            QStringLiteral("La data de baixa ha de ser major o igual a la data "
                                           "de l'accident")));
}

void TFrame_entidadespag1::cifempresaExit()
{
    TPBEditEx *cif = m_ui->cifempresa;
    if (cif->text().isEmpty())
        return;
    // The check works on a copy, so nothing it does to its argument reaches the field. On success
    // the field's own text is put in capitals: `b12345678` becomes `B12345678`.
    QString copia = cif->text();
    QString mensaje;
    if (ValidaNIFoCIF(copia, mensaje))
        cif->setText(cif->text().toUpper());
    else
        rechazarCampo(cif, segun(QStringLiteral("Tiene que introducir un CIF o NIF válido"),
                                 QStringLiteral("Ha d'introduir un CIF o NIF vàlid")));
}

} // namespace qlm
