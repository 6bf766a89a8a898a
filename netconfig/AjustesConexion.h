#pragma once

#include <QString>

#include <optional>

// The rules of the connection settings, kept apart from the window that shows them.
namespace qlm::enlazador {

// What the window's fields hold when the user accepts.
struct AjustesProxy
{
    bool directo = false;
    QString servidor;
    QString puerto;
    QString usuario;
    QString clave;
};

enum class Campo { Servidor, Puerto, Usuario, Clave };

struct Rechazo
{
    QString texto;
    Campo campo;
};

// Why the settings cannot be stored, in the language of the stored configuration
// (`valenciano` when it is "val"); nothing when they can. The server, port, user and password
// are stored even for a direct connection, and the launcher hands all four to the updaters
// in a Windows-1252 text whose fields end with ";": none of them may hold one, nor a
// character that the code page lacks. A proxy's server must be a host name or an address
// (IPv4, IPv6 bare or in brackets) and its port a number from 1 to 65535: anything else would
// leave the programs a proxy they cannot use.
std::optional<Rechazo> Comprobar(const AjustesProxy &ajustes, bool valenciano);

// The server as it is stored: a proxy's IPv6 address without the brackets it may have been
// typed in, the form every program reads; anything else as typed.
QString ServidorGuardado(const AjustesProxy &ajustes);

// The notice that a language change takes effect after a restart, in the new language.
QString TextoReinicio(bool espanol);

// The box shown when the configuration cannot be read, and when it cannot be written.
QString TextoErrorLectura(const QString &motivo);
QString TextoErrorEscritura(const QString &motivo);

} // namespace qlm::enlazador
