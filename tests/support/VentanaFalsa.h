#pragma once

// A report window as the main window sees it, recording what is asked of it.

#include "report/Principal.h"
#include "report/VentanaInforme.h"

#include <QCloseEvent>
#include <QStringList>
#include <QWidget>

class VentanaFalsa : public QWidget, public qlm::IVentanaInforme
{
public:
    VentanaFalsa(const QString &nombre, bool anexo, QStringList *cierres)
        : m_nombre(nombre), m_anexo(anexo), m_cierres(cierres)
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }

    QString InformeAbierto() const override { return m_nombre; }
    bool EnModoAnexo() const override { return m_anexo; }
    void AplicarIdioma(const QString &codigo) override { codigos.append(codigo); }
    void MostrarCampo(const QString &campo) override { controles.append(campo); }

    bool rechazar = false;
    QStringList codigos;
    QStringList controles;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (m_cierres)
            m_cierres->append(m_nombre);
        // As a report window does: it sets the main window's flag when its user keeps an
        // edited field, and clears it when it closes.
        qlm::FPrincipal()->CancelarCierre = rechazar;
        event->setAccepted(!rechazar);
    }

private:
    QString m_nombre;
    bool m_anexo;
    QStringList *m_cierres;
};
