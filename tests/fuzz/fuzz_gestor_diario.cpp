// The recovery of the report manager's journal, whatever bytes the journal file holds: no
// report file is lost, changed or added, no report's attachments are lost or given to
// another report, no document is copied, and nothing outside the reports folder is touched
// (links into the outside included), folders being told apart without regard to case as the
// manager tells reports apart. A journal as the manager writes it is settled: the folder of
// a rename cut short goes with the report file, an unfinished copy's folder goes. The journal
// is gone afterwards; a file too long to be one (over 4096 bytes) is no journal: it is read
// for nothing and stays as it was.
#include "shell/OperacionesInforme.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QPair>

#include <algorithm>

namespace {

bool escribir(const QString &ruta, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every file under the folder, by path relative to it, with its bytes; links as links.
QMap<QString, QByteArray> contenido(const QString &carpeta)
{
    QMap<QString, QByteArray> todo;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relativa = QDir(carpeta).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            todo.insert(relativa, "-> " + QFile::encodeName(info.symLinkTarget()));
        } else if (info.isFile()) {
            QFile f(info.filePath());
            todo.insert(relativa, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
        } else if (info.isDir() && QDir(info.filePath()).isEmpty()) {
            todo.insert(relativa + u'/', QByteArray());
        }
    }
    return todo;
}

// The files a report's name reaches: those of every folder named like it in any case (one
// folder for the manager), by their paths inside it, in order. A second
// folder of the name in another case adds its files, so a report given another's folder
// beside its own does not go unseen.
QList<QPair<QString, QByteArray>> documentos(const QMap<QString, QByteArray> &todo,
                                             const QString &nombre)
{
    QList<QPair<QString, QByteArray>> de;
    for (auto it = todo.cbegin(); it != todo.cend(); ++it) {
        const qsizetype barra = it.key().indexOf(u'/');
        if (barra > 0 && it.key().left(barra).compare(nombre, Qt::CaseInsensitive) == 0)
            de.append({it.key().mid(barra + 1), it.value()});
    }
    std::sort(de.begin(), de.end());
    return de;
}

// The journal an operation writes, line by line, as the manager writes it.
QByteArray diario(const char *operacion, const QString &a, const QString &b)
{
    return QByteArray(operacion) + '\n' + a.toUtf8() + '\n' + b.toUtf8() + '\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QDir raiz(fuzz::carpeta());
    const QString carpeta = raiz.filePath(QStringLiteral("Solicitudes"));
    const QString fuera = raiz.filePath(QStringLiteral("Fuera"));
    QDir(carpeta).removeRecursively();
    QDir(fuera).removeRecursively();

    // Reports with and without documents, in both forms and both cases; a folder no report
    // owns, as an interrupted operation leaves one; links to a folder outside.
    const QDir s(carpeta);
    FUZZ_CHECK(escribir(s.filePath(QStringLiteral("A.qlm")), "informe A"));
    FUZZ_CHECK(escribir(s.filePath(QStringLiteral("A/parte.pdf")), "documento de A"));
    FUZZ_CHECK(escribir(s.filePath(QStringLiteral("A/fotos/1.jpg")), "foto de A"));
    FUZZ_CHECK(escribir(s.filePath(QStringLiteral("B.qlm")), "informe B"));
    FUZZ_CHECK(escribir(s.filePath(QStringLiteral("C.bd")), "informe C"));
    FUZZ_CHECK(escribir(s.filePath(QStringLiteral("C/acta.pdf")), "documento de C"));
    FUZZ_CHECK(escribir(s.filePath(QStringLiteral("d.QLM")), "informe d"));
    FUZZ_CHECK(escribir(s.filePath(QStringLiteral("D/plano.pdf")), "documento de d"));
    FUZZ_CHECK(escribir(s.filePath(QStringLiteral("Huerfana/resto.pdf")), "resto"));
    FUZZ_CHECK(escribir(QDir(fuera).filePath(QStringLiteral("ajeno.txt")), "de fuera"));
    FUZZ_CHECK(QFile::link(fuera, s.filePath(QStringLiteral("Enlace"))));
    FUZZ_CHECK(QFile::link(fuera, s.filePath(QStringLiteral(".carpeta-en-curso"))));
    FUZZ_CHECK(
        escribir(s.filePath(QStringLiteral(".operacion-en-curso")), fuzz::bytes(data, size)));

    const QMap<QString, QByteArray> antes = contenido(carpeta);
    const QMap<QString, QByteArray> antesFuera = contenido(fuera);
    qlm::gestor::recuperar(carpeta, QStringLiteral(".qlm"));
    const QMap<QString, QByteArray> despues = contenido(carpeta);

    FUZZ_CHECK(contenido(fuera) == antesFuera);
    if (size <= 4096)
        FUZZ_CHECK(!QFileInfo::exists(s.filePath(QStringLiteral(".operacion-en-curso"))));
    else
        FUZZ_CHECK(despues.value(QStringLiteral(".operacion-en-curso")) == fuzz::bytes(data, size));
    for (auto it = despues.cbegin(); it != despues.cend(); ++it) {
        // Nothing new but a place for a folder that was moved, and no document copied.
        const bool informe = !it.key().contains(u'/') && !it.value().startsWith("->") &&
                             (it.key().endsWith(QStringLiteral(".qlm"), Qt::CaseInsensitive) ||
                              it.key().endsWith(QStringLiteral(".bd"), Qt::CaseInsensitive));
        if (informe)
            FUZZ_CHECK(antes.value(it.key()) == it.value());
        FUZZ_CHECK(std::count(despues.cbegin(), despues.cend(), it.value()) <=
                   std::count(antes.cbegin(), antes.cend(), it.value()));
    }
    for (const QString &informe : {QStringLiteral("A.qlm"), QStringLiteral("B.qlm"),
                                   QStringLiteral("C.bd"), QStringLiteral("d.QLM")})
        FUZZ_CHECK(despues.value(informe) == antes.value(informe));
    // Each report keeps exactly its documents (the folder of its name, in any case); one
    // without documents may only be given the folder no report owned, as a rename that the
    // interruption left half done would have given it.
    for (const QString &nombre : {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")})
        FUZZ_CHECK(documentos(despues, nombre) == documentos(antes, nombre));
    const auto deB = documentos(despues, QStringLiteral("B"));
    const auto huerfanos = documentos(antes, QStringLiteral("Huerfana"));
    FUZZ_CHECK(deB.isEmpty() || deB == huerfanos);

    // A journal the manager wrote itself says which operation the interruption cut short,
    // and recovery settles it. A rename between B, which has no folder, and the folder no
    // report owns was cut after the folder moved or before: either way the folder is B's
    // now, whichever way the rename went and in whichever case B was named.
    const QByteArray escrito = fuzz::bytes(data, size);
    for (const QString &b : {QStringLiteral("B"), QStringLiteral("b")}) {
        if (escrito == diario("renombrar", QStringLiteral("Huerfana"), b) ||
            escrito == diario("renombrar", b, QStringLiteral("Huerfana"))) {
            FUZZ_CHECK(deB == huerfanos);
            FUZZ_CHECK(documentos(despues, QStringLiteral("Huerfana")).isEmpty());
        }
    }
    // A duplicate into the free name whose report file was never written: the copy's folder
    // is unfinished and goes.
    for (const QString &origen :
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("d")}) {
        if (escrito == diario("duplicar", origen, QStringLiteral("Huerfana")))
            FUZZ_CHECK(documentos(despues, QStringLiteral("Huerfana")).isEmpty());
    }
    FUZZ_CHECK(QFileInfo(s.filePath(QStringLiteral("Enlace"))).isSymLink());
    return 0;
}
