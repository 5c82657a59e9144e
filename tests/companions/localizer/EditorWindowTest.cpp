// The editor window on real packs, offscreen: opening, the grid query with its filters and
// modes, edits written through, the administrator's log-in, comparisons started from the menus,
// resizing and closing.

#include <QCheckBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTreeView>

#include "companions/localizer/LanguagePack.h"
#include "companions/localizer/LocalizerFixture.h"
#include "core/EnvironmentChecks.h"
#include "core/LanguageAndColors.h"
#include "platform/db/Jet.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DataGrid.h"

namespace brivon::localizer::test {
namespace {

// Builds on the base fixture with the steps the tests share: write a pack, store its path, open
// the window, read back the keys on show. The order matters, because the window takes its pack
// from the stored setting while it opens, so remember() has to run before openEditor(). Beeps,
// message boxes and log-in pauses are read from the fixture's m_beeps, m_boxes and m_pauses
// instead of being heard, seen or waited for.
class LocalizerEditor : public LocalizerFixture {
protected:
    // Four rows with a quote, a "%", a NULL translation and two new marks.
    QString greekPack() {
        // The rows differ so that each filter picks out a different set. The help text is NULL for
        // frmA.lblName but an empty string for msgHello, a difference the search for blanks
        // depends on. The trailing -1 is the new mark. Changing a row here means changing the
        // expected keys and counts in the tests below.
        return makePack(QStringLiteral("Greek.bnl"),
                        {{"frmA.cmdOK", "OK", "Entaxei", "Button"},
                         {"frmA.lblName", "Name's", "Onoma", QVariant(), -1},
                         {"frmB.lbl100", "100% sure", "Sigoura", "percent"},
                         {"msgHello", "Hello", QVariant(), "", -1}});
    }
    // The setting's key is the instance number, so "1" holds the pack of the first running copy
    // and "2" that of a second one.
    void remember(const QString& path, int instance = 1) {
        SaveLocalizerSetting(kSectionLoadSettings, QString::number(instance), path);
    }
    // The caller owns the window. Pending events are processed before it is handed over, so that
    // showing and first layout are done when a test reads sizes or captions.
    std::unique_ptr<frmLocalizator> openEditor() {
        auto w = std::make_unique<frmLocalizator>();
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Grid rows and columns count from 1, and column 2 holds the control name, readable even while
    // the column is hidden. A set ignores row order and would also hide a duplicate row, so tests
    // that care compare the item count as well.
    QSet<QString> shownKeys(frmLocalizator& w) {
        QSet<QString> keys;
        for (int row = 1; row <= w.grdData->rowCount(); ++row)
            keys.insert(w.grdData->value(row, 2).toString());
        return keys;
    }
    // Call this before AdministratorLogIn(): the box is modal and blocks that call, so its answer
    // has to be waiting when it appears. The prompts and the password echo are checked on the way.
    void answerLogIn(const QString& code) {
        nextModal<QInputDialog>([code](QInputDialog* box) {
            EXPECT_EQ(box->windowTitle(), "Add And Remove Components");
            EXPECT_EQ(box->labelText(), "Enter Administration Login");
            EXPECT_EQ(box->textEchoMode(), QLineEdit::Password);
            box->setTextValue(code);
            box->accept();
        });
    }
};

TEST_F(LocalizerEditor, FirstRunShowsNoPackAndBeepsOnce) {
    // No path has been stored at this point, so the window opens without a pack.
    auto w = openEditor();
    EXPECT_EQ(w->windowTitle(), "Localizer For Brivon Tessaron");
    EXPECT_EQ(m_beeps, 1);
    EXPECT_FALSE(w->mnSelectEncoding->isEnabled());
    EXPECT_EQ(w->grdData->rowCount(), 0);
    EXPECT_TRUE(w->chkOnTop->isChecked());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->optEnglish->isChecked());
    EXPECT_TRUE(m_boxes.isEmpty());
    // Unticking "always on top" makes the window ordinary at once.
    w->chkOnTop->click();
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(LocalizerEditor, OpensTheRememberedPackWithItsCaptionRowsAndStyles) {
    remember(greekPack());
    auto w = openEditor();
    EXPECT_EQ(
        w->windowTitle(),
        QStringLiteral("Brivon TN Localizer %1.%2 - Greek").arg(App::major()).arg(App::revision()));
    // No beep here, against one in the run without a pack, shows that the query went through.
    EXPECT_EQ(m_beeps, 0);
    EXPECT_TRUE(w->mnSelectEncoding->isEnabled());
    EXPECT_EQ(w->lblItems->text(), "Items: 4");
    const QStringList headers = {"AUID",        "Control Name",  "English Caption",
                                 "Translation", "Help Comments", "New"};
    // Grid columns count from 1 and the list from 0, hence c - 1.
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(w->grdData->columnCaption(c), headers[c - 1]);
    // Every row is 1000 twips high, however short its texts.
    QTreeView* view = w->grdData->view();
    // The view's model counts from 0, so model column 2 is grid column 3, the English caption, and
    // model column 3 is grid column 4, the translation.
    const QModelIndex first = view->model()->index(0, 2);
    // At 96 dpi a pixel is 15 twips, so 1000 / 15 = 66.7, rounded to 67.
    EXPECT_EQ(view->visualRect(first).height(), 67);
    EXPECT_EQ(w->grdData->columnWidth(6), 33);
    // The English text and the translation wear their styles.
    EXPECT_EQ(first.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
    const QModelIndex translation = view->model()->index(0, 3);
    EXPECT_EQ(translation.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
}

TEST_F(LocalizerEditor, TheGridQueryFollowsFilterSearchFieldAndText) {
    remember(greekPack());
    auto w = openEditor();
    // The search field is a pointer to member, so a case can name its radio button without being
    // tied to one window; it is applied to the window in the loop.
    struct Case {
        const char* text;
        QRadioButton* frmLocalizator::*field;
        bool newOnly;
        QSet<QString> keys;
    };
    // Search text is trimmed, compared without regard to case and taken literally. " onoma " finds
    // "Onoma"; "%" finds just "100% sure", where a wildcard would return every row, and "_" finds
    // none. Quotes are plain characters too. An empty string counts as present: with blanks in the
    // help field msgHello stays and frmA.lblName, whose help is NULL, drops out. The new filter is
    // combined with the text, so "ok" with it on finds nothing, as frmA.cmdOK is not new.
    const Case cases[] = {
        {"",
         &frmLocalizator::optEnglish,
         false,
         {"frmA.cmdOK", "frmA.lblName", "frmB.lbl100", "msgHello"}},
        {"", &frmLocalizator::optEnglish, true, {"frmA.lblName", "msgHello"}},
        {"  ",
         &frmLocalizator::optEnglish,
         false,
         {"frmA.cmdOK", "frmA.lblName", "frmB.lbl100", "msgHello"}},
        // Blanks only keep the rows whose column is not empty: NULLs drop out.
        {"  ",
         &frmLocalizator::optAdditionalHelp,
         false,
         {"frmA.cmdOK", "frmB.lbl100", "msgHello"}},
        {"  ",
         &frmLocalizator::optTranslation,
         false,
         {"frmA.cmdOK", "frmA.lblName", "frmB.lbl100"}},
        {"'s", &frmLocalizator::optEnglish, false, {"frmA.lblName"}},
        {"\"; DROP TABLE tblLanguageTable; --", &frmLocalizator::optEnglish, false, {}},
        {"%", &frmLocalizator::optEnglish, false, {"frmB.lbl100"}},
        {"_", &frmLocalizator::optEnglish, false, {}},
        {" onoma ", &frmLocalizator::optTranslation, false, {"frmA.lblName"}},
        {"PERCENT", &frmLocalizator::optAdditionalHelp, false, {"frmB.lbl100"}},
        {"frmA", &frmLocalizator::optControl, false, {"frmA.cmdOK", "frmA.lblName"}},
        {"hello", &frmLocalizator::optEnglish, true, {"msgHello"}},
        {"name", &frmLocalizator::optEnglish, true, {"frmA.lblName"}},
        {"ok", &frmLocalizator::optEnglish, true, {}},
    };
    // One window serves all cases, so field, text and check box are set anew each time; anything
    // left out would carry over from the case before.
    for (const Case& k : cases) {
        const QString label =
            QStringLiteral("'%1' new=%2").arg(QLatin1String(k.text)).arg(k.newOnly);
        (w.get()->*k.field)->setChecked(true);
        w->txtControlName->setText(QString::fromUtf8(k.text));
        // Exactly one of the two clicks runs the query. Field and text must be set before this
        // point, because toggling the box queries at once; with the box already right, the Find
        // button has to do it or the grid would still show the previous case.
        if (w->chkNewlyAdded->isChecked() != k.newOnly)
            w->chkNewlyAdded->click();  // a click runs the query
        else
            w->cmdFind->click();
        EXPECT_EQ(shownKeys(*w), k.keys) << label.toStdString();
        // The count also catches a row listed twice, which the set of keys cannot show.
        EXPECT_EQ(w->lblItems->text(), QStringLiteral("Items: %1").arg(k.keys.size()))
            << label.toStdString();
        // The key search works outside administration mode, the key column staying hidden.
        EXPECT_FALSE(w->grdData->isColumnVisible(2)) << label.toStdString();
    }
    // Searches without a match and those with quotes in them finish without a beep: an empty
    // result is not treated as an error.
    EXPECT_EQ(m_beeps, 0);
    // The table still has its four rows after the search for the DROP TABLE text, which was
    // matched as text and not run.
    EXPECT_EQ(rowsOf(packPath(QStringLiteral("Greek.bnl"))).size(), 4);
}

TEST_F(LocalizerEditor, EnterInTheSearchBoxRunsTheQueryAndIsSwallowed) {
    remember(greekPack());
    auto w = openEditor();
    w->txtControlName->setFocus();
    QTest::keyClicks(w->txtControlName, QStringLiteral("Hello"));
    // Typing alone does not query; the count stays at 4 until Return is pressed.
    EXPECT_EQ(w->lblItems->text(), "Items: 4");
    QTest::keyClick(w->txtControlName, Qt::Key_Return);
    EXPECT_EQ(w->lblItems->text(), "Items: 1");
    EXPECT_EQ(w->txtControlName->text(), "Hello");
    w->txtControlName->setText(QStringLiteral("OK"));
    // Qt reports the keypad's Enter as a key of its own, so it is tried separately from Return.
    QTest::keyClick(w->txtControlName, Qt::Key_Enter);
    EXPECT_EQ(shownKeys(*w), QSet<QString>{"frmA.cmdOK"});
}

TEST_F(LocalizerEditor, ModesDecideColumnsEditingAddingAndDeleting) {
    const QString pack = greekPack();
    remember(pack);
    // The translator pass comes first because the administrator pass really deletes a row, and
    // both passes work on the same pack and look for frmA.cmdOK.
    for (const bool admin : {false, true}) {
        State().administration = admin;
        auto w = openEditor();
        const char* mode = admin ? "admin" : "translator";
        EXPECT_FALSE(w->grdData->isColumnVisible(1)) << mode;
        EXPECT_EQ(w->grdData->isColumnVisible(2), admin) << mode;
        EXPECT_EQ(w->grdData->isColumnEditable(3), admin) << mode;
        EXPECT_TRUE(w->grdData->isColumnEditable(4)) << mode;
        EXPECT_EQ(w->grdData->isColumnEditable(5), admin) << mode;
        EXPECT_TRUE(w->grdData->isColumnEditable(6)) << mode;

        // A translation typed in the grid is in the pack at once.
        const int row = w->grdData->findRow(2, QStringLiteral("frmA.cmdOK"));
        ASSERT_GT(row, 0);
        // The mode is part of the text, so the second pass cannot succeed on what the first one
        // wrote.
        const QString text = QStringLiteral("Entaxei (%1)").arg(QLatin1String(mode));
        ASSERT_TRUE(w->grdData->setValue(row, 4, text));
        EXPECT_EQ(*db::scalar(State().pack, QStringLiteral("SELECT fldLocalLanguage FROM "
                                                           "tblLanguageTable WHERE fldControlName "
                                                           "= 'frmA.cmdOK'")),
                  text);

        // Insert adds a row and Delete removes the selected ones, in administration mode only.
        w->grdData->setCurrentPosition(1, 4);
        w->grdData->view()->setFocus();
        QTest::keyClick(w->grdData->view(), Qt::Key_Insert);
        EXPECT_EQ(w->lblItems->text(), admin ? "Items: 5" : "Items: 4") << mode;
        // In administration mode this takes the count from 5 back to 4. The row removed is
        // whichever stands first, not necessarily the one just inserted. In translator mode
        // neither key has an effect, so both passes end at 4.
        w->grdData->selectPosition(1);
        QTest::keyClick(w->grdData->view(), Qt::Key_Delete);
        EXPECT_EQ(w->lblItems->text(), "Items: 4") << mode;
        EXPECT_EQ(db::count(State().pack, QStringLiteral("SELECT COUNT(*) FROM tblLanguageTable")),
                  4)
            << mode;
        // Leaving properly closes the pack, so that the next pass opens it afresh.
        w->ExitLocalizer();
    }
}

TEST_F(LocalizerEditor, APackThatCannotBeOpenedIsReportedAndTheFormerCaptionStays) {
    const QString pack = greekPack();
    remember(pack);
    auto w = openEditor();
    const QString caption = w->windowTitle();
    // A plain text file with a pack's extension: the name looks right, so the failure comes from
    // opening the content.
    QFile text(packPath(QStringLiteral("Notes.bnl")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a pack\n");
    text.close();
    w->ConnectLocal(text.fileName());
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].text.startsWith(
        QLatin1String("Error connecting to language file. System returned:\r\n")));
    // The heading with its line break is 53 characters long, so more than 60 means that the
    // system's own message follows it.
    EXPECT_GT(m_boxes[0].text.size(), 60);
    // With no pack open the query beeps, while the caption and the path go on naming the former
    // pack.
    w->RunSQL();
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(w->windowTitle(), caption);
    EXPECT_EQ(w->packPath(), pack);
    // A cancelled open dialog keeps everything as it was.
    w->ConnectLocal(pack);
    w->RunSQL();
    // The answer is arranged first, since OpenLanguageFile() does not return until its dialog is
    // closed.
    nextModal<QDialog>([](QDialog* d) { d->reject(); });
    w->OpenLanguageFile();
    EXPECT_EQ(w->packPath(), pack);
    EXPECT_EQ(w->lblItems->text(), "Items: 4");
}

TEST_F(LocalizerEditor, APackWithoutItsCodePageTableShowsItsRowsAndBeeps) {
    const QString pack = greekPack();
    {
        // The block ends this connection's life before the editor opens the same file.
        db::Connection c(QStringLiteral("drop"));
        ASSERT_TRUE(c.open(pack));
        ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE tblCodePage")));
    }
    remember(pack);
    auto w = openEditor();
    // The rows are in the grid although the code page table is gone; the failure shows as one beep
    // and in the item label, which keeps its initial text.
    EXPECT_EQ(w->grdData->rowCount(), 4);
    EXPECT_TRUE(w->mnSelectEncoding->isEnabled());
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(w->lblItems->text(), "Items: ");  // not updated
}

TEST_F(LocalizerEditor, AdministratorLogInNeedsTheStoredCodeInItsExactCase) {
    remember(greekPack());
    auto w = openEditor();
    // With no code set, nothing opens the administration.
    answerLogIn(QStringLiteral("anything"));
    w->AdministratorLogIn();
    EXPECT_FALSE(State().administration);

    QString error;
    // The administration code goes in through the same function the program offers, so the stored
    // form checked next is the real one.
    ASSERT_TRUE(SetAdministrationCode(QStringLiteral("Open Sesame"), &error))
        << error.toStdString();
    const auto stored =
        SettingsStore::value(QStringLiteral("HKEY_CURRENT_USER"), AdministrationCodeKey(),
                             QString::fromLatin1(kAdministrationCodeValue));
    ASSERT_TRUE(stored.has_value());
    // The prefix marks an Argon2id hash. The log-in therefore has to verify the typed code against
    // the hash and cannot compare texts.
    EXPECT_TRUE(stored->text.startsWith(QLatin1String("$argon2id$")));
    EXPECT_FALSE(stored->text.contains(QLatin1String("Sesame")));

    // Different case, a trailing blank and a mere beginning of the code are all refused: unlike
    // the search text, the code is neither trimmed nor folded to one case.
    for (const char* wrong : {"open sesame", "OPEN SESAME", "Open Sesame ", "Open"}) {
        answerLogIn(QString::fromLatin1(wrong));
        w->AdministratorLogIn();
        EXPECT_FALSE(State().administration) << wrong;
        EXPECT_FALSE(w->grdData->isColumnVisible(2)) << wrong;
    }
    // A cancelled box changes nothing and waits for nothing.
    nextModal<QInputDialog>([](QInputDialog* box) { box->reject(); });
    w->AdministratorLogIn();
    // Each wrong code waits longer: 1 s, doubling to 8 s.
    EXPECT_EQ(m_pauses, (QList<int>{1000, 2000, 4000, 8000, 8000}));
    // A wrong code is answered by the wait alone, without a message box.
    EXPECT_TRUE(m_boxes.isEmpty());

    answerLogIn(QStringLiteral("Open Sesame"));
    w->AdministratorLogIn();
    EXPECT_TRUE(State().administration);
    EXPECT_TRUE(w->grdData->isColumnVisible(2));
    // The right code is accepted without a further pause, so the list still has five entries.
    EXPECT_EQ(m_pauses.size(), 5);
}

TEST_F(LocalizerEditor, LoggedOnlyCountsWithItsCheck) {
    const QString pack = greekPack();
    // Each case writes some settings and states whether opening a pack may then switch
    // administration on.
    struct Case {
        const char* name;
        std::function<void()> write;
        bool admin;
    };
    const Case cases[] = {
        {"nothing stored", [] {}, false},
        {"a hand-written True",
         [] { SaveLocalizerSetting(kSectionAdministration, QStringLiteral("Logged"), "True"); },
         false},
        {"True with a made-up check",
         [] {
             // The flag has the right text, but its check was not produced by StoreLoggedFlag(),
             // so it does not count.
             SaveLocalizerSetting(kSectionAdministration, QStringLiteral("Logged"), "True");
             SaveLocalizerSetting(kSectionAdministration, QStringLiteral("LoggedCheck"),
                                  "{BTS1}AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
         },
         false},
        {"stored by a closing in administration mode", [] { StoreLoggedFlag(); }, true},
        {"the check without True",
         [] {
             // Here the check is the one StoreLoggedFlag() wrote, but the flag is then overwritten
             // with "true"; the comparison is exact, so the lower-case text is refused.
             StoreLoggedFlag();
             SaveLocalizerSetting(kSectionAdministration, QStringLiteral("Logged"), "true");
         },
         false},
    };
    for (const Case& k : cases) {
        // Settings and the shared State() outlive a window, so both are reset or one case would
        // decide the next.
        brivon::test::TestEnvironment::clearSettings();
        State().administration = false;
        k.write();
        // Constructing the window does not restore the mode; that happens in ConnectLocal(), which
        // is why the flag is checked before and after it.
        frmLocalizator w;
        EXPECT_FALSE(State().administration) << k.name << ": no pack opened yet";
        w.ConnectLocal(pack);
        EXPECT_EQ(State().administration, k.admin) << k.name;
        w.ExitLocalizer();
    }
}

TEST_F(LocalizerEditor, ClosingAsksOnlyAtTheCloseBoxAndStoresThePackAndTheMode) {
    const QString pack = greekPack();
    remember(pack);
    State().administration = false;
    auto w = openEditor();
    // "No" keeps everything open and stores nothing.
    brivon::test::TestEnvironment::clearSettings();
    // m_answers holds the reply the next message box returns, so it is set before close().
    m_answers = {kMsgNo};
    w->close();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0].text, "Do you really want to exit localizer ?");
    EXPECT_EQ(m_boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(m_boxes[0].icon, MsgIcon::Question);
    // The editor stays on top (its switch starts ticked): the question must stand above it.
    EXPECT_EQ(m_boxes[0].onTop, w->chkOnTop->isChecked());
    EXPECT_TRUE(m_boxes[0].onTop);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(State().pack.isOpen());
    // The settings were cleared after the window had opened, so getting the default "unset" back
    // proves that the refused close wrote nothing.
    EXPECT_EQ(GetLocalizerSetting(kSectionLoadSettings, "1", "unset"), "unset");

    // "Yes": the path is stored, the pack closed and compacted.
    State().administration = true;
    m_answers = {kMsgYes};
    // The size has to be taken before closing, because the compacting during the close rewrites
    // the file.
    const qint64 before = QFileInfo(pack).size();  // with the free pages of the rows it lost
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(State().pack.isOpen());
    EXPECT_EQ(GetLocalizerSetting(kSectionLoadSettings, "1", "unset"), pack);
    EXPECT_EQ(GetLocalizerSetting(kSectionAdministration, "Logged", "unset"), "True");
    EXPECT_LT(QFileInfo(pack).size(), before);
    // The work file belongs to the compacting and must not be left beside the pack.
    EXPECT_FALSE(QFileInfo::exists(WorkFileOf(pack)));
    // One question per close and no further box, so storing and compacting reported nothing.
    EXPECT_EQ(m_boxes.size(), 2);
}

TEST_F(LocalizerEditor, ExitStoresWithoutAskingAndAnEmptyPathTouchesNothing) {
    auto w = openEditor();  // no pack
    // The folder is listed beforehand so that a file created by closing or compacting with an
    // empty path would show up as a difference.
    const QStringList before =
        QDir(m_folder.file(QStringLiteral("Language Packs"))).entryList(QDir::Files);
    // The menu's exit closes without the question that the close box asks.
    w->mnExit->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(m_boxes.isEmpty());
    // An empty path is stored as such: the result is "" and not the default "unset". The Logged
    // flag, by contrast, is not written at all outside administration mode.
    EXPECT_EQ(GetLocalizerSetting(kSectionLoadSettings, "1", "unset"), "");
    EXPECT_EQ(GetLocalizerSetting(kSectionAdministration, "Logged", "unset"), "unset");
    EXPECT_EQ(QDir(m_folder.file(QStringLiteral("Language Packs"))).entryList(QDir::Files), before);
}

TEST_F(LocalizerEditor, ASecondCopyTakesInstanceTwoAndItsOwnPack) {
    const QString first = greekPack();
    const QString second =
        makePack(QStringLiteral("Italian.bnl"), {{"frmA.cmdOK", "OK", "Va bene"}});
    remember(first, 1);
    remember(second, 2);
    {
        // The first window lives in its own block, so it is gone before the second one looks for a
        // running copy.
        auto w = openEditor();
        EXPECT_EQ(State().instance, 1);
        EXPECT_EQ(w->packPath(), first);
        w->ExitLocalizer();
    }
    QLocalServer running;  // stands for the first copy
    // Listening on the socket name makes the next window find it taken and use instance 2. The
    // server must stay alive until that window has opened.
    ASSERT_TRUE(running.listen(InstanceSocketName()));
    auto w = openEditor();
    EXPECT_EQ(State().instance, 2);
    EXPECT_EQ(w->packPath(), second);
    w->ConnectLocal(first);
    w->ExitLocalizer();
    // The second copy opened the other pack before leaving, so its path replaces the Italian one
    // under "2", while "1" keeps what the first window stored.
    EXPECT_EQ(GetLocalizerSetting(kSectionLoadSettings, "2", ""), first);
    EXPECT_EQ(GetLocalizerSetting(kSectionLoadSettings, "1", ""), first);
}

TEST_F(LocalizerEditor, TheGridFollowsTheWindowsSize) {
    remember(greekPack());
    auto w = openEditor();
    w->resize(900, 640);
    QApplication::processEvents();
    QWidget* client = w->centralWidget();
    // QRect::right() is left + width - 1, so 1 is added to get the true edge; bottom() works the
    // same way. The grid ends 10 pixels short of the client area on both sides.
    EXPECT_EQ(w->grdData->geometry().right() + 1, client->width() - 10);
    EXPECT_EQ(w->grdData->geometry().bottom() + 1, client->height() - 10);
    const QSize before = w->grdData->size();
    // Narrower than the grid's left edge and margin: the grid keeps its width.
    w->resize(1, 300);
    QApplication::processEvents();
    // Checks that the window really became this narrow. Below 18 pixels, with 10 taken by the
    // right margin, no positive width is left for the grid, so the former one has to stay.
    ASSERT_LT(client->width(), 18);
    EXPECT_EQ(w->grdData->width(), before.width());
}

// --- Comparisons from the menus -----------------------------------------------------------

class LocalizerEditorComparison : public LocalizerEditor {
protected:
    // The master gets 20 rows and the packs the first 10, 11 and 12 of them, so Greek lacks 10,
    // Italian 9 and Spanish 8. The different gaps let a test tell which pack a "Found" number
    // belongs to. There are three names, so packs may be 0 to 3.
    void makeMasterAndPacks(int packs) {
        QList<PackRowSpec> rows;
        for (int i = 0; i < 20; ++i)
            rows.append({QStringLiteral("frmC.k%1").arg(i), QStringLiteral("Text %1").arg(i),
                         QStringLiteral("Text %1").arg(i)});
        makePack(QStringLiteral("English.bnl"), rows);
        const char* names[] = {"Greek.bnl", "Italian.bnl", "Spanish.bnl"};
        for (int p = 0; p < packs; ++p)
            makePack(QString::fromLatin1(names[p]), rows.mid(0, 10 + p));
    }
};

TEST_F(LocalizerEditorComparison, AllPacksAreBroughtIntoLineWithTheMaster) {
    makeMasterAndPacks(3);
    remember(master());
    auto w = openEditor();
    // The list includes the master, yet the closing message counts 3 languages: the master is not
    // compared with itself.
    EXPECT_EQ(w->languageFiles(),
              (QStringList{"English.bnl", "Greek.bnl", "Italian.bnl", "Spanish.bnl"}));
    w->mnCompareAll->trigger();
    EXPECT_EQ(boxTexts(), QStringList{"All 3 languages checked"});
    // The label keeps the last pack's result. Spanish started with 12 of the 20 rows, so 8 were
    // found missing.
    EXPECT_EQ(w->lblFinding->text(), "Spanish.bnl - 20/20 Found:8");
    EXPECT_TRUE(w->isEnabled());
    for (const char* name : {"Greek.bnl", "Italian.bnl", "Spanish.bnl"}) {
        const QList<Row> rows = rowsOf(packPath(QString::fromLatin1(name)));
        EXPECT_EQ(rows.size(), 20) << name;
        EXPECT_FALSE(QFileInfo::exists(WorkFileOf(packPath(QString::fromLatin1(name)))));
    }
    // The master stays as it was and open.
    EXPECT_TRUE(State().pack.isOpen());
    EXPECT_EQ(w->lblItems->text(), "Items: 20");

    // The studio reads a compared pack as its language.
    const QList<Row> greek = rowsOf(packPath(QStringLiteral("Greek.bnl")));
    LoadLanguage(QStringLiteral("Greek"));
    // k15 lies beyond the ten rows Greek started with, so its text can come only from the
    // comparison.
    EXPECT_EQ(LangText(QStringLiteral("frmC.k15")), "Text 15");
    EXPECT_EQ(LanguageDictionary::instance().count(), 20);
}

TEST_F(LocalizerEditorComparison, AnotherPackOpenRefusesEveryComparison) {
    makeMasterAndPacks(3);
    const QString greek = packPath(QStringLiteral("Greek.bnl"));
    remember(greek);
    State().administration = true;
    auto w = openEditor();
    w->mnCompareAll->trigger();
    // The refusal comes once per pack and the run goes on to its closing message, which still
    // counts all three. The packs are left alone: Spanish keeps its 12 rows.
    EXPECT_EQ(boxTexts(), (QStringList{"You have not loaded the English pilot file",
                                       "You have not loaded the English pilot file",
                                       "You have not loaded the English pilot file",
                                       "All 3 languages checked"}));
    EXPECT_EQ(rowsOf(packPath(QStringLiteral("Spanish.bnl"))).size(), 12);
    // A single comparison: the dialog's answer does not matter, the master is not open.
    m_boxes.clear();
    nextModal<QDialog>([](QDialog* d) { d->reject(); });
    w->mnCompare->trigger();
    EXPECT_EQ(boxTexts(), QStringList{"You have not loaded the English pilot file"});
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(LocalizerEditorComparison, ASingleComparisonNeedsTheAdministrator) {
    makeMasterAndPacks(1);
    remember(master());
    auto w = openEditor();
    // No dialog answer is arranged here, because outside administration mode the request is
    // refused before a file is asked for.
    w->mnCompare->trigger();
    EXPECT_EQ(boxTexts(), QStringList{"To compare English with another language, you must first "
                                      "enter the administator code"});
    m_boxes.clear();
    State().administration = true;
    nextModal<QDialog>([](QDialog* d) { d->reject(); });  // cancelled: nothing happens
    w->mnCompare->trigger();
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_EQ(rowsOf(packPath(QStringLiteral("Greek.bnl"))).size(), 10);
    EXPECT_EQ(w->lblFinding->text(), "");
    // Calling MakeCompare() directly passes the file without the dialog. Greek has 10 of the 20
    // rows, hence Found:10.
    w->MakeCompare(packPath(QStringLiteral("Greek.bnl")));
    EXPECT_EQ(rowsOf(packPath(QStringLiteral("Greek.bnl"))).size(), 20);
    EXPECT_EQ(w->lblFinding->text(), "Greek.bnl - 20/20 Found:10");
}

TEST_F(LocalizerEditorComparison, AnUnreadablePackGivesOneReportAndTheEditorComesBack) {
    makeMasterAndPacks(1);
    QFile broken(packPath(QStringLiteral("Broken.bnl")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'z'));
    broken.close();
    remember(master());
    auto w = openEditor();
    w->mnCompareAll->trigger();
    // One critical box for the broken pack and the closing message, which counts that pack too.
    // The run does not stop at the failure: Greek still reaches 20 rows.
    ASSERT_EQ(m_boxes.size(), 2);
    EXPECT_EQ(m_boxes[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(m_boxes[0].text.contains(QLatin1String("\r\n")));
    EXPECT_EQ(m_boxes[1].text, "All 2 languages checked");
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(rowsOf(packPath(QStringLiteral("Greek.bnl"))).size(), 20);
    QFile after(broken.fileName());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The unreadable file is left byte for byte as it was.
    EXPECT_EQ(after.readAll(), QByteArray(4096, 'z'));
}

}  // namespace
}  // namespace brivon::localizer::test
