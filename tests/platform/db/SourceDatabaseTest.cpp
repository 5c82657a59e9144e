/*
 * Checks that SourceDatabase gives the same tables, columns and values whether the file is SQLite
 * or Jet. songRows is the single source of data: writeSqlite and writeJet store it in the two
 * formats, readAll fetches it back through select, and expectSameValues compares the results cell
 * by cell. Columns are matched by position in kColumns, so the row list, the two table definitions
 * and the comparison must keep the same order. Further tests cover Jet 3 code pages and the errors
 * for damaged files and unknown names.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/OleDate.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SourceDatabase.h"
#include "support/JetWriter.h"

namespace brivon::test {
namespace {

using db::SourceDatabase;

// The two ends of the date range that the rows try. Before 30 December 1899 an OLE date is
// negative, yet its fraction still counts forward from midnight: -1.5 is noon on 29 December 1899.
// kOldDay has a time of day to exercise that.
const double kLastDay = OleDate::fromParts(9999, 12, 31).value();
const double kOldDay = OleDate::fromParts(1850, 6, 1, 12, 30).value();

// The same rows written as an SQLite table and a Jet table.
QList<QVariantList> songRows() {
    // Type 2 goes to multiples of 5, which makes 24 of 120 rows, and even rows are active as -1.
    // Rows 3 and 4 carry the extreme dates, row 5 a Null memo and row 60 a memo of 2000 letters
    // after its prefix; in the other rows the number of letters equals the row number.
    QList<QVariantList> rows;
    for (int i = 1; i <= 120; ++i)
        rows.append({i, QStringLiteral("Song %1").arg(i), i % 5 == 0 ? 2 : 6, i % 2 == 0 ? -1 : 0,
                     i == 3 ? kLastDay
                            : (i == 4 ? kOldDay : OleDate::fromParts(2026, 1, i % 28 + 1).value()),
                     i * 1.25,
                     i == 5
                         ? QVariant()
                         : QVariant(QStringLiteral("Notes ") + QString(i == 60 ? 2000 : i, u'x'))});
    return rows;
}

// The order is that of the values in songRows. Both writers and the comparison use the index, so a
// column moved here must move there too.
const QStringList kColumns{QStringLiteral("AUID"),           QStringLiteral("fldTitle"),
                           QStringLiteral("fldElementType"), QStringLiteral("fldActive"),
                           QStringLiteral("fldDateAdded"),   QStringLiteral("fldPrice"),
                           QStringLiteral("fldNotes")};

// Writes the sample files into a directory of its own for each test. The writers return the path
// and report trouble with EXPECT, since an ASSERT can't be used in a function that returns a
// value.
class SourceDatabaseFiles : public ::testing::Test {
protected:
    QString writeSqlite() {
        const QString path = dir.filePath(QStringLiteral("old.db"));
        db::Connection c(QStringLiteral("make"));
        db::Connection::Options o;
        // The path is new in this directory, so opening it has to create the file.
        o.createIfMissing = true;
        EXPECT_TRUE(c.open(path, o));
        EXPECT_TRUE(c.exec(QStringLiteral(
            "CREATE TABLE Elements_List (AUID INTEGER PRIMARY KEY, fldTitle TEXT COLLATE NOCASE, "
            "fldElementType INTEGER, fldActive INTEGER, fldDateAdded REAL, fldPrice REAL, "
            "fldNotes TEXT)")));
        for (const QVariantList& r : songRows()) {
            db::Fields f;
            for (int i = 0; i < kColumns.size(); ++i) f.append({kColumns[i], r[i]});
            EXPECT_TRUE(db::insertRow(c, QStringLiteral("Elements_List"), f));
        }
        return path;
    }
    // Stores the same rows with Jet column types. The -1 and 0 of fldActive go into a YesNo column
    // and must come back as those numbers.
    QString writeJet(JetVersion version = JetVersion::Jet4) {
        const QString path = dir.filePath(QStringLiteral("old.mdb"));
        JetWriter w(version);
        EXPECT_TRUE(w.addTable(QStringLiteral("Elements_List"), {{kColumns[0], JetType::Long},
                                                                 {kColumns[1], JetType::Text, 50},
                                                                 {kColumns[2], JetType::Integer},
                                                                 {kColumns[3], JetType::YesNo},
                                                                 {kColumns[4], JetType::DateTime},
                                                                 {kColumns[5], JetType::Currency},
                                                                 {kColumns[6], JetType::Memo}}));
        for (const QVariantList& r : songRows())
            EXPECT_TRUE(w.addRow(QStringLiteral("Elements_List"), r));
        QString error;
        EXPECT_TRUE(w.write(path, &error)) << error.toStdString();
        return path;
    }
    // Reads the whole selection into memory, with cells in kColumns order. The table is asked for
    // in capitals and the columns in small letters, so each call also checks that names match in
    // any case.
    static QList<QVariantList> readAll(SourceDatabase& s, const SourceDatabase::Filter& filter = {},
                                       const QStringList& order = {}) {
        QList<QVariantList> out;
        auto rows = s.select(QStringLiteral("ELEMENTS_LIST"), filter, order);
        EXPECT_TRUE(rows) << s.lastError().toStdString();
        // EXPECT_TRUE does not stop the function, so this return keeps a failed select from being
        // dereferenced.
        if (!rows) return out;
        while (rows->next()) {
            QVariantList r;
            for (const QString& c : kColumns) r.append(rows->value(c.toLower()));
            out.append(r);
        }
        // next returns false both at the end and on an error; the error text tells a full read
        // from one that broke off.
        EXPECT_TRUE(rows->error().isEmpty());
        return out;
    }
    QTemporaryDir dir;
};

// Compares two results and names the row and column that differ. An ASSERT in here leaves only
// this function, and the calling test goes on.
void expectSameValues(const QList<QVariantList>& a, const QList<QVariantList>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (int r = 0; r < a.size(); ++r)
        for (int c = 0; c < kColumns.size(); ++c) {
            const QVariant& x = a[r][c];
            const QVariant& y = b[r][c];
            const std::string where = "row " + std::to_string(r) + " " + kColumns[c].toStdString();
            // Null must match Null before any value is compared, because an invalid QVariant would
            // otherwise convert to 0 or an empty text and pass as equal.
            ASSERT_EQ(x.isValid(), y.isValid()) << where;
            if (!x.isValid()) continue;
            // Columns 1 and 6, title and notes, are texts. The rest are compared as numbers,
            // because the two sources may hand back different numeric types for the same value.
            if (c == 1 || c == 6)
                EXPECT_EQ(x.toString().toStdString(), y.toString().toStdString()) << where;
            else
                EXPECT_DOUBLE_EQ(x.toDouble(), y.toDouble()) << where;
        }
}

TEST_F(SourceDatabaseFiles, SqliteAndJetSourcesGiveTheSameValues) {
    SourceDatabase sqlite;
    ASSERT_TRUE(sqlite.open(writeSqlite())) << sqlite.lastError().toStdString();
    SourceDatabase jet;
    ASSERT_TRUE(jet.open(writeJet())) << jet.lastError().toStdString();
    EXPECT_EQ(sqlite.kind(), db::FileKind::SQLite);
    EXPECT_EQ(jet.kind(), db::FileKind::Jet);
    // One set of expectations for both sources: names are accepted in any case, but tableName and
    // columns return the spelling in the file.
    for (SourceDatabase* s : {&sqlite, &jet}) {
        EXPECT_EQ(s->tables(), QStringList{QStringLiteral("Elements_List")});
        EXPECT_EQ(s->tableName(QStringLiteral("elements_list")), QStringLiteral("Elements_List"));
        EXPECT_EQ(s->columns(QStringLiteral("elements_LIST")), kColumns);
        EXPECT_EQ(s->count(QStringLiteral("Elements_List")), 120);
        EXPECT_EQ(s->count(QStringLiteral("Elements_List"), {QStringLiteral("FLDELEMENTTYPE"), 2}),
                  24);
    }
    const auto fromSqlite = readAll(sqlite);
    const auto fromJet = readAll(jet);
    // Comparing the sources with each other would miss a mistake both make, so the Jet rows are
    // also held against the data that was written.
    expectSameValues(fromSqlite, fromJet);
    expectSameValues(fromJet, songRows());

    // The values the text forms get wrong: the last day, a date before 1900, a Null memo, yes/no.
    ASSERT_EQ(fromJet.size(), 120);
    // The list starts at 0, so index 2 is row 3, and column 4 is fldDateAdded.
    EXPECT_DOUBLE_EQ(fromJet[2][4].toDouble(), kLastDay);
    EXPECT_EQ(OleDate(fromJet[2][4].toDouble()).date(), QDate(9999, 12, 31));
    EXPECT_EQ(OleDate(fromJet[3][4].toDouble()).date(), QDate(1850, 6, 1));
    EXPECT_FALSE(fromJet[4][6].isValid());
    // Yes must read as -1 and not 1, as in the SQLite file.
    EXPECT_EQ(fromJet[1][3].toInt(), -1);
    EXPECT_EQ(fromJet[0][3].toInt(), 0);
    EXPECT_EQ(fromJet[119][6].toString(), QStringLiteral("Notes ") + QString(120, u'x'));
    // Kept in a long-value page of its own.
    EXPECT_EQ(fromJet[59][6].toString(), QStringLiteral("Notes ") + QString(2000, u'x'));

    // An equality filter and an order, alike on both.
    const SourceDatabase::Filter jingles{QStringLiteral("fldelementtype"), 2};
    const QStringList order{QStringLiteral("fldActive"), QStringLiteral("AUID")};
    const auto a = readAll(sqlite, jingles, order);
    const auto b = readAll(jet, jingles, order);
    ASSERT_EQ(b.size(), 24);
    expectSameValues(a, b);
    // The filter leaves 5, 10, 15 up to 120. The even ones are active and come first, 10 to 120,
    // followed by 5 to 115.
    EXPECT_EQ(b.first()[0].toInt(), 10);  // -1 (yes) sorts before 0
    EXPECT_EQ(b.last()[0].toInt(), 115);
    // The Jet side must ignore case as the NOCASE column does, and match the whole text: Song 70
    // does not count.
    EXPECT_EQ(readAll(jet, {QStringLiteral("fldTitle"), QStringLiteral("SONG 7")}).size(), 1);
}

// The file is written in Greek code page 1253 and opened without naming one, so the reader has to
// take it from the file.
TEST_F(SourceDatabaseFiles, Jet3TextsReadInTheirCodePage) {
    const QString path = dir.filePath(QStringLiteral("greek.mdb"));
    JetWriter w(JetVersion::Jet3, 1253);
    ASSERT_TRUE(
        w.addTable(QStringLiteral("snArtists"), {{QStringLiteral("AUID"), JetType::Long},
                                                 {QStringLiteral("fldName"), JetType::Text, 50},
                                                 {QStringLiteral("fldNotes"), JetType::Memo}}));
    // The memo has 303 characters, which makes it a longer text than the name and checks the
    // decoding of both column types.
    ASSERT_TRUE(
        w.addRow(QStringLiteral("snArtists"),
                 {1, QStringLiteral("Σωκράτης"), QStringLiteral("Ωδή") + QString(300, u'λ')}));
    ASSERT_TRUE(w.write(path));
    SourceDatabase s;
    ASSERT_TRUE(s.open(path)) << s.lastError().toStdString();
    auto rows = s.select(QStringLiteral("snartists"));
    ASSERT_TRUE(rows);
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value(QStringLiteral("fldName")).toString(), QStringLiteral("Σωκράτης"));
    EXPECT_EQ(rows->value(QStringLiteral("fldNotes")).toString(),
              QStringLiteral("Ωδή") + QString(300, u'λ'));
    EXPECT_FALSE(rows->next());

    // The code page a caller names wins over the header's.
    SourceDatabase latin;
    // Read as code page 1252, the same bytes give Latin letters. Opening and reading still
    // succeed; only the text differs.
    ASSERT_TRUE(latin.open(path, {1252}));
    auto other = latin.select(QStringLiteral("snArtists"));
    ASSERT_TRUE(other && other->next());
    EXPECT_NE(other->value(QStringLiteral("fldName")).toString(), QStringLiteral("Σωκράτης"));
}

// The same SourceDatabase object is used throughout, so a failed open must also leave it fit for
// the next one.
TEST_F(SourceDatabaseFiles, BadFilesAndNamesAreReported) {
    SourceDatabase s;
    EXPECT_FALSE(s.open(dir.filePath(QStringLiteral("missing.mdb"))));
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("not found")));

    QFile text(dir.filePath(QStringLiteral("notes.mdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The file exists and is named .mdb, but its content is neither format: the kind has to come
    // from the bytes, not from the name.
    text.write(QByteArray(8192, 'x'));
    text.close();
    EXPECT_FALSE(s.open(text.fileName()));
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("neither")));

    // A Jet file cut short inside its row pages.
    const QString jet = writeJet();
    QFile cut(jet);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    const qint64 size = cut.size();
    // Jet 4 pages are 4096 bytes, so taking off a page and 100 bytes leaves a broken last page,
    // which open must notice.
    ASSERT_TRUE(cut.resize(size - 4096 - 100));
    cut.close();
    EXPECT_FALSE(s.open(jet));
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("damaged"))) << s.lastError().toStdString();
    // Now the length is a whole number of pages again and gives nothing away. The damage may be
    // found by open or only by select, hence the condition below; what must not happen is a
    // shorter list of rows returned as if complete.
    ASSERT_TRUE(cut.resize(size - 2 * 4096));  // whole pages gone: rows missing
    if (s.open(jet)) {
        EXPECT_EQ(s.select(QStringLiteral("Elements_List")), nullptr);
        EXPECT_TRUE(s.lastError().contains(QStringLiteral("damaged")))
            << s.lastError().toStdString();
    }

    // After the failures above, a good file must open on the same object.
    ASSERT_TRUE(s.open(writeSqlite()));
    EXPECT_EQ(s.select(QStringLiteral("NoSuchTable")), nullptr);
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("NoSuchTable")));
    // The filter's column name must be one the table has, so this text is refused and select
    // returns null.
    EXPECT_EQ(s.select(QStringLiteral("Elements_List"), {QStringLiteral("x\" OR 1=1 --"), 1}),
              nullptr);
    // The filter's value is compared as plain text. No title equals it, so the count is 0; taken
    // as SQL it would match all 120 rows.
    EXPECT_EQ(s.count(QStringLiteral("Elements_List"),
                      {QStringLiteral("fldTitle"), QStringLiteral("' OR '1'='1")}),
              0);
}

}  // namespace
}  // namespace brivon::test
