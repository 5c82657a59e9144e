/*
 * Rewrites the folder part of audio file names stored in the database after the files were moved
 * from one folder to another; the files themselves are not touched. The Start command checks both
 * folders, opens one transaction for the whole run and calls MakeNewPath for each ticked area.
 * That method reads the area's names, computes the new ones with FilePaths::rewritten and saves
 * each row in a savepoint of its own. A refused row costs just that row, while a storage fault
 * undoes the whole run. m_inRun and m_runFault carry this state between the two methods.
 */
#include "import/frmGen_ChangeFilePaths.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <deque>
#include <memory>
#include <vector>

#include "core/DatabaseBusy.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Conversions.h"
#include "shell/frmGen_ControlPanel.h"

namespace brivon {

namespace FilePaths {

namespace {
// A forward slash is chosen just for a folder that has one and no backslash; "D:\a/b" and a bare
// "Music" both give a backslash.
QChar separatorOf(const QString& folder) {
    return folder.contains(u'/') && !folder.contains(u'\\') ? u'/' : u'\\';
}
QString withEnd(QString folder) {
    if (!folder.endsWith(u'\\') && !folder.endsWith(u'/')) folder += separatorOf(folder);
    return folder;
}
// Swaps one character for one, so the length stays the same and positions in the result are valid
// in the original too.
QString backslashed(QString path) { return path.replace(u'/', u'\\'); }
}  // namespace

// Returns an empty string when the name does not lie under the old folder, which callers take as
// "leave it". With from "d:\music" and to "/srv/audio", the stored "D:/Music/Pop/a.mp3" matches
// "d:\music\" and becomes "/srv/audio/Pop/a.mp3".
QString rewritten(const QString& stored, const QString& from, const QString& to) {
    if (from.isEmpty() || to.isEmpty()) return QString();
    // The closing separator keeps a sibling folder from matching: "D:\Music2\a.mp3" does not start
    // with "D:\Music\".
    const QString old = backslashed(withEnd(from));
    if (!backslashed(stored).startsWith(old, Qt::CaseInsensitive)) return QString();
    const QString target = withEnd(to);
    // Cut from the original name by the length of the compared prefix, so the rest keeps its
    // letter case.
    QString rest = stored.mid(old.size());
    const QChar sep = separatorOf(target);
    // Turns the separators of the remaining path into the kind the new folder uses, so the result
    // does not mix the two.
    rest.replace(sep == u'/' ? u'\\' : u'/', sep);
    return target + rest;
}

}  // namespace FilePaths

namespace {

QPointer<frmGen_ChangeFilePaths> g_instance;
constexpr char kHere[] = "frmGen_ChangeFilePaths ";

// The areas in the order Start runs them; tables and columns come only from here.
struct Area {
    // The number by which MakeNewPath finds its area; it is not the table index and has to be
    // unique in kAreas.
    int kind;
    QCheckBox* frmGen_ChangeFilePaths::* box;
    const char* key;  // the title line's language key, also the box's name
    const char* caption;
    const char* table;
    const char* column;
    int elementType;  // 0: every row of the table
};
// Jingles, sweepers, voice tracks and events share the table Elements_List and are told apart by
// the element type; without it, one ticked box would change the names of all four.
const Area kAreas[] = {
    {1, &frmGen_ChangeFilePaths::chkSongs, "chkSongs", "Songs", "snDatabase", "fldFilename", 0},
    {2, &frmGen_ChangeFilePaths::chkJingles, "chkJingles", "Jingles", "Elements_List",
     "fldFilename", 2},
    {4, &frmGen_ChangeFilePaths::chkCommercials, "chkCommercials", "Commercials", "Com_Files",
     "fldFilename", 0},
    {6, &frmGen_ChangeFilePaths::chkSweepers, "chkSweepers", "Sweepers", "Elements_List",
     "fldFilename", 6},
    {8, &frmGen_ChangeFilePaths::chkVoiceTracks, "chkVoiceTracks", "Voice Tracks",
     "Elements_List", "fldFilename", 8},
    {10, &frmGen_ChangeFilePaths::chkEvents, "chkEvents", "Events", "Elements_List",
     "fldFilename", 10},
    {3, &frmGen_ChangeFilePaths::chkInstantJingles, "chkInstantJingles", "Instant Jingles",
     "PalleteData", "Filename", 0},
};

constexpr int kW = 7440;
constexpr int kH = 9360;
// The frame's two heights: the small one ends below the Results caption at 1440 + 255 = 1695, the
// large one below the list at 1740 + 3780 = 5520.
constexpr int kProcessSmall = 2115;
constexpr int kProcessLarge = 5655;
// Four boxes to a row: index 5 gives column 1, row 1, so x = 240 + 1740 = 1980 and y = 2760 + 360
// = 3120.
constexpr TwipsRect areaPlace(int i) {
    return {240 + (i % 4) * 1740, 2760 + (i / 4) * 360, 1700, 300};
}

// The entries from lblDatabaseProcess to lstResults are measured from the corner of frProcess,
// their parent, not from the window's.
const ControlPlace kPlaces[] = {
    {"lblChangeFilePaths", {240, 120, 6960, 360}},
    {"lblWarningNote", {240, 480, 6960, 720}},
    {"lblPathInstrFrom", {240, 1260, 6960, 255}},
    {"txtPathFrom", {240, 1530, 6420, 315}},
    {"cmdGetPathFrom", {6720, 1530, 480, 315}},
    {"lblPathInstrTo", {240, 1890, 6960, 255}},
    {"txtPathTo", {240, 2160, 6420, 315}},
    {"cmdGetPathTo", {6720, 2160, 480, 315}},
    {"lblSelectForDBChanges", {240, 2520, 6960, 255}},
    {"chkSongs", areaPlace(0)},
    {"chkJingles", areaPlace(1)},
    {"chkCommercials", areaPlace(2)},
    {"chkSweepers", areaPlace(3)},
    {"chkVoiceTracks", areaPlace(4)},
    {"chkEvents", areaPlace(5)},
    {"chkInstantJingles", areaPlace(6)},
    {"cmdFix", {240, 3540, 2400, 420}},
    {"frProcess", {240, 4080, 6960, kProcessSmall}},
    {"lblDatabaseProcess", {120, 300, 2400, 255}},
    {"lblRecordsProcessed", {4560, 300, 2280, 255}},
    {"lblRecord", {120, 600, 6720, 255}},
    {"PB1", {120, 960, 6720, 300}},
    {"lblResults", {120, 1440, 6720, 255}},
    {"lstResults", {120, 1740, 6720, 3780}},
    {"cmdOK", {5760, 8760, 1440, 420}},
};

void showControlPanel() {
    if (frmGen_ControlPanel* panel = frmGen_ControlPanel::instance()) panel->show();
}

QString lang(const char* key) { return LangText(QString::fromLatin1(key)); }

}  // namespace

frmGen_ChangeFilePaths* frmGen_ChangeFilePaths::instance() { return windowInstance(g_instance); }
bool frmGen_ChangeFilePaths::loaded() { return isLoaded(g_instance); }

void frmGen_ChangeFilePaths::open() {
    frmGen_ChangeFilePaths* w = instance();
    w->show();
    w->raise();
    w->activateWindow();
}

frmGen_ChangeFilePaths::frmGen_ChangeFilePaths() {
    setObjectName(QStringLiteral("frmGen_ChangeFilePaths"));
    setWindowTitle(QStringLiteral("Brivon Tessaron"));
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto label = [&](const char* name, const char* text, QWidget* parent) {
        auto* l = named(new QLabel(QString::fromUtf8(text), parent), name);
        l->setWordWrap(true);
        return l;
    };
    auto button = [&](const char* name, const char* text) {
        return named(new QPushButton(QString::fromUtf8(text), this), name);
    };
    lblChangeFilePaths = label("lblChangeFilePaths", "Change File Path References", this);
    lblWarningNote = label("lblWarningNote",
                           "NOTE: This utility will work correctly only on the SERVER machine. "
                           "Remember that the utility doesn't actually move the files, but "
                           "changes their links.",
                           this);
    lblPathInstrFrom = label("lblPathInstrFrom", "Files that were on the following path....", this);
    txtPathFrom = named(new QLineEdit(this), "txtPathFrom");
    cmdGetPathFrom = button("cmdGetPathFrom", "...");
    lblPathInstrTo = label("lblPathInstrTo", "...were moved to this path:", this);
    txtPathTo = named(new QLineEdit(this), "txtPathTo");
    cmdGetPathTo = button("cmdGetPathTo", "...");
    lblSelectForDBChanges =
        label("lblSelectForDBChanges", "Please select the databases to make the changes", this);
    // Every area starts ticked, so an untouched window converts them all.
    for (const Area& a : kAreas) {
        auto* box = named(new QCheckBox(QString::fromUtf8(a.caption), this), a.key);
        box->setChecked(true);
        this->*a.box = box;
    }
    cmdFix = button("cmdFix", "Start Conversion");
    frProcess = named(new QGroupBox(QStringLiteral("Process"), this), "frProcess");
    lblDatabaseProcess = label("lblDatabaseProcess", "Database Process:", frProcess);
    lblRecordsProcessed = label("lblRecordsProcessed", "0 of 0", frProcess);
    lblRecordsProcessed->setAlignment(Qt::AlignRight);
    lblRecord = named(new QLabel(frProcess), "lblRecord");
    PB1 = named(new QProgressBar(frProcess), "PB1");
    lblResults = label("lblResults", "Results :", frProcess);
    lstResults = named(new QListWidget(frProcess), "lstResults");
    cmdOK = button("cmdOK", "OK");
    setFixedSize(ui::twipsToPixels(kW), ui::twipsToPixels(kH));
    placeControls(this, kPlaces);
    // The shrunk frame would show the results list cut to its top line: the results show with
    // the frame's full height, once a conversion starts.
    lblResults->hide();
    lstResults->hide();

    connect(cmdGetPathFrom, &QPushButton::clicked, this, [this] {
        skipOnError(kHere, [&] {
            txtPathFrom->setText(BrowseForFolder(
                0, QStringLiteral("Select Old Path (If exists. If not, press cancel and type it "
                                  "in the textbox"),
                QString()));
        });
    });
    connect(cmdGetPathTo, &QPushButton::clicked, this, [this] {
        skipOnError(kHere, [&] {
            txtPathTo->setText(BrowseForFolder(0, QStringLiteral("Select New Path"), QString()));
        });
    });
    connect(cmdFix, &QPushButton::clicked, this, [this] { startConversion(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // Shows a long file name in full where the list may cut it off; empty lines are passed over.
    connect(lstResults, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* item) {
        if (item && !item->text().isEmpty())
            ShowMessageBox(item->text(), QString(), MsgIcon::None);
    });
    skipOnError(kHere, [&] { ShowLocal(this); });
    skipOnError(kHere, [&] { SetColors(this, false); });
}

void frmGen_ChangeFilePaths::closeEvent(QCloseEvent* event) {
    // The close box does what OK does.
    event->ignore();
    cmdOK_Click();
}

void frmGen_ChangeFilePaths::cmdOK_Click() {
    showControlPanel();
    UnloadWindow(this);
}

// Trims the typed folder, completes it with a separator and writes it back to the box, because
// MakeNewPath reads the boxes again. "D:/Music" becomes "D:/Music/"; "C:\" has the three
// characters needed and stays as it is. The refusal is a language key, not a text.
bool frmGen_ChangeFilePaths::takeFolder(QLineEdit* box, const char* refusal) {
    QString folder = box->text().trimmed();
    // "C:" names a drive's current folder, not a folder: at least "C:\" is needed.
    if (folder.size() < 3) {
        ShowMessageBox(lang(refusal), QString(), MsgIcon::Information);
        return false;
    }
    if (!folder.endsWith(u'\\') && !folder.endsWith(u'/'))
        folder += folder.contains(u'/') && !folder.contains(u'\\') ? u'/' : u'\\';
    box->setText(folder);
    return true;
}

// False means that a folder was refused and nothing started; a run that failed in the database
// still returns true, with its outcome in the results list.
bool frmGen_ChangeFilePaths::startConversion() {
    if (!takeFolder(txtPathFrom, "msgPleaseEnterPath1")) return false;
    if (!takeFolder(txtPathTo, "msgPleaseEnterPath2")) return false;
    lstResults->clear();
    // The run lets events through to repaint, so the window is disabled to keep a click from
    // starting a second conversion inside this one or changing the folders and ticks.
    setEnabled(false);
    frProcess->resize(frProcess->width(), ui::twipsToPixels(kProcessLarge));
    lblResults->show();
    lstResults->show();
    QCoreApplication::processEvents();
    // Each area's own transaction becomes a savepoint of this one.
    db::Transaction run(MainConnection());
    // When the transaction cannot be opened, its error becomes the fault: the loop stops before
    // the first area and the list shows just the error line.
    m_runFault = run.isActive() ? QString() : run.error();
    // Tells MakeNewPath that its transaction is nested, so that losing it also means losing the
    // areas done before.
    m_inRun = run.isActive();
    std::vector<const Area*> ran;
    for (const Area& a : kAreas) {
        if (!m_runFault.isEmpty()) break;
        if (!(this->*a.box)->isChecked()) continue;
        // Noted before the area runs, so the one that meets a fault is the last in the list.
        ran.push_back(&a);
        MakeNewPath(a.kind);
    }
    m_inRun = false;
    // Up to this commit the areas' own commits are provisional: they closed savepoints, and
    // nothing is final yet.
    if (m_runFault.isEmpty() && !run.commit()) {
        m_runFault = run.error();
        ReportError(lang("msgDatabaseError") + QStringLiteral("\r\n") + m_runFault +
                    QStringLiteral("; no file name was changed"));
    }
    if (!m_runFault.isEmpty()) {
        if (run.isActive()) run.rollback();
        // The names listed as saved were taken back with the rest: the list shows the areas as
        // they now stand.
        lstResults->clear();
        // Example: Songs succeeded and Jingles met the fault. The list then reads Songs, 0
        // replaced, Jingles, the error, 0 replaced.
        for (const Area* a : ran) {
            addResult(lang(a->key));
            if (a == ran.back()) addResult(lang("msgDatabaseError"));
            addResult(lang("msgTracksReplaced") + QStringLiteral(": 0"));
        }
        if (ran.empty()) addResult(lang("msgDatabaseError"));
    }
    setEnabled(true);
    return true;
}

void frmGen_ChangeFilePaths::addResult(const QString& line) {
    lstResults->addItem(line);
    // Drops the second row and not the first, so the title of the first area stays. One line is
    // added per call, so removing one keeps the list at its limit; takeItem hands over the item,
    // hence the delete.
    if (lstResults->count() > FilePaths::kMaxResultLines) delete lstResults->takeItem(1);
    lstResults->setCurrentRow(lstResults->count() - 1);
}

// Converts one area and returns how many names were saved, 0 for an unknown kind. Inside a run
// that number holds only if startConversion's commit succeeds afterwards.
int frmGen_ChangeFilePaths::MakeNewPath(int kind) {
    const Area* area = nullptr;
    for (const Area& a : kAreas)
        if (a.kind == kind) area = &a;
    if (!area) return 0;
    const QString from = txtPathFrom->text().trimmed();
    const QString to = txtPathTo->text().trimmed();
    const QString column = QLatin1String(area->column);
    const QString table = QLatin1String(area->table);
    addResult(lang(area->key));
    auto failed = [&](const QString& error) {
        ReportError(lang("msgDatabaseError") + QStringLiteral("\r\n") + error);
        addResult(lang("msgDatabaseError"));
    };

    struct Stored {
        qint64 key;
        QString name;
    };
    // The area is read in full before the first update, and the inner block ends the reading
    // query, so no open SELECT runs over the table while its rows change.
    std::vector<Stored> rows;
    {
        QString sql = QStringLiteral("SELECT AUID, ") + column + QStringLiteral(" AS fldFilename FROM ") +
                      table;
        db::Fields values;
        if (area->elementType != 0) {
            sql += QStringLiteral(" WHERE fldElementType = :t");
            values.append({QStringLiteral("t"), area->elementType});
        }
        db::Query q(MainConnection(), sql);
        if (!q.ok() || !q.exec(values)) {
            failed(q.error());
        } else {
            // Rows without a file name are left out and do not count in the progress total.
            while (q.next())
                if (!q.isNull(QStringLiteral("fldFilename")))
                    rows.push_back({q.integer(QStringLiteral("AUID")),
                                    q.text(QStringLiteral("fldFilename"))});
            if (!q.ok()) failed(q.error());
        }
    }

    int saved = 0;
    const int total = int(rows.size());
    // A range of 0 to 0 would turn the bar into Qt's busy indicator, so an empty area gets a range
    // of 1.
    PB1->setRange(0, qMax(total, 1));
    // Prepared once and bound anew for each row. Table and column cannot be bound as values; they
    // come from kAreas, never from typed text.
    db::Query update(MainConnection(), QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                                           column + QStringLiteral(" = :v WHERE AUID = :k"));
    struct Change {
        qint64 key;
        QString name;
    };
    // The whole area is one transaction: a fault of the storage half-way (a full disk) leaves
    // every name as it was; a row refused for itself is reported and the others are saved.
    std::unique_ptr<db::Transaction> batch;
    std::vector<Change> pending;  // the rows saved in the open batch, listed once it commits
    std::deque<Change> waiting;   // the rows to save next, in order
    QString fault;
    // Names are listed and counted after the commit succeeded, so a failed commit adds none of
    // them. Without an open batch it does nothing, which is the case after a fault.
    auto commit = [&] {
        if (!batch) return;
        if (batch->commit()) {
            saved += int(pending.size());
            for (const Change& c : pending) addResult(c.name);
        } else {
            failed(batch->error());
        }
        pending.clear();
        batch.reset();
    };
    // Saves the waiting rows, each in a savepoint of the batch so that a row that fails leaves
    // the others. Where the database ends the whole batch for one row (a rollback raised by a
    // trigger, a full disk), that row is reported and the batch's earlier rows wait again for a
    // new batch; each pass drops one failing row, so the loop ends.
    auto saveWaiting = [&] {
        while (!waiting.empty()) {
            const Change c = waiting.front();
            waiting.pop_front();
            if (!batch) {
                batch = std::make_unique<db::Transaction>(MainConnection());
                // Without a batch the row is reported and dropped, and the next waiting row tries
                // to open one again.
                if (!batch->isActive()) {
                    failed(batch->error());
                    batch.reset();
                    continue;
                }
            }
            db::Transaction single(MainConnection());
            // Each step runs only if the one before succeeded. Exactly one row has to be affected,
            // so a row deleted since it was read counts as not saved, and the statement is
            // finished before its savepoint is committed.
            const bool done =
                single.isActive() &&
                update.exec({{QStringLiteral("v"), c.name}, {QStringLiteral("k"), c.key}}) &&
                update.rowsAffected() == 1 && (update.finish(), single.commit());
            QString error = update.error();
            if (error.isEmpty()) error = single.error();
            update.finish();  // a failed statement left open would keep the batch from committing
            // A storage fault would meet the following rows as well, so it is not treated as one
            // bad row: the caller ends the area and drops the batch.
            if (!done && IsStorageFault(error)) {
                fault = error;
                return;
            }
            if (!MainConnection().inTransaction() && m_inRun) {
                // The database ended the whole Start's change, the other areas' names with it.
                fault = error.isEmpty() ? QStringLiteral("The database ended the change") : error;
                return;
            }
            if (!MainConnection().inTransaction()) {
                batch.reset();
                failed(error.isEmpty() ? QStringLiteral("The row was not saved: ") + c.name : error);
                // Put in front of what still waits, so the order is kept. Example: A and B are
                // saved and C ends the batch; C is reported, A and B wait again, and the next pass
                // opens a new batch for them.
                waiting.insert(waiting.begin(), pending.begin(), pending.end());
                pending.clear();
                continue;
            }
            if (!done) {
                failed(error.isEmpty() ? QStringLiteral("The row was not saved: ") + c.name : error);
                continue;
            }
            pending.push_back(c);
        }
    };
    // Progress counts every row read, whether or not its name changes.
    for (int i = 0; i < total; ++i) {
        const Stored& row = rows[size_t(i)];
        PB1->setValue(i + 1);
        lblRecordsProcessed->setText(QString::number(i + 1) + QStringLiteral(" / ") +
                                     QString::number(total));
        lblRecord->setText(row.name);
        // Repaints at rows 0, 50, 100 and so on, since handling events for each row would slow a
        // large area.
        if (i % 50 == 0) QCoreApplication::processEvents();
        const QString name = FilePaths::rewritten(row.name, from, to);
        // A name outside the old folder, or one that comes out the same, needs no write and is not
        // counted as replaced.
        if (name.isEmpty() || name == row.name) continue;
        // Tested here and not before the loop, so a statement that could not be prepared is
        // reported just when a name has to change, and once.
        if (!update.ok()) {
            failed(update.error());
            break;
        }
        waiting.push_back({row.key, name});
        saveWaiting();
        if (!fault.isEmpty()) break;
    }
    if (!fault.isEmpty()) {
        batch.reset();  // rolls back every name of the area
        pending.clear();
        if (m_inRun) {
            // Setting this stops startConversion from going on to the next area and makes it roll
            // back the areas already done.
            m_runFault = fault;
            failed(fault + QStringLiteral("; no file name was changed"));
        } else {
            failed(fault + QStringLiteral("; no file name of this area was changed"));
        }
    }
    commit();
    // Written after failures too, so each area's part of the list ends with its count.
    addResult(lang("msgTracksReplaced") + QStringLiteral(": ") + QString::number(saved));
    return saved;
}

}  // namespace brivon
