/*
 * Turns a connection error code into the sentence shown for it, from two constant tables scanned
 * row by row. A code is compared whole against the first table, and only if no row equals it is it
 * searched for the codes of the second, so a longer text with a socket number or HTTP status
 * inside it still finds its message. One family of reply words is handled before both tables,
 * because its result is built from the code itself. The first row that matches decides, so the
 * order of the tables and of their rows is part of the behaviour. Nothing here keeps state between
 * calls.
 */
#include "net/MensajesConexion.h"

#include <array>

namespace qlm {

namespace {

// One row, shared by both tables; the table a row stands in decides how its code is matched. The
// pointers refer to string literals, which last as long as the program, so nothing has to be freed
// and the tables can be built at compile time.
struct Fila
{
    // Must be spelled exactly as the code that ThttpRTC reports: renaming "lenta" or "PROXY" on
    // one side alone leaves that failure without a message. It must not be empty in the second
    // table, where an empty code would be contained in any text and hide the rows after it.
    const char16_t *codigo;
    // Also the text used when the next field is null, so it has to be filled in every row. In
    // several of those rows, such as "10050", the wording here is Spanish and is given for both
    // languages.
    const char16_t *valenciano;
    const char16_t *castellano; // null: the same text in both languages
};

// Exact codes. "cancelado", "SSL", "PROXY" and "lenta" are the client's own codes for a cancel,
// a server whose identity could not be verified, an unreachable proxy and a transfer that kept
// moving, but too slowly to ever end.
constexpr std::array exactas{
    Fila{u"0",
         u"Error transferint dades amb el servidor. Comprove que la seua connexió a internet està "
         u"habilitada. ",
         u"Error transfiriendo datos con el servidor. Compruebe que su conexión a internet esté "
         u"habilitada. "},
    Fila{u"acceso", u"Vosté no està autoritzat per usar aquest servici.",
         u"Usted no esta autorizado para usar este servicio."},
    Fila{u"version",
         u"Vosté te instal·lada la versió ? es necessari que s'actualitze a l'última versió.",
         u"Usted tiene instalada la versión ? es necesario que se actualize a la última versión."},
    Fila{u"HASHROIN", u"Error de seguretat, per favor intente-ho mes tard.",
         u"Error de seguridad, por favor intentelo más tarde."},
    Fila{u"BORRAR", u"Error de configuració del servidor.",
         u"Error de configuración del servidor."},
    Fila{u"OK", u"ok", nullptr},
    Fila{u"DECATEGORIA", u"ok", nullptr},
    Fila{u"cancelado", u"La connexió ha sigut cancel·lada per l'usuari.",
         u"La conexión ha sido cancelada por el usuario."},
    Fila{u"SSL",
         u"No s'ha pogut comprovar la identitat del servidor (certificat no vàlid o no fiable).",
         u"No se ha podido comprobar la identidad del servidor (certificado no válido o no "
         u"fiable)."},
    Fila{u"PROXY",
         u"No s'ha pogut connectar a través del servidor proxy. Revise la configuració del proxy "
         u"(servidor, port, usuari i contrasenya).",
         u"No se ha podido conectar a través del servidor proxy. Revise la configuración del proxy "
         u"(servidor, puerto, usuario y contraseña)."},
    Fila{u"lenta",
         u"Error transferint dades amb el servidor. La transferència era massa lenta: les dades "
         u"arribaven tan a poc a poc que no podia acabar. Comprove la seua connexió a internet i "
         u"torne a provar-ho més tard.",
         u"Error transfiriendo datos con el servidor. La transferencia era demasiado lenta: los "
         u"datos llegaban tan despacio que no podía terminar. Compruebe su conexión a internet y "
         u"vuelva a intentarlo más tarde."},
};

// Codes contained in the given one, without regard to case, tested in this order.
constexpr std::array contenidas{
    Fila{u"10022",
         u"Error transferint dades amb el servidor. És possible que un tallafocs del seu sistema "
         u"operatiu o antivirus este bloquejant la connexió. Deshabilite el tallafocs o "
         u"configure'l per a permetre l'accés de l'aplicació.",
         u"Error transfiriendo datos con el servidor. Es posible que un cortafuegos de su sistema "
         u"operativo o antivirus esté bloqueando la conexión. Deshabilite el cortafuegos o "
         u"configurelo para permitir el acceso de la aplicación."},
    Fila{u"10061",
         u"Error transferint dades amb el servidor. És possible que el servidor no es trobe "
         u"disponible en aquest moment. Prove a realitzar la connexió més tard.",
         u"Error transfiriendo datos con el servidor. Es posible que el servidor no se encuentre "
         u"disponible en este momento. Pruebe a realizar la connexión mas tarde."},
    Fila{u"11001",
         u"Error transferint dades amb el servidor. Comprove que la seua connexió a internet està "
         u"habilitada.  Anar a Inici, Panell de Control, Connexions de Xarxa i comprove que la "
         u"seua connexió està habilitada i connectada.",
         u"Error transfiriendo datos con el servidor. Compruebe que su conexión a internet esté "
         u"habilitada.  Ir a Inici, Panel de Control, Conexiones de Red y compruebe que su "
         u"conexión está habilitada y conectada."},
    Fila{u"10025", u"La IP proveída no es valida o el Servidor no existe.", nullptr},
    Fila{u"10038", u"Socket invalido o no conectado al sistema remoto.", nullptr},
    Fila{u"10039", u"Se requiere una dirección de destino.", nullptr},
    Fila{u"10041", u"El puerto especificado es de socket incorrecto.", nullptr},
    Fila{u"10042", u"La opción es desconocida o no soportado.", nullptr},
    Fila{u"10043", u"El puerto especifico no es soportado.", nullptr},
    Fila{u"10048", u"La dirección especificada ya esta en uso.", nullptr},
    Fila{u"10049", u"La dirección especificada no esta disponible.", nullptr},
    Fila{u"10050", u"La red no esta disponible.", nullptr},
    Fila{u"10051", u"La red no es alcanzable.", nullptr},
    Fila{u"10052", u"La conexión de red ha sido reiniciada.", nullptr},
    Fila{u"10053", u"La conexión actual ha sido terminada por la red o por el intermediario.",
         nullptr},
    Fila{u"10054",
         u"Connexió rebutjada pel seu ordinador. Revise la configuració d'internet i torne a "
         u"provar-ho.",
         u"Conexión rechazada per su ordenador. Revise la configuración de internet y vuelva a "
         u"provarlo."},
    Fila{u"10055", u"No hay espacio en el Buffer. El socket no se puede conectar.", nullptr},
    Fila{u"10056", u"El socket ya esta conectado.", nullptr},
    Fila{u"10057", u"El socket actual no se ha conectado.", nullptr},
    Fila{u"10058", u"La conexión ha sido apagada.", nullptr},
    Fila{u"10060", u"La conexión actual excedió el tiempo de espera.", nullptr},
    Fila{u"10063", u"El nombre del servidor es muy largo.", nullptr},
    Fila{u"10064",
         u"El cable de xarxa està desconnectat. vagi a la clavilla i assegure's que està "
         u"connectat correctament.",
         u"El cable de red está desconectado. vaya a la clavija y asegurese que está conectado "
         u"correctamente."},
    Fila{u"10065", u"El servidor no es alcanzable por el momento.", nullptr},
    Fila{u"10091", u"El sistema remoto no esta listo.", nullptr},
    Fila{u"10092", u"La versión actual del Socket no es soportada por la aplicación.", nullptr},
    Fila{u"10093", u"El Socket API no ha sido inicializado.", nullptr},
    Fila{u"10101", u"El socket ha sido desconectado.", nullptr},
    Fila{u"11002", u"El Servidor no puede ser encontrado, reintentar.", nullptr},
    Fila{u"11004",
         u"Error transfiriendo datos con el servidor. Comprove que es troba connectat a Internet "
         u"abans d'enviar les dades. Descripció de l'error: El servidor remot no pot trobar-se.",
         u"Error transfiriendo datos con el servidor. Compruebe que se encuentra conectado a "
         u"Internet antes de enviar los datos. Descripción del error: El servidor remoto no pudo "
         u"ser encontrado."},
    Fila{u"Read Timeout",
         u"Error transfiriendo datos con el servidor. Comprove que es troba connectat a Internet "
         u"abans d'enviar les dades. Descripció de l'error: Temps de resposta esgotat.",
         u"Error transfiriendo datos con el servidor. Compruebe que se encuentra conectado a "
         u"Internet antes de enviar los datos. Descripción del error: Tiempo de respuesta "
         u"agotado."},
    Fila{u"403",
         u"No es pot accedir al servidor, comprove que el seu usuari i contrasenya del Proxy son "
         u"correctes.",
         u"No se puede acceder al servidor, compruebe que su usuario y contraseña del Proxy son "
         u"correctos."},
    Fila{u"407",
         u"No es pot accedir al servidor, comprove que el seu usuari i contrasenya del Proxy son "
         u"correctes.",
         u"No se puede acceder al servidor, compruebe que su usuario y contraseña del Proxy son "
         u"correctos."},
    Fila{u"504", u"El servidor remot no pot ser trobat a causa de la configuració del Proxy.",
         u"El servidor remoto no pudo ser encontrado debido a la configuración del Proxy."},
    Fila{u"200", u"Correcte: HTTP 1.1 200 OK", u"Correcto: HTTP 1.1 200 OK"},
    Fila{u"404", u"No s'ha tobat la direcció indicada",
         u"No se ha encontrado la dirección indicada"},
    Fila{u"500", u"Error intern al servidor", u"Error interno en el servidor"},
    Fila{u"502", u"No s'ha trobat la direcció indicada (gateway o proxy)",
         u"No se ha encontrado la dirección indicada (gateway o proxy)"},
    Fila{u"503", u"Servici no disponible", u"Servicio no disponible"},
};

// Picks the row's wording for the language and gives it as a new QString.
QString texto(const Fila &fila, bool castellano)
{
    // The null test keeps a row with a single text from handing on a null pointer: "10050" asked
    // for in Spanish gives "La red no esta disponible." from the first column.
    const char16_t *t = castellano && fila.castellano ? fila.castellano : fila.valenciano;
    // No length is passed, so the text is read up to its terminating zero.
    return QString::fromUtf16(t);
}

} // namespace

// Goes from the most specific match to the loosest: the word with a suffix, then equality, then
// containment. Moving the containment scan forward would let a short number found inside a text
// win over an exact row.
QString MensajeError(const QString &codigo, const QString &codigoIdioma)
{
    if (codigo.isEmpty())
        return QString();
    // The comparison is exact and minds case, so "ES" or "es_ES" selects Valencian.
    const bool castellano = codigoIdioma == u"es";
    // Must come before the tables: with something after the word, the code equals no row of the
    // first one. The language plays no part in this result.
    if (codigo.startsWith(u"DECATEGORIA")) {
        // 11 is the length of "DECATEGORIA", and both must change together. Blanks around the rest
        // are dropped, so "DECATEGORIA 7" gives "vact7".
        const QString resto = codigo.mid(11).trimmed();
        // The bare word has nothing to append and goes on to the first table, where its row gives
        // "ok".
        if (!resto.isEmpty())
            return QStringLiteral("vact") + resto;
    }
    // "0" belongs in this table because it is a digit of nearly every socket number: matched by
    // containment, it would take "10061" as well.
    for (const Fila &fila : exactas) {
        // Case counts here, unlike in the second scan: "SSL" is found and "ssl" is not.
        if (codigo == QStringView(fila.codigo))
            return texto(fila, castellano);
    }
    // A text holding two listed codes gets the message of the earlier row, so "Read Timeout 504"
    // is worded as the timeout.
    for (const Fila &fila : contenidas) {
        // The code may stand anywhere, even inside a longer number: "Socket Error # 10061" finds
        // the "10061" row, but a new row "100" placed ahead of it would take that text first.
        if (codigo.contains(QStringView(fila.codigo), Qt::CaseInsensitive))
            return texto(fila, castellano);
    }
    // A status without a row, such as 401, ends here. The caller gets the same empty text as for
    // an empty code and has to word the failure itself.
    return QString();
}

} // namespace qlm
