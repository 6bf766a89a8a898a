// The proxy list of the connection settings. Whatever the list, splitting it proposes a host
// and a port the settings window can hold; a list made from the environment's proxy
// variables splits back into the proxy each variable names, for both schemes.
#include "netconfig/AjustesConexion.h"
#include "netconfig/UConfProxy.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

#include <QProcessEnvironment>
#include <QUrl>

using namespace qlm;

namespace {

void partir(const QString &lista)
{
    for (const QString esquema : {QStringLiteral("http"), QStringLiteral("https")}) {
        const UConfProxy::ProxyEncontrado p = UConfProxy::PartirListaProxy(lista, esquema);
        FUZZ_CHECK(p.puerto >= 0);
        if (p.host.isEmpty())
            continue;
        // What the window proposes is stored only when its rules accept it.
        const enlazador::AjustesProxy propuesto{false, p.host, QString::number(p.puerto), {}, {}};
        if (!enlazador::Comprobar(propuesto, false))
            FUZZ_CHECK(!p.host.contains(u';'));
    }
}

// The proxy a variable names, read the way a user means it.
UConfProxy::ProxyEncontrado nombrado(const QString &valor, const QString &todos)
{
    const QString v = (valor.trimmed().isEmpty() ? todos : valor).trimmed();
    if (v.isEmpty())
        return {};
    const QUrl url(v.contains(QStringLiteral("://")) ? v : QStringLiteral("http://") + v,
                   QUrl::TolerantMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != u"http" && esquema != u"https"))
        return {};
    return {url.host(), url.port(esquema == u"https" ? 443 : 80)};
}

void deEntorno(const QStringList &valores)
{
    const auto valor = [&](int i) { return i < valores.size() ? valores[i] : QString(); };
    QProcessEnvironment entorno;
    entorno.insert(QStringLiteral("http_proxy"), valor(0));
    entorno.insert(QStringLiteral("HTTPS_PROXY"), valor(1));
    entorno.insert(QStringLiteral("all_proxy"), valor(2));
    const QString lista = UConfProxy::ListaProxyDeEntorno(entorno);
    partir(lista);
    if (lista.isEmpty())
        return;
    const UConfProxy::ProxyEncontrado http = nombrado(valor(0), valor(2));
    const UConfProxy::ProxyEncontrado https = nombrado(valor(1), valor(2));
    if (!http.host.isEmpty())
        FUZZ_CHECK(UConfProxy::PartirListaProxy(lista, QStringLiteral("http")) == http);
    if (!https.host.isEmpty())
        FUZZ_CHECK(UConfProxy::PartirListaProxy(lista, QStringLiteral("https")) == https);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString texto = QString::fromUtf8(fuzz::bytes(data, size));
    partir(texto);
    deEntorno(texto.split(u'\n'));
    return 0;
}
