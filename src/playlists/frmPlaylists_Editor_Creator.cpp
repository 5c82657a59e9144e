// The automatic creator: fills the playlist from one clock, asking the scheduler for the element
// of each clock position in turn until the playlist is as long as asked. Every position's outcome
// is a line of the results list; placed songs are planned broadcasts of the playlist and are
// blocked for further playlist building.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/VbError.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/EnhancedButton.h"
#include "playlists/frmPlaylists_Editor.h"
#include "scheduling/Scheduler.h"
#include "scheduling/frmPlaylists_PreviewClockList.h"
#include "shell/DialogRoutines.h"

namespace brivon::playlists {

namespace {

// The creator runs from cmdMakePlaylist_Click, which checks its inputs, asks before clearing a
// filled playlist and then works inside one transaction. Each pass takes one clock position: the
// scheduler selects, PutToPlaylist fills the row in PlaylistDecks, the planned broadcast is
// stored, and playTime moves on for the next request. TotalTime, which the editor's other methods
// keep, decides when the list is long enough. Steps go through makeStep, so the variables they set
// start with values that mean failure. The remaining methods gate the button, pick the start,
// preview the clock and show the results.
constexpr const char* kMakeError = "Make Playlist Error in Playlist Editor: ";
constexpr const char* kLater = "in BrivonTessaron.frmPlaylists_Editor.CheckIfOtherPlaylistsAreLater ";
constexpr const char* kResultsDblClick =
    "in BrivonTessaron.frmPlaylists_Editor.lstPlaylistSelectionResults_DblClick ";
constexpr const char* kSelect = "in BrivonTessaron.frmPlaylists_Editor.cmdPLSelectDateTime_Click ";
constexpr const char* kPreviewClock = "in BrivonTessaron.frmPlaylists_Editor.cmdPreviewClockList_Click ";
constexpr const char* kResultsSkip = "frmPlaylists_Editor.AddSelectionResults ";

// Bounds the loop when the asked length is never reached, for instance when the clock yields only
// very short elements.
constexpr int kMaxPasses = 999;
constexpr int kMaxProblems = 10;  // the 11th ends the run

QString T(const char* key) { return LangText(QString::fromLatin1(key)); }

// Empty when the text is no date. The button's gate, the check for later playlists and the run all
// read the start through here, so they agree on what counts as one.
std::optional<OleDate> startOf(const QLineEdit* box) { return DateFormat::parse(box->text()); }

// One statement of a run: a failure is reported and the run goes on.
template <class F>
void makeStep(F&& body) {
    runStep(kMakeError, std::forward<F>(body),
            [](const QString& error, QAnyStringView where) { ReportError(where.toString() + error); });
}

// The kinds whose mark the run gives back when the selected element is not placed. Songs are not
// among them: the run blocks a song itself, and only after placing it.
bool isElement(qint32 kind) {
    return kind == onair::kJingle || kind == onair::kSweeper || kind == onair::kVoiceTrack ||
           kind == onair::kEvent;
}

}  // namespace

// Connected to changes of the start text and of the clock list. Entry 0 of the clock list counts
// as no clock, as does -1 for an empty list.
void frmPlaylists_Editor::CheckForMakePlaylist() {
    cmdMakePlaylist->setEnabled(startOf(txtAutoPlaylistStart).has_value() && cboClocks->currentIndex() > 0);
}

// True means that at least one later playlist was found and shown to the user. An unreadable start
// and a failed query both give false.
bool frmPlaylists_Editor::CheckIfOtherPlaylistsAreLater() {
    return guardedOr(kLater, false, [&] {
        const std::optional<OleDate> start = startOf(txtAutoPlaylistStart);
        if (!start) return false;
        // Half a second of slack: a play time stored at the start itself never counts as later.
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT fldDateTime, fldTitle, fldTotalTime FROM Playlists_Programming "
                                   "WHERE fldDateTime > :start ORDER BY fldDateTime"));
        // With a start of 10:00:00 the bound is 10:00:00.5, so a playlist stored at 10:00:00 is
        // passed over and one at 10:00:01 is listed.
        if (!q.exec({{QStringLiteral(":start"), start->addSeconds(0.5)}}))
            throw VbError(3146, QString(), q.error());
        QString lines;
        while (q.next())
            lines += DateFormat::format(q.date(QStringLiteral("fldDateTime")), QStringLiteral("General Date")) +
                     QStringLiteral(" - ") + q.text(QStringLiteral("fldTitle")) + QStringLiteral(" - (") +
                     q.text(QStringLiteral("fldTotalTime")) + QStringLiteral(")\r\n");
        if (lines.isEmpty()) return false;
        ShowMessageBox(T("msgCannotMakeAutoPlaylist") + QStringLiteral("\r\n") + lines, QString(),
                       MsgIcon::Exclamation);
        return true;
    });
}

// Making the new line current keeps the latest outcome in view while a long run is still adding
// lines.
void frmPlaylists_Editor::AddSelectionResults(const QString& text) {
    skipOnError(kResultsSkip, [&] {
        lstPlaylistSelectionResults->addItem(text);
        lstPlaylistSelectionResults->setCurrentRow(lstPlaylistSelectionResults->count() - 1);
    });
}

// Every refusal comes before the transaction opens, so a run that is turned down leaves the
// playlist and its play times as they were.
void frmPlaylists_Editor::cmdMakePlaylist_Click() {
    if (breakViewOn()) {
        ShowMessageBox(T("msgCannotEditInViewBreaksMode"), QString(), MsgIcon::Exclamation);
        return;
    }
    const std::optional<OleDate> start = startOf(txtAutoPlaylistStart);
    // The same conditions as in CheckForMakePlaylist, tested again because the run needs the
    // start's value and a real clock entry.
    if (!start || cboClocks->currentIndex() < 1) return;
    if (itemCount() > 0 && ShowMessageBox(T("MustClearExistingPlaylist"), QString(), MsgIcon::Question,
                                          MsgButtons::YesNo) != kMsgYes)
        return;
    if (CheckIfOtherPlaylistsAreLater()) return;

    // The run's writes (releases, play times, blocks, planned broadcasts) are one write of the
    // station's file: a failed step is its own savepoint, and the file is synced once.
    db::Transaction writes(MainConnection());
    makeStep([&] { ClearPlaylist(true); });
    makeStep([&] { UpdateDecks(); });
    int next = 1;  // the next track row
    OleDate playTime = *start;
    const double clock = cboClocks->currentData().toDouble();
    double position = 1;
    // Clearing must come before adding: the other way round the new start would be deleted with
    // the old times. Afterwards the start is the playlist's single play time and the one chosen in
    // the start-time list.
    makeStep([&] { ClearAllPlaylistTimes(); });
    makeStep([&] { AddNewPlaylistTime(*start, true); });
    // The length asked: its leading number, "." the decimal point whatever the locale.
    const double asked = vb::Val(txtAutoPlaylistDuration->text()) * 3600.0;

    // Counts problems over the whole run, not in a row: a placed track does not set it back.
    int problems = 0;
    // Keeps the running-out message to one per run, though each later warning still gets its own
    // line in the results.
    bool warned = false;
    QString description;
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
        qint32 kind = 0;
        double id = 0;
        double sweeper = 0;
        // Stays at this value when the selection throws, so a failed request is handled as a
        // problem like an empty one.
        qint16 found = Scheduler::kFoundNothing;
        // The search for the song starts at the row above the free one. With next = 5, a jingle in
        // row 4 and a song in row 3, the intro of row 3 is used; with no song above, row 0 is
        // read.
        makeStep([&] {
            // A sweeper may be as long as the intro of the song it goes over.
            sweeper = PlaylistDecks.number(IntroPos, SWSongCloserToSweeper(next - 1));
            // kind, id and description are filled for this position. sweeper goes in as the intro
            // length, and what it holds after the call is stored as the row's SweeperPlace.
            found = Scheduler::scSelectClockTrack(clock, qint16(position), playTime, kind, id,
                                                  description, sweeper, true);
        });
        bool placed = false;
        bool ended = false;
        if (found == Scheduler::kFoundOK || found == Scheduler::kFoundWarning) {
            makeStep([&] {
                if (found == Scheduler::kFoundWarning && !warned) {
                    ShowMessageBox(T("lblRunningOutOfSongs"), QString(), MsgIcon::Exclamation);
                    warned = true;
                }
            });
            // Tested after selecting and before placing, so the last track may run past the
            // length. For 1 hour (3600 s), a total of 3590 still takes another track, and the next
            // element found ends the run. A text without a leading number gives 0, which ends the
            // run at the first element found.
            if (asked <= TotalTime) {
                // Long enough: the element of this pass is not placed, so its mark goes.
                makeStep([&] {
                    if (isElement(kind)) Scheduler::scReleaseElement(ElementId(id));
                });
                break;
            }
            makeStep([&] {
                placed = PutToPlaylist(next, kind, id, QString());
                if (placed) PlaylistDecks.set(SweeperPlace, next, sweeper);
            });
            if (placed) {
                // The kind and the ID are read back from the row, which holds what PutToPlaylist
                // stored. This step must run before playTime advances, because the broadcast is
                // planned for the moment the song starts.
                makeStep([&] {
                    if (PlaylistDecks.whole(ItemKind, next) != onair::kSong) return;
                    const qint32 song = PlaylistDecks.whole(ItemAUID, next);
                    QString error;
                    if (!db::insertRow(MainConnection(), QStringLiteral("snMusicBroadcasts"),
                                       {{QStringLiteral("SongID"), song},
                                        {QStringLiteral("fldDateTime"), playTime},
                                        {QStringLiteral("fldPlaylistID"), qint64(PlaylistAUID)}},
                                       nullptr, &error))
                        throw VbError(3146, QString(), error);
                    // Reached only when the planned broadcast was stored, since a failed insert
                    // throws first.
                    Scheduler::scUpdateNextAvailable(song, playTime, true);
                });
                // Voice tracks and sweepers take no time of their own, so the next element is
                // requested for the same moment. Other kinds add their length in whole seconds,
                // halves going to the even number: 215.5 s becomes 216, so 10:00:00 moves to
                // 10:03:36, while 12.5 s adds 12.
                makeStep([&] {
                    const qint32 k = PlaylistDecks.whole(ItemKind, next);
                    if (k != onair::kVoiceTrack && k != onair::kSweeper)
                        playTime = playTime.addSeconds(vb::roundHalfEven(PlaylistDecks.number(Duration, next)));
                });
                // Padded to three digits, so row 7 reads 007. It is built before next moves on, to
                // name the row just filled.
                const QString row = QStringLiteral("%1").arg(next, 3, 10, QLatin1Char('0'));
                AddSelectionResults(found == Scheduler::kFoundOK
                                        ? row + QStringLiteral(" - OK - ") + description
                                        : row + QStringLiteral(" - ") + T("Warning") + QStringLiteral(" - ") +
                                              description);
                ++next;
                makeStep([&] { UpdateDecks(); });
                // Lets the window repaint during the run. User input is held back, so no click can
                // change the playlist or start a second run halfway.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
        // Nothing selected, or an element whose record is gone: a problem, and the row stays free.
        if (!placed) {
            // Carries the number of the row that stayed free, so a later line for a placed track
            // can show the same number.
            AddSelectionResults(QStringLiteral("%1").arg(next, 3, 10, QLatin1Char('0')) + QStringLiteral(" - ") +
                                T("Problems") + QStringLiteral(" - ") + description);
            if (++problems > kMaxProblems) {
                AddSelectionResults(T("TooManyProblemsAborting"));
                ended = true;
            }
        }
        if (ended) break;
        // Moves on even after a problem, while next does not. If position 3 yields nothing,
        // position 4 is tried for row 3, and the playlist gets no hole.
        position += 1;
        description.clear();
    }
    // Reached from each way out of the loop, so a run that was cut short keeps the tracks it
    // placed. A failed commit is reported like any other step.
    makeStep([&] {
        if (writes.isActive() && !writes.commit()) throw VbError(3146, QString(), writes.error());
    });
    makeStep([&] { UpdateDecks(); });
    PlaylistChanged = true;
}

void frmPlaylists_Editor::cmdPLSelectDateTime_Click() {
    guarded(kSelect, [&] {
        const OleDate chosen = PickDate(Clock::nowOle(), 0, true, OleDate());
        if (chosen.isEmpty()) return;
        // Setting the text fires textChanged, and through it CheckForMakePlaylist, so the Make
        // button follows without a call here.
        txtAutoPlaylistStart->setText(DateFormat::format(chosen, QStringLiteral("SHORT DATE")) + QLatin1Char(' ') +
                                      DateFormat::format(chosen, QStringLiteral("SHORT TIME")));
    });
}

void frmPlaylists_Editor::cmdPreviewClockList_Click() {
    guarded(kPreviewClock, [&] {
        if (cboClocks->currentIndex() < 1) return;
        frmPlaylists_PreviewClockList* preview = frmPlaylists_PreviewClockList::instance();
        // The clock and its name are loaded first because exec does not return until the dialog is
        // closed.
        preview->LoadClock(cboClocks->currentData().toDouble());
        preview->lblClockNameCapt->setText(cboClocks->currentText());
        preview->exec();
    });
}

void frmPlaylists_Editor::lstPlaylistSelectionResults_DblClick() {
    guarded(kResultsDblClick, [&] {
        if (QListWidgetItem* line = lstPlaylistSelectionResults->currentItem())
            ShowMessageBox(line->text(), QString(), MsgIcon::Information);
    });
}

}  // namespace brivon::playlists
