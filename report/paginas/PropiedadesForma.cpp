#include "report/paginas/PropiedadesForma.h"

#include "report/Componentes.h"
#include "report/UControlesEx.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>

namespace qlm {

namespace {

template <class T> T *buscar(QWidget *raiz, const QVariant &nombre)
{
    const QString texto = nombre.toString();
    if (texto.isEmpty())
        return nullptr;
    return raiz->findChild<T *>(texto);
}

void propiedadesCampo(QWidget *raiz, QWidget *w, PropiedadesCampo &campo)
{
    if (const QVariant v = w->property("Obligado"); v.isValid())
        campo.SetObligado(v.toBool());
    if (const QVariant v = w->property("NombreCampo"); v.isValid())
        campo.SetNombreCampo(v.toString());
    if (const QVariant v = w->property("Apartado"); v.isValid())
        campo.SetApartado(v.toString());
    if (const QVariant v = w->property("CodOrden"); v.isValid())
        campo.SetCodOrden(v.toInt());
    if (const QVariant v = w->property("ColorActivo"); v.isValid())
        campo.SetColorActivo(v.toBool());
    if (QWidget *maestro = buscar<QWidget>(raiz, w->property("ObligadoSi")))
        campo.SetObligadoSi(maestro);
    if (TCodPuntos *grupo = buscar<TCodPuntos>(raiz, w->property("CodPuntos")))
        campo.SetCodPuntos(grupo);
}

bool obligado(const QWidget *w)
{
    if (auto *e = qobject_cast<const TPBEditEx *>(w))
        return e->Obligado();
    if (auto *m = qobject_cast<const TMemoEx *>(w))
        return m->Obligado();
    if (auto *c = qobject_cast<const TCheckBoxEx *>(w))
        return c->Grupo() && c->Grupo()->Obligado();
    return false;
}

// The control whose filling makes a field required, null when it is required on its own.
QWidget *maestroDe(const QWidget *w)
{
    if (auto *e = qobject_cast<const TPBEditEx *>(w))
        return e->ObligadoSi();
    if (auto *m = qobject_cast<const TMemoEx *>(w))
        return m->ObligadoSi();
    return nullptr;
}

// The field a label names: its buddy, or the control named by its "marcaDe".
QWidget *campoDe(QWidget *raiz, const QLabel *etiqueta)
{
    if (QWidget *campo = etiqueta->buddy())
        return campo;
    const QString marcaDe = etiqueta->property("marcaDe").toString();
    return marcaDe.isEmpty() ? nullptr : raiz->findChild<QWidget *>(marcaDe);
}

void marcar(QLabel *etiqueta, QWidget *campo)
{
    static const QString estrella =
        QStringLiteral(" <span style=\"color:#b00000; font-weight:bold\">*</span>");
    // The label's own text is kept aside the first time, and again whenever the language
    // changes it, so that the star is never doubled.
    QVariant base = etiqueta->property("textoBase");
    if (!base.isValid()) {
        base = etiqueta->text();
        etiqueta->setProperty("textoBase", base);
    }
    const QString texto = base.toString();
    // A field required only while another one is filled carries the star only then.
    const bool conEstrella =
        campo && obligado(campo) && obligatorios::exigido(describirMaestro(maestroDe(campo)));
    etiqueta->setTextFormat(conEstrella ? Qt::RichText : Qt::PlainText);
    etiqueta->setText(conEstrella ? texto.toHtmlEscaped() + estrella : texto);
}

// Marks the label again whenever the field's master is filled or emptied.
void seguirMaestro(QLabel *etiqueta, QWidget *campo)
{
    QWidget *maestro = campo ? maestroDe(campo) : nullptr;
    if (!maestro || etiqueta->property("sigueMaestro").toBool())
        return;
    etiqueta->setProperty("sigueMaestro", true);
    const QPointer<QWidget> vigilado(campo);
    const auto remarcar = [etiqueta, vigilado] {
        if (vigilado)
            marcar(etiqueta, vigilado);
    };
    if (auto *edicion = qobject_cast<QLineEdit *>(maestro))
        QObject::connect(edicion, &QLineEdit::textChanged, etiqueta, remarcar);
    else if (auto *casilla = qobject_cast<QAbstractButton *>(maestro))
        QObject::connect(casilla, &QAbstractButton::toggled, etiqueta, remarcar);
}

} // namespace

void aplicarPropiedadesForma(QWidget *raiz)
{
    // Children come in the order the form made them: a group's members join in that order.
    for (QWidget *w : raiz->findChildren<QWidget *>()) {
        if (auto *e = qobject_cast<TPBEditEx *>(w)) {
            propiedadesCampo(raiz, w, *e);
            if (auto *boton = buscar<QAbstractButton>(raiz, w->property("CompoFoco")))
                e->SetCompoFoco(boton);
        } else if (auto *m = qobject_cast<TMemoEx *>(w)) {
            propiedadesCampo(raiz, w, *m);
        } else if (auto *c = qobject_cast<TCheckBoxEx *>(w)) {
            if (TGrupoEx *grupo = buscar<TGrupoEx>(raiz, w->property("Grupo")))
                c->SetGrupo(grupo);
            if (QWidget *maestro = buscar<QWidget>(raiz, w->property("ObligadoSi")))
                c->SetObligadoSi(maestro);
        }
        if (w->property("Blanco").toBool())
            ponerColor(w, colorBlanco());
        if (w->property("Oculto").toBool())
            w->setVisible(false);
    }
}

void marcarObligatorios(QWidget *raiz)
{
    for (QLabel *etiqueta : raiz->findChildren<QLabel *>()) {
        if (qobject_cast<TImagen *>(etiqueta))
            continue;
        QWidget *campo = campoDe(raiz, etiqueta);
        marcar(etiqueta, campo);
        seguirMaestro(etiqueta, campo);
    }
}

} // namespace qlm
