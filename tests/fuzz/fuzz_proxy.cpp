// The system proxy of the connection settings. The first byte chooses:
//   0  a proxy list as the system gives it. Without brackets it splits as the settings
//      window reads it: the scheme's own entry when "scheme=" is in the list (cut at the
//      next ";"), else the whole list; the host is what stands before the first ":" and the
//      port the decimal number after it (0 when it is not one); no ":" gives no proxy, and
//      neither does a host that is still another scheme's entry ("https=h2"). With brackets
//      the host is never cut inside them.
//   1  a list made of proxies chosen by the input (host names and IPv6 addresses, ports,
//      one entry for every scheme or one per scheme among others): it splits back into the
//      proxy of each scheme.
//   2  the environment's proxy variables made of chosen proxies (with or without scheme,
//      credentials, port, final slash, in lower or upper case, SOCKS among them): the list
//      made from them splits into the HTTP proxy each scheme's variable names (else
//      all_proxy's), with the scheme's usual port when none is written, and "no_proxy=*"
//      gives none.
#include "netconfig/UConfProxy.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

#include <QProcessEnvironment>

using namespace qlm;
using Proxy = UConfProxy::ProxyEncontrado;

namespace {

const QString kHttp = QStringLiteral("http");
const QString kHttps = QStringLiteral("https");

// Decimal digits only, and a number an int holds.
int puertoDe(const QString &texto)
{
    if (texto.isEmpty())
        return 0;
    qint64 n = 0;
    for (const QChar c : texto) {
        if (c < u'0' || c > u'9')
            return 0;
        n = n * 10 + (c.unicode() - u'0');
        if (n > 2147483647)
            return 0;
    }
    return int(n);
}

void listaDelSistema(const QString &lista)
{
    for (const QString &esquema : {kHttp, kHttps}) {
        const Proxy p = UConfProxy::PartirListaProxy(lista, esquema);
        if (lista.contains(u'[')) {
            // An address in brackets is never cut inside them: a host with a ":" is the
            // inside of a bracketed address, or keeps its closing bracket.
            if (p.host.contains(u':'))
                FUZZ_CHECK(lista.contains(u'[' + p.host + u']') || p.host.contains(u']'));
            continue;
        }
        QString resto = lista;
        const qsizetype clave = lista.indexOf(esquema + u'=');
        if (clave >= 0)
            resto = lista.mid(clave + esquema.size() + 1).section(u';', 0, 0);
        const qsizetype dosPuntos = resto.indexOf(u':');
        Proxy debe;
        if (dosPuntos >= 0 && !resto.left(dosPuntos).contains(u'='))
            debe = {resto.left(dosPuntos), puertoDe(resto.mid(dosPuntos + 1))};
        FUZZ_CHECK(p == debe);
    }
}

// A proxy chosen by two bytes of the input.
Proxy elegido(std::uint8_t a, std::uint8_t b)
{
    static const QString hosts[] = {QStringLiteral("proxy.local"), QStringLiteral("10.0.0.1"),
                                    QStringLiteral("fe80::1"),     QStringLiteral("::1"),
                                    QStringLiteral("p-2.example"), QStringLiteral("2001:db8::8")};
    return {hosts[a % std::size(hosts)], 1 + (a / 8) * 256 + b};
}

QString entrada(const Proxy &p)
{
    return (p.host.contains(u':') ? u'[' + p.host + u']' : p.host) + u':' +
           QString::number(p.puerto);
}

void listaHecha(const std::uint8_t *data, std::size_t size)
{
    if (size < 5)
        return;
    const Proxy http = elegido(data[0], data[1]);
    const Proxy https = elegido(data[2], data[3]);
    QString lista;
    switch (data[4] % 4) {
    case 0: // one proxy for every scheme
        lista = entrada(http);
        FUZZ_CHECK(UConfProxy::PartirListaProxy(lista, kHttp) == http);
        FUZZ_CHECK(UConfProxy::PartirListaProxy(lista, kHttps) == http);
        return;
    case 1:
        lista = QStringLiteral("http=%1;https=%2").arg(entrada(http), entrada(https));
        break;
    case 2:
        lista = QStringLiteral("ftp=ftp.local:21;https=%2;socks=s.local:1080;http=%1")
                    .arg(entrada(http), entrada(https));
        break;
    default:
        lista = QStringLiteral("https=%2;http=%1;").arg(entrada(http), entrada(https));
        break;
    }
    FUZZ_CHECK(UConfProxy::PartirListaProxy(lista, kHttp) == http);
    FUZZ_CHECK(UConfProxy::PartirListaProxy(lista, kHttps) == https);
}

// A variable's value made of a chosen proxy, and the proxy it names for HTTP.
std::pair<QString, Proxy> variable(std::uint8_t forma, std::uint8_t a, std::uint8_t b)
{
    const Proxy p = elegido(a, b);
    const QString host = p.host.contains(u':') ? u'[' + p.host + u']' : p.host;
    const int esquema = forma % 4; // none, http, https, socks5
    const bool conPuerto = forma & 4;
    QString valor = host;
    if (forma & 8)
        valor = QStringLiteral("usuario:clave@") + valor;
    if (conPuerto)
        valor += u':' + QString::number(p.puerto);
    if (forma & 16)
        valor += u'/';
    static const QString prefijos[] = {QString(), QStringLiteral("http://"),
                                       QStringLiteral("https://"), QStringLiteral("socks5://")};
    valor = prefijos[esquema] + valor;
    if (forma & 32)
        valor = QStringLiteral("  ") + valor + u' ';
    if (esquema == 3)
        return {valor, {}};
    return {valor, {p.host, conPuerto ? p.puerto : (esquema == 2 ? 443 : 80)}};
}

void entorno(const std::uint8_t *data, std::size_t size)
{
    if (size < 10)
        return;
    QProcessEnvironment e;
    const std::uint8_t presentes = data[9];
    const auto poner = [&](const QString &nombre, int i) -> Proxy {
        if (!(presentes & (1 << i)))
            return {};
        const auto [valor, proxy] = variable(data[3 * i], data[3 * i + 1], data[3 * i + 2]);
        // Either case of the name is read.
        e.insert(presentes & (8 << i) ? nombre.toUpper() : nombre, valor);
        return proxy;
    };
    const Proxy http = poner(QStringLiteral("http_proxy"), 0);
    const Proxy https = poner(QStringLiteral("https_proxy"), 1);
    const Proxy todos = poner(QStringLiteral("all_proxy"), 2);
    const bool ninguno = presentes & 64;
    if (ninguno)
        e.insert(QStringLiteral("no_proxy"), QStringLiteral("*"));
    const QString lista = UConfProxy::ListaProxyDeEntorno(e);
    const Proxy debeHttp = ninguno ? Proxy{} : (presentes & 1 ? http : todos);
    const Proxy debeHttps = ninguno ? Proxy{} : (presentes & 2 ? https : todos);
    FUZZ_CHECK(lista.isEmpty() == (debeHttp.host.isEmpty() && debeHttps.host.isEmpty()));
    if (!debeHttp.host.isEmpty())
        FUZZ_CHECK(UConfProxy::PartirListaProxy(lista, kHttp) == debeHttp);
    if (!debeHttps.host.isEmpty())
        FUZZ_CHECK(UConfProxy::PartirListaProxy(lista, kHttps) == debeHttps);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 3) {
    case 0:
        listaDelSistema(QString::fromUtf8(fuzz::bytes(data + 1, size - 1)));
        break;
    case 1:
        listaHecha(data + 1, size - 1);
        break;
    default:
        entorno(data + 1, size - 1);
        break;
    }
    return 0;
}
