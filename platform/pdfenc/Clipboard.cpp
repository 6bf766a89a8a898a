/*
 * Puts a finished BMP on the host's clipboard through Qt, refusing without a GUI application or
 * off its main thread.
 */
#include "pdfenc/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QThread>

namespace pdfenc {

bool clipboardReachable()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

bool putBmpOnClipboard(const std::vector<unsigned char> &bmp)
{
    if (!clipboardReachable())
        return false;
    const QByteArray bytes(reinterpret_cast<const char *>(bmp.data()), qsizetype(bmp.size()));
    // Decoding also serves as a check: bytes Qt cannot read leave the clipboard untouched.
    const QImage image = QImage::fromData(bytes, "BMP");
    if (image.isNull())
        return false;
    auto *mime = new QMimeData;
    mime->setImageData(image);
    mime->setData(QStringLiteral("image/bmp"), bytes);
    // The clipboard takes ownership of mime, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    return true;
}

} // namespace pdfenc
