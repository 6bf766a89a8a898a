/*
 * Offers the encoder as C functions that work on one process-wide state behind a mutex. The caller
 * wraps an input buffer and an output target in records; PDFEncode turns the input into a module
 * matrix kept in the state, and PDFMakeImage renders that matrix and sends it to the target.
 * PDFOutputAsDIB must come before PDFMakeImage, and before PDFEncode too if its row height is to
 * count in choosing the symbol's shape.
 */
#include "pdfenc/pdfenc32.h"

#include "pdfenc/Clipboard.h"
#include "pdfenc/Dib.h"
#include "pdfenc/Pdf417Symbol.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

using namespace pdfenc;

// Layout of an object record inside the caller's 36 bytes. The check word lets a record
// that was overwritten or never made be told from a good one.
constexpr std::uint32_t kMagic = 0x4F464450; // "PDFO"
constexpr std::uint32_t kCheckSeed = 0x5A17C3E9;
enum Medium : std::uint16_t { Memory = 1, File = 2, Clipboard = 3 };

// Working copy of a record. Its fields go to and from the caller's bytes one by one at fixed
// offsets, so padding in this struct never matters; 20 bytes are used.
struct Record
{
    std::uint32_t magic = 0;
    std::uint16_t kind = 0;
    std::uint16_t medium = 0;
    std::uint64_t pointer = 0;
    std::uint32_t check = 0;
};
static_assert(4 + 2 + 2 + 8 + 4 <= sizeof(PDFObject::opaque));

// Folds every field but check itself into one word, the 64-bit pointer as two halves, so the same
// function serves for writing and for verifying.
std::uint32_t checkOf(const Record &r)
{
    return r.magic ^ ((std::uint32_t(r.kind) << 16) | r.medium) ^ std::uint32_t(r.pointer) ^
           std::uint32_t(r.pointer >> 32) ^ kCheckSeed;
}

// Keeps only the address, not what it points to: the caller's buffer or file name must stay alive
// and in place until PDFEncode or PDFMakeImage has used it.
void writeRecord(PDFObject *object, std::uint16_t kind, Medium medium, const void *pointer)
{
    Record r;
    r.magic = kMagic;
    r.kind = kind;
    r.medium = medium;
    r.pointer = std::uint64_t(reinterpret_cast<std::uintptr_t>(pointer));
    r.check = checkOf(r);
    std::memset(object->opaque, 0, sizeof object->opaque);
    std::memcpy(object->opaque + 0, &r.magic, 4);
    std::memcpy(object->opaque + 4, &r.kind, 2);
    std::memcpy(object->opaque + 6, &r.medium, 2);
    std::memcpy(object->opaque + 8, &r.pointer, 8);
    std::memcpy(object->opaque + 16, &r.check, 4);
}

enum class RecordState { Empty, Good, Corrupt };

// Tells an all-zero record, which callers report as a missing object, from a damaged one. When it
// answers Empty, r is left unfilled.
RecordState readRecord(const PDFObject *object, Record &r)
{
    bool empty = true;
    for (unsigned char byte : object->opaque)
        empty = empty && byte == 0;
    if (empty)
        return RecordState::Empty;
    std::memcpy(&r.magic, object->opaque + 0, 4);
    std::memcpy(&r.kind, object->opaque + 4, 2);
    std::memcpy(&r.medium, object->opaque + 6, 2);
    std::memcpy(&r.pointer, object->opaque + 8, 8);
    std::memcpy(&r.check, object->opaque + 16, 4);
    // Input goes only with memory, output only with a file or the clipboard; any other pairing
    // counts as corrupt even if the check word matches.
    const bool known = (r.kind == PDF_KIND_INPUT && r.medium == Memory) ||
                       (r.kind == PDF_KIND_OUTPUT && (r.medium == File || r.medium == Clipboard));
    if (r.magic != kMagic || r.check != checkOf(r) || !known || r.pointer == 0)
        return RecordState::Corrupt;
    return RecordState::Good;
}

struct State
{
    EncodeSettings encode;
    bool outputSet = false;
    DibSettings dib;
    ModuleMatrix barcode;
};

// Guards state; every function that reads or changes it holds this for the whole access.
std::mutex mutex;
State state;

// Moves text past the number only on success. from_chars ignores the locale, so the decimal sign
// is a point everywhere, and the fixed format takes no exponent.
bool parseNumber(const char *&text, const char *end, double &value)
{
    const auto [next, error] = std::from_chars(text, end, value, std::chars_format::fixed);
    if (error != std::errc() || next == text)
        return false;
    text = next;
    return true;
}

// The output file can be written: an existing file that is no folder, or a new name in a
// folder that takes new files.
bool canCreate(const char *fileName)
{
    const std::string name(fileName);
    struct stat info;
    if (stat(name.c_str(), &info) == 0)
        return !S_ISDIR(info.st_mode) && access(name.c_str(), W_OK) == 0;
    if (name.back() == '/')
        return false;
    const auto slash = name.rfind('/');
    // "a.bmp" gives ".", "/a.bmp" gives "/" and "out/a.bmp" gives "out".
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : name.substr(0, slash);
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           access(folder.c_str(), W_OK | X_OK) == 0;
}

bool writeFile(const char *fileName, const std::vector<unsigned char> &bytes)
{
    std::FILE *file = std::fopen(fileName, "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose() flushes what is still buffered, so a full disk may show up only here.
    const bool closed = std::fclose(file) == 0;
    if (!(written && closed)) {
        std::remove(fileName); // never leave half a picture behind
        return false;
    }
    return true;
}

} // namespace

extern "C" {

// Drops the encoded barcode and the output choice along with the settings, so PDFMakeImage fails
// until both are made again.
void PDFSetDefaults(void)
{
    std::lock_guard lock(mutex);
    state = State{};
}

int16_t PDFSetECCPercent(int16_t percent)
{
    if (percent < 0 || percent > 400)
        return PDF_ERR_BAD_ARGUMENT;
    std::lock_guard lock(mutex);
    state.encode.eccPercent = percent;
    return PDF_OK;
}

// The text is height first, then width, the inverse of the stored ratio: "1:2" gives 2 / 1 = 2.0,
// a symbol twice as wide as high.
int16_t PDFSetAspect(const char *ratio)
{
    if (!ratio)
        return PDF_ERR_BAD_ARGUMENT;
    const char *text = ratio;
    const char *end = ratio + std::strlen(ratio);
    double height = 0, width = 0;
    // text == end is tested before the colon is read, and the second number must use up the rest,
    // so "1", "1:" and "1:2x" are all refused.
    if (!parseNumber(text, end, height) || text == end || *text++ != ':' ||
        !parseNumber(text, end, width) || text != end || !(height > 0) || !(width > 0))
        return PDF_ERR_BAD_ARGUMENT;
    std::lock_guard lock(mutex);
    state.encode.aspect = width / height;
    return PDF_OK;
}

// format packs two values: 0x012C0003 means 3 pixels per module in the low half and 300 dots per
// inch in the high half. A rowHeight of 0 selects 3 modules.
int16_t PDFOutputAsDIB(uint32_t format, uint32_t rowHeight)
{
    const int module = int(format & 0xFFFF);
    const int dpi = int(format >> 16);
    const int rows = rowHeight == 0 ? 3 : int(rowHeight);
    if (module < 1 || module > 50 || rows > 20)
        return PDF_ERR_BAD_ARGUMENT;
    std::lock_guard lock(mutex);
    state.outputSet = true;
    state.dib.modulePixels = module;
    state.dib.dotsPerInch = dpi;
    state.dib.rowHeight = rows;
    // The encoder needs the same row height as the renderer, or it would pick the column count for
    // a shape that is not the one drawn.
    state.encode.rowHeight = rows;
    return PDF_OK;
}

int16_t MakeMemoryObject(PDFObject *object, int16_t kind, const char *buffer)
{
    if (!object || !buffer || kind != PDF_KIND_INPUT)
        return PDF_ERR_BAD_ARGUMENT;
    writeRecord(object, PDF_KIND_INPUT, Memory, buffer);
    return PDF_OK;
}

int16_t MakeFilenameObject(PDFObject *object, int16_t kind, const char *fileName)
{
    if (!object || !fileName || kind != PDF_KIND_OUTPUT)
        return PDF_ERR_BAD_ARGUMENT;
    const std::size_t length = std::strlen(fileName);
    // The empty name must be turned away before canCreate, which looks at the last character.
    if (length == 0 || length > 4095)
        return PDF_ERR_BAD_ARGUMENT;
    if (!canCreate(fileName))
        return PDF_FAILED;
    writeRecord(object, PDF_KIND_OUTPUT, File, fileName);
    return PDF_OK;
}

int16_t MakeClipboardObject(PDFObject *object, int16_t kind, int32_t reserved)
{
    if (!object || kind != PDF_KIND_OUTPUT || reserved != 0)
        return PDF_ERR_BAD_ARGUMENT;
    if (!clipboardReachable())
        return PDF_FAILED;
    // The pointer only has to be non-null: the clipboard needs no address of the caller's.
    writeRecord(object, PDF_KIND_OUTPUT, Clipboard, object);
    return PDF_OK;
}

int16_t PDFEncode(PDFObject *input, int32_t length)
{
    std::lock_guard lock(mutex);
    // Cleared before any check, so after a failed call PDFMakeImage reports a missing barcode
    // instead of printing the previous one.
    state.barcode = {};
    if (!input)
        return PDF_ERR_BAD_ARGUMENT;
    Record r;
    switch (readRecord(input, r)) {
    case RecordState::Empty:
        return PDF_ERR_NO_INPUT;
    case RecordState::Corrupt:
        return PDF_ERR_OBJECT_CORRUPT;
    case RecordState::Good:
        break;
    }
    // A record can be intact and still be an output object.
    if (r.kind != PDF_KIND_INPUT)
        return PDF_ERR_NOT_INPUT;
    if (length <= 0)
        return PDF_ERR_BAD_ARGUMENT;
    const auto *data = reinterpret_cast<const unsigned char *>(std::uintptr_t(r.pointer));
    ModuleMatrix matrix;
    const int code = encodePdf417(data, length, state.encode, matrix);
    if (code == PDF_OK)
        state.barcode = std::move(matrix);
    return int16_t(code);
}

// Success is PDF_IMAGE_OK here, not the PDF_OK of the other functions.
int16_t PDFMakeImage(PDFObject *output, uint32_t *result)
{
    // Zeroed first, so each error return leaves a size of 0.
    if (result)
        *result = 0;
    if (!output)
        return PDF_ERR_BAD_ARGUMENT;
    Record r;
    switch (readRecord(output, r)) {
    case RecordState::Empty:
        return PDF_ERR_NO_OUTPUT;
    case RecordState::Corrupt:
        return PDF_ERR_OBJECT_CORRUPT;
    case RecordState::Good:
        break;
    }
    if (r.kind != PDF_KIND_OUTPUT)
        return PDF_ERR_NOT_OUTPUT;

    // Lives outside the block below so that the lock covers only the rendering; slow file or
    // clipboard work then does not hold up other callers.
    std::vector<unsigned char> bmp;
    {
        std::lock_guard lock(mutex);
        if (!state.outputSet)
            return PDF_ERR_NO_OUTPUT;
        if (state.barcode.isEmpty())
            return PDF_ERR_NO_BARCODE;
        bmp = renderBmp(state.barcode, state.dib);
    }
    const bool done =
        r.medium == File ? writeFile(reinterpret_cast<const char *>(std::uintptr_t(r.pointer)), bmp)
                         : putBmpOnClipboard(bmp);
    if (!done)
        return PDF_ERR_INTERNAL;
    // The size of the whole BMP with its headers, for the clipboard as well as for a file.
    if (result)
        *result = uint32_t(bmp.size());
    return PDF_IMAGE_OK;
}

} // extern "C"
