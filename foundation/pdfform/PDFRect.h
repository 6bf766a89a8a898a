#pragma once

#include <memory>

namespace qlm::pdf {

class TObjetoPDF;
class TVector;

// A rectangle as PDF arrays hold it: two opposite corners.
struct TPDFRect
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;

    // From an array of four numbers; anything else reads as all zero.
    static TPDFRect Leer(const TObjetoPDF *objeto);
    std::unique_ptr<TVector> AVector() const;
};

} // namespace qlm::pdf
