#include "pdfenc/Pdf417Symbol.h"

#include "pdfenc/pdfenc32.h"

#include <zint.h>

#include <cmath>
#include <memory>

namespace pdfenc {

namespace {

constexpr int kMaxColumns = 30;

struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// One attempt with a fixed level and column count; null when zint refuses it.
Symbol tryEncode(const unsigned char *data, int length, int level, int columns, int &zintError)
{
    Symbol symbol(ZBarcode_Create());
    if (!symbol) {
        zintError = ZINT_ERROR_MEMORY;
        return nullptr;
    }
    symbol->symbology = BARCODE_PDF417;
    symbol->input_mode = DATA_MODE; // the caller's bytes, no character set guessing
    symbol->option_1 = level;
    symbol->option_2 = columns;
    zintError = ZBarcode_Encode(symbol.get(), data, length);
    if (zintError >= ZINT_ERROR)
        return nullptr;
    return symbol;
}

int columnsOf(const zint_symbol &symbol)
{
    return (symbol.width - 69) / 17; // start, stop and the two row indicators take 69
}

int codeFor(int zintError)
{
    switch (zintError) {
    case ZINT_ERROR_TOO_LONG:
        return PDF_ERR_TOO_LONG;
    case ZINT_ERROR_INVALID_DATA:
        return PDF_ERR_BAD_ARGUMENT;
    default:
        return PDF_ERR_INTERNAL;
    }
}

} // namespace

int correctionLevel(int percent, int dataCodewords)
{
    if (percent <= 0)
        return 0;
    const long needed = (long(percent) * dataCodewords + 99) / 100;
    int level = 0;
    while (level < 8 && (2L << level) < needed)
        ++level;
    // Below level 2 a symbol corrects next to nothing; the standard's floor.
    return level < 2 ? 2 : level;
}

int encodePdf417(const unsigned char *data, int length, const EncodeSettings &settings,
                 ModuleMatrix &matrix)
{
    matrix = {};
    if (!data || length <= 0)
        return PDF_ERR_BAD_ARGUMENT;

    // How many data codewords the text needs: zint does not say, so read it off the
    // narrowest symbol at level 0 (2 correction codewords). zint widens a symbol that would
    // pass 90 rows by itself; the count is exact with one column and otherwise errs upwards
    // by less than a row.
    int zintError = 0;
    Symbol probe = tryEncode(data, length, 0, 1, zintError);
    if (!probe)
        return codeFor(zintError);
    const int dataCodewords = probe->rows * columnsOf(*probe) - 2;

    const int level = correctionLevel(settings.eccPercent, dataCodewords);
    const double wanted = std::log(settings.aspect);
    Symbol best;
    double bestDistance = 0;
    for (int columns = 1; columns <= kMaxColumns; ++columns) {
        Symbol candidate = tryEncode(data, length, level, columns, zintError);
        if (!candidate) {
            if (zintError != ZINT_ERROR_TOO_LONG)
                return codeFor(zintError);
            continue;
        }
        const double ratio =
            double(candidate->width) / (double(candidate->rows) * settings.rowHeight);
        const double distance = std::abs(std::log(ratio) - wanted);
        if (!best || distance < bestDistance) {
            best = std::move(candidate);
            bestDistance = distance;
        }
    }
    if (!best)
        return PDF_ERR_ECC_TOO_SMALL; // the data fits only with less correction

    matrix.rows = best->rows;
    matrix.columns = best->width;
    matrix.dark.resize(std::size_t(matrix.rows) * matrix.columns);
    for (int row = 0; row < matrix.rows; ++row)
        for (int column = 0; column < matrix.columns; ++column)
            matrix.dark[std::size_t(row) * matrix.columns + column] =
                (best->encoded_data[row][column / 8] >> (column % 8)) & 1;
    return PDF_OK;
}

} // namespace pdfenc
