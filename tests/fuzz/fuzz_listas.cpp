// The list readers of the report editor. The first byte chooses the reader:
//   0  a text list (enciphered as shipped) through every reader of the text lists;
//   1  the user's added causes as found on disk, then one cause added to them: the added
//      cause reads back, no earlier row changes, and a list that cannot be read is refused
//      and left as it was;
//   2  a selection-list document, read as the pick-list window reads it;
//   3  the agency's returned list "resultado.xml", and the list of presented reports
//      written from its values and read back.
#include "core/TCrypto.h"
#include "core/Win1252.h"
#include "docs/UXMLseleccion.h"
#include "docs/Uinformes.h"
#include "docs/Uinformesdev.h"
#include "listas/ListasTexto.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

using namespace qlm;
using namespace qlm::listas;

namespace {

const TCrypto &crypto()
{
    static const TCrypto c;
    return c;
}

Entorno entorno()
{
    static const QString carpeta = [] {
        QDir(fuzz::carpeta()).mkpath(QStringLiteral("Listas"));
        return QDir(fuzz::carpeta()).filePath(QStringLiteral("Listas"));
    }();
    return {carpeta, 0};
}

void escribirLista(const QString &fichero, const QByteArray &plano)
{
    FUZZ_CHECK(
        crypto().escribirCifrado(QDir(entorno().carpetaListas).filePath(fichero), plano, false));
}

QByteArray leerFichero(const QString &fichero)
{
    QFile f(QDir(entorno().carpetaListas).filePath(fichero));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void listasDeTexto(const QByteArray &plano)
{
    QFile::remove(QDir(entorno().carpetaListas).filePath(FicheroCausasNuevas(0)));
    for (const char *f :
         {"causes.bd", "MUNICIPIOS.bd", "PROVINCIAS.bd", "cnaes.bd", "cnaes09.bd", "accidente.bd"})
        escribirLista(QString::fromLatin1(f), plano);
    for (const QChar seccion : {u'1', u'2', u'3', u'4'}) {
        const auto causas = CargarCausas(entorno(), seccion);
        if (!causas)
            continue;
        for (const FilaCausa &fila : causas->filas)
            FUZZ_CHECK(fila.codigo.trimmed().startsWith(seccion));
    }
    if (const auto municipios = CargarMunicipios(entorno())) {
        for (const Municipio &m : *municipios)
            FUZZ_CHECK(m.codigo.isEmpty() || m.codigo.size() >= 3);
    }
    (void)BuscarProvincia(entorno(), QStringLiteral("46"));
    for (const ModoCnae modo : {ModoCnae::Cnae93, ModoCnae::Cnae09, ModoCnae::TipoAccidente})
        (void)CargarCnae(modo, entorno());
}

// Every row of one section, as the picker lists them.
QList<QStringList> filas(QChar seccion)
{
    QList<QStringList> out;
    if (const auto causas = CargarCausas(entorno(), seccion)) {
        for (const FilaCausa &f : causas->filas)
            out.append({f.codigo, f.texto});
    }
    return out;
}

void causasAnadidas(const QByteArray &entrada)
{
    // Written every time: a text list input leaves its own bytes in the shipped list.
    escribirLista(FicheroCausas(0),
                  "Codigo\tTexto\r\n1\tCausas\r\n11\tGrupo\r\n1101\tUna causa\r\n19\tNo "
                  "proceden\r\n2\tOtras\r\n21\tGrupo dos\r\n");
    // The file as it was found, then the text the user types.
    const qsizetype corte = entrada.indexOf('\0');
    const QByteArray fichero = corte < 0 ? entrada : entrada.left(corte);
    const QString texto =
        corte < 0 ? QStringLiteral("Nueva causa") : QString::fromUtf8(entrada.mid(corte + 1));
    const QString nuevas = FicheroCausasNuevas(0);
    escribirLista(nuevas, fichero);

    const bool legible = LeerLineas(entorno(), nuevas).has_value();
    const auto codigo = NuevoCodigo(entorno(), QStringLiteral("11"));
    if (!codigo)
        return;
    const QList<QStringList> antes = filas(u'1');
    const QByteArray cifradoAntes = leerFichero(nuevas);
    const bool guardada = GuardarCausaNueva(entorno(), *codigo, texto);
    if (!guardada) {
        FUZZ_CHECK(leerFichero(nuevas) == cifradoAntes);
        return;
    }
    FUZZ_CHECK(legible);
    const QList<QStringList> despues = filas(u'1');
    const QString guardado = fromWin1252(toWin1252(LimpiarTextoCausa(texto)));
    // The new row is there once, and every earlier row is there unchanged.
    FUZZ_CHECK(despues.size() == antes.size() + 1);
    FUZZ_CHECK(despues.contains(QStringList{*codigo, guardado}));
    for (const QStringList &fila : antes)
        FUZZ_CHECK(despues.contains(fila));
}

void listaSeleccion(const QByteArray &bytes)
{
    try {
        xml::XmlDocument documento = xml::XmlDocument::fromBytes(bytes);
        const auto form = UXMLseleccion::Getform(documento);
        const auto config = form.Get_config();
        (void)config.Get_caption();
        (void)config.Get_idioma();
        (void)config.Get_duplicados();
        const auto columnas = config.Get_columnas();
        for (int i = 0; i < columnas.Count() && i < 64; ++i) {
            const auto c = columnas.Get_columna(i);
            (void)c.Get_nombre();
            (void)c.Get_tamanyo();
            (void)c.Get_oculto();
            (void)c.Get_exportacion();
            (void)c.Get_busqueda();
        }
        const auto datos = form.Get_datos();
        for (int f = 0; f < datos.Count() && f < 256; ++f) {
            const auto fila = datos.Get_fila(f);
            for (int c = 0; c < fila.Count() && c < 64; ++c)
                (void)fila.Get_col(c);
        }
    } catch (const xml::XmlError &e) {
        FUZZ_CHECK(!e.message().isEmpty());
    }
}

void listasInformes(const QByteArray &bytes)
{
    const QString carpeta = fuzz::carpeta();
    {
        QFile f(QDir(carpeta).filePath(QString::fromUtf16(Uinformesdev::kResultado)));
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QString error;
    auto resultado = Uinformesdev::LeerResultado(carpeta, &error);
    FUZZ_CHECK(Uinformesdev::BorrarResultado(carpeta));
    if (!resultado) {
        FUZZ_CHECK(!error.isEmpty());
        return;
    }
    try {
        const auto devueltos = Uinformesdev::GetINFORMESDEV(*resultado);
        xml::XmlDocument informes = Uinformes::NuevoINFORMES();
        const auto lista = Uinformes::GetINFORMES(informes);
        QList<QStringList> escritos;
        for (int i = 0; i < devueltos.Count() && i < 64; ++i) {
            const auto d = devueltos.Get_INFORMEDEV(i);
            const QString codigo = d.Get_codigo();
            (void)d.Get_retorno();
            (void)Uinformesdev::EstadoDevuelto(devueltos, codigo);
            const auto item = lista.Add();
            item.Set_codigo(codigo);
            item.Set_nif(d.Get_estado());
            item.Set_fecha(d.Get_retorno());
            escritos.append({item.Get_codigo(), item.Get_nif(), item.Get_fecha()});
        }
        xml::XmlDocument leido;
        FUZZ_CHECK(leido.parse(informes.toBytes()));
        const auto back = Uinformes::GetINFORMES(leido);
        FUZZ_CHECK(back.Count() == escritos.size());
        for (int i = 0; i < back.Count(); ++i) {
            const auto item = back.Get_INFORME(i);
            FUZZ_CHECK((QStringList{item.Get_codigo(), item.Get_nif(), item.Get_fecha()}) ==
                       escritos[i]);
        }
    } catch (const xml::XmlError &e) {
        FUZZ_CHECK(!e.message().isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzz::conClave();
    const QByteArray resto = fuzz::bytes(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        listasDeTexto(resto);
        break;
    case 1:
        causasAnadidas(resto);
        break;
    case 2:
        listaSeleccion(resto);
        break;
    default:
        listasInformes(resto);
        break;
    }
    return 0;
}
