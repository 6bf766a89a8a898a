#include "net/ServidorProxy.h"

#include <QHostAddress>
#include <QStringList>

#include <algorithm>

namespace qlm::proxy {
namespace {

const QString kHttp = QStringLiteral("http://");

bool soloCifras(QStringView texto)
{
    return !texto.isEmpty() &&
           std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The address parser alone would take blanks around it and a zone ("%eth0"), neither of
// which an address built from the setting could carry.
bool esIPv6(const QString &texto)
{
    const bool caracteres =
        !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
                   (c >= u'A' && c <= u'F') || c == u':' || c == u'.';
        });
    QHostAddress direccion;
    return caracteres && direccion.setAddress(texto) &&
           direccion.protocol() == QAbstractSocket::IPv6Protocol;
}

// Four decimal numbers up to 255 without leading zeros: the resolver would read "010" as
// octal and "10.1" as 10.0.0.1, neither of which the user meant.
bool esIPv4(const QString &texto)
{
    const QStringList partes = texto.split(u'.');
    return partes.size() == 4 && std::all_of(partes.begin(), partes.end(), [](const QString &p) {
               return soloCifras(p) && p.size() <= 3 && (p.size() == 1 || p[0] != u'0') &&
                      p.toInt() <= 255;
           });
}

// Labels of letters, digits, "-" and "_" (intranet names carry it), none empty, none longer
// than 63 characters, none starting or ending with "-".
bool esNombre(const QString &texto)
{
    if (texto.isEmpty() || texto.size() > 253)
        return false;
    const QStringList etiquetas = texto.split(u'.');
    return std::all_of(etiquetas.begin(), etiquetas.end(), [](const QString &e) {
        return !e.isEmpty() && e.size() <= 63 && !e.startsWith(u'-') && !e.endsWith(u'-') &&
               std::all_of(e.begin(), e.end(), [](QChar c) {
                   return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                          (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
               });
    });
}

} // namespace

QString HostProxy(const QString &servidor)
{
    if (servidor.startsWith(u'[')) {
        const QString dentro = servidor.mid(1, servidor.size() - 2);
        return servidor.endsWith(u']') && esIPv6(dentro) ? dentro : QString();
    }
    if (servidor.contains(u':'))
        return esIPv6(servidor) ? servidor : QString();
    // Only digits and dots: an IPv4 address or nothing, never a name.
    const bool numerico = std::all_of(servidor.begin(), servidor.end(), [](QChar c) {
        return c == u'.' || (c >= u'0' && c <= u'9');
    });
    if (numerico)
        return esIPv4(servidor) ? servidor : QString();
    return esNombre(servidor) ? servidor : QString();
}

std::optional<quint16> PuertoProxy(const QString &puerto)
{
    if (!soloCifras(puerto) || puerto.size() > 5)
        return std::nullopt;
    const int n = puerto.toInt();
    if (n < 1 || n > 65535)
        return std::nullopt;
    return static_cast<quint16>(n);
}

QString HostDelAjuste(const QString &servidor)
{
    return HostProxy(servidor.startsWith(kHttp, Qt::CaseInsensitive) ? servidor.mid(kHttp.size())
                                                                     : servidor);
}

std::optional<ServidorProxy> LeerProxy(const QString &servidor, const QString &puerto)
{
    const QString host = HostDelAjuste(servidor);
    if (host.isEmpty())
        return std::nullopt;
    if (puerto.isEmpty())
        return ServidorProxy{host, 80};
    const auto numero = PuertoProxy(puerto);
    if (!numero)
        return std::nullopt;
    return ServidorProxy{host, *numero};
}

QString DireccionProxy(const ServidorProxy &proxy)
{
    return kHttp + HostEnDireccion(proxy.host) + u':' + QString::number(proxy.puerto);
}

std::optional<ServidorProxy> LeerDireccionProxy(const QString &direccion)
{
    if (!direccion.startsWith(kHttp, Qt::CaseInsensitive))
        return std::nullopt;
    const QString resto = direccion.mid(kHttp.size());
    // The port follows the host: past the closing bracket of an IPv6 address, else at the
    // first colon (an IPv6 address without brackets leaves no port to be read).
    const qsizetype cierre = resto.startsWith(u'[') ? resto.indexOf(u']') : 0;
    if (cierre < 0)
        return std::nullopt;
    const qsizetype dosPuntos = resto.indexOf(u':', cierre);
    if (dosPuntos < 0)
        return LeerProxy(resto, {});
    if (cierre > 0 && dosPuntos != cierre + 1)
        return std::nullopt;
    const QString puerto = resto.mid(dosPuntos + 1);
    // An empty port after the colon is no port at all, not the default one.
    if (puerto.isEmpty())
        return std::nullopt;
    return LeerProxy(resto.left(dosPuntos), puerto);
}

QString HostEnDireccion(const QString &host)
{
    return host.contains(u':') ? u'[' + host + u']' : host;
}

} // namespace qlm::proxy
