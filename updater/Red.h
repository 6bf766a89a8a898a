#pragma once

#include "ajustes/DatosActualizacion.h"

#include <QList>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkRequest;

// What the version check and the downloads share: the addresses built from the launcher's
// settings, the proxy, TLS and the limits of a transfer.
namespace qlm::montador {

struct OpcionesRed
{
    // Certificates trusted besides the system's (tests bring their own authority).
    QList<QSslCertificate> autoridadesExtra;
    // The check waits this long before it asks, so that the window is up first.
    int esperaInicialMs = 1000;
    // A transfer that moves nothing for this long fails; so does a reply that, from its first
    // byte, moves less than `ritmoMinimo` bytes a second over any span this long: a server
    // that trickles bytes cannot keep a check or a download going for ever, and a slow line
    // that works goes on for as long as it takes (the user can always cancel).
    int limiteInactividadMs = 60000;
    qint64 ritmoMinimo = 1024;
    qint64 maxRespuesta = 4 * 1024 * 1024;
    qint64 maxSetup = qint64(1) << 30;
    qint64 maxFirma = 4096;
};

// Server, ":", port, path prefix and page, joined with nothing else between them.
QString DireccionComprobacion(const ajustes::DatosActualizacion &a);
// The download page's address; the program's name is appended as it is.
QString DireccionDescarga(const ajustes::DatosActualizacion &a, const QString &nombre);
QString DireccionFirma(const ajustes::DatosActualizacion &a, const QString &nombre);

// "numap=" n "&", then "ap_i=" name "&apv_i=" version for each program, "&" between programs.
QByteArray CuerpoComprobacion(const ajustes::Tmensaje &aplicaciones);

// The configured proxy with its credentials, or a direct connection when none is set (the
// system's proxy is never taken behind the user's back). Nothing when the settings name a
// proxy that cannot be used: then nothing is to be sent at all, least of all directly.
std::optional<QNetworkProxy> ProxyDe(const ajustes::DatosActualizacion &a);

// A name that can only name a file inside "updates/": no separators, no drive, no "..",
// nothing that the file system would read as anything but a plain name.
bool NombreSeguro(const QString &nombre);

// TLS verification with the extra authorities, no redirects.
void Preparar(QNetworkRequest &peticion, const OpcionesRed &opciones);

// Bounds a transfer just started: in time (the limits of `opciones`; past them the reply is
// aborted and Vencida() tells why) and in memory (the network layer reads ahead of the
// program by a small buffer, not by whatever the server sends).
void Acotar(QNetworkReply *respuesta, const OpcionesRed &opciones);
// The reply was aborted for taking too long: nothing came over a whole limit, or (Lenta) bytes
// came, but too few to ever end.
bool Vencida(const QNetworkReply *respuesta);
bool Lenta(const QNetworkReply *respuesta);

// Runs `alFinal` once the reply has ended. A reply ended by abort() tells of its end before the
// abort has reached the network layer's thread: what runs then (a message box waiting for the
// user) would keep the connection open, and the server sending, until it returned. Such an end
// is therefore taken up on the next turn of the event loop, with the connection already closed.
template <typename Funcion>
void AlTerminar(QNetworkReply *respuesta, QObject *contexto, Funcion alFinal)
{
    QObject::connect(respuesta, &QNetworkReply::finished, contexto, alFinal, Qt::QueuedConnection);
}

} // namespace qlm::montador
