#include "commercials/SPOTS_DataModule.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDialog>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "commercials/CommercialsTables.h"
#include "commercials/frmSpots_SelectSpotFile.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/DbAccess.h"
#include "onair/engine/StudioEvents.h"
#include "platform/Clock.h"
#include "platform/DateDiff.h"
#include "platform/VbRuntime.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Transaction.h"

namespace brivon::SPOTS_DataModule {

using dbaccess::run;
using namespace Commercials;

namespace {

double g_defaultCategoryID = 0;

const QString kAssembly = QStringLiteral(" in GetSpotBreakRecordset");

// The break's fields in the order the studio's insertion reads them: one list for both sides.
const QStringList& names() {
    static const QStringList list = onair::BreakSpots::fieldNames();
    return list;
}

QVariant fieldOf(const BreakRow& r, int position) {
    switch (position) {
        case kID:
            return r.ID;
        case kSpotID:
            return r.fldSpotID;
        case kSpotTitle:
            return r.fldSpotTitle;
        case kSpotActivity:
            return r.fldSpotActivity;
        case kSpotActivityConflict:
            return r.fldSpotActivityConflict;
        case kFileID:
            return r.fldFileID;
        case kFileAlias:
            return r.fldFileAlias;
        case kFileDuration:
            return r.fldFileDuration;
        case kFilePriority:
            return r.fldFilePriority;
        case kActualPos:
            return r.fldActualPos;
        case kOrder:
            return r.fldOrder;
        case kSpotCategory:
            return r.fldSpotCategory;
        case kBroadcastBasis:
            return r.fldBroadcastBasis;
        case kDiduzudovoOrder:
            return r.fldDiduzudovoOrder;
        default:
            return {};
    }
}

// One generator for the whole run, seeded once: reseeding from the clock for every draw gives
// the same "random" number to draws of one millisecond.
std::mt19937& generator() {
    static std::mt19937 g(
        static_cast<std::mt19937::result_type>(Clock::msecsSinceEpoch() ^ std::random_device{}()));
    return g;
}

// A whole number 0 .. n-1.
int draw(int n) {
    if (n <= 1) return 0;
    std::uniform_int_distribution<int> d(0, n - 1);
    return d(generator());
}

// "DifferentSpotsIfRandom" of \Spots, read as a number (default "1").
int shuffleSwitch() {
    QVariant value;
    skipOnError("SPOTS_DataModule.DifferentSpotsIfRandom", [&] {
        value = SettingsRegistry().GetValue(RegistryRootKey() + QStringLiteral("\\Spots"),
                                            QStringLiteral("DifferentSpotsIfRandom"),
                                            QStringLiteral("1"));
    });
    if (!value.isValid()) return 1;
    return static_cast<int>(vb::Val(value.toString()));
}

void reportAssembly(const QString& description) {
    ReportError(QStringLiteral("Brivon Error:\r\n") + description + kAssembly);
}

void reportMixing(const QString& description) {
    ReportError(QStringLiteral("ERROR MIXING SPOTS PACKET ") + description);
}

qint64 wholeNumber(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    return v.toLongLong();
}

// A stored Double put into a whole-number field: rounded, halves to even.
qint64 roundedSeconds(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    return static_cast<qint64>(vb::roundHalfEven(v.toDouble()));
}

// Minutes of the day of a stored time (seconds dropped).
int minuteOfDay(double stored) {
    const QTime t = OleDate(stored).time();
    return t.hour() * 60 + t.minute();
}

}  // namespace

// --- BreakList ------------------------------------------------------------------------------

QStringList BreakList::fieldNames() { return names(); }

int BreakList::fieldPosition(const QString& name) {
    const QStringList& list = names();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(name, Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

QVariant BreakList::value(int row, int fieldPosition) const {
    if (row < 0 || row >= m_rows.size()) return {};
    return fieldOf(m_rows[row], fieldPosition);
}

QVariant BreakList::value(int row, const QString& fieldName) const {
    return value(row, fieldPosition(fieldName));
}

void BreakList::sortBy(std::initializer_list<BreakField> fields) {
    sortBy(QList<BreakField>(fields));
}

void BreakList::sortBy(const QList<BreakField>& fields) {
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const BreakRow& a, const BreakRow& b) {
        for (BreakField f : fields) {
            const QVariant x = fieldOf(a, f);
            const QVariant y = fieldOf(b, f);
            const QPartialOrdering o = QVariant::compare(x, y);
            if (o == QPartialOrdering::Less) return true;
            if (o == QPartialOrdering::Greater) return false;
        }
        return false;
    });
}

BreakList CreateTempDataRecordset() { return BreakList(); }

// --- Lookups --------------------------------------------------------------------------------

void GetDefaultCategory() {
    auto q =
        run(QStringLiteral("SELECT AUID FROM Com_Categories WHERE fldDefault <> 0 ORDER BY AUID"));
    if (!q->ok()) return;
    if (q->next()) {
        g_defaultCategoryID = q->value(0).toDouble();
        return;
    }
    auto all = run(QStringLiteral("SELECT AUID FROM Com_Categories ORDER BY AUID"));
    if (!all->ok()) return;
    g_defaultCategoryID = all->next() ? all->value(0).toDouble() : 0;
}

double DefaultCategoryID() { return g_defaultCategoryID; }

qint16 GetDiduzudovoPriority() {
    auto q = run(
        QStringLiteral("SELECT fldPriority FROM Com_Priorities WHERE fldHourID = 2 ORDER BY AUID"));
    if (q->ok() && q->next()) return static_cast<qint16>(q->value(0).toInt());
    return -1;
}

namespace {
QString nameOf(const char* sql, const QVariant& id) {
    auto q = run(QLatin1String(sql), {{QStringLiteral("id"), dbaccess::leadingNumber(id)}});
    if (q->ok() && q->next()) return StringManipulation::NoQuotesText(q->value(0));
    return QString();
}
}  // namespace

QString GetAdCompanyName(const QVariant& AUID) {
    return nameOf("SELECT fldCompanyName FROM Com_AddCompanies WHERE AUID = :id", AUID);
}

QString GetClientName(const QVariant& AUID) {
    return nameOf("SELECT fldClientCompanyName FROM Com_Clients WHERE AUID = :id", AUID);
}

QVariant GetFileDuration(const QVariant& AUID) {
    auto q = run(QStringLiteral("SELECT fldDuration FROM Com_Files WHERE AUID = :id"),
                 {{QStringLiteral("id"), dbaccess::leadingNumber(AUID)}});
    if (q->ok() && q->next()) return q->value(0);
    return {};
}

double GetSpotFileDuration(const QVariant& AUID) {
    const QVariant v = GetFileDuration(AUID);
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

QString GetSpotFileName(double AUID) {
    auto q = run(QStringLiteral("SELECT fldFilename FROM Com_Files WHERE AUID = :id"),
                 {{QStringLiteral("id"), AUID}});
    if (q->ok() && q->next()) return dbaccess::text(q->value(0));
    return QString();
}

double ChooseSpotFile(double CampaignAUID) {
    QList<double> files;
    auto q = run(QStringLiteral("SELECT AUID FROM Com_Files WHERE fldReferencedCom = :c"),
                 {{QStringLiteral("c"), CampaignAUID}});
    if (!q->ok()) return 0;
    while (q->next()) files << q->value(0).toDouble();
    if (files.isEmpty()) {
        Message(
            QStringLiteral("There is no spot entered in this record. Go to the spots "
                           "database to reference a spot"));
        return 0;
    }
    if (files.size() == 1) return files.first();
    frmSpots_SelectSpotFile* picker = frmSpots_SelectSpotFile::instance();
    picker->GetSpotsList(CampaignAUID);
    picker->exec();
    if (vb::Val(WindowTag(picker)) == 2) return 0;
    return picker->SelectedFileAUID;
}

// --- The assembly's steps ------------------------------------------------------------------

bool ThisIsOptional(qint32 Priority) {
    auto q = run(QStringLiteral("SELECT fldHourID FROM Com_Priorities WHERE fldPriority = :p"),
                 {{QStringLiteral("p"), Priority}});
    if (!q->ok()) {
        ReportError(q->error() + QStringLiteral("\r\nin SPOTS_DataModule.ThisIsOptional"));
        return false;
    }
    return q->next() && wholeNumber(q->value(0)) == kPriorityOptional;
}

qint32 DetermineDefaultCategory() {
    auto q =
        run(QStringLiteral("SELECT AUID FROM Com_Categories WHERE fldDefault <> 0 ORDER BY AUID"));
    if (!q->ok()) {
        ReportError(q->error() +
                    QStringLiteral("\r\nin SPOTS_DataModule.DetermineDefaultCategory"));
        return -1;
    }
    return q->next() ? q->value(0).toInt() : -1;
}

namespace {
// The position of the file to play among a campaign's n files, from the last one played.
int nextPosition(int n, qint64 last, bool Random, int s) {
    if (n <= 1) return 0;
    if (Random) {
        if (s == 1 && last >= 0 && last < n) {
            // Never the last file twice in a row: one of the other n - 1.
            const int idx = draw(n - 1);
            return idx >= last ? idx + 1 : idx;
        }
        return draw(n);
    }
    // Files deleted since may leave the stored position past the end.
    return (last + 1 >= n || last + 1 < 0) ? 0 : int(last + 1);
}

// The statements of the file choice, each prepared once for a whole break: the walk runs them
// for every rotating campaign, and preparing them costs more than running them.
class RotationStatements {
public:
    db::Query& position(double campaign) {
        return run(m_position, "SELECT fldLastBroatcastFile FROM Com_List WHERE AUID = :c",
                   {{QStringLiteral("c"), campaign}});
    }
    db::Query& files(double campaign) {
        return run(m_files, "SELECT AUID FROM Com_Files WHERE fldReferencedCom = :c ORDER BY AUID",
                   {{QStringLiteral("c"), campaign}});
    }
    db::Query& store(double campaign, int position) {
        return run(m_store, "UPDATE Com_List SET fldLastBroatcastFile = :p WHERE AUID = :c",
                   {{QStringLiteral("p"), position}, {QStringLiteral("c"), campaign}});
    }
    db::Query& file(qint64 file) {
        return run(m_file, "SELECT * FROM Com_Files WHERE AUID = :f",
                   {{QStringLiteral("f"), file}});
    }
    // The row of the file at `index` of the campaign's files; a campaign without files has none.
    Recordset chosen(const QList<qint64>& files, int index, double campaign) {
        if (files.isEmpty())
            return Recordset::failed(
                QStringLiteral("The campaign %1 has no spot file").arg(campaign));
        db::Query& row = file(files.at(index));
        if (!row.ok()) return Recordset::failed(row.error());
        return Recordset::fromQuery(row);
    }

private:
    struct Statement {
        std::unique_ptr<db::Query> query;
        bool prepared = false;
    };
    // Prepared at the first use (again after a failed prepare), then run with the values.
    static db::Query& run(Statement& s, const char* sql, const db::Fields& values) {
        if (!s.query) s.query = std::make_unique<db::Query>(MainConnection());
        if (!s.prepared) s.prepared = s.query->prepare(QLatin1String(sql));
        if (s.prepared) s.query->exec(values);
        return *s.query;
    }
    Statement m_position, m_files, m_store, m_file;
};

Recordset nextInternalSpot(RotationStatements& statements, const QVariant& CampaignAUID,
                           bool Random, int s);
}  // namespace

Recordset GetNextInternalSpot(const QVariant& CampaignAUID, bool Random) {
    // The on-air breaks' writes first: this choice starts from the positions they stored.
    FinishRotations();
    RotationStatements statements;
    return nextInternalSpot(statements, CampaignAUID, Random, shuffleSwitch());
}

namespace {
Recordset nextInternalSpot(RotationStatements& statements, const QVariant& CampaignAUID,
                           bool Random, int s) {
    const auto debugError = [](const QString& description) {
        SaveDEBUG(QStringLiteral(">>>>>> ERROR:") + description +
                  QStringLiteral(" @  GetNextInternalSpot (Spots Data Module)"));
    };
    const auto writeFailed = [&](const QString& description) { debugError(description); };
    const double campaign = dbaccess::leadingNumber(CampaignAUID);
    // The read and the write of the rotation position form one unit, so that a second
    // workstation inserting the same campaign's break cannot take the same position.
    db::Transaction transaction(MainConnection());
    const bool store = transaction.isActive();
    if (!store) writeFailed(transaction.error());

    qint64 last = 0;
    bool campaignFound = false;
    bool storedAsNumber = false;
    {
        db::Query& q = statements.position(campaign);
        if (!q.ok())
            debugError(q.error());
        else if (q.next()) {
            campaignFound = true;
            const QVariant stored = q.value(0);
            last = static_cast<qint64>(vb::Val(dbaccess::text(stored)));
            storedAsNumber =
                stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Int;
            q.finish();
        } else
            debugError(QStringLiteral("The campaign %1 does not exist").arg(campaign));
    }

    QList<qint64> files;
    {
        db::Query& q = statements.files(campaign);
        if (!q.ok()) debugError(q.error());
        while (q.ok() && q.next()) files << q.value(0).toLongLong();
    }
    const int n = int(files.size());
    const int idx = nextPosition(n, last, Random, s);

    // A campaign that stays on its file (one file) keeps its stored position: no write, so a
    // break that turns nothing costs no write to disk.
    if (campaignFound && store && !(storedAsNumber && last == idx)) {
        const db::Query& q = statements.store(campaign, idx);
        if (!q.ok()) writeFailed(q.error());
    }
    if (transaction.isActive() && !transaction.commit()) writeFailed(transaction.error());
    return statements.chosen(files, idx, campaign);
}
}  // namespace

// --- Rotation writes ------------------------------------------------------------------------

namespace {

// The on-air break's rotation positions are written on a thread of their own, on a connection
// of their own, as durably as every other write (rollback journal, every flush): the break is
// on its way to the air before its write reaches the disk, so a disk slow to flush, or another
// computer holding the database for writing, never holds up the studio's thread. Each write
// names the position it found, so a campaign that another computer turned meanwhile is not
// overwritten: the break's writes land together or not at all. Until a break's write has
// landed, the breaks after it on this computer go on from the positions it chose.
struct RotationWrite {
    qint64 campaign = 0;
    QVariant found;  // the stored value the choice started from (Null when empty)
    int position = 0;
};

class RotationWriter {
public:
    static RotationWriter& instance() {
        static RotationWriter writer;
        return writer;
    }

    // UI thread. The position a break before this one chose and has not yet landed.
    std::optional<int> pending(const QString& path, qint64 campaign) {
        if (path != m_pendingPath) return std::nullopt;
        const auto it = m_pending.constFind(campaign);
        if (it == m_pending.constEnd()) return std::nullopt;
        return it->position;
    }

    // UI thread: one break's writes. They start once the UI thread is back in its event loop
    // (the insertion of the break into the decks, with its own writes, done), or at finish(), so
    // that they take the database from neither the insertion nor the next break's reads.
    void submit(const QString& path, const QList<RotationWrite>& writes) {
        if (writes.isEmpty()) return;
        if (path != m_pendingPath) {
            finish();
            m_pending.clear();
            m_pendingPath = path;
        }
        const quint64 id = ++m_lastJob;
        for (const RotationWrite& w : writes) m_pending.insert(w.campaign, {w.position, id});
        m_held.push_back({id, path, writes});
        if (m_held.size() == 1 && QCoreApplication::instance())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { RotationWriter::instance().release(); },
                Qt::QueuedConnection);
    }

    // UI thread: hands the held writes to the writer thread.
    void release() {
        if (m_held.empty()) return;
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
        for (Job& job : m_held) m_queue.push_back(std::move(job));
        m_held.clear();
        m_wake.notify_all();
    }

    // UI thread: waits until every write has landed or failed, then reports.
    void finish() {
        release();
        {
            std::unique_lock lock(m_mutex);
            m_idle.wait(lock, [this] { return m_queue.empty() && !m_working; });
        }
        drain();
    }

    // UI thread: the outcomes of the writes done; a failure is reported as the break's mixing
    // error (a busy database only in the debug log: the positions wait for a later break).
    void drain() {
        std::vector<Outcome> done;
        {
            std::unique_lock lock(m_mutex);
            done.swap(m_done);
        }
        for (const Outcome& o : done) {
            for (auto it = m_pending.begin(); it != m_pending.end();)
                it = it->job == o.job ? m_pending.erase(it) : std::next(it);
            if (o.error.isEmpty()) continue;
            SaveDEBUG(QStringLiteral(">>>>>> ERROR:") + o.error +
                      QStringLiteral(" @  GetNextInternalSpot (Spots Data Module)"));
            if (!o.busy) ReportError(QStringLiteral("ERROR MIXING SPOTS PACKET ") + o.error);
        }
    }

    // At the program's end (or the application object's): the writes queued land first.
    void stop() {
        release();
        {
            std::unique_lock lock(m_mutex);
            m_noPosting = true;
            m_idle.wait(lock, [this] { return m_queue.empty() && !m_working; });
            m_stopping = true;
            m_wake.notify_all();
        }
        if (m_thread.joinable()) m_thread.join();
    }

    ~RotationWriter() { stop(); }

private:
    struct Job {
        quint64 id = 0;
        QString path;
        QList<RotationWrite> writes;
    };
    struct Outcome {
        quint64 job = 0;
        QString error;
        bool busy = false;
    };
    struct Pending {
        int position = 0;
        quint64 job = 0;
    };

    RotationWriter() {
        if (QCoreApplication::instance())
            qAddPostRoutine([] { RotationWriter::instance().stop(); });
    }

    // The writer's thread.
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) break;
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            m_working = true;
            lock.unlock();
            Outcome outcome = write(job);
            lock.lock();
            m_working = false;
            m_done.push_back(std::move(outcome));
            if (!m_noPosting && QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [] { RotationWriter::instance().drain(); },
                    Qt::QueuedConnection);
            m_idle.notify_all();
        }
        if (m_db) sqlite3_close(m_db);
        m_db = nullptr;
    }

    Outcome write(const Job& job) {
        Outcome out{job.id, {}, false};
        const auto failed = [&](int rc) {
            out.busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
            out.error = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
            if (out.error.isEmpty()) out.error = QStringLiteral("The rotation was not saved");
            return out;
        };
        if (!m_db || job.path != m_path) {
            if (m_db) sqlite3_close(m_db);
            m_db = nullptr;
            m_path = job.path;
            const QByteArray file = job.path.toUtf8();
            int rc = sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
            if (rc == SQLITE_OK) {
                static const int kWaitForLocksMs = 10000;
                db::waitForLocks(m_db, &kWaitForLocksMs);
                rc = sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL",
                                  nullptr, nullptr, nullptr);
            }
            if (rc == SQLITE_OK && !db::installTextFunctions(m_db, &out.error)) rc = SQLITE_ERROR;
            if (rc != SQLITE_OK) {
                Outcome o = out.error.isEmpty() ? failed(rc) : out;
                sqlite3_close(m_db);
                m_db = nullptr;
                return o;
            }
        }
        int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        sqlite3_stmt* update = nullptr;
        rc = sqlite3_prepare_v2(m_db,
                                "UPDATE Com_List SET fldLastBroatcastFile = ?1 WHERE AUID = ?2 AND "
                                "fldLastBroatcastFile IS ?3",
                                -1, &update, nullptr);
        for (const RotationWrite& w : job.writes) {
            if (rc != SQLITE_OK) break;
            sqlite3_reset(update);
            sqlite3_bind_int(update, 1, w.position);
            sqlite3_bind_int64(update, 2, w.campaign);
            bindFound(update, 3, w.found);
            rc = sqlite3_step(update);
            if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
                if (sqlite3_changes(m_db) != 1) {
                    out.error = QStringLiteral(
                                    "The rotation of campaign %1 was changed by another computer "
                                    "meanwhile; this break's rotations were not saved")
                                    .arg(w.campaign);
                    rc = SQLITE_ABORT;
                }
            }
        }
        sqlite3_finalize(update);
        if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            Outcome o = out.error.isEmpty() ? failed(rc) : out;
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return o;
        }
        return out;
    }

    static void bindFound(sqlite3_stmt* s, int at, const QVariant& v) {
        if (!v.isValid() || v.isNull()) {
            sqlite3_bind_null(s, at);
            return;
        }
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
                sqlite3_bind_int64(s, at, v.toLongLong());
                return;
            case QMetaType::Double:
                sqlite3_bind_double(s, at, v.toDouble());
                return;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                sqlite3_bind_blob(s, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                return;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(s, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
    }

    // Shared between the threads, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<Job> m_queue;
    std::vector<Outcome> m_done;
    bool m_working = false;
    bool m_stopping = false;
    bool m_noPosting = false;
    std::thread m_thread;
    // The UI thread's.
    quint64 m_lastJob = 0;
    std::vector<Job> m_held;
    QString m_pendingPath;
    QHash<qint64, Pending> m_pending;
    // The writer thread's.
    sqlite3* m_db = nullptr;
    QString m_path;
};

// The on-air file choice of one rotating campaign: its stored position (or the one a break
// before chose and has not yet landed), the next file by it, and the write that records it
// (none when the position stays as stored, a campaign of one file).
Recordset chooseFile(RotationStatements& statements, qint64 campaign, bool Random, int s,
                     QList<RotationWrite>& writes) {
    const auto debugError = [](const QString& description) {
        SaveDEBUG(QStringLiteral(">>>>>> ERROR:") + description +
                  QStringLiteral(" @  GetNextInternalSpot (Spots Data Module)"));
    };
    const QString path = MainConnection().path();
    qint64 last = 0;
    bool campaignFound = false;
    bool storedAsNumber = false;
    QVariant found;
    for (const RotationWrite& w : writes)
        if (w.campaign == campaign) found = w.position;  // twice in one break
    std::optional<int> earlier;
    if (found.isValid())
        earlier = found.toInt();
    else
        earlier = RotationWriter::instance().pending(path, campaign);
    {
        db::Query& q = statements.position(double(campaign));
        if (!q.ok())
            debugError(q.error());
        else if (q.next()) {
            campaignFound = true;
            const QVariant stored = q.value(0);
            q.finish();
            if (earlier) {
                last = *earlier;
                found = *earlier;
                storedAsNumber = true;
            } else {
                found = stored;
                last = static_cast<qint64>(vb::Val(dbaccess::text(stored)));
                storedAsNumber =
                    stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Int;
            }
        } else
            debugError(QStringLiteral("The campaign %1 does not exist").arg(campaign));
    }

    QList<qint64> files;
    {
        db::Query& q = statements.files(double(campaign));
        if (!q.ok()) debugError(q.error());
        while (q.ok() && q.next()) files << q.value(0).toLongLong();
    }
    const int n = int(files.size());
    const int idx = nextPosition(n, last, Random, s);
    if (campaignFound && !(storedAsNumber && last == idx)) writes.append({campaign, found, idx});
    return statements.chosen(files, idx, double(campaign));
}

}  // namespace

void FinishRotations() { RotationWriter::instance().finish(); }

// --- Assembly -------------------------------------------------------------------------------

BreakList GetSpotBreakRecordset(qint32 BreakReference, const OleDate& PlayDate,
                                OleDate& ExactPlayTime, bool& StartImmediately,
                                double& PacketDuration, OleDate& BreakTime,
                                double& CommercialsDuration, bool SkipMixing,
                                bool PriorityInTitle) {
    // 1. Outputs of an empty break.
    ExactPlayTime = OleDate();
    StartImmediately = false;
    PacketDuration = 0;
    CommercialsDuration = 0;
    BreakList list = CreateTempDataRecordset();

    // 2. Diduzudovo position, default category, shuffle switch.
    const qint16 P = GetDiduzudovoPriority();
    const qint32 D = DetermineDefaultCategory();
    const int S = shuffleSwitch();

    // 3. The weekday the weekly rows are stored under: the air date's own weekday encoded.
    const int weekday = mondayFirstWeekday(PlayDate);
    const double weekly = weeklyDateRef(weekday).value();
    // Sunday also reads from the older 1900-01-01.
    const double weeklyAlt = weekday == 7 ? 2.0 : weekly;
    const double day = PlayDate.datePart();

    // 4, 5. Rows by dates (and diduzudovo) of the day, and weekly rows valid at the air date.
    bool holdsDefault = false;
    {
        static const QString columns = QStringLiteral(
            "SELECT ComID, FileID, PriorityRef, fldDiduzudovoPriority, fldTitle, fldOccupation, "
            "fldBroadcastBasis, fldOrder, fldCategory, fldAlias, fldDuration, "
            "fldActivityConflicts FROM CommercialTimes ");
        static const QString sql =
            columns +
            QStringLiteral(
                "WHERE TimeRef = :b1 AND DateRef >= :d0 AND DateRef < :d1 AND fldStatus = 1 "
                "AND fldBroadcastBasis IN (0, 2) UNION ALL ") +
            columns +
            QStringLiteral(
                "WHERE TimeRef = :b2 AND ((DateRef >= :w0 AND DateRef < :w1) OR "
                "(DateRef >= :v0 AND DateRef < :v1)) AND fldStarts <= :t1 AND fldExpires >= :t2 "
                "AND fldStatus = 1 AND fldBroadcastBasis = 1");
        auto q = run(sql, {{QStringLiteral("b1"), BreakReference},
                           {QStringLiteral("d0"), day},
                           {QStringLiteral("d1"), day + 1},
                           {QStringLiteral("b2"), BreakReference},
                           {QStringLiteral("w0"), weekly},
                           {QStringLiteral("w1"), weekly + 1},
                           {QStringLiteral("v0"), weeklyAlt},
                           {QStringLiteral("v1"), weeklyAlt + 1},
                           {QStringLiteral("t1"), PlayDate.value()},
                           {QStringLiteral("t2"), PlayDate.value()}});
        if (!q->ok()) reportAssembly(q->error());
        while (q->ok() && q->next()) {
            BreakRow r;
            r.fldSpotID = wholeNumber(q->value(0));
            r.fldFileID = wholeNumber(q->value(1));
            r.fldFilePriority = wholeNumber(q->value(2));
            r.fldDiduzudovoOrder = wholeNumber(q->value(3));
            const QString title = dbaccess::text(q->value(4));
            r.fldSpotTitle = PriorityInTitle ? QStringLiteral("(%1) ").arg(r.fldFilePriority, 2, 10,
                                                                           QLatin1Char('0')) +
                                                   title
                                             : title;
            r.fldSpotActivity = wholeNumber(q->value(5));
            r.fldBroadcastBasis = wholeNumber(q->value(6));
            r.fldOrder = r.fldBroadcastBasis == kBasisDiduzudovo ? 0 : wholeNumber(q->value(7));
            r.fldSpotCategory = wholeNumber(q->value(8));
            r.fldFileAlias = dbaccess::text(q->value(9));
            r.fldFileDuration = roundedSeconds(q->value(10));
            r.fldSpotActivityConflict = db::fromJetBool(q->value(11));
            list.add(r);
            if (r.fldSpotCategory == D) holdsDefault = true;
        }
    }

    // 7. Nothing programmed: the outputs of step 1, the break time as the caller had it.
    if (list.isEmpty()) return list;

    // 8. Optional positions play only beside a spot of the default category.
    if (!holdsDefault) {
        for (int i = list.recordCount() - 1; i >= 0; --i)
            if (ThisIsOptional(static_cast<qint32>(list.at(i).fldFilePriority))) list.removeAt(i);
    }

    // 10. File choice and shuffle, in the order the rows were added (on air only). The break's
    // rotations are written together, off this thread (RotationWriter): the air gets its files
    // without waiting for the disk or for another computer's write; a write refused later is
    // reported then, and the air still plays the files chosen.
    QList<RotationWrite> rotations;
    if (!SkipMixing) {
        // Writes of earlier breaks still held (no event loop ran since) stay held with this
        // break's: its reads take their positions from the writer's overlay, and a write landing
        // meanwhile would hold those reads out for its commit.
        RotationWriter::instance().drain();
        RotationStatements statements;
        QList<RotationWrite> writes;
        for (int i = 0; i < list.recordCount(); ++i) {
            BreakRow& r = list[i];
            Recordset chosen;
            bool asked = false;
            if (r.fldOrder == kOrderInTurn || r.fldOrder == kOrderRandom) {
                asked = true;
                chosen = chooseFile(statements, r.fldSpotID, r.fldOrder == kOrderRandom, S, writes);
            } else if (r.fldOrder != kOrderSpecificFile) {
                reportMixing(QStringLiteral("Unrecognized commercial order at spot ") +
                             r.fldSpotTitle);
            }
            if (asked) {
                if (chosen.isOpen() && !chosen.eof()) {
                    r.fldFileID = chosen.value(QStringLiteral("AUID")).toLongLong();
                    r.fldFileAlias = chosen.text(QStringLiteral("fldAlias"));
                    r.fldFileDuration = static_cast<qint64>(
                        std::trunc(chosen.value(QStringLiteral("fldDuration")).toDouble()));
                    SaveDEBUG(QStringLiteral("MUSTREPLACE: ") + r.fldFileAlias +
                              QStringLiteral(" >> ") + chosen.text(QStringLiteral("fldAlias")) +
                              QStringLiteral(" OK"));
                } else {
                    // The row keeps its programmed file.
                    reportMixing(
                        chosen.error().isEmpty()
                            ? QStringLiteral("No spot file for campaign %1").arg(r.fldSpotID)
                            : chosen.error());
                }
            }
            if (S == 1 && r.fldFilePriority != P) r.fldOrder = draw(200);
        }
        rotations = std::move(writes);
    }

    // 6, 11. Play order.
    list.sortBy({kFilePriority, kOrder, kDiduzudovoOrder});

    // 12. The break and the time base.
    int packetPosition = 0;
    OleDate T(day);
    {
        auto q = run(QStringLiteral("SELECT fldComBreak, fldStartImmediatelly, fldPacketPosition "
                                    "FROM Com_BreakReference WHERE AUID = :b"),
                     {{QStringLiteral("b"), BreakReference}});
        if (!q->ok())
            reportAssembly(q->error());
        else if (!q->next())
            reportAssembly(
                QStringLiteral("The commercial break %1 does not exist").arg(BreakReference));
        else {
            packetPosition = int(wholeNumber(q->value(2)));
            StartImmediately = db::fromJetBool(q->value(1));
            T = OleDate(day + minuteOfDay(q->value(0).toDouble()) / 1440.0);
        }
    }
    qint64 B = 0;
    {
        auto q = run(QStringLiteral(
            "SELECT fldPriority FROM Com_Priorities WHERE fldHourID = 1 ORDER BY AUID"));
        if (!q->ok())
            reportAssembly(q->error());
        else if (!q->next())
            reportAssembly(QStringLiteral("No priority is set as the time base"));
        else
            B = wholeNumber(q->value(0));
    }

    // 13. Head and tail around the time base, and the packet start.
    const double mix = GenProperties.MixAccuracy / 1000.0;
    double head = 0;
    double tail = 0;
    bool reachedTimeBase = false;
    const double defaultCategory = DefaultCategoryID();
    for (const BreakRow& r : list) {
        if (r.fldFilePriority >= B) reachedTimeBase = true;
        (reachedTimeBase ? tail : head) += r.fldFileDuration - mix;
        if (static_cast<double>(r.fldSpotCategory) == defaultCategory)
            CommercialsDuration += r.fldFileDuration;
    }
    // The start moves by whole seconds (the lengths rounded to the nearest second), so that a
    // packet never starts at a fraction of a second.
    OleDate start = T;
    if (packetPosition == kPacketEndsAtBreakTime)
        start = T.addSeconds(-std::nearbyint(tail));
    else if (packetPosition == kPacketTimeBaseOnTime)
        start = T.addSeconds(-std::nearbyint(head));
    // A break after midnight asked for with the evening before starts on the next day.
    if (DateDiff(u"h", start, PlayDate) > 22) start = start.addDays(1);

    // The break's rotations go to the writer after its last read.
    RotationWriter::instance().submit(MainConnection().path(), rotations);

    // 14.
    ExactPlayTime = start;
    PacketDuration = tail;
    BreakTime = T;
    return list;
}

qint32 GetNextBreakTime(OleDate After, OleDate& BreakTime) {
    auto q = run(QStringLiteral(
        "SELECT AUID, fldComBreak FROM Com_BreakReference ORDER BY fldComBreak, AUID"));
    if (!q->ok()) return 0;
    const int after = After.hour() * 60 + After.minute();
    qint32 first = 0;
    int firstMinute = 0;
    while (q->next()) {
        const qint32 id = q->value(0).toInt();
        const int minute = minuteOfDay(q->value(1).toDouble());
        if (first == 0) {
            first = id;
            firstMinute = minute;
        }
        if (minute >= after) {
            BreakTime = OleDate(After.datePart() + minute / 1440.0);
            return id;
        }
    }
    if (first == 0) return 0;
    BreakTime = OleDate(After.datePart() + 1 + firstMinute / 1440.0);
    return first;
}

}  // namespace brivon::SPOTS_DataModule
