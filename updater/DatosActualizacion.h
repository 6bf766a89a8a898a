#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

// The settings the launcher hands Montador in its copy-data answer: fields each ended by ";"
// (the number of installed programs, the program to start when Montador closes, the five
// fields of the installation server, the four of the proxy, then one name, version and
// folder per installed program), single-byte text in the Windows code page.
namespace qlm::montador {

struct Taplicacion
{
    QString Nombre;
    QString Version;
    QString Ruta;
    friend bool operator==(const Taplicacion &, const Taplicacion &) = default;
};

using Tmensaje = QList<Taplicacion>;

struct AjustesInstalador
{
    QString programaAlCerrar;
    QString servidor; // scheme and host
    QString puerto;
    QString url;        // path prefix
    QString pComprobar; // page of the version check
    QString pDescarga;  // page of the downloads
    QString proxyServidor;
    QString proxyPuerto;
    QString proxyUsuario;
    QString proxyClave;
    Tmensaje aplicaciones;
};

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
AjustesInstalador LeerDatosActualizacion(const QByteArray &texto);

} // namespace qlm::montador
