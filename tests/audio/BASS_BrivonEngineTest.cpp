/*
 * Checks how the sound engine starts, shuts down, reads its buffer settings and reports a card
 * that fails, and how the device lists are filled. The start-up tests call the real initialisation
 * and then look at the mixer globals, the engine's state and the texts the fixture collected. The
 * list tests fill a combo box and compare both the visible text and the number stored with each
 * row.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>

#include "AudioTestSupport.h"

namespace brivon::test {
namespace {

using namespace brivon::BASS_BrivonEngine;
using sound::Engine;

class EngineSetUpTest : public AudioAreaTest {};

TEST_F(EngineSetUpTest, StartsTheOneMixerOnTheDefaultCard) {
    // Without a card the default device is the engine's "No sound" output.
    ASSERT_EQ(InitBrivonSoundEngine(), 0);
    flush();
    EXPECT_TRUE(reports.isEmpty()) << reports.join("|").toStdString();
    EXPECT_NE(MixerStream1, 0u);
    // The three globals hold one handle, so freeing or stopping through one of them affects the
    // others too.
    EXPECT_EQ(MixerStream2, MixerStream1);
    EXPECT_EQ(MixerStream3, MixerStream1);
    EXPECT_EQ(Engine::activity(MixerStream1), sound::kPlaying);
    EXPECT_EQ(Engine::currentDevice(), 0);
    // Absent values give the defaults.
    EXPECT_EQ(Engine::config(sound::kConfigBuffer), 107);
    EXPECT_EQ(Engine::config(sound::kConfigUpdatePeriod), 20);
    EXPECT_EQ(Engine::config(sound::kConfigVerifyBytes), 20000);
    EXPECT_EQ(Engine::config(sound::kConfigNetPlaylist), 1);
    EXPECT_TRUE(Engine::pumpNoSound(882));
    // A second start begins from a clean engine.
    ASSERT_EQ(InitBrivonSoundEngine(), 0);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(EngineSetUpTest, BuffersComeFromTheSettings) {
    // The stored texts begin with a blank, and reading them must still give 250 and 10.
    SettingsRegistry().SetValue(general(), "PlayBackEngineBufferTimeMS", " 250");
    SettingsRegistry().SetValue(general(), "PlayBackEngineUpdateThreadMS", " 10");
    SetEngineBuffers();
    EXPECT_EQ(Engine::config(sound::kConfigBuffer), 250);
    EXPECT_EQ(Engine::config(sound::kConfigUpdatePeriod), 10);
}

TEST_F(EngineSetUpTest, AFailingCardIsReportedThreeTimesAndPlayingGoesOn) {
    // No card is expected under number 57, so opening it fails. Initialisation still tries the
    // later steps, and each adds its own report: card, then mixer, then start. The result is -1
    // and the mixer handle stays 0, but the program-end handler is not called.
    GenProperties.MainSoundCard = 57;
    EXPECT_EQ(InitBrivonSoundEngine(), -1);
    flush();
    ASSERT_EQ(reports.size(), 3) << reports.join("|").toStdString();
    EXPECT_EQ(reports[0], "Can't initialize main output sound card. Error:23");
    EXPECT_EQ(reports[1], "Can't initialize main stream output. Error:8");
    EXPECT_EQ(reports[2], "Can't start main stream output. Error:5");
    EXPECT_EQ(MixerStream1, 0u);
    EXPECT_FALSE(ended);
}

TEST_F(EngineSetUpTest, FormatPlugInsLoadQuietly) {
    QDir().mkpath(folder.file("Extentions"));
    // The files are created empty, so none is a loadable library; start-up must still return 0 and
    // raise neither a report nor a message box.
    for (const char* name : {"bass_aac.dll", "bassflac.dll", "other.dll"}) {
        QFile f(folder.file(QString("Extentions/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(InitBrivonSoundEngine(), 0);
    flush();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

// Shutting down frees the mixer once; the other groups meet a freed handle harmlessly.
TEST_F(EngineSetUpTest, ShutdownFreesEverythingAndCanRunTwice) {
    ASSERT_EQ(InitBrivonSoundEngine(), 0);
    // A copy of the handle is kept so that it can still be queried whatever shutdown does to the
    // global.
    const sound::Handle mixer = MixerStream1;
    ShutdownSoundEngine();
    EXPECT_EQ(Engine::activity(mixer), sound::kStopped);
    EXPECT_FALSE(Engine::freeSource(mixer));
    // Read straight after the failed free, since this is the error that call left behind.
    EXPECT_EQ(Engine::lastError(), sound::kErrHandle);
    // With no device open the answer is -1; 0 would mean the "No sound" output.
    EXPECT_EQ(Engine::currentDevice(), -1);
    ShutdownSoundEngine();
    flush();
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(EngineSetUpTest, OutputDeviceLists) {
    struct Device {
        const char* name;
        bool enabled;
    };
    const std::vector<Device> devices = {{"Card A", true}, {"Card B", false}, {"Card C", true}};
    // Device numbers start at 1 while the vector starts at 0, so number 3 reads element 2, "Card
    // C". Numbers outside 1 to 3 return false.
    auto describe = [&](int i, sound::DeviceInfo* info) {
        if (i < 1 || i > int(devices.size())) return false;
        info->name = devices[std::size_t(i - 1)].name;
        info->enabled = devices[std::size_t(i - 1)].enabled;
        return true;
    };
    QComboBox list;
    FillOutputDevices(&list, false, describe);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.itemText(0), "Default Sound Device");
    EXPECT_EQ(list.itemData(0).toInt(), -1);
    EXPECT_EQ(list.itemText(1), "Card A");
    EXPECT_EQ(list.itemData(1).toInt(), 1);
    EXPECT_EQ(list.itemText(2), "Card C");
    // The disabled "Card B" is left out, yet "Card C" keeps number 3: the stored value is the
    // device number, not the row.
    EXPECT_EQ(list.itemData(2).toInt(), 3);
    EXPECT_TRUE(list.isEnabled());
    // With true there is no default entry and the stored numbers are one lower: 1 becomes 0 and 3
    // becomes 2. The count of 2 also shows that the earlier rows were removed.
    FillOutputDevices(&list, true, describe);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.itemData(0).toInt(), 0);
    EXPECT_EQ(list.itemData(1).toInt(), 2);

    // The engine's own list: this machine's cards after the default entry ("No sound" is not one).
    ListOutputDevices(&list, false);
    ASSERT_GE(list.count(), 1);
    EXPECT_EQ(list.itemText(0), "Default Sound Device");
    for (int i = 1; i < list.count(); ++i) EXPECT_NE(list.itemText(i), "No sound");
}

TEST_F(EngineSetUpTest, RecordInputLists) {
    Engine::setTestInput(true);
    // The test input's number depends on the inputs this machine has, so it is searched for by
    // name; the search also ends at the first number the engine does not describe.
    int device = 0;
    sound::DeviceInfo info;
    while (Engine::recordDeviceInfo(device, &info) && info.name != "Test input") ++device;
    QComboBox list;
    ListRecordInputs(&list, device);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.itemText(0), "Test input");
    EXPECT_EQ(list.itemData(0).toInt(), 0);
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_TRUE(list.isEnabled());
    // Asked again: the device is already initialised, the list is the same.
    ListRecordInputs(&list, device);
    EXPECT_EQ(list.count(), 1);

    // A number without a device gives one placeholder row with -1 stored, and the box is disabled
    // so that it can't be picked.
    ListRecordInputs(&list, 99);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.itemText(0), "No Input Available");
    EXPECT_EQ(list.itemData(0).toInt(), -1);
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_FALSE(list.isEnabled());
    // The recording device and the test input are engine-wide, so both are put back here for the
    // tests that follow.
    Engine::recordFree();
    Engine::setTestInput(false);
}

}  // namespace
}  // namespace brivon::test
