#pragma once

namespace qlm {

// The value of one hexadecimal digit in either case, or -1: protocol and file-format
// readers take the digits byte by byte, before any text decoding.
constexpr int valorHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace qlm
