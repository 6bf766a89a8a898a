#pragma once

#include <ZXing/ReadBarcode.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>

// Reads a barcode from a picture the way a scanner sees it: the picture in grey on a
// white surrounding (a screen or a sheet has one), so margins drawn tight still read.
struct Lectura
{
    bool valida = false;
    QString texto;
    QByteArray bytes;
    QString nivelEcc;
};

inline Lectura leerCodigo(const QImage &imagen, ZXing::BarcodeFormat formato, int margen = 20,
                          int escala = 1)
{
    QImage lienzo(imagen.width() * escala + 2 * margen, imagen.height() * escala + 2 * margen,
                  QImage::Format_Grayscale8);
    lienzo.fill(Qt::white);
    {
        QPainter p(&lienzo);
        p.drawImage(QRect(margen, margen, imagen.width() * escala, imagen.height() * escala),
                    imagen);
    }
    const ZXing::ImageView vista(lienzo.constBits(), lienzo.width(), lienzo.height(),
                                 ZXing::ImageFormat::Lum, int(lienzo.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(formato);
    hints.setTryHarder(true);
    const ZXing::Result r = ZXing::ReadBarcode(vista, hints);
    Lectura l;
    l.valida = r.isValid();
    if (l.valida) {
        l.texto = QString::fromStdString(r.text());
        const auto &b = r.bytes();
        l.bytes = QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
        l.nivelEcc = QString::fromStdString(r.ecLevel());
    }
    return l;
}
