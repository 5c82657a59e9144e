#pragma once
// The one source of "now". Production reads the system clock plus an offset the program may set
// (the studio's quick mode moves the offset, never the computer's clock); tests fix the time and
// move it by hand. A time scale lets a soak run the programme faster than the wall: from the
// moment it is set, now() and tickMs() advance `scale` times faster than real time (scale 1, the
// default, is the system clock itself). Safe to call from any thread.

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

    // From this moment the clock runs `scale` times faster than real time (scale > 0), going on
    // from where it stands; clearTimeScale() goes back to real time and scale 1.
    static void setTimeScale(double scale);
    static void clearTimeScale();
    static double timeScale();
    // A wall-time interval (a timer's period, a wait) that spans `ms` of programme time at the
    // current scale: ms / scale, at least 1 ms; 0 and negative intervals are kept as they are.
    static int scaledInterval(int ms);

    // Test control: freeze the clock at a moment, then move it forward. A fixed clock wins over
    // the scale.
    static void setFixed(const QDateTime& moment);
    static void advanceMs(qint64 ms);
    static void clearFixed();
    static bool isFixed();
};

}  // namespace brivon
