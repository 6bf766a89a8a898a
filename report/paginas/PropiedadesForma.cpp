#include "report/paginas/PropiedadesForma.h"

#include "report/Componentes.h"
#include "report/UControlesEx.h"

#include <QAbstractButton>
#include <QLabel>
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
    static const QString estrella =
        QStringLiteral(" <span style=\"color:#b00000; font-weight:bold\">*</span>");
    for (QLabel *etiqueta : raiz->findChildren<QLabel *>()) {
        if (qobject_cast<TImagen *>(etiqueta))
            continue;
        // The label's own text is kept aside the first time, and again whenever the
        // language changes it, so that the star is never doubled.
        QVariant base = etiqueta->property("textoBase");
        if (!base.isValid()) {
            base = etiqueta->text();
            etiqueta->setProperty("textoBase", base);
        }
        const QString texto = base.toString();
        QWidget *campo = etiqueta->buddy();
        const QString marcaDe = etiqueta->property("marcaDe").toString();
        if (!campo && !marcaDe.isEmpty())
            campo = raiz->findChild<QWidget *>(marcaDe);
        const bool marcar = campo && obligado(campo);
        etiqueta->setTextFormat(marcar ? Qt::RichText : Qt::PlainText);
        etiqueta->setText(marcar ? texto.toHtmlEscaped() + estrella : texto);
    }
}

} // namespace qlm
