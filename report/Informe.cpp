/*
 * Loads a report into an XML document, keeps header values beside it, and writes it back encrypted
 * or plain. Only a completed cargar sets m_abierto, which guardar, sinCambios and estadoGuardado
 * check. State and number live twice, as members and in the header; guardar copies the members
 * into the header. m_hash holds the digest that sinCambios compares with a fresh one.
 */
#include "report/Informe.h"

#include "core/AtomicFile.h"
#include "core/DocumentoCifrado.h"
#include "core/TCrypto.h"
#include "report/SeccionesInforme.h"

#include <QFile>

namespace qlm {

Informe::Informe() = default;
// Defined here because the header only forward-declares TCrypto, and the unique_ptr needs the
// complete type to delete it.
Informe::~Informe() = default;

const TCrypto &Informe::cifrado() const
{
    if (!m_cifrado)
        m_cifrado = std::make_unique<TCrypto>();
    return *m_cifrado;
}

void Informe::cargar(const QString &ruta, const QString &nombre, bool cifrar)
{
    // Cleared before anything can throw. A failed read leaves the previous document in
    // m_documento, but guardar then refuses to write it.
    m_abierto = false;
    xml::XmlDocument documento;
    if (cifrar) {
        documento = informe::cargarInforme(ruta, this->cifrado());
    } else {
        QFile fichero(ruta);
        if (!fichero.open(QIODevice::ReadOnly))
            throw xml::XmlError(cifrado::textoNoSeLee(ruta));
        documento = xml::XmlDocument::fromBytes(fichero.readAll());
    }
    m_documento = std::move(documento);
    m_raiz = FicheroDatos::Getsolicitud(m_documento);
    m_nombre = nombre;

    // Elements missing from the file come into being in the order they are first read (the
    // body's own fields, then the header), the order the files of every installation have.
    m_raiz.Get_datos().Get_campos();
    const auto cabecera = m_raiz.Get_cabecera();
    m_estado = cabecera.Get_estado();
    m_codigo = cabecera.Get_codigoKORVENAT();
    m_hash = cabecera.Get_hash();
    m_version = cabecera.Get_version();
    m_abierto = true;
}

bool Informe::guardar(const QString &ruta, const informe::Identidad &identidad, bool cifrar,
                      QString *error)
{
    if (!m_abierto) {
        if (error)
            *error = cifrado::textoNoSeEscribe(ruta);
        return false;
    }
    m_version = identidad.version;
    // The header goes in before the digest is computed, and both come before the bytes are
    // written.
    seccion::escribirCabecera(m_raiz, identidad, m_estado, m_codigo);
    const QString resumen = informe::actualizarResumen(m_raiz);
    bool escrito = false;
    if (cifrar) {
        escrito = informe::guardarInforme(ruta, m_documento, this->cifrado(), error);
    } else {
        QString razon;
        escrito = writeFileAtomically(ruta, m_documento.toBytes(), &razon);
        if (!escrito && error)
            *error = cifrado::textoNoSeEscribe(ruta, razon);
    }
    // After a failed write the document already carries the new header; only m_hash stays behind.
    if (escrito)
        m_hash = resumen;
    return escrito;
}

QString Informe::estadoGuardado() const
{
    return m_abierto ? m_raiz.Get_cabecera().Get_estado() : QString();
}

QString Informe::resumen() const
{
    return informe::calcularResumen(m_raiz);
}

bool Informe::sinCambios() const
{
    if (!m_abierto || m_hash.isEmpty())
        return false;
    try {
        return resumen() == m_hash;
    } catch (...) {
        return false;
    }
}

} // namespace qlm
