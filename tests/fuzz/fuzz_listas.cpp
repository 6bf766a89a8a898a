// The list readers of the report editor. The first byte chooses the reader:
//   0  a text list (enciphered as shipped) through every reader of the text lists, each
//      checked against a reading of the text written here on its own: lines ended by LF or
//      CR LF, Windows-1252, the header line skipped, fields split at TABs; activity codes
//      keep codes with "00" as their fourth and fifth characters (shown by their first
//      three) or of three characters, accident types every line; towns give name, code
//      padded with zeros to three characters and province, provinces the name of the first
//      code written exactly so; causes give a section's title and its rows (headings,
//      causes, other-specify and no-causes entries, the last with the title after its
//      text) ordered by code and a blank. A text holding other control characters is not a
//      list: every reader refuses it with a reason;
//   1  the user's added causes as found on disk, then one cause added to them: the added
//      cause reads back, no earlier row changes, and a list that cannot be read is refused
//      and left as it was;
//   2  a selection-list document, read as the pick-list window reads it: every value and
//      count is what the reading rules of the bindings give on a copy, and the reading
//      changes the document only as those rules do;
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
#include "tests/fuzz/ModeloXml.h"

#include <algorithm>
#include <functional>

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

// The text lists read here on their own.
std::optional<QStringList> lineasDe(const QByteArray &plano)
{
    for (const char c : plano) {
        if (quint8(c) < 0x20 && c != '\t' && c != '\r' && c != '\n')
            return std::nullopt;
    }
    QList<QByteArray> trozos = plano.split('\n');
    if (trozos.last().isEmpty())
        trozos.removeLast();
    QStringList lineas;
    for (QByteArray &t : trozos) {
        if (t.endsWith('\r'))
            t.chop(1);
        lineas.append(fromWin1252(t));
    }
    return lineas;
}

std::pair<QString, QString> tab2(const QString &linea)
{
    const qsizetype tab = linea.indexOf(u'\t');
    if (tab < 0)
        return {QString(), linea};
    return {linea.left(tab), linea.mid(tab + 1)};
}

QString ceros(QString texto, int n)
{
    while (!texto.isEmpty() && texto.size() < n)
        texto.prepend(u'0');
    return texto;
}

void codigos(ModoCnae modo, const QStringList &lineas)
{
    QList<QStringList> debe;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const auto [codigo, texto] = tab2(lineas[i]);
        if (modo == ModoCnae::Cnae93 && codigo.size() >= 5 && codigo.mid(3, 2) == u"00")
            debe.append({codigo.left(3), texto});
        else if (modo == ModoCnae::Cnae09 && codigo.size() == 3)
            debe.append({codigo, texto});
        else if (modo == ModoCnae::TipoAccidente)
            debe.append({codigo, texto});
    }
    const auto filas = CargarCnae(modo, entorno());
    FUZZ_CHECK(filas);
    QList<QStringList> leidas;
    for (const FilaCodigo &f : *filas)
        leidas.append({f.codigo, f.texto});
    FUZZ_CHECK(leidas == debe);
}

void poblaciones(const QStringList &lineas)
{
    for (const QString &filtro : {QString(), QStringLiteral("46")}) {
        QList<QStringList> debe;
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const auto [provincia, resto] = tab2(lineas[i]);
            auto [codigo, nombre] = tab2(resto);
            if (!lineas[i].contains(u'\t')) {
                codigo.clear();
                nombre = lineas[i];
            }
            if (filtro.isEmpty() || provincia == filtro)
                debe.append({nombre, ceros(codigo, 3), provincia});
        }
        const auto municipios = CargarMunicipios(entorno(), filtro);
        FUZZ_CHECK(municipios);
        QList<QStringList> leidos;
        for (const Municipio &m : *municipios)
            leidos.append({m.nombre, m.codigo, m.provincia});
        FUZZ_CHECK(leidos == debe);
    }
    QString nombre;
    for (qsizetype i = lineas.size() - 1; i >= 1; --i) {
        const auto [codigo, texto] = tab2(lineas[i]);
        if (codigo == u"46")
            nombre = texto;
    }
    FUZZ_CHECK(BuscarProvincia(entorno(), QStringLiteral("46")) == nombre);
}

void causas(const QStringList &lineas)
{
    for (const QChar seccion : {u'1', u'2', u'3', u'4'}) {
        QString titulo;
        QList<QStringList> debe;
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const auto [codigo, texto] = tab2(lineas[i]);
            const QString c = codigo.trimmed();
            if (c.isEmpty() || c.front() != seccion)
                continue;
            if (c.size() == 1) {
                titulo = texto + u' ';
                continue;
            }
            TipoCausa tipo = TipoCausa::Causa;
            QString mostrado = texto;
            if (c.size() == 2 && c.back() == u'9') {
                tipo = TipoCausa::NoProceden;
                mostrado = texto + u' ' + titulo;
            } else if (c.size() == 2) {
                tipo = TipoCausa::Encabezado;
            } else if (c.size() == 4 && c.endsWith(u"99")) {
                tipo = TipoCausa::Otros;
            }
            debe.append({codigo, mostrado, QString::number(int(tipo))});
        }
        std::stable_sort(debe.begin(), debe.end(), [](const QStringList &a, const QStringList &b) {
            return QString(a[0] + u' ') < QString(b[0] + u' ');
        });
        const auto leidas = CargarCausas(entorno(), seccion);
        FUZZ_CHECK(leidas && leidas->titulo == titulo);
        QList<QStringList> filas;
        for (const FilaCausa &f : leidas->filas)
            filas.append({f.codigo, f.texto, QString::number(int(f.tipo))});
        FUZZ_CHECK(filas == debe);
    }
}

void listasDeTexto(const QByteArray &plano)
{
    QFile::remove(QDir(entorno().carpetaListas).filePath(FicheroCausasNuevas(0)));
    for (const char *f :
         {"causes.bd", "MUNICIPIOS.bd", "PROVINCIAS.bd", "cnaes.bd", "cnaes09.bd", "accidente.bd"})
        escribirLista(QString::fromLatin1(f), plano);
    const std::optional<QStringList> lineas = lineasDe(plano);
    QString error;
    FUZZ_CHECK(LeerLineas(entorno(), QStringLiteral("causes.bd"), &error) == lineas);
    if (!lineas) {
        FUZZ_CHECK(!error.isEmpty());
        for (const ModoCnae modo : {ModoCnae::Cnae93, ModoCnae::Cnae09, ModoCnae::TipoAccidente})
            FUZZ_CHECK(!CargarCnae(modo, entorno()));
        FUZZ_CHECK(!CargarMunicipios(entorno()) && !BuscarProvincia(entorno(), QString()));
        FUZZ_CHECK(!CargarCausas(entorno(), u'1'));
        return;
    }
    for (const ModoCnae modo : {ModoCnae::Cnae93, ModoCnae::Cnae09, ModoCnae::TipoAccidente})
        codigos(modo, *lineas);
    poblaciones(*lineas);
    causas(*lineas);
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

// One value by the rules on the copy and by the binding on the document; false (after
// checking that both fail) when the value has no text.
bool igual(const std::optional<QString> &debe, const std::function<QString()> &leer)
{
    try {
        const QString leido = leer();
        FUZZ_CHECK(debe && leido == *debe);
        return true;
    } catch (const xml::XmlError &e) {
        FUZZ_CHECK(!debe && e.message() == u"Element does not contain a single text node");
        return false;
    }
}

QList<QDomElement> elementos(const QDomElement &padre, const QString &etiqueta)
{
    QList<QDomElement> lista;
    for (QDomElement e = padre.firstChildElement(etiqueta); !e.isNull();
         e = e.nextSiblingElement(etiqueta))
        lista.append(e);
    return lista;
}

void listaSeleccion(const QByteArray &bytes)
{
    xml::XmlDocument documento;
    if (!documento.parse(bytes))
        return;
    QDomDocument copia = documento.dom().cloneNode(true).toDocument();
    QDomElement raiz = copia.documentElement();
    if (!raiz.isNull() && raiz.tagName() != u"form") {
        bool refusada = false;
        try {
            (void)UXMLseleccion::Getform(documento);
        } catch (const xml::XmlError &e) {
            refusada = !e.message().isEmpty();
        }
        FUZZ_CHECK(refusada);
        return;
    }
    if (raiz.isNull())
        raiz = copia.appendChild(copia.createElement(QStringLiteral("form"))).toElement();
    const auto form = UXMLseleccion::Getform(documento);
    const auto config = form.Get_config();
    const QDomElement mConfig = modelo::hijo(raiz, QStringLiteral("config"));
    const auto texto = [](const QDomElement &padre, const char *nombre) {
        return modelo::texto(modelo::hijo(padre, QString::fromLatin1(nombre)));
    };
    bool sigue = igual(texto(mConfig, "caption"), [&] { return config.Get_caption(); }) &&
                 igual(texto(mConfig, "idioma"), [&] { return config.Get_idioma(); }) &&
                 igual(texto(mConfig, "duplicados"), [&] { return config.Get_duplicados(); });
    if (sigue) {
        const auto columnas = config.Get_columnas();
        const QList<QDomElement> mColumnas =
            elementos(modelo::hijo(mConfig, QStringLiteral("columnas")), QStringLiteral("columna"));
        FUZZ_CHECK(columnas.Count() == mColumnas.size());
        for (int i = 0; sigue && i < columnas.Count() && i < 64; ++i) {
            const auto c = columnas.Get_columna(i);
            const QDomElement m = mColumnas[i];
            sigue = igual(texto(m, "nombre"), [&] { return c.Get_nombre(); }) &&
                    igual(texto(m, "tamanyo"), [&] { return c.Get_tamanyo(); }) &&
                    igual(texto(m, "oculto"), [&] { return c.Get_oculto(); }) &&
                    igual(texto(m, "exportacion"), [&] { return c.Get_exportacion(); }) &&
                    igual(texto(m, "busqueda"), [&] { return c.Get_busqueda(); });
        }
    }
    if (sigue) {
        const auto datos = form.Get_datos();
        const QList<QDomElement> mFilas =
            elementos(modelo::hijo(raiz, QStringLiteral("datos")), QStringLiteral("fila"));
        FUZZ_CHECK(datos.Count() == mFilas.size());
        for (int f = 0; sigue && f < datos.Count() && f < 256; ++f) {
            const auto fila = datos.Get_fila(f);
            const QList<QDomElement> mCols = elementos(mFilas[f], QStringLiteral("col"));
            FUZZ_CHECK(fila.Count() == mCols.size());
            for (int c = 0; sigue && c < fila.Count() && c < 64; ++c)
                sigue = igual(modelo::texto(mCols[c]), [&] { return fila.Get_col(c); });
        }
    }
    FUZZ_CHECK(modelo::iguales(documento.dom(), copia));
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
