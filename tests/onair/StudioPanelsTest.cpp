// The studio's side panels and small windows offscreen on a fixture station: the file browser
// over a temporary folder tree, the folder presets, the extra studio panel and its entry into the
// decks, the function keys, the playlist selector, the schedule viewer and the print table.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

#include "OnAirFixture.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "onair/engine/StudioEvents.h"
#include "onair/panels/ctlFileBrowser.h"
#include "onair/panels/frmGen_Properties_FunctionKeys.h"
#include "onair/panels/frmPlaylistPrint.h"
#include "onair/panels/frmPlaylists_ScheduleViewer.h"
#include "onair/window/frmStudio.h"
#include "onair/panels/frmStudio_ExtraPanel.h"
#include "onair/panels/frmStudio_FolderPresets.h"
#include "onair/panels/frmStudio_PlaylistSelector.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/ShellJumps.h"

namespace brivon::test {
namespace {

using namespace onair;

// A look at a window as the presenter sees it (STUDIO_SHOTS names the folder).
void shot(QWidget* w, const QString& name, const QString& fallback) {
    // The environment variable wins over the fallback folder. The result of save is not checked,
    // so a picture that cannot be written does not fail a test.
    w->grab().save(qEnvironmentVariable("STUDIO_SHOTS", fallback) + "/" + name + ".png");
}

// Every key a node or line can show, texts in brackets.
void addKeys() {
    // Each text is its own key in brackets, so an expected "<msgPleaseSelectFolder>" proves which
    // key was looked up, whatever the real wording is.
    for (const char* k : {"msgNoAudioFilesFound", "msgPleaseSelectFolder", "msgDirectoryDoesNotExist",
                          "PleaseSelect", "msgSelFolder", "msgEnterTitle", "ReallyDelete?",
                          "msgDeleteNonExistentFolders", "msgNetFolderDetected", "PlayListTitle",
                          "Epimeleia", "Duration", "Comments", "Start", "msgSelectedByUser"})
        LanguageDictionary::instance().add(k, QStringLiteral("<%1>").arg(k));
}

// Gives the panel tests a station database, a Music folder below the temporary folder and helpers
// that fill both. The panels are driven through their own click methods and signals, and the
// results are read from widgets, tables and decks.
class StudioPanelsTest : public OnAirFixture {
protected:
    void SetUp() override {
        OnAirFixture::SetUp();
        addKeys();
        // The value 0 is the plain studio; ExpandedStudioEntersThePanelsItemsIntoTheRunningOrder
        // sets -1 to get the extra panel.
        StudioProperties.ExpandedStudio() = 0;
        // A static member shared by all windows and tests. An id left by an earlier test would be
        // taken for a fresh choice of preset.
        frmStudio_FolderPresets::SelectedPresetID = 0;
        // Only the path is set here. The folder comes into being with the first touch or mkpath,
        // so a test that uses neither has no tree on disk.
        tree = m_folder.path() + "/Music";
    }
    void TearDown() override {
        // An opener may capture locals of the test that set it, and these are gone by now.
        ShellJumps::clear();
        OnAirFixture::TearDown();
    }
    // A file of the tree (folders made on the way).
    QString touch(const QString& relative) {
        const QString path = tree + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // Opening for writing is enough to create the file. It stays empty, since the browser
        // tests depend on names and not on content.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    // The tree's texts, depth first, indented by level.
    static QStringList texts(const ctlFileBrowser& b) {
        QStringList out;
        // A std::function, because the walk has to call itself and a plain lambda cannot name
        // itself.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int level) {
            // Two blanks for each level, so one list of strings checks both the order and the
            // nesting.
            out << QString(level * 2, ' ') + n->text(0);
            for (int i = 0; i < n->childCount(); ++i) walk(n->child(i), level + 1);
        };
        for (int i = 0; i < b.TreeView1->topLevelItemCount(); ++i) walk(b.TreeView1->topLevelItem(i), 0);
        return out;
    }
    // The quote mark at the end of the total is part of the stored text, and the selector and
    // schedule tests expect it back on screen.
    qint64 addPlaylist(const QString& title, const QString& total = "03:00\"") {
        return insert("Playlists_Titles", {{"fldTitle", title},
                                           {"fldTotalTime", total},
                                           {"fldAdminName", "Anna"},
                                           {"fldComments", "Morning"}});
    }
    // Kind 1 names a song by its track id; kind 12 is a plain file, with track 0 and the name in
    // the last argument.
    void addPlaylistItem(qint64 playlist, int order, int kind, qint64 track, const QString& file = {}) {
        insert("Playlists_Data", {{"fldPlaylistAUID", playlist},
                                  {"fldPlaylistOrder", order},
                                  {"fldTrackIndex", kind},
                                  {"fldTrackAUID", track},
                                  {"fldExternalFilename", file}});
    }
    qint64 addPreset(const QString& caption, const QString& root) {
        return insert("tblAudioFilePresets", {{"fldFolderCaption", caption}, {"fldFolderRoot", root}});
    }
    // Counts in the table and not in the window's list, so a delete that only touched the list
    // would show.
    int presetCount() {
        db::Query q(db(), "SELECT COUNT(*) AS n FROM tblAudioFilePresets");
        EXPECT_TRUE(q.exec() && q.next());
        return int(q.integer("n"));
    }
    QString tree;
};

// ---------------------------------------------------------------------------- file browser

TEST_F(StudioPanelsTest, FileFilterAcceptsTheTypesAnywhereInAnyCase) {
    // A type added to or taken from the list has to be a deliberate change, so the number is
    // pinned.
    EXPECT_EQ(ctlFileBrowser::audioExtensions().size(), 13);
    struct Case {
        const char* name;
        const char* search;
        bool accepted;
    } cases[] = {
        {"x.WAV", "", true},          {"notes.txt", "", false},     {"a.mp3.bak", "", true},
        {"song.m4a", "", true},       {"Live.FLAC", "", true},      {"cover.jpg", "", false},
        {"Rock Song.mp3", " rock ", true}, {"Pop Song.mp3", "rock", false}, {"ROCK.ogg", "Rock", true},
    };
    // "a.mp3.bak" passes because the type may stand anywhere in the name. The search " rock "
    // finds "Rock Song.mp3", so blanks around it and letter case do not count.
    for (const Case& c : cases)
        EXPECT_EQ(ctlFileBrowser::FileMatchesFilter(c.name, c.search), c.accepted) << c.name;
    // A path that begins with two slashes is taken for a network folder; the temporary folder is
    // the local counterexample.
    EXPECT_TRUE(ctlFileBrowser::isNetworkFolder("//server/share/music"));
    EXPECT_FALSE(ctlFileBrowser::isNetworkFolder(m_folder.path()));
}

TEST_F(StudioPanelsTest, FileBrowserTreeFiltersMessagesAndSelection) {
    touch("a.mp3");
    touch("b.WAV");
    touch("notes.txt");
    touch("Rock/one.mp3.bak");
    touch("Rock/cover.jpg");
    QDir().mkpath(tree + "/Empty");
    ctlFileBrowser b;
    b.LoadDirectory(tree, QString());
    const QStringList withoutSlash = texts(b);
    // Folders come before files on a level. The empty folder is shown too, while notes.txt and
    // cover.jpg are filtered out.
    EXPECT_EQ(withoutSlash, (QStringList{tree + "/", "  Empty", "  Rock", "    one.mp3.bak", "  a.mp3",
                                         "  b.WAV"}));
    // The three are a.mp3, b.WAV and Rock/one.mp3.bak, so files in subfolders count as well.
    EXPECT_EQ(b.AudioFilesFound, 3);
    EXPECT_EQ(b.FoldersFound, 2);
    EXPECT_EQ(b.FilesSeen, 2);
    b.LoadDirectory(tree + "/", QString());
    EXPECT_EQ(texts(b), withoutSlash) << "a trailing slash gives the same tree";
    EXPECT_FALSE(b.frSearching->isVisible());

    // A search text keeps the folders and the files that hold it, in any case.
    b.LoadDirectory(tree, "  ONE ");
    // Empty stays although nothing in it matches: the search text thins out files and not folders.
    EXPECT_EQ(texts(b), (QStringList{tree + "/", "  Empty", "  Rock", "    one.mp3.bak"}));

    // Clicking a file selects it; a folder empties the choice and a double click raises nothing.
    b.LoadDirectory(tree, QString());
    QStringList selected, entered;
    b.FileSelected = [&](const QString& f) { selected << f; };
    b.FileEntered = [&](const QString& f) { entered << f; };
    // The signals are emitted by hand in place of a mouse. nodeOf finds a node by its full path,
    // and folder paths end with a slash.
    emit b.TreeView1->itemClicked(b.nodeOf(tree + "/a.mp3"), 0);
    emit b.TreeView1->itemDoubleClicked(b.nodeOf(tree + "/a.mp3"), 0);
    emit b.TreeView1->itemClicked(b.nodeOf(tree + "/Rock/"), 0);
    emit b.TreeView1->itemDoubleClicked(b.nodeOf(tree + "/Rock/"), 0);
    // The folder click adds an empty string, which clears the choice for whoever listens, and the
    // folder's double click leaves entered with the one file.
    EXPECT_EQ(selected, (QStringList{tree + "/a.mp3", ""}));
    EXPECT_EQ(entered, (QStringList{tree + "/a.mp3"}));

    // Lines instead of a tree: no folder chosen (the choice stays), a missing folder, no audio.
    b.SelectedFile = tree + "/a.mp3";
    b.LoadDirectory(QString(), QString());
    EXPECT_EQ(texts(b), QStringList{"<msgPleaseSelectFolder>"});
    // An empty folder name must not wipe the file chosen before it.
    EXPECT_EQ(b.SelectedFile, tree + "/a.mp3");
    b.LoadDirectory(tree + "/Gone", QString());
    EXPECT_EQ(texts(b), QStringList{"<msgDirectoryDoesNotExist>"});
    b.LoadDirectory(tree + "/Empty", QString());
    // For a folder without audio the message hangs below the root node, where the other two
    // messages replace the whole tree.
    EXPECT_EQ(texts(b), (QStringList{tree + "/Empty/", "  <msgNoAudioFilesFound>"}));
}

TEST_F(StudioPanelsTest, FileBrowserStaysInsideItsRoot) {
    touch("Inside/in.mp3");
    // Lies beside the Music folder, not below it, so it can be reached from the root only through
    // a link.
    const QString outside = m_folder.path() + "/Private";
    QDir().mkpath(outside);
    QFile(outside + "/secret.mp3").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(outside, tree + "/Escape"));
    ASSERT_TRUE(QFile::link(outside + "/secret.mp3", tree + "/Inside/link.mp3"));
    // A link back to the root would make the walk go round without end: Inside, Loop, Inside and
    // so on.
    ASSERT_TRUE(QFile::link(tree, tree + "/Inside/Loop"));
    ctlFileBrowser b;
    b.LoadDirectory(tree, QString());
    // The three links cover a folder outside, a file outside and a loop. None of them leaves a
    // node, not even an empty one.
    EXPECT_EQ(texts(b), (QStringList{tree + "/", "  Inside", "    in.mp3"}))
        << "links out of the root and back into it are not followed";
}

TEST_F(StudioPanelsTest, StopEndsEveryLevelAndANewerWalkOwnsTheTree) {
    // Six by six by six gives 216 files on three levels, enough for the walk to be still under way
    // when the stop comes.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k) touch(QString("L%1/M%2/N%3.mp3").arg(i).arg(j).arg(k));
    ctlFileBrowser b;
    int pumps = 0;
    QTimer stopper;
    // An interval of 0 fires whenever the event loop turns. That can happen here only because
    // LoadDirectory processes events during its walk.
    stopper.setInterval(0);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        // The stop is clicked on the second turn, so some files have been found and many have not;
        // the two bounds below rely on that.
        if (++pumps == 2) b.cmdStopSearch->click();
    });
    stopper.start();
    b.LoadDirectory(tree, QString());
    stopper.stop();
    // A stop that ended only the innermost folder would let the outer levels go on and still reach
    // 216.
    EXPECT_LT(b.AudioFilesFound, 216) << "the walk ended early at every level";
    EXPECT_GT(b.AudioFilesFound, 0);
    EXPECT_FALSE(b.frSearching->isVisible());
    EXPECT_FALSE(b.searching());

    // Another folder asked for while a walk runs: the tree shows that folder.
    touch("Other/x.mp3");
    // This call runs inside the LoadDirectory of the next line. When the inner walk is done, the
    // outer one has to give up and not add its own nodes to the new tree.
    QTimer::singleShot(0, &b, [&] { b.LoadDirectory(tree + "/Other", QString()); });
    b.LoadDirectory(tree, QString());
    EXPECT_EQ(texts(b), (QStringList{tree + "/Other/", "  x.mp3"}));
    // The browser was never shown, so isVisible would be false in any case; isVisibleTo asks only
    // whether the tree itself was hidden.
    EXPECT_TRUE(b.TreeView1->isVisibleTo(&b));
}

// ---------------------------------------------------------------------------- folder presets

TEST_F(StudioPanelsTest, FolderPresetsAddRenameDeleteAndCleanUp) {
    const qint64 a = addPreset("Alpha", tree);
    // This folder does not exist. It is the entry the clean-up further down must find.
    addPreset("Beta", "/no/such/folder");
    addPreset("Gamma", tree);
    QDir().mkpath(tree + "/Jingles");
    frmStudio_FolderPresets w;
    ASSERT_EQ(w.lstFolderPresets->count(), 3);

    // Adding: the folder, then the title with the folder's name offered.
    QString offered;
    w.browseForFolder = [&](const QString&) { return tree + "/Jingles"; };
    // The second argument is the text offered in the input box. It is kept to check that the
    // folder's own name is proposed, and the blanks around the answer test the trimming.
    w.askInput = [&](const QString&, const QString& d) {
        offered = d;
        return QString("  Jingles  ");
    };
    w.cmdAddFolderPreset_Click();
    EXPECT_EQ(offered, "Jingles");
    // The new row's id is higher than Alpha's, which shows that the static now names the preset
    // just added.
    EXPECT_GT(frmStudio_FolderPresets::SelectedPresetID, double(a));
    EXPECT_EQ(w.lstFolderPresets->currentItem()->text(), "Jingles");
    EXPECT_EQ(w.lstFolderPresets->toolTip(), "Jingles = " + tree + "/Jingles");
    shot(&w, "frmStudio_FolderPresets", m_folder.path());

    // Renaming to blanks changes nothing; a name is trimmed and kept on the same preset.
    w.lstFolderPresets->setCurrentRow(0);  // Alpha
    // An arbitrary marker value. A refused rename must leave it alone, while the real rename below
    // sets it to -1.
    frmStudio_FolderPresets::SelectedPresetID = 5;
    w.askInput = [](const QString&, const QString&) { return QString("   "); };
    w.cmdRename_Click();
    EXPECT_EQ(w.lstFolderPresets->item(0)->text(), "Alpha");
    EXPECT_EQ(frmStudio_FolderPresets::SelectedPresetID, 5) << "a refused rename is no change";
    w.askInput = [](const QString&, const QString&) { return QString(" Zulu "); };
    w.cmdRename_Click();
    // Zulu now sorts to the end of the list, so the current row has to follow the preset and not
    // the old position.
    EXPECT_EQ(w.lstFolderPresets->currentItem()->text(), "Zulu");
    // The value -1 stands for "changed, but nothing new to pick".
    // ExtraPanelFollowsTheFolderPresetsOutcome shows how the panel treats it.
    EXPECT_EQ(frmStudio_FolderPresets::SelectedPresetID, -1);

    // Deleting keeps the position (Beta, Gamma, Jingles, Zulu: Gamma goes, Jingles takes its row).
    w.lstFolderPresets->setCurrentRow(1);
    QStringList asked;
    setMessageBoxPresenter([&](const MessageBoxRequest& r) {
        asked << r.text;
        return kMsgYes;
    });
    w.cmdDeleteFilePreset_Click();
    // The row number stays at 1 although the list became shorter, so the next preset is selected
    // and can be dealt with at once.
    EXPECT_EQ(w.lstFolderPresets->currentRow(), 1);
    EXPECT_EQ(w.lstFolderPresets->currentItem()->text(), "Jingles");
    EXPECT_EQ(asked, QStringList{"<ReallyDelete?>"});

    // The clean-up asks once, for the first network folder (No: tested like the others).
    addPreset("Net 1", "//server/one");
    addPreset("Net 2", "//server/two");
    asked.clear();
    // No at the network question means that these folders are tested like local ones, and as they
    // cannot be reached they are deleted.
    setMessageBoxPresenter([&](const MessageBoxRequest& r) {
        asked << r.text;
        return r.text == "<msgNetFolderDetected>" ? kMsgNo : kMsgYes;
    });
    w.cmdClearNonExistent_Click();
    // There are two network presets but only one network question, so the answer holds for the
    // rest of the run.
    EXPECT_EQ(asked, (QStringList{"<msgDeleteNonExistentFolders>", "<msgNetFolderDetected>"}));
    // Five presets stood in the table: Beta, Jingles, Zulu, Net 1 and Net 2. Only Jingles and Zulu
    // have a folder that exists.
    EXPECT_EQ(presetCount(), 2) << "Beta and both network folders went";
    EXPECT_EQ(w.lstFolderPresets->count(), 2);

    // Cancel at the network question ends the clean-up: the rest stays.
    addPreset("Net 3", "//server/three");
    addPreset("Zz gone", "/no/such/one");
    // Net 3 sorts before Zz gone, so Cancel strikes before the missing local folder is reached and
    // all four presets remain.
    setMessageBoxPresenter([&](const MessageBoxRequest& r) {
        return r.text == "<msgNetFolderDetected>" ? kMsgCancel : kMsgYes;
    });
    w.cmdClearNonExistent_Click();
    EXPECT_EQ(presetCount(), 4) << "nothing after the network folder was tested";

    // The close box only hides.
    w.show();
    w.close();
    EXPECT_FALSE(w.isVisible());
    // Closing hides the window without destroying it, so its list can still be read.
    EXPECT_EQ(w.lstFolderPresets->count(), 4);
}

// ---------------------------------------------------------------------------- extra panel

TEST_F(StudioPanelsTest, ExtraPanelPagesModesAndTakenItems) {
    const QString song = tone("song.wav", 3);
    const qint64 songId = addSongRow("Artist", "Song", song, 0, 0.5, 2.5);
    const qint64 list = addPlaylist("Favourites");
    addPlaylistItem(list, 1, 1, songId);
    // The second item is a file by name and needs no row in the song table, so both forms of the
    // event can be checked.
    addPlaylistItem(list, 2, 12, 0, tree + "/direct.mp3");
    const qint64 emptyList = addPlaylist("Empty one");

    ctlExtraStudio panel;
    panel.resize(256, 620);
    QList<std::tuple<qint32, qint32, QVariant>> sent;
    // Each event is kept as enter mode, kind and value, the three things the studio needs to place
    // an item. The modes seen here are 0 for add, 1 for replace and 2 for insert.
    panel.EnterClicked = [&](qint32 m, qint32 k, const QVariant& v) { sent.push_back({m, k, v}); };
    panel.InitWindow();
    EXPECT_EQ(panel.CurrentPage(), "INSTANTS");
    EXPECT_EQ(panel.EnterMode(), ctlExtraStudio::kAdd);
    // The chosen enter mode has the brighter green, 192 against 128.
    EXPECT_EQ(panel.cmdAdd->backColor(), QColor(0, 192, 0));
    EXPECT_EQ(panel.cmdInsert->backColor(), QColor(0, 128, 0));
    EXPECT_EQ(panel.cboFolderPresets->itemText(0), "<PleaseSelect>");
    EXPECT_EQ(panel.cmdInstantJingles->backColor(), QColor(128, 128, 0));

    // The favourites: a database item goes by kind and id, a file by kind 12 and its name.
    panel.cmdPlaylists->click();
    // The first entry is the prompt to choose, followed by the playlists by title: Empty one at 1
    // and Favourites at 2.
    ASSERT_EQ(panel.cboPlaylists->count(), 3);
    EXPECT_EQ(panel.cboPlaylists->itemText(2), "Favourites (03:00\")");
    panel.MakeEnterEvent();
    EXPECT_TRUE(sent.isEmpty()) << "no playlist chosen: no row, no event";
    panel.cboPlaylists->setCurrentIndex(2);
    // Setting the index in code does not raise activated in Qt, only a user's choice does, so the
    // signal is sent by hand.
    emit panel.cboPlaylists->activated(2);
    ASSERT_EQ(panel.grdPlaylist->model()->rowCount(), 2);
    panel.cmdInsert->click();
    // No row was clicked before this, and still the first item goes out: loading a playlist makes
    // its first row current.
    panel.MakeEnterEvent();
    panel.grdPlaylist->setCurrentIndex(panel.grdPlaylist->model()->index(1, 2));
    panel.cmdReplace->click();
    panel.MakeEnterEvent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], std::make_tuple(qint32(2), qint32(1), QVariant(songId)));
    EXPECT_EQ(std::get<0>(sent[1]), 1);
    EXPECT_EQ(std::get<1>(sent[1]), 12);
    EXPECT_EQ(std::get<2>(sent[1]).toString(), tree + "/direct.mp3");

    // An empty playlist's placeholder row goes out as it is.
    panel.cboPlaylists->setCurrentIndex(1);
    emit panel.cboPlaylists->activated(1);
    ASSERT_EQ(panel.cboPlaylists->currentData().toLongLong(), emptyList);
    panel.MakeEnterEvent();
    ASSERT_EQ(sent.size(), 3);
    // The row shown for an empty playlist carries -1 as kind and as id, so the receiver has to
    // cope with an item that names nothing.
    EXPECT_EQ(std::get<1>(sent[2]), -1);
    EXPECT_EQ(std::get<2>(sent[2]).toLongLong(), -1);

    // The same page asked for twice does nothing the second time (the list is not read again);
    // another page reads it afresh and a deleted playlist falls back to the first entry.
    addPlaylist("Later");
    panel.ShowFrame("FAVOURITES");
    // The table holds three playlists by now, which with the prompt would make four entries. Still
    // seeing 3 proves that the list was not read again.
    EXPECT_EQ(panel.cboPlaylists->count(), 3);
    exec("DELETE FROM Playlists_Titles WHERE AUID = :id", {{":id", emptyList}});
    // A detour over another page, because only a change of page reads the playlists anew.
    panel.ShowFrame("DIRECTS");
    panel.ShowFrame("FAVOURITES");
    // Again 3, but with other entries: the prompt, Favourites and Later. The deleted list was the
    // one selected, so the choice goes back to the prompt and the grid loses its model.
    EXPECT_EQ(panel.cboPlaylists->count(), 3);
    EXPECT_EQ(panel.cboPlaylists->currentIndex(), 0);
    EXPECT_EQ(panel.grdPlaylist->model(), nullptr);
    EXPECT_TRUE(panel.cboPlaylists->isEnabled());

    // An unknown page name hides every page.
    panel.ShowFrame("NOWHERE");
    EXPECT_FALSE(panel.frFavouriteTracks->isVisibleTo(&panel));
    EXPECT_FALSE(panel.frEditor->isVisibleTo(&panel));
}

TEST_F(StudioPanelsTest, ExtraPanelFollowsTheFolderPresetsOutcome) {
    touch("Jingles/j1.mp3");
    touch("Beds/b1.mp3");
    const qint64 jingles = addPreset("Jingles", tree + "/Jingles");
    addPreset("Beds", tree + "/Beds");
    ctlExtraStudio panel;
    panel.InitWindow();
    panel.ShowFrame("DIRECTS");
    // The presets window is modal: each opening is closed at once by its OK button.
    auto closeThePresets = [] {
        // Has to be started before the window opens, since the modal call does not return until it
        // is closed. The timer then fires inside the modal event loop.
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll] {
            // Every top-level window is looked at, because the panel creates the presets window
            // itself and the test has no pointer to it.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<frmStudio_FolderPresets*>(top); w && w->isVisible()) {
                    // Stopped and handed to deleteLater before the click, so that this helper
                    // closes one window and does not linger to close the next opening.
                    poll->stop();
                    poll->deleteLater();
                    w->cmd_OK->click();
                    return;
                }
        });
        poll->start();
    };
    QList<std::tuple<qint32, qint32, QVariant>> sent;
    panel.EnterClicked = [&](qint32 m, qint32 k, const QVariant& v) { sent.push_back({m, k, v}); };

    // No change since the start: the browser asks for a folder.
    closeThePresets();
    // SelectedPresetID is still 0 from SetUp, which means no preset was added or changed.
    panel.cmdEditPresetFolders_Click();
    EXPECT_EQ(texts(*panel.ctlFileBrowser1), QStringList{"<msgPleaseSelectFolder>"});

    // A preset added in an earlier opening: an opening without changes picks it and opens it.
    frmStudio_FolderPresets::SelectedPresetID = double(jingles);
    closeThePresets();
    panel.cmdEditPresetFolders_Click();
    EXPECT_EQ(panel.cboFolderPresets->currentText(), "Jingles");
    EXPECT_EQ(texts(*panel.ctlFileBrowser1), (QStringList{tree + "/Jingles/", "  j1.mp3"}));

    // The file taken from the tree goes out with kind 12 and its full name; a folder sends none.
    ctlFileBrowser& b = *panel.ctlFileBrowser1;
    emit b.TreeView1->itemClicked(b.nodeOf(tree + "/Jingles/"), 0);
    panel.MakeEnterEvent();
    // The folder click emptied the browser's choice, so there is no file to send.
    EXPECT_TRUE(sent.isEmpty());
    emit b.TreeView1->itemClicked(b.nodeOf(tree + "/Jingles/j1.mp3"), 0);
    emit b.TreeView1->itemDoubleClicked(b.nodeOf(tree + "/Jingles/j1.mp3"), 0);
    ASSERT_EQ(sent.size(), 1);
    // Mode 0 is add, the mode the panel starts with. One event for both mouse signals means that
    // the single click only selects and the double click sends.
    EXPECT_EQ(sent[0], std::make_tuple(qint32(0), qint32(12), QVariant(tree + "/Jingles/j1.mp3")));

    // After a rename or delete the choice stays and the browser keeps what it shows.
    panel.cboFolderPresets->setCurrentIndex(1);  // Beds
    emit panel.cboFolderPresets->activated(1);
    EXPECT_EQ(texts(b), (QStringList{tree + "/Beds/", "  b1.mp3"}));
    frmStudio_FolderPresets::SelectedPresetID = -1;
    closeThePresets();
    panel.cmdEditPresetFolders_Click();
    EXPECT_EQ(panel.cboFolderPresets->currentText(), "Beds");
    // With -1 the panel keeps both the choice and the tree; reading the presets again must not
    // send the browser back to its prompt.
    EXPECT_EQ(texts(b), (QStringList{tree + "/Beds/", "  b1.mp3"}));

    // A preset whose folder is gone shows the missing-folder line.
    exec("UPDATE tblAudioFilePresets SET fldFolderRoot = :r WHERE AUID = :id",
         {{":r", tree + "/Gone"}, {":id", jingles}});
    panel.cboFolderPresets->setCurrentIndex(2);  // Jingles
    emit panel.cboFolderPresets->activated(2);
    EXPECT_EQ(texts(b), QStringList{"<msgDirectoryDoesNotExist>"});
}

TEST_F(StudioPanelsTest, ExpandedStudioEntersThePanelsItemsIntoTheRunningOrder) {
    const QString song = tone("song.wav", 3);
    const qint64 songId = addSongRow("Artist", "Song", song, 0, 0.5, 2.5);
    const qint64 list = addPlaylist("Favourites");
    addPlaylistItem(list, 1, 1, songId);
    const QString direct = tone("direct.wav", 3);
    // No touch is used in this test, so the tree's folder has to be made before the file can be
    // copied into it.
    QDir().mkpath(tree);
    QFile::copy(direct, tree + "/direct.wav");
    addPreset("Music", tree);
    StudioProperties.ExpandedStudio() = -1;
    // Held by pointer so that the window can be destroyed at the end of the test, before the
    // fixture takes down the engine it works on.
    auto window = std::make_unique<frmStudio>(*engine);
    window->resize(1280, 1024);
    window->show();
    // Lets the show and layout events run; before that the panel's width would not be the final
    // one.
    QCoreApplication::processEvents();
    ctlExtraStudio* panel = window->extraPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->CurrentPage(), "INSTANTS");
    EXPECT_EQ(panel->width(), 256);
    window->grab().save(qEnvironmentVariable("STUDIO_SHOTS", m_folder.path()) +
                        "/studio-1280x1024-extra-instants.png");

    // Favourites: add puts the song into the first empty deck.
    panel->cmdPlaylists->click();
    panel->cboPlaylists->setCurrentIndex(1);
    emit panel->cboPlaylists->activated(1);
    panel->MakeEnterEvent();
    EXPECT_EQ(engine->Decks().whole(Kind, 1), 1);
    // The panel sent only kind and id. That the deck carries the song's record id shows the whole
    // way from the grid through the window to the engine.
    EXPECT_EQ(engine->Decks().number(RecordId, 1), double(songId));
    // The bracketed text is 19 characters long, so only the beginning of the line is compared and
    // what follows it stays free.
    EXPECT_EQ(engine->Decks().text(InfoLine, 1).left(19), "<msgSelectedByUser>");
    window->grab().save(qEnvironmentVariable("STUDIO_SHOTS", m_folder.path()) +
                        "/studio-1280x1024-extra-favourites.png");

    // Directs: the file goes after it, by its name (the cue scanner of the audio import as a
    // double; without it the engine refuses plain files as not in this build).
    auto& cues = onAirServices().cueScanner;
    // The double hands its cues back through the reference arguments, with 3 matching the length
    // of the tone, and returns 0.
    cues.GetFileCues = [](const QString&, float& s, float& m, float& l, qint16&, qint16) {
        s = 0, m = 2.5f, l = 3;
        return qint16(0);
    };
    cues.GetFileTime = [](const QString&, float& s, float& m, float& l) {
        s = 0, m = 1, l = 3;
        return qint16(0);
    };
    panel->ShowFrame("DIRECTS");
    panel->cboFolderPresets->setCurrentIndex(1);
    emit panel->cboFolderPresets->activated(1);
    ctlFileBrowser& b = *panel->ctlFileBrowser1;
    // An assert, because emitting the click with a null node would bring the test down instead of
    // failing it.
    ASSERT_NE(b.nodeOf(tree + "/direct.wav"), nullptr);
    emit b.TreeView1->itemClicked(b.nodeOf(tree + "/direct.wav"), 0);
    emit b.TreeView1->itemDoubleClicked(b.nodeOf(tree + "/direct.wav"), 0);
    // Deck 1 holds the song from the favourites, so add goes on to deck 2, the next empty one.
    EXPECT_EQ(engine->Decks().whole(Kind, 2), 12);
    EXPECT_EQ(engine->Decks().text(File, 2), tree + "/direct.wav");
    window->grab().save(qEnvironmentVariable("STUDIO_SHOTS", m_folder.path()) +
                        "/studio-1280x1024-extra-directs.png");
    // The window goes first while the engine still exists.
    window.reset();
}

// ---------------------------------------------------------------------------- function keys

TEST_F(StudioPanelsTest, FunctionKeysDefaultsOkCancelAndSharedKeys) {
    const QString key = frmGen_Properties_FunctionKeys::sectionKey();
    // The default "absent" tells a value never written apart from one that was stored, even one
    // stored as "-".
    auto stored = [&](const char* name) {
        return SettingsRegistry().GetValue(key, name, "absent").toString();
    };
    {
        // Each window lives in its own block, so the next one is built afresh from what the
        // registry holds by then.
        frmGen_Properties_FunctionKeys w;
        QStringList shown;
        for (QComboBox* c : w.cboFkeys) shown << c->currentText();
        // Nothing is stored yet, so these are the built-in keys in the order of the eight lists.
        EXPECT_EQ(shown, (QStringList{"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"}));
        // The entry "-" for no key comes first and is followed by twelve keys, so the index equals
        // the key's number: index 5 is F5.
        EXPECT_EQ(w.cboFkeys[0]->count(), 13);
        EXPECT_EQ(w.cboFkeys[0]->itemText(0), "-");
        // Cancel and the close box store nothing.
        w.cmdCancelGraphic_Click();
        EXPECT_EQ(stored("Restart"), "absent");
    }
    {
        frmGen_Properties_FunctionKeys w;
        w.show();
        w.close();
        EXPECT_EQ(stored("Next"), "absent");
    }
    {
        frmGen_Properties_FunctionKeys w;
        w.cmdOK_Click();
        int i = 0;
        // Once OK is pressed the defaults are written out for all eight functions. The lists and
        // assignments() run in the same order, which is why one counter serves both.
        for (const char* expected : {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"})
            EXPECT_EQ(stored(frmGen_Properties_FunctionKeys::assignments()[size_t(i++)].valueName),
                      expected);
    }
    // Three lists on one key: the lowest stays white, the others turn red; "-" is never red.
    SettingsRegistry().SetValue(key, "Loop", "F13");
    frmGen_Properties_FunctionKeys w;
    EXPECT_EQ(w.cboFkeys[3]->currentText(), "F13") << "a stored value that is no item shows as typed";
    // F5 is the default of the fourth list, but F13 was stored for that one, so F5 is shared by
    // lists 0, 2 and 6 alone.
    w.cboFkeys[0]->setCurrentIndex(5);
    w.cboFkeys[2]->setCurrentIndex(5);
    w.cboFkeys[6]->setCurrentIndex(5);
    // Two lists are set to "-" on purpose: they hold the same entry and yet must not count as
    // sharing a key.
    w.cboFkeys[4]->setCurrentIndex(0);
    w.cboFkeys[5]->setCurrentIndex(0);
    w.CheckKeys();
    shot(&w, "frmGen_Properties_FunctionKeys", m_folder.path());
    QList<bool> red;
    for (QComboBox* c : w.cboFkeys) red << (c->property("BackColor").value<QColor>() == QColor(255, 0, 0));
    // List 0 is the first on F5 and stays white, lists 2 and 6 are red, and the two lists on "-"
    // at 4 and 5 stay white.
    EXPECT_EQ(red, (QList<bool>{false, false, true, false, false, false, true, false}));
    // Red is only a warning. OK stores the shared key for both functions, as the two F5 values
    // show.
    w.cmdOK_Click();
    EXPECT_EQ(stored("Restart"), "F5");
    EXPECT_EQ(stored("Rebroadcast"), "F5");
    EXPECT_EQ(stored("Auto Pilot"), "-");
    EXPECT_EQ(stored("Loop"), "F13");
}

// ---------------------------------------------------------------------------- playlist selector

TEST_F(StudioPanelsTest, PlaylistSelectorInsertReplaceAndNoRow) {
    const QString file = tone("song.wav", 3);
    // The three songs use the same audio file, so only their record ids tell which one sits on a
    // deck.
    const qint64 planned = addSongRow("Planned", "Song", file, 0, 0.5, 2.5);
    const qint64 manual = addSongRow("Manual", "Song", file, 0, 0.5, 2.5);
    const qint64 fresh = addSongRow("Fresh", "Song", file, 0, 0.5, 2.5);
    const qint64 list = addPlaylist("Afternoon");
    addPlaylistItem(list, 1, 1, fresh);
    addPlaylist("Morning");
    StudioEvents events(*engine);
    // Puts the decks back to the same start for both halves of the test: a planned song at deck 1,
    // a refill song at deck 2 and nothing at deck 3. The asserts inside leave only this lambda,
    // not the test.
    auto plan = [&] {
        for (int d = 1; d <= 3; ++d) engine->Decks().setRow(d, {});
        ASSERT_TRUE(engine->PutToPlaylist(1, 1, planned, 0, "", false));
        engine->Decks().set(Origin, 1, 5);  // from a playlist
        ASSERT_TRUE(engine->PutToPlaylist(2, 1, manual, 0, "", false));
        // Automatic refill marks the song as a stopgap, which Insert may overwrite, unlike the
        // planned one on deck 1.
        engine->Decks().set(Origin, 2, int(kAutoRefill));
    };
    frmStudio_PlaylistSelector w(*engine, events);
    w.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(w.MSH->rowCount(), 2);
    EXPECT_EQ(w.MSH->value(1, 1).toString(), "Afternoon");
    EXPECT_FALSE(w.MSH->isColumnVisible(6));

    // No row chosen: nothing changes and the window stays open.
    plan();
    w.MSH->view()->setCurrentIndex(QModelIndex());
    // Positions count from 1, so 0 means that no row is chosen.
    ASSERT_EQ(w.MSH->currentPosition(), 0);
    w.cmdAdd_Click();
    w.cmdReplace_Click();
    // Neither button may close the window or touch a deck here, since there is no playlist to
    // enter.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(engine->Decks().number(RecordId, 2), double(manual));

    w.MSH->setCurrentPosition(1);
    w.MSH_Click();
    EXPECT_EQ(w.lblPreviewData->text(), "<Epimeleia>: Anna\r\n<Comments>: Morning");
    EXPECT_EQ(w.grdPlaylist->model()->rowCount(), 1);
    shot(&w, "frmStudio_PlaylistSelector", m_folder.path());
    w.cmdAdd_Click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(engine->Decks().number(RecordId, 1), double(planned)) << "Insert keeps the planned decks";
    // Insert goes in behind the planned part: deck 1 is kept and the refill song on deck 2 gives
    // way.
    EXPECT_EQ(engine->Decks().number(RecordId, 2), double(fresh));

    plan();
    // A successful Insert hid the window, so it is shown again for the second half.
    w.show();
    QCoreApplication::processEvents();
    w.MSH->setCurrentPosition(1);
    w.cmdReplace_Click();
    EXPECT_EQ(engine->Decks().number(RecordId, 1), double(fresh)) << "Replace takes their place";
    // The playlist has a single song, so after Replace nothing of the former order is left behind
    // deck 1.
    EXPECT_TRUE(engine->Decks().isEmpty(2));

    // The title filter is a beginning, its wildcards plain characters.
    w.GetConnected("Mor");
    EXPECT_EQ(w.MSH->rowCount(), 1);
    // As an SQL wildcard this would match both titles. No rows means the sign was escaped and
    // searched for as itself.
    w.GetConnected("%");
    EXPECT_EQ(w.MSH->rowCount(), 0);
}

// ---------------------------------------------------------------------------- schedule, print

TEST_F(StudioPanelsTest, ScheduleViewerLengthsListAndWayBack) {
    // 12:34 is 12 * 60 + 34 = 754 seconds and 1:02:03 is 3600 + 120 + 3 = 3723. A text of no known
    // form, such as "1:2" with single digits, gives 0 and not a guess.
    struct Case {
        const char* text;
        qint32 seconds;
    } cases[] = {{"12:34\"", 754}, {"1:02:03\"", 3723}, {"10:02:03\"", 36123}, {"n/a", 0},
                 {"45sec", 45},    {"7sec", 7},         {"1:2\"", 0},          {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(frmPlaylists_ScheduleViewer::totalTimeSeconds(c.text), c.seconds) << c.text;

    const qint64 a = addPlaylist("Morning", "12:34\"");
    // A total that is no time: the list must still show it as written, while its appointment gets
    // no length.
    const qint64 b = addPlaylist("Odd", "about an hour");
    const OleDate first = OleDate::fromParts(2026, 3, 10, 9, 5);
    const OleDate second = OleDate::fromParts(2026, 3, 11, 7, 0);
    // The rows go in out of order, the latest first, so the sorted list below is the viewer's
    // work.
    insert("Playlists_DateTimes", {{"OrigAUID", a}, {"fldDateTime", second.value()}});
    insert("Playlists_DateTimes", {{"OrigAUID", b}, {"fldDateTime", first.value()}});
    insert("Playlists_DateTimes", {{"OrigAUID", a}, {"fldDateTime", first.addSeconds(3600).value()}});
    frmPlaylists_ScheduleViewer w;
    w.ShowSelectedList();
    QStringList lines;
    for (int i = 0; i < w.lstSchedule->count(); ++i) lines << w.lstSchedule->item(i)->text();
    EXPECT_EQ(lines, (QStringList{"10/03/2026 09:05 - Odd (about an hour)",
                                  "10/03/2026 10:05 - Morning (12:34\")",
                                  "11/03/2026 07:00 - Morning (12:34\")"}));
    ASSERT_EQ(w.appointments().size(), 3u);
    // The length of "about an hour" reads as 0, so the appointment ends at the moment it starts.
    EXPECT_DOUBLE_EQ(w.appointments()[0].end.value(), w.appointments()[0].start.value());
    // OleDate values count in days, so the difference is multiplied by 86400 to get seconds.
    // Fractions of a day are not exact in a double, hence the tolerance.
    EXPECT_NEAR((w.appointments()[1].end.value() - w.appointments()[1].start.value()) * 86400, 754, 0.01);
    EXPECT_EQ(w.appointments()[1].playlist, a);

    w.MonthView1->setSelectedDate(QDate(2026, 3, 10));
    // Two of the three dates fall on 10 March; the one on the 11th is left out of the day's table.
    ASSERT_EQ(w.CC1->rowCount(), 2);
    EXPECT_EQ(w.CC1->item(1, 2)->text(), "Morning");
    EXPECT_EQ(w.CC1->editTriggers(), QAbstractItemView::NoEditTriggers);
    shot(&w, "frmPlaylists_ScheduleViewer", m_folder.path());

    // A double click opens the playlist in the editor; empty space does nothing.
    QVariantList edited;
    int indexShown = 0;
    // The openers stand in for the editor and the index window, so the test sees the jump and its
    // argument without loading either.
    ShellJumps::setOpener("frmPlaylists_Editor", [&](const QVariant& v) { edited << v; });
    ShellJumps::setOpener("frmPlaylistIndex", [&](const QVariant&) { ++indexShown; });
    w.show();
    // A row of -1 stands for a double click below the last row.
    w.CC1_DblClick(-1);
    EXPECT_TRUE(edited.isEmpty());
    w.CC1_DblClick(1);
    // Row 1 is the second entry of the day. What is passed on is the playlist's id, not that of
    // the schedule row.
    EXPECT_EQ(edited, QVariantList{QVariant(qint32(a))});
    EXPECT_FALSE(w.isVisible());

    // OK and the close box both bring the index back; the window stays loaded.
    w.show();
    w.cmdOK->click();
    w.show();
    w.close();
    // One for OK and one for the close box. The double click before them went to the editor and
    // must not have called up the index as well.
    EXPECT_EQ(indexShown, 2);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(StudioPanelsTest, PrintTableRowsReadColumnsTwoAndThree) {
    // The print table is shared by the whole program, so it is emptied before the test and again
    // at its end.
    PlaylistPrintData.clear();
    // Column first, as the deck tables.
    EXPECT_TRUE(PlaylistPrintData.set(2, 1, "Artist one"));
    EXPECT_TRUE(PlaylistPrintData.set(3, 1, "Title one"));
    EXPECT_TRUE(PlaylistPrintData.set(2, 1000, "Last"));
    // Columns run from 0 to 25 and rows from 0 to 1000. The calls here touch both limits, and one
    // step past either makes set return false and store nothing.
    EXPECT_TRUE(PlaylistPrintData.set(25, 0, "corner"));
    EXPECT_FALSE(PlaylistPrintData.set(26, 1, "x"));
    EXPECT_FALSE(PlaylistPrintData.set(2, 1001, "x"));
    EXPECT_EQ(PlaylistPrintData.value(25, 0), "corner");
    // The second argument counts the printed columns from 1 and lies one below the table's column:
    // 1 reads column 2 and 2 reads column 3.
    EXPECT_EQ(frmPlaylistPrint::rowValue(1, 1), "Artist one");
    EXPECT_EQ(frmPlaylistPrint::rowValue(1, 2), "Title one");
    EXPECT_EQ(frmPlaylistPrint::rowValue(1000, 1), "Last");
    EXPECT_EQ(frmPlaylistPrint::rowValue(1001, 1), "") << "outside the table: empty";
    // A negative row gives an empty text as well, so a caller need not check the range first.
    EXPECT_EQ(frmPlaylistPrint::rowValue(-1, 1), "");
    frmPlaylistPrint w;
    w.setRows(2);
    EXPECT_EQ(w.grdPlaylist->rowCount(), 2);
    // The grid shows the same cells that rowValue returned, the first entry at row 1.
    EXPECT_EQ(w.grdPlaylist->text(1, 1), "Artist one");
    EXPECT_EQ(w.grdPlaylist->text(1, 2), "Title one");
    shot(&w, "frmPlaylistPrint", m_folder.path());
    PlaylistPrintData.clear();
    EXPECT_EQ(PlaylistPrintData.value(2, 1), "");
}

}  // namespace
}  // namespace brivon::test
