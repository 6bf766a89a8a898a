#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qlm {

// The configuration dialog of the document conversion: the path of the Java runtime that
// runs the converter (kept in the program's own "conf.bd", group `java`), a search of the
// key store for it, and the download pages of the PDF reader and of Java.
class TFJava : public QDialog
{
    Q_OBJECT
public:
    // `carpetaPrograma` holds "conf.bd" (with a trailing separator); `idioma` 0 Spanish,
    // any other value Valencian.
    TFJava(const QString &carpetaPrograma, int idioma, QWidget *parent = nullptr);

    // The download servers are settings of the installation (the values "ServidorAdobe" and
    // "ServidorJava" of the program's key, beside its help address), read when the dialog is
    // made: a host name, or an http or https address of a server alone. Only their paths are
    // fixed. Without a setting, the vendors' own servers.
    QString ServidorAdobe;
    QString ServidorJava;

    // The buttons' handlers, also run without showing the dialog by the main window's start.
    void BbuscarClick();
    // True when the path was stored (and the dialog closed).
    bool BitBtn1Click();
    void BitBtn2Click();
    void BadobeClick();
    void BJavaClick();

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *Bbuscar;
    QPlainTextEdit *MemoEx1;
    QPushButton *Badobe;
    QPushButton *BJava;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

private:
    // Hands the page to the desktop's opener, or tells the user the setting is no server.
    void Descargar(const QString &servidor, const QString &ruta, const QString &consulta = {});

    QString m_conf;
    int m_idioma;
};

// Tells the user that without a Java runtime the forms cannot be produced, and where to
// install one.
void AvisarSinJava(QWidget *padre, const QString &titulo, int idioma);

} // namespace qlm
