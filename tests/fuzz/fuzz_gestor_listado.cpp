// The report manager's listing of a reports folder: the state it shows for a file is the
// state the report opens with, and a file that does not open is listed as damaged. The first
// byte chooses how the rest, the report's text, is stored: bit 0 in the older unpadded form,
// bit 1 under the ".bd" extension.
#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "core/XmlBinding.h"
#include "shell/EstadoInforme.h"
#include "shell/GestorInformes.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

#include <QDir>
#include <QFile>

using namespace qlm;

namespace {

// The manager's opening: the older form converted, the program and version checked, then the
// report read as its window reads it.
gestor::Estado alAbrir(const QString &ruta, const TCrypto &crypto)
{
    try {
        informe::ComprobarFormatoFichero(ruta, crypto);
        gestor::ComprobarVersionFichero(ruta, crypto, QStringLiteral("QUELM07"),
                                        QStringLiteral("06/09/2007"));
        xml::XmlDocument documento = informe::cargarInforme(ruta, crypto);
        const auto raiz = FicheroDatos::Getsolicitud(documento);
        const auto cabecera = raiz.Get_cabecera();
        raiz.Get_datos().Get_campos();
        const QString estado = cabecera.Get_estado();
        cabecera.Get_codigoKORVENAT();
        cabecera.Get_hash();
        cabecera.Get_version();
        if (estado == u"Presentada")
            return gestor::Estado::Presentada;
        if (estado == u"Validada")
            return gestor::Estado::Validada;
        return gestor::Estado::Ninguno;
    } catch (const xml::XmlError &) {
        return gestor::Estado::Danado;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzz::conClave();
    static const TCrypto crypto;
    const bool antiguo = data[0] & 1;
    const QString extension = data[0] & 2 ? QStringLiteral(".bd") : QStringLiteral(".qlm");
    const QByteArray texto = fuzz::bytes(data + 1, size - 1);

    // The quick pass never tells another state than the full reading.
    if (const auto rapido = gestor::estadoSinDocumento(texto)) {
        xml::XmlDocument documento;
        FUZZ_CHECK(documento.parse(texto));
        FUZZ_CHECK(*rapido == gestor::estadoDeDocumento(documento));
    }

    const QString carpeta = QDir(fuzz::carpeta()).filePath(QStringLiteral("Solicitudes"));
    QDir(carpeta).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(carpeta));
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("Informe") + extension);
    {
        QFile f(ruta);
        const QByteArray cifrado =
            crypto.cifrarCon(texto, !antiguo, QByteArray(8, 's'), QByteArray(16, 'v'));
        FUZZ_CHECK(f.open(QIODevice::WriteOnly) && f.write(cifrado) == cifrado.size());
    }

    const QList<gestor::Entrada> lista = gestor::listar(carpeta, crypto);
    FUZZ_CHECK(lista.size() == 1);
    FUZZ_CHECK(lista[0].nombre == u"Informe");
    FUZZ_CHECK(lista[0].ruta == ruta);
    FUZZ_CHECK(lista[0].estado == alAbrir(ruta, crypto));
    return 0;
}
