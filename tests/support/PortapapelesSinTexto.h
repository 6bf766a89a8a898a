#pragma once

// What a clipboard with no text in it holds: nothing (no program owns it), a picture or a
// list of files, alone or with the text twin that file managers and Qt programs give it. A
// paste or a drop of any of them must leave a text field as it was.

#include <QCoreApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QTest>
#include <QUrl>

namespace prueba {

// The rows of a `_data()` function: one column, "contenido".
inline void filasSinTexto()
{
    QTest::addColumn<QString>("contenido");
    QTest::newRow("no format at all") << QStringLiteral("vacio");
    QTest::newRow("a picture") << QStringLiteral("imagen");
    QTest::newRow("a list of files") << QStringLiteral("ficheros");
    QTest::newRow("a list of files with its text") << QStringLiteral("ficheros con texto");
}

// The clipboard's data for a row of `filasSinTexto`, to hand to QClipboard::setMimeData.
inline QMimeData *datosSinTexto(const QString &contenido)
{
    auto *datos = new QMimeData;
    if (contenido == u"imagen") {
        QImage imagen(4, 4, QImage::Format_RGB32);
        imagen.fill(Qt::blue);
        datos->setImageData(imagen);
    } else if (contenido.startsWith(u"ficheros")) {
        datos->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/parte.pdf"))});
        if (contenido == u"ficheros con texto")
            datos->setText(QStringLiteral("file:///tmp/parte.pdf"));
    }
    return datos;
}

// Drags the data over the widget and drops it there, as the mouse does (a memo takes drops
// on its viewport). The data stays the caller's.
inline void soltar(QWidget *destino, QMimeData *datos)
{
    const QPoint punto(4, 4);
    QDragEnterEvent entrar(punto, Qt::CopyAction, datos, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(destino, &entrar);
    QDragMoveEvent mover(punto, Qt::CopyAction, datos, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(destino, &mover);
    QDropEvent dejar(QPointF(punto), Qt::CopyAction, datos, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(destino, &dejar);
}

} // namespace prueba
