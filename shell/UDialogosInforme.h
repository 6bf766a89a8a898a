#pragma once

#include <QDialog>
#include <QValidator>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QToolBar;
class QTreeView;
class QFileSystemModel;

namespace qlm {

// Report names are typed of letters A to Z and a to z, digits and "_" only, up to a length;
// anything else (space, dot, accented letters, signs) never reaches the field, typed or
// pasted.
// The reason a name is refused when only an attachment folder, or something in its place,
// bears it: said alike by the new-report dialog, the manager's import and its rename.
QString textoCarpetaOcupada(int idioma, const QString &nombre, bool renombrando);
// The reason a name is refused when a report, or anything else that is no attachment folder,
// stands under the report file's name: said alike by the new-report dialog and the import.
QString textoNombreOcupado(int idioma);

// Why a name field refused the characters given to it.
QString textoCaracteresDelNombre(int idioma, const QStringList &caracteres);

// The text is taken composed; characters that cannot be in a name refuse the whole change
// (a keystroke, a paste, a drop) and are handed to the callback set by alRechazar.
class ValidadorNombre : public QValidator
{
    Q_OBJECT
public:
    ValidadorNombre(int maximo, QObject *parent);
    State validate(QString &texto, int &posicion) const override;
    static bool caracterValido(QChar c);
    void alRechazar(std::function<void(const QStringList &)> aviso);

private:
    int m_maximo;
    std::function<void(const QStringList &)> m_rechazo;
};

// The common shape of the name dialogs: a bold label, a borderless name field and a tool
// bar with accept (enabled only while the field holds a name) and cancel. Enter in a
// filled field accepts.
class DialogoNombre : public QDialog
{
    Q_OBJECT
public:
    DialogoNombre(int maximo, QWidget *parent);

    QLabel *Label1;
    QLineEdit *Edit1;
    QAction *Accepta;
    QAction *cancelar2;
    QToolBar *Barra;

protected:
    virtual void Aceptar() = 0;
    virtual void Cancelar();
    int idioma() const;
    void textosComunes();
};

// Names and creates a new, empty report file.
class TNsolicitud : public DialogoNombre
{
    Q_OBJECT
public:
    explicit TNsolicitud(QWidget *parent = nullptr);
    bool Cancelado = false;
    QString Nombre() const;

protected:
    void Aceptar() override;
    void Cancelar() override;
};

// Asks for another name during an import.
class TForm4 : public DialogoNombre
{
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);
    bool Cancelado = true;

protected:
    void showEvent(QShowEvent *event) override;
    void Aceptar() override;
    void Cancelar() override;
};

// Asks for the new name of a report.
class TFRenombre : public DialogoNombre
{
    Q_OBJECT
public:
    explicit TFRenombre(const QString &nombreAnterior, QWidget *parent = nullptr);
    QString NombreAnterior;
    bool Aceptado = false;
    QLineEdit *nombre() const { return Edit1; }

protected:
    void showEvent(QShowEvent *event) override;
    void Aceptar() override;
    void Cancelar() override;
};

// Chooses the folder of an export: a folder tree and the path field, which must name an
// existing folder when the dialog is accepted.
class TSelDir : public QDialog
{
    Q_OBJECT
public:
    explicit TSelDir(QWidget *parent = nullptr);
    bool Aceptado = false;

    QTreeView *ArbolDir;
    QLineEdit *Ruta;
    QAction *Aceptar;
    QAction *cancelar2;

    void AceptarExecute();
    void cancelar2Execute();

private:
    QFileSystemModel *m_modelo;
};

} // namespace qlm
