// The classification editor on a copy of the shipped database, offscreen.
#include "core/Windows.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "shell/LibraryServices.h"
#include "shell/ShellJumps.h"
#include "songs/SongsFixture.h"
#include "songs/SongsShared.h"
#include "songs/frmSongs_CategoriesEditor.h"

using namespace brivon;

namespace {

// Exercises the classification editor: which rows a section lists, how new keys are chosen, and
// when a name or a row in use is protected. Tests fill the tables, call RunSQL or a section button
// to reload the grid, act on a grid position and then read the tables and the collected message
// boxes. The editor also talks to process-wide state: the opener name, the colour flag, the shell
// jumps, the library services and the colour picker. SetUp and TearDown reset that state around
// each test.
class CategoriesEditorTest : public test::SongsFixture {
protected:
    void SetUp() override {
        SongsFixture::SetUp();
        ShellJumps::clear();
        libraryServices() = LibraryServices{};
        songs::CategoriesEditorOpener().clear();
        songs::ColorsNeedRefresh() = false;
    }
    void TearDown() override {
        // The colour picker is static and outlives the editor, so a picker set by one test would
        // otherwise answer in the next.
        frmSongs_CategoriesEditor::setColorPicker({});
        delete m_editor;
        ShellJumps::clear();
        libraryServices() = LibraryServices{};
        SongsFixture::TearDown();
    }
    frmSongs_CategoriesEditor* editor() {
        // The QPointer becomes null once the editor is destroyed, and the next call then builds a
        // new one.
        if (!m_editor) m_editor = new frmSongs_CategoriesEditor();
        return m_editor;
    }
    QStringList shownNames() {
        QStringList names;
        for (int p = 1; p <= editor()->MSH->rowCount(); ++p) names << editor()->MSH->text(p, 1);
        return names;
    }
    // Grid positions start at 1. A missing name gives indexOf -1 and so position 0, which is no
    // row.
    int positionOfName(const QString& name) { return shownNames().indexOf(name) + 1; }
    void addProperties(std::initializer_list<int> keys) {
        for (int key : keys)
            insert("snProperties", {{"AUID", key}, {"fldPropertyName", QString("P%1").arg(key)}});
    }

    QPointer<frmSongs_CategoriesEditor> m_editor;
};

TEST_F(CategoriesEditorTest, SectionsLeaveOutTheDefaultAndPlaceholderRows) {
    insert("snCat1", {{"AUID", 60}, {"fldMusicType", "-"}});
    EXPECT_EQ(editor()->section(), 1);
    const QStringList names = shownNames();
    // The shipped snCat1 gives nine rows here; neither "Not Entered" nor the "-" row just added is
    // among them.
    EXPECT_EQ(names.size(), 9);
    EXPECT_FALSE(names.contains("Not Entered"));
    EXPECT_FALSE(names.contains("-"));
    EXPECT_EQ(editor()->MSH->columnCaption(1), "<Category> 1");
    EXPECT_FALSE(editor()->MSH->isColumnVisible(3));
    EXPECT_FALSE(editor()->MSH->isColumnVisible(4));
    // The colour frame belongs to section 1 and disappears when another section is chosen.
    EXPECT_TRUE(editor()->frCat1Colors->isVisibleTo(editor()));

    // Properties keep a key-0 row in the list; it cannot be deleted.
    insert("snProperties", {{"AUID", 0}, {"fldPropertyName", "Zero"}});
    // Buttons count from 0 and sections from 1, so button 4 opens section 5, the properties.
    editor()->cmdSection[4]->click();
    EXPECT_EQ(editor()->section(), 5);
    EXPECT_FALSE(editor()->frCat1Colors->isVisibleTo(editor()));
    ASSERT_EQ(shownNames(), QStringList{"Zero"});
    editor()->MSH->setCurrentPosition(1, 1);
    editor()->cmdDelete_Click();
    EXPECT_EQ(boxes, QStringList{"<msgDefaultCannotDelete>"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM snProperties WHERE AUID = 0"), 1);
}

TEST_F(CategoriesEditorTest, NewRowKeyIsShownRowsPlusOneAndSkipsTakenKeys) {
    editor()->RunSQL(5);
    addProperties({10, 11, 12, 13});
    // The rows were inserted behind the editor's back, so the section is loaded again. The new key
    // is worked out from the rows shown, not from a fresh count.
    editor()->RunSQL(5);
    ASSERT_EQ(editor()->MSH->rowCount(), 4);
    editor()->cmdNewStyle_Click();
    // Four rows are shown, so the key tried first is 4 + 1 = 5. It is free, although the highest
    // key in the table is 13.
    EXPECT_EQ(textOf("SELECT fldPropertyName FROM snProperties WHERE AUID = 5"), "-- NEW --");
    EXPECT_EQ(textOf("SELECT fldComments FROM snProperties WHERE AUID = 5"), "No Comments");
    EXPECT_EQ(editor()->MSH->rowCount(), 5);

    // 6 is held by a hidden placeholder row: the next free key after it is used.
    insert("snProperties", {{"AUID", 6}, {"fldPropertyName", "-"}});
    editor()->cmdNewStyle_Click();
    // Five rows are shown now, so 6 is tried first, found taken and passed over for 7. Counting
    // shown rows alone would collide with the hidden one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM snProperties WHERE AUID = 7"), 1);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CategoriesEditorTest, AHundredAndOneTakenKeysGiveTheMessageAndNoRow) {
    editor()->RunSQL(5);
    addProperties({200, 201, 202, 203});
    // Keys 5 to 105 are 101 keys. With four visible rows the search starts at 5 and finds each of
    // them taken; their name "-" keeps them out of the grid and so out of the count.
    for (int key = 5; key <= 105; ++key)
        insert("snProperties", {{"AUID", key}, {"fldPropertyName", "-"}});
    editor()->RunSQL(5);
    const qint64 before = count("SELECT COUNT(*) FROM snProperties");
    editor()->cmdNewStyle_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM snProperties"), before);
    EXPECT_EQ(boxes, QStringList{"Brivon cannot add a new record. You have too many categories in "
                                 "this section"});
    EXPECT_EQ(editor()->MSH->rowCount(), 4);
}

TEST_F(CategoriesEditorTest, PropertyNamesInUseKeepTheirName) {
    insert("snProperties", {{"AUID", 1}, {"fldPropertyName", "Live"}});
    insert("snProperties", {{"AUID", 2}, {"fldPropertyName", "Rock"}});
    insert("snProperties", {{"AUID", 3}, {"fldPropertyName", "-- NEW --"}});
    // A song stores its properties by name, not by key, between bars. Renaming a property in use
    // would leave this text pointing at nothing.
    addSong({{"fldProperties", "|Xmas|Live|"}});
    addSong({{"fldProperties", "|Hard Rock|"}});
    editor()->RunSQL(5);

    EXPECT_FALSE(editor()->EditName(positionOfName("Live"), "Live Version"));
    // The refusal is both reported and returned as false, and the stored name stays as it was.
    EXPECT_EQ(boxes, QStringList{"<msgCannotChangeReference>"});
    EXPECT_EQ(textOf("SELECT fldPropertyName FROM snProperties WHERE AUID = 1"), "Live");

    // "Hard Rock" is not "Rock": the whole name between bars counts.
    boxes.clear();
    EXPECT_TRUE(editor()->EditName(positionOfName("Rock"), "Rock 'n' Roll"));
    EXPECT_EQ(textOf("SELECT fldPropertyName FROM snProperties WHERE AUID = 2"), "Rock 'n' Roll");

    // A fresh row is named freely; a bar is dropped, blanks are no name.
    EXPECT_TRUE(editor()->EditName(positionOfName("-- NEW --"), "Greek|Ελληνικά"));
    // The bar separates names in a song's property text, so it cannot be part of a name:
    // "Greek|Ελληνικά" is stored as one word.
    EXPECT_EQ(textOf("SELECT fldPropertyName FROM snProperties WHERE AUID = 3"), "GreekΕλληνικά");
    EXPECT_FALSE(editor()->EditName(positionOfName("GreekΕλληνικά"), "   "));
    EXPECT_EQ(textOf("SELECT fldPropertyName FROM snProperties WHERE AUID = 3"), "GreekΕλληνικά");
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CategoriesEditorTest, CategoryNamesChangeFreelyButNeverToEmpty) {
    // Songs refer to a category by its key, so unlike a property it can be renamed while a song
    // uses it.
    addSong({{"fldCat1a", 5}});
    const int row = positionOfName("Hot Current");
    ASSERT_GT(row, 0);
    EXPECT_FALSE(editor()->EditName(row, ""));
    EXPECT_EQ(textOf("SELECT fldMusicType FROM snCat1 WHERE AUID = 5"), "Hot Current");
    EXPECT_TRUE(editor()->EditName(row, "Hot 100%_\"x\""));
    EXPECT_EQ(textOf("SELECT fldMusicType FROM snCat1 WHERE AUID = 5"), "Hot 100%_\"x\"");
}

TEST_F(CategoriesEditorTest, DeleteCountsEveryCategorySlotAndAsksFirst) {
    // Key 15 is used only in the third category slot. A count that looked at fldCat1a alone would
    // let the row be deleted.
    addSong({{"fldCat1c", 15}});
    editor()->MSH->setCurrentPosition(positionOfName("Current 1"), 1);
    editor()->cmdDelete_Click();
    // A row in use is refused at once with the number of songs; the delete question is not asked.
    EXPECT_EQ(boxes, QStringList{"<NoDeleteSongsAttached>\n1 <Songs>"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM snCat1 WHERE AUID = 15"), 1);

    // Unused: the question, No keeps it, Yes deletes it.
    boxes.clear();
    editor()->MSH->setCurrentPosition(positionOfName("Classic"), 1);
    answers = {kMsgNo};
    editor()->cmdDelete_Click();
    EXPECT_EQ(boxes, QStringList{"<ReallyDelete?>"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM snCat1 WHERE AUID = 50"), 1);
    editor()->MSH->setCurrentPosition(positionOfName("Classic"), 1);
    answers = {kMsgYes};
    editor()->cmdDelete_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM snCat1 WHERE AUID = 50"), 0);
    EXPECT_FALSE(shownNames().contains("Classic"));

    // A property is counted by its whole name.
    insert("snProperties", {{"AUID", 4}, {"fldPropertyName", "Rare"}});
    addSong({{"fldProperties", "|Rare|"}});
    addSong({{"fldProperties", "|Live|Rare|"}});
    editor()->RunSQL(5);
    boxes.clear();
    editor()->MSH->setCurrentPosition(1, 1);
    editor()->cmdDelete_Click();
    // Both songs count, the one where "Rare" stands alone and the one where it follows "Live".
    EXPECT_EQ(boxes, QStringList{"<NoDeleteSongsAttached>\n2 <Songs>"});
}

TEST_F(CategoriesEditorTest, ColourPanelAndColourDialog) {
    // SQLite keeps text in a numeric column when it cannot be converted, so the editor may meet a
    // colour like this one. It then shows black.
    db::updateRows(db(), "snCat1", {{"fldColor", "not a number"}}, "AUID = 20");
    const int row = positionOfName("Current 2");
    editor()->MSH->setCurrentPosition(row, 1);
    editor()->RefreshColorPanel();
    EXPECT_EQ(editor()->lblColorLabel->palette().color(QPalette::Window), QColor(0, 0, 0));
    EXPECT_EQ(editor()->lblCategory->text(), "Current 2");

    frmSongs_CategoriesEditor::setColorPicker([](const QColor&, QWidget*) { return QColor(0x10, 0x20, 0x30); });
    editor()->cmdSelectColor_Click();
    // The stored number has red in the lowest byte and blue in the highest, so red 0x10, green
    // 0x20 and blue 0x30 become 0x302010.
    EXPECT_EQ(count("SELECT fldColor FROM snCat1 WHERE AUID = 20"), 0x302010);
    EXPECT_EQ(editor()->lblSampleLabel->palette().color(QPalette::WindowText), QColor(0x10, 0x20, 0x30));

    // A cancelled dialog changes nothing.
    frmSongs_CategoriesEditor::setColorPicker([](const QColor&, QWidget*) { return QColor(); });
    editor()->MSH->setCurrentPosition(positionOfName("Current 2"), 1);
    editor()->cmdSelectColor_Click();
    EXPECT_EQ(count("SELECT fldColor FROM snCat1 WHERE AUID = 20"), 0x302010);
}

TEST_F(CategoriesEditorTest, OkRefreshesTheClocksAndReturnsToTheIndexWithTheColourFlag) {
    int refreshed = 0;
    int indexOpened = 0;
    bool flagAtOpen = false;
    ShellJumps::setOpener("frmSongs_Index", [&](const QVariant&) {
        ++indexOpened;
        // The flag is read inside the opener because its value at that moment matters: the index
        // must find it already raised when it opens. SetUp left it false.
        flagAtOpen = songs::ColorsNeedRefresh();
    });
    libraryServices().scRefreshClockDescriptions = [&] { ++refreshed; };
    songs::CategoriesEditorOpener() = "Index";
    editor()->cmdOK_Click();
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(indexOpened, 1);
    EXPECT_TRUE(flagAtOpen);
    EXPECT_TRUE(IsUnloaded(m_editor));
}

TEST_F(CategoriesEditorTest, OkWithoutTheSchedulerWritesTheDebugLineAndGoesOn) {
    songs::CategoriesEditorOpener() = "Index";
    int indexOpened = 0;
    ShellJumps::setOpener("frmSongs_Index", [&](const QVariant&) { ++indexOpened; });
    editor()->cmdOK_Click();
    // With no scheduler service set, OK leaves a line in the debug log, shows no message box and
    // still returns to the index.
    EXPECT_TRUE(debugLog().contains("scRefreshClockDescriptions: Not Available In This Build"));
    EXPECT_EQ(indexOpened, 1);
    EXPECT_TRUE(boxes.isEmpty());
}

}  // namespace
