// The elements index and the element card on a copy of the shipped database, offscreen, with
// generated audio files on the "No sound" device.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <deque>
#include <functional>

#include "audio/bnMixMarker.h"
#include "audio/bnStudioPlayer.h"
#include "core/CRegistry.h"
#include "core/MessageBoxes.h"
#include "core/ServerFile.h"
#include "core/Windows.h"
#include "data/DatabaseRetrieval.h"
#include "data/RetrievalFixture.h"
#include "elements/ElementsInstall.h"
#include "elements/GridGroupStrip.h"
#include "elements/frmElements_Analysis.h"
#include "elements/frmElements_CategoriesEditor.h"
#include "elements/frmElements_Index.h"
#include "elements/frmGen_AddProperty.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/DataGrid.h"
#include "shell/BrivonTaskBar.h"
#include "shell/LibraryServices.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/frmGen_InputSmall.h"
#include "support/GeneratedAudio.h"
#include "support/TopWindows.h"

using namespace brivon;

namespace {

using test::whenShown;

// Shared ground for the tests below. The index window is built on first use through index();
// message boxes, the file picker and the library services are global hooks that SetUp points at
// members of this object and TearDown takes away again. Commands that open a window do not return
// before it has been dealt with, so a test registers its whenShown callback first, then calls the
// command, and can check the outcome on the next line.
class ElementsIndexTest : public test::RetrievalFixture {
protected:
    void SetUp() override {
        RetrievalFixture::SetUp();
        // Boxes are recorded and answered from the queue (No or OK when it is empty).
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            // Each text is kept in order, so a test can check both which boxes came and how many.
            // With {kMsgYes, kMsgNo} queued, the first box gets Yes and the second No; a third
            // yes/no box would find the queue empty and get No.
            boxes << r.text;
            if (answers.empty()) return r.buttons == MsgButtons::YesNo ? kMsgNo : kMsgOk;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        // The defaults go in first, because the three settings below replace some of them.
        // DefaultVolume comes back as fldVolume 100 in the row that Add creates, and the log is
        // switched on for the test that reads debugLog() after deleting.
        setGeneralDefaults(GenProperties);
        GenProperties.SuppressErrors = 0;
        GenProperties.LogDebugInfo = 1;
        GenProperties.DefaultVolume = 100;
        // Each key gets its own name in angle brackets as its text. An expectation such as
        // "<Artist>" then proves which key the window looked up, whatever the wording of a real
        // language.
        for (const char* key : {"ReallyDelete?",
                                "Title",
                                "Comments",
                                "msgQuesWannaAutoCue",
                                "lblEditJinDatabase",
                                "lblEditSweeperDatabase",
                                "lblEditVTs",
                                "lblGoToEvents",
                                "lblAvailableRecords",
                                "DragHere",
                                "DeleteFileToo?",
                                "Artist",
                                "Duration",
                                "Properties",
                                "Filename",
                                "msgMissingTitle",
                                "msgMissingAuthor",
                                "msgMissingFile",
                                "MissingEnd",
                                "msgAllFilled",
                                "cmdAnalysis",
                                "lblAudioProperties",
                                "msgInvalidVoiceName",
                                "lblPleaseEnterNewCat",
                                "msgRefTracks"})
            LanguageDictionary::instance().add(key, bracket(key));
        // This has to come before the next line: general() builds its path from the root key, so
        // setting the value first would write it under whatever root was there before.
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\ELEMENTS");
        // The voice track test replaces this with 2 and then 1 to reach the cue scanner. TearDown
        // deletes the value, since the registry outlives the fixture.
        SettingsRegistry().SetValue(general(), "AutoCueNewTracks", "0");
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        // A failed ASSERT here leaves SetUp at once and GoogleTest skips the test body, but
        // TearDown still runs. It must therefore cope with windows that were not created.
        ASSERT_TRUE(sound::Engine::openOutput(0));
        libraryServices() = LibraryServices{};
        ShellJumps::clear();
        // The picker reads the member at the moment it is called, so a test changes the next
        // choice just by assigning to picked. An empty string counts as no file chosen.
        frmElements_Analysis::setFilePicker(
            [this](QWidget*, const QString&, const QString&) { return picked; });
    }
    void TearDown() override {
        // Events still queued by the test are delivered while the windows exist, and once more
        // after they are hidden, before anything is deleted.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // instance() makes the window when there is none, so loaded() is asked first; otherwise
        // the cleanup would build a card just to hide it. The list can hold null pointers, hence
        // the test in the loop.
        for (QWidget* w : QList<QWidget*>{
                 m_index,
                 frmElements_Analysis::loaded() ? frmElements_Analysis::instance() : nullptr,
                 frmGen_AddProperty::loaded() ? frmGen_AddProperty::instance() : nullptr})
            if (w) w->hide();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // A window that is already gone has set this QPointer to null, and deleting null does
        // nothing.
        delete m_index;
        if (frmElements_Analysis::loaded()) delete frmElements_Analysis::instance();
        if (frmGen_AddProperty::loaded()) delete frmGen_AddProperty::instance();
        delete frmElements_CategoriesEditor::instance();
        if (frmGen_ControlPanel::loaded()) delete frmGen_ControlPanel::instance();
        // processEvents() called outside an event loop does not carry out deleteLater(), so the
        // deferred deletions are forced here, while the sound engine and the hooks are still in
        // place.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // This hook and the message box presenter hold a lambda that captured this. Left in place,
        // they would point at a destroyed fixture when the next test starts.
        frmElements_Analysis::setFilePicker({});
        libraryServices() = LibraryServices{};
        ShellJumps::clear();
        // The jump test turns security on and installs a login prompt that refuses; both are
        // global and would reach the following tests.
        LocalProperties.SecurityEnabled = 0;
        setLoginPrompt({});
        SettingsRegistry().DeleteValue(general(), "AutoCueNewTracks");
        // Comes after the windows are deleted, because the index and the card own players that use
        // the engine.
        sound::Engine::shutdownAll();
        setMessageBoxPresenter({});
        RetrievalFixture::TearDown();
    }
    QString general() const { return RegistryRootKey() + "\\General Properties"; }
    // Kept in m_index so that TearDown knows whether there is a window to delete.
    frmElements_Index* index() {
        if (!m_index) m_index = frmElements_Index::instance();
        return m_index;
    }
    frmElements_Analysis* card() { return frmElements_Analysis::instance(); }
    // Inserts a row straight into the table and returns its key; an open index shows it after its
    // next query. Passing QVariant() for the properties gives a row whose categories are Null,
    // which differs from the empty string and is tested separately.
    qint64 element(int type, const QString& title, const QVariant& properties = QString(),
                   db::Fields more = {}) {
        more.append({"fldElementType", type});
        more.append({"fldTitle", title});
        more.append({"fldProperties", properties});
        // Rows are active unless the caller says otherwise. Without this check a call with
        // {"fldStatus", 0} would name the column twice in one insert.
        if (!std::any_of(more.begin(), more.end(),
                         [](const auto& f) { return f.name == "fldStatus"; }))
            more.append({"fldStatus", 1});
        return insert("Elements_List", more);
    }
    // Table and column are both parameters because voices live in another table, under
    // fldVoiceName, while jingle categories use fldCategoryName.
    qint64 category(const char* table, const char* column, const QString& name) {
        return insert(table, {{column, name}});
    }
    QString tone(const QString& name, double seconds = 3) {
        test::AudioSpec spec;
        spec.seconds = seconds;
        return test::GeneratedAudio::make(m_folder.path(), name, test::AudioFormat::Wav, spec);
    }
    // Reads the grid rather than the table, so the result reflects kind, status, category and
    // search together, in the order the user sees. Grid positions start at 1 and column 3 holds
    // the title.
    QStringList titles() {
        QStringList t;
        for (int p = 1; p <= index()->grdIndex->rowCount(); ++p)
            t << index()->grdIndex->value(p, 3).toString();
        return t;
    }
    // The list index counts from 0 and the grid from 1, hence the + 1. A title that is not listed
    // gives -1 + 1 = 0, which is no row position.
    int rowOf(const QString& title) { return int(titles().indexOf(title)) + 1; }
    // Replaces the selection instead of extending it. The titles must be in the current list, so a
    // test switches kind or view before it selects.
    void select(const QStringList& wanted) {
        index()->grdIndex->clearSelection();
        for (const QString& t : wanted) index()->grdIndex->selectPosition(rowOf(t), true);
    }
    // Changing the index is enough to make the window filter again; the tests read titles() right
    // after it. The ASSERT leaves just this helper, so a missing entry is reported while the
    // calling test runs on.
    void pick(QComboBox* list, const QString& text) {
        const int i = list->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        list->setCurrentIndex(i);
    }
    bool shown(const char* entry) { return index()->menuItem(entry)->isVisible(); }
    // Looks at the stored row, past anything the windows hold in memory. The column name is joined
    // into the text because SQL cannot bind identifiers; the key is bound. If no row matches, the
    // result is an invalid QVariant, which reads as an empty string or 0.
    QVariant field(qint64 id, const QString& column) {
        return db::scalar(db(), "SELECT " + column + " FROM Elements_List WHERE AUID = :id",
                          {{":id", id}})
            .value_or(QVariant());
    }
    QString title() { return index()->BrivonTaskBar1->TitleText(); }

    QPointer<frmElements_Index> m_index;
    QString picked;
    QStringList boxes;
    std::deque<int> answers;
};

TEST_F(ElementsIndexTest, EachKindIsListedWithItsTitleMenuAndFilters) {
    category("Elements_Jingles_Categories", "fldCategoryName", "Station IDs");
    category("Elements_Jingles_Categories", "fldCategoryName", "Night");
    // A prefix of "Night" on purpose: a filter that looked for the bare text would find "Nigh"
    // inside "|Night|" as well.
    category("Elements_Jingles_Categories", "fldCategoryName", "Nigh");
    element(2, "Night ID", "|Station IDs|Night|", {{"fldDuration", 3725.0}, {"fldAuthor", "Anna"}});
    element(2, "Short", "|Nigh|", {{"fldAuthor", "Say 'hi'"}});
    element(2, "Καλημέρα", QVariant());
    element(2, "Off", "|Night|", {{"fldStatus", 0}});
    element(10, "Night event", "|Night|");
    element(6, "Sweep", "");

    index()->InitDatabase(2);
    // Six rows were inserted and three are counted: "Off" has status 0, and "Night event" and
    // "Sweep" are of kinds 10 and 6. The row with Null categories is among the three.
    EXPECT_EQ(title(), "<lblEditJinDatabase> - 3 <lblAvailableRecords>");
    EXPECT_EQ(index()->cboCategory->itemText(0), "<All>");
    EXPECT_EQ(index()->grdIndex->columnCaption(2), "<Artist>");
    EXPECT_EQ(index()->grdIndex->columnCaption(3), "<Title>");
    EXPECT_EQ(index()->grdIndex->columnCaption(6), "<Filename>");
    for (int c : {1, 7, 8}) EXPECT_FALSE(index()->grdIndex->isColumnVisible(c)) << c;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The column shows minutes and seconds
    // without the hour: 3725 - 3600 = 125, which is 02:05.
    EXPECT_EQ(index()->grdIndex->value(rowOf("Night ID"), 4).toString(), "02:05");
    EXPECT_TRUE(shown("mnSendToEvents") && shown("mnBlank3") && shown("mnAddProperty"));
    EXPECT_FALSE(shown("mnSendToJingles"));
    // Enable and Disable follow the view: with active rows listed only Disable can be used, and in
    // the disabled view further down Enable becomes available. Both stay visible, unlike the send
    // commands, which are hidden when they do not fit the kind.
    EXPECT_FALSE(index()->menuItem("mnEnable")->isEnabled());
    EXPECT_TRUE(index()->menuItem("mnDisable")->isEnabled());

    // The whole category name between bars.
    pick(index()->cboCategory, "Night");
    EXPECT_EQ(titles(), QStringList({"Night ID"}));
    // "|Station IDs|Night|" contains "|Nigh" but not "|Nigh|", so the closing bar is what keeps
    // "Night ID" out of this list.
    pick(index()->cboCategory, "Nigh");
    EXPECT_EQ(titles(), QStringList({"Short"}));
    pick(index()->cboCategory, "<All>");

    struct Search {
        const char* text;
        QStringList titles;
    };
    // The first two find "Short" through its author, Say 'hi', so the search covers more than the
    // title and treats a double quote as a single one. A lone * or % lists everything active, and
    // the Greek capitals match the small letters of "Καλημέρα". The expected titles are in sorted
    // order because the result is sorted before comparing.
    const Search searches[] = {{"\"hi\"", {"Short"}},
                               {"'hi'", {"Short"}},
                               {"*", {"Night ID", "Short", "Καλημέρα"}},
                               {"%", {"Night ID", "Short", "Καλημέρα"}},
                               {"ΚΑΛΗ", {"Καλημέρα"}},
                               {"zzz", {}}};
    for (const Search& s : searches) {
        SCOPED_TRACE(s.text);
        index()->txtSearch->setText(QString::fromUtf8(s.text));
        EXPECT_TRUE(index()->RunSQL());
        QStringList got = titles();
        got.sort();
        EXPECT_EQ(got, s.titles);
        // White also for "zzz": a search that finds nothing is still a query that ran. The red
        // colour is kept for a query the database refuses.
        EXPECT_EQ(index()->txtSearch->property("backColor").value<QColor>(), QColor(255, 255, 255));
    }
    EXPECT_EQ(title(), "<lblEditJinDatabase> - 0 <lblAvailableRecords>");

    // The disabled view, and Reset View back to the active rows with the category kept.
    pick(index()->cboCategory, "Night");
    index()->chkDisabledTracks->setChecked(true);
    EXPECT_EQ(index()->StatusView, 0);
    // The box still holds "zzz" from the last search, which would hide "Off" in the disabled view
    // too.
    index()->txtSearch->clear();
    index()->RunSQL();
    EXPECT_EQ(titles(), QStringList({"Off"}));
    EXPECT_TRUE(index()->menuItem("mnEnable")->isEnabled());
    index()->txtSearch->setText("Night");
    index()->lblResetView_Click();
    EXPECT_FALSE(index()->chkDisabledTracks->isChecked());
    EXPECT_TRUE(index()->txtSearch->text().isEmpty());
    // "Short" is active as well but belongs to "Nigh", so a single row here shows that the
    // category filter was really applied again and not just left standing in the list.
    EXPECT_EQ(titles(), QStringList({"Night ID"}));
    EXPECT_EQ(index()->cboCategory->currentText(), "Night");

    // Events: the list refilled with "All" chosen, the send commands swapped.
    index()->InitDatabase(10);
    // The list alone could not show this, because "Night event" would also pass the "Night" filter
    // that was chosen for the jingles.
    EXPECT_EQ(index()->cboCategory->currentIndex(), 0);
    EXPECT_EQ(titles(), QStringList({"Night event"}));
    EXPECT_TRUE(shown("mnSendToJingles") && shown("mnBlank3"));
    EXPECT_FALSE(shown("mnSendToEvents"));
    index()->InitDatabase(6);
    EXPECT_EQ(titles(), QStringList({"Sweep"}));
    EXPECT_FALSE(shown("mnSendToEvents") || shown("mnSendToJingles") || shown("mnBlank3"));
    EXPECT_TRUE(shown("mnAddProperty"));

    // Voice tracks: filtered by the voice's key, where the card stores it; no property commands.
    const qint64 guest = category("Elements_VTracks_Voices", "fldVoiceName", "Guest");
    element(8, "Link", "Guest", {{"fldGenCategory", guest}});
    // Counted in the title's 2 but absent under "Guest", since its fldGenCategory is 0 and not the
    // key of that voice.
    element(8, "Other link", "Main Voice", {{"fldGenCategory", 0}});
    index()->InitDatabase(8);
    EXPECT_EQ(title(), "<lblEditVTs> - 2 <lblAvailableRecords>");
    pick(index()->cboCategory, "Guest");
    EXPECT_EQ(titles(), QStringList({"Link"}));
    for (const char* e : {"mnAddProperty", "mnRemoveProperty", "mnClearProperties", "mnBlank",
                          "mnSendToEvents", "mnSendToJingles", "mnBlank3"})
        EXPECT_FALSE(shown(e)) << e;
    EXPECT_TRUE(shown("mnEnable") && shown("mnDisable") && shown("mnDelete"));

    // Another kind keeps the title and the list.
    index()->InitDatabase(3);
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_TRUE(title().startsWith("<lblEditVTs> - 0"));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ElementsIndexTest, ARefusedQueryTurnsTheSearchBoxLightRedAndKeepsTheRows) {
    element(2, "Kept", "");
    index()->InitDatabase(2);
    ASSERT_EQ(titles(), QStringList({"Kept"}));
    // With the table renamed, the select behind RunSQL fails inside the database. The name has to
    // be put back before the next RunSQL, which then shows that one failure does not stop later
    // queries.
    exec("ALTER TABLE Elements_List RENAME TO Elements_List_Away");
    EXPECT_FALSE(index()->RunSQL());
    EXPECT_EQ(index()->txtSearch->property("backColor").value<QColor>(), QColor(255, 128, 128));
    EXPECT_TRUE(takeErrors().isEmpty()) << "nothing is reported";
    exec("ALTER TABLE Elements_List_Away RENAME TO Elements_List");
    EXPECT_TRUE(index()->RunSQL());
    EXPECT_EQ(index()->txtSearch->property("backColor").value<QColor>(), QColor(255, 255, 255));
    EXPECT_EQ(titles(), QStringList({"Kept"}));
}

TEST_F(ElementsIndexTest, EditOpensTheCardAndTheCategoriesLinkTheEditor) {
    index()->InitDatabase(2);
    bool opened = false;
    // Registered before the click on the empty list, which opens nothing, so the callback is still
    // waiting when the second click opens the card.
    whenShown<frmElements_Analysis>([&](frmElements_Analysis* w) {
        opened = true;
        w->cmdCancel->click();
    });
    index()->cmdEdit_Click();  // an empty list: nothing opens
    const qint64 id =
        element(2, "Edit me", QVariant(), {{"fldFilename", m_folder.path() + "/nowhere.wav"}});
    index()->RunSQL();
    // Edit works on the current row, so one is set explicitly after the list has been read again.
    index()->grdIndex->setCurrentPosition(1);
    index()->cmdEdit_Click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(card()->elementKey(), id);
    EXPECT_EQ(card()->txtTitle->text(), "Edit me");
    EXPECT_EQ(card()->lstProperties->count(), 0) << "Null categories read as none";
    // The count of 1 is the counterpart of the Add test, where the same Cancel button removes the
    // row that was created for the card.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List"), 1)
        << "Cancel on a stored element deletes nothing";

    // Added behind the window's back: the index filled its list at InitDatabase and does not know
    // this name until the editor has closed.
    category("Elements_Jingles_Categories", "fldCategoryName", "Fresh");
    whenShown<frmElements_CategoriesEditor>([&](frmElements_CategoriesEditor* w) {
        EXPECT_EQ(w->kind(), 2);
        w->cmdOK->click();
    });
    index()->lblEditCategories_Click();
    // At least 1, because entry 0 is the one for showing every category.
    EXPECT_GE(index()->cboCategory->findText("Fresh"), 1)
        << "the list offers what the editor holds";
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ElementsIndexTest, TheWindowKeepsItsSizeAndOpensFromTheJumps) {
    // SetUp cleared the jumps, so without this call the name below would have no opener.
    InstallElementsScreens();
    ASSERT_TRUE(ShellJumps::open("frmElements_Index", 6));
    m_index = frmElements_Index::instance();
    EXPECT_TRUE(index()->isVisible());
    EXPECT_EQ(index()->ShownElementType, 6);
    EXPECT_EQ(index()->grpStrip->prompt(), "<DragHere>");
    index()->resize(400, 300);
    // Size limits and layout take effect through events, so they must run before the sizes are
    // read.
    QApplication::processEvents();
    // The request for 400 x 300 is held at the window's minimum of 850 x 650.
    EXPECT_GE(index()->width(), 850);
    EXPECT_GE(index()->height(), 650);
    index()->resize(1200, 900);
    QApplication::processEvents();
    // At 1200 pixels the grid takes up the extra width and the close button moves along with the
    // right edge, instead of both staying where they were at the smaller size.
    EXPECT_GT(index()->grdIndex->width(), 900);
    EXPECT_GT(index()->cmdOK->x(), 1000);

    // The control panel's links open the index on their kind.
    frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
    panel->show();
    panel->clickLink("imgGoToJingles");
    EXPECT_EQ(index()->ShownElementType, 2);
    EXPECT_TRUE(index()->isVisible());
    EXPECT_TRUE(panel->isHidden());
    // Moves away from kind 2, which the panel has just opened, so that the later jump to 2 is a
    // real change of kind and not a repeat.
    ASSERT_TRUE(ShellJumps::open("frmElements_Index", 6));

    // The close box leaves to the control panel and keeps the filters.
    index()->txtSearch->setText("kept");
    index()->cmdOK_Click();
    EXPECT_TRUE(index()->isHidden());
    ASSERT_TRUE(ShellJumps::open("frmElements_Index", 2));
    EXPECT_TRUE(index()->isVisible());
    EXPECT_EQ(index()->txtSearch->text(), "kept");
    EXPECT_EQ(index()->ShownElementType, 2);
}

TEST_F(ElementsIndexTest, AddCreatesTheNewRowAndCancelDeletesIt) {
    category("Elements_Jingles_Categories", "fldCategoryName", "Alpha");
    category("Elements_Jingles_Categories", "fldCategoryName", "Beta");
    index()->InitDatabase(2);
    // Entry 0 means no filter, so entry 1 is the first real category. "Beta" is chosen next so
    // that the new row can be told apart: it must carry this key and not that of the current
    // choice.
    const qint32 first = ItemData(index()->cboCategory, 1);
    pick(index()->cboCategory, "Beta");
    const qint64 before = count("SELECT COUNT(*) FROM Elements_List");

    // No file chosen, then Cancel: the provisional row goes again.
    picked.clear();
    bool seen = false;
    // Runs while cmdAdd_Click is still waiting for the card, which is the one moment when the
    // provisional row can be seen in the table.
    whenShown<frmElements_Analysis>([&](frmElements_Analysis* w) {
        seen = true;
        db::Query q(db(), "SELECT * FROM Elements_List WHERE AUID = :id");
        EXPECT_TRUE(q.exec({{":id", w->elementKey()}}) && q.next());
        EXPECT_EQ(q.text("fldTitle"), "New");
        EXPECT_EQ(q.integer("fldStatus"), 1);
        EXPECT_EQ(q.integer("fldVolume"), 100);
        EXPECT_EQ(q.integer("fldGenCategory"), first) << "the first category, not the chosen one";
        EXPECT_EQ(q.integer("fldElementType"), 2);
        EXPECT_EQ(w->SSTab1->currentIndex(), 1);
        // The table says "New" while the box is empty: the placeholder title is not offered to the
        // user, and OK stays off until there is something to save.
        EXPECT_TRUE(w->txtTitle->text().isEmpty());
        EXPECT_FALSE(w->cmdOK->isEnabled());
        w->cmdCancel->click();
    });
    index()->cmdAdd_Click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List"), before);
    // The tag tells how the card was left: "2" after Cancel, "1" after OK further down.
    EXPECT_EQ(card()->resultTag(), "2");

    // A file chosen: the title from its name; OK saves and the index shows the row.
    pick(index()->cboCategory, "<All>");
    picked = tone("Morning Jingle.wav");
    ASSERT_FALSE(picked.isEmpty());
    whenShown<frmElements_Analysis>([&](frmElements_Analysis* w) {
        EXPECT_EQ(w->txtTitle->text(), "Morning Jingle");
        EXPECT_TRUE(w->fileChanged());
        EXPECT_TRUE(w->cmdOK->isEnabled());
        w->cmdOK->click();
    });
    index()->cmdAdd_Click();
    const qint64 added = card()->elementKey();
    EXPECT_EQ(card()->resultTag(), "1");
    EXPECT_EQ(field(added, "fldTitle").toString(), "Morning Jingle");
    EXPECT_EQ(field(added, "fldFilename").toString(), ServerFile(picked));
    // After OK the index reads its list again and makes the new element the current row.
    EXPECT_EQ(index()->elements.currentElement(), added);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List"), before + 1);

    // The close box on a new element's card is Cancel as well.
    whenShown<frmElements_Analysis>([&](frmElements_Analysis* w) { w->close(); });
    index()->cmdAdd_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List"), before + 1);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ElementsIndexTest, DeleteAsksTwiceAndDeletesOnlyFilesNoRowNames) {
    QDir(m_folder.path()).mkdir("Audio");
    auto file = [&](const QString& name) {
        const QString path = m_folder.path() + "/Audio/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return path;
    };
    const QString a = file("a.wav"), b = file("b.wav"), shared = file("shared.wav"),
                  target = file("target.wav");
    const QString link = m_folder.path() + "/Audio/link.wav";
    ASSERT_TRUE(QFile::link(target, link));
    // Made read-only to prove that a missing write permission on the file does not keep it from
    // being deleted.
    QFile(b).setPermissions(QFileDevice::ReadOwner);
    element(2, "A", "", {{"fldFilename", a}});
    element(2, "B", "", {{"fldFilename", b}});
    element(2, "S", "", {{"fldFilename", shared}});
    element(2, "L", "", {{"fldFilename", link}});
    element(2, "Missing", "", {{"fldFilename", m_folder.path() + "/Audio/gone.wav"}});
    // A row of another table that names the same file. Deleting element "S" removes its row, but
    // the file has to stay for the song.
    addSong({{"fldTitle", "Song"}, {"fldFilename", shared}});
    index()->InitDatabase(2);

    struct Case {
        const char* what;
        QStringList rows;
        std::deque<int> answers;
        QStringList left;
    };
    // The cases share one database and run in this order. "A" survives the first case and so can
    // be deleted in the second, and the third case takes what is left.
    const Case cases[] = {
        {"No keeps everything", {"A"}, {kMsgNo}, {"A", "B", "S", "L", "Missing"}},
        {"Yes then No keeps the file", {"A"}, {kMsgYes, kMsgNo}, {"B", "S", "L", "Missing"}},
        {"Yes and Yes", {"B", "S", "L", "Missing"}, {kMsgYes, kMsgYes}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(c.rows);
        answers = c.answers;
        index()->cmdDelete_Click();
        EXPECT_EQ(titles(), c.left);
    }
    EXPECT_TRUE(QFile::exists(a)) << "the second answer was No";
    EXPECT_FALSE(QFile::exists(b)) << "a read-only file goes too";
    EXPECT_TRUE(QFile::exists(shared)) << "a song still names it";
    EXPECT_TRUE(QFile::exists(target)) << "links are not followed";
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "and not deleted";
    EXPECT_EQ(title(), "<lblEditJinDatabase> - 0 <lblAvailableRecords>");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List"), 0);
    EXPECT_TRUE(debugLog().contains("another row names it"));
    EXPECT_TRUE(takeErrors().isEmpty()) << "a missing file gives no message";
    // One box for the refused delete and two for each of the others: 1 + 2 + 2 = 5. Four rows were
    // deleted in the last case, so the questions are put once per command and not once per row.
    EXPECT_EQ(boxes.size(), 5);
}

TEST_F(ElementsIndexTest, GridCommandsChangeTheSelection) {
    category("Elements_Jingles_Categories", "fldCategoryName", "Night");
    const qint64 j1 = element(2, "J1", "|A|");
    const qint64 j2 = element(2, "J2", "");
    const qint64 j3 = element(2, "J3", "|Night|");
    index()->InitDatabase(2);

    // Disable: the rows leave the list; the current row is the first changed row's index.
    select({"J1", "J3"});
    index()->menuItem("mnDisable")->trigger();
    EXPECT_EQ(titles(), QStringList({"J2"}));
    // "J1" stood at position 1 and was the first to change; after it left, "J2" moved up into that
    // place.
    EXPECT_EQ(index()->grdIndex->currentPosition(), 1);
    EXPECT_EQ(field(j1, "fldStatus").toInt(), 0);
    index()->chkDisabledTracks->setChecked(true);
    select({"J3"});
    index()->menuItem("mnEnable")->trigger();
    // In the disabled view the rule is reversed: enabling "J3" takes it out of the list, and "J1"
    // remains.
    EXPECT_EQ(titles(), QStringList({"J1"}));
    index()->lblResetView_Click();

    // Add and remove through the picker: its list is the kind's categories under PleaseSelect.
    select({"J2", "J3"});
    whenShown<frmGen_AddProperty>([&](frmGen_AddProperty* p) {
        EXPECT_EQ(p->lstProperties->item(0)->text(), "<PleaseSelect>");
        const auto found = p->lstProperties->findItems("Night", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        p->lstProperties->setCurrentItem(found[0]);
        p->cmdOK->click();
    });
    index()->mnAddProperty_Click();
    // An empty value gains both bars: "" becomes "|Night|". "J3" already had "|Night|" and gets
    // the name appended, so adding does not look for duplicates.
    EXPECT_EQ(field(j2, "fldProperties").toString(), "|Night|");
    EXPECT_EQ(field(j3, "fldProperties").toString(), "|Night|Night|");
    EXPECT_EQ(index()->grdIndex->value(rowOf("J3"), 5).toString(), "|Night|Night|")
        << "the row is re-read";
    whenShown<frmGen_AddProperty>([&](frmGen_AddProperty* p) { p->cmdCancel->click(); });
    index()->mnRemoveProperty_Click();
    EXPECT_EQ(field(j2, "fldProperties").toString(), "|Night|");
    // One call takes out both entries of "|Night|Night|" and leaves an empty string, not a lone
    // bar. The selection has survived the earlier commands, so "J3" is still included.
    index()->RemovePropertyFromSelection("Night");
    EXPECT_EQ(field(j3, "fldProperties").toString(), "");
    index()->AddPropertyToSelection("B");
    index()->mnClearProperties_Click();
    EXPECT_EQ(field(j2, "fldProperties").toString(), "");

    // Send To Events: the jingles leave the list and keep their categories.
    db::updateRows(db(), "Elements_List", {{"fldProperties", "|Night|"}}, "AUID = :id",
                   {{":id", j2}});
    select({"J2"});
    index()->menuItem("mnSendToEvents")->trigger();
    EXPECT_EQ(titles(), QStringList({"J3"}));
    EXPECT_EQ(field(j2, "fldElementType").toInt(), 10);
    EXPECT_EQ(field(j2, "fldProperties").toString(), "|Night|");
    index()->InitDatabase(10);
    select({"J2"});
    index()->menuItem("mnSendToJingles")->trigger();
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(field(j2, "fldElementType").toInt(), 2);

    // Grouped by the categories: the commands see record rows only and the grouping stays.
    index()->InitDatabase(2);
    index()->grpStrip->groupBy(5);
    EXPECT_GT(index()->grdIndex->groupCount(), 0);
    select({"J2"});
    // Grouping puts heading rows in the grid. The selection still comes back as element keys, with
    // no entry for a heading.
    EXPECT_EQ(index()->elements.selectedElements(), QList<qint64>({j2}));
    index()->menuItem("mnDisable")->trigger();
    EXPECT_EQ(titles(), QStringList({"J3"}));
    EXPECT_EQ(index()->grdIndex->groupColumn(), 5);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ElementsIndexTest, JumpsAskTheRightAndSwitchKindsOrLeave) {
    const QString jingle = tone("jingle.wav");
    element(2, "J", "", {{"fldFilename", jingle}});
    index()->InitDatabase(2);
    index()->show();
    index()->grdIndex_Click(1);
    EXPECT_EQ(index()->bnIndexPreviewer1->pendingFile(), ServerFile(jingle));
    EXPECT_NE(index()->bnIndexPreviewer1->PlayState(), 2) << "clicking does not play";

    int songs = 0;
    ShellJumps::setOpener("frmSongs_Index", [&](const QVariant&) { ++songs; });
    LocalProperties.SecurityEnabled = 1;
    // With nobody logged in, a right can be had only through the prompt, and the prompt set here
    // is always refused.
    ClearUser();
    setLoginPrompt([](LoginPromptOutcome&) { return false; });
    for (const char* key : {"EVENTS", "SONGS"}) index()->JumpTo(key);
    EXPECT_EQ(index()->ShownElementType, 2);
    EXPECT_EQ(songs, 0);
    EXPECT_TRUE(index()->isVisible());
    // The right is therefore asked before the preview is emptied or the window is hidden. In the
    // other order a refused jump would already have cost the user the file.
    EXPECT_EQ(index()->bnIndexPreviewer1->pendingFile(), ServerFile(jingle))
        << "a refused right changes nothing";

    LocalProperties.SecurityEnabled = 0;
    index()->JumpTo("JINGLES");
    EXPECT_EQ(index()->bnIndexPreviewer1->pendingFile(), ServerFile(jingle))
        << "jingles keep the preview";
    index()->JumpTo("events");
    EXPECT_EQ(index()->ShownElementType, 2) << "keys are case-sensitive";
    index()->JumpTo("EVENTS");
    // Events and jingles share this window, so the jump reloads it with kind 10 and leaves it
    // visible, whereas a jump to songs hides it.
    EXPECT_EQ(index()->ShownElementType, 10);
    EXPECT_TRUE(index()->isVisible());
    EXPECT_TRUE(index()->bnIndexPreviewer1->pendingFile().isEmpty());

    boxes.clear();
    index()->JumpTo("PLAYLISTS");  // no such window in this build
    EXPECT_TRUE(index()->isVisible());
    EXPECT_EQ(boxes.size(), 1);
    index()->InitDatabase(2);
    // Fills the preview again. The jump to events had emptied it, so the last check would
    // otherwise prove nothing about leaving.
    index()->grdIndex_Click(1);
    index()->JumpTo("SONGS");
    EXPECT_EQ(songs, 1);
    EXPECT_TRUE(index()->isHidden());
    EXPECT_TRUE(index()->bnIndexPreviewer1->pendingFile().isEmpty())
        << "leaving empties the preview";
}

TEST_F(ElementsIndexTest, TheCardLoadsChecksAndSavesAnElement) {
    const qint64 id =
        element(2, "Title only", "|A|B|", {{"fldVolume", 80}, {"fldComments", "say \"x\""}});
    // The card takes the key as a double, which holds whole numbers exactly up to 2^53.
    card()->GetAnalysis(double(id), 2);
    QStringList names;
    for (int i = 0; i < card()->lstProperties->count(); ++i)
        names << card()->lstProperties->item(i)->text();
    EXPECT_EQ(names, QStringList({"A", "B"}));
    EXPECT_EQ(card()->txtComments->text(), "say 'x'");
    // The card has not been shown yet, so isVisible() would be false for each of its children.
    // isHidden() tells whether the control itself was hidden for this kind.
    EXPECT_TRUE(card()->frCategoryShow->isHidden());
    EXPECT_TRUE(card()->cmdRecordAudio->isHidden());
    EXPECT_TRUE(card()->chkMetavalomeno->isHidden());
    EXPECT_FALSE(card()->CheckData());
    EXPECT_FALSE(card()->cmdOK->isEnabled());
    EXPECT_TRUE(card()->lblMessageBoard->text().contains("<msgMissingAuthor>"));
    EXPECT_TRUE(card()->lblMessageBoard->text().contains("<msgMissingFile>"));
    EXPECT_FALSE(card()->lblMessageBoard->text().contains("<msgMissingTitle>"));
    EXPECT_EQ(card()->lblElementTitle->text(), "Title only");

    // A file: savable, and the unset end mark is listed.
    card()->txtFilename->setText(tone("card.wav"));
    // No author has been entered yet and the card can be saved all the same: a missing author or
    // end mark is just listed, while a missing title or file blocks OK.
    EXPECT_TRUE(card()->CheckData());
    EXPECT_TRUE(card()->lblMessageBoard->text().contains("<MissingEnd>"));
    card()->txtTitle->setText("   ");
    EXPECT_FALSE(card()->CheckData()) << "a title of blanks is missing";
    EXPECT_TRUE(card()->lblMessageBoard->text().contains("<msgMissingTitle>"));
    card()->txtTitle->setText("Title only");
    card()->txtAuthor->setText("Anna \"A\"");
    card()->lstProperties->addItem("A");  // a name already there is added again
    ASSERT_TRUE(card()->SaveAnalysis());
    EXPECT_EQ(field(id, "fldProperties").toString(), "|A|B|A|");
    EXPECT_EQ(field(id, "fldAuthor").toString(), "Anna 'A'");
    // The value loaded from the row, not the default of 100, so saving writes back what the card
    // had read.
    EXPECT_EQ(field(id, "fldVolume").toInt(), 80);
    card()->lstProperties->clear();
    ASSERT_TRUE(card()->SaveAnalysis());
    EXPECT_EQ(field(id, "fldProperties").toString(), "") << "no lone bar";

    // New picks from the kind's categories under "All"; Cancel adds nothing; Delete takes the
    // selected entry out.
    category("Elements_Jingles_Categories", "fldCategoryName", "Night");
    // Each opening needs a callback of its own: this one presses OK, the next one Cancel. The
    // count of 1 afterwards comes from the first alone.
    whenShown<frmGen_AddProperty>([&](frmGen_AddProperty* p) {
        EXPECT_EQ(p->lstProperties->item(0)->text(), "<All>");
        p->lstProperties->setCurrentItem(
            p->lstProperties->findItems("Night", Qt::MatchExactly).value(0));
        p->cmdOK->click();
    });
    card()->cmdAdd_Click();
    whenShown<frmGen_AddProperty>([&](frmGen_AddProperty* p) { p->cmdCancel->click(); });
    card()->cmdAdd_Click();
    ASSERT_EQ(card()->lstProperties->count(), 1);
    EXPECT_EQ(card()->lstProperties->item(0)->text(), "Night");
    card()->lstProperties->setCurrentRow(0);
    card()->cmdDelete_Click();
    EXPECT_EQ(card()->lstProperties->count(), 0);

    // Cancel after edits leaves the row alone.
    card()->txtTitle->setText("Changed");
    card()->cmdCancel_Click();
    EXPECT_EQ(field(id, "fldTitle").toString(), "Title only");
    EXPECT_EQ(card()->resultTag(), "2");

    // A row that could not be stored: reported, and the card stays open with the edits.
    card()->GetAnalysis(double(id), 2);
    card()->show();
    card()->txtTitle->setText("Lost?");
    // The row disappears while the card is open, so the save finds nothing to update. That has to
    // count as a failure, or the card would close and the edits would be lost.
    exec("DELETE FROM Elements_List WHERE AUID = :id", {{":id", id}});
    card()->cmdOK_Click();
    EXPECT_TRUE(card()->isVisible());
    EXPECT_EQ(card()->txtTitle->text(), "Lost?");
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("SaveAnalysis"));
    // Closes the card that stayed open, before it is loaded again with an event.
    card()->cmdCancel_Click();

    // Events offer "Varied Duration".
    const qint64 event = element(10, "Ev", "", {{"fldVariedDuration", 1}});
    card()->GetAnalysis(double(event), 10);
    EXPECT_FALSE(card()->chkMetavalomeno->isHidden());
    EXPECT_TRUE(card()->chkMetavalomeno->isChecked());
}

TEST_F(ElementsIndexTest, VoiceTracksKeepTheirVoiceAndAreCuedForVoice) {
    const qint64 guest = category("Elements_VTracks_Voices", "fldVoiceName", "Guest");
    const qint64 id = element(8, "Link", "Guest", {{"fldGenCategory", guest}});
    card()->GetAnalysis(double(id), 8);
    EXPECT_FALSE(card()->frCategoryShow->isHidden());
    EXPECT_FALSE(card()->cmdRecordAudio->isHidden());
    EXPECT_EQ(card()->cboCategory->itemText(0), "<PleaseSelect>");
    EXPECT_EQ(card()->cboCategory->currentText(), "Guest");

    // Entry 0 keeps the stored voice.
    card()->cboCategory->setCurrentIndex(0);
    ASSERT_TRUE(card()->SaveAnalysis());
    EXPECT_EQ(field(id, "fldGenCategory").toLongLong(), guest);
    EXPECT_EQ(field(id, "fldProperties").toString(), "Guest");
    pick(card()->cboCategory, "Main Voice");
    ASSERT_TRUE(card()->SaveAnalysis());
    // A voice is stored twice, as its key in fldGenCategory and as its plain name, without bars,
    // in fldProperties. Both must change together, because the index filters by the key.
    EXPECT_EQ(field(id, "fldProperties").toString(), "Main Voice");
    EXPECT_NE(field(id, "fldGenCategory").toLongLong(), guest);

    // Find cues a voice track with scan mode 2; without the scanner it says so once.
    qint16 mode = -1;
    libraryServices().GetFileCues = [&](const QString&, float& start, float& mix, float&, qint16&,
                                        qint16 m) {
        mode = m;
        // 0.5 and 1.5 have exact float values, so they can be compared as doubles below without
        // rounding differences.
        start = 0.5f;
        mix = 1.5f;
        return 0;
    };
    SettingsRegistry().SetValue(general(), "AutoCueNewTracks", "2");
    picked = tone("voice.wav");
    card()->cmdFind_Click();
    EXPECT_EQ(mode, 2);
    EXPECT_DOUBLE_EQ(card()->MixMarker->selStart(), 0.5);
    EXPECT_DOUBLE_EQ(card()->MixMarker->selMixtime(), 1.5);
    EXPECT_EQ(card()->txtTitle->text(), "Link") << "a title already there stays";
    // With this setting and No as the answer, the file is opened but the scanner is left alone.
    // With 2 above, the scan ran without a Yes being queued.
    SettingsRegistry().SetValue(general(), "AutoCueNewTracks", "1");
    answers = {kMsgNo};
    mode = -1;
    card()->OpenFindFile();
    EXPECT_EQ(mode, -1);

    // Record Voice with a recorder: the new file, the comments and the voice kept.
    const QString recorded = tone("recorded.wav");
    // Stands in for the recorder: it receives the chosen voice's key as a double and hands the
    // file back through the reference. The title is cleared on purpose, so that the card has to
    // make its own, starting with the voice's name.
    libraryServices().RecordNewVT = [&](QString& file, double& voice, QString& title, QVariant&) {
        EXPECT_EQ(qint64(voice), guest);
        file = recorded;
        title.clear();
        return true;
    };
    // "Main Voice" was saved last, so "Guest" is chosen again for the recorder to receive the key
    // it checks.
    pick(card()->cboCategory, "Guest");
    card()->cmdRecordAudio_Click();
    EXPECT_EQ(card()->txtFilename->text(), ServerFile(recorded));
    EXPECT_TRUE(card()->txtComments->text().startsWith("REC@"));
    EXPECT_EQ(card()->cboCategory->currentText(), "Guest");
    EXPECT_TRUE(card()->txtTitle->text().startsWith("Guest@"));
    // Gives the title a known value, and picked the recorded file, so that the checks after the
    // next attempt can tell whether anything moved.
    card()->txtTitle->setText("Link");
    picked = recorded;

    // Record Voice without the recorder changes nothing.
    libraryServices() = LibraryServices{};
    boxes.clear();
    card()->cmdRecordAudio_Click();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(card()->txtFilename->text(), ServerFile(picked));
    EXPECT_EQ(card()->txtTitle->text(), "Link");
}

TEST_F(ElementsIndexTest, VoiceNamesMustBeFolderNames) {
    frmElements_CategoriesEditor* w = frmElements_CategoriesEditor::instance();
    w->LoadAndEditCategory(8);
    auto answer = [](const QString& text) {
        // cmdNewStyle_Click waits inside the input window, so the answer is queued beforehand and
        // the timer fires in that window's event loop. The text is captured by value because
        // answer() has returned by then. Each call serves one prompt.
        QTimer::singleShot(0, [text] {
            frmGen_InputSmall* input = frmGen_InputSmall::instance();
            input->txtInput->setText(text);
            input->cmdOK1->click();
        });
    };
    const qint64 before = count("SELECT COUNT(*) FROM Elements_VTracks_Voices");
    // Each of these must bring up exactly one box and add no row; the count after the loop covers
    // the four together. A name with a space, "Night Host", is accepted below.
    for (const char* refused : {"..", ".hidden", ".", "???"}) {
        boxes.clear();
        answer(refused);
        w->cmdNewStyle_Click();
        EXPECT_EQ(boxes, QStringList({"<msgInvalidVoiceName>"})) << refused;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_VTracks_Voices"), before);
    answer("Night Host");
    w->cmdNewStyle_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_VTracks_Voices"), before + 1);
    // Jingle categories are no folders: a leading dot is fine there.
    w->LoadAndEditCategory(2);
    answer(".com");
    w->cmdNewStyle_Click();
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Elements_Jingles_Categories WHERE fldCategoryName = '.com'"),
        1);
}

}  // namespace
