/*
 * Tests language packs and the skinning of windows. LoadLanguage reads a pack, a small database
 * file, into the shared LanguageDictionary; ShowLocal then looks up a window's controls by name,
 * replaces their captions and sets fonts from the skin. SetColors and SetStudioColors choose
 * palettes by the kind, name and Tag of a control. The dictionary is a single instance, so the
 * fixture empties it before each test, which then fills it from a written pack or directly.
 * Colours are integers with red in the lowest byte.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "core/AppInfo.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/CoreGlobals.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

struct PackRow {
    QString key;
    QVariant text;  // invalid: Null
};

// A pack file with the two tables the studio reads.
void writePack(const QString& programFolder, const QString& name, const QList<PackRow>& rows,
               const QVariant& codePage, const QVariant& studioFont,
               bool withCodePageTable = true) {
    const QString file = programFolder + "/Language Packs/" + name + ".bnl";
    // A pack of the same name may be left from an earlier call in the same test, and creating the
    // tables again in it would fail.
    QFile::remove(file);
    db::Connection c("TestPack");
    db::Connection::Options o;
    o.createIfMissing = true;
    // A failing ASSERT returns from the function without a value, which is why this helper has to
    // be void.
    ASSERT_TRUE(c.open(file, o)) << c.lastError().toStdString();
    // The automatic key numbers the rows in the order of the list, which gives "first row" a
    // meaning when a key occurs twice.
    ASSERT_TRUE(
        c.exec("CREATE TABLE tblLanguageTable (AUID INTEGER PRIMARY KEY AUTOINCREMENT, "
               "fldControlName TEXT, fldEnglishDescription TEXT, fldLocalLanguage TEXT)"));
    for (const PackRow& r : rows)
        ASSERT_TRUE(db::insertRow(c, "tblLanguageTable",
                                  {{"fldControlName", r.key}, {"fldLocalLanguage", r.text}}));
    // Packs without this table are valid too; the two values are then not used.
    if (withCodePageTable) {
        ASSERT_TRUE(
            c.exec("CREATE TABLE tblCodePage (LanguageCodepage INTEGER, "
                   "LanguageStudioFont TEXT)"));
        ASSERT_TRUE(
            db::insertRow(c, "tblCodePage",
                          {{"LanguageCodepage", codePage}, {"LanguageStudioFont", studioFont}}));
    }
    // Closed before the test goes on, so that LoadLanguage opens a finished file that nothing else
    // holds.
    c.close();
}

class LanguageTest : public ::testing::Test {
protected:
    test::CoreGlobals m_globals;

    void SetUp() override {
        App::setPath(folder.path());
        // Entries of an earlier test would otherwise supply translations that the current pack
        // lacks.
        LanguageDictionary::instance().clear();
    }
    test::TempProgramFolder folder{false};
};

// A small window as a screen of the program builds it.
struct SmallWindow {
    // Parent of every control below and so their owner; the pointers are only for access and end
    // with the window.
    QWidget window;
    QLabel* lblName;
    QLabel* lblShort;
    QPushButton* cmdOK;
    QPushButton* cmdBrowse;
    QPushButton* cmdKeep;
    QGroupBox* frOptions;
    QLabel* lblMissing;
    QLabel* lblEmptied;
    QLineEdit* txtValue;

    SmallWindow() {
        // The window's name is the first half of the qualified keys, as in "frmSmall.lblName".
        window.setObjectName("frmSmall");
        window.setWindowTitle("Designed caption");
        lblName = add<QLabel>("lblName", "Name:");
        lblShort = add<QLabel>("lblShort", "A:");
        cmdOK = add<QPushButton>("cmdOK", "OK");
        cmdBrowse = add<QPushButton>("cmdBrowse", "...");
        cmdKeep = add<QPushButton>("cmdKeep", "Keep");
        cmdKeep->setProperty("Tag", "1000");
        frOptions = new QGroupBox("Options", &window);
        frOptions->setObjectName("frOptions");
        lblMissing = add<QLabel>("lblMissing", "Designed English");
        lblEmptied = add<QLabel>("lblEmptied", "Designed too");
        // Its text is the user's content and not a caption, so translation must leave it alone.
        txtValue = new QLineEdit("typed", &window);
        txtValue->setObjectName("txtValue");
    }
    template <class W>
    W* add(const char* name, const char* text) {
        auto* w = new W(text, &window);
        // The object name is the key for the lookup, alone or behind the window's name.
        w->setObjectName(name);
        return w;
    }
};

}  // namespace

TEST_F(LanguageTest, LoadsPackTextsCodePageAndFont) {
    writePack(folder.path(), "Greek",
              {{"frmSmall.lblName", "Όνομα"},
               {"cmdOK", "Εντάξει"},
               {"cmdOK", "second row"},
               {"msgNoSongsPlay", QVariant()}},
              161, "DejaVu Serif");
    const LanguagePackInfo info = LoadLanguage("Greek");
    const LanguageDictionary& d = LanguageDictionary::instance();
    // Four rows make three keys: the repeated cmdOK counts once, and the key with a Null text
    // counts as well.
    EXPECT_EQ(d.count(), 3);
    EXPECT_EQ(d.text("frmSmall.lblName"), "Όνομα");
    EXPECT_EQ(d.text("cmdOK"), "Εντάξει") << "the first row of a key wins";
    // find() tells a key with an empty text from a missing one; text() gives "" for both.
    ASSERT_TRUE(d.find("msgNoSongsPlay"));
    EXPECT_EQ(*d.find("msgNoSongsPlay"), "");
    EXPECT_EQ(d.text("absentKey"), "");
    // Charset and font are optional values; an empty one means that the pack does not set it.
    ASSERT_TRUE(info.charset);
    EXPECT_EQ(*info.charset, 161);
    ASSERT_TRUE(info.studioFont);
    EXPECT_EQ(*info.studioFont, "DejaVu Serif");
}

TEST_F(LanguageTest, CodePageOneOrNullKeepsTheCurrentCharset) {
    // The code page 1 and a Null both leave the charset unset, so the caller keeps the one it has.
    for (const QVariant& cp : {QVariant(1), QVariant()}) {
        writePack(folder.path(), "Pack", {{"a", "b"}}, cp, "Font");
        EXPECT_FALSE(LoadLanguage("Pack").charset);
    }
    writePack(folder.path(), "NoCodePage", {{"a", "b"}}, {}, {}, false);
    const LanguagePackInfo info = LoadLanguage("NoCodePage");
    EXPECT_FALSE(info.charset);
    EXPECT_FALSE(info.studioFont);
    EXPECT_EQ(LanguageDictionary::instance().text("a"), "b") << "texts load without tblCodePage";
}

TEST_F(LanguageTest, MissingPackFailsAndKeepsTheDictionary) {
    // Put in before the failing load, to show that the dictionary is not emptied until a pack
    // could be opened.
    LanguageDictionary::instance().add("kept", "value");
    EXPECT_THROW(LoadLanguage("Nowhere"), std::runtime_error);
    EXPECT_EQ(LanguageDictionary::instance().text("kept"), "value");
    // Opening a database can create the file; a failed load must not leave an empty pack behind
    // under that name.
    EXPECT_FALSE(QFile::exists(folder.path() + "/Language Packs/Nowhere.bnl"));
}

TEST_F(LanguageTest, ShowLocalTranslatesASmallWindowFromAPack) {
    // Each row aims at one rule. lblName has a qualified and a bare key, and the qualified one
    // must win; cmdOK has only a bare key, which then serves. The rows for cmdBrowse, cmdKeep and
    // txtValue offer texts that must not be used.
    writePack(folder.path(), "Test",
              {{"frmSmall.lblName", "Nom"},
               {"lblName", "bare name loses to window.control"},
               {"lblShort", "B"},
               {"cmdOK", "D'accord"},
               {"cmdBrowse", "Parcourir"},
               {"cmdKeep", "Changed"},
               {"frOptions", "Choix"},
               {"frmSmall.lblEmptied", ""},
               {"txtValue", "never a caption"}},
              1, "");
    LoadLanguage("Test");
    SmallWindow w;
    SkinSettings skin;
    skin.generalFont = "DejaVu Sans Mono";
    ShowLocal(&w.window, skin);

    // The designed title gives way to the program's own caption, although the pack has no key for
    // the window.
    EXPECT_EQ(w.window.windowTitle(), App::caption());
    EXPECT_EQ(w.lblName->text(), "Nom:") << "the designed colon stays";
    // Unlike "Name:", the designed "A:" is too short to pass its colon on, so the translation
    // stands alone.
    EXPECT_EQ(w.lblShort->text(), "B") << "a caption of 2 characters gets no colon";
    EXPECT_EQ(w.cmdOK->text(), "D'accord");
    // A button showing only dots keeps them, although the pack offers a text for it.
    EXPECT_EQ(w.cmdBrowse->text(), "...");
    EXPECT_EQ(w.cmdKeep->text(), "Keep") << "Tag 1000 keeps the control untouched";
    EXPECT_EQ(w.frOptions->title(), "Choix");
    EXPECT_EQ(w.lblMissing->text(), "Designed English") << "a key the pack lacks keeps the text";
    EXPECT_EQ(w.lblEmptied->text(), "") << "a key with an empty text empties it";
    EXPECT_EQ(w.txtValue->text(), "typed");
    EXPECT_EQ(w.lblName->font().family(), "DejaVu Sans Mono");
    // Tag 1000 keeps the font from being changed as well as the caption.
    EXPECT_NE(w.cmdKeep->font().family(), "DejaVu Sans Mono");
}

// A link's caption is translated inside its markup, so that it stays a link a click reaches.
TEST_F(LanguageTest, ShowLocalKeepsALinksMarkup) {
    // The ampersand is there on purpose: inside markup it has to be written as &amp;, while the
    // tag and its style stay as designed.
    writePack(folder.path(), "Test", {{"frmLinks.lblPrint", "Print & Report"}}, 1, "");
    LoadLanguage("Test");
    QWidget window;
    window.setObjectName("frmLinks");
    auto* link = new QLabel(
        "<a href=\"#\" style=\"color:#28609f;\">Print</a>", &window);
    link->setObjectName("lblPrint");
    link->setTextFormat(Qt::RichText);
    int clicks = 0;
    // Counts real activations, because a text that merely looks like a link would pass the
    // comparison below.
    QObject::connect(link, &QLabel::linkActivated, [&clicks](const QString&) { ++clicks; });
    ShowLocal(&window, SkinSettings{});
    EXPECT_EQ(link->text(), "<a href=\"#\" style=\"color:#28609f;\">Print &amp; Report</a>");
    window.resize(300, 60);
    // There is no layout, so the label is placed by hand. A point 10 pixels from the left at half
    // height then falls on the link's text.
    link->setGeometry(0, 0, 300, 40);
    window.show();
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(10, link->height() / 2));
    EXPECT_EQ(clicks, 1) << "the translated link still reacts to a click";
}

TEST_F(LanguageTest, NoBarKeepsCaptionAndTagsChooseFonts) {
    LanguageDictionary::instance().add("lblDigits", "12:00");
    QWidget window;
    window.setObjectName("frmWait");
    // This Tag exempts the window from receiving the program's caption.
    window.setProperty("Tag", "NOBAR");
    window.setWindowTitle("Please Wait");
    auto* digits = new QLabel("00:00", &window);
    digits->setObjectName("lblDigits");
    // The Tag chooses only the font; the text is still translated from 00:00 to 12:00.
    digits->setProperty("Tag", "DIGITS");
    auto* studio = new QLabel("x", &window);
    studio->setObjectName("lblStudio");
    studio->setProperty("Tag", "UCASE");
    SkinSettings skin;
    skin.digitsFont = "DejaVu Sans Mono";
    skin.studioFont = "DejaVu Serif";
    // Differs from the other two fonts, so that a control whose Tag was ignored would show up with
    // it.
    skin.generalFont = "DejaVu Sans";
    ShowLocal(&window, skin);
    EXPECT_EQ(window.windowTitle(), "Please Wait");
    EXPECT_EQ(digits->text(), "12:00");
    EXPECT_EQ(digits->font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(studio->font().family(), "DejaVu Serif");
}

TEST(Colours, LighterColorAndLongToRGB) {
    struct Case {
        std::int32_t color, amount, expected;
    };
    // Each channel is shifted separately and held between 0 and 255, with no carry into its
    // neighbour. For 0x102030 and -0x20: red 0x30 becomes 0x10, green 0x20 becomes 0, and blue
    // 0x10 would fall below zero and stays at 0, which gives 0x000010.
    const Case cases[] = {
        {0xFFC0C0, 50, 0xFFF2F2},  // red 192 -> 242, green 192 -> 242, blue 255 stays
        {0, -30, 0},
        {0xFFFFFF, 40, 0xFFFFFF},
        {0x102030, -0x20, 0x000010},
        {static_cast<std::int32_t>(0x7F000000u | 0x0A0B0C), 1, 0x0B0C0D},  // top byte ignored
    };
    for (const Case& c : cases) EXPECT_EQ(LighterColor(c.color, c.amount), c.expected) << c.color;
    // The lowest byte is red: 0x123456 splits into red 0x56, green 0x34 and blue 0x12.
    const RGBColor rgb = LongToRGB(0x123456);
    EXPECT_EQ(rgb.red, 0x56);
    EXPECT_EQ(rgb.green, 0x34);
    EXPECT_EQ(rgb.blue, 0x12);
}

TEST(Colours, GeneralAndStudioSkinsFollowTypesAndTags) {
    SkinSettings s;
    s.clrGroupTitle = 0x00FF00;
    s.clrGeneralScreensTextColor = 0x0000FF;  // red
    s.clrStudioBackground = 0x202020;
    // With red lowest, 0x00FFFF is yellow, expected further down as QColor(255, 255, 0).
    s.clrStudioSecondaryButtons = 0x00FFFF;
    QWidget window;
    auto* plain = new QLabel("a", &window);
    plain->setObjectName("lblPlain");
    auto* rds = new QLabel("b", &window);
    rds->setObjectName("lblRds");
    rds->setProperty("Tag", "RDS");
    auto* demo = new QPushButton("c", &window);
    demo->setObjectName("cmdDemoColor");
    // Read before the call, because the test is about the palette staying the same and not about a
    // certain colour.
    const QColor demoBefore = demo->palette().color(QPalette::Button);

    SetColors(&window, false, s);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(plain->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The RDS Tag takes the label out of the general text colour: it gets the group title colour
    // on black.
    EXPECT_EQ(rds->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(rds->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(demo->palette().color(QPalette::Button), demoBefore);
    // With the flag set, the window's background is the group title colour and no longer white.
    SetColors(&window, true, s);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0, 255, 0));

    QWidget studio;
    auto* alarm = new QLabel("x", &studio);
    alarm->setObjectName("lblAlarm");
    // Tag 4 gives white on red, neither of which is a studio colour of this skin.
    alarm->setProperty("Tag", "4");
    auto* kept = new QLabel("y", &studio);
    kept->setObjectName("lblKept");
    // Tag 255 exempts the label, so its text colour must remain as it was.
    kept->setProperty("Tag", "255");
    const QColor keptBefore = kept->palette().color(QPalette::WindowText);
    auto* untagged = new QLabel("z", &studio);
    untagged->setObjectName("lblUntagged");
    // Left without an object name on purpose, like the inner parts that Qt widgets create for
    // themselves.
    auto* unnamed = new QLabel("internal part", &studio);
    const QColor unnamedBefore = unnamed->palette().color(QPalette::WindowText);
    SetStudioColors(&studio, s);
    EXPECT_EQ(alarm->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(alarm->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(kept->palette().color(QPalette::WindowText), keptBefore);
    // A named label without a Tag follows the skin: the secondary button colour for its text, the
    // studio background behind it.
    EXPECT_EQ(untagged->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(untagged->palette().color(QPalette::Window), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(unnamed->palette().color(QPalette::WindowText), unnamedBefore)
        << "unnamed parts of a widget are no controls of the window";
}
