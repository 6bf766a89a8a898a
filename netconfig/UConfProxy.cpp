#include "netconfig/UConfProxy.h"

#include <QNetworkProxyFactory>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace qlm::UConfProxy {
namespace {

const QString kHttp = QStringLiteral("http");
const QString kHttps = QStringLiteral("https");

// One entry of the list: "host:port", with an IPv6 address in brackets so that the port
// stays the text after the last colon.
QString entrada(const QString &host, int puerto)
{
    const QString h = host.contains(u':') ? u'[' + host + u']' : host;
    return h + u':' + QString::number(puerto);
}

// A proxy variable holds a URL ("http://user:password@host:3128/") or a bare "host:port".
// Only HTTP proxies can stand in the list; a SOCKS proxy is not one.
QString entradaDeVariable(const QString &valor)
{
    if (valor.isEmpty())
        return {};
    const QString texto =
        valor.contains(QStringLiteral("://")) ? valor : QStringLiteral("http://") + valor;
    const QUrl url(texto, QUrl::TolerantMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != kHttp && esquema != kHttps))
        return {};
    return entrada(url.host(), url.port(esquema == kHttps ? 443 : 80));
}

QString variable(const QProcessEnvironment &entorno, const QString &nombre)
{
    QString valor = entorno.value(nombre).trimmed();
    if (valor.isEmpty())
        valor = entorno.value(nombre.toUpper()).trimmed();
    return valor;
}

struct Entradas
{
    bool ninguno = false; // the environment says: no proxy for any host
    QString http;
    QString https;
};

Entradas entradasDeEntorno(const QProcessEnvironment &entorno)
{
    Entradas e;
    if (variable(entorno, QStringLiteral("no_proxy")) == QStringLiteral("*")) {
        e.ninguno = true;
        return e;
    }
    const QString todos = variable(entorno, QStringLiteral("all_proxy"));
    auto deEsquema = [&](const QString &esquema) {
        const QString propio = variable(entorno, esquema + QStringLiteral("_proxy"));
        return entradaDeVariable(propio.isEmpty() ? todos : propio);
    };
    e.http = deEsquema(kHttp);
    e.https = deEsquema(kHttps);
    return e;
}

QString componer(const Entradas &e)
{
    if (e.ninguno || (e.http.isEmpty() && e.https.isEmpty()))
        return {};
    if (e.http == e.https)
        return e.http;
    QStringList partes;
    if (!e.http.isEmpty())
        partes << kHttp + u'=' + e.http;
    if (!e.https.isEmpty())
        partes << kHttps + u'=' + e.https;
    return partes.join(u';');
}

// What Qt reports for the scheme: the desktop's settings where it can read them.
QString entradaDeQt(const QString &esquema)
{
    const QNetworkProxyQuery consulta(QUrl(esquema + QStringLiteral("://example.com/")));
    const auto proxies = QNetworkProxyFactory::systemProxyForQuery(consulta);
    for (const QNetworkProxy &p : proxies) {
        const bool http =
            p.type() == QNetworkProxy::HttpProxy || p.type() == QNetworkProxy::HttpCachingProxy;
        if (http && !p.hostName().isEmpty())
            return entrada(p.hostName(), p.port());
    }
    return {};
}

int numero(const QString &texto)
{
    bool ok = false;
    const int n = texto.toInt(&ok, 10);
    const bool soloCifras =
        !texto.isEmpty() &&
        std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return ok && soloCifras ? n : 0;
}

} // namespace

ProxyEncontrado PartirListaProxy(const QString &lista, const QString &esquema)
{
    if (lista.isEmpty())
        return {};
    QString resto = lista;
    const QString clave = esquema + u'=';
    if (const qsizetype i = resto.indexOf(clave); i >= 0) {
        resto = resto.mid(i + clave.size());
        if (const qsizetype fin = resto.indexOf(u';'); fin >= 0)
            resto.truncate(fin);
    }
    // The port follows the address: past the closing bracket of an IPv6 address.
    qsizetype desde = 0;
    if (resto.startsWith(u'[')) {
        if (const qsizetype cierre = resto.indexOf(u']'); cierre > 0)
            desde = cierre;
    }
    const qsizetype dosPuntos = resto.indexOf(u':', desde);
    if (dosPuntos < 0)
        return {};
    QString host = resto.left(dosPuntos);
    // A list made only of other schemes' entries names no proxy for this one: "https=h2"
    // is not a host.
    if (host.contains(u'='))
        return {};
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    return {host, numero(resto.mid(dosPuntos + 1))};
}

QString ListaProxyDeEntorno(const QProcessEnvironment &entorno)
{
    return componer(entradasDeEntorno(entorno));
}

QString ObtenerProxySistema()
{
    Entradas e = entradasDeEntorno(QProcessEnvironment::systemEnvironment());
    if (e.ninguno)
        return {};
    if (e.http.isEmpty())
        e.http = entradaDeQt(kHttp);
    if (e.https.isEmpty())
        e.https = entradaDeQt(kHttps);
    return componer(e);
}

ProxyEncontrado ObtenerProxyProtocolo(const QString &esquema)
{
    return PartirListaProxy(ObtenerProxySistema(), esquema);
}

ProxyEncontrado ObtenerProxyHttp()
{
    return ObtenerProxyProtocolo(kHttp);
}

} // namespace qlm::UConfProxy
