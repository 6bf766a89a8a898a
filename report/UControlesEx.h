#pragma once

#include "report/Obligatorios.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>

class QAbstractButton;

// The field controls of the report pages. They carry the metadata that the required-field
// check, the dependent-field rule, the caption dump and the page checks read; by themselves
// they only handle their colours, letter case and disabled painting.
namespace qlm {

class TCodPuntos;
class TGrupoEx;

// The focus colour that the three input controls share: the background in force when the
// field is entered comes back when it is left.
class ColorDeFoco
{
public:
    // False when the change of focus is only the window losing or regaining activation (a
    // message box, another program): that is no entering or leaving of the field.
    static bool esCambioDeCampo(Qt::FocusReason motivo);
    void entrar(QWidget *control, bool activo, const QColor &colorEdit);
    void salir(QWidget *control, bool activo);
    bool dentro() const { return m_dentro; }

private:
    QColor m_guardado;
    bool m_dentro = false;
};

// Gives a line edit whose text reaches the report the rule of its fields: text enters in its
// composed form; a typed character without a byte in the code page of the report's outputs is
// refused; text that comes in another way (pasted, dropped, middle-clicked) holds one line,
// without what a report cannot store, and with each such character shown as "?" (see
// campo::Admitido). Either way the field names the characters in a tip (AvisarEnCampo).
void ReglaDeCampo(QLineEdit *linea);

// Characters named for a message, each in quotation marks: "a"; "a" y "b"; "a", "b" y "c"
// (Valencian "i").
QString NombrarCaracteres(const QStringList &caracteres, int idioma);

// What a field tells about the text just given to it, where the user is looking: a beep and a
// tip under the field.
void AvisarEnCampo(QWidget *campo, const QString &aviso);

// A line edit with a text alignment of its own: the base of the field edit; it follows the
// rule of the fields.
class TPBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TPBEdit(QWidget *parent = nullptr);
};

// Membership in a barcode group, which the edit, the memo and the check-box group share.
class MiembroCodPuntos
{
public:
    TCodPuntos *CodPuntos() const;
    // Leaves the old group and joins the new one (at the end of its members).
    void SetCodPuntos(TCodPuntos *grupo);
    int CodOrden() const { return m_codOrden; }
    void SetCodOrden(int v) { m_codOrden = v; }

protected:
    explicit MiembroCodPuntos(QObject *miembro) : m_miembro(miembro) {}
    ~MiembroCodPuntos() = default;

private:
    QObject *m_miembro;
    QPointer<TCodPuntos> m_codPuntos;
    int m_codOrden = 0;
};

// The validation metadata that the edit and the memo carry alike.
class PropiedadesCampo : public MiembroCodPuntos
{
public:
    bool Obligado() const { return m_obligado; }
    void SetObligado(bool v) { m_obligado = v; }
    QString NombreCampo() const { return m_nombreCampo; }
    void SetNombreCampo(const QString &v) { m_nombreCampo = v; }
    QString Apartado() const { return m_apartado; }
    void SetApartado(const QString &v) { m_apartado = v; }
    // The master: the field applies only while this control has text or is ticked.
    QWidget *ObligadoSi() const { return m_obligadoSi; }
    void SetObligadoSi(QWidget *maestro) { m_obligadoSi = maestro; }
    QColor ColorEdit() const { return m_colorEdit; }
    void SetColorEdit(const QColor &c) { m_colorEdit = c; }
    bool ColorActivo() const { return m_colorActivo; }
    void SetColorActivo(bool v) { m_colorActivo = v; }

protected:
    PropiedadesCampo(QObject *campo, const QColor &colorEdit)
        : MiembroCodPuntos(campo), m_colorEdit(colorEdit)
    {
    }
    ~PropiedadesCampo() = default;

    bool m_obligado = false;
    QString m_nombreCampo;
    QString m_apartado;
    QPointer<QWidget> m_obligadoSi;
    QColor m_colorEdit;
    bool m_colorActivo = true;
};

enum TCaracteres { tcNormal, tcMayusculas, tcMinusculas };

// Single-line field of a report page.
class TPBEditEx : public TPBEdit, public PropiedadesCampo
{
    Q_OBJECT
public:
    explicit TPBEditEx(QWidget *parent = nullptr);

    // The button that takes the focus for the field (a picker's) and is switched with it.
    QAbstractButton *CompoFoco() const;
    void SetCompoFoco(QAbstractButton *boton);
    TCaracteres Caracteres() const { return m_caracteres; }
    void SetCaracteres(TCaracteres c);
    QColor TextDisabled() const { return m_textDisabled; }
    void SetTextDisabled(const QColor &c);
    // A disabled field too narrow for its text shows the text's end, after "…": a path keeps
    // its file name in sight. Otherwise it shows the start, as typed.
    bool MostrarFinal() const { return m_mostrarFinal; }
    void SetMostrarFinal(bool v);
    // What a disabled field draws of its text.
    QString TextoMostrado() const;

Q_SIGNALS:
    void entrada(); // the field was entered (after the focus colour)
    void salida();  // the field was left (after the colour came back)
    void cambio();  // the text changed (after the letter case was applied)

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void aplicarCaracteres(const QString &texto);

    QPointer<QAbstractButton> m_compoFoco;
    TCaracteres m_caracteres = tcNormal;
    QColor m_textDisabled = Qt::black;
    bool m_mostrarFinal = false;
    ColorDeFoco m_foco;
    bool m_convirtiendo = false;
};

// Multi-line field of a report page, in the one-line fields' font.
class TMemoEx : public QPlainTextEdit, public PropiedadesCampo
{
    Q_OBJECT
public:
    explicit TMemoEx(QWidget *parent = nullptr);

    // The lines joined by CR LF, as the report stores them.
    QString Texto() const;
    // When false, Enter starts no new line (the key goes on to the window).
    bool AceptaRetornos() const { return m_aceptaRetornos; }
    void SetAceptaRetornos(bool v) { m_aceptaRetornos = v; }

Q_SIGNALS:
    void entrada();
    void salida();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *fuente) const override;
    void insertFromMimeData(const QMimeData *fuente) override;

private:
    bool m_aceptaRetornos = true;
    ColorDeFoco m_foco;
};

// Check box of a report page; never required by itself, only through its group.
class TCheckBoxEx : public QCheckBox
{
    Q_OBJECT
public:
    explicit TCheckBoxEx(QWidget *parent = nullptr);

    TGrupoEx *Grupo() const;
    // Joins the group (at the end of its members).
    void SetGrupo(TGrupoEx *grupo);
    QWidget *ObligadoSi() const { return m_obligadoSi; }
    void SetObligadoSi(QWidget *maestro) { m_obligadoSi = maestro; }
    QColor ColorEdit() const { return m_colorEdit; }
    void SetColorEdit(const QColor &c) { m_colorEdit = c; }
    bool ColorActivo() const { return m_colorActivo; }
    void SetColorActivo(bool v) { m_colorActivo = v; }

Q_SIGNALS:
    void entrada();
    void salida();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPointer<TGrupoEx> m_grupo;
    QPointer<QWidget> m_obligadoSi;
    QColor m_colorEdit;
    bool m_colorActivo = true;
    ColorDeFoco m_foco;
};

// Check boxes answered together; the first member stands for the group in messages and focus.
class TGrupoEx : public QObject, public MiembroCodPuntos
{
    Q_OBJECT
public:
    explicit TGrupoEx(QObject *parent = nullptr);

    QString Nombre() const { return m_nombre; }
    void SetNombre(const QString &v) { m_nombre = v; }
    QString Apartado() const { return m_apartado; }
    void SetApartado(const QString &v) { m_apartado = v; }
    bool Obligado() const { return m_obligado; }
    void SetObligado(bool v) { m_obligado = v; }

    // Members in the order in which they joined; members that are gone are left out.
    QList<TCheckBoxEx *> Miembros() const;
    void Anadir(TCheckBoxEx *casilla);
    void Quitar(TCheckBoxEx *casilla);

private:
    QString m_nombre;
    QString m_apartado;
    bool m_obligado = false;
    QList<QPointer<TCheckBoxEx>> m_miembros;
};

// The fields that feed one barcode data text; members are referenced, not owned.
class TCodPuntos : public QObject
{
    Q_OBJECT
public:
    explicit TCodPuntos(QObject *parent = nullptr);

    QString Nombre() const { return m_nombre; }
    void SetNombre(const QString &v) { m_nombre = v; }
    // The picture field of the PDF form that shows the group's barcode.
    QString ImagenPDF() const { return m_imagenPDF; }
    void SetImagenPDF(const QString &v) { m_imagenPDF = v; }

    // Edits, memos and check-box groups in the order they were attached.
    QList<QObject *> Miembros() const;
    void Anadir(QObject *miembro);
    void Quitar(QObject *miembro);

private:
    QString m_nombre;
    QString m_imagenPDF;
    QList<QPointer<QObject>> m_miembros;
};

// A picture of a page (the barcode of the report number, notices).
class TImagen : public QLabel
{
    Q_OBJECT
public:
    explicit TImagen(QWidget *parent = nullptr);
};

// What a dependent field's master says now: whether an edit holds text or a check box is
// ticked; no master at all when null.
obligatorios::Maestro describirMaestro(const QWidget *maestro);

} // namespace qlm
