#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

namespace qlm::Uxmlini {
class TXMLIniType;
}

// The settings text that the launcher sends an updater in its copy-data reply. Layout, in
// Windows-1252 bytes, every field followed by ";" (the last one too), no escaping:
//
//    1  n, the number of installed programs, in decimal
//    2  the program to start when the updater closes (the launcher's executable)
//    3  servidor      scheme and host of the update server  ┐ group `install` for the
//    4  puerto        its port                              │ installer, `update` for the
//    5  url           base path                             │ launcher's own updater
//    6  p_comprobar   page of the version check             │
//    7  p_descarga    page of the downloads                 ┘
//    8  proxy server  ┐ `proxy` group; all four empty unless `activo` is exactly "si"
//    9  proxy port    │
//   10  proxy user    │
//   11  proxy password┘
//   12… n triples: program name; installed version; installation folder
//
// The copy-data block is this text followed by one NUL. A value holding ";" would shift every
// later field on the reading side, so such a text is never built: the caller learns which
// setting is at fault instead. Both sides go through this one unit, so they cannot drift
// apart.
namespace qlm::ajustes {

// One installed program as the updater receives it.
struct Taplicacion
{
    QString Nombre;
    QString Version;
    QString Ruta;
    friend bool operator==(const Taplicacion &, const Taplicacion &) = default;
};

using Tmensaje = QList<Taplicacion>;

struct DatosActualizacion
{
    QString programaAlCerrar; // field 2
    QString servidor;         // scheme and host
    QString puerto;
    QString url;         // path prefix
    QString p_comprobar; // page of the version check
    QString p_descarga;  // page of the downloads
    QString proxyServidor, proxyPuerto, proxyUsuario, proxyClave;
    Tmensaje aplicaciones;
    friend bool operator==(const DatosActualizacion &, const DatosActualizacion &) = default;
};

// --- The launcher's side ---

// Which updater asks: the installer reads group `install`, the launcher's own updater
// group `update`.
enum class Grupo { Instalador, Actualizador };

// The server group and the proxy of a configuration document. The proxy counts as on only
// when `activo` is exactly "si" (not "Si", not "SI"); its user and password go with it.
DatosActualizacion DesdeConfiguracion(const Uxmlini::TXMLIniType &ini, Grupo grupo,
                                      const QString &programa);

// The installed programs: the subkeys of the local-machine key "SOFTWARE\KORVENAT" in the
// order the key store lists them, each with its "Version" and its "Paths" "Aplicacion".
// Missing keys or values give no programs or empty texts.
Tmensaje AplicacionesInstaladas();

// A value that cannot travel in the text.
struct CampoNoValido
{
    int numero = 0; // 1-based position of the field in the text
    QString nombre; // the setting, as a user finds it: "install/servidor",
                    // "contraseña del proxy (proxy/pwd)", "QUELM07: versión instalada"
    // The same in Valencian, for a message in that language.
    QString nombreValenciano;
    // The character at fault: ";" or a NUL, or one that the text's code page cannot hold
    // (which would arrive as "?").
    QString caracter;
    bool existe() const { return numero > 0; }
    bool fueraDeCodigo() const { return existe() && caracter != u";" && caracter != QChar(0); }
};

// The first value holding ";" (or a NUL, which would cut the text short), or a character
// outside Windows-1252 (which would silently become "?"); none when the text can be built.
CampoNoValido BuscarCampoNoValido(const DatosActualizacion &datos, Grupo grupo);

// The text in Windows-1252 without the terminating NUL; empty when BuscarCampoNoValido finds
// a field (then `fallo` says which).
QByteArray ConstruirTexto(const DatosActualizacion &datos, Grupo grupo,
                          CampoNoValido *fallo = nullptr);

// --- The updater's side ---

// A settings text that cannot be read; what() is the text shown to the user.
class ErrorDatos : public std::runtime_error
{
public:
    explicit ErrorDatos(const QString &texto)
        : std::runtime_error(texto.toStdString()), m_texto(texto)
    {
    }
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

// More programs than any installation holds: a larger count is a damaged text.
inline constexpr int kMaxProgramas = 1000;

// Reads the text up to its first NUL. Throws ErrorDatos when the first field is not a
// number of programs, or when the text ends before all the fields it announces: nothing of
// such a text is used.
DatosActualizacion LeerTexto(const QByteArray &texto);

} // namespace qlm::ajustes
