/*
 * Plays the receiving side of a report service over HTTP: it hands out eight-digit report numbers
 * and accepts one encrypted report for each. Servidor turns a request into a call to
 * Agencia::atender, which parses the form, passes it to obtener or procesar and records the
 * exchange. Tests steer it through /control/ paths, queueing orders that delay, replace, trickle
 * or drop the answers to later protocol requests. Numbers handed out, numbers presented and the
 * request log live in memory and, when a folder is set, in files there; cargar must run before
 * serving for a restart to continue from them.
 */
#include "peers/servidor-korvenat/Agencia.h"

#include "core/AtomicFile.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "core/Win1252.h"
#include "peers/Goteo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QVersionNumber>

#include <algorithm>

namespace agencia {

namespace {

// Names are compared as a whole list, so a missing, extra or reordered field is refused, and
// obtener can then read the values by position.
const QStringList camposObtener{QStringLiteral("proyecto"), QStringLiteral("aplicacion"),
                                QStringLiteral("version"), QStringLiteral("origen")};
// Same rule for procesar: index 3 is the report number, 4 the Base64 report and 5 its checksum.
const QStringList camposProcesar{QStringLiteral("proyecto"), QStringLiteral("aplicacion"),
                                 QStringLiteral("version"),  QStringLiteral("codTEVRO"),
                                 QStringLiteral("xml"),      QStringLiteral("comprobacion")};

QByteArray texto(const QString &t)
{
    return qlm::toWin1252(t);
}

// A refusal travels as HTTP 200 with "ERROR" on the first line and the reason on the second; the
// client has to read the body, not the status.
Agencia::Respuesta error(const QString &motivo)
{
    return {200, texto(QStringLiteral("ERROR\r\n") + motivo)};
}

// An order can force a status outside this list, so the default gives a neutral phrase and the
// status line stays well formed.
QByteArray razon(int estado)
{
    switch (estado) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// The reply whole, or one byte every `goteoMs` ms as a server that never lets it end would.
void responder(QTcpSocket *socket, const Agencia::Respuesta &r, int goteoMs = 0)
{
    // Content-Length counts the bytes of the body, already in windows-1252, and still announces
    // the whole body when it is trickled.
    QByteArray salida = "HTTP/1.1 " + QByteArray::number(r.estado) + ' ' + razon(r.estado) +
                        "\r\nContent-Type: text/plain; charset=windows-1252\r\nContent-Length: " +
                        QByteArray::number(r.cuerpo.size()) + "\r\nConnection: close\r\n\r\n" +
                        r.cuerpo;
    if (goteoMs <= 0) {
        socket->write(salida);
        socket->disconnectFromHost();
        return;
    }
    // Head and body are both trickled here, so even the status line arrives a byte at a time.
    qlm::peers::gotear(socket, salida, goteoMs);
}

} // namespace

// The first number is read from m_ajustes because the parameter has been moved from by then. An
// empty folder means that nothing is kept on disk.
Agencia::Agencia(Ajustes ajustes)
    : m_ajustes(std::move(ajustes)), m_siguiente(m_ajustes.primerNumero)
{
    if (!m_ajustes.carpeta.isEmpty())
        QDir().mkpath(m_ajustes.carpeta);
}

QString Agencia::rutaDe(const QString &nombre) const
{
    return QDir(m_ajustes.carpeta).filePath(nombre);
}

// The atomic write follows a link to wherever it points: the service writes only plain files
// of its own folder, so a link there cannot carry its state or a report outside it.
bool Agencia::escribir(const QString &nombre, const QByteArray &bytes)
{
    const QString fichero = rutaDe(nombre);
    return !QFileInfo(fichero).isSymLink() && qlm::writeFileAtomically(fichero, bytes);
}

// Rebuilds the state from estado.json, recibidos.json and the kept reports. Missing files are a
// normal first run; an unreadable one gives false and a text in *error, rather than starting
// afresh and repeating numbers.
bool Agencia::cargar(QString *error)
{
    if (m_ajustes.carpeta.isEmpty())
        return true;
    // A missing file returns true and leaves *doc null, which is how the code below tells "nothing
    // kept" from a damaged file.
    const auto leerJson = [&](const QString &nombre, QJsonDocument *doc) {
        QFile f(rutaDe(nombre));
        if (!f.exists())
            return true;
        QJsonParseError e{};
        if (f.open(QIODevice::ReadOnly))
            *doc = QJsonDocument::fromJson(f.readAll(), &e);
        if (!f.isOpen() || e.error != QJsonParseError::NoError) {
            *error = QStringLiteral("No se puede leer ") + f.fileName() +
                     (f.isOpen() ? QStringLiteral(": ") + e.errorString() : QString());
            return false;
        }
        return true;
    };

    QJsonDocument estado;
    QJsonDocument registro;
    if (!leerJson(QStringLiteral("estado.json"), &estado) ||
        !leerJson(QStringLiteral("recibidos.json"), &registro))
        return false;
    if (!estado.isNull()) {
        const QJsonValue siguiente = estado.object().value(QStringLiteral("siguiente"));
        // toInt gives 0 for a value that is not a whole number, so 7.5 is refused here along with
        // 0 and negatives.
        if (!estado.isObject() || !siguiente.isDouble() || siguiente.toInt() < 1) {
            *error = QStringLiteral("No se puede leer ") + rutaDe(QStringLiteral("estado.json")) +
                     QStringLiteral(": no dice el número siguiente");
            return false;
        }
        // The configured first number can move the sequence forward but not back: with 100
        // configured and 57 kept it goes on at 100, with 1 configured at 57.
        m_siguiente = std::max(m_siguiente, siguiente.toInt());
        for (const QJsonValue &n : estado.object().value(QStringLiteral("entregados")).toArray())
            m_entregados.insert(n.toString());
    }
    if (!registro.isNull())
        m_anteriores = registro.array();
    // The reports kept are the record of what was presented, also from runs that kept no
    // state: their numbers are never handed out again.
    static const QRegularExpression kInforme(QStringLiteral("^([0-9]{8})\\.bd$"));
    for (const QString &fichero : QDir(m_ajustes.carpeta).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = kInforme.match(fichero);
        if (!m.hasMatch())
            continue;
        const QString numero = m.captured(1);
        m_entregados.insert(numero);
        m_presentados.insert(numero);
        // A kept "00000041.bd" moves the next number to at least 42, even if estado.json is
        // missing or behind.
        m_siguiente = std::max(m_siguiente, numero.toInt() + 1);
    }
    return true;
}

// The numbers are sorted because the set has no fixed order; the same state thus gives the same
// file. Without a folder there is nothing to lose, and it counts as success.
bool Agencia::guardarEstado()
{
    if (m_ajustes.carpeta.isEmpty())
        return true;
    QStringList entregados(m_entregados.cbegin(), m_entregados.cend());
    entregados.sort();
    QJsonObject estado;
    estado.insert(QStringLiteral("siguiente"), m_siguiente);
    estado.insert(QStringLiteral("entregados"), QJsonArray::fromStringList(entregados));
    return escribir(QStringLiteral("estado.json"), QJsonDocument(estado).toJson());
}

// Takes the oldest order off the queue, so each order affects one protocol request; with none
// left, requests are answered normally.
std::optional<Orden> Agencia::siguienteOrden()
{
    if (m_ordenes.isEmpty())
        return std::nullopt;
    return m_ordenes.takeFirst();
}

// Drops pending orders and starts an empty log, moving the current entries to the earlier ones so
// that recibidos.json still holds them. Numbers handed out or presented stay as they are.
void Agencia::reiniciar()
{
    m_ordenes.clear();
    for (const QJsonValue &v : std::as_const(m_recibidos))
        m_anteriores.append(v);
    m_recibidos = QJsonArray();
}

// Parts are compared as numbers: with a minimum of 1.9, version 1.10 is admitted, though as text
// it would sort before it.
bool Agencia::versionAdmitida(const QString &version) const
{
    if (m_ajustes.versionMinima.isEmpty())
        return true;
    return QVersionNumber::fromString(version) >=
           QVersionNumber::fromString(m_ajustes.versionMinima);
}

// Works out the answer and logs the request whatever the outcome, with the internal reason in
// "motivo". A path other than rutaObtener counts as a presentation, so the caller must filter with
// esProtocolo first. With efectos false a presentation is checked but not kept; obtener ignores
// the flag and still uses up a number.
Agencia::Respuesta Agencia::atender(const QString &ruta, const QByteArray &metodo,
                                    const QByteArray &tipoContenido, const QByteArray &cuerpo,
                                    bool efectos)
{
    QJsonObject registro;
    registro.insert(QStringLiteral("ruta"), ruta);
    registro.insert(QStringLiteral("metodo"), QString::fromLatin1(metodo));
    registro.insert(QStringLiteral("bytes"), cuerpo.size());
    QString motivo;
    Respuesta r;
    QString errorFormulario;
    std::optional<Campos> campos;
    if (metodo != "POST") {
        r = {405, "POST only"};
        motivo = QStringLiteral("método");
    } else if (!tipoContenido.startsWith("application/x-www-form-urlencoded")) {
        r = error(QStringLiteral("Tipo de contenido no admitido"));
        motivo = QStringLiteral("tipo de contenido");
    } else if (!(campos = leerFormulario(cuerpo, &errorFormulario))) {
        r = error(QStringLiteral("Formulario mal codificado: ") + errorFormulario);
        motivo = errorFormulario;
    } else {
        // The report's text is logged only as its length, which keeps recibidos.json readable and
        // small.
        QJsonArray lista;
        for (const auto &[nombre, valor] : *campos)
            lista.append(QJsonArray{
                nombre,
                nombre == u"xml" ? QStringLiteral("(%1 caracteres)").arg(valor.size()) : valor});
        registro.insert(QStringLiteral("campos"), lista);
        r = ruta == m_ajustes.rutaObtener ? obtener(*campos, &motivo)
                                          : procesar(*campos, &motivo, efectos);
    }
    registro.insert(QStringLiteral("estado"), r.estado);
    // The body is windows-1252 bytes; it has to become text again before it can go into JSON.
    registro.insert(QStringLiteral("respuesta"), qlm::fromWin1252(r.cuerpo));
    if (!motivo.isEmpty())
        registro.insert(QStringLiteral("motivo"), motivo);
    m_recibidos.append(registro);
    guardarRegistro();
    return r;
}

// Hands out the next report number. Checks run from the shape of the form to its contents, and no
// number is spent until all of them pass.
Agencia::Respuesta Agencia::obtener(const Campos &campos, QString *motivo)
{
    QStringList nombres;
    for (const auto &c : campos)
        nombres.append(c.first);
    if (nombres != camposObtener) {
        *motivo = QStringLiteral("campos: ") + nombres.join(u',');
        return error(QStringLiteral("Campos no esperados: ") + nombres.join(u','));
    }
    if (campos[0].second != m_ajustes.proyecto || campos[1].second != m_ajustes.aplicacion) {
        *motivo = QStringLiteral("proyecto o aplicación");
        return {200, "acceso"};
    }
    if (!versionAdmitida(campos[2].second)) {
        *motivo = QStringLiteral("versión");
        return {200, "version"};
    }
    if (campos[3].second.size() != 9) {
        *motivo = QStringLiteral("origen");
        return error(QStringLiteral("Identificación de origen no válida"));
    }
    // Pads to eight digits, 41 giving "00000041", the form that cargar looks for in report file
    // names and that procesar compares as text.
    const QString numero = QStringLiteral("%1").arg(m_siguiente++, 8, 10, QLatin1Char('0'));
    m_entregados.insert(numero);
    // A number is only given once it is kept: a number given and then forgotten would be
    // given again after a restart.
    if (!guardarEstado()) {
        // Undoes both changes, so the next request gets this same number instead of leaving a gap.
        m_entregados.remove(numero);
        --m_siguiente;
        *motivo = QStringLiteral("estado no guardado");
        return error(QStringLiteral("No se puede guardar el estado del servidor"));
    }
    return {200, texto(QStringLiteral("OK\r\n") + numero)};
}

// Accepts a report in layers: form, number, checksum of the encrypted bytes, decryption, then the
// state, number and digest inside. Each layer relies on the one before, and nothing changes until
// all have passed.
Agencia::Respuesta Agencia::procesar(const Campos &campos, QString *motivo, bool efectos)
{
    QStringList nombres;
    for (const auto &c : campos)
        nombres.append(c.first);
    if (nombres != camposProcesar) {
        *motivo = QStringLiteral("campos: ") + nombres.join(u',');
        return error(QStringLiteral("Campos no esperados: ") + nombres.join(u','));
    }
    if (campos[0].second != m_ajustes.proyecto || campos[1].second != m_ajustes.aplicacion) {
        *motivo = QStringLiteral("proyecto o aplicación");
        // The refusal words differ from obtener's "acceso" and "version". They pass through texto
        // so that the accented letter goes out as one windows-1252 byte, not as two of UTF-8.
        return {200, texto(QStringLiteral("accés"))};
    }
    if (!versionAdmitida(campos[2].second)) {
        *motivo = QStringLiteral("versión");
        return {200, texto(QStringLiteral("versió"))};
    }
    const QString numero = campos[3].second;
    // Presented numbers are also in m_entregados, after a restart too, so a repeat gets past this
    // check and receives the more exact answer below.
    if (!m_entregados.contains(numero)) {
        *motivo = QStringLiteral("número desconocido");
        return error(QStringLiteral("Número de informe desconocido: ") + numero);
    }
    if (m_presentados.contains(numero)) {
        *motivo = QStringLiteral("número ya presentado");
        return error(QStringLiteral("El informe ") + numero + QStringLiteral(" ya fue presentado"));
    }
    // Decoding stops at the first invalid character instead of skipping it, so damaged text is not
    // taken for a shorter report.
    const auto decodificado = QByteArray::fromBase64Encoding(
        campos[4].second.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The checksum covers the decoded but still encrypted bytes, so damage in transit is found
    // before decrypting. An empty report is refused the same way.
    if (!decodificado || decodificado.decoded.isEmpty() ||
        qlm::TCrypto::ResumenMD5(decodificado.decoded) != campos[5].second) {
        *motivo = QStringLiteral("comprobación");
        return {200, "HASHROIN"};
    }
    const QByteArray cifrado = decodificado.decoded;
    const qlm::TCrypto crypto;
    const auto plano = crypto.descifrar(cifrado, true);
    qlm::xml::XmlDocument doc;
    QString errorXml;
    // The parser only runs if decryption worked; when it did not, errorXml is empty and the logged
    // reason ends after the colon.
    if (!plano || !doc.parse(*plano, &errorXml)) {
        *motivo = QStringLiteral("no se puede descifrar: ") + errorXml;
        return error(QStringLiteral("El informe no se puede descifrar"));
    }
    const auto raiz = qlm::FicheroDatos::Getsolicitud(doc);
    const auto cabecera = raiz.Get_cabecera();
    // The number inside the report must equal the one in the form, so a report made for one number
    // cannot be presented under another.
    if (cabecera.Get_estado() != u"Presentada" || cabecera.Get_codigoKORVENAT() != numero) {
        *motivo = QStringLiteral("estado o número del informe");
        return error(QStringLiteral("Estado o número del informe incorrectos"));
    }
    // Unlike the form's checksum, this digest is stored in the report and recalculated from its
    // parsed content. A report without one is refused.
    const QString guardado = cabecera.Get_hash();
    if (guardado.isEmpty() || qlm::informe::calcularResumen(raiz) != guardado) {
        *motivo = QStringLiteral("resumen del informe");
        return {200, "HASHROIN"};
    }
    // The client's answer is to be replaced or dropped: the checks have run, but the number stays
    // open for the same report to be posted again.
    if (!efectos)
        return {200, "DECATEGORIA"};
    // Accepted only once kept: the kept report is also the record that the number is used.
    if (!m_ajustes.carpeta.isEmpty()) {
        // An existing file is not overwritten, even if the number is not marked as presented. The
        // bytes are kept encrypted, as received, under the name cargar reads back.
        const QString fichero = numero + QStringLiteral(".bd");
        if (QFileInfo::exists(rutaDe(fichero)) || !escribir(fichero, cifrado)) {
            *motivo = QStringLiteral("informe no guardado");
            return error(QStringLiteral("No se puede guardar el informe ") + numero);
        }
    }
    // Marked only after the file is written, so a report that could not be saved can be presented
    // again.
    m_presentados.insert(numero);
    return {200, "DECATEGORIA"};
}

// Rewrites the whole file from the earlier entries followed by the current ones, as a JSON array
// cannot simply be appended to.
void Agencia::guardarRegistro()
{
    if (m_ajustes.carpeta.isEmpty())
        return;
    QJsonArray todo = m_anteriores;
    for (const QJsonValue &v : std::as_const(m_recibidos))
        todo.append(v);
    escribir(QStringLiteral("recibidos.json"), QJsonDocument(todo).toJson());
}

// Only a reference is kept, and delayed answers use it too, so the Agencia must outlive the
// server.
Servidor::Servidor(Agencia &agencia, QObject *parent)
    : QAbstractHttpServer(parent), m_agencia(agencia)
{
}

// Control paths are answered at once, protocol paths through a timer. Returning false for other
// paths makes Qt call missingHandler, which answers 404.
bool Servidor::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString ruta = request.url().path();
    // Methods other than POST and GET need no exact name: atender answers 405 to whatever is not
    // POST.
    const QByteArray metodo = request.method() == QHttpServerRequest::Method::Post  ? "POST"
                              : request.method() == QHttpServerRequest::Method::Get ? "GET"
                                                                                    : "OTHER";
    // Control requests neither use up an order nor enter the log, so a test can inspect the
    // service without disturbing it.
    if (ruta.startsWith(u"/control/")) {
        Agencia::Respuesta r{200, "ok"};
        if (ruta == u"/control/ordenes" && metodo == "POST") {
            QList<Orden> ordenes;
            // A body that is not a JSON array gives an empty list; nothing is queued and the reply
            // is still "ok".
            const QJsonArray lista = QJsonDocument::fromJson(request.body()).array();
            for (const auto &v : lista) {
                const QJsonObject o = v.toObject();
                Orden orden;
                orden.retrasoMs = o.value(QStringLiteral("retraso")).toInt();
                orden.cortar = o.value(QStringLiteral("cortar")).toBool();
                orden.goteoMs = o.value(QStringLiteral("goteo")).toInt();
                // Presence is tested because an absent key and an empty value differ: "respuesta":
                // "" replaces the answer with an empty body, while no key leaves the real one.
                if (o.contains(QStringLiteral("estado")))
                    orden.estado = o.value(QStringLiteral("estado")).toInt();
                if (o.contains(QStringLiteral("respuesta")))
                    orden.respuesta = o.value(QStringLiteral("respuesta")).toString();
                ordenes.append(orden);
            }
            m_agencia.encolar(ordenes);
        } else if (ruta == u"/control/recibidos") {
            r.cuerpo = QJsonDocument(m_agencia.recibidos()).toJson(QJsonDocument::Compact);
        } else if (ruta == u"/control/reiniciar" && metodo == "POST") {
            m_agencia.reiniciar();
        } else {
            r = {404, "no such control"};
        }
        responder(socket, r);
        return true;
    }
    if (!m_agencia.esProtocolo(ruta))
        return false;

    // The order is taken on arrival, not after the delay, so requests that overlap still match the
    // orders in the sequence they were queued.
    const std::optional<Orden> orden = m_agencia.siguienteOrden();
    QByteArray tipo;
    for (const auto &[nombre, valor] : request.headers()) {
        if (nombre.compare("Content-Type", Qt::CaseInsensitive) == 0)
            tipo = valor;
    }
    // A delayed request is only worked on once the delay is over and only if the client is
    // still there; a replaced or dropped answer is recorded (and a number handed out) but a
    // report is not taken as presented, so its re-post is still accepted.
    const bool sustituida = orden && (orden->respuesta || orden->estado || orden->cortar);
    QPointer<QTcpSocket> conexion(socket);
    Agencia *agencia = &m_agencia;
    // The body, like the other captured values, is copied because the request may be gone when the
    // timer fires.
    const QByteArray cuerpo = request.body();
    const std::optional<Orden> o = orden;
    auto accion = [conexion, agencia, ruta, metodo, tipo, cuerpo, o, sustituida] {
        if (!conexion || conexion->state() != QAbstractSocket::ConnectedState)
            return;
        Agencia::Respuesta r = agencia->atender(ruta, metodo, tipo, cuerpo, !sustituida);
        if (o && o->cortar) {
            // Closes the connection without a reply, after atender has logged the request; to the
            // client the outcome is unknown.
            conexion->abort();
            return;
        }
        // A replacement text wins over a bare status, but uses it if both are given: "respuesta"
        // with "estado" 503 sends that text with 503, and without "estado" it goes with 200.
        if (o && o->respuesta)
            r = {o->estado.value_or(200), texto(*o->respuesta)};
        else if (o && o->estado)
            r = {*o->estado, "Estado forzado " + QByteArray::number(*o->estado)};
        responder(conexion, r, o ? o->goteoMs : 0);
    };
    // Even without a delay the work runs from the event loop. With the socket as context, the
    // timer's call is dropped if the socket is destroyed first.
    QTimer::singleShot(orden ? orden->retrasoMs : 0, socket, accion);
    return true;
}

// Reached for paths that are neither control nor protocol; these use up no order and are not
// logged.
void Servidor::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    responder(socket, {404, "Not Found"});
}

} // namespace agencia
