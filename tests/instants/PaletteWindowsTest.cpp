/*
 * Drives the palette's windows, which are the button editor, options, bank lists, rename box and
 * empty-button notice, and checks the database rows, stored settings and studio palette that
 * result. Most of the windows are shared objects reached through instance(), so what one step
 * leaves in them is still there at the next until something such as GetButton() or Form_Activate()
 * loads them again. Modal windows are answered by onModal and message boxes by the queued answers,
 * and both must be set before the call that opens them. TearDown() removes the hooks and global
 * settings that would otherwise reach the next test.
 */
#include <QDir>

#include "PaletteFixture.h"
#include "instants/frmInstants_ButtonProperties.h"
#include "instants/frmInstants_ChangeBanks.h"
#include "instants/frmInstants_NewBank.h"
#include "instants/frmInstants_Options.h"
#include "instants/frmStudio_InstantWarningButton.h"
#include "shell/SecurityModule.h"
#include "shell/frmGen_InputSmall.h"

#include <QTimer>

namespace brivon::test {
namespace {

class PaletteWindowsTest : public PaletteFixture {
protected:
    // The file chooser, studio palette and login prompt outlive a test, and the chooser's lambdas
    // capture locals of the test body by reference, so they must be gone before anything can call
    // them again. The base class comes last, so the studio palette is unhooked before the fixture
    // cleans up.
    void TearDown() override {
        frmInstants_ButtonProperties::setFileChooser({});
        setStudioPalette(nullptr);
        LocalProperties.SecurityEnabled = 0;
        setLoginPrompt({});
        PaletteFixture::TearDown();
    }
    // Writes a PNG of the window into the directory named by BRIVON_SCREENSHOT_DIR, or into the
    // scratch directory if that is unset or empty. The window is shown and its events are
    // processed before the grab, so the picture has the finished layout. The window is left
    // visible.
    void save(QWidget* w, const QString& name) {
        QString dir = qEnvironmentVariable("BRIVON_SCREENSHOT_DIR");
        if (dir.isEmpty()) dir = TestEnvironment::scratchDir();
        QDir().mkpath(dir);
        w->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->grab().save(dir + "/" + name + ".png"));
    }
    // Returns an empty list if the query fails or no row has this key; field() then gives an
    // invalid value for every name.
    db::Fields row(qint64 auid) {
        db::Query q(MainConnection(), "SELECT * FROM PalleteData WHERE AUID = :a");
        db::Fields out;
        if (q.exec({{":a", auid}}) && q.next())
            for (const char* c : {"PalleteID", "ButtonPosition", "title", "filename", "Color",
                                  "volume", "starttime", "mixtime", "Duration"})
                out.append({c, q.value(c)});
        return out;
    }
    // An unknown name gives an invalid QVariant, which converts to 0 or an empty string, so a
    // missing column shows up only where the expected value is something else.
    static QVariant field(const db::Fields& fields, const QString& name) {
        for (const db::Field& f : fields)
            if (f.name == name) return f.value;
        return {};
    }
};

TEST_F(PaletteWindowsTest, TheButtonEditorOnAnEmptyButtonAndBrowsing) {
    frmInstants_ButtonProperties* w = frmInstants_ButtonProperties::instance();
    // No button row exists for key 0. The editor turns that into key -1, for a button not yet
    // saved, and keeps the palette and position it was given.
    w->GetButton(0, 7, 12);
    EXPECT_EQ(w->buttonKey(), -1);
    EXPECT_EQ(w->paletteKey(), 7);
    EXPECT_EQ(w->position(), 12);
    EXPECT_EQ(w->txtTitle->text(), "");
    EXPECT_EQ(w->txtFilename->text(), "");
    EXPECT_EQ(w->color(), 0xFFFFFF);
    EXPECT_TRUE(w->optColor[0]->isChecked());
    EXPECT_EQ(w->bnMixMarker1->volume(), 80);
    EXPECT_FALSE(w->cmdOK->isEnabled());
    w->txtTitle->setText("Only a title");
    EXPECT_FALSE(w->cmdOK->isEnabled()) << "a file is needed too";

    // Cancelling the file dialog changes nothing.
    QString askedFilter;
    // An empty path is how the chooser reports that the user cancelled.
    frmInstants_ButtonProperties::setFileChooser(
        [&](QWidget*, const ui::FileDialogOptions& o) {
            askedFilter = o.filter;
            return QString();
        });
    w->cmdBrowse_Click();
    EXPECT_EQ(w->txtTitle->text(), "Only a title");
    EXPECT_TRUE(askedFilter.startsWith("All Brivon Supported Audio Files|*.mp3;"));

    struct Case {
        const char* file;
        const char* title;
    };
    // The title is the upper-case file name without its last four characters. That removes ".mp3"
    // in full, but takes only "flac" from "x.flac" and leaves "X." with its dot.
    for (const Case c : {Case{"morning id.mp3", "MORNING ID"}, Case{"x.flac", "X."}}) {
        const QString path = folder.path() + "/Audio/" + c.file;
        // Creates an empty file so that the path exists; the temporary QFile closes it at the end
        // of the statement.
        QFile(path).open(QIODevice::WriteOnly);
        frmInstants_ButtonProperties::setFileChooser(
            [&](QWidget*, const ui::FileDialogOptions&) { return path; });
        // Another swatch is chosen first, so that white afterwards can only come from browsing.
        w->optColor_Click(4);
        w->cmdBrowse_Click();
        EXPECT_EQ(w->txtTitle->text(), c.title);
        EXPECT_EQ(w->txtFilename->text(), path);
        EXPECT_EQ(w->color(), 0xFFFFFF) << "browsing picks the white swatch";
        EXPECT_TRUE(w->cmdOK->isEnabled());
    }
    // The path uses backslashes, so the folder part must be cut off there too, whatever separator
    // the platform uses.
    EXPECT_EQ(frmInstants_ButtonProperties::titleFromFile("C:\\Jingles\\top of hour.wav"),
              "TOP OF HOUR");
    save(w, "button-editor");
    w->cmdCancel_Click();
    // Nothing typed or browsed above has reached the table, because only OK writes a row.
    EXPECT_EQ(db::count(MainConnection(), "SELECT COUNT(*) FROM PalleteData"), 0);
}

TEST_F(PaletteWindowsTest, TheButtonEditorSavesAndDeletes) {
    const QString file = tone("jingle.wav", 4);
    frmInstants_ButtonProperties* w = frmInstants_ButtonProperties::instance();
    w->GetButton(-1, 5, 9);
    w->txtTitle->setText(QString(60, 'T'));
    w->txtFilename->setText(file);
    // The marker control gets the file separately, as this test fills the text box directly and
    // does not go through cmdBrowse_Click().
    w->bnMixMarker1->setFilename(file);
    w->bnMixMarker1->setSelStart(0.5);
    w->bnMixMarker1->setSelMixtime(3.25);
    w->cmdDemoColor_Click(6);
    w->cmdOK_Click();
    // After the save the editor holds the key of the new row in place of -1, which lets the test
    // read that row back.
    const qint64 id = w->buttonKey().toLongLong();
    ASSERT_GT(id, 0);
    db::Fields saved = row(id);
    EXPECT_EQ(field(saved, "title").toString(), QString(50, 'T')) << "50 characters are stored";
    EXPECT_EQ(field(saved, "PalleteID").toInt(), 5);
    EXPECT_EQ(field(saved, "ButtonPosition").toInt(), 9);
    EXPECT_EQ(field(saved, "Color").toInt(), frmInstants_ButtonProperties::swatch(6));
    EXPECT_DOUBLE_EQ(field(saved, "starttime").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(field(saved, "mixtime").toDouble(), 3.25);
    // The play length is the mix time less the start time, 3.25 - 0.5 = 2.75, stored as text with
    // its unit.
    EXPECT_EQ(field(saved, "Duration").toString(), "2.75s");

    // An existing row keeps its own palette and position, whatever the opener passes.
    exec("UPDATE PalleteData SET Color = 123456 WHERE AUID = :a", {{":a", id}});
    w->GetButton(id, 99, 0);
    EXPECT_EQ(w->paletteKey(), 5);
    EXPECT_EQ(w->position(), 9);
    EXPECT_EQ(w->color(), 123456);
    for (QRadioButton* o : w->optColor) EXPECT_FALSE(o->isChecked()) << "no swatch matches";
    EXPECT_EQ(w->HotCom->backColor(), ui::colorFromOle(123456));
    w->txtTitle->setText("Renamed");
    w->cmdOK_Click();
    EXPECT_EQ(field(row(id), "title").toString(), "Renamed");
    // Still one row: OK on a button with a key updates it and does not insert another.
    EXPECT_EQ(db::count(MainConnection(), "SELECT COUNT(*) FROM PalleteData"), 1);

    // Delete answered No keeps the row and the window.
    w->GetButton(id, 0, 0);
    w->show();
    answers = {kMsgNo};
    w->cmdDelete_Click();
    EXPECT_TRUE(boxes.contains("<ReallyDelete?>"));
    EXPECT_EQ(db::count(MainConnection(), "SELECT COUNT(*) FROM PalleteData"), 1);
    EXPECT_TRUE(w->isVisible());

    // Yes deletes it and sends the studio's palette to the first general palette.
    ctlInstantJingles* studio = makePalette();
    const qint32 first = studio->CurrentPaletteID();
    // The title sorts last, so this is not the first palette, and loading it makes the jump back
    // to the first one visible after the delete.
    const qint64 other = addPalette("ZZZ Last");
    studio->LoadPalletteData(qint32(other));
    setStudioPalette(studio);
    answers = {kMsgYes};
    w->cmdDelete_Click();
    EXPECT_EQ(db::count(MainConnection(), "SELECT COUNT(*) FROM PalleteData"), 0);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(studio->CurrentPaletteID(), first);
}

TEST_F(PaletteWindowsTest, RightClickOpensTheEditorOnlyWithTheRight) {
    const qint64 palette = addPalette("AAA");
    const qint64 id = addButton(palette, 2, "Two", tone("t.wav", 2), 1.5);
    ctlInstantJingles* p = makePalette();
    QList<qint32> updated;
    // The event carries the key of the palette, not that of the button that was edited.
    p->events().buttonUpdated = [&](qint32 id) { updated << id; };
    onModal = [&](QDialog* d) {
        auto* w = qobject_cast<frmInstants_ButtonProperties*>(d);
        // An ASSERT in a lambda leaves only the lambda, so the test body goes on after it.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->buttonKey().toLongLong(), id);
        EXPECT_EQ(w->txtTitle->text(), "Two");
        w->txtTitle->setText("Edited");
        w->cmdOK_Click();
    };
    p->HotCom_MouseUp(2, Qt::RightButton);
    EXPECT_EQ(modalShown, QStringList({"frmInstants_ButtonProperties"}));
    EXPECT_EQ(p->HotCom[2]->caption(), "Edited\n1.5s") << "the play length the marker gives";
    EXPECT_EQ(updated, QList<qint32>({qint32(palette)}));

    // Refused: nothing happens.
    modalShown.clear();
    LocalProperties.SecurityEnabled = 1;
    // Security is on, nobody is logged in and the prompt reports failure, so the right to edit
    // cannot be obtained.
    CurrentUser() = CurrentUserRecord{};
    setLoginPrompt([](LoginPromptOutcome&) { return false; });
    p->HotCom_MouseUp(2, Qt::RightButton);
    EXPECT_TRUE(modalShown.isEmpty());
    p->cmdShowOptions->click();
    EXPECT_TRUE(modalShown.isEmpty()) << "the options ask for the same right";
    EXPECT_EQ(p->PlayerSlots[0].ButtonIndex, -1);

    // With right clicks disabled, a right click plays the button.
    GenProperties.InstDisableRightClick = 1;
    // The login is still refused here, yet the jingle plays: with right clicks disabled the click
    // counts as an ordinary push, which does not need the editing right.
    p->HotCom_MouseUp(2, Qt::RightButton);
    EXPECT_TRUE(modalShown.isEmpty());
    EXPECT_EQ(p->PlayerSlots[0].ButtonIndex, 2);
    p->PushSTOP();
}

TEST_F(PaletteWindowsTest, OptionsStoreTheFieldsAndAskForARestartOnAnotherCard) {
    // The settings are written before the window is fetched, because its fields are expected to
    // show them.
    GenProperties.InstDisableRightClick = 0;
    GenProperties.InstNoPlayTwice() = 1;
    GenProperties.InstDontPlayIfPlaying = 1;
    GenProperties.InstSoundCard = 0;
    GenProperties.InstCrossfadeTime() = 400;
    GenProperties.InstPlayers = 3;
    frmInstants_Options* w = frmInstants_Options::instance();
    ASSERT_GE(w->cboSoundCards->count(), 1);
    EXPECT_EQ(w->cboSoundCards->itemText(0), "Default Sound Device");
    // This machine may list no card of its own: a second entry stands for one.
    if (w->cboSoundCards->count() < 2) w->cboSoundCards->addItem("Second card");
    EXPECT_TRUE(w->chkEnableNoPlayTwice->isEnabled());
    EXPECT_EQ(w->txtCrossfade->text(), "400");
    EXPECT_EQ(w->txtPlayers->text(), "3");
    // Unticking the first guard disables the second without clearing it.
    w->chkDontPlayIfPlaying->setChecked(false);
    EXPECT_FALSE(w->chkEnableNoPlayTwice->isEnabled());
    EXPECT_TRUE(w->chkEnableNoPlayTwice->isChecked());
    // Five steps up from 3 stop at the upper limit of 4 players.
    w->updPlayers->stepBy(5);
    EXPECT_EQ(w->txtPlayers->text(), "4");
    // Ten steps down from 400 stop at the lower limit of 100.
    w->updCrossfade->stepBy(-10);
    EXPECT_EQ(w->txtCrossfade->text(), "100");
    w->BB_ItemClick(2);
    save(w, "options-playback");

    ctlInstantJingles* p = makePalette();
    // The same card: no restart question.
    onModal = [](QDialog* d) { static_cast<frmInstants_Options*>(d)->cmdOK_Click(); };
    p->cmdShowOptions_Click();
    EXPECT_EQ(w->resultTag, "");
    EXPECT_EQ(GenProperties.InstDontPlayIfPlaying, 0);
    EXPECT_EQ(GenProperties.InstNoPlayTwice(), 1);
    EXPECT_EQ(GenProperties.InstPlayers, 4);
    EXPECT_EQ(GenProperties.InstCrossfadeTime(), 100);
    EXPECT_FALSE(boxes.contains("<msgRestartAudio>"));

    // Another card: "CHANGESOUNDCARD", the question, and the restart on Yes.
    onModal = [](QDialog* d) {
        // The saved card is the index in the list. The start value was 0, so index 1 counts as a
        // change and sets the tag that leads to the restart question.
        auto* o = static_cast<frmInstants_Options*>(d);
        o->cboSoundCards->setCurrentIndex(1);
        o->cmdOK_Click();
    };
    answers = {kMsgYes};
    p->cmdShowOptions_Click();
    EXPECT_EQ(w->resultTag, "CHANGESOUNDCARD");
    EXPECT_EQ(GenProperties.InstSoundCard, 1);
    EXPECT_TRUE(boxes.contains("<msgRestartAudio>"));
    // The second figure is 1 for a restart.
    EXPECT_EQ(terminations, QStringList({"1,1"}));

    // Cancel changes no field.
    onModal = [](QDialog* d) {
        auto* o = static_cast<frmInstants_Options*>(d);
        o->chkDisableRightClick->setChecked(true);
        o->cmdCancel_Click();
    };
    p->cmdShowOptions_Click();
    EXPECT_EQ(GenProperties.InstDisableRightClick, 0);
    // The tag is empty again, so the "CHANGESOUNDCARD" of the previous opening does not carry over
    // and ask for another restart.
    EXPECT_EQ(w->resultTag, "");
}

TEST_F(PaletteWindowsTest, BanksAddDeleteAndRename) {
    // Starts from an empty table, so that the row counts below are exact.
    exec("DELETE FROM Pallettes");
    exec("INSERT INTO Pallettes (palTitle, PALNO) VALUES ('Hidden', 3)");
    const qint64 only = addPalette("Only");
    frmInstants_Options* w = frmInstants_Options::instance();
    w->BB_ItemClick(3);
    EXPECT_EQ(w->list().rowCount(), 1) << "palettes with PALNO other than 0 never appear";

    // The last general palette is never deleted.
    answers = {kMsgYes};
    // The confirmation is asked first and answered Yes; only then does the rule of one remaining
    // palette refuse the delete. The count covers PALNO 0 alone, so the hidden palette does not
    // help to satisfy it.
    w->cmdGenDel_Click();
    EXPECT_TRUE(boxes.contains("<SureDeleteBank>"));
    EXPECT_TRUE(boxes.contains("<MustHaveOnePaleteActive>"));
    EXPECT_EQ(db::count(MainConnection(), "SELECT COUNT(*) FROM Pallettes WHERE PALNO = 0"), 1);

    // Add: an empty comment is stored as "-"; an empty title creates nothing.
    onModal = [](QDialog* d) {
        auto* n = static_cast<frmInstants_NewBank*>(d);
        n->txtInput->setText("Afternoon");
        n->txtComments->clear();
        n->cmdOK_Click();
    };
    w->cmdGenAdd_Click();
    EXPECT_EQ(db::scalar(MainConnection(),
                         "SELECT comment FROM Pallettes WHERE palTitle = 'Afternoon'")
                  ->toString(),
              "-");
    onModal = [](QDialog* d) {
        auto* n = static_cast<frmInstants_NewBank*>(d);
        n->txtInput->clear();
        EXPECT_FALSE(n->cmdOK->isEnabled());
        // Emits the signal of the Enter key directly. The disabled OK button does not stop this
        // path, so the caller has to check for an empty title itself; the row count of 2 below
        // shows that it does.
        n->txtInput->returnPressed();  // Enter still closes it with "1"
        EXPECT_EQ(n->resultTag, "1");
    };
    w->cmdGenAdd_Click();
    EXPECT_EQ(w->list().rowCount(), 2);
    // paletteAt() counts from 1, so this is the first row; "Afternoon" comes before "Only".
    EXPECT_EQ(w->list().paletteAt(1)->palTitle, "Afternoon") << "in title order";

    // Delete: No keeps it, Yes removes the current one; its buttons stay.
    addButton(only, 0, "Kept", "x.wav");
    w->list().selectPalette(qint32(only));
    answers = {kMsgNo};
    w->cmdGenDel_Click();
    EXPECT_EQ(w->list().rowCount(), 2);
    answers = {kMsgYes};
    w->cmdGenDel_Click();
    EXPECT_EQ(w->list().rowCount(), 1);
    EXPECT_EQ(db::count(MainConnection(), "SELECT COUNT(*) FROM PalleteData"), 1);

    // Rename through the input box; the palette choice lists the new title.
    frmInstants_ChangeBanks* choice = frmInstants_ChangeBanks::instance();
    // The choice window is filled before the rename, so the new title found there later shows that
    // the rename refreshed it.
    choice->GetPalletteTitles();
    QString prompt, offered;
    // Queued before the click, because cmdChange_Click() does not return until the input box is
    // closed; the timer fires from the event loop that runs while the box is open.
    QTimer::singleShot(0, [&] {
        frmGen_InputSmall* input = frmGen_InputSmall::instance();
        prompt = input->lblInputText->text();
        offered = input->txtInput->text();
        input->txtInput->setText("Evening");
        input->cmdOK1->click();
    });
    w->cmdChange_Click();
    EXPECT_EQ(prompt, "<Title>");
    EXPECT_EQ(offered, "Afternoon");
    EXPECT_EQ(w->list().paletteAt(1)->palTitle, "Evening");
    EXPECT_EQ(choice->list().paletteAt(1)->palTitle, "Evening");
    // A cancelled rename changes nothing.
    QTimer::singleShot(0, [] { frmGen_InputSmall::instance()->cmdCancel1->click(); });
    w->cmdChange_Click();
    EXPECT_EQ(w->list().paletteAt(1)->palTitle, "Evening");
    save(choice, "change-banks");
    save(w, "options-banks");
    EXPECT_TRUE(reports.isEmpty()) << reports.join("|").toStdString();
}

TEST_F(PaletteWindowsTest, ThePaletteChoiceMovesInTitleOrder) {
    exec("DELETE FROM Pallettes");
    // Added out of title order, so that neither the order of insertion nor that of the keys can
    // pass for the sorted one.
    const qint64 c = addPalette("Charlie");
    const qint64 a = addPalette("Alpha");
    const qint64 b = addPalette("Bravo");
    frmInstants_ChangeBanks* w = frmInstants_ChangeBanks::instance();
    w->Form_Activate();
    EXPECT_EQ(w->ttlSelectPalette->text(), "<ttlSelectPalette>");
    ASSERT_EQ(w->list().rowCount(), 3);
    w->list().selectPalette(qint32(a));
    // Alpha is the first row, so moving up leaves the selection where it is.
    w->cmdGenUp_Click();
    EXPECT_EQ(w->list().currentPalette()->AUID, a) << "the list's own range";
    // Three steps from Alpha in a list of three: Bravo, Charlie, and a last one that stays on
    // Charlie. The single step up afterwards lands on Bravo, the palette that OK returns.
    w->cmdGenDown_Click();
    w->cmdGenDown_Click();
    w->cmdGenDown_Click();
    EXPECT_EQ(w->list().currentPalette()->AUID, c);
    w->cmdGenUp_Click();
    w->cmdOK_Click();
    EXPECT_EQ(w->resultTag, QString::number(b));
    EXPECT_EQ(w->chosenPalette()->palTitle, "Bravo");
    // A palette added while the window is hidden is listed at the next showing.
    addPalette("Able");
    // Showing the window again reads the titles afresh and drops the earlier choice. "Able" sorts
    // before "Alpha" and so becomes row 1.
    w->Form_Activate();
    EXPECT_EQ(w->list().paletteAt(1)->palTitle, "Able");
    EXPECT_FALSE(w->chosenPalette().has_value());
}

TEST_F(PaletteWindowsTest, TheEmptyButtonNoticeSavesEitherWay) {
    frmStudio_InstantWarningButton notice;
    EXPECT_EQ(notice.lblButtonEmpty->text(), "This button is empty");
    save(&notice, "empty-button-notice");
    // The file is removed first, so that finding it afterwards proves OK wrote it, even though the
    // box was left unticked.
    QFile::remove(GeneralPropertiesFile());
    notice.cmdOK_Click();
    EXPECT_EQ(GenProperties.InstNoEmptyWarning(), 0) << "unticked leaves the notice on";
    EXPECT_TRUE(QFile::exists(GeneralPropertiesFile())) << "the properties are saved anyway";
}

}  // namespace
}  // namespace brivon::test
