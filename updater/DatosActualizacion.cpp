/*
 * Reads the settings text strictly from left to right. Campos keeps the read position and each
 * call of siguiente moves it past one field, so the order of the assignments in
 * LeerDatosActualizacion is the format itself. A text announcing 2 programs needs 11 + 2 * 3 = 17
 * fields.
 */
#include "updater/DatosActualizacion.h"

#include "core/Win1252.h"

namespace qlm::montador {

namespace {

class Campos
{
public:
    explicit Campos(QString texto) : m_texto(std::move(texto)) {}

    // The text up to the next ";"; a field without its ";" means the text was cut short.
    QString siguiente()
    {
        // Two separators in a row give an empty field, which is accepted here.
        const qsizetype fin = m_texto.indexOf(u';', m_pos);
        if (fin < 0)
            throw ErrorDatos(
                QStringLiteral("Los datos recibidos del Bru-k KORVENAT están incompletos."));
        QString campo = m_texto.mid(m_pos, fin - m_pos);
        m_pos = fin + 1;
        return campo;
    }

private:
    QString m_texto;
    qsizetype m_pos = 0;
};

} // namespace

AjustesInstalador LeerDatosActualizacion(const QByteArray &texto)
{
    QByteArray hastaNul = texto;
    if (const qsizetype nul = hastaNul.indexOf('\0'); nul >= 0)
        hastaNul.truncate(nul);
    Campos campos(fromWin1252(hastaNul));

    const QString primero = campos.siguiente();
    bool ok = false;
    const int n = primero.trimmed().toInt(&ok, 10);
    // Checked before the count sizes the list and drives the loop; 0 is valid and leaves the list
    // empty.
    if (!ok || n < 0 || n > kMaxProgramas)
        throw ErrorDatos(QStringLiteral("'%1' no es un número de programas válido.").arg(primero));

    AjustesInstalador a;
    a.programaAlCerrar = campos.siguiente();
    a.servidor = campos.siguiente();
    a.puerto = campos.siguiente();
    a.url = campos.siguiente();
    a.pComprobar = campos.siguiente();
    a.pDescarga = campos.siguiente();
    a.proxyServidor = campos.siguiente();
    a.proxyPuerto = campos.siguiente();
    a.proxyUsuario = campos.siguiente();
    a.proxyClave = campos.siguiente();
    a.aplicaciones.reserve(n);
    for (int i = 0; i < n; ++i) {
        Taplicacion app;
        app.Nombre = campos.siguiente();
        app.Version = campos.siguiente();
        app.Ruta = campos.siguiente();
        a.aplicaciones.append(app);
    }
    // Text after the last announced field is ignored.
    return a;
}

} // namespace qlm::montador
