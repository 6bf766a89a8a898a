#pragma once

// Stands in for the desktop's opener: an "xdg-open" of its own, first on PATH while it lives.
// It records each file or address the program hands it and where its output goes, talks on
// both of its outputs as real openers and readers do, and ends as a real one does: having
// found a program (0), or, when told to fail, having found none (3, with xdg-open's words).

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <unistd.h>

namespace prueba {

class AbridorFalso
{
public:
    AbridorFalso() : m_camino(qgetenv("PATH"))
    {
        QFile guion(m_dir.filePath(QStringLiteral("xdg-open")));
        if (!m_dir.isValid() || !guion.open(QIODevice::WriteOnly))
            return;
        const QByteArray dir = QFile::encodeName(m_dir.path());
        guion.write(
            "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir + "/recibidos'\n" +
            "printf '%s %s\\n' \"$(readlink /proc/$$/fd/1)\" \"$(readlink /proc/$$/fd/2)\" >> '" +
            dir + "/salidas'\n" + "echo \"xdg-open: abriendo $1\"\necho 'lector: aviso' >&2\n" +
            "if [ -e '" + dir +
            "/falla' ]; then\n  echo \"xdg-open: no method available for opening '$1'\" "
            ">&2\n  exit 3\nfi\nexit 0\n");
        guion.close();
        guion.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner);
        qputenv("PATH", dir + ':' + m_camino);
    }
    ~AbridorFalso() { qputenv("PATH", m_camino); }
    AbridorFalso(const AbridorFalso &) = delete;
    AbridorFalso &operator=(const AbridorFalso &) = delete;

    bool valido() const { return QFile::exists(m_dir.filePath(QStringLiteral("xdg-open"))); }

    // From now on the opener finds no program for anything.
    void fallar()
    {
        QFile f(m_dir.filePath(QStringLiteral("falla")));
        f.open(QIODevice::WriteOnly);
    }
    // A desktop without any opener: none on PATH at all.
    void quitar()
    {
        QFile::remove(m_dir.filePath(QStringLiteral("xdg-open")));
        qputenv("PATH", QFile::encodeName(m_dir.path()));
    }

    // What the opener was given, in order: paths and addresses as the program passed them.
    QStringList recibidos() const
    {
        QFile f(m_dir.filePath(QStringLiteral("recibidos")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lineas = QString::fromLocal8Bit(f.readAll()).split(u'\n');
        lineas.removeLast();
        return lineas;
    }
    QList<QUrl> abiertos() const
    {
        QList<QUrl> urls;
        for (const QString &r : recibidos())
            urls.append(r.startsWith(u'/') ? QUrl::fromLocalFile(r) : QUrl(r));
        return urls;
    }
    void limpiar()
    {
        QFile::remove(m_dir.filePath(QStringLiteral("recibidos")));
        QFile::remove(m_dir.filePath(QStringLiteral("salidas")));
    }

    // True when nothing the opener printed reached this program's own output or error
    // output (a terminal the program was started from), for every start so far.
    bool callado() const
    {
        QFile f(m_dir.filePath(QStringLiteral("salidas")));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray propias[] = {destino(1), destino(2)};
        const QList<QByteArray> lineas = f.readAll().split('\n');
        for (const QByteArray &linea : lineas) {
            for (const QByteArray &suya : linea.split(' ')) {
                for (const QByteArray &propia : propias) {
                    if (!suya.isEmpty() && suya == propia && propia != "/dev/null")
                        return false;
                }
            }
        }
        return lineas.size() > 1;
    }

    // True once every opener the program started has ended and the program has heard how:
    // a message it shows for a failure has been shown by then.
    static bool esperarFin(int ms = 20000)
    {
        return QTest::qWaitFor(
            [] {
                for (const QProcess *p : QCoreApplication::instance()->findChildren<QProcess *>()) {
                    if (p->program() == u"xdg-open")
                        return false;
                }
                return true;
            },
            ms);
    }

private:
    // What a descriptor of this process leads to, as the opener records its own.
    static QByteArray destino(int fd)
    {
        char ruta[4096];
        const ssize_t n = ::readlink(
            QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), ruta, sizeof ruta);
        return n > 0 ? QByteArray(ruta, int(n)) : QByteArray();
    }

    QTemporaryDir m_dir;
    QByteArray m_camino;
};

} // namespace prueba
