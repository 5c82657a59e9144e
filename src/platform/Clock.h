#pragma once
// The one source of "now". Production reads the system clock plus an offset the program may set
// (the studio's quick mode moves the offset, never the computer's clock); tests fix the time and
// move it by hand. Safe to call from any thread.

#include <QDateTime>

#include "platform/OleDate.h"

namespace brivon {

class Clock {
public:
    static QDateTime now();           // local time
    static OleDate nowOle();          // the program's date-time
    static OleDate today();           // the date alone
    static qint64 msecsSinceEpoch();  // UTC milliseconds
    static double timer();            // seconds since local midnight, with fractions

    // Milliseconds of a monotonic counter for measuring intervals; follows the fixed time in tests.
    static qint64 tickMs();

    static void setOffsetMs(qint64 offset);
    static qint64 offsetMs();

    // Test control: freeze the clock at a moment, then move it forward.
    static void setFixed(const QDateTime& moment);
    static void advanceMs(qint64 ms);
    static void clearFixed();
    static bool isFixed();
};

}  // namespace brivon
