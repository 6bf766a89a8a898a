#pragma once

#include <QString>

#include <optional>

// The proxy server of the shared settings, read the same way by every program of the family:
// a proxy that cannot be read is not used, and nothing goes out directly in its place.
namespace qlm::proxy {

struct ServidorProxy
{
    QString host; // a host name, or an IPv4 or IPv6 address (without brackets)
    quint16 puerto = 80;
    bool operator==(const ServidorProxy &) const = default;
};

// The host that a proxy-server setting names: a host name, an IPv4 address, or an IPv6 address
// bare or in brackets; given back without brackets. Empty when the text is anything else (a
// scheme, a port, a path, blanks, half an address).
QString HostProxy(const QString &servidor);

// The host of a proxy-server setting as the programs read it: a leading "http://" (settings
// written by hand or by earlier versions) taken away, then as HostProxy.
QString HostDelAjuste(const QString &servidor);

// A port setting: decimal digits only, 1 to 65535.
std::optional<quint16> PuertoProxy(const QString &puerto);

// The proxy of the settings' server and port. The server may come with a leading "http://"
// (settings written by hand or by earlier versions); an empty port is 80. Nothing when either
// cannot be used.
std::optional<ServidorProxy> LeerProxy(const QString &servidor, const QString &puerto);

// The proxy's address "http://host:port", an IPv6 host in brackets, and its reading back.
QString DireccionProxy(const ServidorProxy &proxy);
std::optional<ServidorProxy> LeerDireccionProxy(const QString &direccion);

// A host as it stands in an address or a message beside a port: an IPv6 one in brackets.
QString HostEnDireccion(const QString &host);

} // namespace qlm::proxy
