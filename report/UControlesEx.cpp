#include "report/UControlesEx.h"

#include "core/XmlChars.h"
#include "gui/Pegado.h"
#include "report/AyudasCampo.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace qlm {

bool ColorDeFoco::esCambioDeCampo(Qt::FocusReason motivo)
{
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

void ColorDeFoco::entrar(QWidget *control, bool activo, const QColor &colorEdit)
{
    if (m_dentro)
        return;
    m_dentro = true;
    if (activo) {
        m_guardado = colorDe(control);
        ponerColor(control, colorEdit);
    }
}

void ColorDeFoco::salir(QWidget *control, bool activo)
{
    if (!m_dentro)
        return;
    m_dentro = false;
    if (activo && m_guardado.isValid())
        ponerColor(control, m_guardado);
}

TPBEdit::TPBEdit(QWidget *parent) : QLineEdit(parent)
{
    // Typed or pasted: what a report cannot store never enters the field, and a single line
    // holds no line break or tab (each becomes a blank, as it reaches the PDF and the
    // submission on one line).
    connect(this, &QLineEdit::textEdited, this, [this](const QString &texto) {
        QString unaLinea = texto;
        unaLinea.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        for (QChar c : {u'\r', u'\n', u'\t'})
            unaLinea.replace(c, u' ');
        const QString limpio = xml::storableText(unaLinea);
        if (limpio == texto)
            return;
        const int posicion = cursorPosition() - int(texto.size() - limpio.size());
        setText(limpio);
        setCursorPosition(std::max(0, posicion));
    });
}

TCodPuntos *MiembroCodPuntos::CodPuntos() const
{
    return m_codPuntos;
}

void MiembroCodPuntos::SetCodPuntos(TCodPuntos *grupo)
{
    if (m_codPuntos)
        m_codPuntos->Quitar(m_miembro);
    m_codPuntos = grupo;
    if (grupo)
        grupo->Anadir(m_miembro);
}

TPBEditEx::TPBEditEx(QWidget *parent) : TPBEdit(parent), PropiedadesCampo(this, colorFoco())
{
    ponerColor(this, colorActivo());
    QFont fuente(QStringLiteral("Courier New"));
    fuente.setPointSize(8);
    setFont(fuente);
    resize(width(), 14);
    connect(this, &QLineEdit::textChanged, this, &TPBEditEx::aplicarCaracteres);
}

QAbstractButton *TPBEditEx::CompoFoco() const
{
    return m_compoFoco;
}

void TPBEditEx::SetCompoFoco(QAbstractButton *boton)
{
    m_compoFoco = boton;
}

void TPBEditEx::SetCaracteres(TCaracteres c)
{
    m_caracteres = c;
    aplicarCaracteres(text());
}

void TPBEditEx::SetTextDisabled(const QColor &c)
{
    m_textDisabled = c;
    if (!isEnabled())
        update();
}

void TPBEditEx::aplicarCaracteres(const QString &texto)
{
    if (m_convirtiendo)
        return;
    if (m_caracteres != tcNormal) {
        const QString nuevo = m_caracteres == tcMayusculas ? texto.toUpper() : texto.toLower();
        if (nuevo != texto) {
            m_convirtiendo = true;
            const int posicion = cursorPosition();
            setText(nuevo);
            setCursorPosition(posicion);
            m_convirtiendo = false;
        }
    }
    Q_EMIT cambio();
}

void TPBEditEx::focusInEvent(QFocusEvent *event)
{
    TPBEdit::focusInEvent(event);
    if (!ColorDeFoco::esCambioDeCampo(event->reason()) && m_foco.dentro())
        return;
    m_foco.entrar(this, m_colorActivo, m_colorEdit);
    Q_EMIT entrada();
    selectAll();
}

void TPBEditEx::focusOutEvent(QFocusEvent *event)
{
    TPBEdit::focusOutEvent(event);
    if (!ColorDeFoco::esCambioDeCampo(event->reason()) || !m_foco.dentro())
        return;
    m_foco.salir(this, m_colorActivo);
    // A field whose window is being hidden or closed is not left by the user: its checks
    // must not run (nor show the window again). A field whose page gives way to another is.
    if (ventanaVisible(this))
        Q_EMIT salida();
}

void TPBEditEx::SetMostrarFinal(bool v)
{
    m_mostrarFinal = v;
    if (!isEnabled())
        update();
}

QString TPBEditEx::TextoMostrado() const
{
    const QFontMetrics medidas(font());
    if (m_mostrarFinal)
        return medidas.elidedText(text(), Qt::ElideLeft, width() - 2);
    QString texto = text();
    while (!texto.isEmpty() && medidas.horizontalAdvance(texto) > width())
        texto.chop(1);
    return texto;
}

// A disabled field keeps its own background and shows its text in TextDisabled (black by
// default), not greyed out: a field the user cannot change is still read as on the form.
void TPBEditEx::paintEvent(QPaintEvent *event)
{
    if (isEnabled()) {
        TPBEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    const QColor fondo = colorDe(this);
    QRect area = rect();
    if (hasFrame()) {
        p.fillRect(area, Qt::black);
        area.adjust(1, 1, -1, -1);
    }
    p.fillRect(area, fondo);

    const QFontMetrics medidas(font());
    const QString texto = TextoMostrado();
    const bool recortado = texto != text();
    const int ancho = medidas.horizontalAdvance(texto);
    int x = 1;
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignRight)
        x = width() - ancho - 1;
    else if (horizontal & Qt::AlignHCenter)
        x = width() / 2 - ancho / 2;
    if (recortado)
        p.fillRect(QRect(x, 1, ancho, medidas.height()), fondo);
    p.setFont(font());
    p.setPen(m_textDisabled);
    p.drawText(x, 1 + medidas.ascent(), texto);
}

TMemoEx::TMemoEx(QWidget *parent) : QPlainTextEdit(parent), PropiedadesCampo(this, colorFoco())
{
    ponerColor(this, colorActivo());
}

// Pasted or dropped: only text enters the memo, and only what a report can store. Data
// without text is never handed on: Qt 6.4's own memo fails on data with no format at all,
// which is what pasting brings when no program owns the clipboard.
void TMemoEx::insertFromMimeData(const QMimeData *fuente)
{
    if (!pegado::TieneTexto(fuente))
        return;
    QMimeData limpio;
    limpio.setText(xml::storableText(fuente->text()));
    QPlainTextEdit::insertFromMimeData(&limpio);
}

// What the memo would refuse is neither offered by its Paste nor accepted as a drop.
bool TMemoEx::canInsertFromMimeData(const QMimeData *fuente) const
{
    return pegado::TieneTexto(fuente);
}

QString TMemoEx::Texto() const
{
    return textoMemo(this);
}

void TMemoEx::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (!ColorDeFoco::esCambioDeCampo(event->reason()) && m_foco.dentro())
        return;
    m_foco.entrar(this, m_colorActivo, m_colorEdit);
    Q_EMIT entrada();
}

void TMemoEx::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!ColorDeFoco::esCambioDeCampo(event->reason()) || !m_foco.dentro())
        return;
    m_foco.salir(this, m_colorActivo);
    // A field whose window is being hidden or closed is not left by the user: its checks
    // must not run (nor show the window again). A field whose page gives way to another is.
    if (ventanaVisible(this))
        Q_EMIT salida();
}

void TMemoEx::keyPressEvent(QKeyEvent *event)
{
    if (!m_aceptaRetornos && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

TCheckBoxEx::TCheckBoxEx(QWidget *parent) : QCheckBox(parent), m_colorEdit(colorFoco())
{
    ponerColor(this, colorActivo());
}

TGrupoEx *TCheckBoxEx::Grupo() const
{
    return m_grupo;
}

void TCheckBoxEx::SetGrupo(TGrupoEx *grupo)
{
    if (m_grupo)
        m_grupo->Quitar(this);
    m_grupo = grupo;
    if (grupo)
        grupo->Anadir(this);
}

void TCheckBoxEx::focusInEvent(QFocusEvent *event)
{
    QCheckBox::focusInEvent(event);
    if (!ColorDeFoco::esCambioDeCampo(event->reason()) && m_foco.dentro())
        return;
    m_foco.entrar(this, m_colorActivo, m_colorEdit);
    Q_EMIT entrada();
}

void TCheckBoxEx::focusOutEvent(QFocusEvent *event)
{
    QCheckBox::focusOutEvent(event);
    if (!ColorDeFoco::esCambioDeCampo(event->reason()) || !m_foco.dentro())
        return;
    m_foco.salir(this, m_colorActivo);
    // A field whose window is being hidden or closed is not left by the user: its checks
    // must not run (nor show the window again). A field whose page gives way to another is.
    if (ventanaVisible(this))
        Q_EMIT salida();
}

TGrupoEx::TGrupoEx(QObject *parent) : QObject(parent), MiembroCodPuntos(this) {}

QList<TCheckBoxEx *> TGrupoEx::Miembros() const
{
    QList<TCheckBoxEx *> vivos;
    for (const auto &m : m_miembros) {
        if (m)
            vivos.append(m);
    }
    return vivos;
}

void TGrupoEx::Anadir(TCheckBoxEx *casilla)
{
    if (casilla && !m_miembros.contains(casilla))
        m_miembros.append(casilla);
}

void TGrupoEx::Quitar(TCheckBoxEx *casilla)
{
    m_miembros.removeAll(casilla);
}

TCodPuntos::TCodPuntos(QObject *parent) : QObject(parent) {}

QList<QObject *> TCodPuntos::Miembros() const
{
    QList<QObject *> vivos;
    for (const auto &m : m_miembros) {
        if (m)
            vivos.append(m);
    }
    return vivos;
}

void TCodPuntos::Anadir(QObject *miembro)
{
    if (miembro && !m_miembros.contains(miembro))
        m_miembros.append(miembro);
}

void TCodPuntos::Quitar(QObject *miembro)
{
    m_miembros.removeAll(miembro);
}

TImagen::TImagen(QWidget *parent) : QLabel(parent) {}

obligatorios::Maestro describirMaestro(const QWidget *maestro)
{
    using Clase = obligatorios::Maestro::Clase;
    obligatorios::Maestro m;
    if (!maestro) {
        m.clase = Clase::Ninguno;
    } else if (auto *campo = qobject_cast<const TPBEdit *>(maestro)) {
        m.clase = Clase::Edicion;
        m.conTexto = !campo->text().isEmpty();
    } else if (auto *casilla = qobject_cast<const QCheckBox *>(maestro)) {
        m.clase = Clase::Casilla;
        m.marcado = casilla->isChecked();
    } else {
        m.clase = Clase::Otro;
    }
    return m;
}

} // namespace qlm
