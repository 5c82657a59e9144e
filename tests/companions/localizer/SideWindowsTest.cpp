// The localizer's side windows on real packs, offscreen: encoding and fonts, author details,
// about and instructions, and the start-up's choice of showing the instructions.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>

#include "companions/localizer/LocalizerFixture.h"
#include "companions/localizer/frmAbout.h"
#include "companions/localizer/frmAuthorDetails.h"
#include "companions/localizer/frmCodePage.h"
#include "companions/localizer/frmLocalizatorInstructions.h"
#include "core/EnvironmentChecks.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon::localizer::test {
namespace {

// Drives the localizer's side windows against pack files made for the tests, mostly through the
// menu actions of a live editor. openPack writes a pack and names it in the settings, the editor
// built next loads it into State().pack, and stored reads that same open connection back. A modal
// window holds up the trigger or click that opens it, so its checks are handed to nextModal
// beforehand and run while the window is up. Checks after the trigger then see what closing the
// window left in State() and in the pack. Message boxes are gathered in m_boxes instead.
class LocalizerSideWindows : public LocalizerFixture {
protected:
    QString openPack(int codePage, const QVariant& font = QStringLiteral("Zarara")) {
        const QString path =
            makePack(QStringLiteral("Korean.bnl"), {{"frmA.cmdOK", "OK", "Hwag-in"}});
        db::Connection c(QStringLiteral("codepage"));
        EXPECT_TRUE(c.open(path));
        // The condition 1 = 1 matches every row, so the character set and font are written without
        // knowing a key.
        db::updateRows(c, QStringLiteral("tblCodePage"),
                       {{QStringLiteral("LanguageCodepage"), codePage},
                        {QStringLiteral("LanguageStudioFont"), font}},
                       QStringLiteral("1 = 1"));
        c.close();
        // The editor finds its pack through this setting while it is being constructed, so
        // openPack has to run before a frmLocalizator is made.
        SaveLocalizerSetting(kSectionLoadSettings, QStringLiteral("1"), path);
        return path;
    }
    // The result is dereferenced unchecked, so tblCodePage must still hold a row; the test that
    // deletes the row counts rows instead.
    QVariant stored(const char* column) {
        return *db::scalar(State().pack,
                           QStringLiteral("SELECT %1 FROM tblCodePage").arg(QLatin1String(column)));
    }
    // Pictures for a look at every window, when BRIVON_PICTURES_DIR names a folder.
    static void picture(QWidget* w, const char* name) {
        const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        // Runs the pending layout and paint events first, so the grab shows the window as it
        // finally looks.
        QApplication::processEvents();
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }
};

TEST_F(LocalizerSideWindows, EncodingWindowShowsAndStoresThePacksCharacterSet) {
    openPack(129);
    frmLocalizator editor;
    editor.show();
    EXPECT_EQ(State().charset, 129);
    // The grid's writing system follows the pack's character set: 129 gives Korean here, and 1
    // gives Any at the end of the test.
    EXPECT_EQ(editor.grdData->property("WritingSystem").toInt(), int(QFontDatabase::Korean));

    // Twenty entries; 129 shows the first of its two names.
    nextModal<frmCodePage>([](frmCodePage* w) {
        EXPECT_EQ(w->windowTitle(), "Encoding & Fonts");
        EXPECT_EQ(w->cboCharset->count(), 20);
        EXPECT_EQ(w->cboCharset->currentText(), "HANGEU");
        EXPECT_EQ(w->lblFontName->text(), "Zarara");
        // The label shows the font name as the pack stores it, while the sample buttons use the
        // family that name is mapped to.
        for (auto* b : {w->cmdAutoPilot, w->cmdStopNext, w->cmdSkipTrack})
            EXPECT_EQ(b->font().family(), ui::mappedFontFamily(QStringLiteral("Zarara")));
        picture(w, "frmCodePage");
        // Both values are changed before the close box is used, so a window that wrote its edits
        // early or on closing would fail the three checks after the trigger.
        w->cboCharset->setCurrentIndex(w->cboCharset->findText(QStringLiteral("DEFAULT")));
        w->lblFontName->setText(QStringLiteral("Changed"));
        w->reject();  // the close box
    });
    editor.mnSelectEncoding->trigger();
    EXPECT_EQ(State().charset, 129);
    EXPECT_EQ(stored("LanguageCodepage").toInt(), 129);
    EXPECT_EQ(stored("LanguageStudioFont").toString(), "Zarara");

    // A font chosen in the dialog shows on the samples at once; "Ok" stores it with DEFAULT.
    nextModal<frmCodePage>([this](frmCodePage* w) {
        // This registration is nested because the font dialog opens from inside the encoding
        // window; it must precede the click, which returns after the dialog is closed.
        nextModal<QFontDialog>([](QFontDialog* d) {
            d->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 12));
            d->accept();
        });
        w->cmdBrowseFont->click();
        EXPECT_EQ(w->lblFontName->text(), "DejaVu Serif");
        EXPECT_EQ(w->cmdAutoPilot->font().family(), "DejaVu Serif");
        // Choosing a font changes the label and samples, but the pack still holds the old name
        // until "Ok" is clicked.
        EXPECT_EQ(stored("LanguageStudioFont").toString(), "Zarara");
        w->cboCharset->setCurrentIndex(w->cboCharset->findText(QStringLiteral("DEFAULT")));
        w->cmdOK->click();
    });
    editor.mnSelectEncoding->trigger();
    // "DEFAULT" is entry number 1, and "Ok" has to bring it to three places: the running state,
    // the pack's row and the grid's writing system.
    EXPECT_EQ(State().charset, 1);
    EXPECT_EQ(stored("LanguageCodepage").toInt(), 1);
    EXPECT_EQ(stored("LanguageStudioFont").toString(), "DejaVu Serif");
    EXPECT_EQ(editor.grdData->property("WritingSystem").toInt(), int(QFontDatabase::Any));
    editor.ExitLocalizer();
}

TEST_F(LocalizerSideWindows, EncodingWindowOnAPackWithoutItsRowOrWithAnUnknownNumber) {
    struct Case {
        const char* name;
        int stored;  // -1: the row is removed
        int charsetAfterOk;
    };
    // Without a row, "Ok" has nothing to update and must leave the running 204 alone. With 99,
    // which matches no entry, the selection is -1 and "Ok" must keep 99 rather than store the -1
    // or fall back to another entry.
    const Case cases[] = {{"no row", -1, 204}, {"unknown number", 99, 99}};
    for (const Case& k : cases) {
        openPack(k.stored < 0 ? 0 : k.stored);
        frmLocalizator editor;
        if (k.stored < 0) {
            // The row is deleted through the editor's own connection after loading, so the window
            // meets a pack that lost its row while open.
            db::deleteRows(State().pack, QStringLiteral("tblCodePage"), QStringLiteral("1 = 1"));
            // Differs from the 0 the pack was loaded with, so a reset by the window would show.
            State().charset = 204;
        }
        frmCodePage w;
        EXPECT_EQ(w.cboCharset->currentIndex(), -1) << k.name;
        EXPECT_EQ(w.lblFontName->text(), k.stored < 0 ? "Font Display" : "Zarara") << k.name;
        w.Ok();
        EXPECT_EQ(State().charset, k.charsetAfterOk) << k.name;
        // The count stays 0 in the first case: "Ok" updates an existing row and does not insert a
        // missing one.
        EXPECT_EQ(db::count(State().pack, QStringLiteral("SELECT COUNT(*) FROM tblCodePage")),
                  k.stored < 0 ? 0 : 1)
            << k.name;
        editor.ExitLocalizer();
    }
}

TEST_F(LocalizerSideWindows, AuthorDetailsAreStoredByOkOnly) {
    openPack(0);
    {
        // The inner block ends this connection before the editor opens the same file.
        db::Connection c(QStringLiteral("author"));
        ASSERT_TRUE(c.open(packPath(QStringLiteral("Korean.bnl"))));
        ASSERT_TRUE(c.exec(QStringLiteral(
            "UPDATE tblAuthor SET \"Author Name\" = 'Min-jun', \"Author E-Mail\" = NULL")));
    }
    frmLocalizator editor;
    // Joins the three columns into one string for a single comparison. In SQLite || gives NULL
    // when either side is NULL, so IFNULL spells a missing address out as NULL and keeps it apart
    // from an empty one.
    const auto author = [] {
        return *db::scalar(State().pack, QStringLiteral("SELECT \"Author Name\" || '|' || "
                                                        "IFNULL(\"Author E-Mail\", 'NULL') || '|' "
                                                        "|| Comments FROM tblAuthor"));
    };
    // The close box keeps what the pack holds.
    nextModal<frmAuthorDetails>([](frmAuthorDetails* w) {
        EXPECT_EQ(w->windowTitle(), "Author Contact Details");
        EXPECT_EQ(w->txtAuthorName->text(), "Min-jun");
        EXPECT_EQ(w->txtAuthorEmail->text(), "");
        picture(w, "frmAuthorDetails");
        w->txtAuthorName->setText(QStringLiteral("Someone else"));
        w->reject();
    });
    editor.mnAuthorDetails->trigger();
    // The window showed the NULL address as empty text, yet closing it left NULL in the pack; the
    // empty end of the string is the Comments column.
    EXPECT_EQ(author().toString(), "Min-jun|NULL|");
    nextModal<frmAuthorDetails>([](frmAuthorDetails* w) {
        w->txtAuthorEmail->setText(QStringLiteral("min-jun@example.org"));
        // The apostrophes would end an SQL literal early, so this text comes back whole only if it
        // is passed to the database properly.
        w->txtComments->setPlainText(QStringLiteral("Seoul 'FM'"));
        w->cmdOK->click();
    });
    editor.mnAuthorDetails->trigger();
    EXPECT_EQ(author().toString(), "Min-jun|min-jun@example.org|Seoul 'FM'");
    EXPECT_TRUE(m_boxes.isEmpty());

    // An empty table and an older pack without it: the message, and no window.
    for (const char* statement : {"DELETE FROM tblAuthor", "DROP TABLE tblAuthor"}) {
        ASSERT_TRUE(State().pack.exec(QString::fromLatin1(statement)));
        m_boxes.clear();
        editor.mnAuthorDetails->trigger();
        EXPECT_EQ(boxTexts(), QStringList{"This language database seems to be an older version. "
                                          "There is no author data"})
            << statement;
        // value(0) gives a default entry for an empty list, so a missing message fails the check
        // instead of indexing out of range.
        EXPECT_EQ(m_boxes.value(0).icon, MsgIcon::Information);
    }
    editor.ExitLocalizer();
}

TEST_F(LocalizerSideWindows, AboutShowsTheRunningVersion) {
    frmLocalizator editor;
    nextModal<frmAbout>([](frmAbout* w) {
        // The expected text is built from the running program's numbers, so the test holds when
        // the version changes.
        EXPECT_EQ(w->Label1->text(),
                  QStringLiteral("Brivon Localizer %1.%2").arg(App::major()).arg(App::revision()));
        EXPECT_EQ(w->lblInstructions->text(),
                  "Special Localization Utility For Brivon Tessaron One versions and higher");
        picture(w, "frmAbout");
        w->cmdOK->click();
    });
    editor.mnAbout->trigger();
    // Opening and closing the about window must leave the editor's stay-on-top tick and window
    // flag set.
    EXPECT_TRUE(editor.chkOnTop->isChecked());
    EXPECT_TRUE(editor.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    editor.ExitLocalizer();
}

TEST_F(LocalizerSideWindows, InstructionsShowTheShippedPageAndStoreTheTickByOkOnly) {
    // QFile::copy does not create folders, so the target folder has to exist before the page is
    // copied.
    QDir().mkpath(m_folder.file(QStringLiteral("Goodies")));
    ASSERT_TRUE(QFile::copy(brivon::test::TestEnvironment::distDir() +
                                QStringLiteral("/Goodies/Translation Instructions.html"),
                            frmLocalizatorInstructions::pageFile()));
    struct Case {
        const char* name;
        bool tick;
        bool ok;
        bool storedAfter;
    };
    // The tick counts only together with "Ok": ticking and closing stores nothing, and neither
    // does "Ok" without the tick.
    const Case cases[] = {{"ticked, close box", true, false, false},
                          {"unticked, Ok", false, true, false},
                          {"ticked, Ok", true, true, true}};
    for (const Case& k : cases) {
        brivon::test::TestEnvironment::clearSettings();
        EXPECT_TRUE(ShouldShowInstructions()) << k.name;
        frmLocalizatorInstructions w;
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(
            w.WebBrowser1->toPlainText().contains(QLatin1String("Translating a language pack")))
            << k.name;
        if (k.ok) picture(&w, "frmLocalizatorInstructions");
        w.chkDontShowAgain->setChecked(k.tick);
        if (k.ok)
            w.cmdOk->click();
        else
            w.reject();
        // "unset" is the default handed to the read, so getting it back proves that no value was
        // written, not even "False".
        EXPECT_EQ(GetLocalizerSetting(kSectionAdministration, "DontShowIntro", "unset"),
                  k.storedAfter ? "True" : "unset")
            << k.name;
        EXPECT_EQ(ShouldShowInstructions(), !k.storedAfter) << k.name;
    }
    // A missing page is shown as nothing, without a message.
    QFile::remove(frmLocalizatorInstructions::pageFile());
    frmLocalizatorInstructions w;
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.isEmpty());
}

TEST_F(LocalizerSideWindows, OnlyExactlyFalseShowsTheInstructions) {
    // The comparison is exact and case-sensitive: "False" shows the page but "false" does not. An
    // absent setting also shows it, while a stored empty string does not, so nullptr and "" are
    // separate cases.
    const struct {
        const char* stored;  // nullptr: absent
        bool shown;
    } cases[] = {{nullptr, true}, {"False", true}, {"false", false}, {"FALSE", false},
                 {"True", false}, {"", false},     {"no", false}};
    for (const auto& k : cases) {
        brivon::test::TestEnvironment::clearSettings();
        if (k.stored)
            SaveLocalizerSetting(kSectionAdministration, QStringLiteral("DontShowIntro"),
                                 QString::fromLatin1(k.stored));
        EXPECT_EQ(ShouldShowInstructions(), k.shown) << (k.stored ? k.stored : "(absent)");
    }
    // The start-up shows them modally before the editor.
    brivon::test::TestEnvironment::clearSettings();
    bool instructionsFirst = false;
    nextModal<frmLocalizatorInstructions>([&](frmLocalizatorInstructions* w) {
        instructionsFirst = true;
        // The flag ends up true only if the instructions opened and no editor was among the
        // top-level windows at that moment; if they never open, it keeps its initial false.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<frmLocalizator*>(top)) instructionsFirst = false;
        w->cmdOk->click();
    });
    frmLocalizator* editor = StartLocalizer();
    EXPECT_TRUE(instructionsFirst);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    picture(editor, "frmLocalizator-empty");
    StopListeningForLaterInstances();
    editor->ExitLocalizer();  // deletes itself
}

TEST_F(LocalizerSideWindows, EditorPicture) {
    QList<PackRowSpec> rows;
    // Twelve rows with Greek translations fill the grid with non-Latin text for the picture; the
    // test compares nothing in the window.
    for (int i = 0; i < 12; ++i)
        rows.append(
            {QStringLiteral("frmStudio.cmd%1").arg(i), QStringLiteral("Play next song %1").arg(i),
             QStringLiteral("Παίξε το επόμενο %1").arg(i), QStringLiteral("Studio button")});
    SaveLocalizerSetting(kSectionLoadSettings, QStringLiteral("1"),
                         makePack(QStringLiteral("Greek.bnl"), rows));
    frmLocalizator editor;
    editor.show();
    picture(&editor, "frmLocalizator");
    editor.ExitLocalizer();
}

}  // namespace
}  // namespace brivon::localizer::test
