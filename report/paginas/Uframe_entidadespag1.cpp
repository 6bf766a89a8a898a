#include "report/paginas/Uframe_entidadespag1.h"

#include "ui_Uframe_entidadespag1.h"

#include "checks/UConversiones.h"
#include "checks/UValidaciones.h"
#include "report/UComportamientos.h"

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

    for (TPBEditEx *fecha : {m_ui->fechaan, m_ui->fechaac, m_ui->fechabaja})
        InstalarFiltroTeclas(fecha, FiltroTeclas::Fecha);
    InstalarComprobacion(m_ui->fechaan, Comprobacion::Fecha);
    connect(m_ui->fechaac, &TPBEditEx::salida, this, &TFrame_entidadespag1::fechaacExit);
    connect(m_ui->fechabaja, &TPBEditEx::salida, this, &TFrame_entidadespag1::fechabajaExit);
    connect(m_ui->ipf, &TPBEditEx::salida, this, &TFrame_entidadespag1::nifempexit);
    connect(m_ui->cifempresa, &TPBEditEx::salida, this, &TFrame_entidadespag1::cifempresaExit);
    InstalarLimiteLineas(m_ui->mem1, 30);
}

TFrame_entidadespag1::~TFrame_entidadespag1() = default;

// A ten-character code that starts with a digit is neither a NIF nor a NIE.
void TFrame_entidadespag1::nifempexit()
{
    TPBEditEx *ipf = m_ui->ipf;
    const QString texto = ipf->text();
    if (texto.isEmpty())
        return;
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
    QString copia = cif->text();
    QString mensaje;
    if (ValidaNIFoCIF(copia, mensaje))
        cif->setText(cif->text().toUpper());
    else
        rechazarCampo(cif, segun(QStringLiteral("Tiene que introducir un CIF o NIF válido"),
                                 QStringLiteral("Ha d'introduir un CIF o NIF vàlid")));
}

} // namespace qlm
