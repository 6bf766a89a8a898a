#pragma once

#include <QString>

namespace qlm {

class IPrincipal;
struct tfConexion;

// What the submission needs of the report window it submits.
class IInformeEnvio
{
public:
    virtual ~IInformeEnvio() = default;
    virtual QString NombreInforme() const = 0;
    // The text of a control of the window ("ipf", "num_codi_1"); empty when there is none.
    virtual QString TextoControl(const QString &nombre) const = 0;
    // Fills the main window's error list.
    virtual void Validar() = 0;
    // Writes the report file; false (the user told) when it could not.
    virtual bool Guardar() = 0;
    virtual QString Estado() const = 0;
    virtual void SetEstado(const QString &estado) = 0;
    virtual QString Codigo() const = 0;
    virtual void SetCodigo(const QString &codigo) = 0;
    // Stores the number in the open report and writes its file (no validation, no message);
    // false when the file could not be written.
    virtual bool GuardarNumero(const QString &numero) = 0;
    // The number as text and barcode; the locked view of a presented report.
    virtual void MostrarCodigoInforme(const QString &numero) = 0;
    virtual void DeshabilitarEdicion() = 0;
    // The final report, to print.
    virtual void GenerarInforme() = 0;
};

// The user's side of a submission: message boxes, the confirmation window, the connection
// dialog and the failure notice.
class IInteraccionEnvio
{
public:
    virtual ~IInteraccionEnvio() = default;
    virtual void Aviso(const QString &texto) = 0;
    // Yes/No; true for Yes.
    virtual bool Pregunta(const QString &texto) = 0;
    virtual bool Confirmar() = 0;
    // Runs one request in the connection dialog; the results are left in `conexion`.
    virtual void Conectar(tfConexion &conexion, const QString &codigoIdioma) = 0;
    virtual void MostrarErrorPresentacion(const QString &mensaje) = 0;
};

// The submission of a report to the agency: its number first, then the encrypted report.
// Every step is written to the encrypted log "log.bd" in the program's folder; nothing here
// shows a widget of its own.
class TEnvioDatos
{
public:
    TEnvioDatos(IPrincipal &principal, IInteraccionEnvio &interaccion);

    // The whole road of the submit action on the active report window (none: nothing).
    void EnviarExecute(IInformeEnvio *ventana);
    // The number request; true when a number was obtained and stored in the report file.
    bool ObtenerNumero(IInformeEnvio &ventana);
    // The report request; success shows as the window's state "Presentada".
    void EnviarDatos(IInformeEnvio &ventana);
    // The reason of the latest failed step, in the interface language.
    QString UltimoError() const { return m_textoUltimoError; }

    // The maker's download page named by the version messages.
    QString PaginaDescargas = QStringLiteral("https://www.korvenat.example/descargas");
    static constexpr const char *kFicheroLog = "log.bd";

private:
    struct Servlet;
    Servlet leerServlet(const QString &ruta) const;
    void Log(const QString &mensaje) const;
    // A failure outside the agency's reply (an unreadable report, a missing configuration):
    // shown at once. The last error stays as it was, so the failure notice that follows does
    // not say it a second time.
    void AvisarFallo(const QString &detalle);
    bool espanol() const;
    QString porIdioma(const QString &es, const QString &val) const;
    QString rutaInforme(const IInformeEnvio &ventana) const;
    // Reads the reply word and the whole trimmed reply into `palabra` and `texto`.
    void leerRespuesta(const tfConexion &conexion, QString *palabra, QString *texto);
    QString mensajeVersion() const;

    IPrincipal &m_principal;
    IInteraccionEnvio &m_interaccion;
    QString m_textoUltimoError;
};

} // namespace qlm
