// The settings window offscreen on a fresh station: its pages and frames, the ways in and out
// (control panel, function keys window, OK, Cancel, the close box), the driver and sound lists,
// the station list with its add-station dialog, the log folders and formats, the volume reset,
// the restored defaults, the shipped language pack and a picture of every page.
#include <QFileDialog>
#include <QTest>

#include "audio/BASS_BrivonEngine.h"
#include "core/LanguageAndColors.h"
#include "data/DatabaseRetrieval.h"
#include "onair/panels/frmGen_Properties_FunctionKeys.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"
#include "settings/PropertiesFixture.h"
#include "settings/SettingsInstall.h"
#include "settings/frmGen_Properties_AddStation.h"
#include "shell/frmGen_ControlPanel.h"
#include "support/TopWindows.h"

namespace brivon::test {

namespace {

class PropertiesWindow : public PropertiesFixture {
protected:
    void TearDown() override {
        // The editor installed by LogFoldersAndSongLogFormats holds references to that case's
        // locals, so it must not stay installed once the case is over.
        setCustomizeSongExportEditor({});
        PropertiesFixture::TearDown();
    }
    // Asks isVisibleTo(w) rather than isVisible(), so the answer is the same while the window
    // itself is hidden. Null means that no page is shown; a second shown page fails the case.
    static QWidget* shownPage(frmGen_Properties* w) {
        QWidget* shown = nullptr;
        for (QWidget* f :
             {static_cast<QWidget*>(w->frGeneral), static_cast<QWidget*>(w->frPlayback),
              static_cast<QWidget*>(w->frCommercials), static_cast<QWidget*>(w->frLogs),
              static_cast<QWidget*>(w->frStations)})
            if (f->isVisibleTo(w)) {
                EXPECT_EQ(shown, nullptr) << "two pages shown";
                shown = f;
            }
        return shown;
    }
    // Answers the selected button counted from 1, 0 for none and -1 for more than one. With only
    // BB_Buttons[2] down the result is 3; a second one down turns it into -1, and a third keeps it
    // there.
    static int selectedBarButton(frmGen_Properties* w) {
        int selected = 0;
        for (int i = 0; i < 5; ++i)
            if (w->BB_Buttons[size_t(i)]->value() == 1) selected = selected ? -1 : i + 1;
        return selected;
    }
    static QStringList items(const QComboBox* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
        return out;
    }
    // Reads the table itself, not the grid, as "name|path|computer" sorted by name. A station
    // without a computer ends in a bare "|", as in "Beta|\\BETA\Data|".
    QStringList stations() {
        db::Query q(StationsConnection(),
                    "SELECT StationName, StationPath, StationComputer FROM STATIONSLIST "
                    "ORDER BY StationName");
        EXPECT_TRUE(q.exec());
        QStringList out;
        while (q.next())
            out << q.text("StationName") + "|" + q.text("StationPath") + "|" +
                       q.text("StationComputer");
        return out;
    }
    // Writes straight to the table, so an open window does not learn of the row; cases call it
    // before open(). The returned id is what StationAutoConnect stores.
    qint64 addStation(const QString& name, const QString& path) {
        qint64 id = 0;
        EXPECT_TRUE(db::insertRow(StationsConnection(), "STATIONSLIST",
                                  {{"StationName", name}, {"StationPath", path}}, &id));
        return id;
    }
    // A station folder of its own: a copy of the main database in its "Databases" folder.
    QString stationFolder(const QString& name) {
        const QString folder = m_folder.path() + "/" + name;
        EXPECT_TRUE(QDir().mkpath(folder + "/Databases"));
        // QFile::copy does not overwrite, so each folder name can be used once per case.
        EXPECT_TRUE(QFile::copy(mainDatabasePath(m_folder.path()), mainDatabasePath(folder)));
        return folder;
    }
    // The add-station dialog answered: the texts typed and OK (or Cancel) clicked.
    void nextStation(const QString& name, const QString& path, bool ok = true) {
        // Only arms the timer, so it has to come before cmdStationAdd_Click, which returns after
        // the dialog was answered. The texts are captured by value because the lambda runs later.
        whenVisible([] { return static_cast<QWidget*>(frmGen_Properties_AddStation::instance()); },
                    [name, path, ok](QWidget*) {
                        frmGen_Properties_AddStation* d = frmGen_Properties_AddStation::instance();
                        d->txtDisplayName->setText(name);
                        d->txtBrivonShare->setText(path);
                        (ok ? d->cmdOK : d->cmdCancel)->click();
                    });
    }
    // An empty folder stands for the user cancelling the browser. Like nextStation, it is called
    // before the click that opens the dialog.
    void nextFolder(const QString& folder) {
        nextDialog<QFileDialog>([folder](QFileDialog* d) {
            if (folder.isEmpty()) {
                d->reject();
                return;
            }
            d->setDirectory(folder);
            d->selectFile(folder);
            // Called by name because QFileDialog declares accept() protected.
            QMetaObject::invokeMethod(d, "accept");
        });
    }
    // One number per table, in the order Com_Files, Elements_List, PalleteData, snDatabase. The
    // query joins the lowest and highest volume: "76-76" gives 76, while "60-90" gives -1, as does
    // a table without rows, whose MIN and MAX are null. A single row left behind by an update
    // therefore shows up.
    QList<int> volumes() {
        QList<int> out;
        for (const char* sql : {"SELECT MIN(fldVolume) || '-' || MAX(fldVolume) FROM Com_Files",
                                "SELECT MIN(fldVolume) || '-' || MAX(fldVolume) FROM Elements_List",
                                "SELECT MIN(Volume) || '-' || MAX(Volume) FROM PalleteData",
                                "SELECT MIN(fldVolume) || '-' || MAX(fldVolume) FROM snDatabase"}) {
            const auto v = db::scalar(db(), sql);
            const QStringList parts = v ? v->toString().split('-') : QStringList();
            out << (parts.size() == 2 && parts[0] == parts[1] ? parts[0].toInt() : -1);
        }
        return out;
    }
    // The four volumes differ, so volumes() reads {60, 90, 70, 100} until something changes them,
    // and a mix-up between tables cannot pass unnoticed.
    void addVolumeRows() {
        insert("snDatabase", {{"fldTitle", "Song"}, {"fldVolume", 100}});
        insert("Elements_List", {{"fldTitle", "Jingle"}, {"fldElementType", 2}, {"fldVolume", 90}});
        insert("PalleteData", {{"title", "Button"}, {"PalleteID", 1}, {"Volume", 70}});
        // The campaign comes before its file, whose row needs the campaign's id.
        const qint64 campaign = insert("Com_List", {{"fldTitle", "Campaign"}});
        insert("Com_Files", {{"fldReferencedCom", campaign}, {"fldVolume", 60}});
    }
};

TEST_F(PropertiesWindow, PagesTabsAndFrames) {
    frmGen_Properties* w = open();
    w->show();
    EXPECT_EQ(w->size(), QSize(796, 539));
    EXPECT_EQ(shownPage(w), w->frGeneral);
    EXPECT_EQ(selectedBarButton(w), 1);
    EXPECT_EQ(w->tabGeneral->currentIndex(), 0);
    EXPECT_EQ(w->tabBehaviour->currentIndex(), 0);
    EXPECT_EQ(w->tabBehaviour->tabText(2), "Spots");

    QTest::mouseClick(w->BB_Buttons[2], Qt::LeftButton);
    EXPECT_EQ(shownPage(w), w->frCommercials);
    EXPECT_EQ(w->frCommercials->geometry().topLeft(), QPoint(122, 64));
    EXPECT_EQ(selectedBarButton(w), 3);
    // A name that belongs to no page hides them all and leaves no bar button selected, instead of
    // keeping the previous page.
    w->ShowFrame("propNothing");
    EXPECT_EQ(shownPage(w), nullptr);
    EXPECT_EQ(selectedBarButton(w), 0);
    w->ShowFrame("propStations");
    EXPECT_EQ(shownPage(w), w->frStations);

    // Each check box that lets the studio user change a mode hides the settings of that mode.
    struct Case {
        QCheckBox* box;
        QWidget* hidden;
    };
    const Case cases[] = {{w->chkModifyAutoMode, w->frAutoModeSettings},
                          {w->chkModifyLive, w->chkPlayEventsInLive},
                          {w->chkUserChangeRebroadcast, w->frRebroadcastManualMode}};
    for (const Case& c : cases) {
        c.box->setChecked(false);
        // Called by hand to bring the frames in line with the cleared box. The click that follows
        // is not helped this way, so it proves that the box itself updates them.
        w->UpdateFrames();
        // Visibility is asked relative to the direct parent, since these controls sit on pages and
        // tabs that need not be the ones shown at the moment.
        EXPECT_TRUE(c.hidden->isVisibleTo(c.hidden->parentWidget()));
        c.box->click();
        EXPECT_TRUE(c.box->isChecked());
        EXPECT_FALSE(c.hidden->isVisibleTo(c.hidden->parentWidget()));
    }
}

// The control panel opens the window; the function keys window hides it and shows the same
// instance again; OK, Cancel and the close box all lead back to the control panel.
TEST_F(PropertiesWindow, WaysInAndOut) {
    InstallSettingsScreens();
    frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
    panel->show();
    panel->clickLink("imgGoToGenProperties");
    ASSERT_TRUE(frmGen_Properties::loaded());
    frmGen_Properties* w = open();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(panel->isVisible());

    // An unsaved text marks this instance: a window built anew would read the number from the
    // record and not show 33.
    w->txtAutoPut->setText("33");
    w->command("cmdStudioFunctionKeys");
    EXPECT_FALSE(w->isVisible());
    onair::frmGen_Properties_FunctionKeys* keys = nullptr;
    // The function keys window is looked for among the visible top-level widgets, because the
    // command hands back no pointer to it.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<onair::frmGen_Properties_FunctionKeys*>(t))
            if (k->isVisible()) keys = k;
    ASSERT_NE(keys, nullptr);
    keys->cmdCancelGraphic_Click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(frmGen_Properties::instance(), w);
    EXPECT_EQ(w->txtAutoPut->text(), "33");  // the same window, as it was left

    struct Way {
        const char* name;
        std::function<void(frmGen_Properties*)> leave;
        const char* typed;
        quint8 autoPut;
    };
    // The rows run in order and build on each other: OK stores 44, and the 55 and 66 typed before
    // Cancel and the close box must leave that 44 in the record.
    const Way ways[] = {
        {"OK", [](frmGen_Properties* p) { p->cmdOK->click(); }, "44", 44},
        {"Cancel", [](frmGen_Properties* p) { p->cmdCancelGraphic->click(); }, "55", 44},
        {"close box", [](frmGen_Properties* p) { p->close(); }, "66", 44},
    };
    for (const Way& way : ways) {
        // Hidden first, so that finding the panel visible afterwards can only be the work of the
        // way out being tried.
        panel->hide();
        ShellJumps::open("frmGen_Properties");
        // The jump has already created the window; open() fetches that same instance and attaches
        // the counting hooks, which each new instance needs again.
        w = open();
        ASSERT_TRUE(w->isVisible()) << way.name;
        w->txtAutoPut->setText(way.typed);
        way.leave(w);
        // The window goes away through a posted delete, which has to be delivered before loaded()
        // is asked and before the next round opens a fresh one.
        flushUnloads();
        EXPECT_TRUE(panel->isVisible()) << way.name;
        EXPECT_FALSE(frmGen_Properties::loaded()) << way.name;
        EXPECT_EQ(GenProperties.AutoPut, way.autoPut) << way.name;
    }
    EXPECT_EQ(m_stationRefills, 0);  // no station changed
}

TEST_F(PropertiesWindow, DriverAndSoundLists) {
    // Set and saved before open(), because the window fills its lists from the settings when it is
    // created. The driver number is the position in the list, so 2 selects DIRECT-X.
    GenProperties.PlaybackDriver = 2;
    GenProperties.InstSoundCard = 3;
    ASSERT_TRUE(SaveProperties());
    frmGen_Properties* w = open();
    EXPECT_EQ(w->cboSystemDriver->currentText(), "DIRECT-X");
    EXPECT_EQ(items(w->cboSystemDriver),
              (QStringList{"AUTODETECT", "HARDWARE MIXING", "DIRECT-X", "ASIO"}));
    EXPECT_EQ(takeMessages(), QStringList());

    // The device lists as the engine describes this machine's devices.
    QStringList devices{"Default Sound Device"};
    sound::DeviceInfo info;
    // Devices are numbered from 1 without gaps until the engine answers false; disabled ones are
    // left out. The expected list is built this way so that the case holds on machines with
    // different hardware, even with no device at all.
    for (int d = 1; sound::Engine::outputDeviceInfo(d, &info); ++d)
        if (info.enabled) devices << info.name;
    EXPECT_EQ(items(w->cboMainSoundCards), devices);
    EXPECT_EQ(items(w->cboSoundCards), devices);
    EXPECT_EQ(w->cboMainSoundCards->itemData(0).toInt(), -1);

    // Answering No puts the list back from 3 to 2. The single message expected below also shows
    // that this step back does not ask the question a second time.
    m_answers = {kMsgNo};
    w->cboSystemDriver->setCurrentIndex(3);
    EXPECT_EQ(takeMessages(), QStringList{T("msgSysDriver")});
    EXPECT_EQ(w->cboSystemDriver->currentIndex(), 2);
    EXPECT_EQ(m_restarts, QStringList());

    w->txtAutoPut->setText("19");  // every option goes with the driver
    m_answers = {kMsgYes};
    w->cboSystemDriver->setCurrentIndex(3);
    EXPECT_EQ(takeMessages(), QStringList{T("msgSysDriver")});
    EXPECT_EQ(m_restarts, QStringList{"1,1"});
    EXPECT_FALSE(w->isVisible());
    // The record is emptied before loading, so the values checked below can only come from the
    // saved settings.
    GenProperties = GeneralPropertiesRecord{};
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(GenProperties.PlaybackDriver, 3);
    // The card number 3 belonged to the old driver's list and is not carried over to the new one.
    EXPECT_EQ(GenProperties.InstSoundCard, 0);
    EXPECT_EQ(GenProperties.AutoPut, 19);
}

// OK asks for a restart only after another main or second card was chosen.
TEST_F(PropertiesWindow, OkRestartsAfterAnotherSoundCard) {
    struct Case {
        int mainCard;
        int answer;
        QStringList restarts;
        bool closed;
    };
    // An unchanged card raises no question and closes the window. Another card with No closes it
    // without a restart; with Yes the restart is requested and the window stays loaded, since the
    // restart here is only recorded.
    const Case cases[] = {
        {0, kMsgOk, {}, true}, {-1, kMsgNo, {}, true}, {-1, kMsgYes, {"1,1"}, false}};
    for (const Case& c : cases) {
        m_restarts.clear();
        frmGen_Properties* w = open();
        w->show();
        // Index -1 clears the selection, which counts as another card even where the list holds
        // nothing but the default entry. The saved value is the list index: entry 0 comes back as
        // 0, although its item data is -1.
        w->cboMainSoundCards->setCurrentIndex(c.mainCard);
        // In the first round no box appears and this answer stays unused; the assignment replaces
        // the list, so nothing spills into the next round.
        m_answers = {c.answer};
        w->cmdOK_Click();
        EXPECT_EQ(takeMessages(),
                  c.mainCard == 0 ? QStringList() : QStringList{T("msgRestartAudio")});
        EXPECT_EQ(m_restarts, c.restarts);
        flushUnloads();
        EXPECT_EQ(!frmGen_Properties::loaded(), c.closed);
        ASSERT_TRUE(LoadProperties());
        EXPECT_EQ(GenProperties.MainSoundCard, c.mainCard);  // saved before the question
        // Back to card 0, so that each round compares its choice with the same starting point. The
        // unload below also removes the window that the Yes round leaves open.
        GenProperties.MainSoundCard = 0;
        ASSERT_TRUE(SaveProperties());
        UnloadAllWindows();
        flushUnloads();
    }
}

TEST_F(PropertiesWindow, StationsAddDeleteAndAutoConnect) {
    const qint64 beta = addStation("Beta", "\\\\BETA\\Data");
    const qint64 gamma = addStation("Gamma", "\\\\GAMMA\\Data");
    // The setting holds the station's id, not its name or place in the list; the window translates
    // it to "Gamma".
    GenProperties.StationAutoConnect = qint32(gamma);
    ASSERT_TRUE(SaveProperties());
    frmGen_Properties* w = open();
    EXPECT_EQ(items(w->cboStationAutoConnect), (QStringList{"Beta", "Gamma"}));
    EXPECT_EQ(w->cboStationAutoConnect->currentText(), "Gamma");
    EXPECT_FALSE(w->grdStations->isColumnVisible(2));
    EXPECT_EQ(w->grdStations->columnCaption(4), T("Computer"));

    // A folder without the station's database is refused with its message; the dialog stays.
    const QString empty = m_folder.path() + "/Nothing Here";
    QDir().mkpath(empty);
    whenVisible([] { return static_cast<QWidget*>(frmGen_Properties_AddStation::instance()); },
                [this, empty](QWidget*) {
                    frmGen_Properties_AddStation* d = frmGen_Properties_AddStation::instance();
                    d->txtDisplayName->setText("Nowhere");
                    d->txtBrivonShare->setText(empty);
                    d->cmdOK->click();
                    EXPECT_TRUE(d->isVisible());
                    // Taken inside the callback, while the dialog is still open, to show that the
                    // refusal came before the dialog was cancelled.
                    EXPECT_EQ(takeMessages(), QStringList{T("ConnectionFalse")});
                    // Needed to end the dialog, as cmdStationAdd_Click below does not return
                    // before that.
                    d->cmdCancel->click();
                });
    w->cmdStationAdd_Click();
    EXPECT_FALSE(w->StationsChanged);
    EXPECT_EQ(stations().size(), 2);

    const QString alpha = stationFolder("Alpha Data");
    nextStation("Alpha", alpha);
    w->cmdStationAdd_Click();
    EXPECT_TRUE(w->StationsChanged);
    EXPECT_EQ(stations(), (QStringList{"Alpha|" + alpha + "|", "Beta|\\\\BETA\\Data|",
                                       "Gamma|\\\\GAMMA\\Data|"}));
    // Alpha sorts ahead of the others and moves Gamma from index 1 to 2, so a selection kept by
    // index would now show Beta.
    EXPECT_EQ(items(w->cboStationAutoConnect), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(w->cboStationAutoConnect->currentText(), "Gamma");  // survives the refill
    EXPECT_EQ(w->grdStations->rowCount(), 3);

    // Deleting the chosen station falls back to the first.
    w->grdStations->setCurrentPosition(3);
    w->cmdStationDelete_Click();
    EXPECT_EQ(items(w->cboStationAutoConnect), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(w->cboStationAutoConnect->currentText(), "Alpha");
    w->cboStationAutoConnect->setCurrentIndex(1);
    w->grdStations->setCurrentPosition(1);
    w->cmdStationDelete_Click();
    EXPECT_EQ(items(w->cboStationAutoConnect), (QStringList{"Beta"}));
    EXPECT_EQ(stations(), (QStringList{"Beta|\\\\BETA\\Data|"}));
    w->cmdCancelGraphic_Click();
    EXPECT_EQ(m_stationRefills, 1);  // the login window's list, also on Cancel
    EXPECT_EQ(GenProperties.StationAutoConnect, qint32(gamma));  // Cancel applies nothing
    (void)beta;
}

TEST_F(PropertiesWindow, AddStationDialog) {
    struct Case {
        const char* path;
        const char* computer;
    };
    // The computer is the text between the two leading backslashes and the next one, or the end:
    // "\\SERVER" alone still gives "SERVER". A drive path or an empty path names no computer.
    const Case cases[] = {{"\\\\SERVER\\RadioData", "SERVER"},
                          {"\\\\SERVER\\RadioData\\Station 2", "SERVER"},
                          {"\\\\SERVER", "SERVER"},
                          {"D:\\RadioData", ""},
                          {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(frmGen_Properties_AddStation::ComputerNameFromPath(c.path), c.computer) << c.path;

    frmGen_Properties_AddStation* d = frmGen_Properties_AddStation::instance();
    d->show();
    // OK stays hidden and the test button disabled until a display name is entered; one typed
    // character is enough for both.
    EXPECT_FALSE(d->cmdOK->isVisible());
    EXPECT_FALSE(d->cmdTestConnection->isEnabled());
    EXPECT_EQ(d->txtDisplayName->palette().color(QPalette::Base), QColor(255, 255, 0));
    QTest::keyClicks(d->txtDisplayName, "A");
    EXPECT_TRUE(d->cmdOK->isVisible());
    EXPECT_TRUE(d->cmdTestConnection->isEnabled());
    // This folder holds the copy of the main database made for the case, so the connection test
    // finds what it looks for.
    d->txtBrivonShare->setText(m_folder.path());
    EXPECT_TRUE(d->TestConnection());
    EXPECT_EQ(takeMessages(), QStringList{T("ConnectionOK")});
    // The browser cancelled empties the path.
    nextFolder(QString());
    d->cmdBrowseNetShare_Click();
    EXPECT_EQ(d->txtBrivonShare->text(), "");
    // With the path emptied the same test fails and says so, though the display name is still
    // filled in.
    EXPECT_FALSE(d->TestConnection());
    EXPECT_EQ(takeMessages(), QStringList{T("ConnectionFalse")});
}

TEST_F(PropertiesWindow, LogFoldersAndSongLogFormats) {
    frmGen_Properties* w = open();
    const QString logs = m_folder.path() + "/Station Logs";
    QDir().mkpath(logs);
    nextFolder(logs);
    w->cmdLogsPath_Click();
    EXPECT_EQ(w->txtLogsPath->text(), logs + "/");
    struct Case {
        const char* before;
        const char* after;
    };
    // Cancelling this browser keeps the typed path but completes it: "C:\Logs" gains its closing
    // backslash, "E:\" already has one, and an empty text stays empty rather than becoming a lone
    // backslash.
    for (const Case& c : {Case{"C:\\Logs", "C:\\Logs\\"}, Case{"E:\\", "E:\\"}, Case{"", ""}}) {
        w->txtBrowseVoiceTracks->setText(c.before);
        nextFolder(QString());
        w->cmdBrowseCommercials_Click();
        EXPECT_EQ(w->txtBrowseVoiceTracks->text(), c.after) << c.before;
    }
    w->txtLogsPath->setText(logs + "/");
    w->cmdOK_Click();
    // Inside the station's folder: kept relative to it, so a copy of the folder logs into itself.
    EXPECT_EQ(GenProperties.LogsPath, "Station Logs/");
    EXPECT_TRUE(QFileInfo(logs + "/Errors & Debug").isDir());  // the log folder tree on OK
    flushUnloads();

    // The format window confirmed writes at once, and Cancel of the window keeps it.
    QStringList headings;
    // Starts as "-" so that an editor which was never called cannot be mistaken for one that was
    // offered an empty text.
    QString offered = "-";
    std::optional<QString> answer = QString("[ARTIST]-[TITLE]");
    // The references let the case change answer between two commands and read what the last call
    // was given.
    setCustomizeSongExportEditor([&](const QString& help, const QString& heading,
                                     const QString& text) -> std::optional<QString> {
        EXPECT_TRUE(help.startsWith("DATETIME(DD/MM/YYYY HH:nn:SS)"));
        headings << heading;
        offered = text;
        return answer;
    });
    w = open();
    w->command("cmdCustomizeSpecialSongsOutput");
    EXPECT_EQ(offered, "");
    EXPECT_EQ(generalValue("CustomSongLogFormat"), "[ARTIST]-[TITLE]");
    // No value means the editor was cancelled; the stored format must then stay as it is.
    answer = std::nullopt;
    // Written behind the back of the open window, so being offered "[TITLE]" shows that the text
    // is read when the command runs and not when the window opens.
    setGeneralValue("CustomSongLogFormat2", "[TITLE]");
    w->command("cmdCustomizeSpecialSongsOutput2");
    EXPECT_EQ(offered, "[TITLE]");
    EXPECT_EQ(generalValue("CustomSongLogFormat2"), "[TITLE]");
    EXPECT_EQ(headings,
              (QStringList{T("CustomSongLogTitle"), T("cmdCustomizeSpecialSongsOutput2")}));
    w->cmdCancelGraphic_Click();
    EXPECT_EQ(generalValue("CustomSongLogFormat"), "[ARTIST]-[TITLE]");
}

TEST_F(PropertiesWindow, VolumeResetInOneTransaction) {
    addVolumeRows();
    frmGen_Properties* w = open();
    struct Case {
        const char* typed;
        int answer;
        QList<int> after;
        QStringList messages;
    };
    // The rounds share one database, so each starts from the volumes the previous one left. No
    // changes nothing and shows no second message; 75.5 is stored as 76, and "80 percent" counts
    // as 80. The question comes before the text is judged, so "abc" and "40000" bring both
    // messages and leave the 80s alone.
    const Case cases[] = {
        {"80", kMsgNo, {60, 90, 70, 100}, {T("msgSetDefaultVolume")}},
        {"75.5", kMsgYes, {76, 76, 76, 76}, {T("msgSetDefaultVolume"), T("msgCoversionOK")}},
        {"80 percent", kMsgYes, {80, 80, 80, 80}, {T("msgSetDefaultVolume"), T("msgCoversionOK")}},
        {"abc",
         kMsgYes,
         {80, 80, 80, 80},
         {T("msgSetDefaultVolume"), T("msgDefaultVolumeNotNumber")}},
        {"40000",
         kMsgYes,
         {80, 80, 80, 80},
         {T("msgSetDefaultVolume"), T("msgDefaultVolumeNotNumber")}},
    };
    for (const Case& c : cases) {
        w->txtDefaultVolume->setText(c.typed);
        m_answers = {c.answer};
        w->cmdSetDefaultVolume_Click();
        EXPECT_EQ(takeMessages(), c.messages) << c.typed;
        EXPECT_EQ(volumes(), c.after) << c.typed;
    }
    EXPECT_EQ(GenProperties.DefaultVolume, 100);  // stored only by OK

    // A table that refuses the update leaves all four as they were.
    exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON PalleteData BEGIN "
        "SELECT RAISE(ABORT, 'palette locked'); END");
    // Differs from the 80 now in all tables, so a table updated before the failure and not rolled
    // back would show as 90.
    w->txtDefaultVolume->setText("90");
    m_answers = {kMsgYes};
    w->cmdSetDefaultVolume_Click();
    EXPECT_EQ(takeMessages(),
              (QStringList{T("msgSetDefaultVolume"), T("msgSetDefaultVolumeFailed")}));
    EXPECT_EQ(volumes(), (QList<int>{80, 80, 80, 80}));
    // The one logged error carries the database's own text and the place it happened, the latter
    // with a trailing space.
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("palette locked"));
    EXPECT_TRUE(
        errors[0].endsWith("in Brivon01_Studio.frmGen_Properties.cmdSetDefaultVolume_Click "));
}

TEST_F(PropertiesWindow, RestoreDefaultsThenCancelKeepsThem) {
    // Both values differ from the defaults and are saved, so the restore has something to undo in
    // the window and in the files.
    GenProperties.AutoPut = 30;
    GenProperties.Card1Enabled = 1;
    ASSERT_TRUE(SaveProperties());
    frmGen_Properties* w = open();
    EXPECT_EQ(w->txtAutoPut->text(), "30");
    w->cmdRestoreDefault_Click();
    EXPECT_EQ(w->txtAutoPut->text(), "10");
    EXPECT_EQ(items(w->cboLineList), QStringList{"NO LINE"});
    EXPECT_FALSE(w->cboLineList->isEnabled());
    w->cmdCancelGraphic_Click();
    // Emptied and loaded again, because the point is what the files hold: the restore saves at
    // once, and Cancel has nothing left to take back.
    GenProperties = GeneralPropertiesRecord{};
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(GenProperties.AutoPut, 10);
    EXPECT_EQ(GenProperties.Card1Enabled, 0);
}

// Under the shipped English pack every caption of both windows has its key, and the pictures
// of every page (BRIVON_PICTURES_DIR) show them.
TEST_F(PropertiesWindow, ShippedLanguagePackAndPictures) {
    // Removes the bracketed texts that SetUp added; with them in place those keys would be found
    // even if the pack lacked them.
    LanguageDictionary::instance().clear();
    LoadLanguage("English");
    frmGen_Properties* w = open();
    frmGen_Properties_AddStation* d = frmGen_Properties_AddStation::instance();
    QStringList missing;
    for (QWidget* window : {static_cast<QWidget*>(w), static_cast<QWidget*>(d)})
        for (QWidget* c : window->findChildren<QWidget*>()) {
            QString caption;
            if (auto* l = qobject_cast<QLabel*>(c)) caption = l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(c)) caption = b->text();
            if (auto* g = qobject_cast<QGroupBox*>(c)) caption = g->title();
            const QString name = c->objectName();
            // Passes over widgets with no caption or name, Qt's own children and captions that are
            // not looked up by widget name. The optAutoMode buttons are left to the list below,
            // because cutting off the number would lose their separate keys.
            if (caption.isEmpty() || name.isEmpty() || name.startsWith("qt_") ||
                name.startsWith("BB_") || name.startsWith("optAutoMode") || caption == "..." ||
                name.startsWith("lblFont"))
                continue;
            // A numbered name is cut at its bracket, so "name(3)" is looked up as "name". The key
            // with the window's name in front is tried first, then the bare one; either is enough.
            const QString key = window->objectName() + "." + name.section('(', 0, 0);
            if (!LanguageDictionary::instance().contains(key) &&
                !LanguageDictionary::instance().contains(name.section('(', 0, 0)))
                missing << key + "\t" + caption;
        }
    // Keys the walk over the widgets does not settle, such as message texts and the optAutoMode
    // entries skipped above.
    for (const char* key : {"Options",
                            "GeneralOptions",
                            "Playback",
                            "lblBehavior",
                            "Logs&Paths",
                            "RemoteStations",
                            "optAutoMode(0)",
                            "optAutoMode(1)",
                            "optAutoMode(2)",
                            "General",
                            "LanguagesAndFonts",
                            "tabColorsAndPictures",
                            "lblPerformance",
                            "Songs",
                            "Rebroadcast",
                            "cmdLiveAssist",
                            "AutoProgram",
                            "StationName",
                            "StationPath",
                            "Computer",
                            "Comments",
                            "msgSetDefaultVolume",
                            "msgCoversionOK",
                            "msgDefaultVolumeNotNumber",
                            "msgSetDefaultVolumeFailed",
                            "msgSysDriver",
                            "msgRestartAudio",
                            "YouMustRestartLanguage",
                            "ConnectionOK",
                            "ConnectionFalse",
                            "CustomSongLogTitle",
                            "cmdCustomizeSpecialSongsOutput2"})
        if (!LanguageDictionary::instance().contains(key)) missing << QString(key);
    // Reported together at the end, so one run names every gap in the pack.
    for (const QString& key : missing) ADD_FAILURE() << "no pack text: " << key.toStdString();

    const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR");
    // The key checks above run each time; the pictures are made only on request.
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    // The window has already read the station list, so it is unloaded, and really deleted, before
    // the row is added; open() then builds one that shows Beta.
    UnloadWindow(w);
    flushUnloads();
    addStation("Beta", "\\\\BETA\\Data");
    w = open();
    w->show();
    const char* const pages[] = {"propGen", "propMix", "propComs", "propLogs", "propStations"};
    for (const char* page : pages) {
        w->ShowFrame(page);
        // Pages with tabs get one picture per tab and the others a single one, as in
        // frmGen_Properties_propLogs_0.png.
        const int tabs = QString(page) == "propGen"    ? w->tabGeneral->count()
                         : QString(page) == "propComs" ? w->tabBehaviour->count()
                                                       : 1;
        for (int t = 0; t < tabs; ++t) {
            if (QString(page) == "propGen") w->tabGeneral->setCurrentIndex(t);
            if (QString(page) == "propComs") w->tabBehaviour->setCurrentIndex(t);
            // Lets pending layout and paint work finish, so the picture shows the page and tab
            // just chosen.
            QApplication::processEvents();
            w->grab().save(QStringLiteral("%1/frmGen_Properties_%2_%3.png").arg(dir, page).arg(t));
        }
    }
    d->show();
    QApplication::processEvents();
    d->grab().save(dir + "/frmGen_Properties_AddStation.png");
}

}  // namespace

}  // namespace brivon::test

namespace brivon::test {

namespace {

class PropertiesPickers : public PropertiesFixture {};

// A logo picked through its button is the record's at once (Cancel keeps it) and shows in the
// studio at once; a name that cannot be read leaves the preview as it was.
TEST_F(PropertiesPickers, LogoPicturesAndPreviews) {
    const QString logo = m_folder.path() + "/logo.png";
    // A real picture file is needed, because the preview has to decode it; any readable image
    // would do.
    QImage picture(60, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(logo));
    frmGen_Properties* w = open();
    w->show();
    auto fileAnswer = [](const QString& file) {
        nextDialog<QFileDialog>([file](QFileDialog* d) {
            if (file.isEmpty()) {
                d->reject();
                return;
            }
            chooseInFileDialog(d, file);
            QMetaObject::invokeMethod(d, "accept");
        });
    };
    // Cancelling the file dialog leaves the record's name empty and does not make the studio
    // reload its logo.
    fileAnswer(QString());
    w->cmdStudioLogoFile_Click();
    EXPECT_EQ(GenProperties.StudioLogoFile, "");
    EXPECT_EQ(m_logoLoads, 0);

    fileAnswer(logo);
    w->cmdStudioLogoFile_Click();
    EXPECT_EQ(GenProperties.StudioLogoFile, logo);
    EXPECT_EQ(w->txtPictureFilename->text(), logo);
    EXPECT_EQ(m_logoLoads, 1);
    ASSERT_FALSE(w->imgStudioPicture->pixmap().isNull());
    // The cache key identifies the pixmap's content, so an equal key after the unreadable name
    // means the preview was not replaced, not even by an identical picture loaded anew.
    const qint64 shown = w->imgStudioPicture->pixmap().cacheKey();
    w->txtPictureFilename->setText(m_folder.path() + "/missing.png");
    EXPECT_EQ(w->imgStudioPicture->pixmap().cacheKey(), shown);

    fileAnswer(logo);
    w->cmdReportsLogoFile_Click();
    EXPECT_EQ(GenProperties.ReportsLogoFile, logo);
    EXPECT_FALSE(w->imgReportsBitmap->pixmap().isNull());
    w->cmdCancelGraphic_Click();
    EXPECT_EQ(GenProperties.StudioLogoFile, logo);
    EXPECT_EQ(GenProperties.ReportsLogoFile, logo);
}

// The thresholds window of the audio-file import is reached by name, with threshold set 0; a
// build without it says so and changes nothing.
TEST_F(PropertiesPickers, OtherWindowsOpenedFromHere) {
    frmGen_Properties* w = open();
    // No opener is registered yet, so the command ends in the message instead of a window.
    w->command("cmdAutoCueOptions");
    EXPECT_EQ(takeMessages(),
              QStringList{"This screen is not available in this build of the program."})
        << "the user is not shown the window's class name";
    QList<QVariant> opened;
    // The opener refers to a local list; it stays registered until ShellJumps::clear() in
    // TearDown, and no jump runs in between.
    ShellJumps::setOpener("frmAudioFileImport_CueThresholds",
                          [&](const QVariant& set) { opened << set; });
    w->command("cmdAutoCueOptions");
    EXPECT_EQ(opened, QList<QVariant>{QVariant(0)});
    EXPECT_EQ(takeMessages(), QStringList());

    bool buffersShown = false;
    // Takes whichever modal window comes up, notes whether it is the expected one and closes it. A
    // wrong window thus fails the check below instead of blocking the command, and no window at
    // all leaves the flag false.
    whenVisible([] { return QApplication::activeModalWidget(); },
                [&](QWidget* d) {
                    buffersShown = d->objectName() == "frmGen_Properties_SoundBuffers";
                    d->close();
                });
    w->command("cmdSetBuffers");
    EXPECT_TRUE(buffersShown);
}

}  // namespace

}  // namespace brivon::test
