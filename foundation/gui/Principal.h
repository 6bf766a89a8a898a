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

// The main window as the report windows see it: its settings, the process-wide language and
// the interface texts. The main program's window implements it; tests give a stand-in.
class IPrincipal
{
public:
    virtual ~IPrincipal() = default;

    // 0 Spanish, any other value Valencian.
    virtual int Idioma() const = 0;
    virtual QString GetRutaListas() const = 0;      // "Listas/" inside the program folder
    virtual QString GetRutaSolicitudes() const = 0; // "Solicitudes/" inside the program folder
    virtual bool GetCifrado() const = 0;
    virtual QString GetProyecto() const = 0;     // "KORVENAT_2007"
    virtual QString GetExtension() const = 0;    // ".qlm"
    virtual QString GetAplicacion() const = 0;   // "QUELM07"
    virtual QString GetFechaVersion() const = 0; // "06/09/2007"
    virtual QString GetVersion() const = 0;
    // The program's folder, with a trailing separator; every relative folder hangs from it.
    virtual QString CarpetaPrograma() const = 0;
    // Interface texts of the current language.
    virtual xml::XmlDocument &TextosInterfaz() = 0;
    virtual IErrores *Errores() = 0;

    // Set by a report window that refuses to close while the program is closing.
    bool CancelarCierre = false;
};

// The one main window of the process (null until it exists).
IPrincipal *FPrincipal();
void setFPrincipal(IPrincipal *principal);

} // namespace qlm
