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

    // A row named "Station ..." in every area the imports and resets touch.
    void seedEveryArea() {
        const qint64 artist = insert("snArtists", {{"fldName", "Station Artist"}});
        const qint64 category = insert("snCat1", {{"fldMusicType", "Station Category"}});
        insert("snDatabase",
               {{"fldTitle", "Station Song"}, {"fldArtistCode", artist}, {"fldCat1a", category}});
        insert("Elements_List", {{"fldElementType", 6}, {"fldTitle", "Station Sweeper"}});
        insert("Elements_List", {{"fldElementType", 2}, {"fldTitle", "Station Jingle"}});
        insert("Com_Files", {{"fldComTitle", "Station Spot"}});
        insert("Com_Clients", {{"fldName", "Station Client"}});
        insert("Com_AddCompanies", {{"fldCompanyName", "Station Company"}});
        insert("Playlists_Titles", {{"fldTitle", "Station Playlist"}});
        insert("Pallettes", {{"palTitle", "Station Palette"}});
        const qint64 clock = insert("Clocks_Names", {{"ClockTitle", "Station Clock"}});
        insert("Clocks_Schedule", {{"fldClockRefNumber", clock}, {"fldPosition", 1}});
        insert("Blocks_Schedule", {{"title", "Station Day Plan"}, {"position", 1}});
        insert("Blocks_SpecialDates", {{"fldDisplayedDate", "Station Date"}});
    }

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
