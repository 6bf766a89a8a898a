#pragma once

#include <QString>

class QProcessEnvironment;

// The proxy that the user has set for the whole system, as a proxy list: entries separated
// by ";", each either "host:port" (one proxy for every scheme) or "scheme=host:port".
namespace qlm::UConfProxy {

struct ProxyEncontrado
{
    QString host;   // empty when none
    int puerto = 0; // 0 when none or not a number
    bool operator==(const ProxyEncontrado &) const = default;
};

// The system's proxy list, or the empty text when no proxy is set: made from the proxy
// variables of the environment and, for the schemes they leave out, from what Qt reports as
// the system's proxy (the desktop's settings).
QString ObtenerProxySistema();

// Host and port of `esquema` in the system's proxy list.
ProxyEncontrado ObtenerProxyProtocolo(const QString &esquema);
// ObtenerProxyProtocolo for "http": the one the configuration window asks for.
ProxyEncontrado ObtenerProxyHttp();

// Splits a proxy list for one scheme: the scheme's own entry when the list has one, else the
// whole list read as "host:port".
ProxyEncontrado PartirListaProxy(const QString &lista, const QString &esquema);

// The proxy list that the environment's proxy variables (http_proxy, https_proxy, all_proxy
// and their upper-case forms, no_proxy) describe; empty when they name no HTTP proxy.
QString ListaProxyDeEntorno(const QProcessEnvironment &entorno);

} // namespace qlm::UConfProxy
