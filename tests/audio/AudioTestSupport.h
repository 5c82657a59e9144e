/*
 * Gives each audio test a cleared settings store, its own program folder and an engine whose "No
 * sound" output is driven by hand. SetUp diverts error texts, message boxes and the program-end
 * call into members, so a test can check what was reported without a window opening. TearDown
 * shuts the engine down and clears the mixer handles, which are globals shared by the tests.
 */
#pragma once
// A fresh program folder, settings store and manual "No sound" device for the audio area's tests.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include "audio/BASS_BrivonEngine.h"
#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "support/CoreGlobals.h"
#include "support/TestEnvironment.h"

namespace brivon::test {

class AudioAreaTest : public ::testing::Test {
protected:
    CoreGlobals m_globals;  // first: put back after everything else is gone

    void SetUp() override {
        TestEnvironment::clearSettings();
        App::setPath(folder.path());
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\TEST");
        // Defaults go in first, because the next line overrides one of them.
        setGeneralDefaults(GenProperties);
        GenProperties.SuppressErrors = 0;  // reports reach the (test's) error window
        reports.clear();
        setErrorWindowHandler([this](const QString& text) { reports << text; });
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return kMsgOk;
        });
        setProgramEndHandler([this](int) { ended = true; });
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
    }
    void TearDown() override {
        BASS_BrivonEngine::ShutdownSoundEngine();
        sound::Engine::shutdownAll();
        MixerStream1 = MixerStream2 = MixerStream3 = 0;
    }
    // Repeated passes give events posted during an earlier pass their turn, so call this before
    // reading reports.
    void flush() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    QString general() const { return RegistryRootKey() + "\\General Properties"; }

    TempProgramFolder folder{false};
    QStringList reports;
    QStringList boxes;
    bool ended = false;
};

}  // namespace brivon::test
