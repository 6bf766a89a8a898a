/*
 * Makes a PDF417 picture by driving the encoder library through a table of function pointers.
 * GenerarPDF417 sets the options, encodes the text from memory and then renders to the clipboard
 * or to a file, in that order. The table of error texts also decides which encoder answers are
 * raised as exceptions and which merely give false.
 */
#include "barcode/PDF32.h"

#include "core/Win1252.h"

#include <QFile>

namespace qlm {

namespace {

struct Entrada
{
    int codigo;
    const char16_t *texto;
};

// Adding a row does more than supply a text: GenerarPDF417 then throws for that code instead of
// answering false.
constexpr Entrada kErrores[] = {
    {PDF_ERR_NO_INPUT, u"no input routine specified"},
    {PDF_ERR_OBJECT_CORRUPT, u"PDFObject corrupt"},
    {PDF_ERR_RESIZE, u"re-size of barcode cannot contain data"},
    {PDF_ERR_NOT_INPUT, u"PDFObject was not input type"},
    {PDF_ERR_NOT_OUTPUT, u"PDFObject was not output type"},
    {PDF_ERR_NO_OUTPUT, u"PDFSetOutput never called"},
    {PDF_ERR_TOO_LONG, u"input data length exceed barcode"},
    {PDF_ERR_NO_BARCODE, u"attempt to print/query without barcode"},
    {PDF_ERR_MPDF_TOO_SMALL, u"barcode too small for MPDF info"},
    {PDF_ERR_MPDF_TOO_MANY, u"too many barcodes for MPDF"},
    {PDF_ERR_ECC_TOO_SMALL, u"barcode too small for ECC specified"},
    {PDF_ERR_MPDF_BUFFER, u"failure in MPDF buffering function"},
    {PDF_ERR_INTERNAL, u"internal API error"},
};

const Entrada *buscar(int codigo)
{
    for (const Entrada &e : kErrores)
        if (e.codigo == codigo)
            return &e;
    return nullptr;
}

// Filled by position, so the order must follow the members of FuncionesPDFEnc. Several share a
// signature, and swapping those would still compile.
constexpr FuncionesPDFEnc kEnlazadas = {
    PDFSetDefaults, PDFSetECCPercent,   PDFSetAspect,        PDFOutputAsDIB, MakeMemoryObject,
    PDFEncode,      MakeFilenameObject, MakeClipboardObject, PDFMakeImage,
};

} // namespace

QString textoErrorPDF417(int codigo)
{
    const Entrada *e = buscar(codigo);
    return QString::fromUtf16(e ? e->texto : kErrorDesconocido);
}

bool esErrorPDF417(int codigo)
{
    return buscar(codigo) != nullptr;
}

const FuncionesPDFEnc &pdfenc32()
{
    return kEnlazadas;
}

bool GenerarPDF417(const QString &datos, const QString &salida, const FuncionesPDFEnc &api)
{
    // The defaults go first so that they cannot undo the three settings after them.
    api.setDefaults();
    api.setEccPercent(kPorcentajeECC);
    api.setAspect(kAspecto);
    api.outputAsDib(kFormatoDIB, 0);

    // QByteArray keeps a terminating NUL after its data: the buffer the encoder reads.
    const QByteArray buffer = toWin1252(datos);
    // The object is given a pointer into buffer, so buffer must stay alive and unchanged until
    // encode returns.
    PDFObject entrada{};
    api.makeMemoryObject(&entrada, PDF_KIND_INPUT, buffer.constData());
    // The length is in Windows-1252 bytes and leaves out the closing NUL.
    const int r = api.encode(&entrada, int32_t(buffer.size()));
    if (r == PDF_OK) {
        PDFObject objetoSalida{};
        // Held in a variable of this block, so the pointer given to makeFilenameObject is still
        // valid when makeImage runs.
        const QByteArray nombre = QFile::encodeName(salida);
        const int hecho =
            salida.isEmpty()
                ? api.makeClipboardObject(&objetoSalida, PDF_KIND_OUTPUT, 0)
                : api.makeFilenameObject(&objetoSalida, PDF_KIND_OUTPUT, nombre.constData());
        // This error and the rendering one carry no encoder code, so codigo() answers 0 for them.
        if (hecho != PDF_OK)
            throw ErrorPDF417(QString::fromUtf16(kErrorFicheroImagen));
        uint32_t resultado = 0;
        // Rendering has its own success value, PDF_IMAGE_OK, not the PDF_OK of the other calls.
        if (api.makeImage(&objetoSalida, &resultado) != PDF_IMAGE_OK)
            throw ErrorPDF417(QString::fromUtf16(kErrorRenderizado));
        return true;
    }
    // Only a failed encode gets here; an answer missing from the table falls through to false.
    if (const Entrada *e = buscar(r))
        throw ErrorPDF417(QString::fromUtf16(e->texto), r);
    return false;
}

} // namespace qlm
