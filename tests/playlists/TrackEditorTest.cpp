// The playlist track editor offscreen over generated files (the markers' players on the "No
// sound" device), opened from the editor's Edit Mix Points and Add Voice Track, with the real cue
// scanner and the voice recorder fed a generated recording.
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include "PlaylistFixture.h"
#include "audio/BASS_BrivonEngine.h"
#include "audio/bnMixMarker.h"
#include "core/LanguageAndColors.h"
#include "core/VoiceTrackHelpers.h"
#include "onair/window/StudioPlayerWidget.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/EnhancedButton.h"
#include "playlists/preview/PreviewInstall.h"
#include "playlists/preview/frmPlaylists_PreviewStudio.h"
#include "playlists/preview/frmPlaylists_TrackEditor.h"
#include "support/GeneratedAudio.h"

namespace brivon::test {
namespace {

using namespace playlists;

// A recorder that approves at once with a copy of a prepared file (or garbage).
class FileRecorder : public VoiceRecorderWindow {
public:
    explicit FileRecorder(double voice) { m_list.addItem("voice", voice); }
    QComboBox* voiceList() override { return &m_list; }
    void setRecordingFile(const QString& file) override { m_file = file; }
    float recordingSeconds() const override { return 12.0f; }
    QString outcomeTag() const override { return m_tag; }
    void showModal() override {
        ++shown;
        if (cancel) {
            m_tag = "2";
            return;
        }
        QFile::remove(m_file);
        if (source.isEmpty()) {
            QFile f(m_file);
            if (f.open(QIODevice::WriteOnly)) f.write("RIFF take");
        } else {
            QFile::copy(source, m_file);
        }
        m_tag = "1";
    }
    QComboBox m_list;
    QString m_file, m_tag, source;
    bool cancel = false;
    int shown = 0;
};

class TrackEditorTest : public PlaylistEditorFixture {
protected:
    void SetUp() override {
        PlaylistEditorFixture::SetUp();
        for (const char* key : {"CustomPlacement", "Independent", "lblSweeper", "lblVoiceTrack"})
            LanguageDictionary::instance().add(key, QString("[%1]").arg(key));
        ASSERT_NO_FATAL_FAILURE(openPreviewOutputs());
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
    void putRow(DeckTable& rows, int r, qint32 kind, const QString& title, double start,
                double intro, double mix, double place = 0) {
        rows.clear(r);
        rows.set(FileName, r, wav(title + ".wav", 20));
        rows.set(ItemKind, r, kind);
        rows.set(Artist, r, "Artist " + title);
        rows.set(Title, r, title);
        rows.set(FadePos, r, 0);
        rows.set(IntroPos, r, intro);
        rows.set(MixPos, r, mix);
        rows.set(StartPos, r, start);
        rows.set(FadeDuration, r, 0);
        rows.set(Duration, r, mix - start);
        rows.set(ItemAUID, r, 100 + r);
        rows.set(Volume, r, 90);
        rows.set(SweeperPlace, r, place);
    }
    // Answers the modal track editor once it shows.
    void whenTrackEditorShows(std::function<void(frmPlaylists_TrackEditor*)> answer) {
        auto* timer = new QTimer(qApp);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, [timer, answer] {
            if (!frmPlaylists_TrackEditor::isLoaded()) return;
            auto* te = frmPlaylists_TrackEditor::instance();
            if (!te->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            answer(te);
        });
        timer->start();
    }
};

TEST_F(TrackEditorTest, PlacesAreReadAndWrittenBackAsTheListShowsThem) {
    DeckTable rows = makePlaylistTable();
    putRow(rows, 1, onair::kSong, "Song", 0, 8, 18);
    putRow(rows, 2, onair::kSweeper, "Bridge", 2, 0, 10, -4);
    frmPlaylists_TrackEditor* te = frmPlaylists_TrackEditor::instance();
    // The list: the five places and the custom one.
    ASSERT_EQ(te->cboPlaceOfSweeper->count(), 6);
    EXPECT_EQ(te->cboPlaceOfSweeper->itemText(kPlaceCustom), "[CustomPlacement]");
    te->LoadTracks(rows, 1, 2, 2, false);
    EXPECT_EQ(te->cboPlaceOfSweeper->currentIndex(), kPlaceBridge);
    EXPECT_EQ(te->SweeperMarker->DisplayType(), 6);
    EXPECT_EQ(te->lblSweeperVTTitle->text(), "[lblSweeper]");
    EXPECT_EQ(te->lblTrackName->text(), "Artist Song - Song");
    EXPECT_EQ(te->height(), 10800 / 15);
    // A bridge with no intro of its own gets half its length as intro.
    te->cmdOK_Click();
    EXPECT_EQ(te->SweeperData[21].toDouble(), -4);
    EXPECT_DOUBLE_EQ(te->SweeperData[6].toDouble(), 4);
    EXPECT_DOUBLE_EQ(te->SweeperData[11].toDouble(), 2);
    EXPECT_DOUBLE_EQ(te->TrackData[7].toDouble(), 18);
    EXPECT_EQ(te->TrackData[16].toInt(), 90);
    EXPECT_TRUE(te->TrackMarker->filename().isEmpty());

    // A custom start: 12.5 s into the track, its intro mark; codes that are no place show as
    // custom too.
    for (double code : {12.5, -5.0, -7.0}) {
        putRow(rows, 1, onair::kSong, "Song", 0, 12.5, 18);
        putRow(rows, 2, onair::kVoiceTrack, "Voice", 0, 1, 6, code);
        // Opened on the track, the track marker shows the track's kind; opened on the voice
        // track (placed by hand), the custom start on the track.
        te->LoadTracks(rows, 1, 2, 2, false);
        EXPECT_EQ(te->TrackMarker->DisplayType(), onair::kSong);
        te->LoadTracks(rows, 1, 2, 2, true);
        EXPECT_EQ(te->cboPlaceOfSweeper->currentIndex(), kPlaceCustom) << code;
        EXPECT_EQ(te->cboPlaceOfSweeper->currentText(), "[CustomPlacement]");
        EXPECT_EQ(te->TrackMarker->DisplayType(), 15);
        EXPECT_EQ(te->lblSweeperVTTitle->text(), "[lblVoiceTrack]");
        te->cmdOK_Click();
        EXPECT_DOUBLE_EQ(te->TrackData[6].toDouble(), 12.5) << code;
        EXPECT_DOUBLE_EQ(te->SweeperData[21].toDouble(), 12.5) << code;
    }

    // Independent keeps the track's intro as loaded; the track alone gives the short window.
    putRow(rows, 2, onair::kVoiceTrack, "Voice", 0, 1, 6, -6);
    te->LoadTracks(rows, 1, 2, 2, false);
    EXPECT_EQ(te->cboPlaceOfSweeper->currentIndex(), kPlaceIndependent);
    rows.set(IntroPos, 1, 3.0);  // the row changes after the load: the window's copy holds
    te->TrackMarker->setSelIntro(9.0);
    te->cmdOK_Click();
    EXPECT_DOUBLE_EQ(te->TrackData[6].toDouble(), 12.5);
    EXPECT_EQ(te->SweeperData[21].toDouble(), -6);
    te->LoadTracks(rows, 1, -1, 0, false);
    EXPECT_EQ(te->height(), 5490 / 15);
}

TEST_F(TrackEditorTest, EditMixPointsRoundTripsThroughTheEditorAndCancelRestoresAfterAPreview) {
    frmPlaylists_Editor* e = editor();
    putRow(e->PlaylistDecks, 1, onair::kSong, "Song", 0, 8, 18);
    putRow(e->PlaylistDecks, 2, onair::kVoiceTrack, "Voice", 0, 1, 6, -2);
    putRow(e->PlaylistDecks, 3, onair::kJingle, "Jingle", 0, 0, 4);
    e->UpdateDecks();
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));

    // On the voice track: the song above and the voice track, placed by hand; OK writes back.
    e->selectRow(2);
    int songRow = 0, sweeperRow = 0;
    whenTrackEditorShows([&](frmPlaylists_TrackEditor* te) {
        songRow = te->TrackRow;
        sweeperRow = te->SweeperRow;
        te->cboPlaceOfSweeper->setCurrentIndex(kPlaceStart);
        te->SweeperMarker->setSelMixtime(5.5);
        QTest::mouseClick(te->cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(e->mnEditPoints, Qt::LeftButton);
    EXPECT_EQ(songRow, 1);
    EXPECT_EQ(sweeperRow, 2);
    EXPECT_EQ(e->PlaylistDecks.number(SweeperPlace, 2), -1);
    EXPECT_DOUBLE_EQ(e->PlaylistDecks.number(MixPos, 2), 5.5);
    EXPECT_TRUE(e->PlaylistChanged);

    // Cancel after the editor's own preview played the changed rows: the rows stay as loaded.
    frmPlaylists_PreviewStudio::instance()->preview().engine().secondWaitLimitMs = 0;
    QStringList previewed;
    whenTrackEditorShows([&](frmPlaylists_TrackEditor* te) {
        te->cboPlaceOfSweeper->setCurrentIndex(kPlaceEnd);
        // The preview, shown modally over the track editor, is looked at and closed.
        auto* poll = new QTimer(qApp);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, [poll, &previewed] {
            frmPlaylists_PreviewStudio* w = frmPlaylists_PreviewStudio::instance();
            PreviewEngine& p = w->preview();
            if (!w->isVisible() || p.busy() || p.Decks().isEmpty(0)) return;
            poll->stop();
            poll->deleteLater();
            previewed << p.Decks().text(Title, 0) << p.SweeperDecks().text(Title, 1)
                      << (w->isWindowModified() ? "" : "shown");
            w->close();
        });
        poll->start();
        QTest::mouseClick(te->cmdPreviewWithSweeperVT, Qt::LeftButton);
        QTest::mouseClick(te->cmdCancel, Qt::LeftButton);
    });
    QTest::mouseClick(e->mnEditPoints, Qt::LeftButton);
    ASSERT_EQ(previewed.size(), 3);
    EXPECT_EQ(previewed[0], "Song");
    EXPECT_EQ(previewed[1], "Voice");
    EXPECT_EQ(e->PlaylistDecks.number(SweeperPlace, 2), -1);  // as before the Cancel
    EXPECT_DOUBLE_EQ(e->PlaylistDecks.number(MixPos, 2), 5.5);

    // On a jingle: the jingle alone.
    e->selectRow(3);
    whenTrackEditorShows([&](frmPlaylists_TrackEditor* te) {
        songRow = te->TrackRow;
        sweeperRow = te->SweeperRow;
        QTest::mouseClick(te->cmdCancel, Qt::LeftButton);
    });
    QTest::mouseClick(e->mnEditPoints, Qt::LeftButton);
    EXPECT_EQ(songRow, 3);
    EXPECT_EQ(sweeperRow, -1);
}

TEST_F(TrackEditorTest, AddVoiceTrackFilesTheElementAndPutsItBelowTheSelectedRow) {
    QDir().mkpath(m_folder.path() + "/Temporary Files");
    QDir().mkpath(m_folder.path() + "/Sweepers/Anna");
    const double anna = insert("Elements_VTracks_Voices", {{"fldVoiceName", "Anna"}});
    FileRecorder recorder(anna);
    setVoiceRecorderWindow([&] { return &recorder; });
    frmPlaylists_Editor* e = editor();
    e->PlaylistTitle = "Drive";
    putRow(e->PlaylistDecks, 1, onair::kSong, "Song", 0, 8, 18);
    putRow(e->PlaylistDecks, 2, onair::kSong, "Later", 0, 8, 18);
    e->UpdateDecks();
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    e->selectRow(1);

    // A cancelled recording adds nothing.
    recorder.cancel = true;
    QTest::mouseClick(e->mnAddVoiceTrack, Qt::LeftButton);
    EXPECT_EQ(e->itemCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List WHERE fldElementType = 8 AND fldTitle LIKE "
                    "'Playlist:%'"),
              0);

    // The element row cannot be written: no playlist row refers to it.
    recorder.cancel = false;
    exec(
        "CREATE TRIGGER refuse_elements BEFORE INSERT ON Elements_List "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    QTest::mouseClick(e->mnAddVoiceTrack, Qt::LeftButton);
    EXPECT_EQ(recorder.shown, 2);
    EXPECT_EQ(e->itemCount(), 2);
    EXPECT_EQ(e->PlaylistDecks.text(Title, 2), "Later");
    exec("DROP TRIGGER refuse_elements");

    // A recording the scanner cannot read: start 0, intro half its length, mix and length 12.
    int opened = 0;
    whenTrackEditorShows([&](frmPlaylists_TrackEditor* te) {
        opened = te->SweeperRow;
        QTest::mouseClick(te->cmdCancel, Qt::LeftButton);
    });
    QTest::mouseClick(e->mnAddVoiceTrack, Qt::LeftButton);
    ASSERT_EQ(e->itemCount(), 3);
    EXPECT_EQ(opened, 2);  // Edit Mix Points ran on the new row, with the song above
    EXPECT_EQ(e->PlaylistDecks.whole(ItemKind, 2), onair::kVoiceTrack);
    EXPECT_EQ(e->PlaylistDecks.text(Title, 3), "Later");
    const qint64 id = e->PlaylistDecks.whole(ItemAUID, 2);
    db::Query q(db(),
                "SELECT fldTitle, fldComments, fldStartPOS, fldIntroPos, fldMixPos, "
                "fldDuration, fldAuthor, fldStatus FROM Elements_List WHERE AUID = :id");
    ASSERT_TRUE(q.exec({{":id", id}}) && q.next());
    EXPECT_EQ(q.value(0).toString(), QString("Playlist:Drive - %1").arg(id));
    EXPECT_TRUE(q.value(1).toString().startsWith("REC@"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 0);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 6);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 12);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 12);
    EXPECT_EQ(q.value(6).toString(), "Anna");
    EXPECT_EQ(q.value(7).toInt(), 1);

    // A real recording: the scanner's points.
    recorder.source = wav("take.wav", 5);
    e->selectRow(3);
    whenTrackEditorShows(
        [&](frmPlaylists_TrackEditor* te) { QTest::mouseClick(te->cmdCancel, Qt::LeftButton); });
    QTest::mouseClick(e->mnAddVoiceTrack, Qt::LeftButton);
    ASSERT_EQ(e->itemCount(), 4);
    EXPECT_EQ(e->PlaylistDecks.whole(ItemKind, 4), onair::kVoiceTrack);
    EXPECT_GT(e->PlaylistDecks.number(MixPos, 4), 0.0);
    EXPECT_LE(e->PlaylistDecks.number(MixPos, 4), 5.01);

    // A full list is refused before recording.
    for (int r = 5; r <= kMaxTracks; ++r) e->PlaylistDecks.setRow(r, e->PlaylistDecks.row(1));
    e->UpdateDecks();
    e->selectRow(3);
    const int before = recorder.shown;
    m_messages.clear();
    QTest::mouseClick(e->mnAddVoiceTrack, Qt::LeftButton);
    EXPECT_EQ(recorder.shown, before);
    EXPECT_EQ(m_messages,
              QStringList{"You cannot add more tracks, the playlist can handle up to 999 tracks"});
}

}  // namespace
}  // namespace brivon::test
