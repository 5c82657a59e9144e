// The play times of the playlist being edited (Playlists_DateTimes): the PLAYTIMES page's list,
// its add, delete and random-order controls, and the start-time list of the EDITOR page that
// holds the same times. Play times are written at once, not when the playlist is saved.

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/VbError.h"
#include "data/Connections.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/db/Query.h"
#include "playlists/frmPlaylists_Editor.h"
#include "shell/DialogRoutines.h"

namespace brivon::playlists {

namespace {

// Keeps a table and two lists in step, with the table row's AUID as the link: it is the user data
// of the line in lstDatesTimes and of the entry in cboStartPlaylistSelection. Adding therefore
// writes the table first to get the ID, and deleting uses the ID to find the same time in all
// three. Entry 0 of the start-time list is a prompt without an ID and means that no start is
// chosen. The random-order flag belongs to a single play time, so its check box is reloaded
// whenever the current line changes.
constexpr const char* kAdd = "in BrivonTessaron.frmPlaylists_Editor.AddNewPlaylistTime ";
constexpr const char* kAddClick = "in BrivonTessaron.frmPlaylists_Editor.cmdAdd_Click ";
constexpr const char* kDeleteClick = "in BrivonTessaron.frmPlaylists_Editor.cmdDelete_Click ";
constexpr const char* kRandomClick = "in Brivon01_Studio.frmPlaylist.chkRandomOrder_Click ";
constexpr const char* kClearAll = "in BrivonTessaron.frmPlaylists_Editor.ClearAllPlaylistTimes ";
constexpr const char* kListClick = "frmPlaylists_Editor.lstDatesTimes_Click ";

const QString kTable = QStringLiteral("Playlists_DateTimes");

QString playTimeLine(OleDate at) {
    return DateFormat::format(at, QStringLiteral("Short Date")) + QLatin1Char(' ') +
           DateFormat::format(at, QStringLiteral("Short Time"));
}

}  // namespace

// Used by the Add button and by the automatic creator. An empty date is ignored. Each part after
// the insert is guarded separately, so a failure in one list does not keep the time out of the
// other.
void frmPlaylists_Editor::AddNewPlaylistTime(OleDate when, bool selectIt) {
    if (when.isEmpty()) return;
    qint64 id = 0;
    const bool stored = guardedOr(kAdd, false, [&] {
        QString error;
        if (!db::insertRow(MainConnection(), kTable,
                           {{QStringLiteral("OrigAUID"), qint64(PlaylistAUID)},
                            {QStringLiteral("fldDateTime"), when}},
                           &id, &error))
            throw VbError(3146, QString(), error);
        return true;
    });
    if (!stored) return;  // no line for a time the table does not hold
    const QString line = playTimeLine(when);
    guarded(kAdd, [&] {
        auto* item = new QListWidgetItem(line);
        // The ID must be on the item before it becomes current: that change runs
        // lstDatesTimes_Click, which looks up the random flag by this ID.
        item->setData(Qt::UserRole, id);
        lstDatesTimes->addItem(item);
        lstDatesTimes->setCurrentItem(item);
    });
    guarded(kAdd, [&] { cboStartPlaylistSelection->addItem(line, id); });
    // The new entry was appended, so it is the last one. Selecting it runs the start-time handler;
    // without selectIt the chosen start stays as it was.
    if (selectIt)
        guarded(kAdd, [&] { cboStartPlaylistSelection->setCurrentIndex(cboStartPlaylistSelection->count() - 1); });
}

void frmPlaylists_Editor::ClearAllPlaylistTimes() {
    guarded(kClearAll, [&] {
        cboStartPlaylistSelection->setEnabled(false);
        {
            // Without the blocker, emptying and refilling would run the start-time handler on a
            // half-built list. Adding the prompt to the empty list already makes it current, so
            // the setCurrentIndex below emits nothing and the handler has to be called directly.
            const QSignalBlocker quiet(cboStartPlaylistSelection);
            cboStartPlaylistSelection->clear();
            cboStartPlaylistSelection->addItem(LangText(QStringLiteral("msgSelectHourPlaylist")));
        }
        cboStartPlaylistSelection->setCurrentIndex(0);
        cboStartPlaylistSelection_Click();  // the list was quiet while it changed: no start now
        cboStartPlaylistSelection->setEnabled(true);
    });
    guarded(kClearAll, [&] { lstDatesTimes->clear(); });
    guarded(kClearAll, [&] {
        QString error;
        // Only a negative result is a failure. A playlist without play times deletes 0 rows, which
        // is fine.
        if (db::deleteRows(MainConnection(), kTable, QStringLiteral("OrigAUID = :p"),
                           {{QStringLiteral(":p"), qint64(PlaylistAUID)}}, &error) < 0)
            throw VbError(3146, QString(), error);
    });
}

void frmPlaylists_Editor::cmdAddPlayTime_Click() {
    OleDate chosen;
    guarded(kAddClick, [&] { chosen = PickDate(Clock::nowOle(), 0, true, OleDate()); });
    // A date left empty, by a cancelled choice or a failed dialog, ends here without marking the
    // playlist as changed.
    if (chosen.isEmpty()) return;
    guarded(kAddClick, [&] { AddNewPlaylistTime(chosen, true); });
    PlaylistChanged = true;
}

void frmPlaylists_Editor::cmdDeletePlayTime_Click() {
    const int index = lstDatesTimes->currentRow();
    if (index < 0 || lstDatesTimes->count() == 0) return;
    PlaylistChanged = true;
    // Copied before the line is deleted, because the search in the start-time list below still
    // needs it.
    const QVariant id = lstDatesTimes->item(index)->data(Qt::UserRole);
    guarded(kDeleteClick, [&] {
        QString error;
        if (db::deleteRows(MainConnection(), kTable, QStringLiteral("AUID = :id"),
                           {{QStringLiteral(":id"), id}}, &error) < 0)
            throw VbError(3146, QString(), error);
    });
    // takeItem hands the item over to the caller, so it has to be deleted here.
    guarded(kDeleteClick, [&] { delete lstDatesTimes->takeItem(index); });
    // The start-time list loses the time too; when it was the chosen start, no start is chosen.
    guarded(kDeleteClick, [&] {
        // findData gives -1 for a time that is not in the list, and 0 is the prompt, which must
        // stay. Both end the step.
        const int entry = cboStartPlaylistSelection->findData(id);
        if (entry <= 0) return;
        // Going back to the prompt must come before the removal. Removing the current entry would
        // make Qt select a neighbour, and another play time would silently become the start.
        if (cboStartPlaylistSelection->currentIndex() == entry) cboStartPlaylistSelection->setCurrentIndex(0);
        cboStartPlaylistSelection->removeItem(entry);
    });
    guarded(kDeleteClick, [&] { lstDatesTimes->setCurrentRow(index > 0 ? index - 1 : -1); });
}

void frmPlaylists_Editor::chkRandomOrder_Click() {
    // The box is disabled while lstDatesTimes_Click loads a stored flag into it, and a call in
    // that state must not write the flag back.
    if (!chkRandomOrder->isEnabled()) return;
    QListWidgetItem* chosen = lstDatesTimes->currentItem();
    if (lstDatesTimes->count() == 0 || !chosen) return;
    guarded(kRandomClick, [&] {
        QString error;
        if (db::updateRows(MainConnection(), kTable,
                           {{QStringLiteral("fldRandom"), chkRandomOrder->isChecked() ? 1 : 0}},
                           QStringLiteral("AUID = :id"),
                           {{QStringLiteral(":id"), chosen->data(Qt::UserRole)}}, &error) < 0)
            throw VbError(3146, QString(), error);
    });
    PlaylistChanged = true;
}

// Loads the random flag of the current play time into the check box. With no current line the box
// keeps its state.
void frmPlaylists_Editor::lstDatesTimes_Click() {
    QListWidgetItem* chosen = lstDatesTimes->currentItem();
    if (!chosen) return;
    // Stays empty when the query fails, and the box is then unchecked instead of showing the flag
    // of the line chosen before. A null flag counts as 0.
    std::optional<QVariant> random;
    skipOnError(kListClick, [&] {
        random = db::scalar(MainConnection(), QStringLiteral("SELECT fldRandom FROM Playlists_DateTimes WHERE AUID = :id"),
                            {{QStringLiteral(":id"), chosen->data(Qt::UserRole)}});
    });
    skipOnError(kListClick, [&] { chkRandomOrder->setEnabled(false); });
    skipOnError(kListClick, [&] { chkRandomOrder->setChecked(random && random->toInt() != 0); });
    // A step of its own, so the box is enabled again even when setting the check mark failed.
    skipOnError(kListClick, [&] { chkRandomOrder->setEnabled(true); });
}

}  // namespace brivon::playlists
