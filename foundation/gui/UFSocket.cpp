/*
 * Runs one network request inside a modal dialog and leaves its reply or error in the caller's
 * tfConexion. The first show queues Ejecutar, which keeps the client as a local object and
 * publishes it through m_http while it works. Progress comes back through enviarDatos and
 * recibirDatos, while Timer1 drives the elapsed time. Timer2 closes the window, but only once
 * m_http is null again, because until then Ejecutar is still on the stack and using this object. A
 * cancel therefore only asks the client to disconnect and waits for Ejecutar to finish.
 */
#include "gui/UFSocket.h"

#include "gui/Dialogos.h"
#include "net/MensajesConexion.h"
#include "net/ServidorProxy.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qlm {

namespace {

// Milliseconds that Timer2 waits before it tries to close the window.
constexpr int kCierreTrasFin = 250;
constexpr int kCierreTrasCancelar = 750;

} // namespace

// exec() runs its own event loop and returns only after done(), so the outcome is already in
// `conexion` when the caller gets the dialog code. The window holds that record by reference and
// must not outlive it.
int TFSocket::EjecutarConexion(tfConexion &conexion, const QString &codigoIdioma, QWidget *padre)
{
    TFSocket ventana(conexion, codigoIdioma, padre);
    ventana.Silencioso = true;
    return ventana.exec();
}

TFSocket::TFSocket(tfConexion &conexion, const QString &codigoIdioma, QWidget *padre)
    : QDialog(padre), m_conexion(conexion), m_idioma(codigoIdioma)
{
    const bool es = codigoIdioma == u"es";
    setObjectName(QStringLiteral("FSocket"));
    setWindowTitle(es ? QStringLiteral("Conexión") : QStringLiteral("Connexió"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *cabecera = new QGroupBox(es ? QStringLiteral(" Datos de la conexión ")
                                      : QStringLiteral("Dades de la connexió:"),
                                   this);
    cabecera->setObjectName(QStringLiteral("Cabecera"));
    auto *rejilla = new QGridLayout(cabecera);
    auto etiqueta = [cabecera](const QString &nombre, const QString &texto) {
        auto *l = new QLabel(texto, cabecera);
        l->setObjectName(nombre);
        return l;
    };
    auto contador = [cabecera](const QString &nombre) {
        auto *l = new QLabel(QStringLiteral("0"), cabecera);
        l->setObjectName(nombre);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    rejilla->addWidget(
        etiqueta(QStringLiteral("Label1"), es ? QStringLiteral("Tiempo transcurrido (m:ss):")
                                              : QStringLiteral("Temps transcorregut (m:ss):")),
        0, 0);
    rejilla->addWidget(etiqueta(QStringLiteral("Label2"), es ? QStringLiteral("Bytes enviados:")
                                                             : QStringLiteral("Bytes enviats:")),
                       1, 0);
    rejilla->addWidget(etiqueta(QStringLiteral("Label3"), es ? QStringLiteral("Bytes recibidos:")
                                                             : QStringLiteral("Bytes rebuts:")),
                       2, 0);
    Ltiempo = contador(QStringLiteral("Ltiempo"));
    Lenviados = contador(QStringLiteral("Lenviados"));
    Lrecibidos = contador(QStringLiteral("Lrecibidos"));
    rejilla->addWidget(Ltiempo, 0, 1);
    rejilla->addWidget(Lenviados, 1, 1);
    rejilla->addWidget(Lrecibidos, 2, 1);
    Lmensaje = new QLabel(cabecera);
    Lmensaje->setObjectName(QStringLiteral("Lmensaje"));
    Lmensaje->setTextFormat(Qt::PlainText);
    Lmensaje->setWordWrap(true);
    rejilla->addWidget(Lmensaje, 3, 0, 1, 2);
    // Busy indicator in place of the animated picture.
    m_animacion = new QProgressBar(cabecera);
    m_animacion->setObjectName(QStringLiteral("gif"));
    m_animacion->setRange(0, 1);
    m_animacion->setValue(0);
    m_animacion->setTextVisible(false);
    m_animacion->setFixedHeight(12);
    rejilla->addWidget(m_animacion, 4, 0, 1, 2);

    BAceptar = new QPushButton(es ? QStringLiteral("Conectar") : QStringLiteral("Connectar"), this);
    BAceptar->setObjectName(QStringLiteral("BAceptar"));
    BCancelar = new QPushButton(es ? QStringLiteral("Cancelar") : QStringLiteral("Sortir"), this);
    BCancelar->setObjectName(QStringLiteral("BCancelar"));
    // Qt makes the buttons of a dialog auto-default, so without these two calls Enter could press
    // one of them.
    BAceptar->setAutoDefault(false);
    BCancelar->setAutoDefault(false);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BAceptar);
    botones->addWidget(BCancelar);
    auto *capas = new QVBoxLayout(this);
    capas->addWidget(cabecera);
    capas->addLayout(botones);
    // At least 321 by 206 pixels, and larger when the layout needs more room for the texts of the
    // chosen language.
    setFixedSize(qMax(321, sizeHint().width()), qMax(206, sizeHint().height()));

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setInterval(kCierreTrasFin);
    // Single shot: each attempt to close has to start the timer again, as Timer2Timer does while
    // the client is still busy.
    Timer2->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TFSocket::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TFSocket::Timer2Timer);
    // The button shares Ejecutar with the automatic start; the guard at the top of that method
    // keeps a click from sending a second request while one is running.
    connect(BAceptar, &QPushButton::clicked, this, &TFSocket::Ejecutar);
    connect(BCancelar, &QPushButton::clicked, this, &TFSocket::BCancelarClick);
}

// m_http is set only while Ejecutar is on the stack, so here it means that the window is being
// destroyed in the middle of a request.
TFSocket::~TFSocket()
{
    if (m_http)
        m_http->Desconectar();
}

// Handles pending events so that the window paints before work goes on. Clicks are handled too, so
// m_cancelada may have changed when this returns, and callers must look at it again.
void TFSocket::pasar()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

void TFSocket::animacion(bool activa)
{
    // QProgressBar shows a moving busy bar when its range is 0 to 0; 0 to 1 with the value 0 is an
    // empty, still bar.
    m_animacion->setRange(0, activa ? 0 : 1);
}

void TFSocket::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show starts a request. The zero timer lets the show finish first; a direct
    // call would hold this handler until the request had ended.
    if (!m_iniciado) {
        m_iniciado = true;
        QTimer::singleShot(0, this, &TFSocket::Ejecutar);
    }
}

QString TFSocket::MensajeError(const QString &codigo) const
{
    // The qlm:: prefix reaches the free function; the bare name would find this one-argument
    // method instead.
    return qlm::MensajeError(codigo, m_idioma);
}

// Prepares, sends and records one request, returning only when it has ended or been dropped.
// Events are handled meanwhile, so the window's slots can run in the middle of this method;
// m_enCurso is set before the first pasar() to keep a nested call out.
void TFSocket::Ejecutar()
{
    // A cancel before the request began closed the window: nothing is sent any more.
    if (m_http || m_enCurso || m_cancelada)
        return;
    m_enCurso = true;
    m_terminada = false;
    Timer1->start();
    BAceptar->setEnabled(false);
    Lmensaje->setText(m_idioma == u"es" ? QStringLiteral("Intentando conectar, espere...")
                                        : QStringLiteral("Intentant conectar, espere..."));
    Ltiempo->setText(QStringLiteral("0"));
    Lenviados->setText(QStringLiteral("0"));
    Lrecibidos->setText(QStringLiteral("0"));
    animacion(true);
    m_inicio = QDateTime::currentDateTimeUtc();
    pasar();

    ThttpRTC http;
    // Points to a local object: it has to be null again before this method returns.
    m_http = &http;
    http.SetGrafico(this);
    // A reference, so the completed address and port stay in the caller's record.
    tfProxy &proxy = m_conexion.Proxy;
    if (!proxy.Direccion.isEmpty()) {
        if (!proxy.Direccion.contains(QStringLiteral("http://")))
            proxy.Direccion.prepend(QStringLiteral("http://"));
        if (proxy.Puerto.isEmpty())
            proxy.Puerto = QStringLiteral("80");
        // An IPv6 host goes in brackets; what cannot be read goes as it is, for the client to
        // refuse.
        const auto usable = proxy::LeerProxy(proxy.Direccion, proxy.Puerto);
        http.SetProxy(usable ? proxy::DireccionProxy(*usable)
                             : proxy.Direccion + u':' + proxy.Puerto,
                      proxy.Login, proxy.Clave);
    }
    http.SetSSL(m_conexion.SSL == 1);
    // Zero or a negative value leaves the client's own timeout in place.
    if (m_conexion.TimeoutRecepcion > 0)
        http.SetTimeoutRecepcion(m_conexion.TimeoutRecepcion);
    pasar();

    // The window answers the user while the request is prepared: a cancel then means that
    // the request is not sent at all.
    const bool post = m_conexion.Metodo == u"POST";
    // Tells a cancel during preparation from one that cut off a request already sent: the first is
    // recorded by marcarCancelada, the second through the error the client reports.
    bool enviada = false;
    if (!m_cancelada && (post || m_conexion.Metodo == u"GET")) {
        enviada = true;
        // The scheme is removed from the record itself, in upper or lower case; encryption is
        // chosen by the SSL field above, not by this prefix.
        m_conexion.Servidor.remove(QStringLiteral("https://"), Qt::CaseInsensitive);
        m_conexion.Servidor.remove(QStringLiteral("http://"), Qt::CaseInsensitive);
        if (m_conexion.Puerto.isEmpty())
            m_conexion.Puerto = QStringLiteral("80");
        if (post)
            http.Post(m_conexion.Servidor, m_conexion.Puerto, m_conexion.Parametros,
                      m_conexion.Ruta);
        else
            http.Get(m_conexion.Servidor, m_conexion.Puerto, m_conexion.Parametros,
                     m_conexion.Ruta);
    }

    if (!enviada && m_cancelada) {
        marcarCancelada();
    } else if (http.HayError() || !http.Respuesta()) {
        // An error outweighs a reply: whatever had arrived is dropped.
        m_conexion.Respuesta.reset();
        m_conexion.CodigoError = http.CodigoError();
        // Every failure says what failed: the worded message of its code, else the client's
        // own description.
        const QString mensaje = MensajeError(m_conexion.CodigoError);
        m_conexion.TextoError = mensaje.isEmpty() ? http.TextoError() : mensaje;
        if (!Silencioso && !m_conexion.CodigoError.isEmpty())
            dialogos::mensaje(this, windowTitle(),
                              QStringLiteral("Error: ") + m_conexion.CodigoError +
                                  QStringLiteral("\r\n") + m_conexion.TextoError,
                              dialogos::Icono::Aviso);
    } else {
        m_conexion.Respuesta = *http.Respuesta();
        // An earlier error code must go, because Timer2Timer takes an empty code together with a
        // reply as success.
        m_conexion.CodigoError.clear();
        m_conexion.TextoError.clear();
    }

    Timer1->stop();
    animacion(false);
    // From here on the window may close. The pointer is cleared before Timer2 starts, so its
    // timeout finds no client to wait for.
    m_http = nullptr;
    m_enCurso = false;
    m_terminada = true;
    Timer2->start();
    BAceptar->setEnabled(true);
}

// Records a request that never went out. The non-empty code also makes Timer2Timer end the dialog
// as rejected.
void TFSocket::marcarCancelada()
{
    m_conexion.Respuesta.reset();
    m_conexion.CodigoError = QStringLiteral("cancelado");
    m_conexion.TextoError = MensajeError(m_conexion.CodigoError);
}

void TFSocket::Timer1Timer()
{
    const qint64 s = m_inicio.secsTo(QDateTime::currentDateTimeUtc());
    // Seconds are padded to two digits: 75 seconds read "1:15" and 5 read "0:05".
    Ltiempo->setText(QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0')));
}

void TFSocket::enviarDatos(qint64 enviados)
{
    Lenviados->setText(QString::number(enviados));
    Lmensaje->setText(QStringLiteral("Conectado con el servido."));
    // No extra event passes here: this runs inside the network layer's own signal, and the
    // request already waits in an event loop that repaints the window.
}

// The length and the completion flag are not used: the first call already stops the clock and the
// busy bar, and later ones update the count.
void TFSocket::recibirDatos(qint64 recibidos, qint64, bool)
{
    Lrecibidos->setText(QString::number(recibidos));
    Timer1->stop();
    animacion(false);
    Lmensaje->setText(QStringLiteral("Conexión finalizada."));
}

// Serves the button, Escape and the close button. What it does depends on the stage: in
// preparation it only leaves a mark, with no request running it closes at once, and with a live
// client it disconnects and lets Timer2 close.
void TFSocket::BCancelarClick()
{
    Lmensaje->setText(QStringLiteral("Cancelando ... "));
    Timer1->stop();
    animacion(false);
    if (m_enCurso)
        m_cancelada = true;
    if (m_enCurso && !m_http) {
        // The request is still being prepared: it will not be sent, and the window closes
        // once the preparation has stopped, as after any cancel.
        Timer2->setInterval(kCierreTrasCancelar);
        return;
    }
    if (!m_http) {
        // A finished request keeps the reply or error it left in the record, although the dialog
        // then returns Rejected.
        if (!m_enCurso && !m_terminada) {
            // Cancelled before the request began: it never will.
            m_cancelada = true;
            marcarCancelada();
        }
        // A timeout still pending would call done() a second time.
        Timer2->stop();
        done(QDialog::Rejected);
        return;
    }
    Timer2->setInterval(kCierreTrasCancelar);
    Timer2->start();
    // This only asks the client to stop; m_http stays set until Ejecutar gets control back, and
    // Timer2 keeps trying until then.
    m_http->Desconectar();
}

void TFSocket::Timer2Timer()
{
    if (m_http) {
        // Still waiting for the client to let go: try again shortly.
        m_http->Desconectar();
        Timer2->start();
        return;
    }
    // Accepted needs both an empty error code and a reply.
    done(m_conexion.CodigoError.isEmpty() && m_conexion.Respuesta ? QDialog::Accepted
                                                                  : QDialog::Rejected);
}

void TFSocket::reject()
{
    // Escape and the window's close button cancel like the button; the window closes once
    // the request has let go.
    BCancelarClick();
}

void TFSocket::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window alive while Ejecutar uses it. Otherwise QDialog's
    // handler calls reject(), which leads to BCancelarClick as well, and ignores the event if the
    // window is still visible afterwards.
    if (m_http) {
        event->ignore();
        BCancelarClick();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace qlm
