#include "gui/Escritorio.h"

#include "gui/Dialogos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QWidget>

namespace qlm::escritorio {

QString textoSinAbrir(const QUrl &destino)
{
    const QString que = destino.isLocalFile() ? QDir::toNativeSeparators(destino.toLocalFile())
                                              : destino.toString();
    return QStringLiteral("Error ejecutando comando.\r") + que;
}

void abrir(QWidget *padre, const QUrl &destino)
{
    // The opener takes a path or an address. A path made absolute here, once, is never an
    // option, and the message names the very file the opener was given.
    const QUrl cual = destino.isLocalFile()
                          ? QUrl::fromLocalFile(QFileInfo(destino.toLocalFile()).absoluteFilePath())
                          : destino;
    const QString argumento =
        cual.isLocalFile() ? cual.toLocalFile() : cual.toString(QUrl::FullyEncoded);
    const QString texto = textoSinAbrir(cual);
    QPointer<QWidget> ventana(padre);
    const auto avisar = [ventana, texto] {
        dialogos::mensaje(ventana, QString(), texto, dialogos::Icono::Error, QMessageBox::Ok);
    };

    // Owned by the application, not by the window: the window may close while the reader is
    // still open, and the opener's result must still be heard.
    auto *opener = new QProcess(QCoreApplication::instance());
    // Openers and readers talk a lot (a score of lines for one PDF on some desktops); the
    // exit code alone says whether something shows the file.
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, avisar](int codigo, QProcess::ExitStatus salida) {
                         opener->deleteLater();
                         if (salida != QProcess::NormalExit || codigo != 0)
                             avisar();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, avisar](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         opener->deleteLater();
                         avisar();
                     });
    opener->start(QStringLiteral("xdg-open"), {argumento});
    opener->closeWriteChannel();
}

void abrirFichero(QWidget *padre, const QString &ruta)
{
    abrir(padre, QUrl::fromLocalFile(ruta));
}

} // namespace qlm::escritorio
