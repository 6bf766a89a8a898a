/*
 * Lays out a symbol as a one-bit BMP in a single buffer, headers and palette first and pixel rows
 * after them. The buffer starts zeroed, which already means black, so the drawing loop sets bits
 * only for white pixels, the margin and row padding aside from the modules included in neither
 * test for dark.
 */
#include "pdfenc/Dib.h"

#include <cmath>

namespace pdfenc {

namespace {

// Stores the low byte first, as BMP demands, whatever the byte order of the host.
void put16(std::vector<unsigned char> &out, std::size_t at, std::uint32_t value)
{
    out[at] = value & 0xFF;
    out[at + 1] = (value >> 8) & 0xFF;
}

void put32(std::vector<unsigned char> &out, std::size_t at, std::uint32_t value)
{
    put16(out, at, value & 0xFFFF);
    put16(out, at + 2, value >> 16);
}

} // namespace

std::vector<unsigned char> renderBmp(const ModuleMatrix &matrix, const DibSettings &settings)
{
    const int x = settings.modulePixels;
    const int y = settings.modulePixels * settings.rowHeight;
    const int quiet = settings.quietModules * x;
    const int width = matrix.columns * x + 2 * quiet;
    const int height = matrix.rows * y + 2 * quiet;
    // Each row is padded to a multiple of 4 bytes: 100 pixels give (131 / 32) * 4 = 16.
    const std::size_t stride = ((std::size_t(width) + 31) / 32) * 4;
    constexpr std::size_t kFileHeader = 14, kInfoHeader = 40, kPalette = 8;
    constexpr std::size_t kBits = kFileHeader + kInfoHeader + kPalette;
    const std::size_t size = kBits + stride * std::size_t(height);

    std::vector<unsigned char> out(size, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, std::uint32_t(size));
    put32(out, 10, std::uint32_t(kBits));
    put32(out, 14, kInfoHeader);
    put32(out, 18, std::uint32_t(width));
    put32(out, 22, std::uint32_t(height)); // positive: rows stored bottom-up
    put16(out, 26, 1);                     // planes
    put16(out, 28, 1);                     // bits per pixel
    put32(out, 34, std::uint32_t(stride * height));
    // Dots per inch to dots per metre: 300 / 0.0254 rounds to 11811.
    const auto perMetre = std::uint32_t(std::lround(settings.dotsPerInch / 0.0254));
    put32(out, 38, perMetre);
    put32(out, 42, perMetre);
    put32(out, 46, 2); // colours used
    // Palette: index 0 black, index 1 white.
    put32(out, kFileHeader + kInfoHeader + 4, 0x00FFFFFF);

    for (int py = 0; py < height; ++py) {
        unsigned char *line = out.data() + kBits + stride * std::size_t(height - 1 - py);
        const int row = (py - quiet) / y;
        // Division truncates towards zero, so a pixel just above the symbol also gets row 0; py >=
        // quiet keeps it white.
        const bool inRows = py >= quiet && row < matrix.rows;
        for (int px = 0; px < width; ++px) {
            const int column = (px - quiet) / x;
            const bool dark =
                inRows && px >= quiet && column < matrix.columns && matrix.at(row, column);
            // The leftmost pixel is the highest bit: px 10 sets 0x20 in byte 1.
            if (!dark)
                line[px / 8] |= 0x80 >> (px % 8);
        }
    }
    return out;
}

} // namespace pdfenc
