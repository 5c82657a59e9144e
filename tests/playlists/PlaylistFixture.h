/*
 * Gives playlist tests a station whose contents are known row by row. SetUp fills the library
 * tables and connects import, playlists and message boxes to the fixture; TearDown undoes those
 * global connections before the base fixture goes. Tests add playlists with addPlaylist() and
 * addItem(), open them through editor(), and read m_messages to see what the user would have been
 * told.
 */
#pragma once
// A fresh station with fixture songs, elements and spot files and two stored playlists; the real
// cue scanner for plain files; message boxes answered and recorded.

#include "PreviewOutputs.h"
#include "audio/BASS_BrivonEngine.h"
#include "core/MessageBoxes.h"
#include "import/AudioImportInstall.h"
#include "import/ImportFixture.h"
#include "onair/engine/OnAirServices.h"
#include "onair/window/StudioPlayerWidget.h"
#include "platform/sound/SoundEngine.h"
#include "playlists/PlaylistServices.h"
#include "playlists/PlaylistsInstall.h"
#include "playlists/frmPlaylists_Editor.h"
#include "playlists/preview/PreviewInstall.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"
#include "support/TopWindows.h"

namespace brivon::test {

class PlaylistEditorFixture : public ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        // Defaults come first, since the three lines below override single values of them. The
        // logs are sent below the fixture's own folder.
        setGeneralDefaults(GenProperties);
        GenProperties.SuppressErrors = 0;
        GenProperties.LogDebugInfo = 1;
        GenProperties.LogsPath = m_folder.path() + "/Logs/";
        // Each key gets its own name in angle brackets as its text, such as <msgDirectFile>, so a
        // test can tell which message was used whatever the language.
        for (const char* key : {"lblTotalTime", "lblPlaylistsTitle", "msgDirectFile", "msgSelectHourPlaylist",
                                "IntroOfSong", "StartOfSong", "EndOfSong", "BridgeAtEnd",
                                "msgCannotEditInViewBreaksMode", "msgQuesWannaAutoCue", "msgCueFailed", "msgFilesNotCopied", "msgFilesCopied", "MustClearExistingPlaylist", "msgSelectFolder"})
            LanguageDictionary::instance().add(key, bracket(key));
        InstallAudioImport();
        InstallPlaylists();
        // Boxes are answered at once with m_answer, so no test waits for a click. The lambda keeps
        // a pointer to the fixture and must be removed before the fixture dies.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_messages << r.text;
            return m_answer;
        });
        exec("INSERT INTO snCat1 (AUID, fldMusicType) VALUES (500, 'Pop')");
        // The IDs of the three tables do not overlap: songs from 10, elements from 20, the spot
        // file 30. A track number in an expectation thus points to one row. The quotes in the
        // artist's name exercise the places where quotes are replaced.
        exec("INSERT INTO snDatabase (AUID, fldARTISTNAME, fldTitle, fldFilename, fldCat1a, "
             "fldFadePOS, fldIntroPos, fldMixPos, fldDuration, fldNoRDS, fldStartPOS, fldFadeDUR, "
             "fldVolume) VALUES (10, 'Abba \"The\" Band', 'Waterloo', 'songs\\waterloo.mp3', 500, "
             "175, 17.5, 190.4, 195, 0, 2, 3, 90)");
        exec("INSERT INTO snDatabase (AUID, fldARTISTNAME, fldTitle, fldFilename, fldStartPOS, "
             "fldIntroPos, fldMixPos, fldDuration) VALUES (11, 'Queen', 'Bicycle', 'songs\\bike.mp3', "
             "10, 10, 190.4, 200)");
        // Row 24 has a NULL author and an empty RDS text, for code that must cope with missing
        // values.
        exec("INSERT INTO Elements_List (AUID, fldAuthor, fldTitle, fldFilename, fldIntroPos, "
             "fldMixPos, fldDuration, fldRDSText, fldStartPOS, fldVolume) VALUES "
             "(20, 'Station', 'ID One', 'id1.wav', 1, 4, 5, 'ID rds', 0, 100), "
             "(21, 'Anna', 'Sweep', 'sweep.wav', 0.5, 3, 3.5, 'not sent', 0, 80), "
             "(22, 'Anna', 'Voice', 'voice.wav', 0, 9, 9.5, 'not sent', 0, 80), "
             "(23, 'Events', 'News', 'news.wav', 0, 60, 60, 'News now', 0, 100), "
             "(24, NULL, 'Bare', 'bare.wav', 0, 2, 2, '', 0, 100)");
        exec("INSERT INTO Com_Files (AUID, fldComTitle, fldAlias, fldFilename, fldFadePOS, "
             "fldMixPos, fldDuration, fldVariedTime, fldRDSText, fldStartPOS, fldFadeDUR, fldVolume) "
             "VALUES (30, 'Summer Sale', 'Version B', 'sale.mp3', 28, 29, 30, -1, 'Sale', 0.5, 1, 95)");
    }
    // The preview's outputs on the "No sound" device, with the preview installed.
    void openPreviewOutputs() {
        openPreviewMixers();
        // A fatal assertion in openPreviewMixers() leaves just that function, so the failure has
        // to be checked here before the preview is installed on outputs that did not open.
        if (HasFatalFailure()) return;
        InstallPlaylistPreview();
    }
    void TearDown() override {
        // Windows go first, while the services they may call are still in place. The deferred
        // deletes are then sent by hand, as no event loop is running to deliver them.
        deleteTopLevelWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setMessageBoxPresenter({});
        ShellJumps::clear();
        startupServices().unloadPlaylistEditor = {};
        // These service tables are global. Assigning fresh ones drops the callbacks installed for
        // this test, so the next one starts from the defaults.
        playlists::playlistServices() = playlists::PlaylistServices{};
        onair::onAirServices().cueScanner = onair::CueScannerServices{};
        onair::resetAbsentNotes();
        ImportFixture::TearDown();
    }

    qint64 addPlaylist(const QString& title) {
        return insert("Playlists_Titles", {{"fldTitle", title},
                                           {"fldAdminName", "Maria"},
                                           {"fldComments", "morning"},
                                           {"fldTotalTime", "0"},
                                           {"fldAutomated", 0}});
    }
    // Two arguments fill two columns each: start is also the intro position, and mix is also the
    // duration. With 2 and 190 the row starts at 2, has its intro at 2, and mixes and ends at 190.
    void addItem(qint64 playlist, int order, int kind, qint64 track, const QVariant& file = {},
                 double start = 0, double mix = 0, const QVariant& sweeper = {}) {
        insert("Playlists_Data", {{"fldPlaylistAUID", playlist},
                                  {"fldPlaylistOrder", order},
                                  {"fldTrackIndex", kind},
                                  {"fldTrackAUID", track},
                                  {"fldExternalFilename", file},
                                  {"fldStartPOS", start},
                                  {"fldIntroPos", start},
                                  {"fldMixPos", mix},
                                  {"fldSweeperTimePos", sweeper},
                                  {"fldDuration", mix}});
    }
    playlists::frmPlaylists_Editor* editor() { return playlists::frmPlaylists_Editor::instance(); }

    // Grows through the whole test; clear it before a step whose messages are compared as a
    // complete list.
    QStringList m_messages;
    // Change it before the step that opens the box to test another answer.
    int m_answer = kMsgYes;
};

}  // namespace brivon::test
