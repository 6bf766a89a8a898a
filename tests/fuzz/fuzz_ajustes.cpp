// The settings text between the launcher and the updaters. Whatever the updater accepts, the
// launcher can write again and the updater reads back the same; whatever values the launcher
// is given, it either names the field it refuses or writes a text that reads back field by
// field (less only what Windows-1252 cannot carry).
#include "ajustes/DatosActualizacion.h"
#include "core/Win1252.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

using namespace qlm::ajustes;

namespace {

QString comoSeEnvia(const QString &valor)
{
    return qlm::fromWin1252(qlm::toWin1252(valor));
}

void leerEscribirLeer(const QByteArray &texto)
{
    DatosActualizacion leidos;
    try {
        leidos = LeerTexto(texto);
    } catch (const ErrorDatos &e) {
        FUZZ_CHECK(!e.texto().isEmpty());
        return;
    }
    for (const Grupo grupo : {Grupo::Instalador, Grupo::Actualizador}) {
        CampoNoValido fallo;
        const QByteArray escrito = ConstruirTexto(leidos, grupo, &fallo);
        FUZZ_CHECK(!fallo.existe());
        FUZZ_CHECK(LeerTexto(escrito) == leidos);
    }
}

void escribirLeer(const QString &valores)
{
    // One value a line: the fixed fields first, then name, version and folder triples.
    const QStringList partes = valores.split(u'\n');
    DatosActualizacion d;
    using D = DatosActualizacion;
    QString D::*const fijos[] = {
        &D::programaAlCerrar, &D::servidor,      &D::puerto,      &D::url,          &D::p_comprobar,
        &D::p_descarga,       &D::proxyServidor, &D::proxyPuerto, &D::proxyUsuario, &D::proxyClave};
    qsizetype i = 0;
    for (QString D::*campo : fijos)
        d.*campo = i < partes.size() ? partes[i++] : QString();
    while (i + 2 < partes.size() && d.aplicaciones.size() < 8) {
        d.aplicaciones.append({partes[i], partes[i + 1], partes[i + 2]});
        i += 3;
    }
    CampoNoValido fallo;
    const QByteArray escrito = ConstruirTexto(d, Grupo::Instalador, &fallo);
    if (fallo.existe()) {
        FUZZ_CHECK(escrito.isEmpty() && !fallo.nombre.isEmpty());
        return;
    }
    const DatosActualizacion leidos = LeerTexto(escrito);
    FUZZ_CHECK(leidos.aplicaciones.size() == d.aplicaciones.size());
    for (QString D::*campo : fijos)
        FUZZ_CHECK(leidos.*campo == comoSeEnvia(d.*campo));
    for (qsizetype a = 0; a < d.aplicaciones.size(); ++a) {
        FUZZ_CHECK(leidos.aplicaciones[a].Nombre == comoSeEnvia(d.aplicaciones[a].Nombre));
        FUZZ_CHECK(leidos.aplicaciones[a].Version == comoSeEnvia(d.aplicaciones[a].Version));
        FUZZ_CHECK(leidos.aplicaciones[a].Ruta == comoSeEnvia(d.aplicaciones[a].Ruta));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    leerEscribirLeer(fuzz::bytes(data, size));
    escribirLeer(QString::fromUtf8(fuzz::bytes(data, size)));
    return 0;
}
