// The previous version's import: its main database has the current tables, so each chosen area
// is emptied and copied table by table, column by column by name, keys included, so the ids the
// tables hold of each other stay valid without any remapping.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/DatabaseBusy.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "data/Connections.h"
#include "data/SongsSearchIndex.h"
#include "import/ImportDatabases.h"
#include "import/frmImport_OldVersionProgress.h"
#include "platform/StoredPath.h"
#include "platform/db/BulkInsert.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SourceDatabase.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Transaction.h"
#include "shell/PasswordStore.h"

namespace brivon::ImportDatabases {

qint16 AreaSongs = 0;
qint16 AreaJingles = 0;
qint16 AreaSpots = 0;
qint16 AreaSweepers = 0;
qint16 AreaForceClocks = 0;
qint16 AreaInstantJingles = 0;
qint16 AreaRDSText = 0;
qint16 AreaPlaylists = 0;
qint16 AreaVoiceTracks = 0;
qint16 AreaAutoProgramScheduler = 0;
qint16 AreaRebroadcastScheduler = 0;
qint16 AreaEvents = 0;
qint16 AreaMiscData = 0;
qint16 ReplaceDatabases = 0;

QList<qint16*> AreaFlags() {
    return {&AreaSongs,
            &AreaJingles,
            &AreaSpots,
            &AreaSweepers,
            &AreaForceClocks,
            &AreaInstantJingles,
            &AreaRDSText,
            &AreaPlaylists,
            &AreaVoiceTracks,
            &AreaAutoProgramScheduler,
            &AreaRebroadcastScheduler,
            &AreaEvents,
            &AreaMiscData};
}

namespace {

constexpr int kProgressEvery = 50;
// Rows moved over from the batch table in one statement; the whole table is one transaction.
// Each statement makes the songs search index write out its pending terms, so fewer, larger
// moves cost less; a move the database refuses is written again row by row.
constexpr int kFlushEvery = 50000;
// From this many source rows, a copy into an empty table makes its indexes after the rows.
constexpr qint64 kIndexesAfterFrom = 5000;
const char* const kCandidates[] = {"BNTN2DB-V1.MDB", "BNTN1DB-V2.MDB", "BNTN1DB-V1.MDB",
                                   "BNTN1DB.MDB"};

// A table text: the table, and the element type its rows are limited to.
struct TableText {
    QString table;
    QString column;  // empty: every row
    QVariant value;
};

std::optional<TableText> parseTable(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\w+)\s*(?:\s+WHERE\s+(\w+)\s*=\s*(-?\d+)\s*)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    TableText t{m.captured(1), m.captured(2), {}};
    if (!t.column.isEmpty()) t.value = m.captured(3).toLongLong();
    return t;
}

QStringList destinationColumns(const QString& table) {
    QStringList out;
    db::Query q(MainConnection(),
                QStringLiteral("SELECT name FROM pragma_table_info(:t) ORDER BY cid"));
    if (q.exec({{QStringLiteral("t"), table}}))
        while (q.next()) out.append(q.text(QStringLiteral("name")));
    return out;
}

// A value changed on its way in (the accounts' passwords), by destination column.
using ValueFilter = std::function<QVariant(const QString& column, const QVariant& value)>;

void letEventsRun() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// The rows of one table copy on their way into the main database, written when a batch is
// flushed (and before a cancel or the end returns), so the rows copied are the same ones. A
// batch is gathered in a temporary table and moved over with one INSERT ... SELECT: every
// statement that writes through the songs search index's trigger makes that index write its
// pending terms out, which statement by statement costs far more than the rows themselves. A
// batch the database refuses is written again row by row, so that only the refused rows are
// dropped and the others of the batch still go in.
class RowWriter {
public:
    RowWriter(db::Connection& connection, const QString& table, const QStringList& columns)
        : m_connection(connection), m_columns(int(columns.size())) {
        if (m_columns == 0) {
            m_error = QStringLiteral("no column in common");
            return;
        }
        m_single = std::make_unique<db::BulkInsert>(connection, table, columns);
        if (!m_single->ok()) {
            m_error = m_single->error();
            m_single.reset();
            return;
        }
        // The batch table: untyped columns keep each value as it came, so the move applies the
        // destination's own column types exactly as a direct insert does.
        QStringList staged;
        QStringList quoted;
        for (int c = 0; c < m_columns; ++c) staged.append(QStringLiteral("c%1").arg(c));
        for (const QString& c : columns) quoted.append(db::quoteIdentifier(c));
        if (!connection.exec(
                QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(QLatin1String(kBatchTable))) ||
            !connection.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)")
                                 .arg(QLatin1String(kBatchTable), staged.join(u','))))
            return;  // the rows go in one by one
        m_made = m_staged = true;
        m_move = std::make_unique<db::Query>(connection);
        m_clear = std::make_unique<db::Query>(connection);
        const int perStatement =
            qBound(1, db::BulkInsert::maxValues(connection) / m_columns, kRowsPerStatement);
        m_stage = std::make_unique<db::BulkInsert>(connection, QString::fromLatin1(kBatchTable),
                                                   staged, perStatement);
        if (!m_stage->ok() ||
            !m_move->prepare(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM temp.%4 "
                                            "ORDER BY rowid")
                                 .arg(db::quoteIdentifier(table), quoted.join(u','),
                                      staged.join(u','), QLatin1String(kBatchTable))) ||
            !m_clear->prepare(
                QStringLiteral("DELETE FROM temp.%1").arg(QLatin1String(kBatchTable))))
            m_staged = false;
    }
    ~RowWriter() {
        if (m_made) {
            m_stage.reset();
            m_move.reset();
            m_clear.reset();
            m_connection.exec(QStringLiteral("DROP TABLE temp.%1").arg(QLatin1String(kBatchTable)));
        }
    }
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // The slots of a new row's values, in the order of the columns; written by a later flush().
    // The rows before it go to the batch table a statement's worth at a time, so a batch of any
    // size holds only that many rows in memory.
    QVariant* newRow() {
        if (m_staged && m_fault.isEmpty() && m_rows == m_stage->rows()) {
            if (!m_stage->exec(m_values.data())) m_fault = m_stage->error();
            m_inTable += m_rows;
            m_values.clear();
            m_rows = 0;
        }
        ++m_rows;
        m_values.resize(m_values.size() + size_t(m_columns));
        return m_values.data() + (m_values.size() - size_t(m_columns));
    }
    // Writes the queued rows.
    void flush() {
        if (m_rows == 0 && m_inTable == 0) return;
        if (m_staged) {
            moveBatch();
        } else {
            const QVariant* values = m_values.data();
            for (int r = 0; r < m_rows && m_fault.isEmpty(); ++r, values += m_columns)
                insertOne(values);
        }
        m_values.clear();
        m_rows = 0;
    }
    qint64 dropped() const { return m_dropped; }
    QString firstReason() const { return m_firstReason; }
    // The storage refused a write (a full disk, an I/O error): nothing more goes in.
    QString fault() const { return m_fault; }

private:
    static constexpr const char* kBatchTable = "ImportCopyBatch";
    static constexpr int kRowsPerStatement = 500;

    // The queued rows through the batch table, moved over in one statement; when the database
    // refuses that statement (none of it is then written), the batch goes in row by row, so
    // that only the refused rows are dropped. The batch table is refused nothing for the rows'
    // values (its columns are untyped and unconstrained): a failure there is the storage's.
    void moveBatch() {
        if (m_fault.isEmpty() && m_rows > 0) {
            db::BulkInsert rest(m_connection, QString::fromLatin1(kBatchTable), stagedColumns(),
                                m_rows);
            if (!rest.exec(m_values.data())) m_fault = rest.error();
            m_inTable += m_rows;
        }
        if (m_fault.isEmpty() && !m_move->exec()) {
            const QString error = m_move->error();
            if (IsStorageFault(error) || !m_connection.inTransaction()) {
                m_fault = error;
            } else {
                db::Query q(m_connection,
                            QStringLiteral("SELECT %1 FROM temp.%2 ORDER BY rowid")
                                .arg(stagedColumns().join(u','), QLatin1String(kBatchTable)));
                std::vector<QVariant> values(static_cast<size_t>(m_columns));
                if (!q.exec()) m_fault = q.error();
                while (m_fault.isEmpty() && q.next()) {
                    for (int c = 0; c < m_columns; ++c) values[size_t(c)] = q.value(c);
                    insertOne(values.data());
                }
                if (m_fault.isEmpty() && !q.ok()) m_fault = q.error();
            }
        }
        m_clear->exec();
        m_inTable = 0;
    }
    void insertOne(const QVariant* values) {
        if (!m_single)
            drop(m_error);
        else if (!m_single->exec(values))
            drop(m_single->error());
    }
    QStringList stagedColumns() const {
        QStringList out;
        for (int c = 0; c < m_columns; ++c) out.append(QStringLiteral("c%1").arg(c));
        return out;
    }
    void drop(const QString& reason) {
        if (m_dropped++ == 0) m_firstReason = reason;
        if (m_fault.isEmpty() && (IsStorageFault(reason) || !m_connection.inTransaction()))
            m_fault = reason;
    }

    db::Connection& m_connection;
    int m_columns;
    std::unique_ptr<db::BulkInsert> m_single;
    std::unique_ptr<db::BulkInsert> m_stage;
    std::unique_ptr<db::Query> m_move;
    std::unique_ptr<db::Query> m_clear;
    bool m_made = false;  // the batch table exists
    bool m_staged = false;
    QString m_error;
    std::vector<QVariant> m_values;
    int m_rows = 0;     // in m_values
    int m_inTable = 0;  // in the batch table
    qint64 m_dropped = 0;
    QString m_firstReason;
    QString m_fault;
};

// The schema name under which an SQLite source is attached to the main connection, so that its
// rows move inside SQLite (INSERT ... SELECT) instead of value by value through the program.
constexpr const char* kSourceSchema = "tn1source";

// Whether `path` is attached to `main` as kSourceSchema.
bool sourceAttached(db::Connection& main, const QString& path) {
    db::Query q(main, QStringLiteral("SELECT file FROM pragma_database_list WHERE name = :n"));
    if (!q.exec({{QStringLiteral("n"), QLatin1String(kSourceSchema)}}) || !q.next()) return false;
    return QFileInfo(q.text(QStringLiteral("file"))).canonicalFilePath() ==
           QFileInfo(path).canonicalFilePath();
}

// Attaches the SQLite source read-only; false (and the rows go through the program) when it
// cannot be: inside a transaction SQLite refuses to attach.
bool attachSource(db::Connection& main, const QString& path) {
    if (sourceAttached(main, path)) return true;
    if (main.inTransaction()) return false;
    main.exec(QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(kSourceSchema)));
    db::Query q(main);
    const QString uri =
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
        QStringLiteral("?mode=ro");
    return q.prepare(
               QStringLiteral("ATTACH DATABASE :uri AS %1").arg(QLatin1String(kSourceSchema))) &&
           q.exec({{QStringLiteral("uri"), uri}});
}

void detachSource(db::Connection& main) {
    if (!main.inTransaction())
        main.exec(QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(kSourceSchema)));
}

// One table's rows from the attached source into the main database, in the source's stored
// (rowid) order, a run of rows per statement. A run the database refuses is written again row
// by row, so that only the refused rows are left out, as RowWriter does for rows read one by
// one.
class DirectCopy {
public:
    // `sourceTable` and `sourceColumns` as the source spells them, `columns` the destination's;
    // `filterColumn` (the source's spelling, empty for every row) limits the rows to `value`.
    DirectCopy(db::Connection& main, const QString& table, const QStringList& columns,
               const QString& sourceTable, const QStringList& sourceColumns,
               const QString& filterColumn, const QVariant& value)
        : m_main(main), m_keys(main), m_run(main), m_one(main), m_value(value) {
        QStringList to, from;
        for (const QString& c : columns) to.append(db::quoteIdentifier(c));
        for (const QString& c : sourceColumns) from.append(db::quoteIdentifier(c));
        const QString source =
            QLatin1String(kSourceSchema) + u'.' + db::quoteIdentifier(sourceTable);
        m_filtered = !filterColumn.isEmpty();
        const QString filter = m_filtered
                                   ? QStringLiteral(" AND ") + db::quoteIdentifier(filterColumn) +
                                         QStringLiteral(" = :v")
                                   : QString();
        const QString insert =
            QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4 WHERE ")
                .arg(db::quoteIdentifier(table), to.join(u','), from.join(u','), source);
        m_ok = !to.isEmpty() &&
               m_keys.prepare(QStringLiteral("SELECT max(r), count(*) FROM (SELECT rowid AS r "
                                             "FROM %1 WHERE rowid > :after%2 ORDER BY rowid "
                                             "LIMIT :n)")
                                  .arg(source, filter)) &&
               m_run.prepare(insert + QStringLiteral("rowid > :after AND rowid <= :last") + filter +
                             QStringLiteral(" ORDER BY rowid")) &&
               m_one.prepare(insert + QStringLiteral("rowid = :r"));
        m_rowsOf = QStringLiteral(
                       "SELECT rowid FROM %1 WHERE rowid > :after AND rowid <= :last%2 "
                       "ORDER BY rowid")
                       .arg(source, filter);
    }
    bool ok() const { return m_ok; }

    // Copies the next `n` rows at most; how many rows it read (fewer at the end).
    qint64 copy(qint64 n) {
        if (!m_fault.isEmpty()) return 0;
        db::Fields keys{{QStringLiteral("after"), m_after}, {QStringLiteral("n"), n}};
        if (m_filtered) keys.append({QStringLiteral("v"), m_value});
        if (!m_keys.exec(keys) || !m_keys.next()) {
            m_fault = m_keys.error();
            return 0;
        }
        const qint64 count = m_keys.value(1).toLongLong();
        if (count == 0) {
            m_keys.finish();
            return 0;
        }
        const qint64 last = m_keys.value(0).toLongLong();
        m_keys.finish();
        db::Fields range{{QStringLiteral("after"), m_after}, {QStringLiteral("last"), last}};
        if (m_filtered) range.append({QStringLiteral("v"), m_value});
        if (!m_run.exec(range)) {
            const QString error = m_run.error();
            if (IsStorageFault(error) || !m_main.inTransaction())
                m_fault = error;
            else
                copyOneByOne(range);
        }
        m_after = last;
        return count;
    }
    qint64 dropped() const { return m_dropped; }
    QString firstReason() const { return m_firstReason; }
    QString fault() const { return m_fault; }

private:
    void copyOneByOne(const db::Fields& range) {
        QList<qint64> keys;
        {
            db::Query q(m_main, m_rowsOf);
            if (!q.exec(range)) {
                m_fault = q.error();
                return;
            }
            while (q.next()) keys.append(q.value(0).toLongLong());
            if (!q.ok()) {
                m_fault = q.error();
                return;
            }
        }
        for (qint64 key : keys) {
            if (m_one.exec({{QStringLiteral("r"), key}})) continue;
            const QString reason = m_one.error();
            if (m_dropped++ == 0) m_firstReason = reason;
            if (IsStorageFault(reason) || !m_main.inTransaction()) {
                m_fault = reason;
                return;
            }
        }
    }

    db::Connection& m_main;
    db::Query m_keys, m_run, m_one;
    QString m_rowsOf;
    QVariant m_value;
    bool m_filtered = false;
    bool m_ok = false;
    qint64 m_after = std::numeric_limits<qint64>::min();
    qint64 m_dropped = 0;
    QString m_firstReason;
    QString m_fault;
};

qint16 copyTable(const QString& tableText, const QString& caption, const ValueFilter& filter) {
    const QString location = QStringLiteral(" @ CopyTN1Table @ ImportDatabases");
    const auto parsed = parseTable(tableText);
    db::SourceDatabase& source = SourceConnection();
    if (!parsed || !source.isOpen()) {
        ReportError(
            QStringLiteral("%1: not copied: %2\r\n%3")
                .arg(tableText,
                     parsed ? QStringLiteral("no source database") : QStringLiteral("not a table"),
                     location));
        return kCopyNotOpened;
    }
    const TableText& t = *parsed;
    const QStringList columns = destinationColumns(t.table);
    db::SourceDatabase::Filter where;
    if (!t.column.isEmpty()) where = {t.column, t.value};
    std::unique_ptr<db::SourceRows> rows;
    if (!columns.isEmpty()) rows = source.select(t.table, where);
    if (!columns.isEmpty() && !rows && !source.tableName(t.table).isEmpty()) {
        // The table is there but cannot be read (a damaged file): nothing of it is copied.
        ReportError(
            QStringLiteral("%1: not copied: %2\r\n%3").arg(t.table, source.lastError(), location));
        return kCopyFailed;
    }
    if (columns.isEmpty() || !rows) {
        // A table the older database lacks stays empty; the area still counts as imported.
        ReportError(QStringLiteral("%1: not copied: %2\r\n%3")
                        .arg(t.table,
                             columns.isEmpty() ? QStringLiteral("no such table in this database")
                                               : source.lastError(),
                             location));
        return kCopyNotOpened;
    }
    // A source whose rows are already read knows their number; the others count them.
    qint64 total = rows->size();
    if (total < 0) total = source.count(t.table, where);
    if (total < 0) {
        SaveDEBUG(QStringLiteral("ERROR: %1%2").arg(source.lastError(), location));
        total = 0;
    }
    if (total == 0) total = 2;

    // The destination's columns that the source holds, looked up once; the others keep their
    // defaults.
    QStringList names;
    QList<int> from;
    QStringList columnNames;
    for (const QString& c : columns) {
        const int at = rows->indexOf(c);
        if (at < 0) continue;
        names.append(c);
        from.append(at);
        columnNames.append(rows->columns().at(at));
    }
    // Every table of the previous version has its key: a table without one (its column names
    // garbled) would bring its rows with every value lost.
    if (columns.contains(QStringLiteral("AUID"), Qt::CaseInsensitive) &&
        rows->indexOf(QStringLiteral("AUID")) < 0) {
        ReportError(QStringLiteral("%1: not copied: %2 is damaged: the table has no column AUID"
                                   "\r\n%3")
                        .arg(t.table, QDir::toNativeSeparators(source.path()), location));
        return kCopyFailed;
    }
    // A column whose type cannot be read would bring other bytes as its values.
    for (const QString& c : columnNames)
        if (!source.columnTypeReadable(t.table, c)) {
            ReportError(QStringLiteral("%1: not copied: %2 is damaged: the column %3 of the table "
                                       "has a type that cannot be read\r\n%4")
                            .arg(t.table, QDir::toNativeSeparators(source.path()), c, location));
            return kCopyFailed;
        }
    db::Connection& main = MainConnection();
    // An SQLite source without a value filter moves its rows inside SQLite; it is attached here
    // when the driver did not attach it (a copy on its own, outside any transaction), and
    // detached again at the copy's end.
    std::optional<DirectCopy> direct;
    bool attachedHere = false;
    if (!filter && !names.isEmpty() && source.kind() == db::FileKind::SQLite) {
        const bool attached = sourceAttached(main, source.path());
        attachedHere = !attached && attachSource(main, source.path());
        if (attached || attachedHere) {
            direct.emplace(main, t.table, names, source.tableName(t.table), columnNames,
                           t.column.isEmpty() ? QString() : source.columnName(t.table, t.column),
                           t.value);
            if (!direct->ok()) direct.reset();
        }
    }
    const auto detachAtEnd = qScopeGuard([&] {
        direct.reset();
        if (attachedHere) detachSource(main);
    });
    std::optional<RowWriter> writer;
    if (!direct) writer.emplace(main, t.table, names);

    frmImport_OldVersionProgress* progress = frmImport_OldVersionProgress::instance();
    skipOnError(location, [&] {
        progress->setRange(0, int(qMin<qint64>(total, INT_MAX)));
        progress->setValue(1);
        progress->showProgress();
        letEventsRun();
    });

    qint64 n = 1;
    qint64 read = 0;
    // One transaction for the whole table (a savepoint of the area's): a copy that cannot end
    // is taken back whole.
    db::Transaction transaction(main);
    if (!transaction.isActive()) {
        ReportError(
            QStringLiteral("%1: not copied: %2\r\n%3").arg(t.table, transaction.error(), location));
        return kCopyFailed;
    }
    // A large copy into an empty table makes the table's indexes once, after its rows, rather
    // than inserting into each of them row by row: they are dropped and made again from their
    // stored definitions inside the copy's transaction, so a failure gives them back as well.
    QStringList indexes;
    // Songs copied so are folded for the search all at once after their rows, not each as it
    // comes: the connection's own fold is set aside for the copy (inside its transaction, so
    // that a copy taken back gives it back too), the songs stay listed and are folded, one
    // statement for each of the search's copies, before the copy commits.
    bool foldAfter = false;
    QString listTrigger;
    if (total >= kIndexesAfterFrom &&
        db::count(main, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT 1)")
                            .arg(db::quoteIdentifier(t.table))) == 0) {
        foldAfter = t.table.compare(QLatin1String("snDatabase"), Qt::CaseInsensitive) == 0 &&
                    hasSongsSearchIndex(main) &&
                    db::count(main, QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master "
                                                   "WHERE name = 'snDatabase_SearchFold'")) == 1 &&
                    main.exec(QStringLiteral("DROP TRIGGER temp.snDatabase_SearchFold"));
        // The schema's trigger that lists each song written for the search is set aside as
        // well: the copied songs are listed all at once after their rows.
        if (foldAfter) {
            const auto sql = db::scalar(main, QStringLiteral("SELECT sql FROM sqlite_master WHERE "
                                                             "type = 'trigger' AND name = "
                                                             "'snDatabase_Search_Insert'"));
            if (sql && !sql->toString().isEmpty() &&
                main.exec(QStringLiteral("DROP TRIGGER main.snDatabase_Search_Insert")))
                listTrigger = sql->toString();
        }
        db::Query q(main, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = "
                                         "'index' AND tbl_name = :t AND sql IS NOT NULL"));
        QStringList names;
        if (q.exec({{QStringLiteral("t"), t.table}}))
            while (q.next()) {
                names.append(q.text(QStringLiteral("name")));
                indexes.append(q.text(QStringLiteral("sql")));
            }
        for (qsizetype i = 0; i < names.size(); ++i)
            if (!main.exec(QStringLiteral("DROP INDEX ") + db::quoteIdentifier(names[i]))) {
                indexes = indexes.mid(0, i);  // the ones already dropped come back below
                break;
            }
    }
    auto finish = [&](qint16 result) -> qint16 {
        if (writer) writer->flush();
        QString fault = writer ? writer->fault() : direct->fault();
        // The indexes are sorted on several threads of SQLite's own (the text comparison they
        // call holds no state).
        if (!indexes.isEmpty()) main.exec(QStringLiteral("PRAGMA threads = 4"));
        for (const QString& sql : indexes)
            if (fault.isEmpty() && !main.exec(sql)) fault = main.lastError();
        if (!indexes.isEmpty()) main.exec(QStringLiteral("PRAGMA threads = 0"));
        // What the set-aside trigger does for each song, for all of them: each song listed, and
        // each artist name (as stored) in the order the songs bring it.
        if (fault.isEmpty() && !listTrigger.isEmpty()) {
            if (!main.exec(QStringLiteral("INSERT OR IGNORE INTO snDatabase_SearchStale (AUID) "
                                          "SELECT AUID FROM snDatabase")) ||
                (hasSongsArtistNames(main) &&
                 !main.exec(QStringLiteral(
                     "INSERT OR IGNORE INTO snDatabase_SearchArtists (fldARTISTNAME) SELECT "
                     "fldARTISTNAME FROM snDatabase WHERE fldARTISTNAME IS NOT NULL GROUP BY "
                     "fldARTISTNAME COLLATE BINARY ORDER BY min(rowid)"))) ||
                !main.exec(listTrigger))
                fault = main.lastError();
        }
        QString why;
        if (fault.isEmpty() && foldAfter && !mendSongsSearch(main, nullptr, &why)) fault = why;
        if (fault.isEmpty() && !rows->error().isEmpty())
            fault = QStringLiteral("the source cannot be read to its end: ") + rows->error();
        if (fault.isEmpty() && !transaction.commit()) fault = transaction.error();
        if (!fault.isEmpty()) transaction.rollback();
        // Taken back, the copy gave the fold back already. Without it the songs this
        // connection writes stay listed, to be folded before the next search.
        if (foldAfter && !db::installFoldedCopies(main.handle(), &why))
            ReportError(QStringLiteral("The songs search cannot fold songs as they are written: "
                                       "%1\r\n%2")
                            .arg(why, location));
        if (!fault.isEmpty()) {
            ReportError(QStringLiteral("%1: not copied, the table is as it was: %2\r\n%3")
                            .arg(t.table, fault, location));
            return kCopyFailed;
        }
        const qint64 dropped = writer ? writer->dropped() : direct->dropped();
        if (dropped > 0)
            ReportError(QStringLiteral("%1: %2 of %3 rows not copied: %4\r\n%5")
                            .arg(t.table)
                            .arg(dropped)
                            .arg(read)
                            .arg(writer ? writer->firstReason() : direct->firstReason(), location));
        return result;
    };
    const auto showProgress = [&] {
        skipOnError(location, [&] {
            progress->setStatus(QStringLiteral("%1 %2/%3").arg(caption).arg(n).arg(total));
            progress->setValue(int(qMin<qint64>(n, INT_MAX)));
            letEventsRun();
        });
    };
    if (direct) {
        // The rows up to each 50th, where the progress shows and Cancel can take effect: a
        // Cancel there still takes that row, as a copy row by row does.
        for (;;) {
            if (!progress->isVisible()) return finish(kCopyCancelled);
            qint64 wanted = kProgressEvery - n % kProgressEvery;
            if (n % kProgressEvery == 0) {
                showProgress();
                if (!progress->isVisible()) wanted = 1;
            }
            const qint64 copied = direct->copy(wanted);
            read += copied;
            n += copied;
            if (copied < wanted || !direct->fault().isEmpty()) break;
        }
        const qint16 result = finish(kCopyDone);
        skipOnError(location, [&] {
            progress->hide();
            letEventsRun();
        });
        return result;
    }
    const bool filtered = bool(filter);
    const qsizetype width = from.size();
    while (rows->next()) {
        if (!progress->isVisible()) return finish(kCopyCancelled);
        if (n % kProgressEvery == 0) showProgress();
        ++read;
        QVariant* values = writer->newRow();
        for (qsizetype i = 0; i < width; ++i) values[i] = rows->value(from[i]);
        if (filtered)
            for (qsizetype i = 0; i < width; ++i) values[i] = filter(columnNames[i], values[i]);
        ++n;
        if (read % kFlushEvery == 0) {
            writer->flush();
            if (!writer->fault().isEmpty()) break;
        }
    }
    const qint16 result = finish(kCopyDone);
    skipOnError(location, [&] {
        progress->hide();
        letEventsRun();
    });
    return result;
}

// One area importer: its result, the emptying of its tables and its copies, all in one
// transaction begun with the area: a copy that fails (a damaged source, a full disk) takes the
// whole area back, the emptying included; a cancel keeps what was copied.
class Area {
public:
    explicit Area(const char* name)
        : m_location(QStringLiteral(" @ %1 @ ImportDatabases").arg(QLatin1String(name))),
          m_transaction(std::make_unique<db::Transaction>(MainConnection())) {
        if (!m_transaction->isActive()) fail(m_transaction->error());
    }

    // Empties the tables (table texts as CopyTN1Table takes them): when one of them cannot be
    // emptied, the area fails.
    bool empty(const QStringList& tables) {
        if (!m_result) return false;
        for (const QString& text : tables) {
            const auto t = parseTable(text);
            if (!t) return fail(QStringLiteral("%1: not a table").arg(text));
            QString sql = QStringLiteral("DELETE FROM ") + db::quoteIdentifier(t->table);
            db::Fields values;
            if (!t->column.isEmpty()) {
                sql += QStringLiteral(" WHERE ") + db::quoteIdentifier(t->column) +
                       QStringLiteral(" = :v");
                values.append({QStringLiteral("v"), t->value});
            }
            db::Query q(MainConnection());
            if (!q.prepare(sql) || !q.exec(values)) {
                // A table the current schema lacks is nothing to empty.
                if (destinationColumns(t->table).isEmpty()) continue;
                return fail(QStringLiteral("%1: %2").arg(t->table, q.error()));
            }
        }
        return true;
    }
    // The outcome of a reset procedure that emptied the area (it reported its own failure).
    bool reset(bool done) {
        if (!done) {
            m_result = false;
            m_failed = true;
        }
        return m_result;
    }
    // False when the area must stop (cancelled, or failed before).
    bool copy(const QString& table, const QString& caption, const ValueFilter& filter = {}) {
        if (!m_result) return false;
        const qint16 copied = copyTable(table, caption, filter);
        if (copied == kCopyCancelled) m_result = false;
        if (copied == kCopyFailed) {
            m_result = false;
            m_failed = true;
        }
        return m_result;
    }
    // Copies in order, stopping at a cancel.
    void copyAll(std::initializer_list<std::pair<QString, QString>> tables) {
        for (const auto& [table, caption] : tables)
            if (!copy(table, caption)) return;
    }
    // Ends the area: kept when it ran to its end or was cancelled, taken back when it failed.
    bool result() {
        if (!m_transaction) return m_result;
        if (!m_failed && !m_transaction->commit()) fail(m_transaction->error());
        if (m_failed) {
            m_transaction->rollback();
            ReportError(QStringLiteral("Nothing of this area was imported or changed") +
                        QStringLiteral("\r\n") + m_location);
        }
        m_transaction.reset();
        return m_result;
    }

private:
    bool fail(const QString& why) {
        ReportError(why + QStringLiteral("\r\n") + m_location);
        m_result = false;
        m_failed = true;
        return false;
    }
    QString m_location;
    std::unique_ptr<db::Transaction> m_transaction;
    bool m_result = true;
    bool m_failed = false;
};

QString phase(const char* key, const char* suffix) {
    return LangText(QString::fromLatin1(key)) + u' ' + LangText(QStringLiteral("Phase")) +
           QString::fromLatin1(suffix);
}

QString elements(int type) {
    return QStringLiteral("Elements_List WHERE fldElementType = %1").arg(type);
}

// The four element areas: their rows of Elements_List and their categories or voices.
bool importElements(const char* name, int type, const char* lookup, const char* key,
                    const char* first, const char* second) {
    Area a(name);
    if (a.empty({elements(type), QString::fromLatin1(lookup)}))
        a.copyAll({{QString::fromLatin1(lookup), phase(key, first)},
                   {elements(type), phase(key, second)}});
    return a.result();
}

// The driver's source, released after a failed area.
std::unique_ptr<db::SourceDatabase> g_source;

}  // namespace

db::SourceDatabase& SourceConnection() {
    if (!g_source) g_source = std::make_unique<db::SourceDatabase>();
    return *g_source;
}

qint16 CopyTN1Table(const QString& Table, const QString& Caption) {
    return copyTable(Table, Caption, {});
}

bool ImportBrivonTN1Songs() {
    Area a("ImportBrivonTN1Songs");
    // The broadcast history is emptied here and comes back with the playlists area.
    if (a.empty({QStringLiteral("snMusicBroadcasts"), QStringLiteral("snDatabase"),
                 QStringLiteral("snArtists"), QStringLiteral("snCat1"), QStringLiteral("snCat2"),
                 QStringLiteral("snCat3"), QStringLiteral("snVocalPresent"),
                 QStringLiteral("snProperties")})) {
        const QString category = LangText(QStringLiteral("Category"));
        a.copyAll({{QStringLiteral("snArtists"), LangText(QStringLiteral("Artist"))},
                   {QStringLiteral("snCat1"), category + u'1'},
                   {QStringLiteral("snCat2"), category + u'2'},
                   {QStringLiteral("snCat3"), category + u'3'},
                   {QStringLiteral("snProperties"), LangText(QStringLiteral("Property"))},
                   {QStringLiteral("snVocalPresent"), LangText(QStringLiteral("lblVocalPresence"))},
                   {QStringLiteral("snDatabase"), LangText(QStringLiteral("Song"))}});
    }
    if (frmImport_OldVersionProgress::loaded())
        skipOnError(" @ ImportBrivonTN1Songs @ ImportDatabases",
                    [] { frmImport_OldVersionProgress::instance()->hide(); });
    return a.result();
}

bool ImportTN1Spots() {
    Area a("ImportTN1Spots");
    const QStringList emptied{QStringLiteral("Com_Files"),
                              QStringLiteral("Com_List"),
                              QStringLiteral("Com_AddCompanies"),
                              QStringLiteral("Com_Clients"),
                              QStringLiteral("Com_Categories"),
                              QStringLiteral("Com_Occupations"),
                              QStringLiteral("Com_BreakReference"),
                              QStringLiteral("Com_Presets"),
                              QStringLiteral("Com_Priorities"),
                              QStringLiteral("Com_ComTimes"),
                              QStringLiteral("Com_BreakInsertionInfo"),
                              QStringLiteral("Com_SpotLog")};
    if (!a.empty(emptied)) return a.result();
    const char* const copied[] = {"Com_AddCompanies",
                                  "Com_Clients",
                                  "Com_Categories",
                                  "Com_Occupations",
                                  "Com_Priorities",
                                  "Com_List",
                                  "Com_Files",
                                  "Com_BreakReference",
                                  "Com_Presets",
                                  "Com_ComTimes",
                                  "Com_BreakInsertionInfo",
                                  "Com_SpotLog"};
    int step = 0;
    for (const char* table : copied) {
        const QByteArray suffix = QByteArray(" ") + QByteArray::number(++step) + "/12";
        if (!a.copy(QString::fromLatin1(table), phase("lblSpots", suffix.constData()))) break;
    }
    return a.result();
}

bool ImportTN1Scheduler() {
    Area a("ImportTN1Scheduler");
    if (!a.reset(ClearSchedulerDatabase(true, false))) return a.result();
    // The presets' own columns are not known here: only their keys come across.
    a.copyAll({{QStringLiteral("Blocks_Presets"), phase("lblEditScheduler", " 1/5")},
               {QStringLiteral("Blocks_Schedule"), phase("lblEditScheduler", " 2/5")},
               {QStringLiteral("Blocks_SpecialDates"), phase("lblEditScheduler", " 3/5")},
               {QStringLiteral("Clocks_Names"), phase("lblEditScheduler", " 4/5")},
               {QStringLiteral("Clocks_Schedule"), phase("lblEditScheduler", " 5/5")}});
    return a.result();
}

bool ImportTN1ForceClocks() {
    Area a("ImportTN1ForceClocks");
    if (!a.reset(ClearForceClocks())) return a.result();
    a.copyAll({{QStringLiteral("tblForceClocks_Names"), phase("chkForceClocks", " 1/2")},
               {QStringLiteral("tblForceClocks_Times"), phase("chkForceClocks", " 2/2")}});
    return a.result();
}

bool ImportTN1Instants() {
    Area a("ImportTN1Instants");
    if (!a.empty({QStringLiteral("PalleteData"), QStringLiteral("Pallettes")})) return a.result();
    a.copyAll({{QStringLiteral("PalleteData"), phase("cmdInstantJingles", " A")},
               {QStringLiteral("Pallettes"), phase("cmdInstantJingles", " B")}});
    return a.result();
}

bool ImportTN1RebroadcastSchedule() {
    Area a("ImportTN1RebroadcastSchedule");
    if (!a.empty({QStringLiteral("Rebroadcast_ScheduleV2")})) return a.result();
    a.copy(QStringLiteral("Rebroadcast_ScheduleV2"),
           LangText(QStringLiteral("lblEditRebroadcast")));
    return a.result();
}

bool ImportTN1Playlists() {
    Area a("ImportTN1Playlists");
    if (!a.empty({QStringLiteral("Playlists_Data"), QStringLiteral("Playlists_DateTimes"),
                  QStringLiteral("Playlists_Titles"), QStringLiteral("snMusicBroadcasts")}))
        return a.result();
    a.copyAll({{QStringLiteral("Playlists_Titles"), phase("lblPlaylistsTitle", " 1/4")},
               {QStringLiteral("Playlists_DateTimes"), phase("lblPlaylistsTitle", " 2/4")},
               {QStringLiteral("Playlists_Data"), phase("lblPlaylistsTitle", " 3/4")},
               {QStringLiteral("snMusicBroadcasts"), phase("lblPlaylistsTitle", " 4/4")}});
    return a.result();
}

bool ImportTN1MiscData() {
    Area a("ImportTN1MiscData");
    // Older accounts may hold plain passwords: they come in hashed, as new accounts are stored.
    const ValueFilter hashed = [](const QString& column, const QVariant& value) -> QVariant {
        if (column.compare(QLatin1String("fldPassword"), Qt::CaseInsensitive) != 0) return value;
        if (!value.isValid() || value.isNull()) return value;
        const QString text = value.toString();
        if (text.isEmpty() || PasswordStore::IsHashedForm(text)) return value;
        QString plain = text;
        const QString stored = PasswordStore::MakeStoredPassword(plain);
        PasswordStore::Wipe(plain);
        return stored;
    };
    const std::pair<const char*, QString> tables[] = {
        {"tblSecurityUsers", LangText(QStringLiteral("cmdSecurityOptions"))},
        {"tblAudioFilePresets", LangText(QStringLiteral("lblFolderPresets"))},
        {"TimeSlots_Presets", LangText(QStringLiteral("lblTimeSlotBlocking"))},
        {"Stitcher_Beds", QStringLiteral("Misc Data 1")},
        {"Stitcher_SongVocals", QStringLiteral("Misc Data 2")},
    };
    // Table by table: a cancel leaves the later tables as they were.
    for (const auto& [table, caption] : tables) {
        const QString name = QString::fromLatin1(table);
        if (!a.empty({name})) break;
        if (!a.copy(name, caption, hashed)) break;
    }
    return a.result();
}

bool ImportTN1VoiceTracks() {
    return importElements("ImportTN1VoiceTracks", 8, "Elements_VTracks_Voices", "lblVoiceTracks",
                          " 1/2", " 2/2");
}

bool ImportTN1Events() {
    return importElements("ImportTN1Events", 10, "Elements_Events_Categories", "chkEvents", " A",
                          " B");
}

bool ImportTN1Jingles() {
    return importElements("ImportTN1Jingles", 2, "Elements_Jingles_Categories", "chkJingles",
                          " 1/2", " 2/2");
}

bool ImportTN1Sweepers() {
    return importElements("ImportTN1Sweepers", 6, "Elements_Sweepers_Categories", "chkSweepers",
                          " 1/2", " 2/2");
}

bool ImportTN1RDS() {
    Area a("ImportTN1RDS");
    if (!a.empty({QStringLiteral("tblRDSReplacements")})) return a.result();
    a.copy(QStringLiteral("tblRDSReplacements"), QStringLiteral("RDS"));
    return a.result();
}

namespace {

// The first candidate main database in `folder` (names matched without case); empty for none.
QString tn1Source(const QString& folder, const QString& location) {
    QString found;
    for (const char* name : kCandidates) {
        guarded(location, [&] {
            const QString path = StoredPath::matchCase(folder + u'/' + QLatin1String(name));
            if (found.isEmpty() && QFileInfo(path).isFile()) found = path;
        });
        if (!found.isEmpty()) break;
    }
    return found;
}

// The tables of each area in the previous version's databases: a chosen area the source holds
// none of is no area of that version (a damaged file, or another program's database).
struct TN1Area {
    qint16* flag;
    AreaImporter importer;
    const char* label;
    std::initializer_list<const char*> tables;
};
const TN1Area kTN1Areas[] = {
    {&AreaSongs, ImportBrivonTN1Songs, "the songs", {"snDatabase", "snArtists"}},
    {&AreaSpots, ImportTN1Spots, "the commercials", {"Com_List", "Com_Files", "Com_Clients"}},
    {&AreaAutoProgramScheduler,
     ImportTN1Scheduler,
     "the day plans and clocks",
     {"Blocks_Presets", "Blocks_Schedule", "Blocks_SpecialDates", "Clocks_Names",
      "Clocks_Schedule"}},
    {&AreaForceClocks,
     ImportTN1ForceClocks,
     "the forced clocks",
     {"tblForceClocks_Names", "tblForceClocks_Times"}},
    {&AreaInstantJingles,
     ImportTN1Instants,
     "the instant jingle palettes",
     {"Pallettes", "PalleteData"}},
    {&AreaRebroadcastScheduler,
     ImportTN1RebroadcastSchedule,
     "the rebroadcast schedule",
     {"Rebroadcast_ScheduleV2"}},
    {&AreaPlaylists,
     ImportTN1Playlists,
     "the stored playlists",
     {"Playlists_Titles", "Playlists_Data", "Playlists_DateTimes"}},
    {&AreaMiscData,
     ImportTN1MiscData,
     "the users and presets",
     {"tblSecurityUsers", "tblAudioFilePresets", "TimeSlots_Presets", "Stitcher_Beds",
      "Stitcher_SongVocals"}},
    {&AreaVoiceTracks,
     ImportTN1VoiceTracks,
     "the voice tracks",
     {"Elements_List", "Elements_VTracks_Voices"}},
    {&AreaEvents, ImportTN1Events, "the events", {"Elements_List", "Elements_Events_Categories"}},
    {&AreaJingles,
     ImportTN1Jingles,
     "the jingles",
     {"Elements_List", "Elements_Jingles_Categories"}},
    {&AreaSweepers,
     ImportTN1Sweepers,
     "the sweepers",
     {"Elements_List", "Elements_Sweepers_Categories"}},
    // Its programme files come with it: a source without the replacements may still have them.
    {&AreaRDSText, ImportTN1RDS, "the RDS replacements", {}},
};

// Whether every chosen area has a table in `source`; false, reported, when not.
bool holdsChosenAreas(const db::SourceDatabase& source, const QString& location) {
    const QString file = QDir::toNativeSeparators(source.path());
    if (source.tables().isEmpty()) {
        ReportError(QStringLiteral("%1 is damaged: its list of tables is empty or cannot be "
                                   "read; nothing was imported or changed\r\n%2")
                        .arg(file, location));
        return false;
    }
    for (const TN1Area& a : kTN1Areas) {
        if (*a.flag != 1 || a.tables.size() == 0) continue;
        bool any = false;
        for (const char* t : a.tables) any = any || !source.tableName(QLatin1String(t)).isEmpty();
        if (any) continue;
        ReportError(
            QStringLiteral("%1 holds none of the tables of %2 (%3): it is damaged or a "
                           "database of another program; nothing was imported or "
                           "changed\r\n%4")
                .arg(file, QLatin1String(a.label),
                     QStringList(a.tables.begin(), a.tables.end()).join(QStringLiteral(", ")),
                     location));
        return false;
    }
    return true;
}

}  // namespace

bool TN1SourceReadable(const QString& folder) {
    const QString location = QStringLiteral(" @ TN1SourceReadable @ ImportDatabases");
    const QString found = tn1Source(folder, location);
    if (found.isEmpty()) return true;  // the driver says so
    db::SourceDatabase source;
    if (source.open(found) && source.check()) return holdsChosenAreas(source, location);
    ReportError(QStringLiteral("%1 is damaged (%2); nothing was imported or changed\r\n%3")
                    .arg(found, source.lastError(), location));
    return false;
}

bool ImportTN1Database(const QString& folder) {
    const QString location = QStringLiteral(" @ ImportTN1Database @ ImportDatabases");
    const QString found = tn1Source(folder, location);
    db::SourceDatabase& source = SourceConnection();
    // The station's own main database is no source: its areas would be emptied before the copy.
    const bool ownDatabase =
        !found.isEmpty() && QFileInfo(found).canonicalFilePath() ==
                                QFileInfo(MainConnection().path()).canonicalFilePath();
    const bool opened = !found.isEmpty() && !ownDatabase && source.open(found);
    if (!opened) {
        const QString why =
            found.isEmpty()
                ? QStringLiteral("No previous-version main database in %1").arg(folder)
                : (ownDatabase ? QStringLiteral("%1 is the station's own main database").arg(found)
                               : source.lastError());
        ShowMessageBox(
            QStringLiteral("Brivon could not open the main database to transfer the data. "
                           "The database might be corrupted, locked by access or some ") +
                QStringLiteral("\r\n") + QStringLiteral(" Check this problem out and try again") +
                QStringLiteral("\r\n") + QStringLiteral("System Returned: ") + why,
            QString(), MsgIcon::Critical);
        return true;
    }

    if (!holdsChosenAreas(source, location)) {
        source.close();
        g_source.reset();
        return true;
    }
    // An SQLite source is attached to the main connection for the run (not possible inside a
    // transaction), so that its tables are copied inside SQLite.
    const bool attached =
        source.kind() == db::FileKind::SQLite && attachSource(MainConnection(), found);
    bool failed = true;
    {
        ImportRun run;
        run.clearDayPlans();
        for (const TN1Area& a : kTN1Areas) {
            if (!run.intact()) break;
            if (*a.flag != 1) continue;
            if (!guardedOr(location, false, a.importer)) run.areaFailed(QLatin1String(a.label));
        }
        if (AreaRDSText == 1) ImportRun::whenKept([folder] { CopyRDSFile(folder); });
        failed = run.finish();
    }
    if (frmImport_OldVersionProgress::loaded())
        skipOnError(location, [] { frmImport_OldVersionProgress::instance()->hide(); });
    if (attached) detachSource(MainConnection());
    source.close();
    if (failed) g_source.reset();
    return failed;
}

}  // namespace brivon::ImportDatabases
