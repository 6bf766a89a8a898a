#pragma once

#include "core/SystemPassphrase.h"
#include "core/TCrypto.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace bench {

// The state the benchmarks write into their report number `i`, in turn none, "Validada" and
// "Presentada": a listing that shows them read every report it lists.
inline QByteArray estadoEscrito(int i)
{
    static const char *const estados[] = {"", "Validada", "Presentada"};
    return estados[i % 3];
}

// The sample report with the state of number `i` in place of the one it holds.
inline QByteArray conEstadoEscrito(const QByteArray &muestra, int i)
{
    QByteArray texto = muestra;
    texto.replace("<estado>Validada</estado>",
                  QByteArray("<estado>" + estadoEscrito(i) + "</estado>"));
    return texto;
}

// The file name the benchmarks give their report number `i`, without its extension.
inline QString nombreEscrito(int i)
{
    return QStringLiteral("Informe%1").arg(i, 5, 10, QChar(u'0'));
}

// Writes the reports numbered 0 to n - 1 into `carpeta`, each with its written state, plainly:
// the program's atomic, synced writes would make laying out 10,000 reports take minutes.
inline bool escribirInformes(const QString &carpeta, int n, const qlm::TCrypto &crypto,
                             const QByteArray &muestra)
{
    QDir().mkpath(carpeta);
    for (int i = 0; i < n; ++i) {
        QFile f(QDir(carpeta).filePath(nombreEscrito(i) + QStringLiteral(".qlm")));
        const QByteArray cifrado = crypto.cifrar(conEstadoEscrito(muestra, i), true);
        if (!f.open(QIODevice::WriteOnly) || f.write(cifrado) != cifrado.size())
            return false;
    }
    return true;
}

// A copy of the demo installation `demo` laid out in `destino`, and the passphrase its
// reports are written with; nothing when either fails.
inline std::optional<QString> copiarDemo(const QString &demo, const QString &destino,
                                         QString *error = nullptr)
{
    if (QProcess::execute(QStringLiteral("cp"),
                          {QStringLiteral("-a"), demo + QStringLiteral("/."), destino}) != 0)
        return std::nullopt;
    return qlm::SystemPassphrase::readFile(destino + QStringLiteral("/sistema.key"), error);
}

// What is wrong with the rows a list showed, against the `n` reports a benchmark wrote (the
// other rows are not looked at): every one listed once, each with the state it was written
// with. `nombreYEstado` gives a row's report name and state from the texts of its columns.
// Empty when all is right.
inline QString
comprobarFilas(const QList<QStringList> &filas, int n,
               const std::function<std::pair<QString, QString>(const QStringList &)> &nombreYEstado)
{
    static const QRegularExpression escrito(QStringLiteral("^Informe(\\d{5,})$"));
    QSet<int> vistos;
    int mal = 0;
    QString primero;
    for (const QStringList &fila : filas) {
        const auto [nombre, estado] = nombreYEstado(fila);
        const auto m = escrito.match(nombre);
        if (!m.hasMatch())
            continue;
        const int i = m.captured(1).toInt();
        if (vistos.contains(i))
            return QStringLiteral("%1 is listed twice").arg(nombre);
        vistos.insert(i);
        if (estado != QString::fromLatin1(estadoEscrito(i))) {
            if (mal++ == 0)
                primero = QStringLiteral("%1 shows \"%2\" for \"%3\"")
                              .arg(nombre, estado, QString::fromLatin1(estadoEscrito(i)));
        }
    }
    if (vistos.size() != n)
        return QStringLiteral("%1 of the %2 reports written are listed").arg(vistos.size()).arg(n);
    if (mal > 0)
        return QStringLiteral("%1 of %2 rows show another state than the one written (%3)")
            .arg(mal)
            .arg(n)
            .arg(primero);
    return QString();
}

} // namespace bench
