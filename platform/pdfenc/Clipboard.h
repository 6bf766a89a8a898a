#pragma once

#include <vector>

namespace pdfenc {

// The clipboard of the host's GUI application; usable only on its main thread.
bool clipboardReachable();
bool putBmpOnClipboard(const std::vector<unsigned char> &bmp);

} // namespace pdfenc
