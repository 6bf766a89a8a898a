#include "shell/GestorInformes.h"

#include "core/AtomicFile.h"
#include "core/DocumentoCifrado.h"
#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "docs/Uinformes.h"
#include "docs/Uinformesdev.h"
#include "shell/OperacionesInforme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qlm::gestor {

namespace {

const QString kQlm = QStringLiteral(".qlm");
const QString kBd = QStringLiteral(".bd");

// The deciphered text of a file in the current (padded) form, or nothing when its length or
// its pad says it is not one. Such a text is the one opening reads, unless it does not parse.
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
    return completo;
}

// The bytes of a file and its modification time, both from the one open handle: a second
// look-up by name, and a conversion to local time per file, would cost a fifth of the
// listing. `ruta` is taken from the folder `carpeta` (AT_FDCWD: the current one).
std::optional<QByteArray> leerConFecha(int carpeta, const QString &ruta, QDateTime *fecha)
{
    const int fd = ::openat(carpeta, QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    *fecha = QDateTime::fromMSecsSinceEpoch(
        qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
    QByteArray datos(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype leidos = 0;
    bool ok = true;
    while (leidos < datos.size()) {
        const ssize_t n = ::read(fd, datos.data() + leidos, size_t(datos.size() - leidos));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n >= 0;
        if (n <= 0)
            break;
        leidos += n;
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    datos.truncate(leidos);
    return datos;
}

// A listed file is taken as the manager's opening takes it: the older form converted first
// and the text then read in the padded form. The usual file, current and told by the quick
// pass, is deciphered once.

// The state of a file in the current form, and its text; nothing when the file must go
// through the format check (which may convert it) before its state can be told.
std::optional<Estado> estadoActual(const QByteArray &cifrado, const TCrypto &crypto,
                                   QByteArray *texto)
{
    if (auto actual = textoActual(cifrado, crypto)) {
        // A text that parses is current: the format check leaves its file as it is.
        if (const auto estado = estadoSinDocumento(*actual)) {
            *texto = std::move(*actual);
            return *estado;
        }
        xml::XmlDocument documento;
        if (documento.parse(*actual)) {
            *texto = std::move(*actual);
            return estadoDeDocumento(documento);
        }
    }
    return std::nullopt;
}

// The state of a file that `estadoActual` could not tell: converted first when it is of the
// older form, as opening converts it, and then read again.
Estado estadoTrasComprobar(const QString &ruta, const TCrypto &crypto, QByteArray *texto)
{
    try {
        informe::ComprobarFormatoFichero(ruta, crypto);
    } catch (const xml::XmlError &) {
        return Estado::Danado;
    }
    auto plano = cifrado::leer(ruta, cifrado::Forma::ConRelleno, nullptr, &crypto);
    if (!plano)
        return Estado::Danado;
    *texto = std::move(*plano);
    return estadoAlAbrir(*texto);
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

// A name folded for comparing without regard to case. Names in ASCII, nearly all, fold by
// their capitals alone, as the full folding folds them, at a fraction of its cost.
QString plegado(const QString &nombre)
{
    const auto *const inicio = reinterpret_cast<const char16_t *>(nombre.utf16());
    const char16_t *const fin = inicio + nombre.size();
    if (std::any_of(inicio, fin, [](char16_t c) { return c >= 0x80; }))
        return nombre.toCaseFolded();
    const char16_t *const mayuscula =
        std::find_if(inicio, fin, [](char16_t c) { return c >= u'A' && c <= u'Z'; });
    if (mayuscula == fin)
        return nombre;
    QString r(nombre.size(), Qt::Uninitialized);
    std::transform(inicio, fin, reinterpret_cast<char16_t *>(r.data()), [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    });
    return r;
}

// The names of the folder's files, hidden ones included, by name without regard to case
// (names equal so are ordered by their exact text, so the order never depends on the walk).
QStringList ficherosDe(const QString &carpeta)
{
    const QStringList nombres = nombresEn(carpeta, TipoEntrada::Fichero);
    // Each name folded once: folding in every comparison would cost more than the walk.
    std::vector<std::pair<QString, qsizetype>> claves;
    claves.reserve(size_t(nombres.size()));
    for (qsizetype i = 0; i < nombres.size(); ++i)
        claves.emplace_back(plegado(nombres[i]), i);
    std::sort(claves.begin(), claves.end(), [&nombres](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : nombres[a.second] < nombres[b.second];
    });
    QStringList ficheros;
    ficheros.reserve(nombres.size());
    for (const auto &[clave, i] : claves)
        ficheros.append(nombres[i]);
    return ficheros;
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

void recorrerEntradas(const QString &carpeta,
                      const std::function<bool(const QString &, TipoEntrada)> &entrada)
{
    DIR *dir = ::opendir(QFile::encodeName(carpeta).constData());
    if (!dir)
        return;
    while (const dirent *d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
            continue;
        unsigned char tipo = d->d_type;
        if (tipo == DT_LNK || tipo == DT_UNKNOWN) {
            struct stat st = {};
            tipo = DT_UNKNOWN;
            if (::fstatat(::dirfd(dir), d->d_name, &st, 0) == 0)
                tipo = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if ((tipo == DT_REG || tipo == DT_DIR) &&
            !entrada(QFile::decodeName(d->d_name),
                     tipo == DT_REG ? TipoEntrada::Fichero : TipoEntrada::Carpeta))
            break;
    }
    ::closedir(dir);
}

QStringList nombresEn(const QString &carpeta, TipoEntrada tipo)
{
    QStringList nombres;
    recorrerEntradas(carpeta, [&](const QString &nombre, TipoEntrada t) {
        if (t == tipo)
            nombres.append(nombre);
        return true;
    });
    return nombres;
}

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

FormatoFecha::FormatoFecha()
    : m_locale(QLocale::system()), m_formato(m_locale.dateTimeFormat(QLocale::ShortFormat)),
      m_unidad(m_formato.contains(u's') ? 1000 : 60 * 1000)
{
}

QString FormatoFecha::texto(const QDateTime &fecha)
{
    if (!fecha.isValid())
        return QString();
    // Offsets change only on whole quarters of an hour, so one look-up serves every date
    // of the same quarter.
    constexpr qint64 kCuarto = 15 * 60 * 1000;
    const qint64 ms = fecha.toMSecsSinceEpoch();
    const qint64 cuarto = ms >= 0 ? ms / kCuarto : (ms - kCuarto + 1) / kCuarto;
    auto it = m_desfases.constFind(cuarto);
    if (it == m_desfases.constEnd())
        it = m_desfases.insert(
            cuarto, QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime().offsetFromUtc());
    // Files of one folder are mostly written within a few minutes: the text of each minute (or
    // second, when the format shows seconds) is made once.
    const qint64 local = ms + qint64(*it) * 1000;
    const qint64 unidad = local >= 0 ? local / m_unidad : (local - m_unidad + 1) / m_unidad;
    if (const auto t = m_textos.constFind(unidad); t != m_textos.constEnd())
        return *t;
    if (m_textos.size() > 4096)
        m_textos.clear();
    return *m_textos.insert(
        unidad,
        m_locale.toString(QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, *it), m_formato));
}

// One file of the listing: free, taken by a thread, or read; a file only the caller's thread
// may check further is marked so.
// Each on lines of its own, and without the name and path, which the caller's thread sets:
// files next to each other are read on different threads, which would otherwise pass the
// lines, and the counts of the caller's texts, to and fro for every file.
struct alignas(64) Listado::Lectura
{
    enum Fase { Libre, Tomada, Leida };
    std::atomic<int> fase{Libre};
    Entrada entrada;
    bool gemelo = false;    // a ".bd" file's ".qlm" twin was read in its place
    bool pasa = true;       // it passes the search, when there is one
    bool comprobar = false; // its state needs the format check
};

namespace {

// Below this many files the threads would cost more than they save.
constexpr qsizetype kMinimoHilos = 64;
constexpr int kMaximoHilos = 4;

} // namespace

int hilosLectura()
{
    return std::clamp(QThread::idealThreadCount() - 1, 1, kMaximoHilos);
}

Listado::Listado(const QString &carpeta, const TCrypto &crypto, std::optional<Busqueda> busqueda,
                 Recorrido recorrido, int hilos)
    : m_dir(carpeta), m_crypto(crypto), m_busqueda(std::move(busqueda))
{
    if (recorrido == Recorrido::Aqui) {
        recorrer();
        if (m_candidatos.size() < kMinimoHilos)
            return;
    }
    // The caller's thread reads too: it takes any file no thread has begun. The first
    // thread walks the folder when that is left to it.
    for (int i = 0; i < std::max(hilos, 1); ++i) {
        m_hilos.emplace_back([this, recorre = i == 0 && recorrido == Recorrido::Aparte] {
            if (recorre)
                recorrer();
            trabajar();
        });
    }
}

Listado::~Listado()
{
    detener();
    if (m_carpeta >= 0)
        ::close(m_carpeta);
}

void Listado::detener()
{
    m_parar = true;
    for (std::thread &h : m_hilos)
        h.join();
    m_hilos.clear();
}

void desechar(std::unique_ptr<Listado> listado)
{
    if (!listado)
        return;
    // The threads read through the caller's cipher: they end here, before the caller may
    // drop it.
    listado->detener();
    QThreadPool::globalInstance()->start([l = listado.release()] { delete l; });
}

void Listado::recorrer()
{
    m_carpeta =
        ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QStringList ficheros = ficherosDe(m_dir.path());
    m_candidatos.reserve(ficheros.size());
    for (const QString &extension : {kQlm, kBd}) {
        for (const QString &fichero : ficheros) {
            if (!fichero.endsWith(extension, Qt::CaseInsensitive))
                continue;
            const QString nombre = nombreDe(fichero, extension);
            const bool bd = extension == kBd;
            if (informe::nombreValido(nombre))
                m_candidatos.append({nombre, m_dir.filePath(fichero),
                                     bd ? m_dir.filePath(nombre + kQlm) : QString(), fichero});
            m_hayBd = m_hayBd || bd;
        }
    }
    m_lecturas = std::make_unique<Lectura[]>(size_t(m_candidatos.size()));
    // Sized once here, off the caller's thread when the walk is done aside: grown as the
    // names come, the set would be copied whole on the caller's thread at each doubling, the
    // last ones costing tens of milliseconds in a large folder.
    m_vistos.reserve(m_candidatos.size());
    if (m_hayBd)
        m_vistosSinCaso.reserve(m_candidatos.size());
    m_recorrido.store(true, std::memory_order_release);
    m_recorrido.notify_all();
}

const QList<Listado::Candidato> &Listado::candidatos() const
{
    m_recorrido.wait(false, std::memory_order_acquire);
    return m_candidatos;
}

void Listado::trabajar()
{
    const qsizetype total = candidatos().size();
    for (;;) {
        const qsizetype i = m_proxima.fetch_add(1);
        if (m_parar || i >= total)
            return;
        if (!leerSiLibre(i))
            continue;
        // The caller is woken only when it waits for this very file.
        if (m_esperada.load() == i) {
            {
                const std::lock_guard<std::mutex> cerrojo(m_espera);
            }
            m_leida.notify_all();
        }
    }
}

bool Listado::leerSiLibre(qsizetype i)
{
    Lectura &l = m_lecturas[size_t(i)];
    int libre = Lectura::Libre;
    if (!l.fase.compare_exchange_strong(libre, Lectura::Tomada))
        return false;
    leer(m_candidatos.at(i), l);
    l.fase.store(Lectura::Leida);
    return true;
}

// What any thread may do for a file: read it, decipher it and tell its state when the text
// is current; a file that would have to be converted is left for the caller's thread.
void Listado::leer(const Candidato &c, Lectura &l) const
{
    Entrada &e = l.entrada;
    l.gemelo = c.bd() && QFileInfo::exists(c.gemelo);
    const QString &ruta = l.gemelo ? c.gemelo : c.ruta;
    auto cifrado = m_carpeta < 0
                       ? leerConFecha(AT_FDCWD, ruta, &e.fecha)
                       : leerConFecha(m_carpeta, l.gemelo ? c.nombre + kQlm : c.fichero, &e.fecha);
    if (!cifrado) {
        e.fecha = QFileInfo(ruta).lastModified().toUTC();
        e.estado = Estado::Danado;
        l.pasa = !m_busqueda;
        return;
    }
    QByteArray texto;
    const auto estado = estadoActual(*cifrado, m_crypto, &texto);
    if (!estado) {
        l.comprobar = true;
        return;
    }
    e.estado = *estado;
    if (m_busqueda)
        l.pasa = e.estado != Estado::Danado && pasaBusqueda(texto, *m_busqueda);
}

bool Listado::leerMientras(const Lectura &esperada, const QDeadlineTimer &limite)
{
    // Once the caller has caught up with the threads, sleeping on each file they have begun
    // would cost a wake-up per file: it reads files further on that none has begun instead,
    // the ones it would otherwise reach and wait for next.
    const qsizetype total = m_candidatos.size();
    while (esperada.fase.load() != Lectura::Leida) {
        if (limite.hasExpired())
            return false;
        const qsizetype j = m_proxima.fetch_add(1);
        if (j >= total)
            return false;
        leerSiLibre(j);
    }
    return true;
}

void Listado::avanzar(QList<Entrada> &destino, qsizetype maximo, const QDeadlineTimer &limite)
{
    candidatos();
    for (; maximo > 0 && !terminado() && !limite.hasExpired(); --maximo) {
        const qsizetype i = m_siguiente;
        const Candidato &c = m_candidatos.at(i);
        // Names that differ only in case are different files here: each is listed. A ".bd"
        // file is its ".qlm" twin's when their names match without regard to case.
        // Names in lower case are kept only once ".bd" files are near.
        const QString clave = m_hayBd ? c.nombre.toLower() : QString();
        if (m_vistos.contains(c.nombre) || (c.bd() && m_vistosSinCaso.contains(clave))) {
            ++m_siguiente;
            continue;
        }
        Lectura &l = m_lecturas[size_t(i)];
        const auto leida = [&l] { return l.fase.load() == Lectura::Leida; };
        if (!leerSiLibre(i) && !leida() && !leerMientras(l, limite) && !leida()) {
            // Asleep, not spinning: the reading threads need the processor meanwhile.
            std::unique_lock<std::mutex> cerrojo(m_espera);
            m_esperada.store(i);
            if (limite.isForever())
                m_leida.wait(cerrojo, leida);
            else
                m_leida.wait_for(
                    cerrojo,
                    std::chrono::nanoseconds(std::max<qint64>(limite.remainingTimeNSecs(), 0)),
                    leida);
            m_esperada.store(-1);
            if (!leida())
                return;
        }
        ++m_siguiente;
        Entrada e = std::move(l.entrada);
        e.nombre = c.nombre;
        e.ruta = l.gemelo ? c.gemelo : c.ruta;
        if (l.comprobar) {
            QByteArray texto;
            e.estado = estadoTrasComprobar(e.ruta, m_crypto, &texto);
            l.pasa =
                !m_busqueda || (e.estado != Estado::Danado && pasaBusqueda(texto, *m_busqueda));
        }
        if (!l.pasa)
            continue;
        m_vistos.insert(c.nombre);
        if (m_hayBd)
            m_vistosSinCaso.insert(clave);
        destino.append(std::move(e));
    }
}

QList<Entrada> listar(const QString &carpeta, const TCrypto &crypto,
                      const std::optional<Busqueda> &busqueda, int hilos)
{
    Listado listado(carpeta, crypto, busqueda, Listado::Recorrido::Aqui, hilos);
    QList<Entrada> entradas;
    entradas.reserve(listado.pendientes());
    listado.avanzar(entradas, listado.pendientes());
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
    if (ruta.isEmpty())
        return false;
    switch (claseDe(ruta)) {
    case Clase::Carpeta:
        break;
    case Clase::Enlace:
        // A link in the folder's place goes as a link; what it points to is not the report's.
        if (QFile::remove(ruta))
            return true;
        if (fallos)
            fallos->append(QStringLiteral("Unable to delete directory : ") + ruta);
        return false;
    case Clase::Ninguna:
    case Clase::Fichero:
    case Clase::Otra:
        return true;
    }
    bool ok = true;
    const QDir dir(ruta);
    // Every entry but a folder, links of any kind included (each removed as the link it is).
    for (const QString &entrada :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (claseDe(dir.filePath(entrada)) == Clase::Carpeta)
            continue;
        if (!QFile::remove(dir.filePath(entrada))) {
            ok = false;
            if (fallos)
                fallos->append(QStringLiteral("Unable to delete : ") + ruta + u'/' + entrada);
        }
    }
    if (!QDir(carpeta).rmdir(nombre)) {
        ok = false;
        if (fallos)
            fallos->append(QStringLiteral("Unable to delete directory : ") + ruta);
    }
    return ok;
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
    return QFileInfo::exists(QDir(carpeta).filePath(nombre + extension)) ||
           !ficheroExistente(carpeta, nombre, extension).isEmpty();
}

} // namespace qlm::gestor
