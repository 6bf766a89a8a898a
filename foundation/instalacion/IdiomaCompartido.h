#pragma once

#include <QString>

// The interface language shared by the programs of an installation: element
// `Configuracion`/`idioma` of the configuration beside the launcher ("../conf.bd" seen from
// the report editor's folder).
namespace qlm::idioma {

// The shared configuration of a program folder.
QString FicheroCompartido(const QString &carpetaPrograma);

// The stored language code. A missing file gives "es"; so does one that cannot be
// deciphered or parsed (it is then left alone, see EscribirCodigo).
QString LeerCodigo(const QString &fichero);

// Stores the code, deciphering and enciphering in memory and replacing the file whole. False
// when the file is missing or unreadable: nothing is written then.
bool EscribirCodigo(const QString &fichero, const QString &codigo);

} // namespace qlm::idioma
