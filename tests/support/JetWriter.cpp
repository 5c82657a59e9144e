/*
 * Collects tables in memory, by calls or from a small SQL-like script, and turns them into the
 * bytes of a Jet 3 or Jet 4 database file. Adding checks names and counts; whether a value fits
 * its column shows only in build(). That method keeps the pages in a list whose index is the page
 * number and fills them in an order set by their cross-references: definition pages are numbered
 * first, then rows are packed, then page maps record where the rows went, and the definitions,
 * which point to the maps, are written late. write() saves the result in one step.
 */
#include "JetWriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/CodePage.h"
#include "platform/OleDate.h"

namespace brivon::test {

namespace {

// Column type of the catalog's property blob (always Null here).
constexpr quint8 kTypeOle = 0x0B;
// The catalog's definition has this one page to itself, as the other definitions start on page 3;
// build() fails if it does not fit.
constexpr int kCatalogPage = 2;

struct Format {
    int pageSize;
    int rowCountOffset;  // data pages: the row count, then the row offsets
    int colsStart;       // table definition: first column entry
    int colEntrySize;
    int colCountSize;   // bytes of a row's column count
    int usageMapBytes;  // a table's page map row
};

const Format kJet4{4096, 12, 63, 25, 2, 64};
const Format kJet3{2048, 8, 43, 18, 1, 128};

// The put functions overwrite bytes that must already exist, the app functions append. Both store
// the low byte first: put16 of 0x0409 writes 09, then 04.
void put8(QByteArray& b, int at, quint32 v) { b[at] = char(v & 0xff); }
void put16(QByteArray& b, int at, quint32 v) {
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}
void put32(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
}
void app16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
void app32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
}

// Works on UTF-16 code units, so a character outside the basic plane takes four bytes.
QByteArray ucs2(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) app16(out, c.unicode());
    return out;
}

// RC4 as the header block is masked with (its own inverse).
void rc4(QByteArray& data, int from, int length, const std::array<quint8, 4>& key) {
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i) s[size_t(i)] = quint8(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = quint8(j + s[size_t(i)] + key[size_t(i % 4)]);
        std::swap(s[size_t(i)], s[j]);
    }
    quint8 x = 0;
    quint8 y = 0;
    for (int n = 0; n < length; ++n) {
        x = quint8(x + 1);
        y = quint8(y + s[x]);
        std::swap(s[x], s[y]);
        data[from + n] = char(quint8(data[from + n]) ^ s[quint8(s[x] + s[y])]);
    }
}

// Yes/No counts as fixed although it takes no room among the fixed bytes.
bool isFixed(quint8 type) {
    return type != quint8(JetType::Text) && type != quint8(JetType::Memo) && type != kTypeOle;
}

int fixedSize(quint8 type) {
    switch (type) {
        case quint8(JetType::Byte):
            return 1;
        case quint8(JetType::Integer):
            return 2;
        case quint8(JetType::Long):
            return 4;
        case quint8(JetType::Currency):
        case quint8(JetType::Double):
        case quint8(JetType::DateTime):
            return 8;
        default:
            return 0;  // Yes/No lives in the null mask
    }
}

struct Col {
    QString name;
    quint8 type;
    int length;  // Text: characters
};

// The lists run parallel to cols. A variable column has a dummy fixedOffset of 0, and a fixed one
// has varIndex -1.
struct Layout {
    QList<Col> cols;
    QList<int> fixedOffset;  // per column
    QList<int> varIndex;     // per column, -1 for fixed
    int fixedLength = 0;
    int varCount = 0;
};

// Long, Text, Double, Memo give fixed offsets 0, 0, 4, 0 and variable indexes -1, 0, -1, 1, with
// 12 fixed bytes and 2 variable columns.
Layout layoutOf(const QList<Col>& cols) {
    Layout l;
    l.cols = cols;
    for (const Col& c : cols) {
        if (isFixed(c.type)) {
            l.fixedOffset.append(l.fixedLength);
            l.varIndex.append(-1);
            l.fixedLength += fixedSize(c.type);
        } else {
            l.fixedOffset.append(0);
            l.varIndex.append(l.varCount++);
        }
    }
    return l;
}

// Accepts a date, a date with time, an ISO-like text or a plain number taken as the day number
// itself. A text must match the pattern, so "45000" as a string is refused while the number 45000
// is accepted. Missing time parts are captured as empty and count as 0.
std::optional<double> dayNumber(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return OleDate::fromDateTime(v.toDateTime()).value();
    if (v.typeId() == QMetaType::QDate) return OleDate::fromDate(v.toDate()).value();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        static const QRegularExpression re(
            QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?)?$)"));
        const auto m = re.match(t);
        if (!m.hasMatch()) return std::nullopt;
        return OleDate::fromParts(m.captured(1).toInt(), m.captured(2).toInt(),
                                  m.captured(3).toInt(), m.captured(4).toInt(),
                                  m.captured(5).toInt(), m.captured(6).toInt())
            .value();
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

bool numberOf(const QVariant& v, double* out) {
    bool ok = false;
    *out = v.toDouble(&ok);
    return ok;
}

// One row in the page format; empty with *error on a value that does not fit its column.
// Stores a long value in a long-value page; its data pointer (page << 8 | row), 0 when it is too
// long for one page.
using LongValueStore = std::function<quint32(const QByteArray& bytes)>;

// The row is the column count, the fixed bytes, the variable bytes, the variable offsets, the
// number of variable columns and the null mask. In Jet 4, a Long and the Text "ab" take 2 + 4 + 4
// + 4 + 2 + 1 = 17 bytes: the text starts at 6 and ends at 10, so the offsets are written as 10,
// 6.
QByteArray packRow(const Layout& l, const QVariantList& values, const Format& f, bool jet4,
                   int codePage, const LongValueStore& store, QString* error) {
    const int n = int(l.cols.size());
    QByteArray fixed(l.fixedLength, '\0');
    QByteArray var;
    QList<int> varStarts;
    QByteArray nullMask((n + 7) / 8, '\0');
    // Variable offsets count from the start of the row, so they include the column count and the
    // fixed bytes.
    const int varBase = f.colCountSize + l.fixedLength;
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return QByteArray();
    };
    for (int i = 0; i < n; ++i) {
        const Col& c = l.cols[i];
        // Values missing at the end of a short row are Null.
        const QVariant& v = i < values.size() ? values[i] : QVariant();
        const bool isNull = !v.isValid() || v.isNull();
        const QString where = QStringLiteral("column %1: ").arg(c.name);
        // A set bit means that the column has a value. Yes/No is left out here because its bit is
        // the value itself, which makes Null and No the same.
        if (c.type != quint8(JetType::YesNo) && !isNull)
            nullMask[i / 8] = char(quint8(nullMask[i / 8]) | (1u << (i % 8)));
        if (!isFixed(c.type)) {
            // A Null column records its start too. It then equals the next offset, which reads as
            // length zero, and the offset table keeps one entry per variable column.
            varStarts.append(varBase + int(var.size()));
            if (isNull) continue;
            const QString text = v.toString();
            QByteArray bytes = jet4 ? ucs2(text) : CodePage::fromUnicode(text, codePage);
            if (c.type == quint8(JetType::Text)) {
                // The limit is in characters, not in encoded bytes.
                if (text.size() > c.length) return fail(where + QStringLiteral("text too long"));
                var.append(bytes);
            } else {
                // Short memos live in the row; longer ones in a long-value page of their own.
                QByteArray memo;
                // A memo starts with 12 bytes whose first number joins the length with a flag for
                // where the text is. In Jet 4 up to 1000 bytes, or 500 UTF-16 units, stay in the
                // row; in Jet 3 up to 120 bytes.
                if (bytes.size() <= (jet4 ? 1000 : 120)) {
                    app32(memo, quint32(bytes.size()) | 0x80000000u);
                    app32(memo, 0);
                    app32(memo, 0);
                    var.append(memo + bytes);
                } else {
                    // 0 can stand for failure because page 0 is the file header and never holds a
                    // memo. Storing may append a page to the file while the row is still being
                    // packed.
                    const quint32 pointer = store(bytes);
                    if (pointer == 0)
                        return fail(where + QStringLiteral("memo too long for one page"));
                    app32(memo, quint32(bytes.size()) | 0x40000000u);
                    app32(memo, pointer);
                    app32(memo, 0);
                    var.append(memo);
                }
            }
            continue;
        }
        if (c.type == quint8(JetType::YesNo)) {
            double d = 0;
            const bool yes =
                !isNull &&
                (v.typeId() == QMetaType::Bool ? v.toBool() : (numberOf(v, &d) && d != 0));
            if (yes) nullMask[i / 8] = char(quint8(nullMask[i / 8]) | (1u << (i % 8)));
            continue;
        }
        // The fixed bytes of a Null stay zero and still take their room, so later columns keep
        // their offsets.
        if (isNull) continue;
        const int at = l.fixedOffset[i];
        double d = 0;
        if (c.type == quint8(JetType::DateTime)) {
            const auto day = dayNumber(v);
            if (!day) return fail(where + QStringLiteral("not a date"));
            d = *day;
        } else if (!numberOf(v, &d)) {
            return fail(where + QStringLiteral("not a number"));
        }
        switch (c.type) {
            case quint8(JetType::Byte):
                if (d < 0 || d > 255) return fail(where + QStringLiteral("out of range"));
                put8(fixed, at, quint32(d));
                break;
            case quint8(JetType::Integer):
                if (d < -32768 || d > 32767) return fail(where + QStringLiteral("out of range"));
                // Fractions are cut toward zero, so 2.7 is stored as 2. A negative value goes
                // through qint32 to get its two's complement: -2 becomes 0xfffe.
                put16(fixed, at, quint32(qint32(d)) & 0xffff);
                break;
            case quint8(JetType::Long):
                if (d < -2147483648.0 || d > 2147483647.0)
                    return fail(where + QStringLiteral("out of range"));
                put32(fixed, at, quint32(qint32(qint64(d))));
                break;
            case quint8(JetType::Currency): {
                // Currency is a 64-bit integer in ten-thousandths: 12.34 is stored as 123400.
                // Rounding matters because the product of a binary fraction can fall just below
                // the whole number.
                const qint64 scaled = qint64(std::llround(d * 10000.0));
                for (int b = 0; b < 8; ++b)
                    fixed[at + b] = char((quint64(scaled) >> (8 * b)) & 0xff);
                break;
            }
            default: {  // Double, Date/Time
                quint64 bits = 0;
                std::memcpy(&bits, &d, 8);
                for (int b = 0; b < 8; ++b) fixed[at + b] = char((bits >> (8 * b)) & 0xff);
                break;
            }
        }
    }
    QByteArray row;
    if (jet4)
        app16(row, quint32(n));
    else
        row.append(char(n));
    row.append(fixed);
    row.append(var);
    // A table without variable columns has neither the offsets nor their count in its rows.
    if (l.varCount > 0) {
        const int eod = varBase + int(var.size());
        QList<int> offsets = varStarts;
        offsets.append(eod);
        // Jet 3 offsets are single bytes, so the end of the variable data must not pass 255.
        if (!jet4 && eod > 255)
            return fail(QStringLiteral("row too long for a Jet 3 page row without jumps"));
        // Written backwards: the end of the data first, then the starts from the last variable
        // column to the first.
        for (qsizetype k = offsets.size() - 1; k >= 0; --k) {
            if (jet4)
                app16(row, quint32(offsets[k]));
            else
                row.append(char(offsets[k]));
        }
        if (jet4)
            app16(row, quint32(l.varCount));
        else
            row.append(char(l.varCount));
    }
    row.append(nullMask);
    if (!jet4 && row.size() > 256) return fail(QStringLiteral("row too long for Jet 3"));
    // The 4 bytes are the page's row count and the one offset that a row alone on its page needs.
    if (row.size() > f.pageSize - f.rowCountOffset - 4)
        return fail(QStringLiteral("row too long for one page"));
    return row;
}

}  // namespace

JetWriter::JetWriter(JetVersion version, int codePage) : m_version(version), m_codePage(codePage) {}

// Names are compared without regard to case, so "Items" and "ITEMS" are the same table.
int JetWriter::tableIndex(const QString& name) const {
    for (int i = 0; i < m_tables.size(); ++i)
        if (m_tables[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool JetWriter::addTable(const QString& name, const QList<JetColumn>& columns, QString* error) {
    if (name.isEmpty() || columns.isEmpty() || tableIndex(name) >= 0) {
        if (error) *error = QStringLiteral("table %1: empty, without columns or twice").arg(name);
        return false;
    }
    m_tables.append({name, columns, {}});
    return true;
}

// Fewer values than columns are allowed. The values' types are not looked at here, so a wrong one
// surfaces only in build().
bool JetWriter::addRow(const QString& table, const QVariantList& values, QString* error) {
    const int t = tableIndex(table);
    if (t < 0 || values.size() > m_tables[t].columns.size()) {
        if (error) *error = QStringLiteral("table %1: unknown, or too many values").arg(table);
        return false;
    }
    m_tables[t].rows.append(values);
    return true;
}

bool JetWriter::addRow(const QString& table, const QStringList& columns, const QVariantList& values,
                       QString* error) {
    const int t = tableIndex(table);
    if (t < 0 || columns.size() != values.size()) {
        if (error)
            *error = QStringLiteral("table %1: unknown, or names and values differ").arg(table);
        return false;
    }
    // Columns that are not named keep an invalid QVariant and are stored as Null. The row is
    // appended only after all names are found, so a failure leaves the table as it was.
    QVariantList row(m_tables[t].columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        int at = -1;
        for (int c = 0; c < m_tables[t].columns.size(); ++c)
            if (m_tables[t].columns[c].name.compare(columns[i], Qt::CaseInsensitive) == 0) at = c;
        if (at < 0) {
            if (error) *error = QStringLiteral("table %1: no column %2").arg(table, columns[i]);
            return false;
        }
        row[at] = values[i];
    }
    m_tables[t].rows.append(row);
    return true;
}

// Works on copies of the tables, so it can be called again after more rows are added. An empty
// result means failure.
QByteArray JetWriter::build(QString* error) const {
    const bool jet4 = m_version == JetVersion::Jet4;
    const Format& f = jet4 ? kJet4 : kJet3;
    const int P = f.pageSize;

    // usedMap and freeMap stay 0 until the page maps are written; a definition made before that is
    // good for its length only.
    struct Built {
        QString name;
        Layout layout;
        QList<QVariantList> rows;
        bool system = false;
        int tdefPage = 0;
        int tdefPages = 1;
        QList<int> dataPages;
        QList<QByteArray> packed;
        int usedMap = 0;  // data pointers (page << 8 | row)
        int freeMap = 0;
    };
    QList<Built> tables;
    {
        Built cat;
        cat.name = QStringLiteral("MSysObjects");
        cat.system = true;
        cat.layout = layoutOf({{QStringLiteral("Id"), quint8(JetType::Long), 0},
                               {QStringLiteral("ParentId"), quint8(JetType::Long), 0},
                               {QStringLiteral("Name"), quint8(JetType::Text), 128},
                               {QStringLiteral("Type"), quint8(JetType::Integer), 0},
                               {QStringLiteral("Flags"), quint8(JetType::Long), 0},
                               {QStringLiteral("LvProp"), kTypeOle, 0}});
        tables.append(cat);
    }
    for (const Table& t : m_tables) {
        Built b;
        b.name = t.name;
        QList<Col> cols;
        // A Text length of 0 or less becomes 255 and a larger one is capped: 20 stays 20, 400
        // becomes 255. Other types get 0.
        for (const JetColumn& c : t.columns)
            cols.append({c.name, quint8(c.type),
                         c.type == JetType::Text ? (c.length > 0 ? qMin(c.length, 255) : 255) : 0});
        b.layout = layoutOf(cols);
        b.rows = t.rows;
        tables.append(b);
    }

    // The definition stream of a table after its 8-byte page header.
    auto definition = [&](const Built& b) {
        const Layout& l = b.layout;
        const int n = int(l.cols.size());
        QByteArray d(f.colsStart - 8, '\0');
        // The offsets below are those within the page, header included, while the stream starts
        // after the header: page offset 16 is stream byte 8.
        auto at = [&](int pageOffset) { return pageOffset - 8; };
        const int rowCount = int(b.rows.size());
        if (jet4) {
            put32(d, at(16), quint32(rowCount));
            put8(d, at(40), b.system ? 0x53 : 0x4e);
            put16(d, at(41), quint32(n));
            put16(d, at(43), quint32(l.varCount));
            put16(d, at(45), quint32(n));
            put32(d, at(55), quint32(b.usedMap));
            put32(d, at(59), quint32(b.freeMap));
        } else {
            put32(d, at(12), quint32(rowCount));
            put8(d, at(20), b.system ? 0x53 : 0x4e);
            put16(d, at(21), quint32(n));
            put16(d, at(23), quint32(l.varCount));
            put16(d, at(25), quint32(n));
            put32(d, at(35), quint32(b.usedMap));
            put32(d, at(39), quint32(b.freeMap));
        }
        for (int i = 0; i < n; ++i) {
            const Col& c = l.cols[i];
            QByteArray e(f.colEntrySize, '\0');
            const bool fixed = isFixed(c.type);
            // Text length is in bytes here, so 255 characters are 510 in Jet 4 and 255 in Jet 3.
            // Memo and OLE columns state 0.
            const int len = fixed
                                ? fixedSize(c.type)
                                : (c.type == quint8(JetType::Text) ? c.length * (jet4 ? 2 : 1) : 0);
            const quint32 flags = (fixed ? 0x01u : 0u) | 0x02u;
            put8(e, 0, c.type);
            if (jet4) {
                put16(e, 5, quint32(i));
                // The -1 of a fixed column is stored as 0.
                put16(e, 7, quint32(qMax(0, l.varIndex[i])));
                put16(e, 9, quint32(i));
                if (c.type == quint8(JetType::Text) || c.type == quint8(JetType::Memo))
                    put16(e, 11, 0x409);
                put8(e, 15, flags);
                put16(e, 21, quint32(l.fixedOffset[i]));
                put16(e, 23, quint32(len));
            } else {
                put16(e, 1, quint32(i));
                put16(e, 3, quint32(qMax(0, l.varIndex[i])));
                put16(e, 5, quint32(i));
                if (c.type == quint8(JetType::Text) || c.type == quint8(JetType::Memo)) {
                    put16(e, 7, 0x409);
                    put16(e, 9, quint32(m_codePage));
                }
                put8(e, 13, flags);
                put16(e, 14, quint32(l.fixedOffset[i]));
                put16(e, 16, quint32(len));
            }
            d.append(e);
        }
        // The names follow after all column entries, in the same order. The length prefix counts
        // bytes: in Jet 4, "Id" is preceded by a two-byte 4; Jet 3 uses a single byte.
        for (const Col& c : l.cols) {
            if (jet4) {
                const QByteArray name = ucs2(c.name);
                app16(d, quint32(name.size()));
                d.append(name);
            } else {
                const QByteArray name = CodePage::fromUnicode(c.name, m_codePage);
                d.append(char(name.size()));
                d.append(name);
            }
        }
        app16(d, 0xffff);
        // Filled in last, when the length is known. It counts the 8 header bytes that the stream
        // itself lacks.
        put32(d, 0, quint32(d.size() + 8));
        return d;
    };

    // Pages: 0 header, 1 page maps, 2 the catalog's definition, then the definitions of the
    // tables, the catalog's rows, the tables' rows, and any further page-map pages.
    int nextPage = 3;
    tables[0].tdefPage = kCatalogPage;
    for (int i = 1; i < tables.size(); ++i) {
        // The row counts and map pointers are not final yet, but they have fixed widths, so the
        // length is. That allows the pages to be numbered now.
        const int streamLength = int(definition(tables[i]).size());
        // Rounds up: a Jet 4 page carries 4088 bytes of the stream, so 5000 bytes need (5000 +
        // 4087) / 4088 = 2 pages.
        tables[i].tdefPages = qMax(1, (streamLength + (P - 8) - 1) / (P - 8));
        tables[i].tdefPage = nextPage;
        nextPage += tables[i].tdefPages;
    }
    if (definition(tables[0]).size() > P - 8) {
        if (error) *error = QStringLiteral("catalog definition too long");
        return {};
    }
    // Each table's Id is the page of its definition, so this has to come after the numbering and
    // before the catalog's own rows are packed. The catalog then puts itself in front.
    for (int i = 1; i < tables.size(); ++i)
        tables[0].rows.append({tables[i].tdefPage, 0x0F000001, tables[i].name, 1, 0, QVariant()});
    tables[0].rows.prepend({kCatalogPage, 0x0F000000, QStringLiteral("MSysObjects"), 1,
                            qint32(-2147483646) /* 0x80000002: system */, QVariant()});

    // Room for the numbered pages. Later pages are appended, and an index in this list is the page
    // number in the file.
    QList<QByteArray> pages(nextPage, QByteArray(P, '\0'));
    // Long-value pages: rows of raw bytes under the tag "LVAL" in place of a table's page.
    int longPage = -1;
    // Lowest byte in use on the current page: rows fill a page from its end downwards while their
    // offsets grow upwards from the header.
    int longUsed = P;
    int longCount = 0;
    const LongValueStore storeLong = [&](const QByteArray& bytes) -> quint32 {
        // A memo must fit on a page as its only row: 4096 - 16 = 4080 bytes in Jet 4, 2048 - 12 =
        // 2036 in Jet 3.
        const int room = P - (f.rowCountOffset + 2 + 2);
        if (bytes.size() > room) return 0;
        // A new page is started when the row and its offset no longer fit, or at 255 rows, as the
        // row number has only the low 8 bits of the pointer. The page stays open between calls, so
        // memos of different tables can share it.
        if (longPage < 0 ||
            f.rowCountOffset + 2 + 2 * (longCount + 1) + (P - longUsed) + bytes.size() > P ||
            longCount >= 255) {
            QByteArray pg(P, '\0');
            put8(pg, 0, 0x01);
            put8(pg, 1, 0x01);
            std::memcpy(pg.data() + 4, "LVAL", 4);
            pages.append(pg);
            longPage = int(pages.size()) - 1;
            longUsed = P;
            longCount = 0;
        }
        // Taken after the append above, which may move the list's elements and would leave an
        // older reference dangling.
        QByteArray& pg = pages[longPage];
        longUsed -= int(bytes.size());
        std::memcpy(pg.data() + longUsed, bytes.constData(), size_t(bytes.size()));
        put16(pg, f.rowCountOffset + 2 + 2 * longCount, quint32(longUsed));
        // Row 2 on page 9 gives 9 * 256 + 2 = 2306.
        const quint32 pointer = (quint32(longPage) << 8) | quint32(longCount);
        ++longCount;
        put16(pg, f.rowCountOffset, quint32(longCount));
        // Free bytes left between the end of the offset list and the lowest row.
        put16(pg, 2, quint32(longUsed - (f.rowCountOffset + 2 + 2 * longCount)));
        return pointer;
    };
    auto rowPages = [&](Built& b) -> bool {
        QString why;
        // All rows are packed before the first data page is made. Packing can append memo pages,
        // and doing it first keeps the table's own data pages next to each other.
        for (const QVariantList& r : b.rows) {
            QByteArray row = packRow(b.layout, r, f, jet4, m_codePage, storeLong, &why);
            // A packed row has at least its column count, so an empty one can only mean an error.
            if (row.isEmpty()) {
                if (error) *error = QStringLiteral("table %1: %2").arg(b.name, why);
                return false;
            }
            b.packed.append(row);
        }
        int used = P;  // force a first page
        int count = 0;
        int free = 0;
        // Writes the row count and free space into the page being left. It does nothing before the
        // first page and is needed once more after the last row.
        auto close = [&] {
            if (b.dataPages.isEmpty()) return;
            QByteArray& pg = pages[b.dataPages.last()];
            put16(pg, f.rowCountOffset, quint32(count));
            put16(pg, 2, quint32(free));
        };
        for (const QByteArray& row : b.packed) {
            const int header = f.rowCountOffset + 2 + 2 * (count + 1);
            // The header must leave room for this row's offset too: for the first row in Jet 4, 12
            // + 2 + 2 = 16 bytes.
            if (b.dataPages.isEmpty() || header + (P - used) + row.size() > P) {
                close();
                QByteArray pg(P, '\0');
                put8(pg, 0, 0x01);
                put8(pg, 1, 0x01);
                // A data page names the table it belongs to by its definition page, which is why
                // the numbering comes first.
                put32(pg, 4, quint32(b.tdefPage));
                pages.append(pg);
                b.dataPages.append(int(pages.size()) - 1);
                used = P;
                count = 0;
            }
            QByteArray& pg = pages[b.dataPages.last()];
            used -= int(row.size());
            std::memcpy(pg.data() + used, row.constData(), size_t(row.size()));
            put16(pg, f.rowCountOffset + 2 + 2 * count, quint32(used));
            ++count;
            free = used - (f.rowCountOffset + 2 + 2 * count);
        }
        close();
        return true;
    };
    for (Built& b : tables)
        if (!rowPages(b)) return {};

    // Page maps: one row for the pages a table owns, one (empty) for those with free space.
    QList<QByteArray> mapRows;
    for (const Built& b : tables) {
        const int start = b.dataPages.isEmpty() ? 0 : b.dataPages.first();
        const int span = b.dataPages.isEmpty() ? 0 : b.dataPages.last() - start + 1;
        // Normally the format's usual size, 59 bytes or 472 pages in Jet 4; a wider span gets a
        // longer row.
        const int bytes = qMax(f.usageMapBytes - 5, (span + 7) / 8);
        QByteArray used(5 + bytes, '\0');
        put32(used, 1, quint32(start));
        for (int p : b.dataPages) {
            // Bit 0 stands for the first data page: pages 7, 8 and 9 give start 7 and a first byte
            // of 0x07.
            const int bit = p - start;
            used[5 + bit / 8] = char(quint8(used[5 + bit / 8]) | (1u << (bit % 8)));
        }
        QByteArray free(f.usageMapBytes, '\0');
        mapRows.append(used);
        mapRows.append(free);
    }
    QList<int> pointers;
    {
        // Page 1 was set aside for the maps; further pages are appended when it is full.
        int page = 1;
        int used = P;
        int count = 0;
        auto start = [&](int p) {
            QByteArray& pg = pages[p];
            put8(pg, 0, 0x01);
            put8(pg, 1, 0x01);
            used = P;
            count = 0;
        };
        start(page);
        for (const QByteArray& row : mapRows) {
            // A map row cannot be split over pages. In Jet 4 the limit of 4080 bytes leaves 4075
            // for bits, enough for a span of 32600 pages.
            if (row.size() > P - f.rowCountOffset - 4) {
                if (error) *error = QStringLiteral("table too large for one page map");
                return {};
            }
            const int header = f.rowCountOffset + 2 + 2 * (count + 1);
            // The limit of 255 rows is again due to the 8-bit row number in the pointer.
            if (header + (P - used) + row.size() > P || count >= 255) {
                pages.append(QByteArray(P, '\0'));
                page = int(pages.size()) - 1;
                start(page);
            }
            QByteArray& pg = pages[page];
            used -= int(row.size());
            std::memcpy(pg.data() + used, row.constData(), size_t(row.size()));
            put16(pg, f.rowCountOffset + 2 + 2 * count, quint32(used));
            pointers.append((page << 8) | count);
            ++count;
            put16(pg, f.rowCountOffset, quint32(count));
            put16(pg, 2, quint32(used - (f.rowCountOffset + 2 + 2 * count)));
        }
    }
    // The map rows were added in table order, two for each: table 3 has pointers 6 and 7.
    for (int i = 0; i < tables.size(); ++i) {
        tables[i].usedMap = pointers[2 * i];
        tables[i].freeMap = pointers[2 * i + 1];
    }

    // The definitions, spread over their pages.
    for (const Built& b : tables) {
        // Made afresh, now with the final row count and the map pointers. The length is the same
        // as when the pages were numbered.
        const QByteArray d = definition(b);
        for (int k = 0; k < b.tdefPages; ++k) {
            QByteArray& pg = pages[b.tdefPage + k];
            put8(pg, 0, 0x02);
            put8(pg, 1, 0x01);
            if (jet4) {
                put16(pg, 2, 0);
            } else {
                pg[2] = 'V';
                pg[3] = 'C';
            }
            // Links the pages of a long definition: each holds the number of the next, and the
            // last holds 0.
            put32(pg, 4, k + 1 < b.tdefPages ? quint32(b.tdefPage + k + 1) : 0u);
            const QByteArray part = d.mid(qsizetype(k) * (P - 8), P - 8);
            std::memcpy(pg.data() + 8, part.constData(), size_t(part.size()));
        }
    }

    // The database definition page.
    QByteArray& h = pages[0];
    put32(h, 0, 0x00000100);
    const QByteArray magic("Standard Jet DB");
    std::memcpy(h.data() + 4, magic.constData(), size_t(magic.size()));
    // Lies before the masked range, so it stays readable as plain bytes.
    put32(h, 0x14, jet4 ? 1 : 0);
    if (jet4) {
        put16(h, 0x6e, 0x409);
    } else {
        put16(h, 0x3a, 0x409);
    }
    put16(h, 0x3c, quint32(m_codePage));
    put32(h, 0x3e, 0);  // no database key: the pages are not encrypted
    // Has to follow the writes above: the masked range starts at 0x18 and covers the fields at
    // 0x3a, 0x3c, 0x3e and 0x6e. A plain value written into it afterwards would be garbled when
    // the mask is taken off.
    rc4(h, 0x18, jet4 ? 128 : 126, {0xc7, 0xda, 0x39, 0x6b});

    QByteArray file;
    file.reserve(pages.size() * P);
    for (const QByteArray& p : pages) file.append(p);
    return file;
}

bool JetWriter::write(const QString& path, QString* error) const {
    const QByteArray bytes = build(error);
    if (bytes.isEmpty()) return false;
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and renames it on commit(), so a failure leaves an
    // existing file at this path untouched.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}

// --- The script front ---------------------------------------------------------------------

namespace {

// A cursor over the script. Each reader first skips white space and "--" comments; eat() and
// keyword() consume their text only on a match, so the parser can try alternatives one after
// another.
struct Lexer {
    QString s;
    int i = 0;
    void skip() {
        // Repeats because a comment can be followed by more white space and another comment.
        for (;;) {
            while (i < s.size() && s[i].isSpace()) ++i;
            if (i + 1 < s.size() && s[i] == u'-' && s[i + 1] == u'-') {
                while (i < s.size() && s[i] != u'\n') ++i;
                continue;
            }
            return;
        }
    }
    bool atEnd() {
        skip();
        return i >= s.size();
    }
    bool eat(QChar c) {
        skip();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    QString word() {
        skip();
        // Brackets allow names with spaces, as in [Order Items]. Without a closing bracket the
        // result is empty and the cursor stays put; an empty result also means that no word starts
        // here.
        if (i < s.size() && s[i] == u'[') {
            const int end = int(s.indexOf(u']', i));
            if (end < 0) return {};
            const QString w = s.mid(i + 1, end - i - 1);
            i = end + 1;
            return w;
        }
        const int from = i;
        while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_')) ++i;
        return s.mid(from, i - from);
    }
    // Reads the whole word before comparing, so INTOX does not pass for INTO. On a mismatch the
    // cursor goes back to where it was.
    bool keyword(const char* k) {
        const int save = i;
        if (word().compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
        i = save;
        return false;
    }
    // A literal; false on a malformed one.
    bool value(QVariant* out) {
        skip();
        if (i >= s.size()) return false;
        if (s[i] == u'\'') {
            QString text;
            ++i;
            for (;;) {
                if (i >= s.size()) return false;
                if (s[i] == u'\'') {
                    // A doubled quote stands for one quote: 'It''s' gives It's. A text still open
                    // at the end of the script is malformed.
                    if (i + 1 < s.size() && s[i + 1] == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            *out = text;
            return true;
        }
        if (keyword("NULL")) {
            *out = QVariant();
            return true;
        }
        // Yes is -1, as in Access; a Yes/No column takes any number other than 0 as yes.
        if (keyword("TRUE")) {
            *out = -1;
            return true;
        }
        if (keyword("FALSE")) {
            *out = 0;
            return true;
        }
        const int from = i;
        if (s[i] == u'-' || s[i] == u'+') ++i;
        while (i < s.size() && (s[i].isDigit() || s[i] == u'.' || s[i] == u'e' || s[i] == u'E'))
            ++i;
        const QString num = s.mid(from, i - from);
        bool ok = false;
        // Whole numbers stay 64-bit integers. One too large for that falls through and is read as
        // a double.
        if (!num.contains(u'.') && !num.contains(u'e', Qt::CaseInsensitive)) {
            const qint64 v = num.toLongLong(&ok);
            if (ok) {
                *out = v;
                return true;
            }
        }
        const double d = num.toDouble(&ok);
        if (!ok) return false;
        *out = d;
        return true;
    }
};

// INT and INTEGER are not the same here: INT gives a four-byte Long, INTEGER a two-byte Integer.
// An unknown type yields no column.
std::optional<JetColumn> columnOf(Lexer& lx) {
    JetColumn c;
    c.name = lx.word();
    const QString type = lx.word().toUpper();
    if (c.name.isEmpty() || type.isEmpty()) return std::nullopt;
    if (type == u"LONG" || type == u"INT" || type == u"COUNTER")
        c.type = JetType::Long;
    else if (type == u"INTEGER" || type == u"SHORT" || type == u"SMALLINT")
        c.type = JetType::Integer;
    else if (type == u"BYTE")
        c.type = JetType::Byte;
    else if (type == u"DOUBLE" || type == u"FLOAT" || type == u"REAL")
        c.type = JetType::Double;
    else if (type == u"CURRENCY" || type == u"MONEY")
        c.type = JetType::Currency;
    else if (type == u"YESNO" || type == u"BIT" || type == u"BOOLEAN")
        c.type = JetType::YesNo;
    else if (type == u"DATETIME" || type == u"DATE")
        c.type = JetType::DateTime;
    else if (type == u"TEXT" || type == u"VARCHAR")
        c.type = JetType::Text;
    else if (type == u"MEMO" || type == u"LONGTEXT")
        c.type = JetType::Memo;
    else
        return std::nullopt;
    // The length in parentheses is accepted after any type, but build() uses it for Text only.
    if (lx.eat(u'(')) {
        QVariant n;
        if (!lx.value(&n) || !lx.eat(u')')) return std::nullopt;
        c.length = n.toInt();
    }
    return c;
}

}  // namespace

// Statements take effect as they are read, so after an error the tables and rows added before it
// remain.
bool JetWriter::runScript(const QString& script, QString* error) {
    Lexer lx{script};
    auto fail = [&](const QString& why) {
        // Counts the line breaks before the cursor, so the line reported is where reading stopped.
        const int line = int(script.left(lx.i).count(u'\n')) + 1;
        if (error) *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return false;
    };
    while (!lx.atEnd()) {
        if (lx.eat(u';')) continue;
        if (lx.keyword("CREATE")) {
            if (!lx.keyword("TABLE")) return fail(QStringLiteral("CREATE TABLE expected"));
            const QString name = lx.word();
            if (!lx.eat(u'(')) return fail(QStringLiteral("'(' expected"));
            QList<JetColumn> cols;
            do {
                const auto c = columnOf(lx);
                if (!c) return fail(QStringLiteral("column definition expected"));
                cols.append(*c);
            } while (lx.eat(u','));
            if (!lx.eat(u')')) return fail(QStringLiteral("')' expected"));
            QString why;
            if (!addTable(name, cols, &why)) return fail(why);
        } else if (lx.keyword("INSERT")) {
            if (!lx.keyword("INTO")) return fail(QStringLiteral("INSERT INTO expected"));
            const QString name = lx.word();
            // Looked up before the values are read, because an INSERT without a column list stands
            // for all columns in their defined order.
            const int t = tableIndex(name);
            if (t < 0) return fail(QStringLiteral("unknown table ") + name);
            QStringList names;
            if (lx.eat(u'(')) {
                do {
                    names.append(lx.word());
                } while (lx.eat(u','));
                if (!lx.eat(u')')) return fail(QStringLiteral("')' expected"));
            } else {
                for (const JetColumn& c : m_tables[t].columns) names.append(c.name);
            }
            if (!lx.keyword("VALUES")) return fail(QStringLiteral("VALUES expected"));
            // Several rows can follow one VALUES, separated by commas; each is added as soon as it
            // is complete.
            do {
                if (!lx.eat(u'(')) return fail(QStringLiteral("'(' expected"));
                QVariantList values;
                do {
                    QVariant v;
                    if (!lx.value(&v)) return fail(QStringLiteral("value expected"));
                    values.append(v);
                } while (lx.eat(u','));
                if (!lx.eat(u')')) return fail(QStringLiteral("')' expected"));
                QString why;
                if (!addRow(name, names, values, &why)) return fail(why);
            } while (lx.eat(u','));
        } else {
            return fail(QStringLiteral("CREATE TABLE or INSERT INTO expected"));
        }
        // The semicolon separates statements and may be left out after the last one.
        if (!lx.eat(u';') && !lx.atEnd()) return fail(QStringLiteral("';' expected"));
    }
    return true;
}

}  // namespace brivon::test
