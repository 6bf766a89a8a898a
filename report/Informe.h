#pragma once

#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/XmlBinding.h"

#include <QString>

#include <memory>

namespace qlm {

class TCrypto;

// One open report without any widget: its document, its state, number and digest as last
// read or written, and the reading and writing of its file. The report window keeps one and
// binds its controls to the document; submission and PDF work on it directly.
class Informe
{
public:
    Informe();
    ~Informe();
    Informe(const Informe &) = delete;
    Informe &operator=(const Informe &) = delete;

    // Reads the report file at `ruta` (the name is the report's, for captions and messages).
    // `cifrar`: the file is encrypted in the padded form, as every report of an installation
    // is. Throws xml::XmlError with a readable message when the file is missing, does not
    // decipher or is not XML; the report is then not open.
    void cargar(const QString &ruta, const QString &nombre, bool cifrar = true);

    // Writes the header (identity, state, number), the digest, and the file, atomically. A
    // failed write keeps the old file, leaves the digest of the last good save and returns
    // false with the reason in `error`.
    bool guardar(const QString &ruta, const informe::Identidad &identidad, bool cifrar = true,
                 QString *error = nullptr);

    bool abierto() const { return m_abierto; }
    const QString &nombre() const { return m_nombre; }
    xml::XmlDocument &documento() { return m_documento; }
    const xml::XmlDocument &documento() const { return m_documento; }
    FicheroDatos::TXMLSolicitudType raiz() const { return m_raiz; }

    // State ("", "Validada", "Presentada"), report number and installed version: what the
    // next save writes into the header. Read from the header when the report is loaded.
    const QString &estado() const { return m_estado; }
    void setEstado(const QString &estado) { m_estado = estado; }
    const QString &codigo() const { return m_codigo; }
    void setCodigo(const QString &codigo) { m_codigo = codigo; }
    const QString &version() const { return m_version; }
    // The state as the document's header holds it (a submission writes it there first).
    QString estadoGuardado() const;

    // Digest of the report as last loaded or saved; empty for a report never saved.
    const QString &hash() const { return m_hash; }
    // Digest of the document as it stands now (its `hash` element is emptied for it).
    QString resumen() const;
    // True when the document is as it was last loaded or saved; never throws.
    bool sinCambios() const;

    // The cipher of the installation, made on first use.
    const TCrypto &cifrado() const;

private:
    xml::XmlDocument m_documento;
    FicheroDatos::TXMLSolicitudType m_raiz;
    QString m_nombre;
    QString m_estado;
    QString m_codigo;
    QString m_version;
    QString m_hash;
    bool m_abierto = false;
    mutable std::unique_ptr<TCrypto> m_cifrado;
};

} // namespace qlm
