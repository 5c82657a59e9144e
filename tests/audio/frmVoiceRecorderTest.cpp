#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>

#include "PlayerTestSupport.h"
#include "audio/VoiceRecorderCallback.h"
#include "audio/frmVoiceRecorder.h"
#include "audio/frmVoiceRecorder_Options.h"
#include "core/LanguageAndColors.h"
#include "data/Connections.h"
#include "platform/db/Query.h"

namespace brivon::test {
namespace {

using VoiceRecorderCallback::Take;

quint32 u32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 u16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// The header of a take of `bytes` sample bytes, field by field.
void expectHeader(const QByteArray& file, qint64 bytes) {
    ASSERT_EQ(file.size(), 44 + bytes);
    EXPECT_EQ(file.left(4), "RIFF");
    EXPECT_EQ(u32(file, 4), quint32(file.size() - 8));
    EXPECT_EQ(file.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(file, 16), 16u);
    EXPECT_EQ(u16(file, 20), 1u);
    EXPECT_EQ(u16(file, 22), 2u);
    EXPECT_EQ(u32(file, 24), 44100u);
    EXPECT_EQ(u32(file, 28), 176400u);
    EXPECT_EQ(u16(file, 32), 4u);
    EXPECT_EQ(u16(file, 34), 16u);
    EXPECT_EQ(file.mid(36, 4), "data");
    EXPECT_EQ(u32(file, 40), quint32(file.size() - 44));
}

class VoiceRecorderTest : public PlayerAreaTest {
protected:
    void SetUp() override {
        PlayerAreaTest::SetUp();
        ASSERT_TRUE(MainConnection().open(mainDatabasePath(station.path())));
        db::Query q(MainConnection(),
                    "INSERT INTO Elements_VTracks_Voices (fldVoiceName) VALUES ('Anna')");
        ASSERT_TRUE(q.exec());
        LanguageDictionary::instance().clear();
        for (const char* key : {"msgNoRecordedSound", "msgNoVoiceSelected", "PleaseSelect"})
            LanguageDictionary::instance().add(key, QString("<%1>").arg(key));
        // The test input plays 20 times faster than real time and is the last capture device.
        sound::Engine::setTestInput(true, 440, -6, 20);
        sound::DeviceInfo info;
        while (sound::Engine::recordDeviceInfo(testDevice, &info) && info.name != "Test input")
            ++testDevice;
        SettingsRegistry().SetValue(general(), "RecorderInputCard",
                                    " " + QString::number(testDevice));
        Take::instance().setLengthLimit(0x7FFFFFFF);
    }
    void TearDown() override {
        delete window;
        sound::Engine::recordFree();
        sound::Engine::setTestInput(false);
        Take::instance().setLengthLimit(0x7FFFFFFF);
        MainConnection().close();
        PlayerAreaTest::TearDown();
    }
    void open() {
        window = new frmVoiceRecorder();
        window->setRecordingFile(folder.file("Temporary Files/TempRecording.wav"));
        QDir().mkpath(folder.file("Temporary Files"));
    }
    // Records until the take holds at least `seconds` of audio.
    void record(double seconds) {
        window->CommandStartRecording->click();
        ASSERT_NE(Take::instance().RecordChannel.load(), 0u);
        QElapsedTimer t;
        t.start();
        while (Take::instance().RecordedLength() - 44 < seconds * 176400 && t.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            window->tmrRecTest_Timer();
        }
        window->CommandStartRecording->click();
    }
    QByteArray written() {
        QFile f(window->RecordingFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempProgramFolder station;
    int testDevice = 0;
    frmVoiceRecorder* window = nullptr;
};

TEST_F(VoiceRecorderTest, TakeGrowsByItsStep) {
    Take& take = Take::instance();
    take.Begin();
    EXPECT_EQ(take.BufferSize(), 200000);
    EXPECT_EQ(take.RecordedLength(), 44);
    const QByteArray block(17640, 'x');
    while (take.RecordedLength() + block.size() < 200000) {
        ASSERT_TRUE(take.Append(block.constData(), qint32(block.size())));
        EXPECT_EQ(take.BufferSize(), 200000);
    }
    // The block that reaches 200000 bytes grows the image, leaving a step of room.
    ASSERT_TRUE(take.Append(block.constData(), qint32(block.size())));
    EXPECT_EQ(take.BufferSize(), 400000);
    EXPECT_GE(take.BufferSize() - take.RecordedLength(), 200000 - 17640);

    // A take that cannot grow keeps what it holds.
    take.setLengthLimit(300000);
    qint32 kept = take.RecordedLength();
    while (take.Append(block.constData(), qint32(block.size()))) kept = take.RecordedLength();
    EXPECT_EQ(take.RecordedLength(), kept);
    EXPECT_LE(kept, 300000);
    take.Free();
}

TEST_F(VoiceRecorderTest, TenSecondsGiveTheExactFile) {
    open();
    Take& take = Take::instance();
    take.Begin();
    QByteArray block(17640, '\0');
    for (int i = 0; i < block.size(); ++i) block[i] = char(i * 7);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(take.Callback(1, block.constData(), quint32(block.size())));
    ASSERT_TRUE(take.Drain());
    take.FinishHeader();
    ASSERT_TRUE(window->WriteToDisk());
    const QByteArray file = written();
    expectHeader(file, 10 * 176400);
    EXPECT_EQ(file.mid(44, block.size()), block);
    EXPECT_EQ(file.right(block.size()), block);
}

TEST_F(VoiceRecorderTest, RecordPlayBackAndApprove) {
    open();
    const int anna = window->cboVoice->findText("Anna");
    ASSERT_GT(anna, 0);
    record(1.5);
    EXPECT_EQ(window->CommandStartRecording->text(), "RECORD");
    EXPECT_TRUE(window->CommandPlay->isEnabled());
    EXPECT_TRUE(window->cmdApprove->isEnabled());
    const qint64 samples = Take::instance().RecordedLength() - 44;
    EXPECT_EQ(samples % 4, 0);

    // Played back on the output device to its end, the buttons return.
    window->CommandPlay->click();
    EXPECT_EQ(window->CommandPlay->text(), "STOP");
    EXPECT_FALSE(window->CommandStartRecording->isEnabled());
    window->tmrRecTest_Timer();
    EXPECT_EQ(window->RecordingSeconds(), std::round(samples / 176400.0));
    pump(0.5);
    EXPECT_GT(renderedPeak(), 0.3f);
    window->tmrRecTest_Timer();
    EXPECT_GT(window->pbLevel[0]->value(), 30);
    pump(double(samples) / 176400.0);
    window->tmrRecTest_Timer();
    EXPECT_TRUE(window->CommandStartRecording->isEnabled());
    EXPECT_EQ(window->CommandPlay->text(), "PLAY");

    // No voice chosen: refused, the list turns red.
    window->cmdApprove->click();
    EXPECT_EQ(boxes, QStringList({"<msgNoVoiceSelected>"}));
    EXPECT_EQ(window->cboVoice->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_TRUE(written().isEmpty());
    window->cboVoice->setCurrentIndex(anna);
    window->cmdApprove->click();
    EXPECT_EQ(window->Tag(), "1");
    expectHeader(written(), samples);
    EXPECT_EQ(written(), Take::instance().Image());
}

TEST_F(VoiceRecorderTest, ApproveRefusesMissingOrShortTakesAndUnwritableFiles) {
    open();
    window->cboVoice->setCurrentIndex(1);
    EXPECT_FALSE(window->cmdApprove->isEnabled());
    window->cmdApprove_Click();
    EXPECT_EQ(boxes, QStringList({"<msgNoRecordedSound>"}));
    // A short take. On a loaded machine the stop can come late, so it is taken again until it
    // is short.
    for (int i = 0; i < 5; ++i) {
        record(0.1);
        if (Take::instance().RecordedLength() - 44 < 0.4 * 176400) break;
    }
    ASSERT_LT(Take::instance().RecordedLength() - 44, 0.5 * 176400);
    window->cmdApprove_Click();
    EXPECT_EQ(boxes.size(), 2) << "shorter than half a second";
    EXPECT_NE(window->Tag(), "1");

    record(1.0);
    window->setRecordingFile(folder.file("no such folder/take.wav"));
    window->cmdApprove->click();
    flush();
    EXPECT_NE(window->Tag(), "1") << "a take that did not reach the disk is not approved";
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("Can't create the file\r\n\r\nerror code: "))
        << reports[0].toStdString();
}

TEST_F(VoiceRecorderTest, PauseHoldsTheTimeAndCloseStopsTheRecording) {
    open();
    window->CommandStartRecording->click();
    const sound::Handle rec = Take::instance().RecordChannel.load();
    ASSERT_NE(rec, 0u);
    QElapsedTimer t;
    t.start();
    while (sound::Engine::position(rec) < 176400 && t.elapsed() < 10000)
        QCoreApplication::processEvents();
    window->CommandPauseRecording->click();
    const std::int64_t held = sound::Engine::position(rec);
    QThread::msleep(60);
    EXPECT_EQ(sound::Engine::position(rec), held);
    window->CommandPauseRecording->click();
    t.restart();
    while (sound::Engine::position(rec) == held && t.elapsed() < 10000)
        QCoreApplication::processEvents();
    EXPECT_GT(sound::Engine::position(rec), held);

    window->show();
    window->close();
    EXPECT_EQ(Take::instance().RecordChannel.load(), 0u);
    EXPECT_EQ(window->Tag(), "2");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(sound::Engine::activity(rec), sound::kStopped);
}

TEST_F(VoiceRecorderTest, OptionsListCaptureDevices) {
    frmVoiceRecorder_Options options;
    bool found = false;
    for (int i = 0; i < options.ComboInputDevices->count(); ++i)
        found |= options.ComboInputDevices->itemText(i) == "Test input";
    EXPECT_TRUE(found);
    EXPECT_EQ(options.ComboInputDevices->currentIndex(), testDevice);
    EXPECT_EQ(options.ComboInputChannels->currentText(), "Test input");
    options.CommandOK->click();
    EXPECT_EQ(SettingsRegistry().GetValue(general(), "RecorderInputCard").toString(),
              " " + QString::number(testDevice));
    EXPECT_EQ(SettingsRegistry().GetValue(general(), "RecorderInputChannel").toString(), " 0");
}

}  // namespace
}  // namespace brivon::test
