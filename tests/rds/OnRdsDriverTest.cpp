// The ON-RDS driver (model 11): its settings in the per-user program settings, the window's
// lists and options that store each change at once, the PS and RT entry, and the three senders
// on a pty mapped as COM1, read back byte for byte from the encoder's side.
#include <QFocusEvent>
#include <QSerialPort>
#include <QTest>

#include "core/AppInfo.h"
#include "platform/settings/SettingsStore.h"
#include "rds/RdsEncoderSettings.h"
#include "rds/RdsFixture.h"
#include "rds/frmRDS_OnRdsDriver.h"
#include "rds/frmRDS_Properties.h"
#include "core/WindowGeometry.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

using rds::frmRDS_OnRdsDriver;
using rds::frmRDS_Properties;
using rds::rdsEncoderSettings;

// Reads one key straight from the store. The fallback "<absent>" keeps a key that was never
// written apart from one stored as an empty text.
QString stored(const QString& key) {
    return ProgramSettings::getSetting(rds::kRdsSettingsApp, rds::kRdsSettingsSection, key,
                                       QStringLiteral("<absent>"));
}
// A failed ASSERT here leaves only this helper: the failure is recorded, but the calling test runs
// on.
void store(const QString& key, const QString& value) {
    ASSERT_TRUE(
        ProgramSettings::saveSetting(rds::kRdsSettingsApp, rds::kRdsSettingsSection, key, value));
}

// One command as the encoder reads it: 0x00, the word, 0x01, the data and, when closed, 0x02.
QByteArray frame(const QByteArray& word, const QByteArray& data, bool closed = true) {
    // The leading zero is built as a counted array because a "\0" literal would end at once and
    // add nothing. frame("TP", "1", false) gives the bytes 00 54 50 01 31.
    QByteArray f = QByteArray(1, '\0') + word + '\x01' + data;
    if (closed) f += '\x02';
    return f;
}
// Going through quint8 turns a value above 127, such as 0xE5, into one raw byte whether or not
// char is signed.
QByteArray byte(int value) { return QByteArray(1, char(quint8(value))); }

// Runs each test on a driver window created by open(), with the pty as its port. The settings
// object is shared by the whole process, so it is reset both before and after a test.
class OnRdsDriverTest : public RdsFixture {
protected:
    void SetUp() override {
        RdsFixture::SetUp();
        rdsEncoderSettings() = {};
        // Port 1 is the pty. Without this key the default of 2 would apply, a port with no device
        // behind it.
        store("COMSelected", "1");
    }
    void TearDown() override {
        // Deleting the window saves the settings, so it comes before they are reset and before the
        // base fixture is torn down. The pointer is null when no window was opened, which delete
        // accepts.
        delete window.data();
        deleteTopLevelWindows();
        rdsEncoderSettings() = {};
        RdsFixture::TearDown();
    }
    // Replaces an open window with a new one. The old one goes first because its destructor still
    // saves, and the new one must read what that left. The callback is swapped for a counter, so a
    // test can see the close box ask for the RDS settings.
    frmRDS_OnRdsDriver* open() {
        delete window.data();
        window = new frmRDS_OnRdsDriver;
        window->showRdsSettings = [this] { ++settingsShown; };
        return window;
    }
    // Focus changes reach a control only while its window is active, so tests that use leave()
    // call this first.
    void showActive() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Moves the input focus from one control to another, as the user's Tab does.
    void leave(QWidget* from, QWidget* to) {
        // Both ends are checked, since a disabled or hidden control takes no focus; the first one
        // would then never lose it and its commit would not run.
        from->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(from->hasFocus()) << from->objectName().toStdString();
        to->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(to->hasFocus()) << to->objectName().toStdString();
    }
    // Takes the list number 1 to 7. The window's array starts at 0, whereas the settings' AF array
    // is used from index 1, so AF[n] belongs to af(n).
    QComboBox* af(int n) { return window->AFList[std::size_t(n - 1)]; }
    // Takes what has arrived at the encoder's side since the last call, so a test can compare one
    // send at a time.
    QByteArray sent() { return drain(80); }

    // Becomes null by itself when the window is deleted, so the deletes in open() and TearDown
    // never meet a stale pointer.
    QPointer<frmRDS_OnRdsDriver> window;
    int settingsShown = 0;
};

// ------------------------------------------------------------------------------------- store

TEST_F(OnRdsDriverTest, AnEmptyStoreLoadsTheDefaultsAndASaveWritesEveryKeyInOneSet) {
    // Drops the whole section, including the COMSelected that SetUp wrote; otherwise the port
    // would load as 1 and not as its default 2.
    ASSERT_TRUE(ProgramSettings::deleteSetting(rds::kRdsSettingsApp, rds::kRdsSettingsSection));
    rds::LoadRdsSettings();
    // A reference to the shared object, so it also shows the result of every later load.
    const rds::RdsEncoderSettings& s = rdsEncoderSettings();
    EXPECT_EQ(s.CountryCode, 3);
    EXPECT_EQ(s.ECC, 3);
    EXPECT_EQ(s.COMSelected, 2);
    EXPECT_EQ(s.AreaCoverage, 1);
    EXPECT_EQ(s.ProgramReference, 128);
    EXPECT_EQ(s.MODE, 1);
    EXPECT_EQ(s.BaseAddress, 10);
    EXPECT_EQ(s.RTSwitch, 1);
    for (qint16 d : {s.PSDelay, s.AutoPSDelay, s.TurboPSDelay}) EXPECT_EQ(d, 2);
    // The numbers are positions in the frequency list, where item n stands for 87.5 + n/10 MHz:
    // 100 is 97.5 and 106 is 98.1.
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(s.AF[std::size_t(n)], 99 + n);
    for (qint16 d : s.DId) EXPECT_EQ(d, 1);
    for (bool b : {s.AutoPSSplit, s.ScrollPS, s.TrayAtStart, s.InsertTime, s.InsertDate})
        EXPECT_TRUE(b);
    EXPECT_FALSE(s.TransmitAF);
    EXPECT_TRUE(s.RT.startsWith("Brivon Radio "));
    EXPECT_TRUE(s.RT.endsWith("example.invalid"));
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(s.RTs[std::size_t(k)], s.RT);
    EXPECT_EQ(s.WinAmpVersion, "Studio");
    EXPECT_EQ(s.GetMP3Tag, "c:\\program files\\Winamp\\SongName.txt");
    EXPECT_TRUE(takeErrors().isEmpty());

    rds::SaveRdsSettings();
    const auto texts = rds::rdsSettingsTexts(s);
    QStringList keys;
    for (const auto& [key, value] : texts) keys << key;
    // The positions checked below add up: 13 keys up to PS, PS1 to PS99 at 13 to 111, PSDelay at
    // 112, PSDelay1 to PSDelay100 at 113 to 212, and 33 more up to GetMP3Tag at 245.
    ASSERT_EQ(keys.size(), 246);
    EXPECT_EQ(keys.mid(0, 13),
              (QStringList{"ECC", "CountryCode", "PortSelected", "COMSelected", "AreaCoverage",
                           "ProgramReference", "MODE", "TransmitAF", "TP", "TA", "MS", "PTY",
                           "PS"}));
    EXPECT_EQ(keys[13], "PS1");
    EXPECT_EQ(keys[112], "PSDelay");
    EXPECT_EQ(keys[212], "PSDelay100");
    EXPECT_EQ(keys.last(), "GetMP3Tag");
    // Reads the names back from the store itself. They are compared as sets, so a key too many or
    // too few fails but their order in the store does not matter.
    const QStringList names =
        SettingsStore::valueNames("ProgramSettings", "RDS MAX v 3.0\\PCS Electronics");
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), QSet<QString>(keys.begin(), keys.end()));
    EXPECT_EQ(stored("CountryCode"), "3");
    EXPECT_EQ(stored("COMSelected"), "2");
    EXPECT_EQ(stored("ProgramReference"), "128");
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(stored(QString("AF%1").arg(n)), QString::number(99 + n));
    EXPECT_EQ(stored("TransmitAF"), "False");
    EXPECT_EQ(stored("ScrollPS"), "True");
    EXPECT_EQ(stored("PSDelay5"), "-1");  // no delay chosen
}

TEST_F(OnRdsDriverTest, ASaveAndALoadKeepEveryValueAlsoTheHiddenNamesAndDelays) {
    // Because this is a reference, the assignment of {} further down clears the shared settings
    // themselves.
    rds::RdsEncoderSettings& s = rdsEncoderSettings();
    rds::LoadRdsSettings();
    s.CountryCode = 15;
    s.ECC = 5;
    s.BaseAddress = 768;
    s.COMSelected = 5;
    s.AreaCoverage = 15;
    s.ProgramReference = 255;
    s.MODE = 0;
    s.TP = s.TA = s.MS = 1;
    s.PTY = 31;
    s.AutoPS = -7;
    s.AutoPSDelay = 9;
    s.TurboPSDelay = 0;
    s.PSDelay = 4;
    s.RTSwitch = 3;
    s.AFNum = 6;
    s.DynamicPS = 1;
    s.DynamicRT = 2;
    // Gives 198 to 204, which ends on the last position of the frequency list.
    for (int n = 1; n <= 7; ++n) s.AF[std::size_t(n)] = qint16(200 + n - 3);
    s.DId = {0, 1, 0, 1};
    // Runs through -1 to 9: k = 10 gives 9, k = 11 gives -1 (no delay chosen) and k = 12 starts
    // again at 0.
    for (int k = 1; k <= 100; ++k) s.PSDelays[std::size_t(k)] = qint16(k % 11 - 1);
    s.TransmitAF = true;
    s.AutoPSSplit = s.ScrollPS = s.TrayAtStart = s.InsertTime = s.InsertDate = false;
    s.AutoPSPath = "/srv/now playing.txt";
    // The two closing blanks are part of the eight-character name and have to survive the store.
    s.PS = "STATIC  ";
    // The number is padded to two places, so the first name is "PS  1" with two blanks inside and
    // the twelfth is "PS 12".
    for (int k = 1; k <= 99; ++k) s.PSNames[std::size_t(k)] = QString("PS %1").arg(k, 2);
    // Holds characters that a settings file could take for a comment, an escape or the end of a
    // quoted text.
    s.RT = "ON AIR #1; 100% \"MUSIC\"";
    for (int k = 1; k <= 6; ++k) s.RTs[std::size_t(k)] = QString("Text %1").arg(k);
    s.WinAmpVersion = "5";
    // A stored empty text must come back empty and not be replaced by the default path.
    s.GetMP3Tag = "";
    const auto before = rds::rdsSettingsTexts(s);
    rds::SaveRdsSettings();
    // Cleared between save and load, so a key the load skipped cannot pass by still holding its
    // old value.
    s = {};
    rds::LoadRdsSettings();
    EXPECT_EQ(rds::rdsSettingsTexts(s), before);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(OnRdsDriverTest, BadStoredValuesTakeTheirDefaultWithOneReportEachAndOldKeysAreRead) {
    store("PTY", "abc");          // not a number
    store("AF3", "300");          // outside the frequency list
    store("ECC", "4");            // good
    store("ScrollPS", "maybe");   // not a Boolean
    store("TransmitAF", "1");     // a number is a Boolean too
    store("ProgramReference", "70000");  // beyond 16 bits
    store("BaseAddress", "7");    // the old keys, read when the written ones are missing
    store("AFNum ", "3");
    rds::LoadRdsSettings();
    const rds::RdsEncoderSettings& s = rdsEncoderSettings();
    EXPECT_EQ(s.PTY, 0);
    // The default for AF3 is 99 + 3. The bad value is not clipped to the end of the list.
    EXPECT_EQ(s.AF[3], 102);
    EXPECT_EQ(s.ECC, 4);
    EXPECT_TRUE(s.ScrollPS);
    EXPECT_TRUE(s.TransmitAF);
    EXPECT_EQ(s.ProgramReference, 128);
    EXPECT_EQ(s.BaseAddress, 7);
    EXPECT_EQ(s.AFNum, 3);
    EXPECT_EQ(s.WinAmpVersion, "Studio");  // the load went on past the bad keys
    const QStringList errors = takeErrors();
    // Four of the stored values are bad. The good ECC, the numeric Boolean and the two old keys
    // add no report.
    ASSERT_EQ(errors.size(), 4) << errors.join("|").toStdString();
    for (const char* key : {"\"PTY\"", "\"AF3\"", "\"ScrollPS\"", "\"ProgramReference\""})
        EXPECT_EQ(errors.filter(key).size(), 1) << key;
    // The keys a save writes win over the old ones.
    store("PortSelected", "9");
    // Without the closing blank this is a different key from the "AFNum " above, which still holds
    // 3 in the store.
    store("AFNum", "5");
    rds::LoadRdsSettings();
    EXPECT_EQ(s.BaseAddress, 9);
    EXPECT_EQ(s.AFNum, 5);
}

// ----------------------------------------------------------------------------------- senders

TEST_F(OnRdsDriverTest, TheFullSendWritesNineteenCommandsAt14400) {
    // CCAC is built from this code and the area: country * 16 + area, in three digits. Here 3 * 16
    // + 1 gives "049"; later 15 * 16 + 15 gives "255" and 1 * 16 + 0 gives "016".
    store("CountryCode", "3");
    store("AreaCoverage", "1");
    store("ProgramReference", "5");
    store("PTY", "0");
    store("ECC", "3");
    store("TP", "1");
    store("DId2", "0");
    store("AF1", "100");
    store("AF2", "0");  // empties the lists behind it
    open();
    showActive();
    EXPECT_TRUE(sent().isEmpty());  // the start opens no port
    // The line as the encoder sees it while the send runs (it is closed after).
    QString line;
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged, window, [&] {
        // The port is closed again when the send returns, so the line is sampled at each progress
        // step while it is still open.
        if (window->port().PortOpen()) line = pty.lineSettings();
    });
    QTest::mouseClick(window->Command12, Qt::LeftButton);
    // The order counts, as the whole stream is compared. PTY and TP go out without the closing
    // 0x02. AF1 carries its list position plus 4: 100 + 4 is 0x68.
    QByteArray want = frame("CCAC", "049") + frame("PREF", "005") + frame("PTY", "00", false) +
                      frame("TP", "1", false) + frame("TA", "0") + frame("MS", "0") +
                      frame("Did0", "1") + frame("Did1", "1") + frame("Did2", "0") +
                      frame("Did3", "1") + frame("AF0", byte(0xE5)) + frame("AF1", byte(0x68));
    // An empty list has position 0 and so sends 0 + 4.
    for (int n = 2; n <= 7; ++n) want += frame("AF" + QByteArray::number(n), byte(0x04));
    want += frame("ECC", byte(0x07));
    // Compared as hex text so that a failure prints the zero and control bytes readably.
    EXPECT_EQ(sent().toHex(' '), want.toHex(' '));
    EXPECT_EQ(line, "14400,n,8,1");
    EXPECT_EQ(window->port().Settings(), "14400,N,8,1");
    EXPECT_EQ(window->statusText(), "Ready");
    EXPECT_EQ(window->ProgressBar1->value(), 0);
    EXPECT_FALSE(window->port().PortOpen());
    // Only AF1 holds a frequency. AF0 went out as 0xE5 = 229 for this one list and is 235 once all
    // seven are filled.
    EXPECT_EQ(rdsEncoderSettings().AFNum, 1);

    // Every list with a frequency: AF0 carries 235. The PI parts come from the lists' picks.
    for (int n = 2; n <= 7; ++n) af(n)->setCurrentIndex(n);
    window->Combo2->setCurrentText("F");
    window->Combo1->setCurrentText("R12");
    window->Combo3->setCurrentIndex(128);
    QTest::mouseClick(window->Command12, Qt::LeftButton);
    const QByteArray all = sent();
    EXPECT_TRUE(all.startsWith(frame("CCAC", "255") + frame("PREF", "128")));
    EXPECT_TRUE(all.contains(frame("AF0", byte(235))));
    EXPECT_TRUE(all.contains(frame("AF7", byte(7 + 4))));
    // Each command has exactly one 0x01 and no data byte here equals it, so this counts the
    // commands. The 0x02 count is two lower because PTY and TP are left open.
    EXPECT_EQ(all.count(QByteArray(1, '\x01')), 19);
    EXPECT_EQ(all.count(QByteArray(1, '\x02')), 17);
    window->Combo2->setCurrentText("1");
    window->Combo1->setCurrentText("L");
    QTest::mouseClick(window->Command12, Qt::LeftButton);
    EXPECT_TRUE(sent().startsWith(frame("CCAC", "016")));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(OnRdsDriverTest, TheTextSendTheModeSendAndSendRtAndPt) {
    open();
    showActive();
    // Setting the text from code commits nothing; the click on the box does, and it also turns the
    // text to upper case.
    window->Text1->setText("hello");
    QTest::mouseClick(window->Text1, Qt::LeftButton);  // commits the radio text
    EXPECT_EQ(rdsEncoderSettings().RT, "HELLO");
    window->SendToRds("ABCDEFGH");
    EXPECT_EQ(sent().toHex(' '),
              (frame("MODE", "1") + frame("RT", "HELLO") + frame("PS00", "ABCDEFGH")).toHex(' '));
    // The sent text appears in the box, but the stored name stays empty: only leaving or clicking
    // the box commits it.
    EXPECT_EQ(window->Text7[0]->text(), "ABCDEFGH");
    EXPECT_EQ(rdsEncoderSettings().PS, "");  // the box is not committed by a send
    EXPECT_FALSE(window->port().PortOpen());
    EXPECT_EQ(window->statusText(), "Ready");

    // What the code page cannot hold goes as "?".
    window->SendToRds(QString::fromUtf8("Ω CAFÉ  "));
    // The omega has no place in the code page and becomes "?", while the accented E goes as the
    // single byte 0xC9. The closing blanks are sent too.
    EXPECT_TRUE(sent().endsWith(frame("PS00", "? CAF\xC9  ")));

    window->cmdSetMode_Click();
    EXPECT_EQ(sent(), frame("MODE", "1"));

    // "Send RT and PT": the stored text, the box as it stands and the delay shown.
    window->Text7[0]->setText("NEWS    ");
    QTest::mouseClick(window->Command10, Qt::LeftButton);
    // This sender starts without a MODE command. The delay goes as two characters, so the default
    // of 2 is sent with a leading blank.
    EXPECT_EQ(sent().toHex(' '),
              (frame("RT", "HELLO") + frame("PS00", "NEWS    ") + frame("PD00", " 2")).toHex(' '));
    EXPECT_EQ(window->statusText(), "Ready");
    window->Combo5[0]->setCurrentIndex(-1);  // no delay to send: the send ends with a report
    QTest::mouseClick(window->Command10, Qt::LeftButton);
    // The start of the delay command is already on the line when reading the missing delay fails,
    // so the stream stops after 0x01 with no data and no closing byte.
    EXPECT_EQ(sent(), frame("RT", "HELLO") + frame("PS00", "NEWS    ") +
                          QByteArray(1, '\0') + "PD00" + '\x01');
    // Status and progress stay at the step that failed, yet the port is closed all the same.
    EXPECT_EQ(window->statusText(), "Sending DELAY0 to RDS encoder...50%");
    EXPECT_EQ(window->ProgressBar1->value(), 9);
    EXPECT_FALSE(window->port().PortOpen());
    EXPECT_EQ(takeErrors(), QStringList{"Type mismatch"});
}

TEST_F(OnRdsDriverTest, AMissingPortGivesEachSendersMessageAndABusyOneIsReported) {
    store("COMSelected", "2");  // mapped to a device that does not exist
    open();
    // A marker text: a sender that touched the status before finding its port missing would
    // overwrite it.
    window->StatusPanel->setText("Earlier");
    // Each sender has its own wording, compared exactly, down to the blank that ends the first
    // message.
    const std::pair<std::function<void()>, QString> senders[] = {
        {[&] { window->Command12_Click(); },
         "The selected RDS COM port does not exist, please select another port "},
        {[&] { window->cmdSetMode_Click(); },
         "The selected RDS COM port does not exist, please select another"},
        {[&] { window->SendToRds("ABCDEFGH"); },
         "The selected RDS COM port does not exist, please select another COM port"},
        {[&] { window->Command10_Click(); },
         "The selected RDS COM port does not exist or is in use, please select another port"},
    };
    for (const auto& [send, message] : senders) {
        send();
        EXPECT_EQ(takeErrors(), QStringList{message});
        EXPECT_EQ(window->statusText(), "Earlier");
        EXPECT_FALSE(window->port().PortOpen());
    }

    // A port another program holds: nothing is written and nothing ends "Ready".
    window->cboComPort->setCurrentIndex(0);  // "COM 1", the pty
    // The pick is stored at once, so the sends below already use the pty.
    EXPECT_EQ(stored("COMSelected"), "1");
    QSerialPort other(pty.slaveName());
    // QSerialPort opens a port exclusively, so the driver's own attempts fail for as long as this
    // one is open.
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    window->Command12_Click();
    window->SendToRds("ABCDEFGH");
    QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 2);
    // These two senders catch the failure themselves and report it under their own procedure name;
    // the closing blank belongs to the report.
    EXPECT_TRUE(errors[0].endsWith("in Brivon01_Studio.frmRDS_OnRdsDriver.Command12_Click "));
    EXPECT_TRUE(errors[1].endsWith("in Brivon01_Studio.frmRDS_OnRdsDriver.SendToRds "));
    window->Command10_Click();
    EXPECT_EQ(takeErrors().size(), 1);
    EXPECT_THROW(window->cmdSetMode_Click(), VbError);  // its caller reports it
    EXPECT_EQ(window->statusText(), "Earlier");
    // Released before the last send, which shows that the earlier failures left the driver able to
    // open the port again.
    other.close();
    EXPECT_TRUE(drain(50).isEmpty());
    window->cmdSetMode_Click();
    EXPECT_EQ(sent(), frame("MODE", "1"));
    EXPECT_EQ(window->statusText(), "Ready");
}

// -------------------------------------------------------------------------- window reactions

TEST_F(OnRdsDriverTest, TheStartPresentsTheStoredValuesAndTheirReactionsStoreThem) {
    store("AF1", "0");  // AF2 .. AF7 keep their frequencies in the store
    store("MODE", "0");
    store("ECC", "3");
    store("CountryCode", "3");
    store("TA", "1");
    store("COMSelected", "5");
    open();
    showActive();
    EXPECT_EQ(window->windowTitle(), "Brivon RDS Driver for ON-RDS v1.0");
    // The empty AF1 read at the start runs through the chain, so the lists behind it are emptied,
    // disabled and stored as 0 although nobody touched them.
    for (int n = 2; n <= 7; ++n) {
        EXPECT_EQ(af(n)->currentText(), "empty") << n;
        EXPECT_FALSE(af(n)->isEnabled()) << n;
        EXPECT_EQ(stored(QString("AF%1").arg(n)), "0") << n;
    }
    EXPECT_TRUE(af(1)->isEnabled());
    // One "empty" entry at position 0 and 204 frequencies, from 87.6 to 107.9 in steps of 0.1. A
    // whole number is shown without decimals, as "88".
    EXPECT_EQ(af(1)->count(), 205);
    EXPECT_EQ(af(1)->itemText(1), "87.6");
    EXPECT_EQ(af(1)->itemText(5), "88");
    EXPECT_EQ(af(1)->itemText(204), "107.9");
    // The stored 0 does not survive the start: the window checks the other mode option and writes
    // 1 back.
    EXPECT_EQ(stored("MODE"), "1");
    EXPECT_TRUE(window->Option25[1]->isChecked());
    // The entry's number is one below the stored value: 3 shows as E2, just as picking E0 below
    // stores 1 and E4 stores 5.
    EXPECT_EQ(window->Combo6->currentText(), "E2");
    // The country list starts at code 1, so code 3 sits at index 2.
    EXPECT_EQ(window->Combo2->currentIndex(), 2);
    EXPECT_TRUE(window->Option5->isChecked());
    EXPECT_TRUE(window->Option3->isChecked());
    EXPECT_EQ(window->cboComPort->currentText(), "PCI MAX RDS");
    // Port 5 is the senders' COM5.
    SettingsRegistry().SetValue(RegistryRootKey() + "\\Serial Ports", "COM5", pty.slaveName());
    // The mapping was written after the window opened, so this works only because the port is
    // looked up when the send runs.
    window->SendToRds("ABCDEFGH");
    EXPECT_TRUE(sent().endsWith(frame("PS00", "ABCDEFGH")));
    // Nothing is stored for this hidden name, so the box keeps its initial text, and its delay
    // list has no choice.
    EXPECT_EQ(window->Text7[5]->text(), "Text7");
    EXPECT_EQ(window->Combo5[5]->currentIndex(), -1);
    EXPECT_EQ(window->Combo5[103]->count(), 0);

    // The list picks and what each stores.
    struct Pick {
        QComboBox* list;
        const char* item;
        const char* key;
        const char* value;
    };
    // Every pick has to differ from the entry its list shows at that moment, since Qt signals no
    // change for the same index. AF1 ends on 88 and not on "empty", which the checks after the
    // loop rely on.
    const Pick picks[] = {
        {window->Combo1, "L", "AreaCoverage", "0"},   {window->Combo1, "S", "AreaCoverage", "3"},
        {window->Combo1, "R1", "AreaCoverage", "4"},  {window->Combo1, "R12", "AreaCoverage", "15"},
        {window->Combo6, "E0", "ECC", "1"},           {window->Combo6, "E4", "ECC", "5"},
        {window->Combo2, "A", "CountryCode", "10"},   {window->Combo3, "77", "ProgramReference", "77"},
        {window->Combo7, "Alarm test", "PTY", "30"},  {window->Combo7, "Alarm", "PTY", "31"},
        {af(1), "107.9", "AF1", "204"},               {af(1), "88", "AF1", "5"},
        {window->cboComPort, "COM 3", "COMSelected", "3"},
    };
    for (const Pick& p : picks) {
        // findText matches the whole text, so "Alarm" does not stop at "Alarm test".
        p.list->setCurrentIndex(p.list->findText(p.item));
        EXPECT_EQ(stored(p.key), p.value) << p.item;
    }
    // A frequency in AF1 enables AF2 only.
    EXPECT_TRUE(af(2)->isEnabled());
    // AF2 can now be chosen from but is still empty, so the chain ends there.
    EXPECT_FALSE(af(3)->isEnabled());

    // Options store 1 for their first-named option and 0 for the other.
    QTest::mouseClick(window->Option4, Qt::LeftButton);
    EXPECT_EQ(stored("TP"), "1");
    QTest::mouseClick(window->Option15, Qt::LeftButton);
    EXPECT_EQ(stored("DId0"), "0");
    QTest::mouseClick(window->Option9, Qt::LeftButton);
    EXPECT_EQ(stored("DId3"), "1");
    // Checked from code and not by a click: the change of state is what stores the value.
    window->Option10->setChecked(true);
    EXPECT_EQ(stored("DId3"), "0");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(OnRdsDriverTest, AnEmptyFrequencyEmptiesAndDisablesTheListsBehindIt) {
    open();  // the defaults: 97.5 .. 98.1 MHz in all seven
    for (int n = 1; n <= 7; ++n) ASSERT_TRUE(af(n)->isEnabled()) << n;
    af(3)->setCurrentIndex(0);
    // Only the lists behind the emptied one are affected; AF1 and AF2 keep 100 and 101 in the
    // store.
    for (int n = 4; n <= 7; ++n) {
        EXPECT_EQ(af(n)->currentText(), "empty") << n;
        EXPECT_FALSE(af(n)->isEnabled()) << n;
        EXPECT_EQ(stored(QString("AF%1").arg(n)), "0") << n;
    }
    EXPECT_EQ(stored("AF1"), "100");
    EXPECT_EQ(stored("AF2"), "101");
    EXPECT_EQ(stored("AF3"), "0");
    af(3)->setCurrentIndex(1);  // 87.6
    EXPECT_EQ(stored("AF3"), "1");
    EXPECT_TRUE(af(4)->isEnabled());
    EXPECT_FALSE(af(5)->isEnabled());
    // Leaving a list runs the chain as well.
    showActive();
    // Changes the setting behind the list's back while the list still shows "empty". Leaving it
    // writes 0 over the 50, so what the list shows wins over the setting.
    rdsEncoderSettings().AF[4] = 50;
    leave(af(4), window->Combo2);
    EXPECT_FALSE(af(5)->isEnabled());
    EXPECT_EQ(stored("AF4"), "0");
}

TEST_F(OnRdsDriverTest, PsAndRtBoxesCommitUpperCaseAndKeepWhatWasStoredForTheHiddenOnes) {
    store("PS5", "NEWS    ");  // written by an earlier run
    store("PSDelay7", "3");
    open();
    showActive();
    EXPECT_EQ(window->Text7[5]->text(), "NEWS    ");
    window->Text7[0]->setText("abc");
    leave(window->Text7[0], window->Text1);
    // A short name is filled with blanks to eight characters, a longer one is cut ("Radio Station"
    // becomes "RADIO ST") and an empty one is stored as eight blanks.
    EXPECT_EQ(window->Text7[0]->text(), "ABC     ");
    EXPECT_EQ(stored("PS"), "ABC     ");
    // Committing one box writes the hidden ones too, so box 1 stores its initial text, upper-cased
    // and filled up, while PS5 keeps the name it was loaded with.
    EXPECT_EQ(stored("PS1"), "TEXT7   ");
    EXPECT_EQ(stored("PS5"), "NEWS    ");
    window->Text7[0]->setText("Radio Station");
    QTest::mouseClick(window->Text7[0], Qt::LeftButton);
    EXPECT_EQ(window->Text7[0]->text(), "RADIO ST");
    window->Text7[0]->clear();
    QTest::mouseClick(window->Text7[0], Qt::LeftButton);
    EXPECT_EQ(stored("PS"), "        ");

    // Seventy characters, six more than the 64 the radio text keeps. Unlike the station names, a
    // short radio text is not filled with blanks.
    const QString seventy = QString("abcdefghij").repeated(7);
    window->Text1->setText(seventy);
    leave(window->Text1, window->Text7[0]);
    EXPECT_EQ(stored("RT"), seventy.toUpper().left(64));
    window->Text1->setText("short text");
    QTest::mouseClick(window->Text1, Qt::LeftButton);
    EXPECT_EQ(stored("RT"), "SHORT TEXT");

    // A delay is stored when the focus leaves its list; the hidden ones keep what was stored.
    window->Combo5[0]->setCurrentIndex(5);
    // Choosing a delay does not store it yet; the old 2 stays until the focus leaves the list.
    EXPECT_EQ(stored("PSDelay"), "2");
    leave(window->Combo5[0], window->Text1);
    EXPECT_EQ(stored("PSDelay"), "5");
    EXPECT_EQ(stored("PSDelay7"), "3");
    EXPECT_EQ(stored("PSDelay8"), "-1");
    EXPECT_EQ(stored("TurboPSDelay"), "2");
    EXPECT_EQ(stored("PSDelay100"), "0");

    // The next run finds them again.
    delete window.data();
    // Reset only after the delete, which saves. The new window can then get its values from
    // nowhere but the store.
    rdsEncoderSettings() = {};
    open();
    EXPECT_EQ(window->Text7[0]->text(), "        ");
    EXPECT_EQ(window->Text7[5]->text(), "NEWS    ");
    EXPECT_EQ(window->Combo5[7]->currentText(), "3");
    EXPECT_EQ(window->Combo5[0]->currentText(), "5");
    EXPECT_EQ(window->Text1->text(), "SHORT TEXT");
}

TEST_F(OnRdsDriverTest, PagesFollowTheTabsTheSizeIsFixedAndTheCloseBoxOnlyHides) {
    open();
    showActive();
    // Listed in tab order, so index k is the page of tab k.
    QFrame* const pages[] = {window->Frame10, window->Frame12, window->Frame5, window->Frame11,
                             window->Frame13};
    for (int tab = 0; tab < 5; ++tab) {
        window->TabStrip1->setCurrentIndex(tab);
        // Exactly one page shows at a time, and each sits at the same place when its turn comes.
        for (int k = 0; k < 5; ++k) EXPECT_EQ(pages[k]->isVisible(), k == tab) << tab;
        EXPECT_EQ(pages[tab]->pos(), QPoint(9, 30));
    }
    EXPECT_TRUE(window->Frame14->isVisible());
    EXPECT_FALSE(window->Frame35->isVisible());
    EXPECT_FALSE(window->Frame36->isVisible());
    window->TabStrip1->setCurrentIndex(2);  // "PS&1": an empty page
    for (QWidget* w : window->Frame5->findChildren<QWidget*>()) EXPECT_FALSE(w->isVisible());

    const QSize fixed = twipsRectToPixels({0, 0, 8860, 6315}).size();
    EXPECT_EQ(window->size(), fixed);
    window->resize(800, 600);
    // Lets any pending layout or resize work run first, so the size checked is the one that lasts.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), fixed);

    // Every text shown fits its control.
    for (int tab = 0; tab < 5; ++tab) {
        window->TabStrip1->setCurrentIndex(tab);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->parentWidget() == window->TabStrip1) continue;
            // Stays 0 for kinds of control not measured here, and for the status panel, so these
            // pass. Only visible controls are measured, hence the outer loop over the tabs.
            int need = 0;
            if (auto* l = qobject_cast<QLabel*>(w); l && l != window->StatusPanel)
                need = l->sizeHint().width();
            else if (auto* b = qobject_cast<QPushButton*>(w))
                need = b->fontMetrics().horizontalAdvance(b->text()) + 12;
            else if (auto* o = qobject_cast<QRadioButton*>(w))
                need = o->sizeHint().width();
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                need = g->fontMetrics().horizontalAdvance(g->title()) + 16;
            EXPECT_LE(need, w->width()) << w->objectName().toStdString();
        }
    }

    EXPECT_LE(window->TabStrip1->tabRect(4).right(), window->TabStrip1->width());

    // Another window taking the focus saves.
    rdsEncoderSettings().PTY = 8;
    // The setting was changed directly, with no control involved, so only the loss of activation
    // can bring the 8 into the store.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(stored("PTY"), "8");
    // The close box hides the window, shows the RDS settings and saves nothing.
    rdsEncoderSettings().PTY = 9;
    // Sent by hand, not through close(), so that the event can be asked afterwards whether the
    // window refused it.
    QCloseEvent close;
    QCoreApplication::sendEvent(window, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(settingsShown, 1);
    EXPECT_FALSE(window.isNull());
    // The 9 exists only in memory at this point; a save on the close box would show up here.
    EXPECT_EQ(stored("PTY"), "8");
    // Any other unload saves.
    delete window.data();
    EXPECT_EQ(stored("PTY"), "9");
}

TEST_F(OnRdsDriverTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheSendsGoOn) {
    open();
    // A plain file where the path needs a folder: nothing can be created below it, so the save has
    // to fail.
    QFile blocker(App::path() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore::setFilePath(blocker.fileName() + "/Settings.ini");
    window->Combo7->setCurrentIndex(10);
    // Put back before the checks, because the later saves and the stored() reads need the usual
    // file.
    SettingsStore::setFilePath(QString());
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("The RDS encoder settings could not be written"));
    EXPECT_EQ(rdsEncoderSettings().PTY, 10);  // kept for the next save
    window->SendToRds("ABCDEFGH");
    EXPECT_TRUE(sent().endsWith(frame("PS00", "ABCDEFGH")));
    // Picking any entry writes the complete set of settings, which carries along the PTY that
    // could not be written before.
    window->Combo1->setCurrentIndex(2);
    EXPECT_EQ(stored("PTY"), "10");
    EXPECT_TRUE(takeErrors().isEmpty());
}

// ------------------------------------------------------------------------- the RDS text service

TEST_F(OnRdsDriverTest, ModelElevenSendsOnThePtyFromTheEngineAndPropertiesOpensTheWindow) {
    rds::installOnRdsDriver();
    store("RT", "STUDIO ONE");
    connect(11);
    ASSERT_TRUE(engine->online());
    ASSERT_TRUE(frmRDS_OnRdsDriver::loaded());
    // Kept in the fixture's pointer so that TearDown deletes this window as well. It did not come
    // from open(), so its close box runs the real way back to the RDS settings.
    window = frmRDS_OnRdsDriver::instance();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(sent(), frame("MODE", "1"));
    engine->PSText = "BRIVON  ";
    engine->PSPending = true;
    // The timer is called by hand, so no time passes. The limit of 20 ends the loop if the pending
    // name is never taken, and the comparison below then fails.
    for (int tick = 0; tick < 20 && engine->PSPending; ++tick) engine->Timer3_Timer();
    EXPECT_EQ(sent().toHex(' '), (frame("MODE", "1") + frame("RT", "STUDIO ONE") +
                                  frame("PS00", "BRIVON  "))
                                     .toHex(' '));
    EXPECT_TRUE(takeErrors().isEmpty());

    // "Properties" of the RDS settings shows the driver window; its close box comes back.
    frmRDS_Properties* settings = frmRDS_Properties::instance();
    settings->show();
    settings->cboRDSModel->setCurrentIndex(11);
    QTest::mouseClick(settings->GeneralOptions, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(settings->isVisible());
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(frmRDS_Properties::instance()->isVisible());
    // The close box only hid the window, so the driver stays available for the next connection.
    EXPECT_TRUE(frmRDS_OnRdsDriver::loaded());

    // A port with nothing behind it: Connect reports the mode send's message and goes on line.
    engine->cmdOnLine_Click();
    // Set in memory only; the sender reads the port from the shared settings, and port 2 has no
    // device.
    rdsEncoderSettings().COMSelected = 2;
    connect(11);
    // The missing port is reported but does not keep the engine off line.
    EXPECT_TRUE(engine->online());
    EXPECT_EQ(takeErrors(),
              QStringList{"The selected RDS COM port does not exist, please select another"});
}

}  // namespace
}  // namespace brivon::test
