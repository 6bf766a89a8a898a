/*
 * Downloads the signature and then the setup of the ticked programs, checks one against the other
 * and runs the kept setups in turn. Nothing blocks: DescargarProgramas moves the index on,
 * DescargarFichero starts a request, alLeer and alTerminar consume it, and the way leads back to
 * DescargarProgramas. When the list is spent, EjecutarInstaladores goes through m_verificados in
 * the same manner, driven by the end of each process. A refused program adds to m_fallos and the
 * run goes on, whereas a file that cannot be opened, written or confirmed ends it with errorGrave.
 */
#include "updater/Instalador.h"

#include "updater/FicheroNuevo.h"
#include "updater/FirmaSetup.h"
#include "updater/Limpieza.h"
#include "updater/Textos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlm::montador {

namespace {

// The digest of the regular file of that name; a link put there since is not followed.
QByteArray digestDeFichero(const QString &ruta)
{
    // O_CLOEXEC keeps the descriptor out of the setups started later. A failure gives an empty
    // digest, which cannot equal a stored one of 32 bytes, so the caller refuses the file.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    QFile f;
    // QFile owns the descriptor only once this open succeeds; until then it must be closed by
    // hand.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    return h.result();
}

// Empty means success. A status outside 200-299 is told by its number, so a 404 gives "HTTP 404";
// a transfer that broke after a 200, or failed with no status at all (0), is told in Qt's own
// words.
QString errorHttp(QNetworkReply *r)
{
    const int codigo = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (r->error() == QNetworkReply::NoError && codigo >= 200 && codigo <= 299)
        return {};
    if (codigo != 0 && (codigo < 200 || codigo > 299))
        return QStringLiteral("HTTP %1").arg(codigo);
    return r->errorString();
}

} // namespace

Instalador::Instalador(Datos datos, QObject *parent)
    : QObject(parent), m_d(std::move(datos)), m_red(new QNetworkAccessManager(this))
{
    // An unusable proxy is only noted here; DescargarFichero refuses on it before any request,
    // rather than connecting without the proxy.
    if (const auto proxy = ProxyDe(m_d.ajustes))
        m_red->setProxy(*proxy);
    else
        m_proxyNoValido = true;
}

Instalador::~Instalador()
{
    // Callbacks are cut before the members they use go away. A setup still running is killed when
    // its QProcess, a child of this object, is destroyed.
    abandonarRespuesta();
    m_fichero.reset();
    if (m_proceso)
        m_proceso->disconnect(this);
}

QString Instalador::enIdioma(const textos::Par &p) const
{
    return textos::en(m_d.idioma, p);
}

// Must give the same name that DescargarFichero passes to FicheroNuevo, since this path is the one
// later removed or run.
QString Instalador::Destino(const QString &nombre) const
{
    return QDir(m_d.carpetaUpdates).filePath(nombre + QStringLiteral(".exe"));
}

void Instalador::Iniciar()
{
    // DescargarProgramas increments before it reads, so -1 makes program 0 the first.
    m_indice = -1;
    // Whatever an earlier run left there (a setup, a half download, a link) goes first.
    LimpiarUpdates(m_d.carpetaUpdates);
    DescargarProgramas();
}

void Instalador::Cancelar()
{
    // After the end there is nothing left to cancel. A setup already running is not stopped, but
    // the flag keeps the next one from starting and `terminado` from being emitted.
    if (m_cancelado || m_terminado)
        return;
    m_cancelado = true;
    abandonarRespuesta();
    m_fichero.reset();
    Q_EMIT cancelado();
}

void Instalador::abandonarRespuesta()
{
    if (QNetworkReply *r = m_respuesta) {
        // Cleared before abort(), which emits finished() at once: the handler compares its reply
        // with m_respuesta and must not take this one for current. deleteLater() because the call
        // may come from the reply's own signal.
        m_respuesta = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void Instalador::DescargarProgramas()
{
    if (m_cancelado)
        return;
    ++m_indice;
    // Also the way out for an empty list, which ends at once with no failures.
    if (m_indice >= m_d.programas.size()) {
        Q_EMIT descargasTerminadas();
        m_setup = -1;
        EjecutarInstaladores();
        return;
    }
    const QString nombre = m_d.programas[m_indice].nombre;
    if (!NombreSeguro(nombre)) {
        // Neither downloaded nor run: it could name a file outside "updates/".
        ++m_fallos;
        Q_EMIT falloSetup(nombre, enIdioma(textos::kNombreNoValido));
        DescargarProgramas();
        return;
    }
    // The signature of the previous program must not be left to be checked against this one.
    m_firmaTexto.clear();
    m_firma.clear();
    DescargarFichero(Paso::Firma);
}

void Instalador::DescargarFichero(Paso paso)
{
    // The signature comes first, so a program without one costs no setup download. alLeer and
    // alTerminar tell the two transfers apart by m_paso.
    m_paso = paso;
    const QString nombre = m_d.programas[m_indice].nombre;
    const QString direccion = paso == Paso::Firma ? DireccionFirma(m_d.ajustes, nombre)
                                                  : DireccionDescarga(m_d.ajustes, nombre);
    const QUrl url(direccion, QUrl::TolerantMode);
    const QUrl comprobacion(DireccionComprobacion(m_d.ajustes), QUrl::TolerantMode);
    // Same scheme as the check, never a plain download behind an https check.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") ||
        url.scheme() != comprobacion.scheme()) {
        descartarActual(enIdioma(textos::kDireccionNoValida));
        return;
    }
    if (m_proxyNoValido) {
        descartarActual(enIdioma(textos::kProxyNoValido));
        return;
    }
    if (paso == Paso::Setup) {
        // Opened before the request, so a folder that cannot be written shows before a byte is
        // fetched. It ends the run because the other programs go to the same folder.
        m_fichero =
            std::make_unique<FicheroNuevo>(m_d.carpetaUpdates, nombre + u".exe", m_d.idioma);
        QString texto;
        if (!m_fichero->Abrir(&texto)) {
            m_fichero.reset();
            m_terminado = true;
            Q_EMIT errorGrave(texto);
            return;
        }
        // Fed as the blocks arrive, so the setup is not read back to check its signature.
        m_hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
        m_bytes = 0;
    }
    QNetworkRequest peticion(url);
    Preparar(peticion, m_d.red);
    peticion.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Descargando ficheros"));
    QNetworkReply *r = m_red->get(peticion);
    m_respuesta = r;
    Acotar(r, m_d.red);
    connect(r, &QNetworkReply::readyRead, this, &Instalador::alLeer);
    AlTerminar(r, this, [this, r] {
        if (r == m_respuesta)
            alTerminar();
    });
}

void Instalador::alLeer()
{
    QNetworkReply *r = m_respuesta;
    if (!r)
        return;
    const int codigo = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (codigo != 0 && (codigo < 200 || codigo > 299)) {
        // The status says all there is to say: the error page is neither kept nor waited
        // for (one larger than the read-ahead would otherwise hold the transfer until its
        // time runs out).
        descartarActual(errorHttp(r));
        return;
    }
    // Limits are tested after each block: a signature can pass maxFirma by at most 8192 bytes in
    // memory, while a setup block that passes maxSetup is refused before it is hashed or written.
    // Exactly the limit is accepted.
    while (r->bytesAvailable() > 0) {
        const QByteArray bloque = r->read(8192);
        if (m_paso == Paso::Firma) {
            m_firmaTexto += bloque;
            if (m_firmaTexto.size() > m_d.red.maxFirma) {
                descartarActual(enIdioma(textos::kFirmaGrande));
                return;
            }
            continue;
        }
        m_bytes += bloque.size();
        if (m_bytes > m_d.red.maxSetup) {
            descartarActual(enIdioma(textos::kSetupGrande));
            return;
        }
        m_hash->addData(bloque);
        if (QString texto; !m_fichero->Escribir(bloque.constData(), bloque.size(), &texto)) {
            abandonarRespuesta();
            m_fichero.reset();
            m_terminado = true;
            Q_EMIT errorGrave(texto);
            return;
        }
    }
}

void Instalador::alTerminar()
{
    QNetworkReply *r = m_respuesta;
    if (!r)
        return;
    alLeer();
    if (!m_respuesta)
        return; // refused while reading
    m_respuesta = nullptr;
    // Deletion waits for the event loop, so `r` can still be asked below how it ended.
    r->deleteLater();
    // Asked before errorHttp, so that the user reads that time ran out and not a general network
    // error.
    if (Vencida(r)) {
        descartarActual(enIdioma(Lenta(r) ? textos::kDescargaLenta : textos::kTiempoAgotado));
        return;
    }
    if (const QString error = errorHttp(r); !error.isEmpty()) {
        descartarActual(error);
        return;
    }
    const xml_respuesta::AppLeida &programa = m_d.programas[m_indice];
    const QString &nombre = programa.nombre;
    if (m_paso == Paso::Firma) {
        m_firma = LeerFirma(m_firmaTexto);
        if (m_firma.isEmpty()) {
            descartarActual(enIdioma(textos::kSinFirma));
            return;
        }
        DescargarFichero(Paso::Setup);
        return;
    }
    const QByteArray digest = m_hash->result();
    QString motivo;
    // The message checked is built from name, version and digest, not from the digest alone.
    if (!VerificarFirma(m_d.clavePublica, MensajeFirmado(nombre, programa.version, digest), m_firma,
                        &motivo, m_d.idioma)) {
        descartarActual(motivo);
        return;
    }
    // Only a setup whose signature checked gets here. The owner's execute bit is needed to start
    // it.
    if (QString texto; !m_fichero->Confirmar(S_IRUSR | S_IWUSR | S_IXUSR, &texto)) {
        m_fichero.reset();
        m_terminado = true;
        Q_EMIT errorGrave(texto);
        return;
    }
    m_fichero.reset();
    // Both lists grow together: EjecutarInstaladores looks up name and digest by the same index.
    m_verificados.append(nombre);
    m_digestVerificado.append(digest);
    DescargarProgramas();
}

// Gives up the current program and starts the next one before returning, so a caller must return
// at once: the index, and perhaps the reply and file, are no longer those it was working with.
void Instalador::descartarActual(const QString &motivo)
{
    abandonarRespuesta();
    const QString nombre = m_d.programas[m_indice].nombre;
    m_fichero.reset();
    // A setup left from an earlier run must not pass for this one.
    QFile::remove(Destino(nombre));
    ++m_fallos;
    Q_EMIT falloSetup(QDir::toNativeSeparators(Destino(nombre)), motivo);
    DescargarProgramas();
}

// With three programs ticked and one refused, m_verificados holds two: m_setup goes 0, 1, and at 2
// `terminado(1)` is emitted if both ran well.
void Instalador::EjecutarInstaladores()
{
    if (m_cancelado)
        return;
    ++m_setup;
    if (m_setup >= m_verificados.size()) {
        m_terminado = true;
        Q_EMIT terminado(m_fallos);
        return;
    }
    const QString ruta = Destino(m_verificados[m_setup]);
    // What runs is exactly what was checked: a file changed since is refused.
    if (digestDeFichero(ruta) != m_digestVerificado[m_setup]) {
        ++m_fallos;
        Q_EMIT falloSetup(QDir::toNativeSeparators(ruta), enIdioma(textos::kProgramaCambiado));
        EjecutarInstaladores();
        return;
    }
    auto *proceso = new QProcess(this);
    m_proceso = proceso;
    proceso->setProgram(ruta);
    proceso->setArguments(m_d.parametrosSetup);
    proceso->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(proceso, &QProcess::errorOccurred, this,
            [this, proceso, ruta](QProcess::ProcessError e) {
                // A process that failed to start never emits finished(), so it is counted here. A
                // crash does emit it and is counted there; handling it here too would count it
                // twice.
                if (e != QProcess::FailedToStart)
                    return;
                proceso->disconnect(this);
                proceso->deleteLater();
                ++m_fallos;
                Q_EMIT falloSetup(QDir::toNativeSeparators(ruta), proceso->errorString());
                EjecutarInstaladores();
            });
    connect(proceso, &QProcess::finished, this,
            [this, proceso, ruta](int codigo, QProcess::ExitStatus estado) {
                proceso->disconnect(this);
                proceso->deleteLater();
                // A crash or a nonzero exit code counts as a failure, but the next setup is still
                // run.
                if (estado != QProcess::NormalExit || codigo != 0) {
                    ++m_fallos;
                    Q_EMIT falloSetup(QDir::toNativeSeparators(ruta),
                                      enIdioma(textos::kCodigoSalida).arg(codigo));
                }
                EjecutarInstaladores();
            });
    proceso->start();
}

} // namespace qlm::montador
