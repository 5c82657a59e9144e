#pragma once
// The imports' cases: a fresh station (a copy of the shipped main database in a temporary program
// folder, errors and debug lines collected), an empty settings store under the case's own
// registry root, and audio written with GeneratedAudio into a temporary folder. The sound engine
// decodes without an output device; it is shut down after each case.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "core/CRegistry.h"
#include "data/RetrievalFixture.h"
#include "platform/sound/SoundEngine.h"
#include "support/GeneratedAudio.h"
#include "support/TestEnvironment.h"

namespace brivon::test {

class ImportFixture : public RetrievalFixture {
protected:
    void SetUp() override {
        RetrievalFixture::SetUp();
        TestEnvironment::clearSettings();
        setRegistryRootKey(QStringLiteral("Software\\Brivon Tessaron\\InstanceFolders\\IMPORT"));
        ASSERT_TRUE(m_audio.isValid());
    }
    void TearDown() override {
        sound::Engine::shutdownAll();
        RetrievalFixture::TearDown();
    }

    static QString general() { return RegistryRootKey() + QStringLiteral("\\General Properties"); }
    static void setGeneral(const QString& name, const QString& value) {
        SettingsRegistry().SetValue(general(), name, value);
    }
    static QVariant generalValue(const QString& name) {
        return SettingsRegistry().GetValue(general(), name, QVariant());
    }

    QString audio(const QString& name, AudioFormat format, const AudioSpec& spec) {
        const QString path = GeneratedAudio::make(m_audio.path(), name, format, spec);
        EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        return path;
    }
    QString audioPath(const QString& name) const { return m_audio.filePath(name); }

    // Runs a tagging tool; the case fails when it cannot.
    static void tool(const QString& program, const QStringList& arguments) {
        QProcess p;
        p.start(program, arguments);
        ASSERT_TRUE(p.waitForFinished(60000)) << program.toStdString();
        ASSERT_EQ(p.exitCode(), 0)
            << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    }

    QTemporaryDir m_audio;
};

}  // namespace brivon::test
