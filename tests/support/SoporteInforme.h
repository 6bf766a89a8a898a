#pragma once

// Stand-ins for the report tests: a main window and error list that record what the report
// window tells them, a test page that holds every kind of field control, and a small report
// window built on the base the way the concrete one is.

#include "core/XmlBinding.h"
#include "report/Principal.h"
#include "report/UFrame_base.h"
#include "report/USolicitud.h"

#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>

class QComboBox;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;

namespace qlm {
class CustomTabla;
class TCheckBoxEx;
class TCodPuntos;
class TGrupoEx;
class TImagen;
class TMemoEx;
class TPBEditEx;
} // namespace qlm

namespace prueba {

// Types a text into a widget one character at a time as key events; unlike keyClicks it
// takes any character, accented letters included.
void teclear(QWidget *control, const QString &texto);

struct LineaError
{
    QString informe;
    QString mensaje;
    QString campo;
};

class ErroresPrueba : public qlm::IErrores
{
public:
    void Limpiar() override { lineas.clear(); }
    void AnadirError(const QString &informe, const QString &mensaje, const QString &campo) override
    {
        lineas.append({informe, mensaje, campo});
    }
    bool TieneErrores() const override { return !lineas.isEmpty(); }
    void Mostrar(bool visible) override
    {
        mostrada = visible;
        ++vecesMostrar;
    }

    QList<LineaError> lineas;
    bool mostrada = true;
    int vecesMostrar = 0;
};

class PrincipalPrueba : public qlm::IPrincipal
{
public:
    explicit PrincipalPrueba(const QString &carpeta);
    ~PrincipalPrueba() override;

    int Idioma() const override { return idioma; }
    QString GetVersion() const override { return version; }
    QString CarpetaPrograma() const override { return carpeta; }
    qlm::xml::XmlDocument &TextosInterfaz() override { return textos; }
    qlm::IErrores *Errores() override { return &errores; }
    void HabilitarEnvio(bool habilitado) override { envioHabilitado = habilitado; }
    void MostrarNavegacion(bool visible) override { navegacionVisible = visible; }
    QString BuscarJava() const override { return java; }
    QString VersionAcrobat() const override { return lectorPdf; }

    QString carpetaSolicitudes() const { return carpeta + QStringLiteral("Solicitudes/"); }
    QString rutaInforme(const QString &nombre) const
    {
        return carpetaSolicitudes() + nombre + QStringLiteral(".qlm");
    }
    // A new report file as the new-report dialog makes it.
    bool crearInforme(const QString &nombre) const;

    QString carpeta; // with a trailing separator
    int idioma = 0;
    QString version = QStringLiteral("1.0.0");
    qlm::xml::XmlDocument textos;
    ErroresPrueba errores;
    bool envioHabilitado = false;
    bool navegacionVisible = false;
    QString java;
    QString lectorPdf = QStringLiteral("0");
};

// Every kind of field a page can hold, placed at fixed positions in a scroll box, with the
// dependent fields, checks and filters wired the way the real pages wire theirs.
class FramePrueba : public qlm::TFrame_base
{
    Q_OBJECT
public:
    explicit FramePrueba(QWidget *parent = nullptr);

    QScrollArea *caja;
    qlm::TPBEditEx *nombre;     // required
    qlm::TPBEditEx *nif;        // tax code check
    qlm::TPBEditEx *fechaac;    // date check and key filter, required
    qlm::TPBEditEx *telefono;   // telephone check and key filter
    qlm::TPBEditEx *empresa;    // master edit
    QPushButton *Bcif;          // picker button of cifempresa
    qlm::TPBEditEx *cifempresa; // required while empresa has text
    qlm::TCheckBoxEx *baja;     // master check box
    qlm::TPBEditEx *diasbaja;   // required while baja is ticked
    qlm::TMemoEx *obsbaja;      // memo switched by baja
    qlm::TPBEditEx *municipio;  // white, filled by a picker, required
    qlm::TMemoEx *mem1;         // required, 30-line limit
    qlm::TGrupoEx *grupoSexo;   // required group
    qlm::TCheckBoxEx *hombre;
    qlm::TCheckBoxEx *mujer;
    qlm::TCheckBoxEx *otro;
    QComboBox *tipovia;
    QTableWidget *c2_ctf; // attachments: description, file
    QTableWidget *mem2_2; // causes
    qlm::CustomTabla *tabla;
    qlm::TImagen *codiQLM_1;
    qlm::TCodPuntos *codPuntos1;
    QPushButton *btanterior;
    QPushButton *Btsiguiente;
};

// A page with one required edit and one memo, named after the page.
class FrameSencillo : public qlm::TFrame_base
{
    Q_OBJECT
public:
    FrameSencillo(const QString &prefijo, QWidget *parent = nullptr);

    qlm::TPBEditEx *campo;
    qlm::TMemoEx *memo;
    QPushButton *btanterior;
    QPushButton *Btsiguiente;
};

// A report window over the base, storing its pages in their sections as the concrete one.
class VentanaPrueba : public qlm::TFSolicitud
{
    Q_OBJECT
public:
    explicit VentanaPrueba(QWidget *parent = nullptr);

    void GenerarInforme() override;
    void GenerarBorrador() override;
    bool Guardar() override;
    void Validar() override;
    bool ConfirmarEdicion() override;
    bool SinCambios() override;

    using qlm::TFSolicitud::Paginas;

    // The unchanged test moves the focus to the page control, as the concrete window's does;
    // tests of the closing rules may keep it where it is.
    bool moverFocoAlComprobar = true;

    QTabWidget *PCPrincipal;
    FramePrueba *pag1;
    FrameSencillo *pag5;
    FrameSencillo *pag3;

protected:
    void AbrirContenido() override { CargarPaginas(); }
    QWidget *ControlPaginas() const override { return PCPrincipal; }
};

} // namespace prueba
