/*
 * Runs SQL statements with bound values on an open Connection, and builds the insert, update,
 * delete, replace and scalar helpers on top of that. A statement is prepared, bound, executed and
 * then walked with next() until it returns false. Values are turned into their stored forms when
 * bound, and Null is kept apart from empty text when read back. While a statement executes,
 * SQLite's update hook counts the rows it changes, which serves both rowsAffected() and the
 * connection's write capture. A failure is kept as text in the Query, and the helpers hand it on
 * through their optional error pointer.
 */
#include "platform/db/Query.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QSqlError>
#include <algorithm>
#include <cstring>

#include "platform/db/Connection.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Transaction.h"

namespace brivon::db {

namespace {

// The database's own message comes first; errors that carry none fall back to Qt's combined text.
QString errorText(const QSqlError& error) {
    const QString db = error.databaseText();
    return db.isEmpty() ? error.text() : db;
}

// The text of a failed statement; a busy or locked database is counted on its connection.
QString failureText(Connection& connection, const QSqlError& error) {
    // Qt gives the native code as a string, so a code that is not a number is not passed to the
    // connection.
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    if (numeric) connection.noteFailureCode(code);
    return errorText(error);
}

// Both "name" and ":name" lead to the same parameter, so callers may write either.
QString placeholder(const QString& name) {
    return name.startsWith(QLatin1Char(':')) ? name : QStringLiteral(":") + name;
}

// Decides whether a row ties with the n-th row of a TOP query. Two Nulls tie, a Null and a value
// do not, and a text never ties with a number: "5" and 5 are different here.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        if (a.typeId() == b.typeId()) return compareText(a.toString(), b.toString()) == 0;
        return false;
    }
    // An integer and a real meet as doubles, so 2 ties with 2.0; what does not convert is left to
    // QVariant's own equality.
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB) return x == y;
    return a == b;
}

}  // namespace

QVariant toStored(const QVariant& value) {
    if (!value.isValid()) return QVariant();
    switch (value.typeId()) {
        case QMetaType::Nullptr:
            return QVariant();
        case QMetaType::Bool:
            return toJetBool(value.toBool());
        case QMetaType::QString:
            // A null QString would be bound as Null, so a non-null empty text takes its place.
            return value.toString().isNull() ? QVariant(QStringLiteral("")) : value;
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            // An invalid date becomes Null rather than some day number; the QDate and QTime cases
            // below do the same.
            return dt.isValid() ? QVariant(OleDate::fromDateTime(dt).value()) : QVariant();
        }
        case QMetaType::QDate: {
            const QDate d = value.toDate();
            return d.isValid() ? QVariant(OleDate::fromDate(d).value()) : QVariant();
        }
        case QMetaType::QTime: {
            const QTime t = value.toTime();
            return t.isValid() ? QVariant(OleDate::fromTime(t).value()) : QVariant();
        }
        default:
            return value;
    }
}

// Reads booleans stored as numbers or as text. "-1", "2" and " True " are true; "0", "" and any
// other word are false, because a text that is no number fails the conversion.
bool fromJetBool(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return false;
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0.0;
    }
    return value.toDouble() != 0.0;
}

Query::Query(Connection& connection) : m_connection(&connection), m_query(connection.database()) {
    // Rows can be passed once only, in order, which spares Qt from caching the ones already read.
    m_query.setForwardOnly(true);
}

Query::Query(Connection& connection, const QString& sql) : Query(connection) { prepare(sql); }

bool Query::prepare(const QString& sql) {
    m_error.clear();
    // The previous statement's columns, error and row count are dropped here, but the limit given
    // to setTop() stays in force for the next statement.
    m_record = QSqlRecord();
    m_done = false;
    m_rowsRead = 0;
    if (!m_connection->isOpen()) {
        m_error = QStringLiteral("The database is not open");
        return false;
    }
    m_connection->beforeStatement();
    // The SQL and its binds are kept as a pair for the write capture, so old binds must go when
    // the SQL changes.
    m_sql = sql;
    m_bound.clear();
    if (!m_query.prepare(sql)) {
        m_error = failureText(*m_connection, m_query.lastError());
        return false;
    }
    return true;
}

Query& Query::bind(const QString& name, const QVariant& value) {
    m_query.bindValue(placeholder(name), toStored(value));
    // Binds are remembered only while a capture is set on the connection. A name bound again
    // replaces its earlier value, as it does in the statement itself, so a prepared query run
    // repeatedly does not pile up old values.
    if (m_connection->capture()) {
        const auto same = std::find_if(m_bound.begin(), m_bound.end(),
                                       [&](const auto& b) { return b.first == name; });
        if (same != m_bound.end())
            same->second = value;
        else
            m_bound.append({name, value});
    }
    return *this;
}

Query& Query::bind(const QString& name, OleDate value) {
    return bind(name, QVariant(value.value()));
}

Query& Query::bind(const Fields& values) {
    for (const Field& f : values) bind(f.name, f.value);
    return *this;
}

namespace {
// Filled by the hook below during a single exec().
struct RowChanges {
    qint64 rows = 0;
    bool any = false;    // a row of any table changed, search index bookkeeping included
    bool added = false;  // a row the caller names was inserted (by the statement or a trigger)
};
// SQLite calls this in the middle of the statement, once for each row it reports, so it must only
// count and not use the connection.
void countRowChange(void* data, int op, const char*, const char* table, sqlite3_int64) {
    auto* changes = static_cast<RowChanges*>(data);
    changes->any = true;
    // Search index tables set `any` but neither `rows` nor `added`: their upkeep is a change to
    // the file, yet it must not inflate the row count or make a capture unrepeatable.
    if (std::strstr(table, "_Search")) return;
    if (op == SQLITE_INSERT) changes->added = true;
    ++changes->rows;
}
}  // namespace

bool Query::exec() {
    if (!m_connection->isOpen()) {
        m_error = QStringLiteral("The database is not open");
        return false;
    }
    // Starting the counters afresh lets one prepared query be executed again with other binds and
    // its own TOP count.
    m_rowsRead = 0;
    m_done = false;
    m_tieValues.clear();
    // The rows the statement's triggers changed, for writes through a view; the bookkeeping of
    // a search index (tables named <table>_Search…, kept by triggers) is not the caller's rows.
    RowChanges changes;
    m_connection->beforeStatement();
    // SQLite's running total includes rows changed by triggers, so the difference taken after the
    // statement covers those as well.
    const qint64 changedBefore = sqlite3_total_changes64(m_connection->handle());
    sqlite3_update_hook(m_connection->handle(), countRowChange, &changes);
    const bool executed = m_query.exec();
    // The hook holds a pointer to the local `changes`, so it has to be removed before any return;
    // a later statement would otherwise write into a dead stack frame.
    sqlite3_update_hook(m_connection->handle(), nullptr, nullptr);
    m_triggerChanges = changes.rows;
    if (!executed) {
        m_error = failureText(*m_connection, m_query.lastError());
        m_record = QSqlRecord();
        return false;
    }
    if (WriteCapture* capture = m_connection->capture(); capture && changes.any) {
        // A row added has a key the caller may go on with: not made again elsewhere.
        if (changes.added) capture->replayable = false;
        // Reached only by statements that changed a row, so plain SELECTs and writes that matched
        // nothing are not recorded.
        capture->writes.append({m_sql, m_bound});
        capture->changes += sqlite3_total_changes64(m_connection->handle()) - changedBefore;
    }
    m_error.clear();
    m_record = m_query.record();
    // Tie fields are turned into column numbers once per execution. An unknown one makes exec()
    // fail although the statement itself has run.
    m_tieIndexes.clear();
    for (const QString& f : m_tieFields) {
        const int i = m_record.indexOf(f);
        if (i < 0) {
            m_error = QStringLiteral("Item cannot be found: %1").arg(f);
            finish();
            return false;
        }
        m_tieIndexes.append(i);
    }
    return true;
}

// A negative n means no limit and 0 yields no rows. The tie fields are looked up by exec(), so
// they must be set before it to take effect.
void Query::setTop(int n, const QStringList& tieFields) {
    m_top = n;
    m_tieFields = tieFields;
}

// A false from the driver means either the end of the rows or a failure in mid-walk; the last
// error tells which, and the caller sees it through ok().
bool Query::stepRow() {
    if (m_query.next()) return true;
    if (m_query.lastError().type() != QSqlError::NoError)
        m_error = failureText(*m_connection, m_query.lastError());
    return false;
}

// Applies the TOP limit while walking. With n = 3 and a tie field reading 9, 8, 7, 7, 6, the third
// row stores 7, the fourth ties and is delivered, and the fifth differs and ends the walk: four
// rows in all.
bool Query::next() {
    if (m_done || !m_query.isActive()) return false;
    const bool beyondTop = m_top >= 0 && m_rowsRead >= m_top;
    // Without tie fields the walk ends before another row is fetched; with them one more row has
    // to be read to know whether it ties.
    if ((beyondTop && m_tieIndexes.isEmpty()) || m_top == 0 || !stepRow()) {
        finish();
        return false;
    }
    ++m_rowsRead;
    if (m_top > 0 && !m_tieIndexes.isEmpty()) {
        if (m_rowsRead == m_top) {
            for (int i : m_tieIndexes) m_tieValues.append(value(i));
        } else if (m_rowsRead > m_top) {
            for (int k = 0; k < m_tieIndexes.size(); ++k) {
                // The first row that does not tie ends everything, so the SELECT must be ordered
                // by the tie fields or later ties are missed.
                if (!sameValue(value(m_tieIndexes[k]), m_tieValues[k])) {
                    finish();
                    return false;
                }
            }
        }
    }
    return true;
}

// Releases the statement while m_record stays readable. With m_done set, value() gives an invalid
// QVariant, so values must be taken before this call.
void Query::finish() {
    m_done = true;
    m_query.finish();
}

// An unknown name gives -1, which value() turns into an invalid QVariant: a missing column reads
// just like Null, and hasField() is the way to tell them apart.
int Query::fieldIndex(const QString& field) const { return m_record.indexOf(field); }

bool Query::hasField(const QString& field) const { return fieldIndex(field) >= 0; }

QVariant Query::value(int index) const {
    if (m_done || index < 0 || m_query.isNull(index)) return QVariant();
    const QVariant v = m_query.value(index);
    // Keeps the invalid QVariant as the sole sign of Null: a null QString from the driver becomes
    // a real empty text.
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QVariant(QStringLiteral(""));
    return v;
}

QVariant Query::value(const QString& field) const { return value(fieldIndex(field)); }

QString Query::text(const QString& field) const {
    const QVariant v = value(field);
    return v.isValid() ? v.toString() : QStringLiteral("");
}

qint64 Query::integer(const QString& field) const {
    const QVariant v = value(field);
    // Day counts and other reals are rounded to the nearest whole number, so 2.6 gives 3; Null
    // gives 0.
    if (v.typeId() == QMetaType::Double) return qRound64(v.toDouble());
    return v.toLongLong();
}

double Query::number(const QString& field) const { return value(field).toDouble(); }

bool Query::boolean(const QString& field) const { return fromJetBool(value(field)); }

OleDate Query::date(const QString& field) const { return OleDate(value(field).toDouble()); }

qint64 Query::lastInsertId() const { return m_query.lastInsertId().toLongLong(); }

int Query::rowsAffected() const {
    // SQLite counts only the statement's own rows, which for a view is none.
    const int own = m_query.numRowsAffected();
    // The hook's count stands in when SQLite reports no rows of its own: a write through a view
    // whose triggers change two rows gives 2.
    return own > 0 ? own : static_cast<int>(m_triggerChanges);
}

// Refuses a name holding a quote or a zero character instead of escaping it, and signals that with
// an empty string, which callers must test before building SQL.
QString quoteIdentifier(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('"')) || name.contains(QChar(0))) return {};
    return QStringLiteral("\"") + name + QStringLiteral("\"");
}

namespace {

// Returns false so a caller can report and leave in one statement; a null `error` means the text
// is not wanted.
bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// Keeps the quoted names in the order of `columns`, so index i means the same column in both
// lists. After a false, `names` may be partly filled.
bool quoteAll(const QString& table, const Fields& columns, QString& qtable, QStringList& names,
              QString* error) {
    qtable = quoteIdentifier(table);
    if (qtable.isEmpty()) return fail(error, QStringLiteral("Bad table name: %1").arg(table));
    for (const Field& f : columns) {
        const QString q = quoteIdentifier(f.name);
        if (q.isEmpty()) return fail(error, QStringLiteral("Bad column name: %1").arg(f.name));
        names.append(q);
    }
    return true;
}

}  // namespace

bool insertRow(Connection& connection, const QString& table, const Fields& columns, qint64* newId,
               QString* error) {
    QString qtable;
    QStringList names;
    if (!quoteAll(table, columns, qtable, names, error)) return false;
    QString sql;
    // An empty column list is not valid in SQLite's INSERT, so a row of defaults needs its own
    // form.
    if (columns.isEmpty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(qtable);
    } else {
        QStringList marks;
        // Placeholders are numbered instead of named after the columns, since a column name may
        // hold spaces. Columns a and b give ("a","b") VALUES (:_c0,:_c1).
        for (int i = 0; i < columns.size(); ++i) marks.append(QStringLiteral(":_c%1").arg(i));
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(qtable, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    Query q(connection);
    if (!q.prepare(sql)) return fail(error, q.error());
    for (int i = 0; i < columns.size(); ++i)
        q.bind(QStringLiteral(":_c%1").arg(i), columns[i].value);
    if (!q.exec()) return fail(error, q.error());
    if (newId) *newId = q.lastInsertId();
    return true;
}

int updateRows(Connection& connection, const QString& table, const Fields& columns,
               const QString& where, const Fields& whereValues, QString* error) {
    QString qtable;
    QStringList names;
    if (!quoteAll(table, columns, qtable, names, error)) return -1;
    // Nothing to set counts as success with no rows, and the database is not touched; a bad table
    // name has already given -1.
    if (columns.isEmpty()) return 0;
    QStringList sets;
    // The values to set use :_s0, :_s1 and so on, so the binds of `where` must not use those
    // names.
    for (int i = 0; i < names.size(); ++i)
        sets.append(QStringLiteral("%1 = :_s%2").arg(names[i]).arg(i));
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(qtable, sets.join(QStringLiteral(", ")));
    // An empty `where` updates the whole table.
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    Query q(connection);
    if (!q.prepare(sql)) {
        fail(error, q.error());
        return -1;
    }
    for (int i = 0; i < columns.size(); ++i)
        q.bind(QStringLiteral(":_s%1").arg(i), columns[i].value);
    q.bind(whereValues);
    if (!q.exec()) {
        fail(error, q.error());
        return -1;
    }
    return q.rowsAffected();
}

int deleteRows(Connection& connection, const QString& table, const QString& where,
               const Fields& whereValues, QString* error) {
    const QString qtable = quoteIdentifier(table);
    if (qtable.isEmpty()) {
        fail(error, QStringLiteral("Bad table name: %1").arg(table));
        return -1;
    }
    QString sql = QStringLiteral("DELETE FROM ") + qtable;
    // As in updateRows(), an empty condition means every row of the table.
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    Query q(connection);
    if (!q.prepare(sql) || !q.exec(whereValues)) {
        fail(error, q.error());
        return -1;
    }
    return q.rowsAffected();
}

bool replaceRows(Connection& connection, const QString& table, const QString& where,
                 const Fields& whereValues, const QList<Fields>& rows, QString* error) {
    // Each early return below leaves the transaction uncommitted, which is what keeps the old
    // rows; deleteRows() and insertRow() have then already filled `error`.
    Transaction transaction(connection);
    if (!transaction.isActive()) return fail(error, transaction.error());
    if (deleteRows(connection, table, where, whereValues, error) < 0) return false;
    for (const Fields& row : rows) {
        if (!insertRow(connection, table, row, nullptr, error)) return false;
    }
    if (!transaction.commit()) return fail(error, transaction.error());
    return true;
}

std::optional<QVariant> scalar(Connection& connection, const QString& sql, const Fields& values,
                               QString* error) {
    Query q(connection);
    if (!q.prepare(sql) || !q.exec(values)) {
        fail(error, q.error());
        return std::nullopt;
    }
    // No row is not a failure unless the query holds an error. The result is then an invalid
    // QVariant, the same as for a Null in the first column.
    if (!q.next()) {
        if (!q.ok()) {
            fail(error, q.error());
            return std::nullopt;
        }
        return QVariant();
    }
    // The value is taken before finish(), after which the query would give only invalid values.
    QVariant v = q.value(0);
    q.finish();
    return v;
}

// A failure gives -1, while no row or a Null gives 0.
qint64 count(Connection& connection, const QString& sql, const Fields& values, QString* error) {
    const auto v = scalar(connection, sql, values, error);
    return v ? v->toLongLong() : -1;
}

}  // namespace brivon::db
