#pragma once

#include "pdfenc/Pdf417Symbol.h"

#include <cstdint>
#include <vector>

namespace pdfenc {

struct DibSettings
{
    int modulePixels = 1;
    int dotsPerInch = 0;
    int rowHeight = 3;    // modules
    int quietModules = 2; // white margin on every side, as PDF417 readers need
};

// The symbol as a monochrome BMP file image (file header, info header, two-colour
// palette, bottom-up rows); the CF_DIB form is the same without the first 14 bytes.
std::vector<unsigned char> renderBmp(const ModuleMatrix &matrix, const DibSettings &settings);

} // namespace pdfenc
