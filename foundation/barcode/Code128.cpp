/*
 * Turns text into a Code 128 set A barcode and paints it. The text becomes a list of symbol
 * values, each value selects a string of width digits, and both the measuring and the drawing walk
 * those digits. The list is the only thing passed between the steps, so the same one must go to
 * code128Modules and drawCode128 for their widths to agree.
 */
#include "barcode/Code128.h"

#include <QPainter>

namespace qlm::barcode {

namespace {

// Widths of bar, space, bar, space, bar, space for the values 0-105, then the stop.
constexpr const char *kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122",  "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123",  "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",  "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311",  "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411",  "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412",  "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211",  "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113",  "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

} // namespace

// Printable characters come first in the set and controls after them: "A" (65) gives 33, a tab (9)
// gives 73. Lower-case letters start at 97 and so give -1.
int code128AValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 32)
        return u + 64;
    if (u < 96)
        return u - 32;
    return -1;
}

int code128AChecksum(QStringView text)
{
    long sum = kCode128StartA;
    long position = 1;
    for (QChar c : text) {
        // The position advances only for characters that are encoded, in step with
        // code128ASymbols. For "A1" the sum is 103 + 1 x 33 + 2 x 17 = 170, and the check value
        // 67.
        const int value = code128AValue(c);
        if (value >= 0)
            sum += position++ * value;
    }
    return int(sum % 103);
}

QList<int> code128ASymbols(QStringView text)
{
    QList<int> symbols;
    // Three extra places: start, check symbol and stop.
    symbols.reserve(text.size() + 3);
    symbols.append(kCode128StartA);
    for (QChar c : text) {
        const int value = code128AValue(c);
        if (value >= 0)
            symbols.append(value);
    }
    symbols.append(code128AChecksum(text));
    symbols.append(kCode128Stop);
    return symbols;
}

QByteArrayView code128Pattern(int value)
{
    // The empty view makes a value out of range add no modules and draw nothing in the loops
    // below.
    if (value < 0 || value > kCode128Stop)
        return {};
    return QByteArrayView(kPatterns[value]);
}

int code128Modules(const QList<int> &symbols)
{
    int modules = 0;
    for (int value : symbols)
        for (char width : code128Pattern(value))
            modules += width - '0';
    return modules;
}

int drawCode128(QPainter &painter, QPoint topLeft, const QList<int> &symbols, int module,
                int height)
{
    int x = topLeft.x();
    for (int value : symbols) {
        // Each symbol starts again with a bar, which fits because the six-width patterns end in a
        // space.
        bool bar = true;
        for (char width : code128Pattern(value)) {
            const int pixels = (width - '0') * module;
            // Spaces are only skipped over, so the background already on the painter shows through
            // and must be light.
            if (bar)
                painter.fillRect(QRect(x, topLeft.y(), pixels, height), Qt::black);
            x += pixels;
            bar = !bar;
        }
    }
    // "A1" has five symbols, 4 x 11 + 13 = 57 modules, so 114 pixels at 2 pixels per module.
    return x - topLeft.x();
}

} // namespace qlm::barcode
