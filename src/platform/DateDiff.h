#pragma once
// DateDiff of two program date-times: the number of interval boundaries crossed from `from` to
// `to` (midnights for "d", full hours for "h", full minutes for "n", full seconds for "s"), so
// 23:59 to 00:01 of the next day is one day, one hour and two minutes. Negative when `to` comes
// first. Any other interval text gives 0.

#include <QStringView>

#include "platform/OleDate.h"

namespace brivon {

qint64 DateDiff(QStringView interval, OleDate from, OleDate to);

// The date-time as milliseconds on a straight line from the epoch (before 1899-12-30 the stored
// form counts days back but the time forward: -1.25 is 18 hours before the epoch).
qint64 linearMsecs(OleDate value);

}  // namespace brivon
