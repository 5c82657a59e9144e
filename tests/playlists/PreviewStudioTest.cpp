// The preview studio window offscreen over its engine on the "No sound" device: its grid lines,
// its skip button, its close box, and the way from the editor's preview button to the preview
// playing the chosen row and back.
#include <QTest>

#include "PlaylistFixture.h"
#include "audio/BASS_BrivonEngine.h"
#include "core/LanguageAndColors.h"
#include "onair/window/StudioPlayerWidget.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/EnhancedButton.h"
#include "playlists/preview/PreviewInstall.h"
#include "playlists/preview/frmPlaylists_PreviewStudio.h"
#include "support/GeneratedAudio.h"

namespace brivon::test {
namespace {

using namespace playlists;

class PreviewStudioTest : public PlaylistEditorFixture {
protected:
    void SetUp() override {
        PlaylistEditorFixture::SetUp();
        for (const char* key : {"lblPreviewTitle", "Remain"})
            LanguageDictionary::instance().add(key, QString("[%1]").arg(key));
        ASSERT_NO_FATAL_FAILURE(openPreviewOutputs());
    }
    void TearDown() override {
        frmPlaylists_PreviewStudio::unload();
        BASS_BrivonEngine::ShutdownSoundEngine();
        sound::Engine::shutdownAll();
        MixerStream1 = MixerStream2 = MixerStream3 = 0;
        PlaylistEditorFixture::TearDown();
    }
    // An editor row over a generated file.
    void putRow(DeckTable& rows, int r, qint32 kind, const QString& title, double place = 0) {
        AudioSpec spec;
        spec.seconds = 6;
        rows.clear(r);
        rows.set(FileName, r,
                 GeneratedAudio::make(m_folder.path(), title + ".wav", AudioFormat::Wav, spec));
        rows.set(ItemKind, r, kind);
        rows.set(Artist, r, "Artist " + title);
        rows.set(Title, r, title);
        rows.set(IntroPos, r, 1.0);
        rows.set(MixPos, r, 5.0);
        rows.set(StartPos, r, 0.0);
        rows.set(Duration, r, 12.5);
        rows.set(ItemAUID, r, 100 + r);
        rows.set(Volume, r, 100);
        rows.set(SweeperPlace, r, place);
    }
    static void keepTicksInHand(frmPlaylists_PreviewStudio* w) {
        auto& t = w->preview().engine().timers;
        t.tmrSequenceMusic.setInterval(0);
        t.Timer1.setInterval(0);
        t.tmrSweepers.setInterval(0);
        w->preview().engine().secondWaitLimitMs = 0;
    }
};

TEST_F(PreviewStudioTest, GridLinesSkipAndCloseBox) {
    DeckTable rows = makePlaylistTable();
    putRow(rows, 1, onair::kSong, "One");
    putRow(rows, 2, onair::kVoiceTrack, "Talk", 12.5);
    putRow(rows, 3, onair::kSweeper, "Swoosh", -1);
    putRow(rows, 4, onair::kJingle, "Jingle");
    putRow(rows, 5, onair::kSong, "Two");
    putRow(rows, 6, onair::kSong, "Three");
    frmPlaylists_PreviewStudio* w = frmPlaylists_PreviewStudio::instance();
    w->preview().engine().secondWaitLimitMs = 0;
    w->preview().setSource({&rows, "Evening", 0, QString()});
    w->LoadPlaylist(2);  // from the voice track on: it stays a deck of its own (no song before it)
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QAbstractItemModel* grid = w->grdPlaylist->model();
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->index(0, 1).data().toString(),
              "1 - Artist Talk - Talk @" + StringManipulation::SecondsToText(12.5));
    EXPECT_EQ(grid->index(1, 1).data().toString(),
              "2 - Artist Swoosh - Swoosh @" + LangText("StartOfSong"));
    EXPECT_EQ(grid->index(2, 1).data().toString(), "3 - Artist Jingle - Jingle");
    EXPECT_EQ(grid->index(0, 0).data().toString(), "00:00:00");
    EXPECT_EQ(grid->index(1, 0).data().toString(), "00:00:05");  // 5 - 0.3, rounded
    EXPECT_EQ(grid->index(0, 2).data().toString(), StringManipulation::SecondsToText(12.5));
    EXPECT_EQ(w->lblPreviewTitle->text(), "[lblPreviewTitle]:\r\nEvening");

    // Playing: the first deck on air, the grid one row shorter; the skip button moves on.
    w->Play();
    keepTicksInHand(w);
    EXPECT_EQ(w->lblOnAirName->text(), "Artist Talk");
    EXPECT_EQ(grid->rowCount(), 4);
    ASSERT_TRUE(w->cmdSkipTrack->isEnabled());
    QTest::mouseClick(w->cmdSkipTrack, Qt::LeftButton);
    EXPECT_EQ(w->preview().Decks().text(Title, 0), "Swoosh");
    EXPECT_EQ(w->lblOnAirName->text(), "Artist Swoosh");
    EXPECT_EQ(w->preview().OnAirPlayer(), 2);
    EXPECT_EQ(grid->rowCount(), 3);

    // The close box: the window hides and empties; every player lets its file go.
    frmPlaylists_Editor* e = editor();
    e->hide();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(frmPlaylists_PreviewStudio::isLoaded());
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(w->preview().Decks().isEmpty(0));
    EXPECT_EQ(grid->rowCount(), 0);
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(w->preview().StudioPlayer(p)->filename().isEmpty()) << p;
    for (int p = 0; p <= 1; ++p)
        EXPECT_TRUE(w->preview().SweeperPlayer(p)->filename().isEmpty()) << p;
}

TEST_F(PreviewStudioTest, FromTheEditorsPreviewButtonToThePreviewAndBack) {
    frmPlaylists_Editor* e = editor();
    e->PlaylistTitle = "Breakfast";
    putRow(e->PlaylistDecks, 1, onair::kSong, "First");
    putRow(e->PlaylistDecks, 2, onair::kSong, "Second");
    putRow(e->PlaylistDecks, 3, onair::kSweeper, "Sweep", -1);
    putRow(e->PlaylistDecks, 4, onair::kSong, "Third");
    e->UpdateDecks();
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    // The sweeper row is chosen: the preview starts at the song it plays over.
    e->selectRow(3);
    frmPlaylists_PreviewStudio::instance()->preview().engine().secondWaitLimitMs = 0;
    QTest::mouseClick(e->cmdPreviewPlaylist, Qt::LeftButton);
    ASSERT_TRUE(frmPlaylists_PreviewStudio::isLoaded());
    frmPlaylists_PreviewStudio* w = frmPlaylists_PreviewStudio::instance();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(e->isVisible());
    PreviewEngine& p = w->preview();
    EXPECT_EQ(p.Decks().text(Title, 0), "Second");
    EXPECT_EQ(p.SweeperDecks().text(Title, 1), "Sweep");
    EXPECT_EQ(p.Decks().text(Title, 1), "Third");
    EXPECT_EQ(p.StudioPlayer(p.OnAirPlayer())->PlayState(), 2);
    EXPECT_EQ(w->lblPreviewTitle->text(), "[lblPreviewTitle]:\r\nBreakfast");
    EXPECT_TRUE(w->frSweeper->isVisible());
    // The editor's own rows are untouched.
    EXPECT_EQ(e->PlaylistDecks.text(Title, 3), "Sweep");

    w->close();
    EXPECT_TRUE(e->isVisible());
    EXPECT_FALSE(w->isVisible());
    EXPECT_NE(p.StudioPlayer(1)->PlayState(), 2);
    EXPECT_NE(p.StudioPlayer(2)->PlayState(), 2);
}

}  // namespace
}  // namespace brivon::test
