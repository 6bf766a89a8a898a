// The launcher's menu file, enciphered as the installation ships it, read and walked the way
// the launcher builds its pages and runs an entry. Every value read goes through the menu's
// own error handling, and a library is only ever found inside the launcher's folder, links
// and ".." included.
#include "core/TCrypto.h"
#include "launcher/Entradas.h"
#include "launcher/UCargaMenu.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

#include <QFileInfo>

#include <unistd.h>

using namespace qlm;
using namespace qlm::lanzador;

namespace {

// The launcher's folder with a library of its own, one in a subfolder, and a link in it to
// a library outside.
const QString &carpetaLanzador()
{
    static const QString carpeta = [] {
        const QDir raiz(fuzz::carpeta());
        raiz.mkpath(QStringLiteral("lanzador/sub"));
        raiz.mkpath(QStringLiteral("fuera"));
        for (const char *f : {"lanzador/libEnlazador.so", "lanzador/sub/libOtra.so",
                              "fuera/libFuera.so", "fuera/Fuera.exe"}) {
            QFile fichero(raiz.filePath(QString::fromLatin1(f)));
            (void)fichero.open(QIODevice::WriteOnly);
        }
        (void)::symlink(
            "../fuera/libFuera.so",
            QFile::encodeName(raiz.filePath(QStringLiteral("lanzador/libEnlace.so"))).constData());
        return QFileInfo(raiz.filePath(QStringLiteral("lanzador"))).canonicalFilePath();
    }();
    return carpeta;
}

void recorrerEntrada(const UCargaMenu::TXMLSubentradaType &sub, const QString &idioma)
{
    (void)AjustarTitulo(TituloEnIdioma(sub.Get_Titulo(), idioma), 20);
    const QString tipo = sub.Get_tipo();
    const QStringList valores = ValoresParametros(sub);
    if (tipo == u"exe") {
        (void)sub.Get_modo();
        (void)ArgumentosPrograma(1, valores);
        (void)RutaPrograma(carpetaLanzador(), sub.Get_ruta());
    } else if (tipo == u"funcion") {
        const auto funcion = sub.Get_Funcion();
        if (funcion.Get_nombre() == u"cambiaridioma")
            (void)funcion.Get_Parametros().Items(0).Text();
    } else {
        (void)sub.Get_Funcion().Get_nombre();
        (void)TextoParametrosBiblioteca(valores);
        const BibliotecaLocalizada b = LocalizarBiblioteca(carpetaLanzador(), sub.Get_ruta());
        if (b.estado == BibliotecaLocalizada::Estado::Encontrada)
            FUZZ_CHECK(QFileInfo(b.ruta).absolutePath() == carpetaLanzador());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::conClave();
    const QString fichero = QDir(carpetaLanzador()).filePath(QStringLiteral("menu.bd"));
    static const TCrypto crypto;
    FUZZ_CHECK(crypto.escribirCifrado(fichero, fuzz::bytes(data, size), false));

    QString error;
    auto menu = UCargaMenu::LeerMenu(fichero, &error);
    if (!menu) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    for (const QString &idioma : {QStringLiteral("es"), QStringLiteral("val")}) {
        try {
            const auto entradas = UCargaMenu::GetMenu(*menu).Get_Entradas();
            for (int e = 0; e < entradas.Count() && e < 20; ++e) {
                const auto entrada = entradas.Items(e);
                (void)TituloEnIdioma(entrada.Get_Titulo(), idioma);
                const auto subs = entrada.Get_Subentradas();
                for (int s = 0; s < subs.Count() && s < 50; ++s)
                    recorrerEntrada(subs.Items(s), idioma);
            }
        } catch (const xml::XmlError &e) {
            FUZZ_CHECK(!e.message().isEmpty());
        }
    }
    return 0;
}
