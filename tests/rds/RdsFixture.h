#pragma once
// A station for the RDS engine: the shipped main database (letter replacements), the general
// defaults, a pty pair mapped as COM1 (other ports map to nothing), and an engine of the test's
// own whose studio label and pause are recorded. Ticks are driven by hand.

#include <QFile>
#include <memory>

#include "core/CRegistry.h"
#include "data/RetrievalFixture.h"
#include "onair/engine/OnAirServices.h"
#include "rds/RdsDriverServices.h"
#include "rds/RdsEngine.h"
#include "rds/RdsProgramFile.h"
#include "support/PtyPair.h"

namespace brivon::test {

class RdsFixture : public RetrievalFixture {
protected:
    void SetUp() override {
        TestEnvironment::clearSettings();
        RetrievalFixture::SetUp();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\TEST");
        const QString logs = GenProperties.LogsPath;
        setGeneralDefaults(GenProperties);
        GenProperties.LogsPath = logs;
        GenProperties.SuppressErrors = 0;
        GenProperties.KeepBroadcastLog = 1;
        GenProperties.LogDebugInfo = 1;
        QDir().mkpath(App::path() + "/Databases");
        ASSERT_TRUE(pty.isOpen());
        SettingsRegistry().SetValue(RegistryRootKey() + "\\Serial Ports", "COM1", pty.slaveName());
        SettingsRegistry().SetValue(RegistryRootKey() + "\\Serial Ports", "COM2",
                                    m_folder.path() + "/no-such-port");
        onair::resetAbsentNotes();
        rds::rdsDriverServices() = {};
        engine = std::make_unique<rds::RdsEngine>();
        engine->showStudioLabel = [this](const QString& t) { studioLabel = t; };
        engine->studioPaused = [this] { return paused; };
    }
    void TearDown() override {
        engine.reset();
        rds::rdsDriverServices() = {};
        RetrievalFixture::TearDown();
    }

    // Connects with the model on COM1; the PS timer is left to the test.
    void connect(int model) {
        GenProperties.RDSModel = quint8(model);
        GenProperties.RDSComPort = 1;
        engine->InitializeRDS();
        engine->tmrWord.stop();
    }
    QByteArray drain(int ms = 60) { return pty.read(ms, 1 << 20); }

    QString programFile() const { return engine->programFilePath(); }

    PtyPair pty;
    std::unique_ptr<rds::RdsEngine> engine;
    QString studioLabel;
    bool paused = false;
};

}  // namespace brivon::test
