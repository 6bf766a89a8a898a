#pragma once

#include <QString>

namespace qlm {
namespace xml {
class XmlDocument;
}

// The error list as the report windows see it. A field is named by its report and its
// control's name, never by a pointer: the window that held it may be gone.
class IErrores
{
public:
    virtual ~IErrores() = default;
    virtual void Limpiar() = 0;
    virtual void AnadirError(const QString &informe, const QString &mensaje,
                             const QString &campo) = 0;
    // True when the first line holds an error.
    virtual bool TieneErrores() const = 0;
    virtual void Mostrar(bool visible) = 0;
};

// The main window as the report windows see it: its settings, the process-wide language, the
// interface texts and the few things a report window asks of it. It lives beside the report
// window because the report windows are its users; the main program's window (above them)
// implements it, and tests give a stand-in.
class IPrincipal
{
public:
    virtual ~IPrincipal() = default;

    // 0 Spanish, any other value Valencian.
    virtual int Idioma() const = 0;
    // The program's fixed settings, the same for every main window.
    virtual QString GetRutaListas() const { return QStringLiteral("Listas/"); }
    virtual QString GetRutaSolicitudes() const { return QStringLiteral("Solicitudes/"); }
    virtual bool GetCifrado() const { return true; }
    virtual QString GetProyecto() const { return QStringLiteral("KORVENAT_2007"); }
    virtual QString GetExtension() const { return QStringLiteral(".qlm"); }
    virtual QString GetAplicacion() const { return QStringLiteral("QUELM07"); }
    virtual QString GetFechaVersion() const { return QStringLiteral("06/09/2007"); }
    // The installed version, read from the key store at start.
    virtual QString GetVersion() const = 0;
    // The program's folder, with a trailing separator; every relative folder hangs from it.
    virtual QString CarpetaPrograma() const = 0;
    // Interface texts of the current language.
    virtual xml::XmlDocument &TextosInterfaz() = 0;
    virtual IErrores *Errores() = 0;

    // The submit action: enabled for a validated report and for a submitted one (to print it).
    virtual void HabilitarEnvio(bool habilitado) = 0;
    // Shows or hides the section tree; a closing report window hides it with the error list.
    virtual void MostrarNavegacion(bool visible) = 0;
    // Full path of the Java runtime's "java.exe" found in the key store; empty when none.
    virtual QString BuscarJava() const = 0;
    // "0" when no PDF reader is installed, "acrobat" for the full product, otherwise the
    // reader's installation folder.
    virtual QString VersionAcrobat() const = 0;

    // Set by a report window that refuses to close while the program is closing.
    bool CancelarCierre = false;
};

// The one main window of the process (null until it exists).
IPrincipal *FPrincipal();
void setFPrincipal(IPrincipal *principal);

} // namespace qlm
