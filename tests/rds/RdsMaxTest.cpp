// The RDS MAX panel (model 10): the 36-byte data block, the settings file in the program folder,
// the dynamic messages and the song file, the block written to a pty one byte per 2 ms, and the
// end of the panel.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "core/MessageBoxes.h"
#include "core/Windows.h"
#include "core/frmGen_Exit.h"
#include "shell/ShellJumps.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "rds/RdsFixture.h"
#include "rds/frmRDS_RdsMaxInterface.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

using rds::frmRDS_RdsMaxInterface;
using rds::RdsMaxFields;

// QByteArray::fromHex skips characters that are not hex digits, so expected blocks can be written
// in groups with blanks between them. An empty text gives an empty array, which the block table
// uses to mean that the build is refused.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// The first bytes of a group come straight from these fields. Country E, area National and
// reference 49 (hex 31) give E231. TP adds 0x0400, TA adds 0x0010 and Pop M, number 10 shifted
// left by five, adds 0x0140, so the next two bytes are 0550.
RdsMaxFields exampleFields() {
    RdsMaxFields f;
    f.country = "E";
    f.area = "National";
    f.progRef = "49";
    f.pty = "Pop M";
    f.tp = f.ta = f.sendAF = true;
    f.af = {"87.6", "107.9", "None", "None", "None", "None", "None"};
    f.ps = "RADIO   ";
    return f;
}

// Four lead bytes, then four groups of eight: two for the identification, two for flags with the
// group number 0 to 3 in the low bits, two for frequencies and two characters of the name. The
// name pairs therefore sit at offsets 10, 18, 26 and 34. E2 announces two frequencies, 01 is 87.6,
// CC (204) is 107.9 and CD fills the unused places.
const char* const kExampleBlock =
    "2B461601 E2310550E2015241 E2310551CCCD4449 E2310552CDCD4F20 E2310553CDCD2020";

// One departure from the example fields and the block it must give. The change works on a fresh
// copy, so a row describes only its own difference.
struct BlockCase {
    const char* name;
    std::function<void(RdsMaxFields&)> change;
    const char* block;  // empty: the build fails
};

// Covers the block builder without a panel or a line. The rows fall into two kinds: values that
// are replaced by a neutral code and still sent, and values that make the whole build fail with an
// error text.
TEST(RdsMaxBlockTest, TheBlockFollowsTheFieldsAndRefusesWhatCannotBeSent) {
    const std::vector<BlockCase> cases{
        {"example", [](RdsMaxFields&) {}, kExampleBlock},
        {"AF off keeps the codes, count E0", [](RdsMaxFields& f) { f.sendAF = false; },
         "2B461601 E2310550E0015241 E2310551CCCD4449 E2310552CDCD4F20 E2310553CDCD2020"},
        {"dynamic PTY and stereo",
         [](RdsMaxFields& f) { f.dynPty = f.stereo = true; },
         "2B461601 E2310554E2015241 E2310555CCCD4449 E2310556CDCD4F20 E231055BCDCD2020"},
        {"placeholder counts as unset, blank name",
         [](RdsMaxFields& f) {
             // The texts "Freq 1" to "Freq 3" are what the boxes show before a choice is made, so
             // they must not be read as bad frequencies. The count falls to E0 and all places
             // carry CD, while the blank name goes out as eight spaces (20).
             f.af = {"Freq 1", "Freq 2", "Freq 3", "None", "None", "None", "None"};
             f.ps = "";
         },
         "2B461601 E2310550E0CD2020 E2310551CDCD2020 E2310552CDCD2020 E2310553CDCD2020"},
        {"Alarm Test with TP and TA", [](RdsMaxFields& f) { f.pty = "Alarm Test"; },
         "2B461601 E23107D0E2015241 E23107D1CCCD4449 E23107D2CDCD4F20 E23107D3CDCD2020"},
        {"unknown area: the country alone", [](RdsMaxFields& f) { f.area = "Nowhere"; },
         "2B461601 0E310550E2015241 0E310551CCCD4449 0E310552CDCD4F20 0E310553CDCD2020"},
        {"unknown PTY without TP sends 0",
         [](RdsMaxFields& f) {
             // With TP off the flag bytes are plain 0000 to 0003, although the example still has
             // TA set. The same unknown type with TP on is refused in the next row.
             f.pty = "Polka";
             f.tp = false;
         },
         "2B461601 E2310000E2015241 E2310001CCCD4449 E2310002CDCD4F20 E2310003CDCD2020"},
        {"unknown PTY with TP", [](RdsMaxFields& f) { f.pty = "Polka"; }, ""},
        {"programme reference 256", [](RdsMaxFields& f) { f.progRef = "256"; }, ""},
        {"programme reference text", [](RdsMaxFields& f) { f.progRef = "abc"; }, ""},
        {"country of two digits", [](RdsMaxFields& f) { f.country = "10"; }, ""},
        {"frequency below the band", [](RdsMaxFields& f) { f.af[2] = "80"; }, ""},
        {"frequency text", [](RdsMaxFields& f) { f.af[2] = "x"; }, ""},
    };
    // Fields are rebuilt from the example in each round, so the changes do not pile up from row to
    // row.
    for (const BlockCase& c : cases) {
        RdsMaxFields f = exampleFields();
        c.change(f);
        QString error;
        const QByteArray block = rds::buildRdsMaxBlock(f, 1252, &error);
        const QByteArray want = hex(c.block);
        EXPECT_EQ(block.toHex(' '), want.toHex(' ')) << c.name;
        // Ties the two results together: an error text must be there exactly when no block came
        // back, so a caller can go by either one.
        EXPECT_EQ(error.isEmpty(), !want.isEmpty()) << c.name << ": " << error.toStdString();
        if (!want.isEmpty()) {
            EXPECT_EQ(block.size(), rds::kRdsMaxBlockSize) << c.name;
        }
    }
}

TEST(RdsMaxBlockTest, TimeAndDateMessages) {
    // The seconds are there to show that they are dropped. The flag pads the text to the eight
    // characters of a name: " 14=05" is six long and gets two blanks.
    const QDateTime at(QDate(2012, 3, 5), QTime(14, 5, 30));
    EXPECT_EQ(frmRDS_RdsMaxInterface::timeText(at, true), " 14=05  ");
    EXPECT_EQ(frmRDS_RdsMaxInterface::timeText(at, false), " 14=05");
    EXPECT_EQ(frmRDS_RdsMaxInterface::timeText(QDateTime(at.date(), QTime(9, 5)), true), " 09=05  ");
    // The month name follows the system's language, so the expected text is built the same way
    // instead of being fixed. With English settings it is "05.MAR12", eight characters.
    const QString month = QLocale::system().monthName(3, QLocale::ShortFormat).toUpper();
    EXPECT_EQ(frmRDS_RdsMaxInterface::dateText(at.date()), "05." + month + "12");
}

// Takes the place of the notification area, so that a test decides whether there is one. The panel
// owns this object and destroys it, which is why the count is kept outside, behind a pointer that
// must outlive the panel.
class FakeTray : public rds::RdsMaxTray {
public:
    explicit FakeTray(bool present, int* shown) : m_present(present), m_shown(shown) {}
    bool available() const override { return m_present; }
    void showIcon(const QString&) override { ++*m_shown; }
    void hideIcon() override {}

private:
    bool m_present;
    int* m_shown;
};

// Shared ground for the panel tests. Message boxes are recorded instead of shown, and the panel's
// ways out (ending the program, showing the settings, taking the link off line) become counters or
// calls on the fixture's engine, so a test can check them without leaving the process.
class RdsMaxPanelTest : public RdsFixture {
protected:
    void SetUp() override {
        RdsFixture::SetUp();
        // The answer is read when a box comes up, not when this is set, so a test can change it
        // between two questions.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.title + ": " + r.text;
            return answer;
        });
    }
    // The panel goes first, because its unload writes the settings file and needs the rest of the
    // fixture still in place. Deleting an empty pointer is harmless, so a test may have unloaded
    // the panel already.
    void TearDown() override {
        delete panel;
        setMessageBoxPresenter({});
        deleteTopLevelWindows();
        RdsFixture::TearDown();
    }
    // Replaces any panel that is still there. Deleting the old one saves its fields, and the new
    // one then loads that file, so use writeSettings first when a test needs given contents. The
    // callbacks are set after construction, so they do not see what the constructor does.
    frmRDS_RdsMaxInterface* makePanel(bool tray = true) {
        delete panel;
        panel = new frmRDS_RdsMaxInterface(std::make_unique<FakeTray>(tray, &trayShown));
        panel->terminateProgram = [this] { ++ends; };
        panel->showRdsSettings = [this] { ++settingsShown; };
        panel->takeLinkOffLine = [this] { engine->cmdOnLine_Click(); };
        return panel;
    }
    QString settingsPath() const { return App::path() + "/Databases/RDS_SET2.bnr"; }
    // A file that cannot be opened gives the same empty result as an empty one. Tests that care
    // about the difference check QFile::exists.
    QByteArray settingsBytes() const {
        QFile f(settingsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeSettings(const QByteArray& bytes) {
        delete panel;  // its unload saves: the file is written after it
        panel = nullptr;
        QFile f(settingsPath());
        // A failed ASSERT leaves only this helper, not the test that called it. On success the
        // file is closed when f goes out of scope, so its contents are complete before the next
        // makePanel.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Runs the event loop while reading the encoder's side of the line.
    QByteArray collect(int atLeast, int timeoutMs = 3000) {
        // Stops at the first moment the count is reached, and can return more than asked. After
        // the timeout it returns what came, so callers check the size. A count of zero or less
        // returns at once, and a count of 1 with a short timeout serves to show that the line
        // stays silent.
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.size() < atLeast && t.elapsed() < timeoutMs) {
            // The panel writes its block from this same thread, a byte at a time, so the event
            // loop has to run or nothing would arrive to be read.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            got += pty.read(1, 1 << 16);
        }
        return got;
    }
    // Runs the event loop for a fixed time without reading the line, so bytes sent meanwhile
    // remain for a later collect or drain.
    void settle(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The same values as exampleFields, entered through the widgets. The name is left out because
    // TransmitPSN supplies it. The frequency boxes count from 1, while the af list counts from 0:
    // AFfreq[1] matches af[0].
    void setExampleFields() {
        panel->PIcountry->setCurrentText("E");
        panel->PIareacoverage->setCurrentText("National");
        panel->PIprogref->setCurrentText("49");
        panel->PIpty->setCurrentText("Pop M");
        panel->PItp->setChecked(true);
        panel->PIta->setChecked(true);
        panel->PIsendAF->setChecked(true);
        panel->AFfreq[1]->setCurrentText("87.6");
        panel->AFfreq[2]->setCurrentText("107.9");
        for (int n = 3; n <= 7; ++n) panel->AFfreq[std::size_t(n)]->setCurrentText("None");
    }

    QPointer<frmRDS_RdsMaxInterface> panel;  // an unloaded panel goes by itself
    QStringList boxes;
    int answer = kMsgOk;
    int ends = 0, settingsShown = 0, trayShown = 0;
};

// Checks the file format from both sides: what a panel writes when it finds no file, and that a
// filled file survives loading and saving byte for byte. A change to the order or number of lines
// shows up here first.
TEST_F(RdsMaxPanelTest, AFirstStartWritesTheDefaultFileAndLoadThenSaveIsIdentical) {
    QFile::remove(settingsPath());
    makePanel();
    EXPECT_EQ(panel->SettingsFile, settingsPath());
    EXPECT_EQ(panel->windowTitle(), "Brivon RDS Interface v2.0");
    // From 87.6 to 107.9 in steps of 0.1 there are 204 frequencies, and one more item stands
    // before them at index 0. Item 5 is 87.6 + 0.4, written "88" without a decimal.
    EXPECT_EQ(panel->AFfreq[1]->count(), 205);
    EXPECT_EQ(panel->AFfreq[1]->itemText(1), "87.6");
    EXPECT_EQ(panel->AFfreq[1]->itemText(5), "88");
    panel->exit_Click();
    settle(20);
    EXPECT_EQ(ends, 1);  // the program's orderly end, not an abrupt one
    // The 59 lines are 6 for the port, the update switch and the static texts, 30 for fifteen
    // messages with their times, 6 from the time switch to the programme type, 8 switches, 7
    // frequencies, and the song file with its switch.
    QStringList want{"COM 1", "0", "", "1", "", "1"};
    for (int n = 1; n <= 15; ++n) want << "" << "0";
    want << "0" << "0" << "1" << "Local" << "0" << "Undefined";
    for (int n = 0; n < 8; ++n) want << "0";
    for (int n = 1; n <= 7; ++n) want << QString("Freq %1").arg(n);
    want << "" << "0";
    ASSERT_EQ(want.size(), 59);
    const QByteArray first = settingsBytes();
    EXPECT_EQ(QString::fromLatin1(first), want.join("\r\n") + "\r\n");

    // A set with texts, blanks and frequencies comes back unchanged.
    QStringList lines = want;
    // The list counts from 0, so lines[n] is line n + 1 of the file: message n has its text at
    // index 6 + 2(n - 1), which puts index 34 at message 15. The é proves that the texts pass
    // through the system code page both ways.
    lines[0] = "COM 9";
    lines[1] = "1";
    lines[2] = "Café FM";
    lines[34] = " 14=05  ";
    lines[38] = "E";
    lines[44] = "1";
    lines[50] = "87.6";
    lines[51] = "107.9";
    lines[57] = App::path() + "/song.txt";
    const QByteArray file = CodePage::toSystem(lines.join("\r\n") + "\r\n");
    writeSettings(file);
    makePanel();
    EXPECT_EQ(panel->sPS->text(), "Café FM");
    EXPECT_EQ(panel->AFfreq[2]->currentText(), "107.9");
    EXPECT_TRUE(panel->AFfreq[1]->isEnabled());
    // Loading opens the first box only, because the AF switch is on. A loaded frequency does not
    // open the box after it; that happens when the user picks one.
    EXPECT_FALSE(panel->AFfreq[2]->isEnabled());
    EXPECT_TRUE(panel->AutoUpdate.isActive());
    EXPECT_TRUE(panel->PSsongupdClick->isEnabled() == false);  // line 59 "0"
    panel->rdssave_Click();
    EXPECT_EQ(settingsBytes(), file);
    EXPECT_TRUE(takeErrors().isEmpty());
}

// A settings file is read line by line with defaults standing in for what is absent. The unusable
// second line does not stop the third from being taken, and the whole file costs one error report,
// not one per absent line.
TEST_F(RdsMaxPanelTest, AShortOrDamagedFileKeepsTheDefaultsAndTheNextSaveIsWhole) {
    writeSettings("COM 2\r\nmaybe\r\nHELLO\r\n");
    makePanel();
    EXPECT_EQ(panel->comport->currentText(), "COM 2");
    EXPECT_EQ(panel->sPS->text(), "HELLO");
    EXPECT_FALSE(panel->AutoUpdateClick->isChecked());
    EXPECT_EQ(panel->PIareacoverage->currentText(), "Local");
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("RDS_SET2.bnr")) << errors[0].toStdString();
    panel->cmdExitRDS_Click();
    EXPECT_EQ(settingsShown, 1);
    const QList<QByteArray> saved = settingsBytes().split('\n');
    // Splitting after the final line end leaves an empty last piece, hence 60 pieces for 59 lines.
    // The carriage return stays on each line because the split is at the line feed.
    EXPECT_EQ(saved.size(), 60);  // 59 lines and the end
    EXPECT_EQ(saved[0], "COM 2\r");
    EXPECT_EQ(saved[1], "0\r");
}

// The call itself opens the port and returns 0, while the bytes follow as the event loop runs.
// "Radio" is put in capitals and padded to eight, which makes the result equal to the example
// block.
TEST_F(RdsMaxPanelTest, TransmitPSNSendsTheWholeBlockOnThePty) {
    makePanel();
    setExampleFields();
    EXPECT_EQ(panel->TransmitPSN("Radio"), 0);
    EXPECT_TRUE(panel->port().PortOpen());
    const QByteArray got = collect(36);
    EXPECT_EQ(got.toHex(' '), hex(kExampleBlock).toHex(' '));
    EXPECT_EQ(panel->sPS->text(), "RADIO   ");
    // The eleven characters keep their first eight.
    panel->TransmitPSN("Jazz FM 101");
    EXPECT_EQ(collect(36).mid(10, 2), "JA");
    EXPECT_EQ(panel->sPS->text(), "JAZZ FM ");
    EXPECT_TRUE(takeErrors().isEmpty());
}

// A send in progress is not interrupted and does not build a queue. TWO is asked for while ONE is
// on its way and is then replaced by THREE, so three requests give two blocks, 72 bytes.
TEST_F(RdsMaxPanelTest, SendsAskedForDuringASendAreCoalescedAndTheClockKeepsTicking) {
    makePanel();
    panel->TransmitPSN("ONE");
    panel->TransmitPSN("TWO");
    panel->TransmitPSN("THREE");
    QByteArray got = collect(72);
    // A thousand bytes can't arrive here, so this waits the full 300 ms and would pick up a third
    // block.
    got += collect(1000, 300);  // nothing more follows
    ASSERT_EQ(got.size(), 72);
    // The three pairs hold the first six characters of the name. The second block repeats the same
    // offsets 36 bytes further on.
    EXPECT_EQ(got.mid(10, 2) + got.mid(18, 2) + got.mid(26, 2), "ONE   ");
    EXPECT_EQ(got.mid(36 + 10, 2) + got.mid(36 + 18, 2) + got.mid(36 + 26, 2), "THREE ");

    // Ten back-to-back sends leave the studio's RDS ticks at their rate.
    int ticks = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        // Every seventh tick is 70 ms, close to the 72 ms that 36 bytes take at one per 2 ms, so
        // the line is kept nearly busy. The check on sending() keeps this from relying on the
        // coalescing tested above.
        if (ticks % 7 == 0 && !panel->sending()) panel->TransmitPSN("AGAIN");
    });
    tick.start();
    QElapsedTimer t;
    t.start();
    got = collect(360, 5000);
    // Taken before the timer stops, so that ticks and time cover the same stretch. Over 1000 ms
    // 100 ticks are due and 60 are enough, which leaves room for a slow machine but not for a send
    // that blocks the loop.
    const qint64 ms = t.elapsed();
    tick.stop();
    EXPECT_GE(got.size(), 360);
    EXPECT_GE(ticks, int(ms / 10 * 0.6)) << ticks << " ticks in " << ms << " ms";
}

// The engine holds the line, while the panel has no port open. A manual send must then fail once,
// call takeLinkOffLine and write nothing. The earlier drain clears the line so that the last check
// speaks for this send alone.
TEST_F(RdsMaxPanelTest, SendNowOnAClosedPortReportsOnceAndTakesTheLinkOffLine) {
    connect(14);
    ASSERT_TRUE(engine->online());
    drain();
    makePanel();
    panel->Send->click();
    settle(50);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("SendData")) << errors[0].toStdString();
    EXPECT_FALSE(engine->online());
    EXPECT_EQ(engine->lblRDSlabel, "Off Line");
    EXPECT_EQ(panel->SendProgress->value(), 0);
    EXPECT_TRUE(drain().isEmpty());
}

// The first line of the file is split at " - ": the artist goes to message 11 and the title to
// messages 12 and 13, eight characters each. Later lines are ignored.
TEST_F(RdsMaxPanelTest, TheSongFileFillsThreeMessagesOrGivesTheFormatError) {
    makePanel();
    const QString song = App::path() + "/song.txt";
    auto writeSong = [&](const QString& text) {
        QFile f(song);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CodePage::fromUnicode(text, 1252));
    };
    struct Case {
        const char* line;
        const char* m11;
        const char* m12;
        const char* m13;
    };
    // A title of 17 characters fills two messages and loses its last letter. A short one leaves
    // message 13 empty, and a second separator ends the title, so "extra" is dropped.
    const std::vector<Case> cases{{"Artist Name - A Very Long Title\r\nnext\r\n", "Artist N",
                                   "A Very L", "ong Titl"},
                                  {"Band - Song\r\n", "Band", "Song", ""},
                                  {"Café - Señor - extra\r\n", "Café", "Señor", ""}};
    for (const Case& c : cases) {
        writeSong(QString::fromUtf8(c.line));
        panel->SongFile = song;
        // Message 13 takes over this time when it carries text and gets "0" when it is empty, so
        // an empty part takes no turn.
        panel->dPSl[12]->setCurrentText("3");
        panel->UpdateSongMessages();
        EXPECT_EQ(panel->dPS[11]->text(), QString::fromUtf8(c.m11)) << c.line;
        EXPECT_EQ(panel->dPS[12]->text(), QString::fromUtf8(c.m12)) << c.line;
        EXPECT_EQ(panel->dPS[13]->text(), QString::fromUtf8(c.m13)) << c.line;
        EXPECT_EQ(panel->dPSl[13]->currentText(), *c.m13 ? "3" : "0") << c.line;
        EXPECT_FALSE(panel->dPS[11]->isEnabled());
    }
    EXPECT_TRUE(boxes.isEmpty());

    // Three ways to fail with the same outcome: a line without a separator, an empty file and, for
    // the null entry, no file at all.
    for (const char* bad : std::vector<const char*>{"Nothing here\r\n", "", nullptr}) {
        if (bad) writeSong(bad);
        else QFile::remove(song);
        // A failure clears the file name and disables the switch, so both are set up again in each
        // round.
        panel->SongFile = song;
        panel->PSsongupdClick->setEnabled(true);
        panel->UpdateSongMessages();
        ASSERT_EQ(boxes.size(), 1) << (bad ? bad : "missing");
        EXPECT_EQ(boxes.takeFirst(), "SongUpdate: File or Format Error!");
        EXPECT_TRUE(panel->SongFile.isEmpty());
        EXPECT_FALSE(panel->PSsongupdClick->isEnabled());
    }
    // Switching the update on with an empty first line keeps the box checked and the error texts.
    writeSong("\r\n");
    panel->SongFile = song;
    panel->PSsongupdClick->setEnabled(true);
    panel->PSsongupdClick->setChecked(true);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(panel->PSsongupdClick->isChecked());
    EXPECT_EQ(panel->dPS[11]->text(), "(FORMAT)");
    EXPECT_EQ(panel->dPS[12]->text(), "(ERROR) ");
}

// The panel reads a fixed clock, and the tick is called by hand, so the change of minute does not
// depend on real time. A block may go out only when the text to be shown has changed.
TEST_F(RdsMaxPanelTest, AutomaticUpdateWritesTheTimeOnceAMinute) {
    FixedClock clock(2012, 3, 5, 14, 5, 25);
    // These 38 lines end with the time and date switches on. The rest of the 59 is absent, which
    // explains the one error taken below.
    QStringList lines{"COM 1", "1", "", "1", "", "1"};
    for (int n = 1; n <= 15; ++n) lines << "" << "0";
    lines << "1" << "1";
    writeSettings((lines.join("\r\n") + "\r\n").toLatin1());
    makePanel();
    EXPECT_TRUE(panel->PStimeClick->isChecked());
    EXPECT_EQ(panel->dPS[14]->text(), " 14=05");
    EXPECT_EQ(takeErrors().size(), 1);  // the short file
    panel->TransmitPSN("X");             // opens the port; the send pads the time to eight
    EXPECT_EQ(collect(36).size(), 36);
    EXPECT_EQ(panel->dPS[14]->text(), " 14=05  ");
    panel->AutoUpdate_Timer();  // 14:05:25 again: nothing new
    EXPECT_TRUE(collect(1, 200).isEmpty());
    // 14:05:25 plus 35 seconds is 14:06:00, the first moment with a new text.
    clock.advanceMs(35000);
    panel->AutoUpdate_Timer();
    EXPECT_EQ(panel->dPS[14]->text(), " 14=06  ");
    // One block, written a byte every 2 ms however slow the machine is, and nothing after it.
    EXPECT_EQ(collect(36).size(), 36);
    EXPECT_TRUE(collect(1, 150).isEmpty());
    EXPECT_EQ(takeErrors(), QStringList());
}

// Tells apart the ways a panel goes out of sight. The close box saves and returns to the settings,
// minimising hides it only if there is a notification area, and an unload from outside saves
// without calling either way out.
TEST_F(RdsMaxPanelTest, TheCloseBoxSavesAndReturnsAndMinimisingFollowsTheTray) {
    QFile::remove(settingsPath());
    makePanel(false);
    panel->show();
    panel->close();
    EXPECT_TRUE(QFile::exists(settingsPath()));
    EXPECT_EQ(settingsShown, 1);
    EXPECT_EQ(ends, 0);
    // Without a notification area a minimised panel stays an ordinary window.
    panel->show();
    panel->showMinimized();
    settle(30);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(trayShown, 0);
    makePanel(true);
    panel->show();
    panel->showMinimized();
    settle(30);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(trayShown, 1);
    panel->mnuRestore_Click();
    EXPECT_TRUE(panel->isVisible());

    // The program's end unloads the panel: it saves at once and ends nothing itself.
    panel->sPS->setText("ATEND");
    UnloadWindow(panel);
    // Deferred deletions are not carried out by the posting itself, and no event loop runs here,
    // so they are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(settingsBytes().contains("\r\nATEND\r\n"));
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(settingsShown, 1);
}

}  // namespace
}  // namespace brivon::test

namespace brivon::test {
namespace {

class RdsMaxEngineTest : public RdsMaxPanelTest {};

// Goes the whole way from the engine's tick through the driver and the panel to the line. The
// driver has to be installed before connect, because connecting is what loads the panel.
TEST_F(RdsMaxEngineTest, TheEngineSendsModelTenThroughThePanelOnThePty) {
    rds::installRdsMaxDriver();
    connect(10);
    ASSERT_TRUE(engine->online());
    ASSERT_TRUE(frmRDS_RdsMaxInterface::loaded());
    // The driver made this panel, so the fixture's own pointer stays empty. The callback has to be
    // set here, and the test deletes the panel itself at the end.
    frmRDS_RdsMaxInterface* max = frmRDS_RdsMaxInterface::instance();
    EXPECT_FALSE(max->isVisible());  // loaded at Connect, not shown
    max->takeLinkOffLine = [this] { engine->cmdOnLine_Click(); };
    engine->PSText = "RADIO   ";
    engine->PSPending = true;
    QByteArray got;
    for (int tick = 0; tick < 20 && got.isEmpty(); ++tick) {
        engine->Timer3_Timer();
        got = collect(36, 200);
    }
    // Completes a block that was caught part way. With 36 bytes already there the count is zero
    // and this returns at once.
    got += collect(36 - int(got.size()));
    // The default settings show through: country 1, area Local and reference 0 give 1000, no flags
    // are set, and E0 followed by CD means no frequencies.
    EXPECT_EQ(got.toHex(' '),
              hex("2B461601 10000000E0CD5241 10000001CDCD4449 10000002CDCD4F20 10000003CDCD2020")
                  .toHex(' '));
    EXPECT_TRUE(engine->online());
    EXPECT_TRUE(takeErrors().isEmpty());
    delete max;
}

TEST_F(RdsMaxPanelTest, TheFrequencyChainTheAfSwitchAndNew) {
    makePanel();
    panel->show();
    panel->PIsendAF->setChecked(true);
    EXPECT_TRUE(panel->AFfreq[1]->isEnabled());
    EXPECT_FALSE(panel->AFfreq[2]->isEnabled());
    struct Pick {
        int box;
        const char* item;
        std::vector<bool> enabledAfter;  // boxes 1..7
    };
    // The picks build on each other. A frequency opens the next box, None in the last open box
    // changes nothing, and None in box 1 closes all that follow it.
    const std::vector<Pick> picks{
        {1, "87.6", {true, true, false, false, false, false, false}},
        {2, "88", {true, true, true, false, false, false, false}},
        {3, "None", {true, true, true, false, false, false, false}},
        {3, "90.1", {true, true, true, true, false, false, false}},
        {1, "None", {true, false, false, false, false, false, false}},
    };
    for (const Pick& p : picks) {
        QComboBox* box = panel->AFfreq[std::size_t(p.box)];
        const int index = box->findText(p.item);
        ASSERT_GE(index, 0) << p.item;
        box->setCurrentIndex(index);
        // Changing the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the test emits it to set the chain going.
        emit box->activated(index);
        for (int n = 1; n <= 7; ++n)
            EXPECT_EQ(panel->AFfreq[std::size_t(n)]->isEnabled(), p.enabledAfter[std::size_t(n - 1)])
                << "box " << n << " after " << p.item << " in " << p.box;
    }
    panel->PIsendAF->setChecked(false);
    for (int n = 1; n <= 7; ++n) {
        // The placeholder texts return, and the block builder counts those as unset, so no old
        // frequency can be sent after the switch goes off.
        EXPECT_EQ(panel->AFfreq[std::size_t(n)]->currentText(), QString("Freq %1").arg(n));
        EXPECT_FALSE(panel->AFfreq[std::size_t(n)]->isEnabled());
    }
    // The preview flags follow their boxes.
    panel->PItp->setChecked(true);
    panel->DIstereo->setChecked(true);
    EXPECT_EQ(panel->PrevTP->text() + panel->PrevTA->text() + panel->PrevST->text(), "TPST");

    // New asks; No keeps everything, Yes empties the messages and keeps the identification.
    panel->PIcountry->setCurrentText("E");
    panel->sPS->setText("KEEP");
    panel->dPS[3]->setText("MSG");
    answer = kMsgNo;
    panel->rdsnew_Click();
    EXPECT_EQ(panel->sPS->text(), "KEEP");
    answer = kMsgYes;
    panel->rdsnew_Click();
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], "New RDS Config File: Non-saved data will be lost. Are you sure?");
    EXPECT_TRUE(panel->sPS->text().isEmpty());
    EXPECT_TRUE(panel->dPS[3]->text().isEmpty());
    EXPECT_EQ(panel->sPSl->currentText(), "0");
    EXPECT_EQ(panel->PIcountry->currentText(), "E");
    EXPECT_TRUE(panel->PItp->isChecked());

    // Clearing the dynamic messages zeroes their times and disables them; texts stay.
    panel->dPS[2]->setText("STAYS");
    panel->dPSl[2]->setCurrentText("4");
    panel->PSdynEna->setChecked(false);
    EXPECT_EQ(panel->dPS[2]->text(), "STAYS");
    EXPECT_EQ(panel->dPSl[2]->currentText(), "0");
    EXPECT_FALSE(panel->dPS[2]->isEnabled());
}

// The timers' handlers are called by hand with no event loop between them, so the panel's own
// timers cannot add steps. The time given to a text, in seconds, becomes the interval until the
// next step.
TEST_F(RdsMaxPanelTest, ThePreviewsStepThroughTheMessagesAndTheRadioText) {
    makePanel();
    panel->sPS->setText("STATIC");
    panel->sPSl->setCurrentText("2");
    panel->dPS[1]->setText("ONE");
    panel->dPSl[1]->setCurrentText("3");
    panel->dPS[2]->setText("SKIPPED");  // time "0"
    panel->RTtext->setText("  Hi ");
    panel->Send->click();  // closed port: the send fails, the previews start all the same
    settle(20);
    EXPECT_EQ(takeErrors().size(), 1);
    EXPECT_EQ(panel->Preview.interval(), 2000);
    panel->Preview_Timer();
    EXPECT_EQ(panel->PrevPS->text(), "STATIC  ");
    EXPECT_EQ(panel->Preview.interval(), 2000);
    panel->Preview_Timer();
    EXPECT_EQ(panel->PrevPS->text(), "ONE     ");
    EXPECT_EQ(panel->Preview.interval(), 3000);
    // Message 2 has time "0", so it is passed over: the display goes blank and the next step
    // follows after 1 ms.
    panel->Preview_Timer();
    EXPECT_TRUE(panel->PrevPS->text().isEmpty());
    EXPECT_EQ(panel->Preview.interval(), 1);
    // Thirteen more steps complete a round of sixteen, one for the static name and fifteen for the
    // messages.
    for (int n = 3; n <= 15; ++n) panel->Preview_Timer();
    EXPECT_EQ(panel->previewTag, 0);  // back to the static name

    // The radio text, trimmed, led in by eight blanks, one character per step.
    QStringList shown;
    // The text becomes eight blanks, HI and one blank, 11 characters. Step n shows it from
    // position n on, and the start wraps after position 9, so the closing blank is not shown
    // alone.
    for (int n = 0; n < 12; ++n) {
        panel->RTpreview_Timer();
        shown << panel->PrevRT->text();
    }
    EXPECT_EQ(shown[0], "        HI ");
    EXPECT_EQ(shown[8], "HI ");
    EXPECT_EQ(shown[9], "I ");           // the last character and the blank
    EXPECT_EQ(shown[10], "        HI ");  // then from the first position again
}

}  // namespace
}  // namespace brivon::test

namespace brivon::test {
namespace {

// With a player running, exit saves first and then asks. Cancel must leave the end count at 0 and
// OK must raise it to 1.
TEST_F(RdsMaxPanelTest, ExitWhileTheStudioPlaysAsksAndNoKeepsTheProgramRunning) {
    makePanel();
    navigationHooks().anyStudioPlayerPlaying = [] { return true; };
    struct Answer {
        bool cancel;
        int endsAfter;
    };
    for (const Answer& a : {Answer{true, 0}, Answer{false, 1}}) {
        QFile::remove(settingsPath());
        int asked = 0;
        // The question has to be answered while exit_Click or the event loop after it is running,
        // so a timer with no delay waits for the window. It stops before the click, which keeps it
        // from answering twice.
        QTimer answerer;
        answerer.setInterval(0);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (!frmGen_Exit::loaded() || !frmGen_Exit::instance()->isVisible()) return;
            ++asked;
            answerer.stop();
            (a.cancel ? frmGen_Exit::instance()->cmdCancel : frmGen_Exit::instance()->cmdOK)->click();
        });
        answerer.start();
        panel->exit_Click();
        EXPECT_TRUE(QFile::exists(settingsPath()));  // saved before the question
        settle(100);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(ends, a.endsAfter) << (a.cancel ? "cancel" : "confirm");
    }
    // The hook is shared by the whole process, so it is cleared lest later tests also find a
    // player running.
    navigationHooks().anyStudioPlayerPlaying = {};
}

}  // namespace
}  // namespace brivon::test

namespace brivon::test {
namespace {

// Lines 1..59 of a settings file with the given lines changed (1-based).
QByteArray settingsWith(const std::map<int, QString>& changed) {
    QStringList l{"COM 1", "0", "", "1", "", "1"};
    for (int n = 1; n <= 15; ++n) l << "" << "0";
    l << "0" << "0" << "1" << "Local" << "0" << "Undefined";
    for (int n = 0; n < 8; ++n) l << "0";
    for (int n = 1; n <= 7; ++n) l << QString("Freq %1").arg(n);
    l << "" << "0";
    // The keys are file lines from 1 to 59, the list counts from 0: key 37 changes l[36]. A key
    // outside that range would reach past the list.
    for (const auto& [line, value] : changed) l[line - 1] = value;
    return CodePage::toSystem(l.join("\r\n") + "\r\n");
}

// The song update has its own switch and works with automatic update off, while time and date
// depend on it. Each block in braces closes the song file, so the panel reads complete contents.
TEST_F(RdsMaxPanelTest, TheAutomaticUpdateSwitchFollowsTheFileAndTheSongStepSends) {
    const QString song = App::path() + "/song.txt";
    {
        QFile f(song);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Band - Song\r\n");
    }
    // Automatic update off: time and date stay disabled even when the file checks them.
    writeSettings(settingsWith({{37, "1"}, {38, "1"}, {58, song}, {59, "1"}}));
    // The engine takes the line before the panel loads, so a send during loading would fail and
    // pull the link off line.
    connect(14);
    ASSERT_TRUE(engine->online());
    makePanel();
    settle(30);
    // The song loaded as on sends nothing while no port is open: the link stays on line.
    EXPECT_TRUE(takeErrors().isEmpty());
    EXPECT_TRUE(engine->online());
    engine->cmdOnLine_Click();  // the panel takes the line next
    EXPECT_FALSE(panel->AutoUpdate.isActive());
    EXPECT_FALSE(panel->PStimeClick->isEnabled());
    EXPECT_FALSE(panel->PSdateClick->isEnabled());
    EXPECT_TRUE(panel->PSsongupdClick->isChecked());
    EXPECT_TRUE(panel->PSsongupdClick->isEnabled());
    EXPECT_EQ(panel->SongTitle, "Song");
    boxes.clear();

    // On, with a song file: the tick sends once when the title changes, and a broken file
    // switches the song update off after the message.
    writeSettings(settingsWith({{2, "1"}, {58, song}, {59, "1"}}));
    makePanel();
    EXPECT_TRUE(panel->AutoUpdate.isActive());
    EXPECT_TRUE(panel->PStimeClick->isEnabled());
    panel->TransmitPSN("OPEN");
    collect(72);
    // Takes up whatever is still coming after the opening send, so that the silence checked next
    // belongs to the tick alone.
    collect(100, 150);
    panel->AutoUpdate_Timer();  // the same title: nothing
    EXPECT_TRUE(collect(1, 150).isEmpty());
    {
        QFile f(song);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Other Band - Another Song\r\n");
    }
    // The tick compares the title in the file with the one it remembered, so the new title gives
    // one block.
    panel->AutoUpdate_Timer();
    // One block, written a byte every 2 ms however slow the machine is, and nothing after it.
    EXPECT_EQ(collect(36).size(), 36);
    EXPECT_TRUE(collect(1, 150).isEmpty());
    EXPECT_EQ(panel->dPS[12]->text(), "ANOTHER ");  // the send puts it in capitals
    {
        QFile f(song);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no separator\r\n");
    }
    panel->AutoUpdate_Timer();
    EXPECT_EQ(boxes, QStringList{"SongUpdate: File or Format Error!"});
    EXPECT_FALSE(panel->PSsongupdClick->isChecked());
    EXPECT_TRUE(panel->SongFile.isEmpty());
    panel->rdssave_Click();
    EXPECT_TRUE(settingsBytes().endsWith("Freq 7\r\n\r\n0\r\n"));  // no song file stored
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
}  // namespace brivon::test
