#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace qlm::adjuntos {

// What the open report window changed in its report's attachment folder since the report was
// last saved. The folder changes for good only when the report is saved: until then a removed
// copy stays where it is, a copy written over another keeps the one it replaced, and a close
// without saving puts the folder back as the saved report knows it. Files are known by their
// name in the report's folder, so a rename of the report in the meantime changes nothing.
// Nothing is ever written, kept aside or deleted through a link: the folder is the report's
// only while it is a folder of its own, and a copy only while it is a plain file of it
// (core/EntradasPropias.h), at every step.
class Pendientes
{
public:
    Pendientes();
    ~Pendientes();
    Pendientes(const Pendientes &) = delete;
    Pendientes &operator=(const Pendientes &) = delete;

    // Called before a copy named `nombre` is written into the report's folder `carpeta`: the
    // file it would replace is kept aside. False when it could not be kept (nothing may then
    // be written): so too when the folder or that name's entry in it is not the report's.
    bool antesDeEscribir(const QString &carpeta, const QString &nombre);
    // The user removed the row of the copy named `nombre`.
    void quitar(const QString &nombre);

    // The report was saved naming the attachments `enUso`: removed copies that it no longer
    // names are deleted, and what was kept aside is let go.
    void confirmar(const QString &carpeta, const QStringList &enUso);
    // The report closes unsaved: copies written since the last save are removed and the files
    // they replaced come back.
    void descartar(const QString &carpeta);

    bool vacio() const;

private:
    QSet<QString> m_nuevos;             // names written that did not exist at the last save
    QMap<QString, QString> m_guardados; // name -> the file it replaced, kept aside
    QSet<QString> m_quitados;           // names whose rows were removed
    std::unique_ptr<QTemporaryDir> m_aparte;
};

} // namespace qlm::adjuntos
