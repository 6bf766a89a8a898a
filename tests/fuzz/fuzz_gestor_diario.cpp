// The recovery of the report manager's journal, whatever bytes the journal file holds: no
// report file is lost, changed or added, no report's attachments are lost or given to
// another report, no document is copied, and nothing outside the reports folder is touched
// (links into the outside included). The journal is gone afterwards.
#include "shell/OperacionesInforme.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzSoporte.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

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

// The files of one attachment folder, by their own names.
QMap<QString, QByteArray> documentos(const QMap<QString, QByteArray> &todo, const QString &nombre)
{
    QMap<QString, QByteArray> de;
    for (auto it = todo.cbegin(); it != todo.cend(); ++it) {
        if (it.key().startsWith(nombre + u'/'))
            de.insert(it.key().mid(nombre.size() + 1), it.value());
    }
    return de;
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
    FUZZ_CHECK(!QFileInfo::exists(s.filePath(QStringLiteral(".operacion-en-curso"))));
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
    FUZZ_CHECK(deB.isEmpty() || deB == documentos(antes, QStringLiteral("Huerfana")));
    FUZZ_CHECK(QFileInfo(s.filePath(QStringLiteral("Enlace"))).isSymLink());
    return 0;
}
