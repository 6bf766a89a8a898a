#include "netconfig/AjustesConexion.h"

#include "core/Win1252.h"
#include "net/ServidorProxy.h"

namespace qlm::enlazador {
namespace {

QString nombreCampo(Campo campo, bool valenciano)
{
    switch (campo) {
    case Campo::Servidor:
        return QStringLiteral("servidor");
    case Campo::Puerto:
        return valenciano ? QStringLiteral("port") : QStringLiteral("puerto");
    case Campo::Usuario:
        return valenciano ? QStringLiteral("usuari") : QStringLiteral("usuario");
    case Campo::Clave:
        return valenciano ? QStringLiteral("contrasenya") : QStringLiteral("contraseña");
    }
    return {};
}

} // namespace

std::optional<Rechazo> Comprobar(const AjustesProxy &a, bool valenciano)
{
    if (!a.directo && (a.servidor.isEmpty() || a.puerto.isEmpty())) {
        return Rechazo{valenciano ? QStringLiteral("Els camps servidor y port en la configuració "
                                                   "del PROXY no poden estar buits.")
                                  : QStringLiteral("Los campos servidor y puerto en la "
                                                   "configuración del PROXY no pueden estar "
                                                   "vacíos."),
                       a.servidor.isEmpty() ? Campo::Servidor : Campo::Puerto};
    }
    const std::pair<Campo, const QString *> campos[] = {{Campo::Servidor, &a.servidor},
                                                        {Campo::Puerto, &a.puerto},
                                                        {Campo::Usuario, &a.usuario},
                                                        {Campo::Clave, &a.clave}};
    for (const auto &[campo, texto] : campos) {
        // The launcher hands these on in Windows-1252: any other character would arrive as "?".
        const QString caracter =
            texto->contains(u';') ? QStringLiteral(";") : firstOutsideWin1252(*texto);
        if (caracter.isEmpty())
            continue;
        const QString nombre = nombreCampo(campo, valenciano);
        return Rechazo{valenciano ? QStringLiteral("El camp %1 de la configuració del PROXY no "
                                                   "pot contindre el caràcter \"%2\".")
                                        .arg(nombre, caracter)
                                  : QStringLiteral("El campo %1 de la configuración del PROXY "
                                                   "no puede contener el carácter \"%2\".")
                                        .arg(nombre, caracter),
                       campo};
    }
    // A server the programs read is taken, as older settings wrote it ("http://host"), and
    // stored bare.
    if (!a.directo && proxy::HostDelAjuste(a.servidor).isEmpty()) {
        return Rechazo{valenciano ? QStringLiteral("El servidor del PROXY ha de ser un nom d'equip "
                                                   "o una adreça IP.")
                                  : QStringLiteral("El servidor del PROXY debe ser un nombre de "
                                                   "equipo o una dirección IP."),
                       Campo::Servidor};
    }
    if (!a.directo && !proxy::PuertoProxy(a.puerto)) {
        return Rechazo{valenciano ? QStringLiteral("El port del PROXY ha de ser un número entre 1 "
                                                   "i 65535.")
                                  : QStringLiteral("El puerto del PROXY debe ser un número entre "
                                                   "1 y 65535."),
                       Campo::Puerto};
    }
    return std::nullopt;
}

QString ServidorGuardado(const AjustesProxy &a)
{
    const QString host = a.directo ? QString() : proxy::HostDelAjuste(a.servidor);
    return host.isEmpty() ? a.servidor : host;
}

QString TextoReinicio(bool espanol)
{
    return espanol ? QStringLiteral("Debe parar e iniciar la aplicación para que sus cambios "
                                    "tengan efecto.")
                   : QStringLiteral("Perquè tinguen efecte els canvis cal parar i iniciar "
                                    "l'aplicació.");
}

QString TextoErrorLectura(const QString &motivo)
{
    return QStringLiteral("ERROR al leer el fichero de configuración:\r\n") + motivo;
}

QString TextoErrorEscritura(const QString &motivo)
{
    return QStringLiteral("ERROR al guardar el fichero de configuración:\r\n") + motivo;
}

} // namespace qlm::enlazador
