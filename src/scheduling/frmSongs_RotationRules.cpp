/*
 * Edits the settings that govern how songs and clocks rotate, and can overwrite the play history
 * of all songs with random moments. The constructor builds the controls and fill() loads them from
 * the stored properties and the registry; cmdOK_Click() writes them back to the same two places.
 * OK, Cancel and the close box end in leave(), which brings back the control panel before it
 * unloads this window. The randomizing runs apart from OK and takes effect at once:
 * cmdForgetBroadcasts_Click() asks first, then RandomizeSongs() rewrites the song rows in batches
 * while the window is disabled.
 */
#include "scheduling/frmSongs_RotationRules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmWait_Alone.h"
#include "data/Connections.h"
#include "data/DbAccess.h"
#include "data/RotationIndexes.h"
#include "platform/OleDate.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/CommonControls.h"
#include "scheduling/SchedulerCommon.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/frmGen_PleaseWait.h"

namespace brivon {

namespace {

QPointer<frmSongs_RotationRules> g_instance;

constexpr const char* kSkip = "frmSongs_RotationRules";
constexpr int kCommitEvery = 1000;
constexpr int kGroup = 10;
const QString kSection = QStringLiteral("\\General Properties");
// fill() reads these value names and cmdOK_Click() writes them, both under sectionKey(). A name
// changed here would leave the choices already stored unread.
const QString kAlgorithm = QStringLiteral("Song Selection Algorithm");
const QString kRestrict = QStringLiteral("User Selection Restrict");

constexpr ControlPlace kPlaces[] = {
    {"lblRulesOfAutomation", {240, 120, 9000, 420}},
    {"lblSongSelectionAlgorithm", {240, 660, 4200, 300}},
    {"cboSongSelectionAlgorithm", {4560, 630, 4680, 345}},
    {"lblResetClockTracks", {240, 1110, 4200, 300}},
    {"cboResetClockTracks", {4560, 1080, 4680, 345}},
    {"lblDeleteJingleAfterFC", {240, 1560, 4200, 300}},
    {"chkDeleteJingleAfterFC", {240, 1860, 9000, 345}},
    {"frArtistBlocking", {240, 2340, 9000, 300}},
    {"lblBlockArtistInstr1", {240, 2640, 9000, 300}},
    {"txtArtistBlockingMin", {240, 2970, 900, 345}},
    {"updArtistBlocking", {1140, 2970, 255, 345}},
    {"lblMinutes", {1500, 3000, 1500, 300}},
    {"lblBeCareful", {240, 3420, 9000, 300}},
    {"lblArtistBlockingBeCareful", {240, 3720, 9000, 480}},
    {"lblLastPlayedInstructions", {240, 4320, 9000, 480}},
    {"txtTracksHighLight", {240, 4860, 900, 345}},
    {"updTracksHighLight", {1140, 4860, 255, 345}},
    {"lblMinutesHighlight", {1500, 4890, 1500, 300}},
    {"chkDoNotLetUsersRepeat", {3240, 4860, 6000, 345}},
    {"lblRandomizeSongs", {240, 5400, 9000, 300}},
    {"lblRandomizeHelp", {240, 5700, 6600, 720}},
    {"cmdForgetBroadcasts", {6960, 5760, 2280, 420}},
    {"cmdOK", {6600, 6660, 1200, 420}},
    {"cmdCancel", {8040, 6660, 1200, 420}},
};

QString sectionKey() { return RegistryRootKey() + kSection; }

// The indexes on the three columns the pass draws at random. Kept up to date row by row they are
// rewritten almost whole at every commit (three quarters of the pass's time at 100,000 songs), so
// the pass sets them aside and builds each once at its end, on every path out of it.
void rebuildRotationIndexes(db::Connection& c, const QList<SetAsideIndex>& aside) {
    // Has its own guard, apart from the one around the pass, so a failure here is reported with
    // its text and does not depend on how the pass ended.
    guarded("in frmSongs_RotationRules.RandomizeSongs ", [&] {
        QString failure;
        if (!restoreRotationIndexes(c, aside, &failure)) throw VbError(3001, failure);
    });
}

// A minute of the first day of 1900, at random among its first 1024.
double randomMoment() {
    // A draw of 0.5 gives minute 512, which is 08:32; the highest, 1023, is 17:03. With more than
    // 1024 songs some must share a moment.
    const double minute = std::floor(Scheduler::detail::uniform() * 1024.0);
    // Dividing by the 1440 minutes of a day turns the minute into the day fraction an OLE date
    // uses.
    return OleDate::fromParts(1900, 1, 1).value() + minute / 1440.0;
}

}  // namespace

frmSongs_RotationRules* frmSongs_RotationRules::instance() { return windowInstance(g_instance); }
bool frmSongs_RotationRules::loaded() { return isLoaded(g_instance); }

frmSongs_RotationRules::frmSongs_RotationRules() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmSongs_RotationRules"));
    setWindowTitle(QStringLiteral("Tessaron Song Rotation Rules"));
    auto make = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto label = [&](const char* name, const char* text) {
        QLabel* l = make(new QLabel(QLatin1String(text), this), name);
        l->setWordWrap(true);
        return l;
    };
    using W = frmSongs_RotationRules;
    auto button = [&](const char* name, const char* caption, void (W::*run)()) {
        QPushButton* b = make(new QPushButton(QLatin1String(caption), this), name);
        b->setAutoDefault(false);
        // The member pointer is captured by value, because the parameter is gone by the time of a
        // click.
        connect(b, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
        return b;
    };
    lblRulesOfAutomation = label("lblRulesOfAutomation", "Music Automation Rules");
    QFont big = lblRulesOfAutomation->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lblRulesOfAutomation->setFont(big);
    lblSongSelectionAlgorithm = label("lblSongSelectionAlgorithm", "Song Selection Algorithm");
    cboSongSelectionAlgorithm = make(new QComboBox(this), "cboSongSelectionAlgorithm");
    lblResetClockTracks = label("lblResetClockTracks", "Reset clock tracks rotation");
    cboResetClockTracks = make(new QComboBox(this), "cboResetClockTracks");
    lblDeleteJingleAfterFC = label("lblDeleteJingleAfterFC", "Delete Jingle after a forcelock");
    chkDeleteJingleAfterFC = make(
        new QCheckBox(
            QStringLiteral("Enable this to delete a Jingle (if present) after a forceclock is inserted"),
            this),
        "chkDeleteJingleAfterFC");
    frArtistBlocking = label("frArtistBlocking", "Artist Blocking");
    QFont bold = frArtistBlocking->font();
    bold.setBold(true);
    frArtistBlocking->setFont(bold);
    lblBlockArtistInstr1 =
        label("lblBlockArtistInstr1",
              "Brivon will not repeat the same artist for at least the minutes specified below:");
    txtArtistBlockingMin = make(new QLineEdit(this), "txtArtistBlockingMin");
    txtArtistBlockingMin->setReadOnly(true);  // only its arrows move it
    updArtistBlocking = make(new ui::UpDown(this), "updArtistBlocking");
    // The limit of 7200 minutes is five days; 0 is allowed here, while the song blocking below
    // starts at 1.
    updArtistBlocking->setRange(0, 7200);
    updArtistBlocking->setIncrement(1);
    updArtistBlocking->setBuddy(txtArtistBlockingMin);
    lblMinutes = label("lblMinutes", "minutes");
    lblBeCareful = label("lblBeCareful", "PLEASE BE CAREFUL WITH THIS ADJUSTMENT");
    lblBeCareful->setFont(bold);
    lblArtistBlockingBeCareful =
        label("lblArtistBlockingBeCareful",
              "The bigger number you specify, the more songs you must have in your database, so "
              "Brivon will not run out of songs.");
    lblLastPlayedInstructions =
        label("lblLastPlayedInstructions",
              "Adjust here for how many minutes you want songs to be blocked by default when they "
              "are selected (either manual or auto).");
    txtTracksHighLight = make(new QLineEdit(this), "txtTracksHighLight");
    updTracksHighLight = make(new ui::UpDown(this), "updTracksHighLight");
    updTracksHighLight->setRange(1, 3600);
    updTracksHighLight->setIncrement(3);
    updTracksHighLight->setBuddy(txtTracksHighLight);
    lblMinutesHighlight = label("lblMinutesHighlight", "minutes");
    chkDoNotLetUsersRepeat = make(
        new QCheckBox(QStringLiteral("Do not let users repeat a highlighted song"), this),
        "chkDoNotLetUsersRepeat");
    lblRandomizeSongs = label("lblRandomizeSongs", "Randomize songs rotation utility");
    lblRandomizeSongs->setFont(bold);
    lblRandomizeHelp = label("lblRandomizeHelp",
                             "If you click this button, Brivon will forget the last time a song was "
                             "on-air and will randomize the rotation of the songs like they were "
                             "never played again.");
    cmdForgetBroadcasts =
        button("cmdForgetBroadcasts", "Forget song broadcasts", &W::cmdForgetBroadcasts_Click);
    cmdOK = button("cmdOK", "OK", &W::cmdOK_Click);
    cmdCancel = button("cmdCancel", "Cancel", &W::cmdCancel_Click);

    // The widest rows run from 240 to 9240 and the buttons end at 6660 + 420 = 7080; a margin of
    // 240 gives 9480 by 7320.
    resizeToTwips(this, 9480, 7320);
    placeControls(this, kPlaces);
    setFixedSize(size());
    skipOnError(kSkip, [&] {
        ShowLocal(this);
        SetColors(this, false);
    });
    // Comes last, as it writes into controls that must all exist.
    fill();
}

// LoadProperties() has to run before the other steps, which read LocalProperties. A step that
// fails leaves its own control as it was built.
void frmSongs_RotationRules::fill() {
    // What is stored, not what another window left in memory. Each step stands alone.
    skipOnError(kSkip, [&] { LoadProperties(); });
    skipOnError(kSkip, [&] {
        txtTracksHighLight->setText(QString::number(LocalProperties.SongBlockingMinutes()));
    });
    skipOnError(kSkip, [&] {
        txtArtistBlockingMin->setText(QString::number(LocalProperties.ArtistBlockingMinutes()));
    });
    skipOnError(kSkip, [&] {
        chkDeleteJingleAfterFC->setChecked(LocalProperties.DeleteJingleAfterForceClock() == 1);
    });
    skipOnError(kSkip, [&] {
        // A value not yet stored reads as "0" and leaves the box unchecked; any number other than
        // 0 checks it.
        const QVariant v = SettingsRegistry().GetValue(sectionKey(), kRestrict, QStringLiteral("0"));
        chkDoNotLetUsersRepeat->setChecked(dbaccess::leadingNumber(v) != 0);
    });
    // A stored choice outside the list leaves the list without a selection.
    auto choose = [](QComboBox* list, double position) {
        // The position must be a whole number inside the list. With three entries 2 selects the
        // last one, while 3, -1 and 1.5 all give -1. The list must therefore be filled before this
        // is called.
        list->setCurrentIndex(position >= 0 && position < list->count() && position == std::floor(position)
                                  ? int(position)
                                  : -1);
    };
    skipOnError(kSkip, [&] {
        cboResetClockTracks->clear();
        // The index of an entry is the value that gets stored, so reordering these keys would
        // change the meaning of settings already saved. New entries belong at the end.
        for (const char* key : {"msgOnlyClockChanges", "msgEveryTopOfHour", "msgEveryHalfHour"})
            cboResetClockTracks->addItem(LangText(QLatin1String(key)));
        choose(cboResetClockTracks, RefreshClock);
    });
    skipOnError(kSkip, [&] {
        cboSongSelectionAlgorithm->clear();
        // Here too the index is what cmdOK_Click() stores, so the order is fixed.
        for (const char* key : {"msgSelPriorityLeast", "msgSelPriorityLeastBr", "msgSelPriorityBoth"})
            cboSongSelectionAlgorithm->addItem(LangText(QLatin1String(key)));
        choose(cboSongSelectionAlgorithm,
               dbaccess::leadingNumber(
                   SettingsRegistry().GetValue(sectionKey(), kAlgorithm, QStringLiteral("0"))));
    });
}

void frmSongs_RotationRules::cmdOK_Click() {
    // Each setting by itself: a minutes text that is no number keeps its setting.
    skipOnError(kSkip, [&] {
        // The result is tested before it is used: an empty or unreadable text yields no number,
        // and the assignment is skipped.
        if (const auto m = vb::CLng(QVariant(txtArtistBlockingMin->text().trimmed())))
            LocalProperties.ArtistBlockingMinutes() = *m;
    });
    skipOnError(kSkip, [&] {
        if (const auto m = vb::CLng(QVariant(txtTracksHighLight->text().trimmed())))
            LocalProperties.SongBlockingMinutes() = *m;
    });
    skipOnError(kSkip, [&] {
        LocalProperties.DeleteJingleAfterForceClock() = chkDeleteJingleAfterFC->isChecked() ? 1 : 0;
    });
    skipOnError(kSkip, [&] {
        // Done ahead of the two SetValue() calls below, which both write into this section.
        if (!SettingsRegistry().KeyExists(sectionKey())) SettingsRegistry().CreateKey(sectionKey());
    });
    skipOnError(kSkip, [&] {
        SettingsRegistry().SetValue(sectionKey(), kRestrict,
                                    chkDoNotLetUsersRepeat->isChecked() ? QStringLiteral("1")
                                                                        : QStringLiteral("0"));
    });
    // An unselected list keeps what is stored.
    skipOnError(kSkip, [&] {
        // The test also protects the cast: an index of -1 would become 255 as a quint8.
        if (cboResetClockTracks->currentIndex() >= 0)
            RefreshClock = quint8(cboResetClockTracks->currentIndex());
    });
    skipOnError(kSkip, [&] {
        if (cboSongSelectionAlgorithm->currentIndex() >= 0)
            SettingsRegistry().SetValue(sectionKey(), kAlgorithm,
                                        QString::number(cboSongSelectionAlgorithm->currentIndex()));
    });
    // Follows all the assignments to LocalProperties and RefreshClock, so that what is saved
    // includes them. The window is left whether or not this succeeds.
    skipOnError(kSkip, [&] { SaveProperties(); });
    leave();
}

void frmSongs_RotationRules::cmdCancel_Click() { leave(); }

void frmSongs_RotationRules::leave() {
    // The event processing below can bring a second request to leave; the flag makes that one do
    // nothing.
    if (m_leaving) return;
    m_leaving = true;
    skipOnError(kSkip, [&] {
        // The panel is shown before this window goes, so there is no moment without a visible
        // window, which a Qt application by default takes as its cue to quit.
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });
    // Lets the panel paint itself. User input stays queued, so no button of this half-closed
    // window can run in between.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    UnloadWindow(this);
}

void frmSongs_RotationRules::closeEvent(QCloseEvent* event) {
    // A close asked for by the window system is spontaneous; one made by the program's own close()
    // is not. The first is turned down, because leave() does the unloading itself, and the second
    // goes through to QWidget.
    if (event->spontaneous()) {  // the close box: nothing stored, the control panel again
        event->ignore();
        leave();
        return;
    }
    QWidget::closeEvent(event);  // the program ending
}

// Gives each song random last and next moments and sets its vote counts back to its priority. The
// work runs inside one guarded step, and what follows that step is clean-up for success and
// failure alike. The result tells only whether the guarded step went through, not how the index
// rebuild went.
bool frmSongs_RotationRules::RandomizeSongs() {
    QList<qint64> songs;
    // Declared outside the guarded step so that the rebuild after it still has the list when the
    // pass fails midway. It stays empty if the failure comes before the indexes are set aside.
    QList<SetAsideIndex> aside;
    db::Connection& c = MainConnection();
    // The pass reports no error text: a failure ends it and the caller says so.
    const bool ok = skipOnError(kSkip, [&] {
        {
            // In the table's own order: each commit then changes neighbouring pages only.
            db::Query read(c, QStringLiteral("SELECT AUID FROM snDatabase ORDER BY AUID"));
            if (!read.exec()) throw VbError(3001, read.error());
            while (read.next()) songs.push_back(read.value(0).toLongLong());
        }  // finished before the indexes are set aside: a pending read would lock the schema
        const int n = int(songs.size());

        frmGen_PleaseWait* wait = frmGen_PleaseWait::instance();
        // Without songs the range is 0 to 1, since a Qt progress bar with a range of 0 to 0 shows
        // a busy indicator instead.
        wait->ProgressBar->setRange(0, qMax(n, 1));
        wait->ProgressBar->setValue(0);
        // Takes down the box that cmdForgetBroadcasts_Click() put up, now that the progress box
        // replaces it.
        if (frmWait_Alone::loaded()) frmWait_Alone::instance()->hide();
        QApplication::processEvents();
        wait->ShowModeless(this);
        // The loop below processes events, clicks included. A disabled window cannot start a
        // second pass or be left through its buttons meanwhile.
        setEnabled(false);

        aside = setRotationIndexesAside(c);

        // One row a statement: a statement that can touch a single row needs no statement journal
        // (a multi-row one writes one to a temporary file, page by page). The wait box is refreshed
        // every ten rows and the rows are committed every kCommitEvery: a failure keeps every row
        // written before it.
        db::Query row(c);
        // Prepared once and bound anew for each song, which spares parsing the statement per row.
        // Both vote counts are copied from fldPriority, which itself stays unchanged.
        if (!row.prepare(QStringLiteral(
                "UPDATE snDatabase SET fldLastBroadcast = :last, fldNextAvailable = :next, "
                "fldVoteCount = fldPriority, fldPLNextAvailable = :pl, fldPLVoteCount = fldPriority "
                "WHERE AUID = :id")))
            throw VbError(3001, row.error());
        const QString songText = LangText(QStringLiteral("Song"));
        std::unique_ptr<db::Transaction> batch;
        QString failure;
        // With 2500 songs the loop commits after k = 999 and k = 1999, and the last 500 rows are
        // committed below it. A non-empty failure text ends the loop.
        for (int k = 0; k < n && failure.isEmpty(); ++k) {
            if (k % kGroup == 0) {
                wait->MainLabel->setText(QStringLiteral("%1 %2/%3").arg(songText).arg(k).arg(n));
                wait->ProgressBar->setValue(k);
                QApplication::processEvents();
            }
            // Opened only when a row is about to be written. With exactly 2000 songs the second
            // commit therefore leaves no empty transaction behind.
            if (!batch) {
                batch = std::make_unique<db::Transaction>(c);
                if (!batch->isActive()) {
                    // The text is copied before the reset destroys its owner. The reset keeps the
                    // commit after the loop from touching a transaction that never began.
                    failure = batch->error();
                    batch.reset();
                    break;
                }
            }
            row.bind(QStringLiteral(":id"), songs[k]);
            // Three separate draws, so the order of the songs by one column says nothing about
            // their order by another.
            row.bind(QStringLiteral(":last"), randomMoment());
            row.bind(QStringLiteral(":next"), randomMoment());
            row.bind(QStringLiteral(":pl"), randomMoment());
            if (!row.exec()) {
                // The batch stays open here on purpose: the commit after the loop then keeps the
                // rows written before the failing one.
                failure = row.error();
                break;
            }
            // k counts from 0, hence k + 1: the first commit falls after row 1000, not after row
            // 1001.
            if ((k + 1) % kCommitEvery == 0) {
                if (!batch->commit()) failure = batch->error();
                batch.reset();
            }
        }
        // Commits the unfinished last batch, or the rows before a failed one. There is no batch
        // when the loop ended right on a commit.
        if (batch && !batch->commit()) failure = batch->error();
        batch.reset();
        // Raised only after the commit, so ending the step with an error does not cost the rows
        // already written.
        if (!failure.isEmpty()) throw VbError(3001, failure);
    });
    // The queries of the pass are destroyed with the step above, so no statement of it is still
    // open when the indexes are built. The progress box stays up and the window stays disabled
    // until this is done.
    rebuildRotationIndexes(c, aside);
    // Outside the guarded step, or a failed pass would leave the window disabled.
    setEnabled(true);
    skipOnError(kSkip, [&] {
        if (frmGen_PleaseWait::loaded()) frmGen_PleaseWait::instance()->close();
    });
    QApplication::processEvents();
    return ok;
}

void frmSongs_RotationRules::cmdForgetBroadcasts_Click() {
    // Any answer but Yes leaves before anything is changed.
    if (ShowMessageBox(LangText(QStringLiteral("msgRandomizeSure")), App::title(),
                       MsgIcon::Question, MsgButtons::YesNo) != kMsgYes)
        return;
    skipOnError(kSkip, [&] { frmWait_Alone::instance()->show(); });
    // Gives the box a chance to appear before the reading of the songs keeps the thread busy.
    QApplication::processEvents();
    const bool ok = RandomizeSongs();
    // Asked after the pass whatever its outcome, as the broadcast history is a table of its own.
    // The answer has no bearing on the closing message, which speaks of the pass alone.
    if (ShowMessageBox(LangText(QStringLiteral("msgClearHistory")), App::title(), MsgIcon::Question,
                       MsgButtons::YesNo) == kMsgYes) {
        skipOnError(kSkip, [&] {
            db::deleteRows(MainConnection(), QStringLiteral("snMusicBroadcasts"), QString());
        });
    }
    if (ok)
        ShowMessageBox(LangText(QStringLiteral("msgRandomizeCompleted")), App::title(),
                       MsgIcon::Information);
    else
        ShowMessageBox(LangText(QStringLiteral("msgErrorRandomizingSongs")), App::title(),
                       MsgIcon::Exclamation);
}

}  // namespace brivon
