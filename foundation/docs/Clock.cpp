/*
 * Serves the local time unless a valid override sits in the one function-local static that both
 * methods share.
 */
#include "docs/Clock.h"

namespace qlm {

namespace {
QDateTime &fixedTime()
{
    static QDateTime value;
    return value;
}
} // namespace

QDateTime Clock::now()
{
    const QDateTime &fixed = fixedTime();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

void Clock::setOverride(const QDateTime &fixed)
{
    fixedTime() = fixed;
}

} // namespace qlm
