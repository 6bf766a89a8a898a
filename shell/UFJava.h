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

    // The download servers are settings of the installation; only their paths are fixed.
    QString ServidorAdobe = QStringLiteral("https://ardownload.adobe.com");
    QString ServidorJava = QStringLiteral("https://javadl.oracle.com");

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
    QString m_conf;
    int m_idioma;
};

// Tells the user that without a Java runtime the forms cannot be produced, and where to
// install one.
void AvisarSinJava(QWidget *padre, const QString &titulo, int idioma);

} // namespace qlm
