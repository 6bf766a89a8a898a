#include "report/UControlesEx.h"

#include "core/TextoCampo.h"
#include "gui/Pegado.h"
#include "report/AyudasCampo.h"
#include "report/Principal.h"
#include "textos/TextosInterfaz.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace qlm {

namespace {

// The font of every field of the report pages, one-line and memo alike: the memos' line
// limits count the lines of the printed form's font.
QFont fuenteCampo()
{
    QFont fuente(QStringLiteral("Courier New"));
    fuente.setPointSize(8);
    return fuente;
}

} // namespace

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

QString NombrarCaracteres(const QStringList &caracteres, int idioma)
{
    QStringList citados;
    for (const QString &c : caracteres) {
        // A combining accent alone would sit on the quotation mark: it is shown on a dotted
        // circle, as character tables show it.
        citados.append(u'"' + (!c.isEmpty() && c.front().isMark() ? u"\u25CC"_s : QString()) + c +
                       u'"');
    }
    if (citados.size() < 2)
        return citados.join(QString());
    const QString ultimo = citados.takeLast();
    return citados.join(u", "_s) + textos::porIdioma(idioma, u" y "_s, u" i "_s) + ultimo;
}

void AvisarEnCampo(QWidget *campo, const QString &aviso)
{
    QApplication::beep();
    QToolTip::showText(campo->mapToGlobal(QPoint(0, campo->height())), aviso, campo);
}

namespace {

int idiomaActual()
{
    const IPrincipal *p = FPrincipal();
    return p ? p->Idioma() : 0;
}

// Characters the code page cannot carry are told at the field at once, by whatever road they
// came: the agency and the printed form would get "?" in their place. Typed ones are refused;
// pasted, dropped or middle-clicked ones stay as the "?" they would be sent as.
void decirFueraDeCodigo(QWidget *campoTexto, const QStringList &caracteres, bool sustituidos)
{
    if (caracteres.isEmpty())
        return;
    const int idioma = idiomaActual();
    const bool uno = caracteres.size() == 1;
    const QString nombrados = NombrarCaracteres(caracteres, idioma);
    QString aviso = textos::porIdioma(idioma,
                                      (uno ? u"El carácter "_s : u"Los caracteres "_s) + nombrados +
                                          (uno ? u" no se puede"_s : u" no se pueden"_s) +
                                          u" enviar al KORVENAT ni imprimir en el formulario."_s,
                                      (uno ? u"El caràcter "_s : u"Els caràcters "_s) + nombrados +
                                          (uno ? u" no es pot"_s : u" no es poden"_s) +
                                          u" enviar a KORVENAT ni imprimir en el formulari."_s);
    if (sustituidos)
        aviso += textos::porIdioma(
            idioma, uno ? u" En su lugar queda \"?\"."_s : u" En su lugar quedan \"?\"."_s,
            uno ? u" En el seu lloc queda \"?\"."_s : u" En el seu lloc queden \"?\"."_s);
    AvisarEnCampo(campoTexto, aviso);
}

// The key is refused when it brings such a character. True when it was handled here: refused,
// or handed on in its composed form as `reenviar` (a key may bring a letter and its accent
// apart).
bool rechazarTecla(QWidget *campoTexto, QKeyEvent *tecla,
                   const std::function<void(QKeyEvent *)> &reenviar)
{
    const QStringList fuera = campo::Fuera(tecla->text());
    if (!fuera.isEmpty()) {
        decirFueraDeCodigo(campoTexto, fuera, false);
        tecla->accept();
        return true;
    }
    const QString compuesto = campo::Compuesto(tecla->text());
    if (compuesto == tecla->text())
        return false;
    QKeyEvent otra(tecla->type(), tecla->key(), tecla->modifiers(), compuesto,
                   tecla->isAutoRepeat(), ushort(tecla->count()));
    reenviar(&otra);
    tecla->setAccepted(otra.isAccepted());
    return true;
}

// The same for what an input method (a compose key, an on-screen keyboard) commits: its
// characters outside the code page do not enter, the rest does, composed.
void rechazarComposicion(QWidget *campoTexto, QInputMethodEvent *composicion)
{
    const QString entregado = composicion->commitString();
    const QString admitido = campo::SinLosDeFuera(entregado);
    if (admitido == entregado)
        return;
    decirFueraDeCodigo(campoTexto, campo::Fuera(entregado), false);
    composicion->setCommitString(admitido, composicion->replacementStart(),
                                 composicion->replacementLength());
}

// Keys and input methods of a line edit under the rule of the fields.
class TecleoDeCampo : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *linea = static_cast<QWidget *>(objeto);
        if (evento->type() == QEvent::KeyPress)
            return rechazarTecla(linea, static_cast<QKeyEvent *>(evento), [linea](QKeyEvent *otra) {
                QCoreApplication::sendEvent(linea, otra);
            });
        if (evento->type() == QEvent::InputMethod)
            rechazarComposicion(linea, static_cast<QInputMethodEvent *>(evento));
        return QObject::eventFilter(objeto, evento);
    }
};

} // namespace

void ReglaDeCampo(QLineEdit *linea)
{
    linea->installEventFilter(new TecleoDeCampo(linea));
    // Whatever else changed the text (a paste, a drop, the middle click): a single line holds
    // no line break or tab (each becomes a blank, as it reaches the PDF and the submission on
    // one line), nothing a report cannot store, and "?" where the code page has no byte, which
    // the field tells.
    QObject::connect(linea, &QLineEdit::textEdited, linea, [linea](const QString &texto) {
        QString unaLinea = texto;
        unaLinea.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        for (QChar c : {u'\r', u'\n', u'\t'})
            unaLinea.replace(c, u' ');
        QStringList sustituidos;
        const QString limpio = campo::Admitido(unaLinea, &sustituidos);
        if (limpio == texto)
            return;
        const int posicion = linea->cursorPosition() - int(texto.size() - limpio.size());
        linea->setText(limpio);
        linea->setCursorPosition(std::max(0, posicion));
        decirFueraDeCodigo(linea, sustituidos, true);
    });
}

TPBEdit::TPBEdit(QWidget *parent) : QLineEdit(parent)
{
    ReglaDeCampo(this);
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
    setFont(fuenteCampo());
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
        const auto convertir = [this](const QString &t) {
            return m_caracteres == tcMayusculas ? t.toUpper() : t.toLower();
        };
        QString nuevo = convertir(texto);
        if (!campo::PrimeroFuera(nuevo).isEmpty()) {
            // A letter whose other case the code page lacks (µ has only the Greek capital
            // mu) keeps its own: the field would otherwise send "?".
            nuevo.clear();
            for (const QChar c : texto) {
                const QString otra = convertir(QString(c));
                nuevo += campo::PrimeroFuera(otra).isEmpty() ? otra : QString(c);
            }
        }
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
    setFont(fuenteCampo());
}

// Pasted, dropped or middle-clicked: only text enters the memo, and only as a field takes it
// in (see campo::Admitido). Data without text is never handed on: Qt 6.4's own memo fails on
// data with no format at all, which is what pasting brings when no program owns the
// clipboard.
void TMemoEx::insertFromMimeData(const QMimeData *fuente)
{
    if (!pegado::TieneTexto(fuente))
        return;
    QMimeData limpio;
    QStringList sustituidos;
    limpio.setText(campo::Admitido(fuente->text(), &sustituidos));
    QPlainTextEdit::insertFromMimeData(&limpio);
    decirFueraDeCodigo(this, sustituidos, true);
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
    if (rechazarTecla(this, event, [this](QKeyEvent *otra) { keyPressEvent(otra); }))
        return;
    if (!m_aceptaRetornos && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemoEx::inputMethodEvent(QInputMethodEvent *event)
{
    rechazarComposicion(this, event);
    QPlainTextEdit::inputMethodEvent(event);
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
