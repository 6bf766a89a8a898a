#pragma once

// What a clipboard with no text in it holds: nothing (no program owns it), a picture or a
// list of files. A paste of any of them must leave a text field as it was.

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
}

// The clipboard's data for a row of `filasSinTexto`, to hand to QClipboard::setMimeData.
inline QMimeData *datosSinTexto(const QString &contenido)
{
    auto *datos = new QMimeData;
    if (contenido == u"imagen") {
        QImage imagen(4, 4, QImage::Format_RGB32);
        imagen.fill(Qt::blue);
        datos->setImageData(imagen);
    } else if (contenido == u"ficheros") {
        datos->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/parte.pdf"))});
    }
    return datos;
}

} // namespace prueba
