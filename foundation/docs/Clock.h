#pragma once

#include <QDateTime>

namespace qlm {

// The one place the programs ask for the current time, so that tests can fix it.
// Main thread only, like everything that reads it.
class Clock
{
public:
    // The fixed time when one is set, the local date and time otherwise.
    static QDateTime now();
    // An invalid date-time clears the override.
    static void setOverride(const QDateTime &fixed);
    static void clearOverride() { setOverride(QDateTime()); }
};

} // namespace qlm
