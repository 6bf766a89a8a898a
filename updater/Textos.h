#pragma once

#include <QString>

// The texts of Montador's window and messages. "es" is Spanish, any other language
// Valencian.
namespace qlm::montador::textos {

struct Par
{
    const char16_t *es;
    const char16_t *val;
};

inline QString en(const QString &idioma, const Par &p)
{
    return QString::fromUtf16(idioma == u"es" ? p.es : p.val);
}

inline constexpr Par kTituloAplicacion{u"Instalador de Programas", u"Instal·lador de Programes"};
inline constexpr Par kComprobando{u"Comprobando si existen programas adicionales:",
                                  u"Comprovant si existeixen programes addicionals:"};
inline constexpr Par kPanel{u"Sistema de instalación de Programas",
                            u"Sistema d'instal·lacìó de Programes"};
inline constexpr Par kDescripcion{u"Descripción:", u"Descripció:"};
inline constexpr Par kDescargando{u"Descargando...", u"Descarregant..."};
inline constexpr Par kInstalando{u"Instalando...", u"Instal·lant..."};
inline constexpr Par kInstalar{u"Instalar", u"Instal·la"};
inline constexpr Par kCancelar{u"Cancelar", u"Cancel·la"};
inline constexpr Par kFinalizar{u"Finalizar", u"Finalitzar"};
inline constexpr Par kSalir{u"Salir", u"Salir"};
inline constexpr Par kComprobarVersion{u"Comprobar version.", u"Comprobar version."};

inline constexpr Par kNuevos{u"Nuevos programas disponibles: ", u"Nous programes disponibles: "};
inline constexpr Par kPrimeroRivido{u"Actualice primero la versión del Rivido",
                                    u"Actualitze primer la versió del Rivido"};
inline constexpr Par kNoEncontrados{u"No se han encontrado nuevos programas",
                                    u"No s'han trobat nous programes"};
inline constexpr Par kCabeceraAlerta{u"Bru-k KORVENAT - Instalador de programas",
                                     u"Bru-k KORVENAT - Instal·lador de programes"};
inline constexpr Par kErrorServidor1{
    u"Se ha producido un error en la comunicación con el servidor de actualizaciones.",
    u"S'ha produït un error en la comunicació amb el servidor d'actualitzacions."};
inline constexpr Par kErrorServidor2{
    u"Compruebe que la configuración de conexión a Internet esté siendo detectada.",
    u"Comprove que la configuració de connexió a Internet estiga detectada correctament."};

inline constexpr Par kDescargandoAplicacion{u"Descargando aplicación ...",
                                            u"Descarregant aplicació ..."};
inline constexpr Par kInstalandoAplicacion{u"Instalando aplicación ...",
                                           u"Instal·lant aplicació ..."};
inline constexpr Par kInstalacionCorrecta{u"Instalación realizada correctamente.",
                                          u"Instal·lació realitzada correctament."};
// A run in which some setup could not be downloaded, checked or run does not end as a
// success.
inline constexpr Par kInstalacionConErrores{
    u"La instalación no se ha completado: algunos programas no se han instalado.",
    u"La instal·lació no s'ha completat: alguns programes no s'han instal·lat."};
inline constexpr Par kErrorAlInstalar{u"Se ha producido un error al instalar: ",
                                      u"S'ha produït un error al instal·lar: "};

inline constexpr Par kFiltroPaquetes{u"Ficheros instaladores (*.ins)",
                                     u"Ficheros instaladores (*.ins)"};
inline constexpr Par kInstalandoLocal{u"Instalando ...", u"Instal·lant ..."};
inline constexpr Par kVaciarUpdates{
    u"Para una correcta actualización es recomendable vaciar el directorio \"updates\" de la "
    u"aplicación.",
    u"Per a una correcta actualització és recomanable buidar el directori \"updates\" de "
    u"l'aplicació."};
inline constexpr Par kFormatoNoReconocido{u"Formato de archivo no reconocido.",
                                          u"Format d'arxiu no reconegut."};
inline constexpr Par kCorrupto{u"El archivo está corrupto. Vuelva a obtener el fichero.",
                               u"L'arxiu está corrupte. Torne a obtindre el fitxer."};
inline constexpr Par kYaInstalada{
    u"La versión que intenta actualizar ya ha sido instalada anteriormente.",
    u"La versió que intenta actualitzar ja ha estat instal·lada anteriorment."};
inline constexpr Par kActualizacionCorrecta{u"Actualización realizada correctamente.",
                                            u"Actualizació realitzada correctament."};

inline const QString kSoloDesdeLanzador =
    QStringLiteral("La aplicación sólo puede iniciarse desde el Bru-k KORVENAT.");
inline const QString kModoLocal = QStringLiteral("Modo local");

} // namespace qlm::montador::textos
