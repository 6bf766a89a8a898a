#include "shell/GestorInformes.h"

#include "core/AtomicFile.h"
#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "docs/Uinformes.h"
#include "docs/Uinformesdev.h"
#include "shell/OperacionesInforme.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace qlm::gestor {

namespace {

const QString kQlm = QStringLiteral(".qlm");
const QString kBd = QStringLiteral(".bd");

QByteArray leerTodo(const QString &ruta, bool *ok)
{
    QFile f(ruta);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

// A cheap test that a deciphered text is a report document: full parsing of every file
// would cost far more than deciphering it. Files that fail it take the full check.
bool pareceInforme(QByteArrayView texto)
{
    qsizetype fin = texto.size();
    while (fin > 0 && QChar::isSpace(uchar(texto[fin - 1])))
        --fin;
    // The root follows at most the declaration.
    return fin > 0 && texto[fin - 1] == '>' &&
           texto.first(std::min<qsizetype>(fin, 256)).contains("<solicitud");
}

// The deciphered text of a current (padded) report, or nothing when the file is not one.
std::optional<QByteArray> textoActual(const QByteArray &cifrado, const TCrypto &crypto)
{
    const qsizetype cuerpo = cifrado.size() - TCrypto::kHeaderSize;
    if (cuerpo <= 0 || cuerpo % 16 != 0)
        return std::nullopt;
    auto completo = crypto.descifrar(cifrado, false);
    if (!completo || completo->isEmpty())
        return std::nullopt;
    const int relleno = static_cast<unsigned char>(completo->back());
    if (relleno < 1 || relleno > 16)
        return std::nullopt;
    completo->chop(relleno);
    if (!pareceInforme(*completo))
        return std::nullopt;
    return completo;
}

Estado estadoDe(const QByteArray &texto)
{
    // The state lives in the header; the body is not searched.
    const qsizetype finCabecera = texto.indexOf("</cabecera>");
    const QByteArray cabecera =
        finCabecera < 0 ? texto : QByteArray::fromRawData(texto.constData(), finCabecera);
    switch (informe::estadoSinCargar(cabecera)) {
    case informe::EstadoListado::Presentada:
        return Estado::Presentada;
    case informe::EstadoListado::Validada:
        return Estado::Validada;
    case informe::EstadoListado::Ninguno:
        break;
    }
    return Estado::Ninguno;
}

// The deciphered text of a listed file; an older-form file is converted in place first.
std::optional<QByteArray> leerParaListar(const QString &ruta, const TCrypto &crypto)
{
    bool ok = false;
    const QByteArray cifrado = leerTodo(ruta, &ok);
    if (!ok)
        return std::nullopt;
    if (auto texto = textoActual(cifrado, crypto))
        return texto;
    try {
        const informe::Formato formato = informe::ComprobarFormatoFichero(ruta, crypto);
        if (formato == informe::Formato::Ilegible || formato == informe::Formato::NoExiste)
            return std::nullopt;
    } catch (const xml::XmlError &) {
        return std::nullopt;
    }
    const QByteArray convertido = leerTodo(ruta, &ok);
    if (!ok)
        return std::nullopt;
    auto completo = crypto.descifrar(convertido, false);
    if (!completo)
        return std::nullopt;
    completo->truncate(TCrypto::QuitarRelleno(QByteArrayView(*completo)));
    return completo;
}

bool pasaBusqueda(const QByteArray &texto, const Busqueda &busqueda)
{
    xml::XmlDocument doc;
    if (!doc.parse(texto))
        return false;
    try {
        const auto campos = FicheroDatos::Getsolicitud(doc).Get_datos().Get_campos();
        for (int i = 0; i < campos.Count(); ++i) {
            const auto campo = campos.Get_campo(i);
            if (campo.Get_nombre() == busqueda.campo)
                return campo.Get_valor().contains(busqueda.texto, Qt::CaseSensitive);
        }
    } catch (const xml::XmlError &) {
    }
    return false;
}

// The report name of a file: the text before its extension, so that every listed name opens
// its file. A dotfile has none.
QString nombreDe(const QString &fichero, const QString &extension)
{
    if (fichero.startsWith(u'.'))
        return QString();
    return fichero.left(fichero.size() - extension.size());
}

} // namespace

QString textoEstado(Estado estado)
{
    switch (estado) {
    case Estado::Presentada:
        return QStringLiteral("tPresentada");
    case Estado::Validada:
        return QStringLiteral("tValidada");
    case Estado::Danado:
        return QStringLiteral("tDanado");
    case Estado::Ninguno:
        break;
    }
    return QString();
}

QString textoFecha(const QDateTime &fecha)
{
    return QLocale::system().toString(fecha, QLocale::ShortFormat);
}

QList<Entrada> listar(const QString &carpeta, const TCrypto &crypto,
                      const std::optional<Busqueda> &busqueda)
{
    QList<Entrada> entradas;
    const QDir dir(carpeta);
    const QFileInfoList ficheros =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    // Names that differ only in case are different files here: each is listed. A ".bd" file
    // is its ".qlm" twin's when their names match without regard to case.
    QSet<QString> vistos;
    QSet<QString> vistosSinCaso;
    for (const QString &extension : {kQlm, kBd}) {
        for (const QFileInfo &info : ficheros) {
            const QString fichero = info.fileName();
            if (!fichero.endsWith(extension, Qt::CaseInsensitive))
                continue;
            const QString nombre = nombreDe(fichero, extension);
            if (!informe::nombreValido(nombre) || vistos.contains(nombre) ||
                (extension == kBd && vistosSinCaso.contains(nombre.toLower())))
                continue;
            // The ".qlm" twin of a ".bd" file is the one read, as when the report is opened.
            QString ruta = info.filePath();
            if (extension == kBd) {
                const QString gemelo = dir.filePath(nombre + kQlm);
                if (QFileInfo::exists(gemelo))
                    ruta = gemelo;
            }
            Entrada e;
            e.nombre = nombre;
            e.ruta = ruta;
            e.fecha =
                ruta == info.filePath() ? info.lastModified() : QFileInfo(ruta).lastModified();
            const auto texto = leerParaListar(ruta, crypto);
            e.estado = texto ? estadoDe(*texto) : Estado::Danado;
            if (busqueda && (!texto || !pasaBusqueda(*texto, *busqueda)))
                continue;
            vistos.insert(nombre);
            vistosSinCaso.insert(nombre.toLower());
            entradas.append(e);
        }
    }
    return entradas;
}

void ordenar(QList<Entrada> &entradas, Orden orden, bool ascendente)
{
    auto menor = [orden](const Entrada &a, const Entrada &b) {
        if (orden == Orden::Nombre)
            return a.nombre.toUtf8() < b.nombre.toUtf8();
        return a.fecha < b.fecha;
    };
    std::stable_sort(entradas.begin(), entradas.end(), [&](const Entrada &a, const Entrada &b) {
        return ascendente ? menor(a, b) : menor(b, a);
    });
}

int ComprobarVersionFichero(const QString &ruta, const TCrypto &crypto, const QString &aplicacion,
                            const QString &fechaVersion)
{
    xml::XmlDocument doc = informe::cargarInforme(ruta, crypto);
    const auto cabecera = FicheroDatos::Getsolicitud(doc).Get_cabecera();
    const QString form = cabecera.Get_versionform();
    const QString proy = cabecera.Get_versionproy();
    if (form.isEmpty() || proy.isEmpty())
        return -1;
    if (proy != fechaVersion)
        return 1;
    if (form != aplicacion)
        return -1;
    return 0;
}

QString carpetaAnexos(const QString &carpeta, const QString &nombre)
{
    return informe::rutaInforme(carpeta, nombre, QString()).value_or(QString());
}

bool BorrarCarpetaAnexos(const QString &carpeta, const QString &nombre, QStringList *fallos)
{
    const QString ruta = carpetaAnexos(carpeta, nombre);
    if (ruta.isEmpty() || !QFileInfo(ruta).isDir())
        return !ruta.isEmpty();
    bool ok = true;
    QDir dir(ruta);
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!QFile::remove(info.filePath())) {
            ok = false;
            if (fallos)
                fallos->append(QStringLiteral("Unable to delete : ") + ruta + u'/' +
                               info.fileName());
        }
    }
    if (!QDir(carpeta).rmdir(nombre)) {
        ok = false;
        if (fallos)
            fallos->append(QStringLiteral("Unable to delete directory : ") + ruta);
    }
    return ok;
}

namespace {

// A name that gives no attachment folder fails; a report without attachments has nothing to
// carry over.
template <typename Accion>
bool conCarpetasAnexos(const QString &carpeta, const QString &viejo, const QString &nuevo,
                       Accion accion)
{
    const QString origen = carpetaAnexos(carpeta, viejo);
    const QString destino = carpetaAnexos(carpeta, nuevo);
    if (origen.isEmpty() || destino.isEmpty())
        return false;
    if (!QFileInfo(origen).isDir())
        return true;
    return accion(origen, destino);
}

} // namespace

bool CopiarCarpetaAnexos(const QString &carpeta, const QString &viejo, const QString &nuevo)
{
    return conCarpetasAnexos(carpeta, viejo, nuevo,
                             [](const QString &origen, const QString &destino) {
                                 return copiarCarpeta(origen, destino);
                             });
}

bool RenombrarCarpetaAnexos(const QString &carpeta, const QString &viejo, const QString &nuevo)
{
    return conCarpetasAnexos(carpeta, viejo, nuevo,
                             [](const QString &origen, const QString &destino) {
                                 return QDir().rename(origen, destino);
                             });
}

QString nombreCopia(const QString &carpeta, const QString &nombre, const QString &extension)
{
    QString copia = QStringLiteral("Copia de ") + nombre;
    for (int n = 2; nombreOcupado(carpeta, copia, extension); ++n)
        copia = QStringLiteral("Copia (%1) de ").arg(n) + nombre;
    return copia;
}

std::optional<xml::XmlDocument> documentoDuplicado(const QString &origen, const TCrypto &crypto,
                                                   QString *error)
{
    try {
        xml::XmlDocument doc = informe::cargarInforme(origen, crypto);
        const auto raiz = FicheroDatos::Getsolicitud(doc);
        const auto cabecera = raiz.Get_cabecera();
        cabecera.Set_codigoKORVENAT(QString());
        cabecera.Set_estado(QString());
        informe::actualizarResumen(raiz);
        return doc;
    } catch (const xml::XmlError &e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

bool duplicar(const QString &origen, const QString &destino, const TCrypto &crypto, QString *error)
{
    const auto doc = documentoDuplicado(origen, crypto, error);
    return doc && informe::guardarInforme(destino, *doc, crypto, error);
}

bool copiarCompleto(const QString &origen, const QString &destino)
{
    bool ok = false;
    const QByteArray bytes = leerTodo(origen, &ok);
    return ok && writeFileAtomically(destino, bytes);
}

bool renombrar(const QString &origen, const QString &destino)
{
    if (QFileInfo(origen).absoluteFilePath() == QFileInfo(destino).absoluteFilePath())
        return true;
    if (!copiarCompleto(origen, destino))
        return false;
    if (!QFile::remove(origen)) {
        QFile::remove(destino);
        return false;
    }
    return true;
}

ResultadoListas aplicarResultado(const QString &carpetaPrograma, const QString &carpeta,
                                 const QList<Entrada> &entradas, const TCrypto &crypto)
{
    ResultadoListas r{Uinformes::NuevoINFORMES()};
    const auto lista = Uinformes::GetINFORMES(r.informes);
    auto resultado = Uinformesdev::LeerResultado(carpetaPrograma);
    std::optional<Uinformesdev::TXMLINFORMESDEVType> devueltos;
    if (resultado)
        devueltos = Uinformesdev::GetINFORMESDEV(*resultado);

    for (const Entrada &e : entradas) {
        const auto ruta = informe::rutaInforme(carpeta, e.nombre, kQlm);
        if (!ruta)
            continue;
        xml::XmlDocument doc;
        try {
            doc = informe::cargarInforme(*ruta, crypto);
        } catch (const xml::XmlError &) {
            continue;
        }
        const auto raiz = FicheroDatos::Getsolicitud(doc);
        const auto cabecera = raiz.Get_cabecera();
        if (cabecera.Get_estado() != u"Presentada")
            continue;
        const QString codigo = cabecera.Get_codigoKORVENAT();
        const auto anexos = raiz.Get_datos().Get_anexos();
        if (anexos.Count() >= 2) {
            QString nif;
            QString fecha;
            const auto campos = anexos.Get_anexo(0).Get_datos_anexo().Get_campos();
            for (int i = 0; i < campos.Count(); ++i) {
                const auto campo = campos.Get_campo(i);
                const QString valor = campo.Get_valor();
                if (valor == u"S" || valor == u"N")
                    continue;
                if (campo.Get_nombre() == u"ipf")
                    nif = valor;
                else if (campo.Get_nombre() == u"fechaac")
                    fecha = valor;
            }
            const auto item = lista.Add();
            item.Set_codigo(codigo);
            item.Set_nif(nif);
            item.Set_fecha(fecha);
        }
        if (!devueltos)
            continue;
        const QString nuevo = Uinformesdev::EstadoDevuelto(*devueltos, codigo);
        if (nuevo != u"Presentadac" && nuevo != u"Presentadanc")
            continue;
        cabecera.Set_estado(nuevo);
        informe::actualizarResumen(raiz);
        if (informe::guardarInforme(*ruta, doc, crypto))
            ++r.actualizados;
    }
    Uinformesdev::BorrarResultado(carpetaPrograma);
    return r;
}

} // namespace qlm::gestor

namespace qlm::gestor {

bool existeInforme(const QString &carpeta, const QString &nombre, const QString &extension)
{
    const QString buscado = nombre + extension;
    if (QFileInfo::exists(QDir(carpeta).filePath(buscado)))
        return true;
    const QStringList todos = QDir(carpeta).entryList(QDir::Files | QDir::Hidden);
    return std::any_of(todos.begin(), todos.end(), [&](const QString &f) {
        return f.compare(buscado, Qt::CaseInsensitive) == 0;
    });
}

} // namespace qlm::gestor
