/*
 * Decides the checks of the report that span several fields and words their messages in Spanish or
 * Valencian. The tests take plain strings and lists and return a bool, while the message functions
 * take the language number and return finished text; neither kind calls the other, so the caller
 * has to pair a failed test with its message. Nothing is kept between calls, so the functions can
 * be used in any order.
 */
#include "report/solprogramas/ValidacionInforme.h"

namespace qlm::validacion {

namespace {

// Both texts are built before one is chosen, so an argument must be valid to evaluate even when
// its language is not the one wanted.
QString segun(int idioma, const QString &espanol, const QString &valenciano)
{
    return idioma == 0 ? espanol : valenciano;
}

} // namespace

bool faltaAdjunto(bool adjuntaDocumentacion, const QString &rutaPrimeraFila)
{
    // Only the text of the path is tested; the disk is not consulted. With the box unticked the
    // result is false whatever the row holds.
    return adjuntaDocumentacion && rutaPrimeraFila.isEmpty();
}

QString mensajeAdjunto(int idioma)
{
    return segun(idioma,
                 QStringLiteral("Ha de introducir almenos un archivo adjunto dentro del cuadro "
                                "\"Adjuntar archivo\" de la página 2."),
                 QStringLiteral("Ha d'introduir almenys un arxiu adjunt dins del quadre "
                                "\"Adjuntar arxiu\" de la pàgina 2."));
}

QString mensajeApartadoVacio(int apartado, int idioma)
{
    // The order of both arrays is the section numbering: entry 0 is section 1. A change to one
    // array has to be made at the same place in the other.
    static const std::array<QString, 4> espanol = {
        QStringLiteral("CONDICIONES MATERIALES DE TRABAJO"), QStringLiteral("INDIVIDUALES"),
        QStringLiteral("FACTORES RELATIVOS AL AMBIENTE EN EL LUGAR DE TRABAJO"),
        QStringLiteral("ORGANIZACIÓN DEL TRABAJO Y GESTIÓN DE LA PREVENCIÓN")};
    static const std::array<QString, 4> valenciano = {
        QStringLiteral("CONDICIONS MATERIALS DE TREBALL"), QStringLiteral("INDIVIDUALS"),
        QStringLiteral("FACTORS RELATIUS AL AMBIENT EN EL LLOC DE TREBALL"),
        QStringLiteral("ORGANITZACIÓ DEL TREBALL I GESTIÓ DE LA PREVENCIÓ")};
    // This guard protects the reads of both arrays below, since a section of 0 would wrap round to
    // a huge index. A number outside 1 to 4 gives an empty text.
    if (apartado < 1 || apartado > 4)
        return QString();
    // Section 2 gives index 1, so the Spanish message ends in "INDIVIDUALES.".
    const auto i = std::size_t(apartado - 1);
    return segun(idioma,
                 QStringLiteral("Tiene que introducir al menos una línea en la tabla Causas del "
                                "accidente de la causa ") +
                     espanol[i] + u'.',
                 QStringLiteral("Ha d'introduïr almenys una línea en la taula Causes de "
                                "l'accident de la causa ") +
                     valenciano[i] + u'.');
}

bool todasNoProceden(const QStringList &codigos)
{
    // One mark per section, starting false, so an empty list gives false. Repeated codes set the
    // same mark again.
    std::array<bool, 4> marcas{};
    for (const QString &codigo : codigos) {
        const QString limpio = codigo.trimmed();
        for (int i = 0; i < 4; ++i) {
            // For i = 2 the text compared is "39". Other codes are passed over and clear no mark:
            // 19, 29, 39, 49 and 11 together still give true, while 19, 29 and 49 give false.
            if (limpio == QString::number(i + 1) + u'9')
                marcas[std::size_t(i)] = true;
        }
    }
    return marcas[0] && marcas[1] && marcas[2] && marcas[3];
}

QString mensajeNoProceden(int idioma)
{
    return segun(idioma,
                 QStringLiteral("Tiene que introducir al menos una causa en la tabla Causas del "
                                "accidente diferente a No proceden causas."),
                 QStringLiteral("Ha d'introduïr almenys una causa en la taula Causes de "
                                "l'accident diferent a No procedeixen causes."));
}

bool faltaPresentador(const QString &nif, const QString &cif)
{
    // One code of the two is enough; its format is not examined here.
    return nif.isEmpty() && cif.isEmpty();
}

QString mensajePresentador(int idioma)
{
    return segun(idioma,
                 QStringLiteral("Tiene que introducir el Nif del presentador, el Cif del "
                                "presentador o ambos del apartado de Información del presentador."),
                 QStringLiteral("Ha d'introduir el Nif del presentador, el Cif del presentador o "
                                "ambdós de l'apartat d'Informació del presentador."));
}

QString mensajeFueraDeCodigo(int idioma, const QString &campo, const QString &caracter)
{
    // The pieces are joined with + and not through arg(), so a "%1" inside the field's label or
    // the character stays as it is.
    return segun(idioma,
                 QStringLiteral("El campo \"") + campo + QStringLiteral("\" contiene \"") +
                     caracter +
                     QStringLiteral("\", un carácter que no se puede enviar al KORVENAT ni "
                                    "imprimir en el formulario: cámbielo por otro."),
                 QStringLiteral("El camp \"") + campo + QStringLiteral("\" conté \"") + caracter +
                     QStringLiteral("\", un caràcter que no es pot enviar a KORVENAT ni "
                                    "imprimir en el formulari: canvie'l per un altre."));
}

QString nombreTabla(const QString &tabla, int idioma)
{
    if (tabla == u"mem2_2")
        return segun(idioma, QStringLiteral("Causas del accidente"),
                     QStringLiteral("Causes de l'accident"));
    if (tabla == u"c2_ctf")
        return segun(idioma, QStringLiteral("Adjuntar archivo"), QStringLiteral("Adjuntar arxiu"));
    // An unknown table keeps its internal name, so the message still points to something.
    return tabla;
}

} // namespace qlm::validacion
