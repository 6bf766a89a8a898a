#pragma once

#include <cstdint>
#include <vector>

namespace pdfenc {

// The printed modules of one PDF417 symbol, start and stop patterns and row indicators
// included, without quiet zones. true is a dark module.
struct ModuleMatrix
{
    int rows = 0;
    int columns = 0; // modules per row
    std::vector<bool> dark;

    bool isEmpty() const { return rows == 0 || columns == 0; }
    bool at(int row, int column) const { return dark[std::size_t(row) * columns + column]; }
};

struct EncodeSettings
{
    int eccPercent = 10;
    double aspect = 2.0; // wanted width / height of the printed symbol
    int rowHeight = 3;   // in modules; enters the aspect choice
};

// Encodes the bytes into matrix. Answers PDF_OK or one of the library's error codes.
int encodePdf417(const unsigned char *data, int length, const EncodeSettings &settings,
                 ModuleMatrix &matrix);

// The correction level (0 to 8) that holds percent of dataCodewords.
int correctionLevel(int percent, int dataCodewords);

} // namespace pdfenc
