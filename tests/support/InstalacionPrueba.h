/*
 * Builds its tree in a temporary folder from the plain sources under QLM_DATA_DIR, and points the
 * program's registry at a JSON file there through QLM_REGISTRY_FILE. The constructor lays out a
 * complete editor folder; the `poner...` methods then replace one piece at a time for the case
 * under test. Failures to read a source or write an enciphered file gather in `m_ok`, which
 * nothing sets back, so `valida` can be asked once after several steps. The variable belongs to
 * the whole process, so destroying one installation clears it for any other still alive.
 */
#pragma once

// A throw-away installation for the report editor's tests: the launcher's folder with the
// shared configuration and the key store, and the editor's folder with its interface texts,
// help pages and installation list, all enciphered with the test passphrase.

#include "core/Configuracion.h"
#include "core/TCrypto.h"
#include "core/Uxmlini.h"
#include "core/Win1252.h"
#include "registry/RegistryStore.h"
#include "tests/support/Ficheros.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

class InstalacionPrueba
{
public:
    static QString datos() { return QStringLiteral(QLM_DATA_DIR); }
    static QString datosPrograma() { return datos() + QStringLiteral("/QUELM07"); }

    InstalacionPrueba()
    {
        QDir(m_raiz.path()).mkpath(QStringLiteral("QUELM07/Listas"));
        QDir(m_raiz.path()).mkpath(QStringLiteral("QUELM07/ayuda"));
        QDirIterator ayuda(datosPrograma() + QStringLiteral("/ayuda"), QDir::Files);
        while (ayuda.hasNext()) {
            // next() must run before filePath() and fileName() mean anything: the iterator starts
            // ahead of the first entry.
            ayuda.next();
            QFile::copy(ayuda.filePath(), programa() + QStringLiteral("ayuda/") + ayuda.fileName());
        }
        cifrarDesde(QStringLiteral("nombre_es.bd.xml"), QStringLiteral("nombre_es.bd"));
        cifrarDesde(QStringLiteral("nombre_val.bd.xml"), QStringLiteral("nombre_val.bd"));
        ponerLista({QStringLiteral("nombre_es.bd"), QStringLiteral("nombre_val.bd"),
                    QStringLiteral("ayuda\\salir.html")});
        ponerRegistro(QStringLiteral("7.0.1"));
    }

    ~InstalacionPrueba()
    {
        qunsetenv("QLM_REGISTRY_FILE");
        qlm::platform::RegistryStore::reset();
    }

    bool valida() const { return m_raiz.isValid() && m_ok; }
    // Ends in a slash, as `programa` does, so names are appended to either without a separator.
    QString raiz() const { return m_raiz.path() + u'/'; }
    QString programa() const { return raiz() + QStringLiteral("QUELM07/"); }
    QString confCompartida() const { return raiz() + QStringLiteral("conf.bd"); }

    void cifrar(const QString &destino, const QByteArray &plano)
    {
        if (!qlm::TCrypto().escribirCifrado(destino, plano, false))
            m_ok = false;
    }

    void cifrarDesde(const QString &fuente, const QString &destino)
    {
        QFile f(datosPrograma() + u'/' + fuente);
        if (f.open(QIODevice::ReadOnly))
            cifrar(programa() + destino, f.readAll());
        else
            m_ok = false;
    }

    // The installation list: a header line, then the given lines, CR LF.
    void ponerLista(const QStringList &lineas)
    {
        // For the single line "a.bd" the plain text is "LISTA DE FICHEROS\r\na.bd\r\n", turned
        // into Windows-1252 before it is enciphered.
        QString texto = QStringLiteral("LISTA DE FICHEROS\r\n");
        for (const QString &l : lineas)
            texto += l + QStringLiteral("\r\n");
        cifrar(programa() + QStringLiteral("Listas/comprueba.bd"), qlm::toWin1252(texto));
    }

    // The shared configuration with the given language (or none at all).
    void ponerIdioma(const std::optional<QString> &codigo)
    {
        // Removed first, so that without a code no shared configuration is left at all. The
        // constructor does not call this method: a new installation has no "conf.bd" until a test
        // asks for one.
        QFile::remove(confCompartida());
        if (!codigo)
            return;
        QFile f(datos() + QStringLiteral("/conf.bd.xml"));
        if (!f.open(QIODevice::ReadOnly)) {
            m_ok = false;
            return;
        }
        auto doc = qlm::xml::XmlDocument::fromBytes(f.readAll());
        qlm::Uxmlini::Getini(doc).Get_Configuracion().Set_idioma(*codigo);
        if (!qlm::configuracion::escribir(confCompartida(), doc))
            m_ok = false;
    }

    QString idiomaGuardado() const
    {
        return qlm::configuracion::leerValor(
            confCompartida(), [](const auto &ini) { return ini.Get_Configuracion().Get_idioma(); });
    }

    QByteArray bytes(const QString &ruta) const { return prueba::leerBytes(ruta); }

    QString javaHome() const { return raiz() + QStringLiteral("jre"); }
    QString java() const { return javaHome() + QStringLiteral("/bin/java.exe"); }

    void ponerRegistro(const QString &version) const
    {
        QDir().mkpath(javaHome() + QStringLiteral("/bin"));
        QFile ejecutable(java());
        // Opening for writing is enough to create an empty java.exe, so the path under the
        // JavaHome written below exists on disk.
        if (ejecutable.open(QIODevice::WriteOnly))
            ejecutable.close();
        const QString fichero = raiz() + QStringLiteral("registro.json");
        QFile f(fichero);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // A null version leaves the program's key in place but with no values in it; an empty
            // string that is not null still writes a "Version", with empty data.
            const QString valor =
                version.isNull()
                    ? QString()
                    : QStringLiteral("\"Version\": { \"type\": \"REG_SZ\", \"data\": \"%1\" }")
                          .arg(version);
            // A Java runtime is installed, as on every machine the program is set up on.
            f.write(
                QStringLiteral("{ \"HKEY_LOCAL_MACHINE\": { "
                               "\"SOFTWARE\\\\KORVENAT\\\\QUELM07\": { %1 }, "
                               "\"SOFTWARE\\\\JavaSoft\\\\Java Runtime Environment\\\\1.6.0_03\": "
                               "{ \"JavaHome\": { \"type\": \"REG_SZ\", \"data\": \"%2\" } } } }")
                    .arg(valor, javaHome())
                    .toUtf8());
        }
        // Closed before the variable is set and the store reset, so that the buffered JSON is on
        // disk for whoever reads the registry next.
        f.close();
        qputenv("QLM_REGISTRY_FILE", fichero.toLocal8Bit());
        qlm::platform::RegistryStore::reset();
    }

private:
    QTemporaryDir m_raiz;
    bool m_ok = true;
};
