/*
 * Gives the report's pages their shared set-up and language switch. A page makes its point groups
 * with crearCodPuntos, builds its form, then calls prepararPagina, which finds the controls by
 * object name and wires them. CargarIdioma puts new captions on the same controls. Both methods
 * call marcarObligatorios, which rebuilds label texts from the "textoBase" property and adds the
 * stars.
 */
#include "report/paginas/PaginaInforme.h"

#include "gui/Dialogos.h"
#include "report/Principal.h"
#include "report/UComportamientos.h"
#include "report/UControlesEx.h"
#include "report/paginas/PropiedadesForma.h"
#include "textos/TextosInterfaz.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace qlm {

TPaginaInforme::TPaginaInforme(QWidget *parent) : TFrame_base(parent) {}

int TPaginaInforme::idioma()
{
    const IPrincipal *p = FPrincipal();
    return p ? p->Idioma() : 0;
}

QString TPaginaInforme::segun(const QString &espanol, const QString &valenciano)
{
    return idioma() == 0 ? espanol : valenciano;
}

QList<QWidget *> TPaginaInforme::Selectores() const
{
    QList<QWidget *> botones;
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w->property("Selector").toBool())
            botones.append(w);
    }
    return botones;
}

// The group becomes a child of the page under the name that a field's "CodPuntos" property refers
// to, so it must exist before prepararPagina looks it up. For 3 the names are CodPuntos3, Cod3 and
// im3.
void TPaginaInforme::crearCodPuntos(int numero)
{
    const QString n = QString::number(numero);
    auto *grupo = new TCodPuntos(this);
    grupo->setObjectName(QStringLiteral("CodPuntos") + n);
    grupo->SetNombre(QStringLiteral("Cod") + n);
    grupo->SetImagenPDF(QStringLiteral("im") + n);
}

void TPaginaInforme::prepararPagina(QScrollArea *caja)
{
    // The stars depend on the Obligado and ObligadoSi settings that this call copies from the
    // form, so the marking has to follow it.
    aplicarPropiedadesForma(this);
    marcarObligatorios(this);
    if (auto *anterior = findChild<QPushButton *>(QStringLiteral("btanterior")))
        connect(anterior, &QPushButton::clicked, this, [this] { IrAPaginaAnterior(this); });
    if (auto *siguiente = findChild<QPushButton *>(QStringLiteral("Btsiguiente")))
        connect(siguiente, &QPushButton::clicked, this, [this] { IrAPaginaSiguiente(this); });
    if (caja)
        InstalarRueda(caja, this);
}

void TPaginaInforme::rechazarCampo(QLineEdit *campo, const QString &texto)
{
    const IPrincipal *p = FPrincipal();
    dialogos::mensaje(campo, p ? p->GetAplicacion() : QString(), texto,
                      dialogos::Icono::Informacion, QMessageBox::Ok);
    campo->clear();
    MostrarControl(campo);
}

void TPaginaInforme::CargarIdioma(const QString &codigo, const QDomElement &elemento)
{
    TFrame_base::CargarIdioma(codigo, elemento);
    const QDomElement propio = obNodoElement(objectName(), elemento);
    if (propio.isNull())
        return;
    auto texto = [&propio](const QString &nombre, const char *sufijo) {
        return obTextoElemento(nombre + QString::fromLatin1(sufijo), propio);
    };
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString nombre = w->objectName();
        if (nombre.isEmpty())
            continue;
        // Captions only: the pages' hints are fixed, the same in both languages.
        const QString caption = texto(nombre, "_caption");
        // An empty caption leaves the control's present text alone.
        if (caption.isEmpty())
            continue;
        if (auto *etiqueta = qobject_cast<QLabel *>(w)) {
            // marcarObligatorios rewrites the label from this property; without the update the
            // previous language's text would come back.
            etiqueta->setProperty("textoBase", caption);
            etiqueta->setText(caption);
        } else if (auto *grupo = qobject_cast<QGroupBox *>(w)) {
            grupo->setTitle(caption);
        } else if (auto *boton = qobject_cast<QAbstractButton *>(w)) {
            boton->setText(caption);
        }
    }
    // The captions set above carry no star, so the required fields are marked again.
    marcarObligatorios(this);
}

} // namespace qlm
