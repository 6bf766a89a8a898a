/*
 * Keeps at most one translator of its own installed in the application: a change withdraws the old
 * one before it loads the next, and destruction withdraws the last.
 */
#include "textos/TraduccionQt.h"

#include "textos/TextosInterfaz.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qlm {

TraduccionQt::TraduccionQt() = default;

TraduccionQt::TraduccionQt(bool valenciano)
{
    Cambiar(valenciano);
}

TraduccionQt::~TraduccionQt()
{
    Quitar();
}

void TraduccionQt::Quitar()
{
    // Once the application object is gone there is nothing to withdraw from, and the translator is
    // only freed.
    if (m_traductor && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_traductor.get());
    m_traductor.reset();
}

bool TraduccionQt::Cambiar(bool valenciano)
{
    Quitar();
    auto traductor = std::make_unique<QTranslator>();
    if (!traductor->load(QStringLiteral("qtbase_") + textos::CodigoTraduccion(valenciano ? 1 : 0),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    m_traductor = std::move(traductor);
    QCoreApplication::installTranslator(m_traductor.get());
    return true;
}

} // namespace qlm
