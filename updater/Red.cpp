#include "updater/Red.h"

#include "core/Win1252.h"

#include <QNetworkRequest>
#include <QSslConfiguration>

namespace qlm::montador {

namespace {

QString base(const ajustes::DatosActualizacion &a)
{
    return a.servidor + u':' + a.puerto + a.url;
}

} // namespace

QString DireccionComprobacion(const ajustes::DatosActualizacion &a)
{
    return base(a) + a.p_comprobar;
}

QString DireccionDescarga(const ajustes::DatosActualizacion &a, const QString &nombre)
{
    return base(a) + a.p_descarga + QStringLiteral("?ap=") + nombre;
}

QString DireccionFirma(const ajustes::DatosActualizacion &a, const QString &nombre)
{
    return base(a) + a.p_descarga + QStringLiteral("?firma=") + nombre;
}

QByteArray CuerpoComprobacion(const ajustes::Tmensaje &aplicaciones)
{
    QString cuerpo = QStringLiteral("numap=%1&").arg(aplicaciones.size());
    for (qsizetype i = 0; i < aplicaciones.size(); ++i) {
        if (i > 0)
            cuerpo += u'&';
        const QString n = QString::number(i + 1);
        cuerpo += QStringLiteral("ap_") + n + u'=' + aplicaciones[i].Nombre +
                  QStringLiteral("&apv_") + n + u'=' + aplicaciones[i].Version;
    }
    return toWin1252(cuerpo);
}

QNetworkProxy ProxyDe(const ajustes::DatosActualizacion &a)
{
    if (a.proxyServidor.trimmed().isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QString host = a.proxyServidor.trimmed();
    // The setting is often written as an address ("http://proxy"); the proxy wants the host.
    if (const QUrl url(host); url.isValid() && !url.host().isEmpty() && host.contains(u"://"))
        host = url.host();
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, host, quint16(a.proxyPuerto.trimmed().toUInt()));
    if (!a.proxyUsuario.isEmpty()) {
        proxy.setUser(a.proxyUsuario);
        proxy.setPassword(a.proxyClave);
    }
    return proxy;
}

bool NombreSeguro(const QString &nombre)
{
    if (nombre.isEmpty() || nombre.size() > 200 || nombre == u"." || nombre.contains(u".."))
        return false;
    for (QChar c : nombre) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c == u'*' || c == u'?' ||
            c == u'"' || c == u'<' || c == u'>' || c == u'|')
            return false;
    }
    return !nombre.startsWith(u'.') && !nombre.endsWith(u' ');
}

void Preparar(QNetworkRequest &peticion, const OpcionesRed &opciones)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    if (!opciones.autoridadesExtra.isEmpty())
        tls.addCaCertificates(opciones.autoridadesExtra);
    peticion.setSslConfiguration(tls);
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::ManualRedirectPolicy);
    peticion.setTransferTimeout(opciones.limiteInactividadMs);
}

} // namespace qlm::montador
