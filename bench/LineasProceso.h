#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace bench {

// Hands each whole line the process writes to its standard error to `linea`, until `hecho()`
// holds, `limiteMs` have passed or the process ends. The benchmarks read the stamped log lines
// of the programs they start this way, as the lines come, so a run stops as soon as it has
// seen what it waits for. Gives back the start of a line not yet ended, which a later call
// takes as `resto`.
template <typename Hecho, typename Linea>
QByteArray leerLineas(QProcess &proceso, int limiteMs, Hecho hecho, Linea linea,
                      QByteArray resto = {})
{
    QElapsedTimer limite;
    limite.start();
    while (!hecho() && limite.elapsed() < limiteMs && proceso.state() != QProcess::NotRunning) {
        proceso.waitForReadyRead(100);
        resto += proceso.readAllStandardError();
        qsizetype fin;
        while ((fin = resto.indexOf('\n')) >= 0) {
            const QString texto = QString::fromUtf8(resto.left(fin));
            resto.remove(0, fin + 1);
            linea(texto);
        }
    }
    return resto;
}

// One line of a program's log as the benchmarks have it stamped (`QT_MESSAGE_PATTERN`
// "%{time boot}|%{category}|%{message}"): its time in microseconds since boot, its category
// and its message.
struct LineaRegistro
{
    qint64 us = 0;
    QString categoria;
    QString mensaje;
};

inline std::optional<LineaRegistro> lineaRegistro(const QString &texto)
{
    static const QRegularExpression linea(
        QStringLiteral(R"re(^\s*(\d+)\.(\d{3})\|([\w.]+)\|(.*)$)re"));
    const auto m = linea.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    return LineaRegistro{(m.captured(1).toLongLong() * 1000 + m.captured(2).toLongLong()) * 1000,
                         m.captured(3), m.captured(4)};
}

// Starts `programa` with `entorno` for its log: its standard error is read, its output
// discarded.
inline void arrancarConRegistro(QProcess &proceso, const QString &programa,
                                const QProcessEnvironment &entorno)
{
    proceso.setProcessEnvironment(entorno);
    proceso.setReadChannel(QProcess::StandardError);
    proceso.setStandardOutputFile(QProcess::nullDevice());
    proceso.start(programa, {});
}

} // namespace bench
