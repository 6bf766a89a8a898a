/*
 * Checks how a proxy is picked out of a text list such as "http=h1:8080;https=h2:443" and how that
 * list is built from proxy environment variables. The two data-driven tests run once per row of
 * their _data slot. The environment one also splits the list it expects, which ties the builder
 * and the splitter to one format. The last test works on the real process environment and leaves
 * its variables set, and since Qt Test runs slots in declaration order, a slot added after it
 * would inherit them.
 */
#include "netconfig/UConfProxy.h"

#include <QProcessEnvironment>
#include <QTest>

using namespace qlm::UConfProxy;
using namespace Qt::StringLiterals;

class TstConfProxy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void partirLista_data();
    void partirLista();
    void listaDeEntorno_data();
    void listaDeEntorno();
    void sistemaLeeElEntorno();
};

void TstConfProxy::partirLista_data()
{
    // partirLista() fetches these columns by name and type, so a renamed column must change in
    // both places; rows stream their values in this order.
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("esquema");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("puerto");

    const QString dos = u"http=h1:8080;https=h2:443"_s;
    QTest::newRow("no proxy") << QString() << u"http"_s << QString() << 0;
    QTest::newRow("per scheme, http") << dos << u"http"_s << u"h1"_s << 8080;
    QTest::newRow("per scheme, https") << dos << u"https"_s << u"h2"_s << 443;
    QTest::newRow("entry not first") << u"ftp=f:21;http=h1:80"_s << u"http"_s << u"h1"_s << 80;
    // An entry without "scheme=" serves http and https alike.
    QTest::newRow("one for all, http") << u"h3:3128"_s << u"http"_s << u"h3"_s << 3128;
    QTest::newRow("one for all, https") << u"h3:3128"_s << u"https"_s << u"h3"_s << 3128;
    // Only another scheme's entry: u"https=h2"_s is no host for http.
    QTest::newRow("other scheme only") << u"https=h2:443"_s << u"http"_s << QString() << 0;
    // Without a colon the host is dropped too, with or without a scheme. Once a colon is there, as
    // in the rows below, an unusable port gives 0 but the host is kept.
    QTest::newRow("entry without port") << u"http=h1"_s << u"http"_s << QString() << 0;
    QTest::newRow("host without port") << u"h1"_s << u"http"_s << QString() << 0;
    QTest::newRow("port not a number") << u"h1:abc"_s << u"http"_s << u"h1"_s << 0;
    QTest::newRow("empty port") << u"http=h1:;https=h2:443"_s << u"http"_s << u"h1"_s << 0;
    // "-5" converts to an integer without error, so the expected 0 needs a range check besides the
    // conversion.
    QTest::newRow("negative port") << u"h1:-5"_s << u"http"_s << u"h1"_s << 0;
    QTest::newRow("port too long for a number") << u"h1:99999999999"_s << u"http"_s << u"h1"_s << 0;
    // The address has colons of its own: the port starts after the closing bracket, and the host
    // comes back without brackets.
    QTest::newRow("ipv6") << u"http=[::1]:3128;https=h2:443"_s << u"http"_s << u"::1"_s << 3128;
}

void TstConfProxy::partirLista()
{
    QFETCH(QString, lista);
    QFETCH(QString, esquema);
    QFETCH(QString, host);
    QFETCH(int, puerto);
    const ProxyEncontrado r = PartirListaProxy(lista, esquema);
    QCOMPARE(r.host, host);
    QCOMPARE(r.puerto, puerto);
}

void TstConfProxy::listaDeEntorno_data()
{
    QTest::addColumn<QStringList>("variables");
    // Serves twice: as the list expected from the environment and as the input of the split that
    // follows.
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("host"); // what the window then proposes for http
    QTest::addColumn<int>("puerto");

    QTest::newRow("none") << QStringList() << QString() << QString() << 0;
    QTest::newRow("http only") << QStringList{u"http_proxy=http://p.local:3128/"_s}
                               << u"http=p.local:3128"_s << u"p.local"_s << 3128;
    // Equal host and port for both schemes collapse into one entry without a scheme.
    QTest::newRow("same for both")
        << QStringList{u"http_proxy=http://p:3128"_s, u"https_proxy=http://p:3128"_s} << u"p:3128"_s
        << u"p"_s << 3128;
    QTest::newRow("upper-case https only")
        << QStringList{u"HTTPS_PROXY=http://q:8443"_s} << u"https=q:8443"_s << QString() << 0;
    QTest::newRow("lower case wins")
        << QStringList{u"http_proxy=http://low:1"_s, u"HTTP_PROXY=http://up:2"_s} << u"http=low:1"_s
        << u"low"_s << 1;
    // "%40" is an encoded "@", so the literal "@" is what ends the credentials; host and port
    // alone reach the list.
    QTest::newRow("credentials stay out") << QStringList{u"http_proxy=http://ana:s3cr%40t@p:3128"_s}
                                          << u"http=p:3128"_s << u"p"_s << 3128;
    // The missing ports become 80 and 443, so the entries differ and are not merged although the
    // host is the same.
    QTest::newRow("default ports")
        << QStringList{u"http_proxy=http://p"_s, u"https_proxy=https://p"_s}
        << u"http=p:80;https=p:443"_s << u"p"_s << 80;
    // Read strictly as a URL, "p:8080" has the scheme "p" and no host, yet it must count as host
    // and port.
    QTest::newRow("bare host and port")
        << QStringList{u"http_proxy=p:8080"_s, u"https_proxy=p:8080"_s} << u"p:8080"_s << u"p"_s
        << 8080;
    // all_proxy serves https, which has no variable of its own, and leaves http_proxy in force.
    QTest::newRow("all_proxy fills in")
        << QStringList{u"http_proxy=http://h:1"_s, u"all_proxy=http://a:8000"_s}
        << u"http=h:1;https=a:8000"_s << u"h"_s << 1;
    QTest::newRow("all_proxy alone")
        << QStringList{u"ALL_PROXY=http://a:8000"_s} << u"a:8000"_s << u"a"_s << 8000;
    QTest::newRow("socks is no http proxy")
        << QStringList{u"all_proxy=socks5://s:1080"_s} << QString() << QString() << 0;
    QTest::newRow("no_proxy everywhere")
        << QStringList{u"http_proxy=http://p:3128"_s, u"no_proxy=*"_s} << QString() << QString()
        << 0;
    QTest::newRow("no_proxy for some hosts")
        << QStringList{u"http_proxy=http://p:3128"_s, u"no_proxy=localhost,.local"_s}
        << u"http=p:3128"_s << u"p"_s << 3128;
    QTest::newRow("ipv6") << QStringList{u"http_proxy=http://[::1]:3128"_s,
                                         u"https_proxy=http://[::1]:3128"_s}
                          << u"[::1]:3128"_s << u"::1"_s << 3128;
    QTest::newRow("not a url") << QStringList{u"http_proxy=http://"_s} << QString() << QString()
                               << 0;
}

void TstConfProxy::listaDeEntorno()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, lista);
    QFETCH(QString, host);
    QFETCH(int, puerto);
    QProcessEnvironment entorno;
    // An unrelated variable must not affect the list, not even in the row without proxy variables.
    entorno.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin"));
    // The first "=" separates name from value; any later one stays in the value.
    for (const QString &v : variables)
        entorno.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
    QCOMPARE(ListaProxyDeEntorno(entorno), lista);
    QCOMPARE(PartirListaProxy(lista, QStringLiteral("http")), (ProxyEncontrado{host, puerto}));
}

// The process-wide lookup reads the real environment first.
void TstConfProxy::sistemaLeeElEntorno()
{
    // Both spellings are cleared because a value inherited from the caller, all_proxy for
    // instance, could change the results below.
    for (const char *v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                          "ALL_PROXY", "no_proxy", "NO_PROXY"})
        qunsetenv(v);
    qputenv("http_proxy", "http://proxy.prueba:3128");
    qputenv("https_proxy", "http://proxy.prueba:3128");
    QCOMPARE(ObtenerProxySistema(), QStringLiteral("proxy.prueba:3128"));
    QCOMPARE(ObtenerProxyHttp(), (ProxyEncontrado{QStringLiteral("proxy.prueba"), 3128}));
    QCOMPARE(ObtenerProxyProtocolo(QStringLiteral("https")).host, QStringLiteral("proxy.prueba"));

    // With https left out of the environment, the desktop is asked for it; http still comes
    // from the environment.
    qunsetenv("https_proxy");
    // What the desktop answers for https depends on the machine, so http alone is compared.
    QCOMPARE(ObtenerProxyHttp(), (ProxyEncontrado{QStringLiteral("proxy.prueba"), 3128}));

    // http_proxy is still set, so the empty results show that "*" overrides it.
    qputenv("no_proxy", "*");
    QCOMPARE(ObtenerProxySistema(), QString());
    QCOMPARE(ObtenerProxyHttp(), ProxyEncontrado{});
}

QTEST_GUILESS_MAIN(TstConfProxy)
#include "tst_conf_proxy.moc"
