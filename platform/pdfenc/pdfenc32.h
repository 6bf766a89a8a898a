#pragma once

/*
 * pdfenc32: PDF417 encoder library of the report editor.
 *
 * The editor links it at load time and drives it in a fixed order: settings, an input
 * object over the data, PDFEncode, an output object, PDFMakeImage. The settings and the
 * last encoded barcode are state of the library; the object records belong to the
 * caller, who zero-fills them before first use and hands them to a Make...Object call.
 *
 * Every function returns a 16-bit code: 1 is success for the settings, the object makers
 * and PDFEncode, 0 is success for PDFMakeImage; the negative codes below are errors.
 */

#include <stdint.h>

#if defined(__GNUC__)
#define PDFENC_API __attribute__((visibility("default")))
#else
#define PDFENC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The caller-owned record of an input or output object; its content is the library's. */
typedef struct PDFObject
{
    unsigned char opaque[36];
} PDFObject;

/* Object kinds. */
#define PDF_KIND_INPUT 1
#define PDF_KIND_OUTPUT 2

/* Answers. */
#define PDF_OK 1
#define PDF_IMAGE_OK 0
#define PDF_FAILED 0 /* an object maker could not reach its medium */
#define PDF_ERR_NO_INPUT (-4)
#define PDF_ERR_OBJECT_CORRUPT (-5)
#define PDF_ERR_BAD_ARGUMENT (-6)
#define PDF_ERR_RESIZE (-7)
#define PDF_ERR_NOT_INPUT (-8)
#define PDF_ERR_NOT_OUTPUT (-9)
#define PDF_ERR_NO_OUTPUT (-10)
#define PDF_ERR_TOO_LONG (-11)
#define PDF_ERR_NO_BARCODE (-12)
#define PDF_ERR_MPDF_TOO_SMALL (-14)
#define PDF_ERR_MPDF_TOO_MANY (-16)
#define PDF_ERR_ECC_TOO_SMALL (-17)
#define PDF_ERR_MPDF_BUFFER (-18)
#define PDF_ERR_INTERNAL (-99)

/* Error-correction percentage, aspect "1:2" and no output format; forgets the last
   barcode. The library starts in this state. */
PDFENC_API void PDFSetDefaults(void);

/* Error-correction codewords as a percentage (0 to 400) of the data codewords; the
   correction level is the smallest that holds them, and at least 2 unless 0 is asked. */
PDFENC_API int16_t PDFSetECCPercent(int16_t percent);

/* Wanted height-to-width ratio of the printed symbol as "height:width", e.g. "1:2.5";
   the number of columns is chosen to come closest. */
PDFENC_API int16_t PDFSetAspect(const char *ratio);

/* Bitmap (DIB) output. format: low 16 bits the module width in pixels (1 to 50), high
   16 bits the resolution in dots per inch written into the bitmap (0 for none).
   rowHeight: row height in modules (0 for the usual 3, at most 20). */
PDFENC_API int16_t PDFOutputAsDIB(uint32_t format, uint32_t rowHeight);

/* Input object over a NUL-terminated buffer that stays valid until PDFEncode returns.
   Memory objects are input only. */
PDFENC_API int16_t MakeMemoryObject(PDFObject *object, int16_t kind, const char *buffer);

/* Encodes the first `length` bytes of the input object's data as the current barcode.
   On any error the current barcode is forgotten. */
PDFENC_API int16_t PDFEncode(PDFObject *input, int32_t length);

/* Output object that writes the bitmap as a BMP file. The name (in the file system's
   encoding) must stay valid until PDFMakeImage returns; answers PDF_FAILED when the file
   cannot be created there. Names longer than 4095 bytes are refused. */
PDFENC_API int16_t MakeFilenameObject(PDFObject *object, int16_t kind, const char *fileName);

/* Output object that puts the bitmap on the clipboard of the running GUI application
   (as an image and as "image/bmp"); answers PDF_FAILED without one or off its main
   thread. reserved must be 0. */
PDFENC_API int16_t MakeClipboardObject(PDFObject *object, int16_t kind, int32_t reserved);

/* Renders the current barcode to the output object; *result (when not null) receives the
   size in bytes of the BMP image made. */
PDFENC_API int16_t PDFMakeImage(PDFObject *output, uint32_t *result);

#ifdef __cplusplus
}
#endif
