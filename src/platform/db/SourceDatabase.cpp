/*
 * Opens an SQLite or Jet file for reading and offers both through the same calls: lists of tables
 * and columns, filtered and ordered rows, counts and a damage check. open() picks the engine from
 * the file's kind, and later calls branch on which of the two handles is set. SQLite tables are
 * read through a Query, row by row as the caller steps. Jet tables are read whole through libmdb,
 * decoded, filtered and sorted in memory. Table and column names given by callers are first
 * matched without regard to case to the names stored in the file.
 */
#include "platform/db/SourceDatabase.h"

#include <mdbtools.h>

#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/db/Query.h"
#include "platform/db/TextCompare.h"

namespace brivon::db {

namespace {

// Gives the position of the first match without regard to case, or -1; callers use it to get back
// the spelling stored in the file.
int findName(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Bool counts as a number, so a filter given as a bool can be compared with the 0 and -1 that
// Jet's yes/no columns are read as.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Bool:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
            return true;
        default:
            return false;
    }
}

// Jet's ordering of two values: Null first, numbers as numbers, texts without regard to case.
int compareValues(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // If either side is binary, both are compared byte by byte.
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() < b.toByteArray() ? -1
                                                 : (a.toByteArray() == b.toByteArray() ? 0 : 1);
    // A number against a text compares by value when the text reads as a number: 5 comes before
    // "12", and the sign is turned round when the text is on the left. A text that is no number
    // sorts after every number.
    if (isNumber(a) != isNumber(b)) {
        bool ok = false;
        const double x = (isNumber(a) ? a : b).toDouble();
        const double y = (isNumber(a) ? b : a).toString().toDouble(&ok);
        if (!ok) return isNumber(a) ? -1 : 1;
        const int c = x < y ? -1 : (x > y ? 1 : 0);
        return isNumber(a) ? c : -c;
    }
    return compareText(a.toString(), b.toString());
}

// Puts the value together byte by byte, so neither the alignment of `p` in the page nor the
// machine's byte order matters.
quint32 le32(const unsigned char* p) {
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// The rows of a Jet table, read whole (an importer's table is small beside memory).
class MemoryRows final : public SourceRows {
public:
    MemoryRows(QStringList columns, QList<QVariantList> rows, QString error = {})
        : m_rows(std::move(rows)) {
        // These two members belong to the base class, so they are set in the body and not in the
        // initialiser list.
        m_columns = std::move(columns);
        m_error = std::move(error);
    }
    // The position starts at -1, so the first call moves onto row 0 and a value read before it is
    // invalid.
    bool next() override { return ++m_at < m_rows.size(); }
    qint64 size() const override { return m_rows.size(); }
    // Any row or column out of range gives an invalid QVariant, which also covers the -1 that an
    // unknown column name produces.
    QVariant value(int index) const override {
        if (m_at < 0 || m_at >= m_rows.size() || index < 0 || index >= m_rows[m_at].size())
            return {};
        return m_rows[m_at][index];
    }

private:
    QList<QVariantList> m_rows;
    qsizetype m_at = -1;
};

}  // namespace

// Walks `from` to its end and copies its rows, so the result no longer depends on the statement
// behind it. The error is taken after the loop: a failure in mid-walk travels with the rows read
// before it, and callers need to look at it.
std::unique_ptr<SourceRows> readWhole(SourceRows& from) {
    QList<QVariantList> rows;
    const qsizetype width = from.columns().size();
    while (from.next()) {
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i) row.append(from.value(i));
        rows.append(std::move(row));
    }
    return std::make_unique<MemoryRows>(from.columns(), std::move(rows), from.error());
}

namespace {

class SqliteRows final : public SourceRows {
public:
    // Prepares and executes at once, so a bad statement shows in ok() before any row is asked for;
    // the column names come from the executed statement.
    SqliteRows(Connection& c, const QString& sql, const Fields& binds) : m_query(c) {
        if (!m_query.prepare(sql) || !m_query.exec(binds)) {
            m_error = m_query.error();
            return;
        }
        const QSqlRecord r = m_query.record();
        for (int i = 0; i < r.count(); ++i) m_columns.append(r.fieldName(i));
    }
    bool ok() const { return m_error.isEmpty(); }
    // An error ends the walk for good and is copied to m_error, the only thing that tells it from
    // the normal end.
    bool next() override {
        if (!m_error.isEmpty()) return false;
        if (m_query.next()) return true;
        if (!m_query.ok()) m_error = m_query.error();
        return false;
    }
    QVariant value(int index) const override { return m_query.value(index); }

private:
    mutable Query m_query;
};

}  // namespace

int SourceRows::indexOf(const QString& column) const { return findName(m_columns, column); }

QVariant SourceRows::value(const QString& column) const { return value(indexOf(column)); }

// --- Jet ----------------------------------------------------------------------------------

struct SourceDatabase::Jet {
    // Owned by this struct and closed in its destructor, so an open() that gives up halfway also
    // lets go of the file.
    MdbHandle* mdb = nullptr;
    // Matters for Jet 3 texts only; the later format stores its characters as 16-bit units.
    int codePage = 1252;
    bool jet3 = false;
    QStringList tables;

    ~Jet() {
        if (mdb) mdb_close(mdb);
    }

    // Decodes a text by the file's format: through the code page for Jet 3, otherwise as
    // little-endian 16-bit characters, possibly compressed. It serves both short text fields and
    // memos.
    QString text(const unsigned char* p, int length) const {
        if (length <= 0) return {};
        if (jet3)
            return CodePage::toUnicode(QByteArray(reinterpret_cast<const char*>(p), length),
                                       codePage);
        QString out;
        // Jet 4 "compressed" texts: 0xFF 0xFE, then runs of one-byte characters, each 0x00
        // switching between one-byte and two-byte characters.
        if (length >= 2 && p[0] == 0xff && p[1] == 0xfe) {
            // The bytes FF FE 41 42 00 16 04 00 43 start in one-byte mode and give "AB"; the first
            // 00 switches to two bytes, 16 04 gives U+0416, the next 00 switches back, and 43
            // gives "C".
            bool compressed = true;
            for (int i = 2; i < length;) {
                if (p[i] == 0) {
                    compressed = !compressed;
                    ++i;
                } else if (compressed) {
                    out += QChar(char16_t(p[i++]));
                } else {
                    // Half a character at the end is dropped instead of reading past the field.
                    if (i + 1 >= length) break;
                    out += QChar(char16_t(p[i] | (p[i + 1] << 8)));
                    i += 2;
                }
            }
            return out;
        }
        out.reserve(length / 2);
        // Plain two-byte characters; the loop condition leaves an odd last byte out.
        for (int i = 0; i + 1 < length; i += 2) out += QChar(char16_t(p[i] | (p[i + 1] << 8)));
        return out;
    }

    // The whole long value whose 12-byte head the field holds.
    QByteArray longValue(MdbColumn* col, const MdbField& f) {
        // A field too short for the head yields an empty value, and the copy below never takes
        // bytes beyond the field.
        if (f.siz < MDB_MEMO_OVERHEAD) return {};
        // libmdb reads the value from the column's head, which it keeps in the bound buffer.
        static constexpr size_t kBuffer = size_t(MDB_BIND_SIZE) * 64;
        std::unique_ptr<char[]> head(new char[kBuffer]);
        std::memcpy(head.get(), mdb->pg_buf + f.start, MDB_MEMO_OVERHEAD);
        void* saved = col->bind_ptr;
        // The column is pointed at a private buffer for the length of the read, with the start and
        // size of this field, because libmdb takes its input from the column and not from
        // arguments.
        col->bind_ptr = head.get();
        col->cur_value_start = f.start;
        col->cur_value_len = f.siz;
        size_t size = 0;
        void* data = mdb_ole_read_full(mdb, col, &size);
        // The old pointer must be back before `head` is freed on return, or the column would keep
        // an address that is no longer valid.
        col->bind_ptr = saved;
        QByteArray out;
        if (data) {
            out = QByteArray(static_cast<const char*>(data), qsizetype(size));
            // libmdb allocates the result with malloc and leaves it to the caller, so it is freed
            // once copied.
            std::free(data);
        }
        return out;
    }

    // Turns one field of the current page into a QVariant, with an invalid one for Null. It reads
    // straight from the page buffer, so the caller must have checked that the field lies within
    // the page.
    QVariant valueOf(MdbColumn* col, const MdbField& f) {
        // Jet keeps a yes/no value in the row's null bits, so this test has to come before the
        // Null test; otherwise every "no" would read as Null.
        if (col->col_type == MDB_BOOL) return f.is_null ? 0 : -1;
        if (f.is_null) return {};
        const unsigned char* p = mdb->pg_buf + f.start;
        const int fixed = mdb_col_fixed_size(col);
        // A fixed-size field that is shorter than its type would make the reads below run into
        // neighbouring bytes, so it counts as Null.
        if (col->is_fixed && fixed > 0 && f.siz < fixed) return {};
        switch (col->col_type) {
            case MDB_BYTE:
                return int(p[0]);
            case MDB_INT:
                // The way through qint16 keeps the sign: the bytes FF FF are 65535 unsigned and
                // become -1.
                return int(qint16(quint16(p[0] | (p[1] << 8))));
            case MDB_LONGINT:
                return int(qint32(le32(p)));
            case MDB_MONEY: {
                // Currency is a signed 64-bit count of ten-thousandths, so a raw 12500 reads as
                // 1.25.
                const quint64 raw = quint64(le32(p)) | (quint64(le32(p + 4)) << 32);
                return double(qint64(raw)) / 10000.0;
            }
            case MDB_FLOAT: {
                float v = 0;
                std::memcpy(&v, p, 4);
                return double(v);
            }
            case MDB_DOUBLE:
            // A date is left as its day count, the same REAL form in which Query stores dates.
            case MDB_DATETIME: {
                double v = 0;
                std::memcpy(&v, p, 8);
                return v;
            }
            case MDB_TEXT:
                return text(p, f.siz);
            case MDB_MEMO: {
                const QByteArray bytes = longValue(col, f);
                return text(reinterpret_cast<const unsigned char*>(bytes.constData()),
                            int(bytes.size()));
            }
            case MDB_OLE:
                return longValue(col, f);
            case MDB_BINARY:
                return QByteArray(reinterpret_cast<const char*>(p), f.siz);
            // Remaining types, such as GUIDs and decimals, are taken as the text libmdb makes of
            // them; that text is allocated with GLib and goes back through g_free.
            default: {
                char* s = mdb_col_to_string(mdb, mdb->pg_buf, f.start, col->col_type, f.siz);
                const QString t = s ? QString::fromUtf8(s) : QString();
                g_free(s);
                return t;
            }
        }
    }
};

SourceDatabase::SourceDatabase() = default;

SourceDatabase::~SourceDatabase() { close(); }

bool SourceDatabase::open(const QString& path) { return open(path, Options{}); }

// Closes whatever was open, then opens by the file's kind. m_kind and the Jet handle are set only
// after every step has succeeded, so a failure leaves the object closed with the reason in
// m_error.
bool SourceDatabase::open(const QString& path, const Options& options) {
    close();
    m_error.clear();
    m_path = path;
    const QFileInfo info(path);
    if (!info.isFile()) {
        m_error = QStringLiteral("Database file not found: %1").arg(path);
        return false;
    }
    const FileKind kind = fileKind(path);
    if (kind == FileKind::SQLite) {
        m_sqlite = std::make_unique<Connection>(QStringLiteral("source"));
        Connection::Options o;
        // The source is only read from, so SQLite is opened without the right to write.
        o.readOnly = true;
        if (!m_sqlite->open(path, o)) {
            // The message is copied first, since the connection that holds it is destroyed on the
            // next line.
            m_error = m_sqlite->lastError();
            m_sqlite.reset();
            return false;
        }
        // An SQLite file whose pages are damaged opens; its catalogue read proves it usable.
        const auto names =
            scalar(*m_sqlite, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"), {}, &m_error);
        if (!names) {
            m_sqlite.reset();
            return false;
        }
        m_kind = kind;
        return true;
    }
    if (kind != FileKind::Jet) {
        m_error = QStringLiteral("%1 is neither an SQLite nor a Jet database").arg(path);
        return false;
    }
    auto jet = std::make_unique<Jet>();
    jet->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!jet->mdb) {
        m_error = QStringLiteral("%1 cannot be read as a Jet database").arg(path);
        return false;
    }
    const qint64 pageSize = jet->mdb->fmt->pg_size;
    // A whole file is a multiple of the page size and has at least three pages. With 4096-byte
    // pages, 10000 bytes leave a remainder of 1808 and are refused, as are 8192 bytes, which are
    // only two pages.
    if (pageSize <= 0 || info.size() % pageSize != 0 || info.size() < 3 * pageSize) {
        m_error = QStringLiteral("%1 is a damaged Jet database: it ends inside a page").arg(path);
        return false;
    }
    jet->jet3 = jet->mdb->f->jet_version == MDB_VER_JET3;
    // The caller's code page wins, 0 means the one named in the file, and one that CodePage does
    // not support falls back to 1252.
    int cp = options.jet3CodePage;
    if (cp == 0) cp = jet->mdb->f->code_page;
    jet->codePage = CodePage::isSupported(cp) ? cp : 1252;
    if (!mdb_read_catalog(jet->mdb, MDB_TABLE)) {
        m_error = QStringLiteral("%1: the list of tables cannot be read").arg(path);
        return false;
    }
    for (guint i = 0; i < jet->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(jet->mdb->catalog, i));
        // Jet's system tables are in the same catalogue and are left out here, so the other
        // methods do not find them by name either.
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            jet->tables.append(QString::fromUtf8(entry->object_name));
    }
    m_jet = std::move(jet);
    m_kind = kind;
    return true;
}

// Rows from an SQLite source hold a Query on this connection, so they must be gone before this
// runs, and open() runs it too. Rows from a Jet table are copies and may outlive it.
void SourceDatabase::close() {
    m_sqlite.reset();
    m_jet.reset();
    m_kind = FileKind::Other;
}

bool SourceDatabase::isOpen() const { return m_sqlite || m_jet; }

// Tests the file's content beyond what open() looks at: SQLite runs its own check, while a Jet
// file is proved by reading all its user tables.
bool SourceDatabase::check() {
    m_error.clear();
    if (m_sqlite) {
        Query q(*m_sqlite, QStringLiteral("PRAGMA quick_check"));
        if (!q.exec()) {
            m_error = q.error();
            return false;
        }
        QStringList problems;
        while (q.next()) problems.append(q.value(0).toString());
        if (!q.ok()) problems.append(q.error());
        // A sound file answers with exactly one row, "ok"; anything else, including an error while
        // stepping, is joined into the message.
        if (problems == QStringList{QStringLiteral("ok")}) return true;
        m_error = QStringLiteral("%1 is damaged: %2").arg(m_path, problems.join(u' '));
        return false;
    }
    if (!m_jet) {
        m_error = QStringLiteral("The source database is not open");
        return false;
    }
    for (const QString& table : m_jet->tables) {
        // The rows are thrown away; what counts is that select() decoded each one. On a failure
        // m_error already names the table.
        auto rows = select(table);
        if (!rows) return false;
    }
    return true;
}

QStringList SourceDatabase::tables() const {
    if (m_jet) return m_jet->tables;
    QStringList out;
    if (!m_sqlite) return out;
    // The underscore is escaped because LIKE takes it for any character: only names that really
    // begin with "sqlite_" are left out.
    Query q(*m_sqlite, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                      "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    if (q.exec())
        while (q.next()) out.append(q.text(QStringLiteral("name")));
    return out;
}

// Gives the stored spelling, or an empty string if there is no such table. For SQLite each call
// queries the catalogue again.
QString SourceDatabase::tableName(const QString& name) const {
    const QStringList all = tables();
    const int at = findName(all, name);
    return at < 0 ? QString() : all[at];
}

QStringList SourceDatabase::columns(const QString& table) const {
    const QString stored = tableName(table);
    QStringList out;
    if (stored.isEmpty()) return out;
    if (m_sqlite) {
        Query q(*m_sqlite, QStringLiteral("SELECT name FROM pragma_table_info(:t) ORDER BY cid"));
        if (q.exec({{QStringLiteral("t"), stored}}))
            while (q.next()) out.append(q.text(QStringLiteral("name")));
        return out;
    }
    // The definition owns its columns, so the names are copied out before it is freed below.
    MdbTableDef* t = mdb_read_table_by_name(m_jet->mdb, stored.toUtf8().data(), MDB_TABLE);
    if (!t) return out;
    if (mdb_read_columns(t))
        for (guint i = 0; i < t->num_cols; ++i)
            out.append(
                QString::fromUtf8(static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i))->name));
    mdb_free_tabledef(t);
    return out;
}

// Like tableName(), this turns a name in any case into the stored one, or an empty string.
QString SourceDatabase::columnName(const QString& table, const QString& column) const {
    const QStringList all = columns(table);
    const int at = findName(all, column);
    return at < 0 ? QString() : all[at];
}

bool SourceDatabase::columnTypeReadable(const QString& table, const QString& column) const {
    const QString stored = columnName(table, column);
    if (stored.isEmpty()) return false;
    // SQLite values carry their own type, so a column that exists can always be read.
    if (m_sqlite) return true;
    MdbTableDef* t =
        mdb_read_table_by_name(m_jet->mdb, tableName(table).toUtf8().data(), MDB_TABLE);
    if (!t) return false;
    bool readable = false;
    if (mdb_read_columns(t))
        for (guint i = 0; i < t->num_cols; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
            // `stored` came from the same definition, so an exact comparison is enough here.
            if (QString::fromUtf8(col->name) != stored) continue;
            switch (col->col_type) {
                case MDB_BOOL:
                case MDB_BINARY:
                case MDB_TEXT:
                case MDB_OLE:
                case MDB_MEMO:
                    readable = true;
                    break;
                case MDB_BYTE:
                case MDB_INT:
                case MDB_LONGINT:
                case MDB_MONEY:
                case MDB_FLOAT:
                case MDB_DOUBLE:
                case MDB_DATETIME:
                case MDB_REPID:
                case MDB_NUMERIC:
                    // Jet keeps these in a row's fixed part: read from the variable part they
                    // would be other bytes.
                    readable = col->is_fixed != 0;
                    break;
                // A type not listed above leaves `readable` false, so a column of an unknown type
                // is reported as not readable.
                default:
                    break;
            }
            break;
        }
    mdb_free_tabledef(t);
    return readable;
}

// Builds one SELECT for the table. The names in the SQL are the stored ones found in the file,
// quoted, and the filter value is bound; an unknown table or column gives a null pointer with the
// reason in m_error.
std::unique_ptr<SourceRows> SourceDatabase::selectSqlite(const QString& table, const Filter& filter,
                                                         const QStringList& orderBy) {
    const QString stored = tableName(table);
    if (stored.isEmpty()) {
        m_error = QStringLiteral("No table %1 in %2").arg(table, m_path);
        return nullptr;
    }
    QString sql = QStringLiteral("SELECT * FROM ") + quoteIdentifier(stored);
    Fields binds;
    // An empty filter column means all rows.
    if (!filter.column.isEmpty()) {
        const QString c = columnName(stored, filter.column);
        if (c.isEmpty()) {
            m_error = QStringLiteral("No column %1 in %2").arg(filter.column, stored);
            return nullptr;
        }
        sql += QStringLiteral(" WHERE ") + quoteIdentifier(c) + QStringLiteral(" = :filter");
        binds.append({QStringLiteral("filter"), filter.value});
    }
    QStringList order;
    for (const QString& o : orderBy) {
        const QString c = columnName(stored, o);
        if (c.isEmpty()) {
            m_error = QStringLiteral("No column %1 in %2").arg(o, stored);
            return nullptr;
        }
        order.append(quoteIdentifier(c));
    }
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    // The statement has run by the time this is checked, so an error in the SQL comes back as a
    // null pointer and not as an empty result.
    auto rows = std::make_unique<SqliteRows>(*m_sqlite, sql, binds);
    if (!rows->ok()) {
        m_error = rows->error();
        return nullptr;
    }
    return rows;
}

// Gives the rows of a table, or a null pointer with m_error set. For Jet it is all or nothing: one
// unreadable row fails the call, so an import cannot take part of a table for the whole.
std::unique_ptr<SourceRows> SourceDatabase::select(const QString& table, const Filter& filter,
                                                   const QStringList& orderBy) {
    m_error.clear();
    if (m_sqlite) return selectSqlite(table, filter, orderBy);
    if (!m_jet) {
        m_error = QStringLiteral("The source database is not open");
        return nullptr;
    }
    const QString stored = tableName(table);
    if (stored.isEmpty()) {
        m_error = QStringLiteral("No table %1 in %2").arg(table, m_path);
        return nullptr;
    }
    MdbTableDef* t = mdb_read_table_by_name(m_jet->mdb, stored.toUtf8().data(), MDB_TABLE);
    // A table has columns: a definition without any is a damaged page.
    if (!t || !mdb_read_columns(t) || t->num_cols == 0) {
        if (t) mdb_free_tabledef(t);
        m_error = QStringLiteral("%1: the table's definition cannot be read").arg(stored);
        return nullptr;
    }
    // From here on every return, the failures included, frees the definition.
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> guard(t, mdb_free_tabledef);
    QStringList names;
    for (guint i = 0; i < t->num_cols; ++i)
        names.append(
            QString::fromUtf8(static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i))->name));
    // Here -1 stands for no filter, so a filter column that was named but not found has to be
    // turned down separately.
    const int filterAt = filter.column.isEmpty() ? -1 : findName(names, filter.column);
    if (!filter.column.isEmpty() && filterAt < 0) {
        m_error = QStringLiteral("No column %1 in %2").arg(filter.column, stored);
        return nullptr;
    }
    // Order columns become indexes before any row is read, so an unknown name fails early and the
    // sort needs no lookups.
    QList<int> orderAt;
    for (const QString& o : orderBy) {
        const int at = findName(names, o);
        if (at < 0) {
            m_error = QStringLiteral("No column %1 in %2").arg(o, stored);
            return nullptr;
        }
        orderAt.append(at);
    }

    MdbHandle* mdb = m_jet->mdb;
    QList<QVariantList> rows;
    // libmdb fills one entry per column; the vector has one more than that and is never empty.
    std::vector<MdbField> fields(size_t(qMax<guint>(t->num_cols, 1)) + 1);
    guint read = 0;
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        ++read;
        int start = 0;
        size_t length = 0;
        // Fetching a row moves cur_row past it, so the row just fetched is one back.
        if (mdb_find_row(mdb, int(t->cur_row) - 1, &start, &length) != 0) break;
        // Jet keeps flags in the bits above the offset; only the low 13 bits say where the row
        // starts in the page.
        start &= 0x1fff;
        const int cracked = mdb_crack_row(t, start, length, fields.data());
        // Rows written before a column was added hold fewer columns: the rest read as Null.
        if (cracked <= 0) {
            m_error = QStringLiteral("%1: row %2 cannot be read").arg(stored).arg(read);
            return nullptr;
        }
        QVariantList row(t->num_cols);
        for (guint i = 0; i < t->num_cols; ++i) {
            // Fields come in the order of the stored row, so the column is found and the value
            // placed by the field's own number and not by i.
            const MdbField& f = fields[i];
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, guint(f.colnum)));
            // Checked before valueOf() reads the page: with 4096-byte pages, a field of 10 bytes
            // at 4090 would end at 4100 and is refused. Null fields are exempt because their
            // position is not used.
            if (!f.is_null && (f.start < 0 || f.start + f.siz > mdb->fmt->pg_size)) {
                m_error = QStringLiteral("%1: row %2 is damaged").arg(stored).arg(read);
                return nullptr;
            }
            row[f.colnum] = m_jet->valueOf(col, f);
        }
        // The filter comes after decoding, so damage in a row that would be left out still fails
        // the call.
        if (filterAt >= 0 && compareValues(row[filterAt], filter.value) != 0) continue;
        rows.append(row);
    }
    // The table's definition holds its own row count, and finding fewer rows than that is treated
    // as damage and not as a short table.
    if (read < t->num_rows) {
        m_error = QStringLiteral("%1: %2 of %3 rows could be read; the file is damaged")
                      .arg(stored)
                      .arg(read)
                      .arg(t->num_rows);
        return nullptr;
    }
    // A stable sort keeps rows with equal keys in the order they were read from the file.
    if (!orderAt.isEmpty())
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const QVariantList& a, const QVariantList& b) {
                             for (int at : orderAt) {
                                 // The first column that differs decides; later ones matter only
                                 // among equals.
                                 const int c = compareValues(a[at], b[at]);
                                 if (c != 0) return c < 0;
                             }
                             return false;
                         });
    return std::make_unique<MemoryRows>(names, std::move(rows));
}

// SQLite does the counting itself, while a Jet table is read and decoded in full by select(), so
// counting costs as much as reading. A failure gives -1 with the reason in m_error.
qint64 SourceDatabase::count(const QString& table, const Filter& filter) {
    m_error.clear();
    if (m_sqlite) {
        const QString stored = tableName(table);
        if (stored.isEmpty()) {
            m_error = QStringLiteral("No table %1 in %2").arg(table, m_path);
            return -1;
        }
        QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + quoteIdentifier(stored);
        Fields binds;
        if (!filter.column.isEmpty()) {
            const QString c = columnName(stored, filter.column);
            if (c.isEmpty()) {
                m_error = QStringLiteral("No column %1 in %2").arg(filter.column, stored);
                return -1;
            }
            sql += QStringLiteral(" WHERE ") + quoteIdentifier(c) + QStringLiteral(" = :filter");
            binds.append({QStringLiteral("filter"), filter.value});
        }
        // The namespace is needed because this method's own name hides the free function.
        return db::count(*m_sqlite, sql, binds, &m_error);
    }
    // The error is left as select() set it.
    auto rows = select(table, filter);
    if (!rows) return -1;
    qint64 n = 0;
    while (rows->next()) ++n;
    return n;
}

}  // namespace brivon::db
