#pragma once

#include "textos/TraduccionQt.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TFConexionInternet;
}
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace qlm::enlazador {

enum class Campo;

// The language and internet-connection window over one configuration file ("conf.bd" of
// the host program's folder). It holds no configuration between actions: each action
// deciphers the file in memory, changes it and enciphers it back whole.
class TFConexionInternet : public QDialog
{
    Q_OBJECT
public:
    // Gives the system's proxy list (see UConfProxy); the system's own by default.
    using FuenteProxy = std::function<QString()>;

    explicit TFConexionInternet(const QString &ficheroConfiguracion, FuenteProxy fuente = {},
                                QWidget *parent = nullptr);
    ~TFConexionInternet() override;

    // The window's actions, as the user triggers them.
    void BitBtn1Click(); // Aceptar
    void BitBtn2Click(); // Cancelar
    void BtobtenirClick();
    void esClick();
    void valClick();

    // The stored language (only the property "Idioma"); empty when it cannot be read.
    QString llegirPropietat(const QString &nombre) const;
    // Stores the language; false (and the reason in `error`) when the configuration cannot
    // be read or written.
    bool canviaIdioma(const QString &nombre, const QString &valor, QString *error = nullptr);

    QToolBar *barraAcciones() const { return m_barra; }

    // The installed PDF reader as the key store names it: the install folder of the highest
    // version of "Acrobat Reader", "acrobat" when only Acrobat is there, "0" when neither.
    // Nothing in the window calls it.
    QString ComprovaAcrobat() const;

    // The hidden group for the submission's address. Nothing reads it: its check boxes
    // only exclude each other, and its button and exit handler do nothing.
    QGroupBox *grupoEnvio() const { return m_grupoEnvio; }
    QCheckBox *estandard() const { return m_estandard; }
    QCheckBox *segur() const { return m_segur; }
    void estandardClick();
    void segurClick();
    void servidorExit() {}
    void BitBtn3Click() {}

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void ponerValenciano();
    void elegirIdioma(const QString &codigo);
    void proponerProxySistema(bool puertoCeroVacio);
    void avisar(const QString &texto, bool espanol);
    void enfocar(Campo campo);
    void crearGrupoEnvio();

    std::unique_ptr<Ui::TFConexionInternet> ui;
    QToolBar *m_barra = nullptr;
    QGroupBox *m_grupoEnvio = nullptr;
    QCheckBox *m_estandard = nullptr;
    QCheckBox *m_segur = nullptr;
    // Qt's own texts in the window's language while it is open, whatever the host's are.
    TraduccionQt m_traduccion{false};
    QString m_fichero;
    FuenteProxy m_fuenteProxy;
    bool m_centrada = false;
};

} // namespace qlm::enlazador
