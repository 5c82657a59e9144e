/*
 * Checks the table model that lists upcoming events: a new list is empty and separate from others,
 * rows stay sorted by time and then by priority number, and an entry is known by its kind together
 * with its key text. The event helper builds the rows and each case creates its own list, so no
 * rows pass from one case to another. A row number is only a position in the sorted order, so
 * adding, updating or removing a row can change the number of others.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "data/NextEvents.h"
#include "platform/OleDate.h"

namespace brivon::test {

namespace {
// One time fills both time fields, so these rows never tell the two apart. Fields not set here
// keep the defaults of NextEvent.
NextEvent event(double time, qint64 kind, qint64 priority, const QString& key = {}) {
    NextEvent e;
    e.fldEventTime = time;
    e.fldEvent = kind;
    e.fldPriorityIfSameTime = priority;
    e.fldEventInternalInfo = key;
    e.fldEventExternalInfo = QStringLiteral("event %1").arg(kind);
    e.fldRealEventProgramTime = time;
    return e;
}
}  // namespace

TEST(NextEvents, NewListIsEmptyWithTheEightFields) {
    auto list = CreateNextEventsRecordset();
    auto other = CreateNextEventsRecordset();
    ASSERT_TRUE(list);
    EXPECT_NE(list.get(), other.get());
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(list->columnCount(), 8);
    EXPECT_EQ(NextEventsRecordset::fieldNames(),
              (QStringList{"ID", "fldEventTime", "fldEvent", "fldEventInternalInfo",
                           "fldEventExternalInfo", "fldRealEventProgramTime",
                           "fldPriorityIfSameTime", "fldSpotsInsertionInfoID"}));
    EXPECT_EQ(list->headerData(2, Qt::Horizontal).toString(), "fldEvent");

    list->addNew(event(100.5, NextEventKind::CommercialBreak, 5, "7"));
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(other->count(), 0);
    EXPECT_FALSE(list->data(list->index(0, NextEventsRecordset::ColID)).isValid());  // stays empty
    EXPECT_EQ(
        list->data(list->index(0, NextEventsRecordset::ColEventTime), Qt::EditRole).toDouble(),
        100.5);
    // Read without a role, the cell gives a date and time; the edit role above gives the plain
    // number 100.5.
    EXPECT_EQ(list->data(list->index(0, NextEventsRecordset::ColEventTime)).toDateTime(),
              OleDate(100.5).toDateTime());
}

TEST(NextEvents, OrderedByTimeThenPriority) {
    auto list = CreateNextEventsRecordset();
    const double t = OleDate::fromParts(2024, 5, 1, 14, 0, 0).value();
    // One second later, which is only about 0.0000116 in a value counted in days, so the sort must
    // compare times without coarse rounding.
    const double later = OleDate::fromParts(2024, 5, 1, 14, 0, 1).value();
    list->addNew(event(later, NextEventKind::TimedPlaylist, 7, "p1"));
    list->addNew(event(t, NextEventKind::ForcedClock, 6, "after"));
    list->addNew(event(t, NextEventKind::CommercialBreak, 5, "b"));
    list->addNew(event(t, NextEventKind::RebroadcastEnd, 4, "r"));
    list->addNew(event(t, NextEventKind::ForcedClock, 3, "before"));
    list->addNew(event(t, NextEventKind::RebroadcastStart, 7, "s"));
    list->addNew(event(t, NextEventKind::TimedPlaylist, 7, "p2"));  // ties keep their order
    QStringList order;
    for (int i = 0; i < list->count(); ++i) order << list->at(i).fldEventInternalInfo;
    // At time t the priorities run 3, 4, 5, 6, 7, 7. "p1" was added first but comes last because
    // its time is later.
    EXPECT_EQ(order, (QStringList{"before", "r", "b", "after", "s", "p2", "p1"}));

    // A changed time moves the row to its new place.
    NextEvent moved = list->at(0);
    moved.fldEventTime = later + 1;
    // Adding 1 means a whole day, so the row passes "p1" and update returns its new position, 6 of
    // 0 to 6.
    EXPECT_EQ(list->update(0, moved), list->count() - 1);
    EXPECT_EQ(list->at(0).fldEventInternalInfo, "r");

    EXPECT_TRUE(list->remove(0));
    EXPECT_FALSE(list->remove(99));
    EXPECT_EQ(list->at(0).fldEventInternalInfo, "b");
}

TEST(NextEvents, IdentityByKindAndKeyText) {
    auto list = CreateNextEventsRecordset();
    QSignalSpy inserted(list.get(), &QAbstractItemModel::rowsInserted);
    // The scheduler's rebuild adds a timed playlist or forced clock only when it is not listed.
    auto addOnce = [&](const NextEvent& e) {
        if (!list->contains(e.fldEvent, e.fldEventInternalInfo)) list->addNew(e);
    };
    addOnce(event(10, NextEventKind::TimedPlaylist, 7, "42"));
    addOnce(event(11, NextEventKind::ForcedClock, 6, "42"));
    addOnce(event(10, NextEventKind::TimedPlaylist, 7, "42"));
    addOnce(event(12, NextEventKind::ForcedClock, 6, "42"));
    // The third call repeats the first, and the fourth differs from the second only in its time,
    // which is not part of the identity.
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(list->find(NextEventKind::ForcedClock, "42"), 1);
    EXPECT_EQ(list->find(NextEventKind::ForcedClock, "43"), -1);
    EXPECT_EQ(list->rowsOfKind(NextEventKind::TimedPlaylist), std::vector<int>{0});
    list->clear();
    EXPECT_TRUE(list->isEmpty());
}

}  // namespace brivon::test
