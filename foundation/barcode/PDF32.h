#pragma once

#include "pdfenc/pdfenc32.h"

#include <QString>

#include <stdexcept>

namespace qlm {

// An error of the PDF417 picture, with the encoder's text as message.
class ErrorPDF417 : public std::runtime_error
{
public:
    explicit ErrorPDF417(const QString &mensaje, int codigo = 0)
        : std::runtime_error(mensaje.toStdString()), m_mensaje(mensaje), m_codigo(codigo)
    {
    }
    QString message() const { return m_mensaje; }
    // The encoder's answer behind the error; 0 for the output-object and rendering errors.
    int codigo() const { return m_codigo; }

private:
    QString m_mensaje;
    int m_codigo;
};

// Texts of the errors that are not encoder answers.
inline constexpr char16_t kErrorMemoria[] = u"Memory allocation error";
inline constexpr char16_t kErrorCodificacion[] = u"Error during encode";
inline constexpr char16_t kErrorFicheroImagen[] = u"Could not open/create barcode image file";
inline constexpr char16_t kErrorRenderizado[] = u"Error during image rendering";
inline constexpr char16_t kErrorDesconocido[] = u"Unknown error code";

// Text of an encoder answer that is an error, or "Unknown error code" for any other.
QString textoErrorPDF417(int codigo);
// True for the answers that GenerarPDF417 raises as errors.
bool esErrorPDF417(int codigo);

// The encoder's functions, as the program links them; tests put others in their place.
struct FuncionesPDFEnc
{
    void (*setDefaults)();
    int16_t (*setEccPercent)(int16_t);
    int16_t (*setAspect)(const char *);
    int16_t (*outputAsDib)(uint32_t, uint32_t);
    int16_t (*makeMemoryObject)(PDFObject *, int16_t, const char *);
    int16_t (*encode)(PDFObject *, int32_t);
    int16_t (*makeFilenameObject)(PDFObject *, int16_t, const char *);
    int16_t (*makeClipboardObject)(PDFObject *, int16_t, int32_t);
    int16_t (*makeImage)(PDFObject *, uint32_t *);
};
const FuncionesPDFEnc &pdfenc32();

// Settings of the picture: 15 % error correction, aspect 1:2.5, a bitmap of 6-pixel
// modules at 600 dots per inch.
inline constexpr int16_t kPorcentajeECC = 15;
inline constexpr char kAspecto[] = "1:2.5";
inline constexpr uint32_t kFormatoDIB = (600u << 16) | 6u;

// Makes the PDF417 picture of the data (in Windows-1252). With an empty output the
// picture goes to the clipboard, otherwise into that file (a BMP image). Answers true
// when the picture was made and false when the encoder gave an answer it does not
// explain; raises ErrorPDF417 for the explained ones and when the picture cannot be
// written.
bool GenerarPDF417(const QString &datos, const QString &salida = QString(),
                   const FuncionesPDFEnc &api = pdfenc32());

} // namespace qlm
