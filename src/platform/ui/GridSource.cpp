#include "platform/ui/GridSource.h"

#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace brivon::ui {

namespace {

// Names come from the program's own queries, never from what a user typed; quoting keeps names
// with blanks ("Control Name") working.
QString quoted(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString trimmedSql(QString sql) {
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
    return sql;
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// A cell as the Qt SQLite driver hands it over, so that rows walked here compare exactly as the
// rows of the pages do.
QVariant cellOf(sqlite3_stmt* st, int column) {
    switch (sqlite3_column_type(st, column)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(st, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(st, column);
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, column)),
                              sqlite3_column_bytes(st, column));
        default: {
            // Qt's own UTF-8 reading is several times faster than SQLite's translation to
            // UTF-16. The two differ only where Qt gives U+FFFD (what is not UTF-8, which SQLite
            // reads its own way) or SQLite does (U+FFFE and U+FFFF): such a text takes the
            // driver's way, so that both give the same text.
            const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
            QString text = QString::fromUtf8(utf8, sqlite3_column_bytes(st, column));
            const auto readsAlike = [](const QString& t) {
                for (const QChar c : t)
                    if (c.unicode() >= 0xFFFD) return false;
                return true;
            };
            if (readsAlike(text)) return text;
            return QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(st, column)),
                           sqlite3_column_bytes16(st, column) / qsizetype(sizeof(QChar)));
        }
    }
}

// The trailing ORDER BY of a query, read token by token outside strings, quoted names, comments
// and parentheses, so that the grid can page in the very same order with the key after it.
struct QueryOrderTerm {
    QString name;     // a result column by name ...
    int ordinal = 0;  // ... or by its number from 1
    QString collate;
    bool descending = false;
    int nulls = 0;  // -1 NULLS FIRST, 1 NULLS LAST, 0 as SQLite sorts them
};

struct QueryOrder {
    QString body;  // the query without its ORDER BY
    QVector<QueryOrderTerm> terms;
};

struct SqlToken {
    QString text;
    bool word = false;
    bool name = false;  // a quoted name
    int start = 0;
};

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c.unicode() > 127;
}

// The tokens outside parentheses; an opening parenthesis stands for everything inside it.
std::optional<QVector<SqlToken>> topLevelTokens(const QString& sql) {
    QVector<SqlToken> out;
    int depth = 0;
    const int n = int(sql.size());
    // Index after the closing character, -1 when the text ends first.
    auto closing = [&](int from, QChar close, bool doubled) {
        for (int j = from; j < n; ++j) {
            if (sql[j] != close) continue;
            if (doubled && j + 1 < n && sql[j + 1] == close) {
                ++j;
                continue;
            }
            return j + 1;
        }
        return -1;
    };
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const int e = int(sql.indexOf(QLatin1Char('\n'), i));
            i = e < 0 ? n : e + 1;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int e = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (e < 0) return std::nullopt;
            i = e + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                   c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int e = closing(i + 1, close, c != QLatin1Char('['));
            if (e < 0) return std::nullopt;
            if (depth == 0) {
                SqlToken t;
                t.start = i;
                if (c == QLatin1Char('\'')) {
                    t.text = sql.mid(i, e - i);  // a literal: no name
                } else {
                    t.name = true;
                    t.text = sql.mid(i + 1, e - i - 2);
                    if (close != QLatin1Char(']'))
                        t.text.replace(QString(2, close), QString(close));
                }
                out << t;
            }
            i = e;
        } else if (c == QLatin1Char('(')) {
            if (depth == 0) out << SqlToken{QStringLiteral("("), false, false, i};
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            if (depth == 0) return std::nullopt;
            --depth;
            ++i;
        } else if (isWordChar(c)) {
            int j = i;
            while (j < n && isWordChar(sql[j])) ++j;
            if (depth == 0) out << SqlToken{sql.mid(i, j - i), true, false, i};
            i = j;
        } else {
            if (depth == 0) out << SqlToken{QString(c), false, false, i};
            ++i;
        }
    }
    if (depth != 0) return std::nullopt;
    return out;
}

// The query's trailing ORDER BY when every term is a result column (by its bare name or its
// number) with at most a collation, a direction and a NULLS clause; an empty term list when
// there is none; none when the order cannot be read that way or the query has a LIMIT.
std::optional<QueryOrder> trailingOrder(const QString& sql) {
    const auto tokens = topLevelTokens(sql);
    if (!tokens) return std::nullopt;
    const int size = int(tokens->size());
    auto isWord = [&](int k, const char* word) {
        return k < size && (*tokens)[k].word &&
               (*tokens)[k].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    auto isName = [&](int k) { return k < size && ((*tokens)[k].word || (*tokens)[k].name); };
    auto isPunct = [&](int k, char p) {
        return k < size && !(*tokens)[k].word && !(*tokens)[k].name &&
               (*tokens)[k].text == QLatin1Char(p);
    };
    int orderAt = -1;
    for (int k = 0; k < size; ++k) {
        if (isWord(k, "LIMIT")) return std::nullopt;
        if (isWord(k, "ORDER") && isWord(k + 1, "BY")) orderAt = k;
    }
    QueryOrder out;
    if (orderAt < 0) {
        out.body = sql;
        return out;
    }
    out.body = sql.left((*tokens)[orderAt].start).trimmed();
    int k = orderAt + 2;
    while (true) {
        QueryOrderTerm term;
        if (!isName(k)) return std::nullopt;
        const SqlToken& first = (*tokens)[k];
        bool digits = first.word;
        for (QChar c : first.text) digits = digits && c.isDigit();
        if (digits) {
            term.ordinal = first.text.toInt();
            if (term.ordinal <= 0) return std::nullopt;
            ++k;
        } else {
            term.name = first.text;
            ++k;
            // A qualified name is a column of a table, which the result may show under its
            // name with another value (`printf(...) AS fldComBreak ... ORDER BY
            // Com_BreakReference.fldComBreak`): only a bare name is surely the result's column.
            if (isPunct(k, '.')) return std::nullopt;
        }
        if (isWord(k, "COLLATE")) {
            if (!isName(k + 1)) return std::nullopt;
            const SqlToken& c = (*tokens)[k + 1];
            term.collate = c.name ? quoted(c.text) : c.text;
            k += 2;
        }
        if (isWord(k, "ASC")) {
            ++k;
        } else if (isWord(k, "DESC")) {
            term.descending = true;
            ++k;
        }
        if (isWord(k, "NULLS")) {
            if (isWord(k + 1, "FIRST")) {
                term.nulls = -1;
            } else if (isWord(k + 1, "LAST")) {
                term.nulls = 1;
            } else {
                return std::nullopt;
            }
            k += 2;
        }
        out.terms << term;
        if (k == size) return out;
        if (!isPunct(k, ',')) return std::nullopt;
        ++k;
    }
}

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
        return *static_cast<sqlite3* const*>(h.constData());
    }
    return nullptr;
}

// A bound on the work of the statements run while it lives: past `steps` virtual machine steps
// SQLite interrupts them (they fail). A count along an index of the whole table may cost far
// more than the grid's own rows when the grid shows a few of them: the bound gives it up for a
// count the planner runs its own way.
class StepBudget {
public:
    StepBudget(sqlite3* handle, qint64 steps) : m_handle(handle), m_left(steps) {
        if (m_handle) sqlite3_progress_handler(m_handle, kEvery, &StepBudget::tick, this);
    }
    ~StepBudget() {
        if (m_handle) sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    }
    StepBudget(const StepBudget&) = delete;
    StepBudget& operator=(const StepBudget&) = delete;
    bool spent() const { return m_left < 0; }

private:
    static constexpr int kEvery = 1000;
    static int tick(void* self) {
        auto* budget = static_cast<StepBudget*>(self);
        budget->m_left -= kEvery;
        return budget->m_left < 0 ? 1 : 0;
    }
    sqlite3* m_handle;
    qint64 m_left;
};

sqlite3_stmt* statementOf(const QSqlQuery& q) {
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
        return *static_cast<sqlite3_stmt* const*>(h.constData());
    return nullptr;
}

}  // namespace

// The statements of a grid kept prepared between uses, by their text: a page read, a place's
// count or a lookup runs again with its new values without being parsed and planned again
// (about a sixth of a page read, a fifth of a count). A statement's text names all it reads but
// the values bound to it, which every use binds anew, so another filter or order is another
// text. Only a statement whose use ended cleanly is kept, reset: no kept statement holds a row,
// and so none holds the database's shared lock between reads.
// After a schema change (here or on another workstation) SQLite prepares a kept statement again
// by itself at its first step; the Qt driver sizes that step's row by the columns the statement
// had before, so a statement whose columns a schema change may add to (`*` over the query) is
// never kept: the grid names the result's columns instead (SqlGridSource::m_columns).
// UI thread only, as the grid.
class GridStatements {
public:
    explicit GridStatements(QString connection) : m_connection(std::move(connection)) {}
    const QString& connection() const { return m_connection; }

    // Sample keys of a result (its query and binds), as a requery of it reads them again: they
    // only guide a guess, so keys of rows deleted since cost nothing but a sample.
    struct Samples {
        int rows = 0;  // the result's rows when they were read
        std::vector<qint64> keys;
    };
    std::map<QString, Samples> samples;
    // The rows of a result (its query, binds and order) when it was last counted, -1 where
    // counting it by its milestones did not pay (SqlGridSource::countByMilestones).
    std::map<QString, qint64> milestoneRows;

    // The kept statement of this text, none when there is none or it no longer runs on `db`
    // (the connection was closed, which finalizes its statements, or is another one now).
    std::unique_ptr<QSqlQuery> take(const QString& sql, const QSqlDatabase& db) {
        for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
            if (it->first != sql) continue;
            std::unique_ptr<QSqlQuery> q = std::move(it->second);
            m_kept.erase(std::next(it).base());
            if (q->driver() != db.driver() || !db.isOpen() || !statementOf(*q)) return nullptr;
            return q;
        }
        return nullptr;
    }
    void keep(const QString& sql, std::unique_ptr<QSqlQuery> q) {
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (it->first == sql) {
                m_kept.erase(it);  // the same text used twice at once: the newer one stays
                break;
            }
        }
        if (m_kept.size() >= kKept) m_kept.erase(m_kept.begin());  // the longest unused
        m_kept.emplace_back(sql, std::move(q));
    }
    // Whether a statement of this text may be kept: not one of `*` over the query.
    static bool keepable(const QString& sql) {
        return !sql.startsWith(QLatin1String("SELECT * FROM (")) &&
               !sql.contains(QLatin1String(") AS grid_hit, * FROM ("));
    }

private:
    // A grid runs about a dozen texts in its order and filter (pages, places, finds).
    static constexpr size_t kKept = 32;
    QString m_connection;
    std::vector<std::pair<QString, std::unique_ptr<QSqlQuery>>> m_kept;  // most recent last
};

// One use of a statement: prepared or taken from the kept ones, reset at the end and kept again
// when the use ended cleanly (no error in the driver or in SQLite's own steps).
class GridStatement {
public:
    GridStatement(GridStatements* kept, const QSqlDatabase& db, const QString& sql)
        : m_kept(kept), m_sql(sql) {
        if (m_kept && !GridStatements::keepable(sql)) m_kept = nullptr;
        if (m_kept) m_q = m_kept->take(sql, db);
        if (m_q) {
            m_prepared = true;
            return;
        }
        m_q = std::make_unique<QSqlQuery>(db);
        m_q->setForwardOnly(true);
        m_prepared = m_q->prepare(sql);
    }
    GridStatement(GridStatement&&) = default;
    GridStatement(const GridStatement&) = delete;
    GridStatement& operator=(const GridStatement&) = delete;
    GridStatement& operator=(GridStatement&&) = delete;
    ~GridStatement() {
        if (!m_q) return;
        bool clean = m_prepared && !m_q->lastError().isValid();
        // SQLite's reset answers the error of a step that failed, also of steps taken past the
        // driver (RowWalk).
        if (sqlite3_stmt* st = statementOf(*m_q)) {
            clean = sqlite3_reset(st) == SQLITE_OK && clean;
        } else {
            clean = false;
        }
        m_q->finish();
        if (clean && m_kept) m_kept->keep(m_sql, std::move(m_q));
    }
    explicit operator bool() const { return m_prepared; }
    QSqlQuery& operator*() const { return *m_q; }

private:
    GridStatements* m_kept;
    QString m_sql;
    std::unique_ptr<QSqlQuery> m_q;
    bool m_prepared = false;
};

// Walks the rows of an executed SELECT in order. On SQLite it steps the statement itself after
// the driver's first row, reading only the columns asked for; a whole result then costs one pass
// of SQLite instead of a QVariant for every cell. Any other driver walks through QSqlQuery.
class RowWalk {
public:
    explicit RowWalk(QSqlQuery& q) : m_q(q) {
        const QVariant h = q.result() ? q.result()->handle() : QVariant();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0) {
            m_stmt = *static_cast<sqlite3_stmt* const*>(h.constData());
        }
    }
    // The first call moves to the first row.
    bool next() {
        if (m_started && m_stmt) {
            const int rc = sqlite3_step(m_stmt);
            if (rc != SQLITE_ROW) m_failed = rc != SQLITE_DONE;
            return rc == SQLITE_ROW;
        }
        m_started = true;
        return m_q.next();  // the driver already holds the first row
    }
    QVariant value(int column) const { return m_stmt ? cellOf(m_stmt, column) : m_q.value(column); }
    // The first `columns` cells of the row.
    QVector<QVariant> row(int columns) const {
        QVector<QVariant> values(columns);
        for (int c = 0; c < columns; ++c) values[c] = value(c);
        return values;
    }
    qint64 number(int column) const {
        return m_stmt ? sqlite3_column_int64(m_stmt, column) : m_q.value(column).toLongLong();
    }
    // A whole number cell, without making a QVariant of it.
    bool integer(int column, qint64* out) const {
        if (!m_stmt) {
            const QVariant v = m_q.value(column);
            if (v.typeId() != QMetaType::LongLong) return false;
            *out = v.toLongLong();
            return true;
        }
        if (sqlite3_column_type(m_stmt, column) != SQLITE_INTEGER) return false;
        *out = sqlite3_column_int64(m_stmt, column);
        return true;
    }
    bool failed() const { return m_failed || m_q.lastError().isValid(); }

private:
    QSqlQuery& m_q;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_started = false;
    bool m_failed = false;
};

namespace {

// The key of a row as bookmarks compare: its text. Whole numbers written as QString::number
// writes them go to the lighter map.
bool numberKey(const QVariant& key, qint64* out) {
    const int type = key.typeId();
    if (type == QMetaType::LongLong || type == QMetaType::Int) {
        *out = key.toLongLong();
        return true;
    }
    return false;
}

bool numberText(const QString& text, qint64* out) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || QString::number(v) != text) return false;
    *out = v;
    return true;
}

// Every character QString::toDouble skips around a number.
const QString& numberSpaces() {
    static const QString spaces = [] {
        QString s;
        for (char32_t c = 1; c < 0x10000; ++c) {
            if (QChar::isSpace(c)) s += QChar(char16_t(c));
        }
        return s;
    }();
    return spaces;
}

}  // namespace

bool gridValuesMatch(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() && a.toString() == b.toString();
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    const bool aNumber = a.typeId() != QMetaType::QString;
    const bool bNumber = b.typeId() != QMetaType::QString;
    if (okA && okB && (aNumber || bNumber)) return x == y;
    return a.toString() == b.toString();
}

int GridSource::findRow(int column, const QVariant& wanted) {
    if (column < 0 || column >= columnCount()) return -1;
    for (int r = 0; r < rowCount(); ++r) {
        if (gridValuesMatch(value(r, column), wanted)) return r;
    }
    return -1;
}

// The SQL side of a find: a test that holds for every stored value gridValuesMatch accepts (and
// maybe a few more, which the check in C++ drops). Comparisons are spelled out with COLLATE
// BINARY and CAST, because the databases' text columns compare without case (NOCASE) and
// columns apply their affinity to a bound value, while the grid's find is exact. Where no such
// test can be proven (values of other types, infinities, text that may be a number's spelling)
// the test is "1" and every row is checked in C++.
struct SqlGridSource::FindTest {
    QString sql = QStringLiteral("1");
    // The same test as a WHERE that an index of the column can answer, where one can, for a
    // column that holds no blob: the rows it holds for are then those of `sql`.
    QString where = sql;
    QVariantMap binds;

    FindTest() = default;
    FindTest(const QString& column, const QVariant& wanted) {
        if (wanted.isNull()) {
            if (wanted.toString().isEmpty()) sql = where = column + QStringLiteral(" IS NULL");
            return;
        }
        bool okNumber = false;
        const double number = wanted.toDouble(&okNumber);
        const QString text = wanted.toString();
        bool textIsNumber = false;
        text.toDouble(&textIsNumber);
        const bool isText = wanted.typeId() == QMetaType::QString;
        // A stored number reads back as text in a spelling that QString::toDouble reads (the
        // infinities as "inf"), so a value whose text does not read as a number never equals a
        // stored number; infinities and NaN are left to the check in C++.
        if (!okNumber && textIsNumber) return;
        if (okNumber && !std::isfinite(number)) return;
        QStringList any;
        binds.insert(QStringLiteral(":grid_find_text"), text);
        if (!okNumber) {
            // Text that does not read as a number: no column affinity turns it into one, so a
            // plain comparison holds only for the same text; `>= x''` holds only for a blob.
            // Both are far cheaper for SQLite than typeof() on every row.
            sql = QStringLiteral("(%1 = :grid_find_text COLLATE BINARY OR %1 >= x'')").arg(column);
            // Texts equal byte for byte are equal in every collation SQLite has (BINARY, NOCASE,
            // RTRIM), so the column's own comparison, which its index answers, only adds a
            // bound to the exact one.
            where = QStringLiteral("(%1 = :grid_find_text AND %1 = :grid_find_text COLLATE BINARY)")
                        .arg(column);
            return;
        }
        any << QStringLiteral(
                   "(typeof(%1) = 'text' AND CAST(%1 AS TEXT) = :grid_find_text "
                   "COLLATE BINARY)")
                   .arg(column);
        binds.insert(QStringLiteral(":grid_find_number"), number);
        any << QStringLiteral(
                   "(typeof(%1) IN ('integer', 'real') AND CAST(%1 AS REAL) = "
                   ":grid_find_number)")
                   .arg(column);
        if (!isText) {
            // Text that reads as the number; SQLite's own reading of the digits may differ in
            // the last bit from Qt's, hence the small margin.
            binds.insert(QStringLiteral(":grid_find_spaces"), numberSpaces());
            binds.insert(QStringLiteral(":grid_find_margin"),
                         std::max(std::abs(number) * 1e-9, 1e-300));
            any << QStringLiteral(
                       "(typeof(%1) = 'text' AND abs(CAST(trim(%1, "
                       ":grid_find_spaces) AS REAL) - :grid_find_number) <= "
                       ":grid_find_margin)")
                       .arg(column);
        }
        any << QStringLiteral("typeof(%1) = 'blob'").arg(column);
        sql = any.join(QStringLiteral(" OR "));
        where = sql;
    }
};

const GridRows::Row GridRows::kUnread;

GridRows::Row& GridRows::slot(size_t place) {
    auto& block = m_blocks[place / kBlock];
    if (!block) block = std::make_unique<Block>();
    return (*block)[place % kBlock];
}

void GridRows::resize(size_t size) {
    m_blocks.resize((size + kBlock - 1) / kBlock);
    // The places a shorter list left in its last block hold nothing, as new ones would.
    if (size < m_size && size % kBlock != 0 && m_blocks.back())
        for (size_t i = size % kBlock; i < kBlock; ++i) (*m_blocks.back())[i].reset();
    m_size = size;
}

void GridRows::erase(size_t place) {
    if (place >= m_size) return;
    for (size_t b = place / kBlock; b < m_blocks.size(); ++b) {
        const size_t from = b == place / kBlock ? place % kBlock : 0;
        Block* next = b + 1 < m_blocks.size() ? m_blocks[b + 1].get() : nullptr;
        Row carried = next ? std::move((*next)[0]) : Row();
        if (next) (*next)[0].reset();
        if (Block* block = m_blocks[b].get()) {
            std::move(block->begin() + qsizetype(from) + 1, block->end(),
                      block->begin() + qsizetype(from));
            (*block)[kBlock - 1] = std::move(carried);
        } else if (carried) {
            // A block of unread rows takes the next block's first row as its last.
            slot(b * kBlock + kBlock - 1) = std::move(carried);
        }
    }
    resize(m_size - 1);
}

SqlGridSource::SqlGridSource(const QSqlDatabase& db, GridQuery query)
    : m_db(db),
      m_query(std::move(query)),
      m_statements(std::make_shared<GridStatements>(db.connectionName())) {
    m_query.sql = trimmedSql(m_query.sql);
    m_body = m_query.sql;
}

SqlGridSource::~SqlGridSource() = default;

void SqlGridSource::shareStatements(const SqlGridSource& other) {
    if (other.m_statements && other.m_statements->connection() == m_db.connectionName())
        m_statements = other.m_statements;
}

GridStatement SqlGridSource::statement(const QString& sql) const {
    return GridStatement(m_statements.get(), m_db, sql);
}

// Changes committed by other connections since the last call on this one move it on.
qint64 SqlGridSource::dataVersion() const {
    GridStatement st = statement(QStringLiteral("PRAGMA data_version"));
    if (!st) return -1;
    QSqlQuery& q = *st;
    if (!q.exec() || !q.next()) return -1;
    return q.value(0).toLongLong();
}

void SqlGridSource::bindAll(QSqlQuery& q) const {
    for (auto it = m_query.binds.cbegin(); it != m_query.binds.cend(); ++it) {
        QString name = it.key();
        if (!name.startsWith(QLatin1Char(':'))) name.prepend(QLatin1Char(':'));
        q.bindValue(name, it.value());
    }
}

QString SqlGridSource::wrapped() const {
    return QStringLiteral("SELECT ") + m_columns + QStringLiteral(" FROM (") + m_body +
           QStringLiteral(") AS grid_rows");
}

// The statement of every page; lookups walk the same statement with one more column (walkRows).
QString SqlGridSource::pageSql() const {
    return wrapped() + m_orderBy + QStringLiteral(" LIMIT :grid_limit OFFSET :grid_offset");
}

bool SqlGridSource::open(QString* error) {
    m_fields.clear();
    m_columns = QStringLiteral("*");
    m_keyColumn = -1;
    m_rows.clear();
    GridStatement st = statement(wrapped() + QStringLiteral(" LIMIT 0"));
    QSqlQuery& q = *st;
    if (!st) {
        setError(error, q.lastError().text());
        return false;
    }
    bindAll(q);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) m_fields << rec.fieldName(i);
    m_keyColumn = -1;
    for (int i = 0; !m_query.keyField.isEmpty() && i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(m_query.keyField, Qt::CaseInsensitive) == 0) {
            m_keyColumn = i;
            break;
        }
    }
    q.finish();
    takeOverOrder();
    nameColumns();
    return reload(error);
}

// The result's columns by name, where each name is one column's and the statement of those
// names reads the same columns; else `*`.
void SqlGridSource::nameColumns() {
    QStringList names;
    for (int c = 0; c < m_fields.size(); ++c) {
        for (int d = 0; d < c; ++d)
            if (m_fields.at(d).compare(m_fields.at(c), Qt::CaseInsensitive) == 0) return;
        names << quoted(m_fields.at(c));
    }
    if (names.isEmpty()) return;
    const QString columns = names.join(QStringLiteral(", "));
    GridStatement st = statement(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM (") +
                                 m_body + QStringLiteral(") AS grid_rows LIMIT 0"));
    QSqlQuery& q = *st;
    if (!st) return;
    bindAll(q);
    if (!q.exec()) return;
    const QSqlRecord rec = q.record();
    if (rec.count() != m_fields.size()) return;
    for (int c = 0; c < rec.count(); ++c)
        if (rec.fieldName(c) != m_fields.at(c)) return;
    m_columns = columns;
}

// The query's own order becomes the grid's, with the key after it so that rows of equal values
// keep one place (and LIMIT/OFFSET pages neither repeat nor skip them). The key follows the
// direction of the last term, so that an index on those columns still serves the order.
void SqlGridSource::takeOverOrder() {
    m_body = m_query.sql;
    m_order.clear();
    m_orderBy.clear();
    m_totalOrder = false;
    const int key = keyColumn();
    if (key < 0) return;
    auto columnNamed = [this](const QString& name) {
        int found = -1;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields.at(i).compare(name, Qt::CaseInsensitive) != 0) continue;
            if (found >= 0) return -1;  // two result columns of one name cannot be named
            found = i;
        }
        return found;
    };
    if (columnNamed(fieldName(key)) != key) return;
    const auto order = trailingOrder(m_query.sql);
    if (!order) return;
    QVector<OrderTerm> terms;
    bool keyed = false;
    for (const QueryOrderTerm& t : order->terms) {
        const int column = t.ordinal > 0 ? (t.ordinal <= m_fields.size() ? t.ordinal - 1 : -1)
                                         : columnNamed(t.name);
        if (column < 0) return;
        OrderTerm term;
        term.sql = quoted(fieldName(column));
        if (!t.collate.isEmpty()) term.sql += QStringLiteral(" COLLATE ") + t.collate;
        term.descending = t.descending;
        term.nullsLast = t.nulls == 0 ? t.descending : t.nulls > 0;
        terms << term;
        if (column == key && t.collate.isEmpty()) {
            keyed = true;
            break;  // the order is total here
        }
    }
    if (!keyed) {
        OrderTerm term;
        term.sql = quoted(fieldName(key));
        term.descending = !terms.isEmpty() && terms.last().descending;
        term.nullsLast = term.descending;
        terms << term;
    }
    m_body = order->body;
    setOrder(std::move(terms));
    m_totalOrder = true;
}

void SqlGridSource::setOrder(QVector<OrderTerm> terms) {
    m_order = std::move(terms);
    m_orderBy = m_order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orderSql(false);
    // Read by key only an order of result columns named once each, ascending with NULLs first.
    m_orderColumns.clear();
    for (const OrderTerm& t : m_order) {
        int column = -1;
        for (int c = 0; c < m_fields.size(); ++c) {
            if (quoted(m_fields.at(c)).compare(t.sql, Qt::CaseInsensitive) != 0) continue;
            if (column >= 0) column = -2;  // two result columns of one name
            if (column == -1) column = c;
        }
        if (column < 0 || t.descending || t.nullsLast) {
            m_orderColumns.clear();
            return;
        }
        m_orderColumns << column;
    }
}

QString SqlGridSource::orderSql(bool unindexed, bool reversed) const {
    QStringList parts;
    for (const OrderTerm& t : m_order) {
        QString part = unindexed ? QLatin1Char('+') + t.sql : t.sql;
        const bool descending = t.descending != reversed;
        const bool nullsLast = t.nullsLast != reversed;
        if (descending) part += QStringLiteral(" DESC");
        if (nullsLast != descending)
            part += nullsLast ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

// Whether the page statement sorts the whole result before its first row (no index gives the
// grid's order under the query's conditions, as for a search's candidates).
bool SqlGridSource::pageNeedsSort() {
    GridStatement st = statement(QStringLiteral("EXPLAIN QUERY PLAN ") + pageSql());
    QSqlQuery& q = *st;
    if (!st) return false;
    bindAll(q);
    q.bindValue(QStringLiteral(":grid_limit"), kPageRows);
    q.bindValue(QStringLiteral(":grid_offset"), 0);
    if (!q.exec()) return false;
    // A part of a compound the database merges in order sorts its own rows alone, and a page
    // stops as soon as it is full.
    QHash<int, int> parentOf;
    QSet<int> merges;
    QList<int> sorts;
    while (q.next()) {
        const int id = q.value(0).toInt();
        parentOf.insert(id, q.value(1).toInt());
        const QString detail = q.value(3).toString();
        if (detail.startsWith(QLatin1String("MERGE ("))) merges.insert(id);
        if (detail.startsWith(QLatin1String("USE TEMP B-TREE FOR ORDER BY"))) sorts << id;
    }
    for (const int sort : sorts) {
        bool merged = false;
        for (int at = parentOf.value(sort), steps = 0; at > 0 && steps < parentOf.size();
             at = parentOf.value(at), ++steps)
            if (merges.contains(at)) merged = true;
        if (!merged) return true;
    }
    return false;
}

// Whether the count of the result as an aggregate joins a table the count does not need: SQLite
// keeps a LEFT JOIN in an aggregate (the songs list's view joins the artists) and looks up a row
// of it for every row counted; counted from a subquery that is not an aggregate, it drops it.
bool SqlGridSource::countKeepsJoin() {
    if (m_countJoin >= 0) return m_countJoin > 0;
    m_countJoin = 0;
    GridStatement st = statement(QStringLiteral("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM (") +
                                 m_body + QStringLiteral(") AS grid_rows"));
    QSqlQuery& q = *st;
    if (!st) return false;
    bindAll(q);
    if (!q.exec()) return false;
    while (q.next()) {
        if (q.value(3).toString().endsWith(QLatin1String("LEFT-JOIN"))) {
            m_countJoin = 1;
            return true;
        }
    }
    return false;
}

// The result's rows by one count; read while counting, also its first page and the keys after
// it (see reload).
bool SqlGridSource::countPlainly(bool readWhileCounting, qint64* counted,
                                 std::vector<QVector<QVariant>>* firstPage,
                                 std::vector<std::pair<QVariant, int>>* keys, QString* error) {
    qint64 total = 0;
    const QString count =
        !readWhileCounting && !m_query.countSql.isEmpty()
            ? QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM (") + m_query.countSql +
                  QStringLiteral(") AS grid_rows LIMIT -1)")
        : !readWhileCounting && countKeepsJoin()
            ? QStringLiteral("SELECT ") + countOf(QStringLiteral("1"))
            : QStringLiteral("SELECT COUNT(*) FROM (") + m_body + QStringLiteral(") AS grid_rows");
    GridStatement st = statement(readWhileCounting ? wrapped() + m_orderBy : count);
    QSqlQuery& q = *st;
    if (!st) {
        setError(error, q.lastError().text());
        return false;
    }
    bindAll(q);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    if (readWhileCounting) {
        const int columns = columnCount();
        const int key = keyColumn();
        RowWalk walk(q);
        while (total < kPageRows && walk.next()) {
            firstPage->push_back(walk.row(columns));
            ++total;
        }
        if (total == kPageRows) {
            while (walk.next()) {
                if (total < kMappedRows) keys->emplace_back(walk.value(key), int(total));
                ++total;
            }
        }
        if (walk.failed()) {
            setError(error, q.lastError().text());
            return false;
        }
    } else {
        if (!q.next()) {
            setError(error, q.lastError().text());
            return false;
        }
        total = q.value(0).toLongLong();
    }
    q.finish();
    *counted = total;
    return true;
}

// The result's rows as the query's own total statement tells them.
bool SqlGridSource::countByTotal(qint64* counted, QString* error) {
    GridStatement st = statement(m_query.totalSql);
    QSqlQuery& q = *st;
    if (!st) {
        setError(error, q.lastError().text());
        return false;
    }
    bindAll(q);
    if (!q.exec() || !q.next()) {
        setError(error, q.lastError().text());
        return false;
    }
    *counted = std::max<qint64>(0, q.value(0).toLongLong());
    q.finish();
    return true;
}

bool SqlGridSource::reload(QString* error) {
    // Taken before the count, so that a change committed while it runs reads as a change.
    sqlite3* handle = sqliteHandle(m_db);
    const qint64 changes = handle ? qint64(sqlite3_total_changes(handle)) : -1;
    const qint64 version = dataVersion();
    // A result the database sorts before its first row costs as much to count as to read: it is
    // counted while its first page is read, in one statement, and the keys of the rows after
    // that page are mapped on the way, so that lookups in it need no statement.
    const bool readWhileCounting = m_totalOrder && keyColumn() >= 0 && handle && pageNeedsSort();
    m_countJoin = -1;
    std::vector<QVector<QVariant>> firstPage;
    std::vector<std::pair<QVariant, int>> keys;
    qint64 total = 0;
    std::vector<Milestone> milestones;
    if (!readWhileCounting && !m_query.totalSql.isEmpty()) {
        if (!countByTotal(&total, error)) return false;
    } else if (readWhileCounting || !countByMilestones(&total, &milestones)) {
        if (!countPlainly(readWhileCounting, &total, &firstPage, &keys, error)) return false;
        // A result counted in one piece for its size is counted by milestones again once it
        // has grown.
        const auto known = m_statements->milestoneRows.find(resultName() + m_orderBy);
        if (known != m_statements->milestoneRows.end() && known->second >= 0) known->second = total;
    }
    m_rows.clear();
    m_anchors.clear();
    m_milestones = std::move(milestones);
    m_rangeDensity = 0;
    m_sampleKeys.clear();
    m_samplesRead = false;
    m_blobsUntold.clear();
    m_rows.resize(size_t(total));
    m_resultRows = int(m_rows.size());
    m_rowOfNumberKey.clear();
    m_rowOfTextKey.clear();
    m_keysScanned = 0;
    m_mapStale = false;
    m_orderMayDiffer = false;
    if (readWhileCounting) {
        // Sized once for every key mapped here, not grown (and rehashed) on the way.
        qint64 first = 0;
        if (!keys.empty() && numberKey(keys.front().first, &first))
            m_rowOfNumberKey.reserve(qsizetype(firstPage.size() + keys.size()));
        for (size_t r = 0; r < firstPage.size(); ++r) setRow(int(r), std::move(firstPage[r]));
        for (const auto& [k, row] : keys) mapKey(row, k);
        m_keysScanned = std::min(m_resultRows, kMappedRows);
    }
    m_reloadChanges = changes;
    m_reloadDataVersion = version;
    return true;
}

QString SqlGridSource::fieldName(int column) const {
    return column >= 0 && column < m_fields.size() ? m_fields.at(column) : QString();
}

// Named once per open: every row read asks it.
int SqlGridSource::keyColumn() const { return m_keyColumn; }

QString SqlGridSource::tableField(int column) const {
    const QString f = fieldName(column);
    return m_query.fields.value(f, f);
}

void SqlGridSource::prefetchRows(const QList<int>& rows) {
    // The pages that hold unread rows of the list; a few are read page by page as usual.
    const int pages = (int(m_rows.size()) + kPageRows - 1) / kPageRows;
    std::vector<bool> wanted(size_t(std::max(pages, 0)), false);
    int first = pages;
    int last = -1;
    int count = 0;
    for (int row : rows) {
        if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)]) continue;
        const int page = row / kPageRows;
        if (wanted[size_t(page)]) continue;
        wanted[size_t(page)] = true;
        first = std::min(first, page);
        last = std::max(last, page);
        ++count;
    }
    if (count < 3) return;
    loadPages(first, last, wanted);
}

bool SqlGridSource::loadPages(int firstPage, int lastPage, const std::vector<bool>& wanted) {
    const int start = firstPage * kPageRows;
    GridStatement st = statement(pageSql());
    QSqlQuery& q = *st;
    if (!st) return false;
    bindAll(q);
    q.bindValue(QStringLiteral(":grid_limit"), (lastPage - firstPage + 1) * kPageRows);
    q.bindValue(QStringLiteral(":grid_offset"), start);
    if (!q.exec()) return false;
    const int columns = columnCount();
    const int end = std::min(int(m_rows.size()), (lastPage + 1) * kPageRows);
    int r = start;
    RowWalk walk(q);
    // Rows of pages not asked for are stepped over, not copied.
    while (r < end && walk.next()) {
        if (wanted[size_t(r / kPageRows)] && !m_rows[size_t(r)]) setRow(r, walk.row(columns));
        ++r;
    }
    q.finish();
    // As for one page: rows the database no longer returns show empty.
    for (int page = firstPage; page <= lastPage; ++page) {
        if (!wanted[size_t(page)]) continue;
        for (int row = std::max(r, page * kPageRows); row < std::min(end, (page + 1) * kPageRows);
             ++row)
            if (!m_rows[size_t(row)]) setRow(row, QVector<QVariant>(columns));
    }
    return true;
}

// A page nearer the end of the result than its start is read from the end, in the reversed
// order: the database steps over the rows after it instead of every row before it, so a jump to
// the last rows costs one page at any size. Only while the database holds what the reload counted
// (no row added or removed anywhere), so that both ends name the same rows; the grid's order is
// total (the key ends it), so the reversed order is exactly the same rows last to first.
bool SqlGridSource::loadPageFromEnd(int start, int end) {
    GridStatement st = statement(wrapped() + QStringLiteral(" ORDER BY ") + orderSql(false, true) +
                                 QStringLiteral(" LIMIT :grid_limit OFFSET :grid_offset"));
    QSqlQuery& q = *st;
    if (!st) return false;
    bindAll(q);
    q.bindValue(QStringLiteral(":grid_limit"), end - start);
    q.bindValue(QStringLiteral(":grid_offset"), m_resultRows - end);
    if (!q.exec()) return false;
    const int columns = columnCount();
    int r = end - 1;
    RowWalk walk(q);
    while (r >= start && walk.next()) {
        if (!m_rows[size_t(r)]) setRow(r, walk.row(columns));
        --r;
    }
    q.finish();
    for (; r >= start; --r)
        if (!m_rows[size_t(r)]) setRow(r, QVector<QVariant>(columns));
    return true;
}

std::optional<QVector<QVariant>> SqlGridSource::orderValuesOf(int row) const {
    if (row < 0 || row >= m_resultRows) return std::nullopt;
    QVector<QVariant> at;
    if (isRowRead(row)) {
        const QVector<QVariant>& values = *m_rows[size_t(row)];
        for (int column : m_orderColumns) at << values.value(column);
    } else {
        const auto it = m_anchors.find(row);
        if (it == m_anchors.end()) return std::nullopt;
        at = it->second;
    }
    for (const QVariant& v : at)
        if (!v.isValid() || v.isNull()) return std::nullopt;
    return at;
}

// `(columns) op (:grid_k0, ...)`: a row value, which SQLite answers with one range of an index
// of those columns, comparing each term with its column's collation as ORDER BY sorts it.
QString SqlGridSource::orderTuple(const char* op, const QVector<QVariant>& at,
                                  QVariantMap* binds) const {
    QStringList columns, values;
    for (int i = 0; i < m_orderColumns.size(); ++i) {
        columns << m_order.at(i).sql;
        const QString name = QStringLiteral(":grid_k%1").arg(i);
        values << name;
        binds->insert(name, at.at(i));
    }
    return QLatin1Char('(') + columns.join(QStringLiteral(", ")) + QStringLiteral(") ") +
           QLatin1String(op) + QStringLiteral(" (") + values.join(QStringLiteral(", ")) +
           QLatin1Char(')');
}

// `(columns) op (values)` for op `<` or `>=` as ranges of one term each, no row in two: the rows
// whose first terms equal the row's and whose next term is beyond it, the key last. A row value
// is compared again on each row of its index range, with each text term's collation; a range of
// one term is not, so a count of many rows steps over the index and tests nothing.
QStringList SqlGridSource::orderRanges(const char* op, const QVector<QVariant>& at,
                                       QVariantMap* binds) const {
    const bool below = qstrcmp(op, "<") == 0;
    QStringList ranges;
    QString equal;
    const int terms = int(m_orderColumns.size());
    for (int i = 0; i < terms; ++i) {
        const QString name = QStringLiteral(":grid_k%1").arg(i);
        binds->insert(name, at.at(i));
        const QString& term = m_order.at(i).sql;
        const bool last = i == terms - 1;
        const QString beyond =
            QLatin1Char(' ') + QLatin1String(below ? "<" : (last ? ">=" : ">")) + QLatin1Char(' ');
        ranges << equal + term + beyond + name;
        equal += term + QStringLiteral(" = ") + name + QStringLiteral(" AND ");
    }
    return ranges;
}

// The rows that sort before a row because term `term` is NULL where the terms before it equal
// the row's: a row value's `<` leaves them out (NULL compares as unknown).
QString SqlGridSource::nullPrefixTest(int term, const QVector<QVariant>& at,
                                      QVariantMap* binds) const {
    QStringList parts;
    for (int i = 0; i < term; ++i) {
        const QString name = QStringLiteral(":grid_k%1").arg(i);
        parts << m_order.at(i).sql + QStringLiteral(" = ") + name;
        binds->insert(name, at.at(i));
    }
    parts << m_order.at(term).sql + QStringLiteral(" IS NULL");
    return parts.join(QStringLiteral(" AND "));
}

// Whether `(columns) < (values)` holds exactly the rows before the row of these values: no row
// of the result sorts before it by a NULL.
// One statement of one branch a term, each answered by its own index range (a statement costs
// about as much to prepare as such a test costs to run).
bool SqlGridSource::rowsBeforeAreTuples(const QVector<QVariant>& at, bool* failed) {
    QVariantMap binds;
    QStringList branches;
    for (int i = 0; i < m_orderColumns.size(); ++i) {
        branches << QStringLiteral("SELECT 1 FROM (") + m_body +
                        QStringLiteral(") AS grid_rows WHERE ") + nullPrefixTest(i, at, &binds);
    }
    if (branches.isEmpty()) return true;
    GridStatement st =
        statement(branches.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" LIMIT 1"));
    QSqlQuery& q = *st;
    if (!st) {
        *failed = true;
        return false;
    }
    bindAll(q);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bindValue(it.key(), it.value());
    if (!q.exec()) {
        *failed = true;
        return false;
    }
    return !q.next() && !q.lastError().isValid();
}

int SqlGridSource::readByOrder(int from, const QVector<QVariant>& at, bool forward, bool inclusive,
                               int count) {
    QVariantMap binds;
    const char* op = forward ? (inclusive ? ">=" : ">") : (inclusive ? "<=" : "<");
    GridStatement st =
        statement(wrapped() + QStringLiteral(" WHERE ") + orderTuple(op, at, &binds) +
                  (forward ? m_orderBy : QStringLiteral(" ORDER BY ") + orderSql(false, true)) +
                  QStringLiteral(" LIMIT :grid_limit"));
    QSqlQuery& q = *st;
    if (!st) return -1;
    bindAll(q);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bindValue(it.key(), it.value());
    q.bindValue(QStringLiteral(":grid_limit"), count);
    if (!q.exec()) return -1;
    const int columns = columnCount();
    const int step = forward ? 1 : -1;
    int r = inclusive ? from : from + step;
    int read = 0;
    RowWalk walk(q);
    while (read < count && r >= 0 && r < m_resultRows && walk.next()) {
        QVector<QVariant> values = walk.row(columns);
        // The row placed by a lookup comes first, or the database no longer holds it there.
        if (inclusive && read == 0 &&
            values.value(keyColumn()).toString() != at.last().toString()) {
            q.finish();
            return -1;
        }
        if (!m_rows[size_t(r)]) setRow(r, std::move(values));
        ++read;
        r += step;
    }
    const bool broken = walk.failed();
    q.finish();
    return broken ? -1 : read;
}

// A page next to a row whose order values are known, read from that row: the rows after the row
// before the page, the rows from a row placed inside it on and before it, or the rows before the
// row after it; where none is known but a row in the page before or after it was placed by a
// lookup (the grid moved there shows the end of the page next to it too), that page first and
// this one from its edge (not `besideOnly`). False when no such row is known (or the order cannot
// be read by key); the page is then read by its offset.
bool SqlGridSource::loadPageByKey(int start, int end, bool besideOnly) {
    // Only while the database holds what the reload counted: a page read by its offset then
    // shows the same rows, and lookups (which count) place the rows where the pages show them.
    if (!keysetOrder() || end <= start || end > m_resultRows || !sameResultAsReloaded())
        return false;
    const int columns = columnCount();
    auto showEmpty = [&](int from, int to) {
        for (int r = from; r < to; ++r)
            if (!m_rows[size_t(r)]) setRow(r, QVector<QVariant>(columns));
    };
    if (auto before = orderValuesOf(start - 1)) {
        const int read = readByOrder(start - 1, *before, true, false, end - start);
        if (read < 0) return false;
        showEmpty(start + read, end);  // rows the database no longer returns
        return true;
    }
    bool failed = false;
    const auto placed = m_anchors.lower_bound(start);
    if (placed != m_anchors.end() && placed->first < end) {
        const int at = placed->first;
        const QVector<QVariant> values = placed->second;
        if (orderValuesOf(at) && (at == start || rowsBeforeAreTuples(values, &failed))) {
            const int read = readByOrder(at, values, true, true, end - at);
            if (read < 0) return false;
            showEmpty(at + read, end);
            if (at == start) return true;
            const int back = readByOrder(at, values, false, false, at - start);
            if (back < 0) return false;
            showEmpty(start, at - back);
            return true;
        }
        if (failed) return false;
    }
    if (auto after = orderValuesOf(end)) {
        if (!rowsBeforeAreTuples(*after, &failed)) return false;
        const int read = readByOrder(end, *after, false, false, end - start);
        if (read < 0) return false;
        showEmpty(start, end - read);
        return true;
    }
    if (besideOnly || failed) return false;
    const auto placedIn = [&](int from, int to) {
        const auto it = m_anchors.lower_bound(from);
        return it != m_anchors.end() && it->first < to;
    };
    const int nextEnd = std::min(m_resultRows, end + kPageRows);
    if (end < nextEnd && placedIn(end, nextEnd) && loadPageByKey(end, nextEnd, true) &&
        orderValuesOf(end))
        return loadPageByKey(start, end, true);
    const int previousStart = std::max(0, start - kPageRows);
    if (previousStart < start && placedIn(previousStart, start) &&
        loadPageByKey(previousStart, start, true) && orderValuesOf(start - 1))
        return loadPageByKey(start, end, true);
    return false;
}

bool SqlGridSource::loadPage(int row) {
    const int start = row / kPageRows * kPageRows;
    const int end = std::min(int(m_rows.size()), start + kPageRows);
    if (loadPageByKey(start, end)) return true;
    if (m_totalOrder && !m_order.isEmpty() && end > start && m_resultRows - end < start &&
        sameResultAsReloaded())
        return loadPageFromEnd(start, end);
    GridStatement st = statement(pageSql());
    QSqlQuery& q = *st;
    if (!st) return false;
    bindAll(q);
    q.bindValue(QStringLiteral(":grid_limit"), kPageRows);
    q.bindValue(QStringLiteral(":grid_offset"), start);
    if (!q.exec()) return false;
    const int columns = columnCount();
    int r = start;
    RowWalk walk(q);
    while (r < int(m_rows.size()) && walk.next()) {
        if (!m_rows[size_t(r)]) setRow(r, walk.row(columns));
        ++r;
    }
    q.finish();
    // Rows the database no longer returns (deleted meanwhile) show empty instead of re-querying
    // on every paint.
    for (; r < std::min(int(m_rows.size()), start + kPageRows); ++r) {
        if (!m_rows[size_t(r)]) setRow(r, QVector<QVariant>(columns));
    }
    return true;
}

// A cached cell keeps at most this much of a text. A field of absurd length in the database (a
// title of ten million characters) would otherwise be held whole for as long as its row stays
// cached; no grid shows or compares anything near this long.
constexpr qsizetype kMaxCellText = 65536;

void SqlGridSource::setRow(int row, QVector<QVariant> values) {
    for (QVariant& v : values)
        if (v.metaType().id() == QMetaType::QString && v.toString().size() > kMaxCellText)
            v = v.toString().left(kMaxCellText);
    auto& slot = m_rows.slot(size_t(row));
    const int key = keyColumn();
    if (key >= 0 && slot && !m_mapStale &&
        slot->value(key).toString() != values.value(key).toString()) {
        m_mapStale = true;  // the key itself changed: its old entry must go
    }
    slot = std::move(values);
    if (key >= 0 && !m_mapStale) mapKey(row, slot->value(key));
}

void SqlGridSource::mapKey(int row, const QVariant& key) {
    qint64 n = 0;
    auto keep = [row](auto& map, const auto& k) {
        auto it = map.find(k);
        if (it == map.end()) {
            map.insert(k, row);
        } else if (row < *it) {
            *it = row;
        }
    };
    if (numberKey(key, &n)) {
        keep(m_rowOfNumberKey, n);
    } else {
        keep(m_rowOfTextKey, key.toString());
    }
}

int SqlGridSource::mappedRow(const QString& key) const {
    int row = m_rowOfTextKey.value(key, -1);
    qint64 n = 0;
    if (numberText(key, &n)) {
        const int numberRow = m_rowOfNumberKey.value(n, -1);
        if (numberRow >= 0 && (row < 0 || numberRow < row)) row = numberRow;
    }
    return row;
}

void SqlGridSource::settleMap() {
    if (!m_mapStale) return;
    m_mapStale = false;
    m_rowOfNumberKey.clear();
    m_rowOfTextKey.clear();
    m_keysScanned = 0;
    const int key = keyColumn();
    for (int r = 0; r < rowCount(); ++r) {
        if (m_rows[size_t(r)]) mapKey(r, m_rows[size_t(r)]->value(key));
    }
}

// Runs the grid's order over the rows from `start` on, with a test SQLite computes first in each
// row (`SELECT (test) AS grid_hit, ...`), and hands every row to `visit` with the place of
// `column` in it, until it answers false. In the query's own order that is the page statement
// with the test in front (the same FROM, order and limits, so the same plan and the same order
// of rows that compare equal); sorted with a total order, the whole result sorted at once with
// only the column asked for. False when the statement failed.
bool SqlGridSource::walkRows(const QString& test, const QVariantMap& binds, int column, int start,
                             const std::function<bool(int, const RowWalk&, int)>& visit) {
    const QString columns = m_totalOrder ? quoted(fieldName(column)) : m_columns;
    const int at = m_totalOrder ? 1 : column + 1;
    GridStatement st = statement(
        QStringLiteral("SELECT (") + test + QStringLiteral(") AS grid_hit, ") + columns +
        QStringLiteral(" FROM (") + m_body + QStringLiteral(") AS grid_rows") + m_orderBy +
        (m_totalOrder ? QString() : QStringLiteral(" LIMIT :grid_limit OFFSET :grid_offset")));
    QSqlQuery& q = *st;
    if (!st) {
        return false;
    }
    bindAll(q);
    if (!m_totalOrder) {
        q.bindValue(QStringLiteral(":grid_limit"), m_resultRows - start);
        q.bindValue(QStringLiteral(":grid_offset"), start);
    }
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bindValue(it.key(), it.value());
    if (!q.exec()) return false;
    RowWalk walk(q);
    bool more = true;
    for (int r = m_totalOrder ? 0 : start; more && r < m_resultRows && walk.next(); ++r) {
        if (r >= start) more = visit(r, walk, at);
    }
    const bool failed = more && walk.failed();
    q.finish();
    return !failed;
}

// Walks the rows whose key is not known yet, mapping the keys of the rows not read, until the
// wanted key turns up. -2 when the statement failed.
int SqlGridSource::scanKeysFor(const QString& wanted) {
    qint64 wantedNumber = 0;
    const bool wantedIsNumber = numberText(wanted, &wantedNumber);
    int found = -1;
    int next = m_keysScanned;
    const bool ok = walkRows(QStringLiteral("1"), {}, keyColumn(), m_keysScanned,
                             [&](int r, const RowWalk& walk, int at) {
                                 next = r + 1;
                                 if (m_rows[size_t(r)]) return true;
                                 qint64 n = 0;
                                 if (walk.integer(at, &n)) {
                                     // The usual whole-number key, kept without any text.
                                     auto it = m_rowOfNumberKey.find(n);
                                     if (it == m_rowOfNumberKey.end()) {
                                         m_rowOfNumberKey.insert(n, r);
                                     } else if (r < *it) {
                                         *it = r;
                                     }
                                     if (!wantedIsNumber || n != wantedNumber) return true;
                                 } else {
                                     const QVariant k = walk.value(at);
                                     mapKey(r, k);
                                     if (k.toString() != wanted) return true;
                                 }
                                 found = r;
                                 return false;
                             });
    if (!ok) return -2;
    // Rows the database no longer returns are shown empty when read, with an empty key.
    m_keysScanned = found >= 0 ? next : m_resultRows;
    return mappedRow(wanted);
}

int SqlGridSource::findInResult(int column, const QVariant& wanted, const FindTest& test,
                                bool* failed) {
    int found = -1;
    *failed = !walkRows(test.sql, test.binds, column, 0, [&](int r, const RowWalk& walk, int at) {
        if (walk.number(0) == 0) return true;
        const auto& slot = m_rows[size_t(r)];
        // A row read before shows what it held then; the find answers what the grid shows.
        if (!gridValuesMatch(slot ? slot->value(column) : walk.value(at), wanted)) return true;
        found = r;
        return false;
    });
    return found;
}

// The database still holds the rows the reload counted: no change committed since, by this
// connection or any other.
bool SqlGridSource::sameResultAsReloaded() const {
    sqlite3* handle = sqliteHandle(m_db);
    return handle && m_reloadChanges >= 0 && m_reloadDataVersion >= 0 &&
           qint64(sqlite3_total_changes(handle)) == m_reloadChanges &&
           int(m_rows.size()) == m_resultRows && dataVersion() == m_reloadDataVersion;
}

// The test of the rows that come before (or after) a row whose order values are `at`, spelled
// out term by term: ASC or DESC, NULLs first or last, the next term deciding between equals.
// Each column is written `+column`: SQLite would otherwise answer the OR of ranges on an index
// by collecting the rows of every range (MULTI-INDEX OR), about three times the cost of reading
// the grid's rows once, and on an index over the whole table also for a grid of a few of its
// rows. (`+` also drops the column's affinity: the values compare as stored, as ORDER BY
// compares them.)
QString SqlGridSource::rowsBefore(const QVector<QVariant>& at, bool after,
                                  QVariantMap* binds) const {
    QString test;
    for (int i = int(m_order.size()) - 1; i >= 0; --i) {
        const QString term = QLatin1Char('+') + m_order.at(i).sql;
        const OrderTerm& t = m_order.at(i);
        // After a row is before it in the reversed order.
        const bool descending = t.descending != after;
        const bool nullsLast = t.nullsLast != after;
        QString first;  // rows this term alone puts first; empty when none can be
        QString tie;
        if (at.at(i).isNull()) {
            if (nullsLast) first = term + QStringLiteral(" IS NOT NULL");
            tie = term + QStringLiteral(" IS NULL");
        } else {
            const QString name = QStringLiteral(":grid_o%1").arg(i);
            binds->insert(name, at.at(i));
            const QString smaller =
                term + (descending ? QStringLiteral(" > ") : QStringLiteral(" < ")) + name;
            first = nullsLast ? smaller
                              : QStringLiteral("(") + term + QStringLiteral(" IS NULL OR ") +
                                    smaller + QLatin1Char(')');
            tie = term + QStringLiteral(" = ") + name;
        }
        if (test.isEmpty()) {
            test = first.isEmpty() ? QStringLiteral("0") : first;
        } else {
            const QString deeper =
                QLatin1Char('(') + tie + QStringLiteral(" AND ") + test + QLatin1Char(')');
            test = first.isEmpty() ? deeper
                                   : QLatin1Char('(') + first + QStringLiteral(" OR ") + deeper +
                                         QLatin1Char(')');
        }
    }
    return test;
}

// The count of the rows of the result that pass `where`, as an expression: from the query's
// count body where it has one. Where the aggregate would keep a join (countKeepsJoin) the rows
// are counted from a subquery that is not one: SQLite then leaves out the LEFT JOIN whose columns
// the count does not use, but hands each row from that subquery to the count, which costs about
// as much again as counting them.
QString SqlGridSource::countOf(const QString& where) {
    if (!m_query.countBody.isEmpty())
        return QStringLiteral("(SELECT COUNT(*) FROM (") + m_query.countBody +
               QStringLiteral(") AS grid_rows WHERE ") + where + QLatin1Char(')');
    if (!countKeepsJoin())
        return QStringLiteral("(SELECT COUNT(*) FROM (") + m_body +
               QStringLiteral(") AS grid_rows WHERE ") + where + QLatin1Char(')');
    return QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 FROM (") + m_body +
           QStringLiteral(") AS grid_rows WHERE ") + where + QStringLiteral(" LIMIT -1))");
}

// Rows of the result that pass `where`.
int SqlGridSource::countRows(const QString& where, const QVariantMap& binds, bool* failed) {
    return countSum({where}, binds, failed);
}

// Rows of the result that pass any of the `wheres`, which no row passes twice: one statement.
int SqlGridSource::countSum(const QStringList& wheres, const QVariantMap& binds, bool* failed) {
    QStringList counts;
    for (const QString& where : wheres) counts << countOf(where);
    GridStatement st = statement(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")));
    QSqlQuery& q = *st;
    if (!st) {
        *failed = true;
        return -1;
    }
    bindAll(q);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bindValue(it.key(), it.value());
    if (!q.exec() || !q.next()) {
        *failed = true;
        return -1;
    }
    return int(q.value(0).toLongLong());
}

// In key order, the rows on one side of a key: the comparison runs along the key's index (a
// key of the table's own row number is one), with the rows of no key counted apart, as an OR
// of the two would make SQLite read every row. SQLite bounds a range by one term on each side;
// where the query bounds the key on the same side (`AUID <= :rows`) it takes the first term it
// meets, the query's, and reads up to that bound. A row's own key lies within the query's
// bounds, so it is the nearer one: likelihood() marks it the narrower range for the planner
// (it leaves the test's value as it is).
int SqlGridSource::countKeySide(const QVariant& key, bool after, bool* failed) {
    const OrderTerm& t = m_order.first();
    const bool descending = t.descending != after;
    const bool nullsLast = t.nullsLast != after;
    const int beyond = countRows(QStringLiteral("likelihood(") + t.sql +
                                     (descending ? QStringLiteral(" > ") : QStringLiteral(" < ")) +
                                     QStringLiteral(":grid_o0, 0.001)"),
                                 {{QStringLiteral(":grid_o0"), key}}, failed);
    if (*failed || nullsLast) return beyond;
    const int empty = countRows(t.sql + QStringLiteral(" IS NULL"), {}, failed);
    return *failed ? -1 : beyond + empty;
}

// Whether counting along the order's index costs about what the grid's own rows cost: the
// statement steps of the range that holds the grid's first page, per row of that page. A grid
// that shows a small share of the index's rows (a filter another index or a scan answers) steps
// over many rows for each of its own, and counts its rows the planner's way instead.
bool SqlGridSource::rangeCountsPay() {
    if (m_rangeDensity != 0) return m_rangeDensity > 0;
    m_rangeDensity = -1;
    const int last = std::min(m_resultRows, int(kPageRows)) - 1;
    int from = 0;
    while (from <= last && !orderValuesOf(from)) ++from;
    int to = last;
    while (to > from && !orderValuesOf(to)) --to;
    if (to - from < 50) return false;
    QVariantMap binds, upper;
    QString test = orderTuple(">=", *orderValuesOf(from), &binds);
    QString below = orderTuple("<=", *orderValuesOf(to), &upper);
    for (int i = 0; i < m_orderColumns.size(); ++i)
        below.replace(QStringLiteral(":grid_k%1").arg(i), QStringLiteral(":grid_u%1").arg(i));
    for (auto it = upper.cbegin(); it != upper.cend(); ++it)
        binds.insert(
            QString(it.key()).replace(QStringLiteral(":grid_k"), QStringLiteral(":grid_u")),
            it.value());
    GridStatement st =
        statement(QStringLiteral("SELECT COUNT(*) FROM (") + m_body +
                  QStringLiteral(") AS grid_rows WHERE ") + test + QStringLiteral(" AND ") + below);
    QSqlQuery& q = *st;
    if (!st) return false;
    bindAll(q);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bindValue(it.key(), it.value());
    sqlite3_stmt* counted = statementOf(q);
    if (!counted) return false;
    // A kept statement counts the steps of all its runs: this run's alone.
    sqlite3_stmt_status(counted, SQLITE_STMTSTATUS_VM_STEP, 1);
    {
        StepBudget budget(sqliteHandle(m_db), qint64(to - from + 1) * 200 + 10000);
        if (!q.exec() || !q.next()) return false;
    }
    const qint64 steps = sqlite3_stmt_status(counted, SQLITE_STMTSTATUS_VM_STEP, 0);
    q.finish();
    if (steps <= 0 || steps > qint64(to - from + 1) * 40) return false;
    m_rangeDensity = 1;
    return true;
}

// The query and its binds: what a requery of the same result runs again.
QString SqlGridSource::resultName() const {
    QString result = m_body;
    for (auto it = m_query.binds.cbegin(); it != m_query.binds.cend(); ++it)
        result += QLatin1Char('\n') + it.key() + QLatin1Char('=') + it.value().typeName() +
                  QLatin1Char(':') + it.value().toString();
    return result;
}

// Keys of rows spread evenly over the result's smallest to largest whole-number key: the first
// row at or after each of kSamples values between them. Read once a reload (or kept from a
// requery of a result of about the same size), while the database holds what the reload
// counted, by seeks along the key (a key of the table's own row number, or an index); a key that
// is not a whole number, or seeks that step over many rows the result leaves out, give none.
bool SqlGridSource::readSampleKeys() {
    if (m_samplesRead) return !m_sampleKeys.empty();
    m_samplesRead = true;
    m_sampleKeys.clear();
    if (m_resultRows < kSampledRows || keyColumn() < 0) return false;
    // Read for a result of about this size before (a requery of the same query): kept.
    const QString result = resultName();
    const auto kept = m_statements->samples.find(result);
    if (kept != m_statements->samples.end() &&
        std::abs(kept->second.rows - m_resultRows) * 8 <= kept->second.rows) {
        m_sampleKeys = kept->second.keys;
        return true;
    }
    const QString key = quoted(fieldName(keyColumn()));
    const QString from = QStringLiteral(" FROM (") + m_body + QStringLiteral(") AS grid_rows");
    StepBudget budget(sqliteHandle(m_db), qint64(kSamples) * 2000 + 20000);
    // The keys of one statement's rows, each a seek along the key.
    auto keysOf = [&](const QString& sql, const QVariantMap& binds, int count) {
        std::vector<qint64> keys;
        GridStatement st = statement(sql);
        QSqlQuery& q = *st;
        if (!st) return keys;
        bindAll(q);
        for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bindValue(it.key(), it.value());
        if (!q.exec()) return keys;
        while (q.next()) {
            for (int c = 0; c < count; ++c) {
                const QVariant k = q.value(c);
                if (k.typeId() != QMetaType::LongLong) return std::vector<qint64>();
                keys.push_back(k.toLongLong());
            }
        }
        if (q.lastError().isValid()) keys.clear();
        return keys;
    };
    const QString first =
        QStringLiteral("(SELECT ") + key + from + QStringLiteral(" ORDER BY ") + key;
    const std::vector<qint64> ends =
        keysOf(QStringLiteral("SELECT ") + first + QStringLiteral(" LIMIT 1), ") + first +
                   QStringLiteral(" DESC LIMIT 1)"),
               {}, 2);
    if (ends.size() != 2 || ends[1] <= ends[0]) return false;
    // One statement reads the body once: a seek for each of the values it is given.
    QStringList values;
    QVariantMap binds;
    const long double span = static_cast<long double>(ends[1]) - static_cast<long double>(ends[0]);
    for (int i = 0; i < kSamples; ++i) {
        const QString name = QStringLiteral(":grid_a%1").arg(i);
        values << QLatin1Char('(') + name + QLatin1Char(')');
        binds.insert(
            name, qint64(static_cast<long double>(ends[0]) + span * (2 * i + 1) / (2 * kSamples)));
    }
    std::vector<qint64> keys =
        keysOf(QStringLiteral("SELECT (SELECT ") + key + from + QStringLiteral(" WHERE ") + key +
                   QStringLiteral(" >= grid_sample.column1 ORDER BY ") + key +
                   QStringLiteral(" LIMIT 1) FROM (VALUES ") + values.join(QStringLiteral(", ")) +
                   QStringLiteral(") AS grid_sample"),
               binds, 1);
    if (budget.spent() || keys.size() != size_t(kSamples)) return false;
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (m_statements->samples.size() >= 16) m_statements->samples.clear();
    m_statements->samples[result] = {m_resultRows, keys};
    m_sampleKeys = std::move(keys);
    return true;
}

// Whether the place of the row of these order values is guessed cheaper to count from the start
// than from the end: fewer than `share` of the sample rows sort before it, as the database
// compares them (the grid's own test of the rows before a row, run on those rows alone). A guess
// that chooses the end a place is counted from: a wrong one costs time, never a place.
bool SqlGridSource::nearerStart(const QVector<QVariant>& at, double share) {
    if (!readSampleKeys()) return false;
    // In the order of a whole-number key alone the samples compare as the database compares
    // them, here.
    if (m_order.size() == 1 && at.first().typeId() == QMetaType::LongLong &&
        m_order.first().sql == quoted(fieldName(keyColumn()))) {
        const qint64 key = at.first().toLongLong();
        const bool descending = m_order.first().descending;
        const auto before = std::count_if(m_sampleKeys.begin(), m_sampleKeys.end(),
                                          [&](qint64 k) { return descending ? k > key : k < key; });
        return double(before) < share * double(m_sampleKeys.size());
    }
    QVariantMap binds;
    const QString before = rowsBefore(at, false, &binds);
    QStringList names;
    for (size_t i = 0; i < m_sampleKeys.size(); ++i) {
        const QString name = QStringLiteral(":grid_s%1").arg(i);
        names << name;
        binds.insert(name, m_sampleKeys[i]);
    }
    // The samples still in the result, and those of them before the row.
    GridStatement st =
        statement(QStringLiteral("SELECT COUNT(*), TOTAL(CASE WHEN ") + before +
                  QStringLiteral(" THEN 1 END) FROM (") + m_body +
                  QStringLiteral(") AS grid_rows WHERE ") + quoted(fieldName(keyColumn())) +
                  QStringLiteral(" IN (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
    QSqlQuery& q = *st;
    if (!st) return false;
    bindAll(q);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bindValue(it.key(), it.value());
    StepBudget budget(sqliteHandle(m_db), qint64(kSamples) * 1000 + 20000);
    if (!q.exec() || !q.next()) return false;
    return q.value(1).toDouble() < share * q.value(0).toDouble();
}

// How many leading terms of the grid's order a row holds equal to `at`, as the database compares
// them: an expression over the row.
QString SqlGridSource::equalTerms(const QVector<QVariant>& at, QVariantMap* binds) const {
    QStringList sums;
    QString equal;
    for (int i = 0; i < m_orderColumns.size(); ++i) {
        const QString name = QStringLiteral(":grid_q%1").arg(i);
        binds->insert(name, at.at(i));
        if (i > 0) equal += QStringLiteral(" AND ");
        equal += m_order.at(i).sql + QStringLiteral(" = ") + name;
        sums << QStringLiteral("(CASE WHEN ") + equal + QStringLiteral(" THEN 1 ELSE 0 END)");
    }
    return sums.join(QStringLiteral(" + "));
}

// The rows before a row as the count from the start counts them: its ranges of one term each
// and the rows before it by a NULL.
QStringList SqlGridSource::rowsBeforeRanges(const QVector<QVariant>& at, QVariantMap* binds) const {
    QStringList wheres = orderRanges("<", at, binds);
    for (int i = 0; i < m_orderColumns.size(); ++i) wheres << nullPrefixTest(i, at, binds);
    return wheres;
}

// The rows from the row of order values `from` on and before the row of `to`, which sorts after
// it, as ranges of one term each along the order's index, no row in two: the first `equal` terms
// of both rows are equal as the database compares them, the next one is not. NULLs sort first.
QStringList SqlGridSource::rowsBetween(const QVector<QVariant>& from, const QVector<QVariant>& to,
                                       int equal, QVariantMap* binds) const {
    const int terms = int(m_orderColumns.size());
    auto bound = [&](char side, int i) {
        const QString name = QStringLiteral(":grid_%1%2").arg(QLatin1Char(side)).arg(i);
        binds->insert(name, (side == 'f' ? from : to).at(i));
        return name;
    };
    auto term = [&](int i) { return m_order.at(i).sql; };
    QString prefix;
    for (int i = 0; i < equal; ++i)
        prefix += term(i) + QStringLiteral(" = ") + bound('f', i) + QStringLiteral(" AND ");
    // The rows whose first unequal term lies between the two rows' values of it ...
    QStringList ranges{prefix + term(equal) +
                       (equal == terms - 1 ? QStringLiteral(" >= ") : QStringLiteral(" > ")) +
                       bound('f', equal) + QStringLiteral(" AND ") + term(equal) +
                       QStringLiteral(" < ") + bound('t', equal)};
    // ... the rows from `from` on among those of its value of that term ...
    QString same = prefix + term(equal) + QStringLiteral(" = ") + bound('f', equal);
    for (int k = equal + 1; k < terms; ++k) {
        ranges << same + QStringLiteral(" AND ") + term(k) +
                      (k == terms - 1 ? QStringLiteral(" >= ") : QStringLiteral(" > ")) +
                      bound('f', k);
        same += QStringLiteral(" AND ") + term(k) + QStringLiteral(" = ") + bound('f', k);
    }
    // ... and the rows before `to` among those of its value of it.
    same = prefix + term(equal) + QStringLiteral(" = ") + bound('t', equal);
    for (int k = equal + 1; k < terms; ++k) {
        ranges << same + QStringLiteral(" AND ") + term(k) + QStringLiteral(" < ") + bound('t', k);
        ranges << same + QStringLiteral(" AND ") + term(k) + QStringLiteral(" IS NULL");
        same += QStringLiteral(" AND ") + term(k) + QStringLiteral(" = ") + bound('t', k);
    }
    return ranges;
}

// Whether a statement reads only indexes that hold every column it uses, in the grid's order:
// no table's rows looked up for each row, no sort.
bool SqlGridSource::milestonesPlanned(const QString& sql) {
    GridStatement st = statement(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    QSqlQuery& q = *st;
    if (!st) return false;
    bindAll(q);
    if (!q.exec()) return false;
    bool indexed = false;
    while (q.next()) {
        const QString step = q.value(3).toString();
        if (step.startsWith(QLatin1String("USE TEMP B-TREE"))) return false;
        if (!step.startsWith(QLatin1String("SEARCH ")) && !step.startsWith(QLatin1String("SCAN ")))
            continue;
        if (step.startsWith(QLatin1String("SCAN (")) || step == QLatin1String("SCAN CONSTANT ROW"))
            continue;
        if (!step.contains(QLatin1String(" USING COVERING INDEX "))) return false;
        indexed = true;
    }
    return indexed && !q.lastError().isValid();
}

// Counts the result as a chain of jumps along the order's index, each over a fixed number of
// rows (an OFFSET, which steps over rows without reading them, faster than a count), from the
// first row of one value of the order's first term to the first row of the value it lands on.
// Each such row is a milestone: its place is exact, and a later place is counted from the
// nearest one before it, over one jump's rows at most (milestoneRowOf). Only in an order of
// several result columns (ascending, NULLs first) that a covering index gives, for a result not
// known to be under kMilestoneRows rows (a short list's places cost less than its jumps); each jump
// within a bound of its steps (a filter the index does not hold steps over many rows a jump); false
// otherwise, and the result is counted in one piece. Whether it paid is kept for a requery of the
// same result.
bool SqlGridSource::countByMilestones(qint64* total, std::vector<Milestone>* milestones) {
    const int terms = int(m_orderColumns.size());
    sqlite3* handle = sqliteHandle(m_db);
    if (!handle || !m_totalOrder || keyColumn() < 0 || terms < 2 || terms != m_order.size() ||
        !m_query.countSql.isEmpty())
        return false;
    const QString result = resultName() + m_orderBy;
    auto& known = m_statements->milestoneRows;
    const auto kept = known.find(result);
    if (kept != known.end() && kept->second < kMilestoneRows) return false;
    auto remember = [&](qint64 rows) {
        if (known.size() >= 16 && !known.count(result)) known.clear();
        known[result] = rows;
    };
    const QString& first = m_order.first().sql;
    const QString from = QStringLiteral(" FROM (") + m_body + QStringLiteral(") AS grid_rows");
    QStringList columns{quoted(fieldName(keyColumn()))};
    for (const OrderTerm& t : m_order) columns << t.sql;
    const QString select = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "));
    // The first row of the order from a value of its first term on, `skip` rows on. (Each
    // statement here is planned as the pages are, with a bound LIMIT: a LIMIT of 1 written out
    // may be planned as a sort of the rows.)
    const QString jumpSql = select + QStringLiteral(", ") + first + QStringLiteral(" = :grid_g") +
                            from + QStringLiteral(" WHERE ") + first +
                            QStringLiteral(" >= :grid_g") + m_orderBy +
                            QStringLiteral(" LIMIT :grid_limit OFFSET :grid_skip");
    if (kept == known.end() && !milestonesPlanned(jumpSql)) {
        remember(-1);
        return false;
    }
    // A row of the result by one statement: its key and order values, and one more value.
    struct Row {
        bool found = false;
        qint64 key = 0;
        QVector<QVariant> at;
        QVariant extra;
    };
    bool failed = false;
    auto rowOf = [&](const QString& sql, const QVariantMap& binds) {
        Row row;
        GridStatement st = statement(sql);
        QSqlQuery& q = *st;
        if (!st) {
            failed = true;
            return row;
        }
        bindAll(q);
        for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bindValue(it.key(), it.value());
        q.bindValue(QStringLiteral(":grid_limit"), 1);
        if (!q.exec()) {
            failed = true;
            return row;
        }
        if (q.next()) {
            const QVariant k = q.value(0);
            row.found = k.typeId() == QMetaType::LongLong;
            failed = !row.found;
            row.key = k.toLongLong();
            for (int i = 0; i < terms; ++i) row.at << q.value(i + 1);
            if (q.record().count() > terms + 1) row.extra = q.value(terms + 1);
        }
        if (q.lastError().isValid()) failed = true;
        return row;
    };
    std::vector<Milestone> marks;
    qint64 place = 0;  // of the current milestone
    qint64 counted = -1;
    {
        StepBudget budget(handle, 100000);
        // NULLs of the first term come first; the chain starts at the first row of a value.
        place = countRows(first + QStringLiteral(" IS NULL"), {}, &failed);
        // (Read as the pages are: `IS NOT NULL` may be planned as a sort of the rows.)
        Row start = failed ? Row()
                           : rowOf(select + from + m_orderBy +
                                       QStringLiteral(" LIMIT :grid_limit OFFSET :grid_skip"),
                                   {{QStringLiteral(":grid_skip"), place}});
        if (start.found && (!start.at.first().isValid() || start.at.first().isNull()))
            failed = true;
        if (failed || budget.spent()) {
            if (budget.spent()) remember(-1);
            return false;
        }
        if (!start.found) return false;
        marks.push_back({int(place), start.key, start.at});
    }
    // The first row of the value the chain is at; the row a jump lands on is a milestone too.
    Milestone mark = marks.back();
    while (counted < 0) {
        const qint64 step = std::max<qint64>(2048, place / 8);
        StepBudget budget(handle, step * 40 + 50000);
        QVariantMap binds{{QStringLiteral(":grid_g"), mark.at.first()},
                          {QStringLiteral(":grid_skip"), step}};
        const Row landed = rowOf(jumpSql, binds);
        const Milestone jumped{int(std::min<qint64>(place + step, std::numeric_limits<int>::max())),
                               landed.key, landed.at};
        if (!failed && !landed.found) {
            // The rest of the result, from this milestone on: a range with no end to test.
            counted = place + countRows(first + QStringLiteral(" >= :grid_g"),
                                        {{QStringLiteral(":grid_g"), mark.at.first()}}, &failed);
        } else if (!failed && landed.extra.toInt() == 1) {
            // A value of more rows than a jump: the chain goes on after its rows.
            const QVariantMap same{{QStringLiteral(":grid_g"), mark.at.first()}};
            const qint64 rows = countRows(first + QStringLiteral(" = :grid_g"), same, &failed);
            const Row next = failed ? Row()
                                    : rowOf(select + from + QStringLiteral(" WHERE ") + first +
                                                QStringLiteral(" > :grid_g") + m_orderBy +
                                                QStringLiteral(" LIMIT :grid_limit"),
                                            same);
            if (!failed && !next.found) counted = place + rows;
            if (!failed && rows <= step) failed = true;
            if (!failed) marks.push_back(jumped);
            if (!failed && next.found) {
                place += rows;
                mark = {int(place), next.key, next.at};
                marks.push_back(mark);
            }
        } else if (!failed) {
            // Back to the first row of the value it landed on: the rows of that value before it
            // are counted, as few as a jump's rows at most.
            QVariantMap before;
            const QString test =
                first + QStringLiteral(" = :grid_g AND ") + rowsBefore(landed.at, false, &before);
            before.insert(QStringLiteral(":grid_g"), landed.at.first());
            const qint64 back = countRows(test, before, &failed);
            const Row next = failed ? Row()
                                    : rowOf(select + from + QStringLiteral(" WHERE ") + first +
                                                QStringLiteral(" >= :grid_g") + m_orderBy +
                                                QStringLiteral(" LIMIT :grid_limit"),
                                            {{QStringLiteral(":grid_g"), landed.at.first()}});
            const qint64 at = place + step - back;
            if (!failed && (!next.found || at <= place || back < 0)) failed = true;
            if (!failed) {
                place = at;
                mark = {int(place), next.key, next.at};
                marks.push_back(mark);
                if (back > 0) marks.push_back(jumped);
            }
        }
        if (budget.spent()) {
            remember(-1);
            return false;
        }
        if (failed || place > std::numeric_limits<int>::max()) return false;
    }
    remember(counted);
    // Only milestones of no NULL value bound a count of the rows after them.
    marks.erase(std::remove_if(marks.begin(), marks.end(),
                               [](const Milestone& m) {
                                   return std::any_of(m.at.begin(), m.at.end(),
                                                      [](const QVariant& v) {
                                                          return !v.isValid() || v.isNull();
                                                      });
                               }),
                marks.end());
    *total = counted;
    *milestones = std::move(marks);
    return true;
}

// The place of the row of these order values (none NULL) counted from the nearest row before it
// whose place the reload counted, while the database holds what the reload counted: the rows of
// one piece of the result at most. -2 when it is not answered here.
int SqlGridSource::milestoneRowOf(const QVector<QVariant>& at, bool* failed) {
    const int marks = int(m_milestones.size());
    const int terms = int(m_orderColumns.size());
    sqlite3* handle = sqliteHandle(m_db);
    if (marks < 2 || !handle || !sameResultAsReloaded()) return -2;
    // Which of those rows sort before the row, and how many terms each shares with it.
    std::vector<int> before(size_t(marks), -1), equal(size_t(marks), -1);
    {
        QVariantMap binds;
        const QString key = quoted(fieldName(keyColumn()));
        const QString test = rowsBeforeRanges(at, &binds).join(QStringLiteral(") OR ("));
        const QString shared = equalTerms(at, &binds);
        QStringList names;
        for (int i = 0; i < marks; ++i) {
            const QString name = QStringLiteral(":grid_s%1").arg(i);
            names << name;
            binds.insert(name, m_milestones[size_t(i)].key);
        }
        GridStatement st = statement(
            QStringLiteral("SELECT ") + key + QStringLiteral(", CASE WHEN (") + test +
            QStringLiteral(") THEN 1 ELSE 0 END, ") + shared + QStringLiteral(" FROM (") + m_body +
            QStringLiteral(") AS grid_rows WHERE ") + key + QStringLiteral(" IN (") +
            names.join(QStringLiteral(", ")) + QLatin1Char(')'));
        QSqlQuery& q = *st;
        if (!st) return -2;
        bindAll(q);
        for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bindValue(it.key(), it.value());
        StepBudget budget(handle, qint64(marks) * 1000 + 20000);
        if (!q.exec()) return -2;
        while (q.next()) {
            const QVariant k = q.value(0);
            if (k.typeId() != QMetaType::LongLong) return -2;
            int i = 0;
            while (i < marks && m_milestones[size_t(i)].key != k.toLongLong()) ++i;
            if (i == marks || before[size_t(i)] >= 0) return -2;
            before[size_t(i)] = q.value(1).toInt();
            equal[size_t(i)] = q.value(2).toInt();
        }
        if (q.lastError().isValid()) return -2;
    }
    // The rows before it come first, as the database sorted them.
    int next = 0;
    while (next < marks && before[size_t(next)] == 1) ++next;
    for (int i = next; i < marks; ++i)
        if (before[size_t(i)] != 0) return -2;
    if (next < marks && equal[size_t(next)] == terms) return m_milestones[size_t(next)].place;
    const int start = next == 0 ? 0 : m_milestones[size_t(next - 1)].place;
    const int end = next == marks ? m_resultRows : m_milestones[size_t(next)].place;
    int row = -1;
    {
        StepBudget budget(handle, qint64(end - start) * 40 + 50000);
        QVariantMap binds;
        if (next == 0) {
            row = countSum(rowsBeforeRanges(at, &binds), binds, failed);
        } else {
            const int shared = equal[size_t(next - 1)];
            if (shared < 0 || shared >= terms) return -2;
            row =
                start + countSum(rowsBetween(m_milestones[size_t(next - 1)].at, at, shared, &binds),
                                 binds, failed);
        }
        if (*failed && budget.spent()) {
            *failed = false;
            return -2;
        }
    }
    if (*failed) return -1;
    // A place outside its piece cannot be: the rows are not what the reload counted.
    if (row < start || row >= end) return -2;
    return row;
}

// The place of a row from one range of the order's index: the rows from the row on, or the rows
// before it (those before it by a NULL apart), whichever end the row is guessed nearer
// (nearerStart); only the rows before it once the database no longer holds what the reload
// counted. A range read along an index visits the table's rows out of their order, several times
// the cost of a count that reads them in order, and along an index of the whole table it may
// cost far more than the grid's own rows when the grid shows a few of them: each count is
// bounded by about the steps of half the grid's rows; -2 when both ran out, and the grid's rows
// are counted the planner's own way.
int SqlGridSource::rangeRowOfOrderValues(const QVector<QVariant>& at, bool* failed) {
    sqlite3* handle = sqliteHandle(m_db);
    const qint64 rows = m_resultRows;
    // Each count: the place, -1 when it failed, -2 when it ran out of steps.
    auto fromEnd = [&]() {
        QVariantMap binds;
        bool spent = false;
        int from = -1;
        {
            StepBudget budget(handle, rows * 10 + 50000);
            from = countSum(orderRanges(">=", at, &binds), binds, failed);
            spent = budget.spent();
        }
        if (!*failed) return m_resultRows - from;
        if (!spent) return -1;
        *failed = false;
        return -2;
    };
    auto fromStart = [&]() {
        bool spent = false;
        int before = 0;
        {
            StepBudget budget(handle, rows * 10 + 50000);
            QVariantMap binds;
            before = countSum(orderRanges("<", at, &binds), binds, failed);
            for (int i = 0; !*failed && i < m_orderColumns.size(); ++i) {
                QVariantMap nullBinds;
                before += countRows(nullPrefixTest(i, at, &nullBinds), nullBinds, failed);
            }
            spent = budget.spent();
        }
        if (!*failed) return before;
        if (!spent) return -1;
        *failed = false;
        return -2;
    };
    if (!sameResultAsReloaded()) return fromStart();
    // From the end nearer the row first.
    // A count of the rows before a row along an index of texts compares each row's text with its
    // upper bound: it costs about half as much again a row as a count of the rows after it, so
    // the start is chosen for a row in the first two fifths.
    const bool startFirst = nearerStart(at, 0.4);
    const int row = startFirst ? fromStart() : fromEnd();
    if (row != -2) return row;
    return startFirst ? fromEnd() : fromStart();
}

// The place in the database's result, in the grid's order, of the row whose order values are
// `at`: the number of rows before it. In key order, while the database holds what the reload
// counted, the rows after it are counted instead unless the row is guessed in the first two
// fifths (nearerStart); either count is bounded by the key (countKeySide). Where the query bounds
// the key from above, a count from the start tests that bound on every row (a count from the key
// on ends its range there): it costs about half as much again a row.
int SqlGridSource::rowOfOrderValues(const QVector<QVariant>& at, bool* failed) {
    const bool keyOrder = m_order.size() == 1 && !at.first().isNull() &&
                          m_order.first().sql == quoted(fieldName(keyColumn()));
    bool anyNull = false;
    for (const QVariant& v : at) anyNull = anyNull || !v.isValid() || v.isNull();
    if (!keyOrder && keysetOrder() && !anyNull && (!m_milestones.empty() || rangeCountsPay())) {
        int row = m_milestones.empty() ? -2 : milestoneRowOf(at, failed);
        if (*failed) return -1;
        if (row == -2 && rangeCountsPay()) row = rangeRowOfOrderValues(at, failed);
        if (*failed) return -1;
        if (row == -2) {
            QVariantMap binds;
            row = countRows(rowsBefore(at, false, &binds), binds, failed);
            if (*failed) return -1;
        }
        // A page read there can start from this row.
        if (row >= 0 && row < m_resultRows && !isRowRead(row)) {
            if (m_anchors.size() >= 1000) m_anchors.clear();
            m_anchors[row] = at;
        }
        return row;
    }
    if (!keyOrder) {
        QVariantMap binds;
        const QString before = rowsBefore(at, false, &binds);
        return countRows(before, binds, failed);
    }
    if (sameResultAsReloaded() && !nearerStart(at, 0.4)) {
        const int rowsAfter = countKeySide(at.first(), true, failed);
        return *failed ? -1 : m_resultRows - 1 - rowsAfter;
    }
    return countKeySide(at.first(), false, failed);
}

// A key the grid has not read: its first row in the database, in the grid's order, and that
// row's place, when the grid would show it there (a row the grid has read there shows another
// key; a place past the grid's rows is not shown).
int SqlGridSource::databaseRowOfKey(const QString& wanted, bool* failed) {
    const QString key = quoted(fieldName(keyColumn()));
    QStringList columns{key};
    for (const OrderTerm& t : m_order) columns << t.sql;
    qint64 number = 0;
    const bool isNumber = numberText(wanted, &number);
    // A whole number may be stored as text in a column without a type.
    GridStatement st = statement(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                 QStringLiteral(" FROM (") + m_body +
                                 QStringLiteral(") AS grid_rows WHERE ") + key +
                                 (isNumber ? QStringLiteral(" IN (:grid_key, :grid_key_text)")
                                           : QStringLiteral(" = :grid_key")) +
                                 m_orderBy);
    QSqlQuery& q = *st;
    if (!st) {
        *failed = true;
        return -1;
    }
    bindAll(q);
    q.bindValue(QStringLiteral(":grid_key"), isNumber ? QVariant(number) : QVariant(wanted));
    if (isNumber) q.bindValue(QStringLiteral(":grid_key_text"), wanted);
    if (!q.exec()) {
        *failed = true;
        return -1;
    }
    // The column compares by its own affinity and collation; bookmarks compare as exact text.
    while (q.next()) {
        if (q.value(0).toString() != wanted) continue;
        QVector<QVariant> at(m_order.size());
        for (int i = 0; i < at.size(); ++i) at[i] = q.value(i + 1);
        q.finish();
        const int row = rowOfOrderValues(at, failed);
        return *failed || row < 0 || row >= m_resultRows || isRowRead(row) ? -1 : row;
    }
    return -1;
}

// Whether no row of the result holds a blob in this column now, as an index of the column tells
// at once: blobs sort after every other value, so the greatest value is a blob when there is
// one. False when the column has no index that tells it within a few steps (noted until the
// next reload).
bool SqlGridSource::holdsNoBlob(int column) {
    if (m_blobsUntold.contains(column)) return false;
    const QString c = quoted(fieldName(column));
    GridStatement st =
        statement(QStringLiteral("SELECT typeof(") + c + QStringLiteral(") FROM (") + m_body +
                  QStringLiteral(") AS grid_rows ORDER BY ") + c + QStringLiteral(" DESC LIMIT 1"));
    QSqlQuery& q = *st;
    if (!st) return false;
    bindAll(q);
    StepBudget budget(sqliteHandle(m_db), 5000);
    if (!q.exec()) {
        if (budget.spent()) m_blobsUntold.insert(column);
        return false;
    }
    if (!q.next()) return !q.lastError().isValid();
    return q.value(0).toString() != QLatin1String("blob");
}

// A find in the grid's order: the rows read answer with what they show, the others with what
// the database holds, the first candidate of the find's test in the grid's order that the
// grid has not read and that gridValuesMatch accepts, placed by counting.
int SqlGridSource::databaseFind(int column, const QVariant& wanted, const FindTest& test,
                                bool* failed) {
    settleMap();
    int found = -1;
    int firstUnread = -1;
    for (int r = 0; r < rowCount(); ++r) {
        const auto& slot = m_rows[size_t(r)];
        if (!slot) {
            if (firstUnread < 0) firstUnread = r;
            continue;
        }
        if (gridValuesMatch(slot->value(column), wanted)) {
            found = r;
            break;
        }
    }
    if (firstUnread < 0 || (found >= 0 && found < firstUnread)) return found;
    QStringList columns{quoted(fieldName(keyColumn())), quoted(fieldName(column))};
    for (const OrderTerm& t : m_order) columns << t.sql;
    const QString& where = test.where != test.sql && holdsNoBlob(column) ? test.where : test.sql;
    // In an order of several terms an index over them would be read along the whole table to
    // the first candidate, also for a grid of a few of its rows: the candidates of the grid's
    // rows are sorted instead. In key order the rows come in that order as they are read.
    GridStatement st = statement(
        QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") +
        m_body + QStringLiteral(") AS grid_rows WHERE ") + where +
        (m_order.size() > 1 ? QStringLiteral(" ORDER BY ") + orderSql(true) : m_orderBy));
    QSqlQuery& q = *st;
    if (!st) {
        *failed = true;
        return -1;
    }
    bindAll(q);
    for (auto it = test.binds.cbegin(); it != test.binds.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec()) {
        *failed = true;
        return -1;
    }
    while (q.next()) {
        if (!gridValuesMatch(q.value(1), wanted)) continue;
        const int mapped = mappedRow(q.value(0).toString());
        if (isRowRead(mapped)) continue;  // read: it shows what it read
        int row = -1;
        if (mapped >= 0 && sameResultAsReloaded()) {
            row = mapped;  // mapped when the reload counted the rows
        } else {
            QVector<QVariant> at(m_order.size());
            for (int i = 0; i < at.size(); ++i) at[i] = q.value(i + 2);
            row = rowOfOrderValues(at, failed);
        }
        if (*failed) return -1;
        if (row >= m_resultRows || (found >= 0 && row >= found)) break;
        if (row < 0 || isRowRead(row)) continue;  // the grid shows another row there
        found = row;
        break;
    }
    const bool broken = q.lastError().isValid();
    q.finish();
    if (broken) *failed = true;
    return found;
}

QVariant SqlGridSource::value(int row, int column) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    if (!m_rows[size_t(row)]) {
        loadPage(row);
        if (!m_rows[size_t(row)]) setRow(row, QVector<QVariant>(columnCount()));
    }
    return m_rows[size_t(row)]->value(column);
}

std::optional<QVector<QVariant>> SqlGridSource::readByKey(const QVariant& key, QString* error) {
    GridStatement st =
        statement(wrapped() + QStringLiteral(" WHERE ") + quoted(fieldName(keyColumn())) +
                  QStringLiteral(" = :grid_key LIMIT 1"));
    QSqlQuery& q = *st;
    if (!st) {
        setError(error, q.lastError().text());
        return std::nullopt;
    }
    bindAll(q);
    q.bindValue(QStringLiteral(":grid_key"), key);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return std::nullopt;
    }
    if (!q.next()) {
        setError(error, QStringLiteral("The row is no longer in the database."));
        return std::nullopt;
    }
    QVector<QVariant> values(columnCount());
    for (int c = 0; c < columnCount(); ++c) values[c] = q.value(c);
    return values;
}

bool SqlGridSource::writeField(const QVariant& key, const QString& field, const QVariant& value,
                               QString* error) {
    if (m_query.updateTable.isEmpty() || keyColumn() < 0) {
        setError(error, QStringLiteral("The grid is read-only."));
        return false;
    }
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("UPDATE ") + quoted(m_query.updateTable) +
                   QStringLiteral(" SET ") + quoted(field) +
                   QStringLiteral(" = :grid_value WHERE ") + quoted(tableField(keyColumn())) +
                   QStringLiteral(" = :grid_key"))) {
        setError(error, q.lastError().text());
        return false;
    }
    q.bindValue(QStringLiteral(":grid_value"), value);
    q.bindValue(QStringLiteral(":grid_key"), key);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    if (q.numRowsAffected() < 1) {
        setError(error, QStringLiteral("The row is no longer in the database."));
        return false;
    }
    m_orderMayDiffer = true;
    return true;
}

bool SqlGridSource::setValue(int row, int column, const QVariant& value, QString* error) {
    if (!canEdit() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        setError(error, QStringLiteral("The grid is read-only."));
        return false;
    }
    const QVariant key = bookmark(row);
    if (!writeField(key, tableField(column), value, error)) return false;
    QString ignored;
    if (auto values = readByKey(key, &ignored)) {
        setRow(row, std::move(*values));
    } else {
        QVector<QVariant> kept = *m_rows[size_t(row)];
        kept.replace(column, value);
        setRow(row, std::move(kept));
    }
    return true;
}

QVariant SqlGridSource::bookmark(int row) {
    const int key = keyColumn();
    if (key < 0) return row + 1;
    return value(row, key);
}

int SqlGridSource::rowOfBookmark(const QVariant& bookmark) {
    const int key = keyColumn();
    if (key < 0) {
        const int row = bookmark.toInt() - 1;
        return row >= 0 && row < rowCount() ? row : -1;
    }
    settleMap();
    const QString wanted = bookmark.toString();
    const int row = mappedRow(wanted);
    // A key mapped by the reload and not read since holds its place while the database holds
    // what the reload counted.
    if (row >= 0 && (!m_totalOrder || isRowRead(row) || sameResultAsReloaded())) return row;
    if (m_totalOrder) {
        bool failed = false;
        const int found = databaseRowOfKey(wanted, &failed);
        if (!failed) return found;
    }
    if (m_keysScanned >= m_resultRows) return row;
    const int scanned = m_orderMayDiffer ? -2 : scanKeysFor(wanted);
    if (scanned != -2) return scanned;
    // A key column the statement cannot name (two result columns of one name): every row.
    for (int r = 0; r < rowCount(); ++r) {
        if (value(r, key).toString() == wanted) return r;
    }
    return -1;
}

int SqlGridSource::rowOfReadBookmark(const QVariant& bookmark) {
    if (keyColumn() < 0) return rowOfBookmark(bookmark);
    settleMap();
    const int row = mappedRow(bookmark.toString());
    return isRowRead(row) ? row : -1;
}

int SqlGridSource::findRow(int column, const QVariant& wanted) {
    if (column < 0 || column >= columnCount()) return -1;
    // A whole number on the key column is one key's row, which the map or the key's own index
    // answers without reading the rows before it (cards find their rows this way).
    if (column == keyColumn() && wanted.isValid() && !wanted.isNull() &&
        wanted.typeId() != QMetaType::QString && wanted.typeId() != QMetaType::Bool) {
        bool whole = false;
        const double number = wanted.toDouble(&whole);
        if (whole && std::isfinite(number) && std::abs(number) < 9.0e15 &&
            number == std::floor(number)) {
            // The row's key reads as that number (the map keeps keys as text), so a row not read
            // yet needs no reading to be checked.
            const int row = rowOfBookmark(QVariant(qlonglong(number)));
            if (row < 0) return -1;
            if (!isRowRead(row) || gridValuesMatch(value(row, column), wanted)) return row;
        }
    }
    bool failed = false;
    const FindTest test(quoted(fieldName(column)), wanted);
    // A test that holds for every row leaves every row to the check in C++: the walk below
    // reads them faster than a statement handing each over.
    if (m_totalOrder && keyColumn() >= 0 && test.sql != QLatin1String("1")) {
        const int row = databaseFind(column, wanted, test, &failed);
        if (!failed) return row;
        failed = false;
    }
    if (m_orderMayDiffer) return GridSource::findRow(column, wanted);
    int row = findInResult(column, wanted, test, &failed);
    // A column name the test cannot name (two result columns of one name): every row is
    // checked in C++.
    if (failed) row = findInResult(column, wanted, FindTest(), &failed);
    if (failed) return GridSource::findRow(column, wanted);
    if (row >= 0) return row;
    for (int r = m_resultRows; r < rowCount(); ++r) {
        if (gridValuesMatch(value(r, column), wanted)) return r;
    }
    return -1;
}

bool SqlGridSource::refreshRow(int row, QString* error) {
    if (row < 0 || row >= rowCount()) return false;
    if (keyColumn() < 0) {
        m_rows.slot(size_t(row)).reset();
        return true;
    }
    auto values = readByKey(bookmark(row), error);
    if (!values) return false;
    setRow(row, std::move(*values));
    return true;
}

bool SqlGridSource::deleteRow(int row, QString* error) {
    if (!canEdit() || row < 0 || row >= rowCount()) {
        setError(error, QStringLiteral("The grid is read-only."));
        return false;
    }
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("DELETE FROM ") + quoted(m_query.updateTable) +
                   QStringLiteral(" WHERE ") + quoted(tableField(keyColumn())) +
                   QStringLiteral(" = :grid_key"))) {
        setError(error, q.lastError().text());
        return false;
    }
    q.bindValue(QStringLiteral(":grid_key"), bookmark(row));
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    m_rows.erase(size_t(row));
    m_anchors.clear();
    if (row < m_resultRows) --m_resultRows;
    m_mapStale = true;
    return true;
}

QVariant SqlGridSource::insertRow(const QVariantMap& values, QString* error) {
    if (!canEdit()) {
        setError(error, QStringLiteral("The grid is read-only."));
        return {};
    }
    QSqlQuery q(m_db);
    QString sql = QStringLiteral("INSERT INTO ") + quoted(m_query.updateTable);
    if (values.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList names, binds;
        int i = 0;
        for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
            names << quoted(it.key());
            binds << QStringLiteral(":grid_v%1").arg(i);
        }
        sql += QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
               binds.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (!q.prepare(sql)) {
        setError(error, q.lastError().text());
        return {};
    }
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        q.bindValue(QStringLiteral(":grid_v%1").arg(i), it.value());
    }
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return {};
    }
    QVariant key = values.value(tableField(keyColumn()));
    if (!key.isValid() || key.isNull()) key = q.lastInsertId();
    QString ignored;
    auto row = readByKey(key, &ignored);
    m_rows.push_back(std::nullopt);
    setRow(int(m_rows.size()) - 1, row ? std::move(*row) : QVector<QVariant>(columnCount()));
    m_orderMayDiffer = true;
    return key;
}

bool SqlGridSource::sort(int column, Qt::SortOrder order, bool numeric, QString* error) {
    if (column < 0 || column >= columnCount()) return false;
    const QString name = quoted(fieldName(column));
    OrderTerm by;
    by.sql = numeric ? QStringLiteral("CAST(") + name + QStringLiteral(" AS REAL)") : name;
    by.descending = by.nullsLast = order == Qt::DescendingOrder;
    QVector<OrderTerm> terms{by};
    // Rows of one value follow their key, so that they keep their places from page to page.
    const int key = keyColumn();
    m_totalOrder = key >= 0;
    if (key >= 0 && key != column) terms << OrderTerm{quoted(fieldName(key)), false, false};
    setOrder(std::move(terms));
    m_rows.forgetAll();
    return reload(error);
}

// ---------------------------------------------------------------------------------------------

void UnboundGridSource::setRowCount(int rows) {
    m_rowCount = std::max(0, rows);
    m_cache.clear();
}

QString UnboundGridSource::fieldName(int column) const {
    if (column < 0 || column >= columns.size()) return {};
    const Column& c = columns.at(column);
    return c.key.isEmpty() ? c.caption : c.key;
}

QVariant UnboundGridSource::value(int row, int column) {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= columns.size()) return {};
    auto it = m_cache.find(row);
    if (it == m_cache.end()) {
        GridRowValues values(int(columns.size()));
        if (provider) provider(row + 1, values);
        it = m_cache.insert(row, values.values());
    }
    return it->value(column);
}

bool UnboundGridSource::setValue(int row, int column, const QVariant& value, QString* error) {
    if (!writer || row < 0 || row >= m_rowCount) {
        setError(error, QStringLiteral("The grid is read-only."));
        return false;
    }
    if (!writer(row + 1, column + 1, value)) {
        setError(error, QStringLiteral("The value was refused."));
        return false;
    }
    m_cache.remove(row);
    return true;
}

int UnboundGridSource::rowOfBookmark(const QVariant& bookmark) {
    const int row = bookmark.toInt() - 1;
    return row >= 0 && row < m_rowCount ? row : -1;
}

bool UnboundGridSource::deleteRow(int row, QString*) {
    if (row < 0 || row >= m_rowCount) return false;
    --m_rowCount;
    m_cache.clear();
    return true;
}

}  // namespace brivon::ui
