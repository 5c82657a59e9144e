/*
 * Plugs the preview studio, the track editor and voice track recording into the service table the
 * playlist editor calls. A preview call finds a start row, hands the editor's decks, title and
 * start time to the preview window, loads it, shows it in the editor's place and plays. A voice
 * track goes from recorder to library to playlist: the file is recorded, its element row is stored
 * in one transaction, then a playlist row is opened and filled with the new id. The services hold
 * what InstallPlaylistPreview assigns, so it must run before they are called.
 */
#include "playlists/preview/PreviewInstall.h"

#include <QComboBox>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "core/frmWait_Alone.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "onair/engine/OnAirServices.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "playlists/PlaylistRows.h"
#include "playlists/PlaylistServices.h"
#include "playlists/frmPlaylists_Editor.h"
#include "playlists/preview/frmPlaylists_PreviewStudio.h"
#include "playlists/preview/frmPlaylists_TrackEditor.h"
#include "scheduling/Scheduler.h"

namespace brivon {

namespace {

using playlists::frmPlaylists_Editor;
using playlists::frmPlaylists_PreviewStudio;
using playlists::frmPlaylists_TrackEditor;

// The row the preview starts from: a sweeper or voice track plays over the item above it, so the
// preview starts at the nearest row above that is neither (row 0, nothing, when there is none).
int previewStartRow(const onair::DeckTable& rows, int row) {
    // With a song on row 3, a sweeper on 4 and a voice track on 5, a call for row 5 steps up to 4,
    // then 3, and returns 3. Row 0 or a negative row comes back unchanged.
    while (row > 0) {
        const qint32 kind = rows.whole(playlists::ItemKind, row);
        if (kind != onair::kSweeper && kind != onair::kVoiceTrack) break;
        --row;
    }
    return row;
}

// The voice the next recording starts with: the one used last, for the program's run.
double g_lastVoice = 0;

// The new voice track's element row, then its title with its AUID: both or neither.
qint64 fileVoiceTrack(const QString& file, double voice, const QString& playlistTitle,
                      double length) {
    float start = 0, mix = 0, duration = 0;
    qint16 bpm = 0;
    bool scanned = false;
    skipOnError("frmPlaylists_Editor.mnAddVoiceTrack_Click ", [&] {
        auto& scan = onair::onAirServices().cueScanner.GetFileCues;
        scanned = scan && scan(file, start, mix, duration, bpm, 2) == 0;
    });
    // A scan that is not set or returns anything but 0 may still have written some cues, so all
    // three are replaced. A 12 second recording then gets start 0 with mix and duration 12, and an
    // intro position of (12 - 0) / 2 = 6 below.
    if (!scanned) {
        start = 0;
        mix = duration = float(length);
    }
    const QString name = GetVoiceTrackCategoryName(voice);
    auto number = [](double v) { return StringManipulation::NoNullNumber(float(v)); };
    db::Connection& c = MainConnection();
    // The title contains the row's own AUID, which is known only after the insert, hence an insert
    // followed by an update. Each failure throws before the commit, so a row without its title is
    // not committed.
    db::Transaction t(c);
    qint64 id = 0;
    const db::Fields row{
        {QStringLiteral("fldAuthor"), name},
        {QStringLiteral("fldElementType"), 8},
        {QStringLiteral("fldGenCategory"), voice},
        {QStringLiteral("fldProperties"), name},
        {QStringLiteral("fldDiduzudovoCode"), QString()},
        {QStringLiteral("fldComments"),
         QStringLiteral("REC@") +
             DateFormat::format(Clock::nowOle(), QStringLiteral("General Date"))},
        {QStringLiteral("fldFilename"), ServerFile(file)},
        {QStringLiteral("fldStatus"), 1},
        {QStringLiteral("fldStartPOS"), number(start)},
        {QStringLiteral("fldIntroPos"), number((mix - start) / 2.0)},
        {QStringLiteral("fldMixPos"), number(mix)},
        {QStringLiteral("fldDuration"), number(duration)},
        {QStringLiteral("fldVolume"), 100},
        {QStringLiteral("fldFadePOS"), 0},
        {QStringLiteral("fldFadeDUR"), 0},
    };
    QString error;
    if (!db::insertRow(c, QStringLiteral("Elements_List"), row, &id, &error))
        throw VbError(3146, QStringLiteral("DAO.Database"), error);
    db::Query q(c, QStringLiteral("UPDATE Elements_List SET fldTitle = :t WHERE AUID = :id"));
    const QString title = StringManipulation::NoQuotesText(
        QStringLiteral("Playlist:") + playlistTitle + QStringLiteral(" - ") + QString::number(id));
    if (!q.exec({{QStringLiteral(":t"), title}, {QStringLiteral(":id"), id}}))
        throw VbError(3146, QStringLiteral("DAO.Database"), q.error());
    if (!t.commit()) throw VbError(3146, QStringLiteral("DAO.Database"), t.error());
    return id;
}

int addVoiceTrack(int selectedRow) {
    if (!frmPlaylists_Editor::isLoaded()) return 0;
    frmPlaylists_Editor* editor = frmPlaylists_Editor::instance();
    // A full list is refused before anything is recorded.
    if (playlists::listEnd(editor->PlaylistDecks) - 1 >= playlists::kMaxTracks) {
        ShowMessageBox(QStringLiteral("You cannot add more tracks, the playlist can handle up to "
                                      "999 tracks"),
                       QString(), MsgIcon::Exclamation);
        return 0;
    }
    // The new row goes right below the selected one: selection 4 gives row 5, and a selection of
    // -1 gives row 1, since row 0 holds no item.
    const int p = std::max(selectedRow, 0) + 1;
    QString file, title = editor->PlaylistTitle;
    double length = 0;
    if (!Scheduler::RecordNewVT(file, g_lastVoice, title, length)) return 0;
    editor->PlaylistTitle = title;
    qint64 id = 0;
    // A failure in fileVoiceTrack throws before the assignment, so id stays 0 and the check below
    // ends the call with the playlist rows untouched.
    guarded("in frmPlaylists_Editor.mnAddVoiceTrack_Click ",
            [&] { id = fileVoiceTrack(file, g_lastVoice, title, length); });
    if (id == 0) return 0;  // no element row: no playlist row either
    if (!editor->MoveBoxesDown(p, 1)) return 0;
    // MoveBoxesDown has already opened row p. If it cannot be filled it is deleted again, so no
    // gap stays in the list, and the caller gets 0 as for the other failures.
    if (!editor->PutToPlaylist(p, onair::kVoiceTrack, id, QString())) {
        playlists::DeleteRow(editor->PlaylistDecks, p);
        return 0;
    }
    return p;
}

}  // namespace

void InstallPlaylistPreview() {
    auto& services = playlists::playlistServices();
    services.previewPlaylist = [](int startRow) {
        if (!frmPlaylists_Editor::isLoaded()) return;
        frmPlaylists_Editor* editor = frmPlaylists_Editor::instance();
        if (editor->itemCount() < 1) return;
        const int start = previewStartRow(editor->PlaylistDecks, startRow);
        frmWait_Alone::instance()->show();
        frmPlaylists_PreviewStudio* preview = frmPlaylists_PreviewStudio::instance();
        // The source holds a pointer to the editor's decks, not a copy, so the editor must stay
        // alive while the preview can read them; below it is hidden, not unloaded. The source has
        // to be set before LoadPlaylist, which takes its rows from there.
        preview->preview().setSource({&editor->PlaylistDecks, editor->PlaylistTitle,
                                      editor->cboStartPlaylistSelection->currentIndex(),
                                      editor->cboStartPlaylistSelection->currentText()});
        // Row 0 holds no item: the preview then has nothing to play.
        preview->LoadPlaylist(start);
        frmWait_Alone::instance()->hide();
        preview->show();
        preview->raise();
        editor->hide();
        // Play comes last, with the wait window gone and the preview on screen, because the engine
        // may wait for a player and let timers run meanwhile.
        preview->Play();
    };
    services.loadTrackEditor = [] { frmPlaylists_TrackEditor::instance(); };
    services.openTrackEditor = [](int songRow, int sweeperRow, int mode, bool placeByHand) {
        if (!frmPlaylists_Editor::isLoaded()) return;
        frmPlaylists_Editor* editor = frmPlaylists_Editor::instance();
        frmWait_Alone::instance()->show();
        frmPlaylists_TrackEditor* te = frmPlaylists_TrackEditor::instance();
        // The preview the track editor may start shows the editor's title and start time.
        frmPlaylists_PreviewStudio::instance()->preview().setSource(
            {&editor->PlaylistDecks, editor->PlaylistTitle,
             editor->cboStartPlaylistSelection->currentIndex(),
             editor->cboStartPlaylistSelection->currentText()});
        te->LoadTracks(editor->PlaylistDecks, songRow, sweeperRow, mode, placeByHand);
        frmWait_Alone::instance()->hide();
        te->showModal();
    };
    services.trackEditorValues = []() -> std::optional<playlists::TrackEditorValues> {
        // loadTrackEditor loads the window through instance(), so without this check a mere
        // question for values could create the track editor.
        if (!frmPlaylists_TrackEditor::isLoaded()) return std::nullopt;
        frmPlaylists_TrackEditor* te = frmPlaylists_TrackEditor::instance();
        playlists::TrackEditorValues v;
        v.first = te->TrackData;
        v.firstRow = te->TrackRow;
        v.second = te->SweeperData;
        v.secondRow = te->SweeperRow;
        return v;
    };
    services.unloadTrackEditor = [] { frmPlaylists_TrackEditor::unload(); };
    services.addVoiceTrack = addVoiceTrack;
}

}  // namespace brivon
