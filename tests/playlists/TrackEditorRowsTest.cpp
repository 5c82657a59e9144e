// The track editor's rows offscreen: which rows Edit Mix Points hands it, a broken cell reported
// once while the rest of the row still shows, the window's two heights on a small screen, the
// index's close box unloading it, and a new voice track placed after the last row or, when its
// element row cannot be written whole, not at all.
#include <QComboBox>
#include <QScreen>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>

#include "PlaylistFixture.h"
#include "audio/BASS_BrivonEngine.h"
#include "audio/bnMixMarker.h"
#include "core/LanguageAndColors.h"
#include "core/VoiceTrackHelpers.h"
#include "onair/window/StudioPlayerWidget.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/Conversions.h"
#include "playlists/frmPlaylistIndex.h"
#include "playlists/preview/PreviewInstall.h"
#include "playlists/preview/frmPlaylists_PreviewStudio.h"
#include "playlists/preview/frmPlaylists_TrackEditor.h"
#include "shell/ShellJumps.h"
#include "support/GeneratedAudio.h"

namespace brivon::test {
namespace {

using namespace playlists;

// A voice recorder that approves at once with a copy of a generated take.
class GeneratedTakeRecorder : public VoiceRecorderWindow {
public:
    explicit GeneratedTakeRecorder(double voice) { m_list.addItem("voice", voice); }
    QComboBox* voiceList() override { return &m_list; }
    void setRecordingFile(const QString& file) override { m_file = file; }
    float recordingSeconds() const override { return 5.0f; }
    QString outcomeTag() const override { return QStringLiteral("1"); }
    void showModal() override {
        ++shown;
        QFile::remove(m_file);
        QFile::copy(take, m_file);
    }
    QComboBox m_list;
    QString m_file, take;
    int shown = 0;
};

// What the track editor showed when it opened.
struct Opened {
    int trackRow = -2, sweeperRow = -2, height = 0;
    qint32 trackDisplay = 0;
};

class TrackEditorRowsTest : public PlaylistEditorFixture {
protected:
    void SetUp() override {
        PlaylistEditorFixture::SetUp();
        for (const char* key : {"CustomPlacement", "Independent", "lblSweeper", "lblVoiceTrack"})
            LanguageDictionary::instance().add(key, QString("[%1]").arg(key));
        ASSERT_NO_FATAL_FAILURE(openPreviewOutputs());
        m_file = wav("item.wav", 20);
    }
    void TearDown() override {
        setVoiceRecorderWindow({});
        frmPlaylists_TrackEditor::unload();
        frmPlaylists_PreviewStudio::unload();
        BASS_BrivonEngine::ShutdownSoundEngine();
        sound::Engine::shutdownAll();
        MixerStream1 = MixerStream2 = MixerStream3 = 0;
        PlaylistEditorFixture::TearDown();
    }
    QString wav(const QString& name, double seconds) {
        AudioSpec spec;
        spec.seconds = seconds;
        return GeneratedAudio::make(m_folder.path(), name, AudioFormat::Wav, spec);
    }
    void putRow(DeckTable& rows, int r, qint32 kind, const QString& title, double place = 0) {
        rows.clear(r);
        rows.set(FileName, r, m_file);
        rows.set(ItemKind, r, kind);
        rows.set(Artist, r, "Artist " + title);
        rows.set(Title, r, title);
        rows.set(FadePos, r, 0);
        rows.set(IntroPos, r, 3.0);
        rows.set(MixPos, r, 15.0);
        rows.set(StartPos, r, 1.0);
        rows.set(FadeDuration, r, 0);
        rows.set(Duration, r, 14.0);
        rows.set(ItemAUID, r, 100 + r);
        rows.set(Volume, r, 90);
        rows.set(SweeperPlace, r, place);
    }
    // Answers the modal track editor with Cancel once it shows, noting what it showed.
    void cancelWhenShown(Opened& seen) {
        auto* timer = new QTimer(qApp);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
            if (!frmPlaylists_TrackEditor::isLoaded()) return;
            auto* te = frmPlaylists_TrackEditor::instance();
            if (!te->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            seen = {te->TrackRow, te->SweeperRow, te->height(), te->TrackMarker->DisplayType()};
            QTest::mouseClick(te->cmdCancel, Qt::LeftButton);
        });
        timer->start();
    }
    QString m_file;
};

TEST_F(TrackEditorRowsTest, EditMixPointsHandsTheSongAndTheOverlayAboveOrBelowIt) {
    frmPlaylists_Editor* e = editor();
    DeckTable& rows = e->PlaylistDecks;
    // A custom place shows the track marker as "start of the overlay" (15) only when the overlay
    // was the row chosen; opened on the song it shows the song's own kind.
    putRow(rows, 1, onair::kSong, "Song");
    putRow(rows, 2, onair::kSweeper, "Sweep", 5.0);
    putRow(rows, 3, onair::kVoiceTrack, "Voice", 5.0);
    putRow(rows, 4, onair::kJingle, "Jingle");
    putRow(rows, 5, onair::kVoiceTrack, "Lone voice", 5.0);
    putRow(rows, 6, onair::kSong, "Last song");
    e->UpdateDecks();
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    const int tall = ui::twipsToPixels(10800), shortWindow = ui::twipsToPixels(5490);
    struct Case {
        int selected, trackRow, sweeperRow, height;
        qint32 trackDisplay;
    };
    const Case cases[] = {
        {1, 1, 2, tall, onair::kSong},            // a song and the sweeper below it
        {2, 1, 2, tall, 15},                      // the sweeper, with the song above
        {3, 1, 3, tall, 15},                      // a voice track: the sweeper between is passed
        {4, 4, -1, shortWindow, onair::kJingle},  // a jingle alone
        {5, 5, -1, shortWindow, onair::kVoiceTrack},  // a voice track under a jingle: alone
        {6, 6, -1, shortWindow, onair::kSong},        // a song with nothing after it
    };
    QList<PlaylistRow> before;
    for (int r = 1; r <= 6; ++r) before << rows.row(r);
    for (const Case& c : cases) {
        e->selectRow(c.selected);
        Opened seen;
        cancelWhenShown(seen);
        QTest::mouseClick(e->mnEditPoints, Qt::LeftButton);
        EXPECT_EQ(seen.trackRow, c.trackRow) << c.selected;
        EXPECT_EQ(seen.sweeperRow, c.sweeperRow) << c.selected;
        EXPECT_EQ(seen.height, c.height) << c.selected;
        EXPECT_EQ(seen.trackDisplay, c.trackDisplay) << c.selected;
    }
    // Cancel hands every row back as it was.
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(rows.row(r), before[r - 1]) << r;
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(TrackEditorRowsTest, ABrokenCellIsReportedOnceAndTheRestOfTheRowStillShows) {
    DeckTable rows = makePlaylistTable();
    putRow(rows, 1, onair::kSong, "Song");
    rows.set(Volume, 1, QVariant::fromValue(nullptr));
    frmPlaylists_TrackEditor* te = frmPlaylists_TrackEditor::instance();
    // The track alone, on a window that never held a sweeper row.
    te->LoadTracks(rows, 1, -1, 0, false);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
    EXPECT_TRUE(errors[0].contains("LoadTracksError in Track Editor: ")) << errors[0].toStdString();
    EXPECT_EQ(te->lblTrackName->text(), "Artist Song - Song");
    EXPECT_DOUBLE_EQ(te->TrackMarker->selMixtime(), 15.0);
    EXPECT_DOUBLE_EQ(te->TrackMarker->selStart(), 1.0);
    EXPECT_EQ(te->TrackMarker->DisplayType(), onair::kSong);
    // OK writes the marker's volume into the broken cell.
    te->cmdOK_Click();
    EXPECT_TRUE(takeErrors().isEmpty());
    EXPECT_TRUE(te->TrackData[Volume].isValid());
    EXPECT_DOUBLE_EQ(te->TrackData[MixPos].toDouble(), 15.0);
}

TEST_F(TrackEditorRowsTest, BothHeightsFitASmallScreenWithOkAndCancelInside) {
    DeckTable rows = makePlaylistTable();
    putRow(rows, 1, onair::kSong, "Song");
    putRow(rows, 2, onair::kSweeper, "Sweep", -1);
    frmPlaylists_TrackEditor* te = frmPlaylists_TrackEditor::instance();
    const QRect screen = te->screen()->availableGeometry();
    for (qint32 mode : {0, 1, 2, 0}) {
        te->LoadTracks(rows, 1, mode == 0 ? -1 : 2, mode, false);
        te->show();  // as the host shows it after loading
        ASSERT_TRUE(QTest::qWaitForWindowExposed(te));
        const int height = ui::twipsToPixels(mode == 0 ? 5490 : 10800);
        EXPECT_EQ(te->height(), height) << mode;
        // The buttons' frame follows the bottom edge.
        EXPECT_EQ(te->frOkCancelButtons->y(), height - ui::twipsToPixels(1365)) << mode;
        EXPECT_LE(te->frOkCancelButtons->geometry().bottom(), height) << mode;
        EXPECT_LE(te->width(), 1024);
        EXPECT_LE(te->height(), 768);
        EXPECT_LE(te->height(), screen.height());
        te->hide();
    }
    // Another mode leaves the height as it was.
    te->LoadTracks(rows, 1, 2, 7, false);
    EXPECT_EQ(te->height(), ui::twipsToPixels(5490));
}

TEST_F(TrackEditorRowsTest, TheIndexCloseBoxUnloadsTheTrackEditor) {
    ASSERT_TRUE(ShellJumps::open("frmPlaylistIndex"));
    editor();  // loading the editor loads the track editor, hidden
    ASSERT_TRUE(frmPlaylists_TrackEditor::isLoaded());
    EXPECT_FALSE(frmPlaylists_TrackEditor::instance()->isVisible());
    QCloseEvent close;  // the window system's close: spontaneous
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(frmPlaylistIndex::instance(), &close);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmPlaylists_TrackEditor::isLoaded());
    EXPECT_TRUE(debugLog().contains("UNLOADED PLAYLISTS TRACKMARKER"));
}

TEST_F(TrackEditorRowsTest, ANewVoiceTrackGoesAfterTheLastRowOrNowhereWhenItsElementFails) {
    QDir().mkpath(m_folder.path() + "/Temporary Files");
    QDir().mkpath(m_folder.path() + "/Sweepers/Anna");
    const double anna = insert("Elements_VTracks_Voices", {{"fldVoiceName", "Anna"}});
    GeneratedTakeRecorder recorder(anna);
    recorder.take = wav("take.wav", 5);
    setVoiceRecorderWindow([&] { return &recorder; });
    frmPlaylists_Editor* e = editor();
    e->PlaylistTitle = "Drive";
    putRow(e->PlaylistDecks, 1, onair::kSong, "Song");
    putRow(e->PlaylistDecks, 2, onair::kSong, "Last");
    e->UpdateDecks();
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    const qint64 elements = count("SELECT COUNT(*) FROM Elements_List");

    // The element's title cannot be written: the row it was inserted as goes too, and the
    // playlist gets no row that points at nothing.
    exec(
        "CREATE TRIGGER NoVoiceTitle BEFORE UPDATE OF fldTitle ON Elements_List "
        "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    e->selectRow(2);
    QTest::mouseClick(e->mnAddVoiceTrack, Qt::LeftButton);
    EXPECT_EQ(recorder.shown, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List"), elements);
    EXPECT_EQ(e->itemCount(), 2);
    EXPECT_TRUE(e->PlaylistDecks.isEmpty(3));
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("the disk is full")) << errors[0].toStdString();
    EXPECT_FALSE(frmPlaylists_TrackEditor::instance()->isVisible());

    // With the last row selected the voice track goes after it, and the editor opens on the song
    // above it and the new voice track.
    exec("DROP TRIGGER NoVoiceTitle");
    Opened seen;
    cancelWhenShown(seen);
    QTest::mouseClick(e->mnAddVoiceTrack, Qt::LeftButton);
    ASSERT_EQ(e->itemCount(), 3);
    EXPECT_EQ(e->PlaylistDecks.text(Title, 2), "Last");
    EXPECT_EQ(e->PlaylistDecks.whole(ItemKind, 3), onair::kVoiceTrack);
    EXPECT_EQ(seen.trackRow, 2);
    EXPECT_EQ(seen.sweeperRow, 3);
    const qint64 id = e->PlaylistDecks.whole(ItemAUID, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List WHERE AUID = :id AND fldElementType = 8 "
                    "AND fldTitle = :t",
                    {{":id", id}, {":t", QString("Playlist:Drive - %1").arg(id)}}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List"), elements + 1);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(TrackEditorRowsTest, EscapeIsCancelAndLeavesNoPlayerSounding) {
    frmPlaylists_Editor* e = editor();
    DeckTable& rows = e->PlaylistDecks;
    putRow(rows, 1, onair::kSong, "Song");
    putRow(rows, 2, onair::kSweeper, "Sweep", -2);
    e->UpdateDecks();
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    const PlaylistRow song = rows.row(1), sweep = rows.row(2);
    e->selectRow(1);
    qint32 playing = 0, afterwards = -1;
    QString fileAfterwards = "not closed";
    auto* timer = new QTimer(qApp);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        if (!frmPlaylists_TrackEditor::isLoaded()) return;
        auto* te = frmPlaylists_TrackEditor::instance();
        if (!te->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        // Marks moved and a place chosen, the song listened to, then the key that closes
        // every dialog.
        te->TrackMarker->setSelMixtime(12.0);
        te->cboPlaceOfSweeper->setCurrentIndex(kPlaceEnd);
        QTest::mouseClick(te->TrackMarker->cmdPreviewStart, Qt::LeftButton);
        playing = te->TrackMarker->bnPlayer->PlayState();
        QTest::keyClick(te, Qt::Key_Escape);
        afterwards = te->TrackMarker->bnPlayer->PlayState();
        fileAfterwards = te->TrackMarker->filename();
    });
    timer->start();
    QTest::mouseClick(e->mnEditPoints, Qt::LeftButton);
    EXPECT_EQ(playing, 2);
    EXPECT_EQ(afterwards, 0);
    EXPECT_TRUE(fileAfterwards.isEmpty()) << fileAfterwards.toStdString();
    EXPECT_FALSE(frmPlaylists_TrackEditor::instance()->isVisible());
    EXPECT_EQ(rows.row(1), song);
    EXPECT_EQ(rows.row(2), sweep);
}

}  // namespace
}  // namespace brivon::test
