#include "report/AdjuntosPendientes.h"

#include "core/EntradasPropias.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qlm::adjuntos {

namespace {

bool contiene(const QStringList &nombres, const QString &nombre)
{
    return nombres.contains(nombre, Qt::CaseInsensitive);
}

// Only plain file names of the folder are touched.
QString dentro(const QString &carpeta, const QString &nombre)
{
    if (carpeta.isEmpty() || nombre.isEmpty() || QFileInfo(nombre).fileName() != nombre ||
        nombre == u"." || nombre == u"..")
        return QString();
    return QDir(carpeta).filePath(nombre);
}

} // namespace

Pendientes::Pendientes() = default;

Pendientes::~Pendientes() = default;

bool Pendientes::antesDeEscribir(const QString &carpeta, const QString &nombre)
{
    const QString ruta = dentro(carpeta, nombre);
    // Only a folder of the report's own takes copies, and only in place of its own files.
    if (ruta.isEmpty() || !entradas::carpetaPropia(carpeta))
        return false;
    const entradas::Clase clase = entradas::claseDe(ruta);
    if (clase != entradas::Clase::Ninguna && clase != entradas::Clase::Fichero)
        return false;
    if (m_nuevos.contains(nombre) || m_guardados.contains(nombre))
        return true;
    if (clase == entradas::Clase::Ninguna) {
        m_nuevos.insert(nombre);
        return true;
    }
    // Kept aside owner-only: the documents may be personal.
    if (!m_aparte) {
        m_aparte = std::make_unique<QTemporaryDir>();
        if (!m_aparte->isValid()) {
            m_aparte.reset();
            return false;
        }
    }
    const QString aparte = m_aparte->filePath(QString::number(m_guardados.size()));
    if (!entradas::copiarFicheroPropio(ruta, aparte))
        return false;
    m_guardados.insert(nombre, aparte);
    return true;
}

void Pendientes::quitar(const QString &nombre)
{
    if (!nombre.isEmpty())
        m_quitados.insert(nombre);
}

void Pendientes::confirmar(const QString &carpeta, const QStringList &enUso)
{
    for (const QSet<QString> *lista : {&m_quitados, &m_nuevos}) {
        for (const QString &nombre : *lista) {
            const QString ruta = dentro(carpeta, nombre);
            if (!ruta.isEmpty() && !contiene(enUso, nombre) &&
                entradas::ficheroPropio(carpeta, nombre))
                QFile::remove(ruta);
        }
    }
    m_nuevos.clear();
    m_quitados.clear();
    m_guardados.clear();
    m_aparte.reset();
}

void Pendientes::descartar(const QString &carpeta)
{
    // What stands in the folder's place now may no longer be the report's: a link put there
    // since is left as it is, with whatever it points to.
    const bool propia = entradas::carpetaPropia(carpeta);
    for (const QString &nombre : std::as_const(m_nuevos)) {
        const QString ruta = dentro(carpeta, nombre);
        if (!ruta.isEmpty() && entradas::ficheroPropio(carpeta, nombre))
            QFile::remove(ruta);
    }
    // What was kept aside comes back only as the plain file it was put there as: a link put
    // in its place, or in place of the private folder that holds it, is not followed, so
    // nothing from elsewhere enters the report's folder.
    const bool apartePropio = m_aparte && entradas::carpetaPropia(m_aparte->path());
    for (auto it = m_guardados.cbegin(); it != m_guardados.cend(); ++it) {
        const QString ruta = dentro(carpeta, it.key());
        if (ruta.isEmpty() || !propia || !apartePropio)
            continue;
        const entradas::Clase clase = entradas::claseDe(ruta);
        if (clase == entradas::Clase::Ninguna || clase == entradas::Clase::Fichero)
            entradas::copiarFicheroPropio(it.value(), ruta);
    }
    // A folder made only for copies that were abandoned goes with them.
    if (!m_nuevos.isEmpty() && propia)
        QDir().rmdir(carpeta);
    m_nuevos.clear();
    m_quitados.clear();
    m_guardados.clear();
    m_aparte.reset();
}

bool Pendientes::vacio() const
{
    return m_nuevos.isEmpty() && m_guardados.isEmpty() && m_quitados.isEmpty();
}

} // namespace qlm::adjuntos
