// The week grid of blocked hours and its presets, on a copy of the shipped database.
#include "platform/ui/DataGrid.h"
#include "songs/SongsFixture.h"
#include "songs/UC_TimeSlotSelector.h"

using namespace brivon;

namespace {

// Drives the week grid by cell clicks and preset choices and reads the result back through
// GetTimeTable. An entry is a day digit from 1 to 7, a two-digit hour and a closing comma, so
// "723," is day 7 at 23. Clicks name a grid row and column instead: the row is the hour plus 1 and
// the column the day plus 1, with the times in column 1. GoogleTest builds a new fixture for each
// test, so no marks carry over.
class TimeSlotSelectorTest : public test::SongsFixture {
protected:
    UC_TimeSlotSelector grid;
};

TEST_F(TimeSlotSelectorTest, TimeTableTextsReadAndWriteBack) {
    QString fullWeek;
    for (int d = 1; d <= 7; ++d)
        for (int h = 0; h < 24; ++h) fullWeek += QString("%1%2,").arg(d).arg(h, 2, 10, QChar('0'));
    struct Case {
        QString text;
        QString expected;
    } cases[] = {
        {"100,723,", "100,723,"},
        {"723,100,100,", "100,723,"},  // day-major order, duplicates collapse
        {"100", ""},                   // an entry without its comma
        {"812,025,125,", ""},          // outside the week
        {"", ""},
        {"1xx,2 5,", "100,205,"},       // leading-number reading
        {fullWeek, fullWeek},
    };
    for (const Case& c : cases) {
        grid.SetInitialTimetable(c.text);
        // The text is cut to 40 characters because the full week would flood a failure message.
        EXPECT_EQ(grid.GetTimeTable(), c.expected) << c.text.left(40).toStdString();
    }
    // 7 days × 24 hours × 4 characters, the comma included.
    EXPECT_EQ(fullWeek.size(), 672);

    grid.SetInitialTimetable("");
    grid.CellClicked(Qt::LeftButton, 9, 2);   // Monday 08
    grid.CellClicked(Qt::LeftButton, 18, 6);  // Friday 17
    EXPECT_EQ(grid.GetTimeTable(), "108,517,");
    EXPECT_EQ(grid.grdProgram->text(9, 1), "08:00-59");
    EXPECT_EQ(grid.grdProgram->columnCount(), 8);
}

TEST_F(TimeSlotSelectorTest, ClicksToggleACellOrTheWholeHour) {
    grid.SetInitialTimetable("310,");
    grid.CellClicked(Qt::RightButton, 11, 4);  // set cell: the hour goes across the week
    EXPECT_EQ(grid.GetTimeTable(), "");
    // Day 2 is unset at hour 10, so this time the right click sets all seven days.
    grid.CellClicked(Qt::RightButton, 11, 3);
    EXPECT_EQ(grid.GetTimeTable(), "110,210,310,410,510,610,710,");
    grid.CellClicked(Qt::LeftButton, 11, 3);
    EXPECT_EQ(grid.GetTimeTable(), "110,310,410,510,610,710,");
    grid.CellClicked(Qt::LeftButton, 11, 1);  // the time column's hidden flag
    EXPECT_EQ(grid.GetTimeTable(), "110,310,410,510,610,710,");
}

TEST_F(TimeSlotSelectorTest, PresetsStorePickAndDelete) {
    // The grid member already exists here, so the row must be in the table before
    // SetInitialTimetable for the list to show it.
    insert("TimeSlots_Presets", {{"fldTitle", "Nights"}, {"fldData", "100,101,"}});
    grid.SetInitialTimetable("723,");
    ASSERT_EQ(grid.cboPresets->count(), 2);
    EXPECT_EQ(grid.cboPresets->itemText(0), "<lblPresets>");
    EXPECT_EQ(grid.cboPresets->currentIndex(), 0);

    grid.cboPresets->setCurrentIndex(1);
    EXPECT_EQ(grid.GetTimeTable(), "100,101,");
    // Adds day 4 at hour 4 to the preset's marks, an edit the next selection must lose.
    grid.CellClicked(Qt::LeftButton, 5, 5);
    grid.cboPresets->setCurrentIndex(0);  // the song's own marks; edits are dropped
    EXPECT_EQ(grid.GetTimeTable(), "723,");

    EXPECT_FALSE(grid.SavePreset("   "));
    EXPECT_TRUE(grid.SavePreset(" Mine "));
    EXPECT_EQ(grid.cboPresets->currentText(), "Mine");
    EXPECT_EQ(textOf("SELECT fldData FROM TimeSlots_Presets WHERE fldTitle = 'Mine'"), "723,");
    EXPECT_EQ(grid.GetTimeTable(), "723,");

    // Entry 1 is still the older preset, since the saved one was added after it.
    grid.cboPresets->setCurrentIndex(1);
    grid.cmdDeleteTimeSlot_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TimeSlots_Presets WHERE fldTitle = 'Nights'"), 0);
    EXPECT_EQ(grid.cboPresets->count(), 2);
    EXPECT_EQ(grid.cboPresets->currentIndex(), 0);
    EXPECT_EQ(grid.GetTimeTable(), "723,");
    grid.cmdDeleteTimeSlot_Click();  // entry 0: nothing
    EXPECT_EQ(grid.cboPresets->count(), 2);

    // A preset that cannot be stored is not listed.
    db().exec("DROP TABLE TimeSlots_Presets");
    EXPECT_FALSE(grid.SavePreset("Lost"));
    EXPECT_EQ(grid.cboPresets->count(), 2);
    // The failed save must report exactly one error.
    EXPECT_EQ(takeErrors().size(), 1);
}

}  // namespace
