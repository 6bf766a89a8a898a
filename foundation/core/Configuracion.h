#pragma once

#include "core/Uxmlini.h"

#include <QString>

#include <functional>
#include <optional>

// Reading and writing "conf.bd" files. They hold the proxy password, so they are deciphered
// in memory only and written back whole, enciphered, through a temporary file and a rename:
// no plain copy exists on disk at any moment.
namespace qlm::configuracion {

// Deciphers and parses a configuration file. Nothing (and the reason in `error`) when the
// file is missing, unreadable or not an `ini` document.
std::optional<xml::XmlDocument> leer(const QString &fichero, QString *error = nullptr);

// Reads one value through the bindings; empty when the file cannot be read.
QString leerValor(const QString &fichero,
                  const std::function<QString(const Uxmlini::TXMLIniType &)> &getter,
                  QString *error = nullptr);

// Deciphers, lets `cambio` set elements, and enciphers the whole document back; a change
// that leaves the document as it was writes nothing. False (and the file untouched) when
// the file is missing or anything fails.
bool modificar(const QString &fichero,
               const std::function<void(const Uxmlini::TXMLIniType &)> &cambio,
               QString *error = nullptr);

// Writes a whole document (used by the installation to lay out its files).
bool escribir(const QString &fichero, const xml::XmlDocument &doc, QString *error = nullptr);

} // namespace qlm::configuracion
