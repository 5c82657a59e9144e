#pragma once
// A mother station's "BreakStarted" announcement as the listener accepted it: the three fields as
// received (not trimmed, not converted).

#include <QList>
#include <QString>

namespace brivon::onair {

struct BreakAnnouncement {
    QString time;
    QString date;
    QString length;
    bool operator==(const BreakAnnouncement&) const = default;
};

// The announcements the listener read in one look at its socket, in arrival order.
using BreakBurst = QList<BreakAnnouncement>;

}  // namespace brivon::onair
