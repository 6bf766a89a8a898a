#pragma once

#include "core/XmlBinding.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qlm {
class TCrypto;
}

// The one way the programs read and write their encrypted XML documents (configuration,
// interface texts, navigation, reports). Both sides work in memory: no plain copy is ever
// on disk.
//
// Readers take no lock. Every writer replaces a document by writing a temporary file and
// renaming it over the old one, so a reader sees the old file or the new one, never half of
// one; a lock would only make a reader fail while another program merely has the file open.
namespace qlm::cifrado {

// Configuration, texts, navigation and lists are stored unpadded; report files padded.
enum class Forma { SinRelleno, ConRelleno };

// The texts every program shows for a document it cannot read or write.
QString textoNoExiste(const QString &fichero);
QString textoNoSeLee(const QString &fichero);
QString textoNoSeDescifra(const QString &fichero);
QString textoNoEsXml(const QString &fichero, const QString &motivo);
QString textoNoSeEscribe(const QString &fichero, const QString &motivo = {});
QString textoNoSeReleeria(const QString &fichero, const QString &motivo);

// The whole file, deciphered. Nothing (and the reason in `error`) when it is missing,
// unreadable or too short to be an encrypted file. `crypto` null: the installation's cipher.
std::optional<QByteArray> leer(const QString &fichero, Forma forma, QString *error = nullptr,
                               const TCrypto *crypto = nullptr);

// Reads, deciphers and parses a document.
std::optional<xml::XmlDocument> cargar(const QString &fichero, Forma forma,
                                       QString *error = nullptr, const TCrypto *crypto = nullptr);

// Serialises, checks that the text parses again, enciphers and replaces the file atomically.
// False (the reason in `error`, the old file untouched) when the document would not read
// back or the file could not be written.
bool guardar(const QString &fichero, const xml::XmlDocument &documento, Forma forma,
             QString *error = nullptr, const TCrypto *crypto = nullptr);
// The same for a text already serialised.
bool guardarTexto(const QString &fichero, const QByteArray &texto, Forma forma,
                  QString *error = nullptr, const TCrypto *crypto = nullptr);

} // namespace qlm::cifrado
