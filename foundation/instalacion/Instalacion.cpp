/*
 * Checks that an installation is whole: the encrypted list is deciphered in memory, split into
 * lines, and each line after the first is looked up as a file under the program folder.
 */
#include "instalacion/Instalacion.h"

#include "core/TCrypto.h"
#include "core/Win1252.h"
#include "instalacion/Rutas.h"

#include <QFileInfo>

namespace qlm::instalacion {

QStringList LineasDeTexto(const QString &texto)
{
    QStringList lineas;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n) {
        const qsizetype inicio = i;
        while (i < n && texto[i] != u'\r' && texto[i] != u'\n')
            ++i;
        lineas.append(texto.mid(inicio, i - inicio));
        // CR LF is taken as one break, while two breaks in a row give an empty line: "a", CR LF,
        // CR LF, "b" yields "a", "" and "b".
        if (i < n && texto[i] == u'\r')
            ++i;
        if (i < n && texto[i] == u'\n')
            ++i;
    }
    return lineas;
}

bool compruebaficheros(const QString &carpetaPrograma, const QString &rutaListas,
                       QStringList *faltan)
{
    const QString lista =
        rutas::Resolver(carpetaPrograma, rutaListas + QString::fromLatin1(kListaFicheros));
    auto falla = [&](const QString &que) {
        if (faltan)
            faltan->append(que);
        return false;
    };
    if (!QFileInfo(lista).isFile())
        return falla(rutaListas + QString::fromLatin1(kListaFicheros));
    // Read in memory: a plain copy beside the list would only be one more file to clean up.
    const TCrypto crypto;
    const auto plano = crypto.DescifrarFicheroAStream(lista);
    if (!plano)
        return falla(rutaListas + QString::fromLatin1(kListaFicheros));

    const QStringList lineas = LineasDeTexto(fromWin1252(*plano));
    bool completa = true;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        if (!QFileInfo(rutas::Resolver(carpetaPrograma, lineas[i])).isFile()) {
            completa = false;
            falla(lineas[i]);
        }
    }
    return completa;
}

} // namespace qlm::instalacion
