/*
 * Holds each text shown to the user as a pair of literals, Spanish and Valencian, and picks one of
 * them by language code through en(). The pairs are constants with no state, and many are patterns
 * whose %1, %2 and %3 the caller fills after choosing the language. Some are whole sentences and
 * others are fragments that fit inside another pattern, so capitals, final stops and trailing
 * spaces are part of how they combine. Both halves of a pair must keep the same placeholders with
 * the same meaning.
 */
#pragma once

#include <QString>

// The texts of Montador's window and messages. "es" is Spanish, any other language
// Valencian.
namespace qlm::montador::textos {

struct Par
{
    // Both point to null-terminated literals that last as long as the program, so a Par can be
    // copied freely and owns nothing.
    const char16_t *es;
    const char16_t *val;
};

// What a language code means here, for Montador's texts and for Qt's alike.
inline bool enValenciano(const QString &idioma)
{
    // The comparison is exact and case-sensitive: "ES", "es_ES" and an empty code all count as
    // Valencian.
    return idioma != u"es";
}

inline QString en(const QString &idioma, const Par &p)
{
    // fromUtf16 reads up to the terminating null and copies, so the result does not depend on the
    // Par.
    return QString::fromUtf16(enValenciano(idioma) ? p.val : p.es);
}

// `inline` gives every source file that includes this header the same single object.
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

// Ends in a space because the names are meant to follow directly.
inline constexpr Par kNuevos{u"Nuevos programas disponibles: ", u"Nous programes disponibles: "};
inline constexpr Par kPrimeroRivido{u"Actualice primero la versión del Rivido",
                                    u"Actualitze primer la versió del Rivido"};
inline constexpr Par kNoEncontrados{u"No se han encontrado nuevos programas",
                                    u"No s'han trobat nous programes"};
inline constexpr Par kCabeceraAlerta{u"Bru-k KORVENAT - Instalador de programas",
                                     u"Bru-k KORVENAT - Instal·lador de programes"};
// The first of two separate sentences; the second, kErrorServidor2, tells the user what to look
// at.
inline constexpr Par kErrorServidor1{
    u"Se ha producido un error en la comunicación con el servidor de actualizaciones.",
    u"S'ha produït un error en la comunicació amb el servidor d'actualitzacions."};
inline constexpr Par kErrorServidor2{
    u"Compruebe que la configuración de conexión a Internet esté siendo detectada.",
    u"Comprove que la configuració de connexió a Internet estiga detectada correctament."};

// A longer wording than kDescargando, with a space before the dots; the two are separate texts and
// changing one leaves the other as it is.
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
// An unfinished sentence: the colon and the space lead into whatever failed.
inline constexpr Par kErrorAlInstalar{u"Se ha producido un error al instalar: ",
                                      u"S'ha produït un error al instal·lar: "};

// This has the form of a Qt file dialog filter: the part in brackets is the pattern that selects
// the files, so "(*.ins)" must stay intact in both languages.
inline constexpr Par kFiltroPaquetes{u"Ficheros instaladores (*.ins)",
                                     u"Ficheros instaladores (*.ins)"};
inline constexpr Par kInstalandoLocal{u"Instalando ...", u"Instal·lant ..."};
// Adjacent literals are joined into one, so the space at the end of each piece is what separates
// the words.
inline constexpr Par kVaciarUpdates{
    u"Para una correcta actualización es recomendable vaciar el directorio \"updates\" de la "
    u"aplicación.",
    u"Per a una correcta actualització és recomanable buidar el directori \"updates\" de "
    u"l'aplicació."};
inline constexpr Par kFormatoNoReconocido{u"Formato de archivo no reconocido.",
                                          u"Format d'arxiu no reconegut."};
// Worded for a damaged package, the case Resultado::Corrupto describes, as opposed to a file that
// is no package at all.
inline constexpr Par kCorrupto{u"El archivo está corrupto. Vuelva a obtener el fichero.",
                               u"L'arxiu está corrupte. Torne a obtindre el fitxer."};
// Nothing failed here: this is the situation of Resultado::NadaNuevo, with every packaged program
// already present.
inline constexpr Par kYaInstalada{
    u"La versión que intenta actualizar ya ha sido instalada anteriormente.",
    u"La versió que intenta actualitzar ja ha estat instal·lada anteriorment."};
inline constexpr Par kActualizacionCorrecta{u"Actualización realizada correctamente.",
                                            u"Actualizació realitzada correctament."};

// Why a reply or a package manifest cannot be read: a lead-in naming the document, then the
// reason, with the line and column where the reader stopped when it stopped in the text.
inline constexpr Par kRespuestaNoValida{u"La respuesta del servidor de actualizaciones no es "
                                        u"válida: %1",
                                        u"La resposta del servidor d'actualitzacions no és "
                                        u"vàlida: %1"};
// %1 takes the reason, which brings its own final stop.
inline constexpr Par kManifiestoNoValido{u"El índice «ap.xml» del paquete no es válido: %1",
                                         u"L'índex «ap.xml» del paquet no és vàlid: %1"};
inline constexpr Par kEnLineaColumna{u"%1 (línea %2, columna %3).", u"%1 (línia %2, columna %3)."};
inline constexpr Par kXmlFinPrematuro{u"el documento termina antes de tiempo",
                                      u"el document acaba abans d'hora"};
inline constexpr Par kXmlEtiquetas{u"la etiqueta de cierre no corresponde a la de apertura",
                                   u"l'etiqueta de tancament no correspon a la d'obertura"};
inline constexpr Par kXmlContenidoExtra{u"hay contenido tras el final del documento",
                                        u"hi ha contingut després del final del document"};
inline constexpr Par kXmlCaracter{u"hay un carácter no válido", u"hi ha un caràcter no vàlid"};
inline constexpr Par kXmlEtiquetaEsperada{u"falta la etiqueta de apertura del documento",
                                          u"falta l'etiqueta d'obertura del document"};
// %1 is the entity's name without "&" and ";", as the quotation marks already set it off.
inline constexpr Par kXmlEntidad{u"la entidad «%1» no está declarada",
                                 u"l'entitat «%1» no està declarada"};
// %1 is what was expected and %2 what was found. The found text comes from the document and may
// itself hold a "%1"; passing both to a single arg() call keeps inserted text from being taken for
// a placeholder.
inline constexpr Par kXmlEsperado{u"se esperaba %1 y se ha encontrado «%2»",
                                  u"s'esperava %1 i s'ha trobat «%2»"};
inline constexpr Par kXmlInesperado{u"no se esperaba «%1»", u"no s'esperava «%1»"};
inline constexpr Par kXmlAtributoRepetido{u"el atributo «%1» está repetido",
                                          u"l'atribut «%1» està repetit"};
inline constexpr Par kXmlCodificacion{u"la codificación de caracteres no se reconoce",
                                      u"la codificació de caràcters no es reconeix"};
// The general reason, for malformed text that none of the more precise ones describes.
inline constexpr Par kXmlMalFormado{u"el documento no está bien formado",
                                    u"el document no està ben format"};
// About content rather than syntax: the XML may be well formed and still have a root other than
// `apps`.
inline constexpr Par kXmlNoEsApps{u"el documento no es una lista de programas («apps»)",
                                  u"el document no és una llista de programes («apps»)"};
// For an element such as a name or a version that has child elements where plain text is needed.
inline constexpr Par kXmlNoEsTexto{u"el elemento «%1» no contiene solo texto",
                                   u"l'element «%1» no conté només text"};
// One program twice in a reply: both would be downloaded into one file, the second over the
// first.
inline constexpr Par kProgramaRepetido{u"nombra dos veces el programa «%1».",
                                       u"nomena dues vegades el programa «%1»."};

// Why an offline package cannot be installed (what the user reads after "Error:").
inline constexpr Par kPaqueteFalta{u"Falta «%1» en el paquete.", u"Falta «%1» en el paquet."};
// Like the other package texts that end in a stop, a whole sentence; %1 is the folder.
inline constexpr Par kPaqueteSinCarpeta{u"No existe la carpeta %1.", u"No existeix la carpeta %1."};
inline constexpr Par kPaqueteCrearCarpeta{u"No se puede crear la carpeta %1.",
                                          u"No es pot crear la carpeta %1."};
// %1 is what stands in the way and %2 what could not be installed; swapping them would tell the
// user to remove the wrong thing.
inline constexpr Par kPaqueteEnElCamino{u"%1 impide instalar «%2»: quítelo e inténtelo de nuevo.",
                                        u"%1 impedeix instal·lar «%2»: lleveu-lo i torneu-ho a "
                                        u"intentar."};
// %1 is the place, %2 the bytes needed and %3 the bytes free: needing 5000 with 1200 free reads
// "hacen falta 5000 bytes y hay 1200."
inline constexpr Par kPaqueteEspacio{
    u"No hay espacio suficiente en %1: hacen falta %2 bytes y hay %3.",
    u"No hi ha prou espai en %1: calen %2 bytes i n'hi ha %3."};
// Has no final stop because the cause ends the sentence; kNoEsCarpeta and kNoAbierto are worded to
// fit there.
inline constexpr Par kPaqueteEscribir{u"No se puede escribir el fichero: %1",
                                      u"No es pot escriure el fitxer: %1"};
inline constexpr Par kPaqueteMemoria{
    u"No hay memoria suficiente para instalar el paquete. Cierre otros programas e inténtelo "
    u"de nuevo.",
    u"No hi ha prou memòria per a instal·lar el paquet. Tanqueu altres programes i torneu-ho "
    u"a intentar."};
// Has no placeholder, so it can be shown when nothing is known about the cause.
inline constexpr Par kPaqueteInesperado{
    u"Se ha producido un error inesperado al instalar el paquete.",
    u"S'ha produït un error inesperat en instal·lar el paquet."};

// Why a downloaded setup is not run (what the user reads in brackets after its path).
inline constexpr Par kNombreNoValido{u"nombre de programa no válido", u"nom de programa no vàlid"};
// Lower case and no stop, like its neighbours, since it is read inside brackets.
inline constexpr Par kDireccionNoValida{u"dirección no válida", u"adreça no vàlida"};
inline constexpr Par kProxyNoValido{u"servidor proxy no válido", u"servidor proxy no vàlid"};
// The matching limit is OpcionesRed::maxFirma, 4096 bytes by default.
inline constexpr Par kFirmaGrande{u"firma demasiado grande", u"signatura massa gran"};
// The matching limit is OpcionesRed::maxSetup, by default 1 << 30, that is 1073741824 bytes.
inline constexpr Par kSetupGrande{u"programa de instalación demasiado grande",
                                  u"programa d'instal·lació massa gran"};
// Fits a reply for which Vencida() is true and Lenta() false: nothing came over a whole limit.
inline constexpr Par kTiempoAgotado{u"el servidor no ha respondido en el tiempo previsto",
                                    u"el servidor no ha respost en el temps previst"};
// Fits a reply for which Lenta() is true. Vencida() is true then as well, so Lenta() has to be
// asked first to tell the two apart.
inline constexpr Par kDescargaLenta{u"la descarga era demasiado lenta para poder terminar",
                                    u"la descàrrega era massa lenta per a poder acabar"};
inline constexpr Par kSinFirma{u"sin firma válida", u"sense signatura vàlida"};
inline constexpr Par kProgramaCambiado{u"el programa ha cambiado tras su comprobación",
                                       u"el programa ha canviat després de la seua comprovació"};
// %1 is the number the setup program returned when it ended.
inline constexpr Par kCodigoSalida{u"código de salida %1", u"codi d'eixida %1"};

// Why the signature of a setup does not check.
inline constexpr Par kFirmaForma{u"la firma no tiene la forma esperada",
                                 u"la signatura no té la forma esperada"};
inline constexpr Par kSinMemoria{u"sin memoria", u"sense memòria"};
inline constexpr Par kClaveNoValida{u"la clave pública de las actualizaciones no es válida",
                                    u"la clau pública de les actualitzacions no és vàlida"};
// The check itself could not be carried out, which says nothing about the program;
// kFirmaNoCorresponde is for a check that ran and did not match.
inline constexpr Par kFirmaNoComprobable{u"no se puede comprobar la firma",
                                         u"no es pot comprovar la signatura"};
inline constexpr Par kFirmaNoCorresponde{u"la firma no corresponde al programa descargado",
                                         u"la signatura no correspon al programa descarregat"};

// Why a file cannot be written into its folder.
inline constexpr Par kNoEsCarpeta{u"%1 no es una carpeta", u"%1 no és una carpeta"};
// %1 is the file, put first so that the text still reads well after the colon of kPaqueteEscribir.
inline constexpr Par kNoAbierto{u"%1: no abierto", u"%1: no obert"};

// A plain QString and not a Par: it exists in Spanish only and is used without en(), whatever the
// language.
inline const QString kSoloDesdeLanzador =
    QStringLiteral("La aplicación sólo puede iniciarse desde el Bru-k KORVENAT.");
inline const QString kModoLocal = QStringLiteral("Modo local");

} // namespace qlm::montador::textos
