/*
 * Checks Access files against the mdbtools programs, a reader that shares no code with the writer.
 * songFixture builds a database in memory from formulas on the row number, write puts it on disk,
 * and the parameterised test works the same formulas out again to form the export text it expects,
 * so fixture and test must change together. The last test goes through the command-line program
 * instead: it writes an SQL script, runs the program on it for two format versions, and reads the
 * result back with mdb-export. The external programs have to be installed, or the tests fail
 * rather than skip.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/JetWriter.h"

namespace brivon::test {
namespace {

// What the mdbtools programs print for a file (stdout; stderr must stay empty).
QString mdbTool(const QString& program, const QStringList& args) {
    // The checks here are EXPECT, not ASSERT: an ASSERT returns without a value, which does not
    // compile in a function returning QString. After a failure the caller still gets whatever was
    // printed.
    QProcess p;
    p.start(program, args);
    // A program that cannot be started also ends up here, because waitForFinished then returns
    // false.
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.isEmpty()) << program.toStdString() << ": " << err.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList exportLines(const QString& file, const QString& table) {
    // The -T format gives dates the same shape as the fixture's text. Dropping empty parts removes
    // the piece after the last newline, so the list holds the header and one line per row,
    // provided that no value contains a line break.
    return mdbTool(QStringLiteral("mdb-export"),
                   {QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), file, table})
        .split(u'\n', Qt::SkipEmptyParts);
}

// Row 60's notes are too long for its row: they go to a long-value page.
QString notesOf(int i) {
    return QStringLiteral("Notes of %1").arg(i) + (i == 60 ? QString(1500, u'y') : QString());
}

// A song table of 120 rows over several data pages, with every column type.
JetWriter songFixture(JetVersion version) {
    // The writer is returned by value and nothing is on disk yet; the caller picks the path and
    // calls write.
    JetWriter w(version);
    EXPECT_TRUE(w.addTable(QStringLiteral("snDatabase"),
                           {{QStringLiteral("AUID"), JetType::Long},
                            {QStringLiteral("fldTitle"), JetType::Text, 50},
                            {QStringLiteral("fldTrack"), JetType::Integer},
                            {QStringLiteral("fldRating"), JetType::Byte},
                            {QStringLiteral("fldTempo"), JetType::Double},
                            {QStringLiteral("fldPrice"), JetType::Currency},
                            {QStringLiteral("fldActive"), JetType::YesNo},
                            {QStringLiteral("fldDateAdded"), JetType::DateTime},
                            {QStringLiteral("fldNotes"), JetType::Memo}}));
    // The formulas reach the edge cases: fldTrack runs from -59 through 0 to 60, and the day i %
    // 28 + 1 stays within 1 to 28, so row 27 gives 28 and row 28 gives 01. Halves and quarters are
    // exact in binary, so Double and Currency export without rounding noise. Row 7 has a Null
    // memo.
    for (int i = 1; i <= 120; ++i)
        EXPECT_TRUE(w.addRow(
            QStringLiteral("snDatabase"),
            {i, QStringLiteral("Song %1").arg(i), i - 60, i % 256, i * 0.5, i * 1.25, i % 3 == 0,
             QStringLiteral("2026-03-%1 10:15:00").arg(i % 28 + 1, 2, 10, QChar(u'0')),
             i == 7 ? QVariant() : QVariant(notesOf(i))}));
    // This table gets no rows on purpose: the test expects an empty table to be listed and to
    // export as its header alone.
    EXPECT_TRUE(w.addTable(
        QStringLiteral("snArtists"),
        {{QStringLiteral("AUID"), JetType::Long}, {QStringLiteral("fldName"), JetType::Text, 50}}));
    return w;
}

// GoogleTest makes a new fixture object for each test and version, so the Jet 3 and Jet 4 files
// never share a directory.
class JetWriterFiles : public ::testing::TestWithParam<JetVersion> {
protected:
    QTemporaryDir dir;
};

TEST_P(JetWriterFiles, MdbtoolsReadTheTablesSchemaAndEveryRow) {
    const QString file = dir.filePath(QStringLiteral("songs.mdb"));
    QString error;
    ASSERT_TRUE(songFixture(GetParam()).write(file, &error)) << error.toStdString();

    EXPECT_EQ(mdbTool(QStringLiteral("mdb-ver"), {file}).trimmed(),
              GetParam() == JetVersion::Jet4 ? QStringLiteral("JET4") : QStringLiteral("JET3"));
    // With -1 the names come one per line, and they are expected in the order the tables were
    // added.
    EXPECT_EQ(mdbTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file})
                  .split(u'\n', Qt::SkipEmptyParts),
              QStringList({QStringLiteral("snDatabase"), QStringLiteral("snArtists")}));
    const QString schema = mdbTool(QStringLiteral("mdb-schema"), {file, QStringLiteral("access")});
    for (const char* column :
         {"[AUID]\t\t\tLong Integer", "[fldTitle]\t\t\tText (50)", "[fldTrack]\t\t\tInteger",
          "[fldRating]\t\t\tByte", "[fldTempo]\t\t\tDouble", "[fldPrice]\t\t\tCurrency",
          "[fldActive]\t\t\tBoolean", "[fldDateAdded]\t\t\tDateTime", "[fldNotes]\t\t\tMemo"})
        EXPECT_TRUE(schema.contains(QLatin1String(column))) << column << "\n"
                                                            << schema.toStdString();

    const QStringList lines = exportLines(file, QStringLiteral("snDatabase"));
    // Must be an ASSERT: the loop below indexes up to lines[120], the header plus 120 rows.
    ASSERT_EQ(lines.size(), 121);
    EXPECT_EQ(lines[0],
              QStringLiteral("AUID,fldTitle,fldTrack,fldRating,fldTempo,fldPrice,fldActive,"
                             "fldDateAdded,fldNotes"));
    for (int i = 1; i <= 120; ++i) {
        // A Null memo exports as nothing at all, while a text is wrapped in quotes; that is how
        // the two are told apart here.
        const QString notes = i == 7 ? QString() : u'"' + notesOf(i) + u'"';
        // The one arg(i) fills both places marked %1. Row 4 comes out as 4,"Song
        // 4",-56,4,2,5.0000,0,"2026-03-05 10:15:00","Notes of 4".
        const QString expected =
            QStringLiteral("%1,\"Song %1\",%2,%3,%4,%5,%6,\"2026-03-%7 10:15:00\",%8")
                .arg(i)
                .arg(i - 60)
                .arg(i % 256)
                .arg(QString::number(i * 0.5, 'g', 10), QString::number(i * 1.25, 'f', 4))
                .arg(i % 3 == 0 ? 1 : 0)
                .arg(i % 28 + 1, 2, 10, QChar(u'0'))
                .arg(notes);
        EXPECT_EQ(lines[i].toStdString(), expected.toStdString()) << "row " << i;
    }
    EXPECT_EQ(exportLines(file, QStringLiteral("snArtists")),
              QStringList{QStringLiteral("AUID,fldName")});
}

INSTANTIATE_TEST_SUITE_P(BothVersions, JetWriterFiles,
                         ::testing::Values(JetVersion::Jet4, JetVersion::Jet3),
                         [](const auto& info) {
                             // The returned text becomes part of the test name, so it may hold
                             // only letters, digits and underscores and must differ between
                             // versions.
                             return info.param == JetVersion::Jet4 ? std::string("Jet4")
                                                                   : std::string("Jet3");
                         });

// The command-line front: a script with a wide table (its definition spans pages), quotes, a
// NULL and Jet 3 texts in a Greek code page.
TEST(JetWriterScript, MkjetWritesAScriptThatMdbtoolsReadBack) {
    QTemporaryDir dir;
    QString columns;
    // 150 columns, numbered 000 to 149 and joined with a leading comma, because they follow AUID
    // in the CREATE statement.
    for (int i = 0; i < 150; ++i)
        columns += QStringLiteral(", fldColumnNumber%1 TEXT(20)").arg(i, 3, 10, QChar(u'0'));
    QFile script(dir.filePath(QStringLiteral("s.sql")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("-- fixture\nCREATE TABLE Wide (AUID LONG%1);\n"
                                "INSERT INTO Wide (AUID, fldColumnNumber000, fldColumnNumber149) "
                                "VALUES (1, 'It''s first', 'last'), (2, NULL, 'Καλημέρα');\n")
                     .arg(columns)
                     .toUtf8());
    // Closing flushes the script to disk before the child process reads it.
    script.close();
    for (const QStringList& version :
         {QStringList(), QStringList{QStringLiteral("--jet3"), QStringLiteral("--codepage"),
                                     QStringLiteral("1253")}}) {
        // Both rounds use the same output path, so the second run also has to replace an existing
        // file.
        const QString out = dir.filePath(QStringLiteral("w.mdb"));
        QProcess p;
        // BRIVON_MKJET has to expand to a string literal, as QStringLiteral accepts nothing else.
        p.start(QStringLiteral(BRIVON_MKJET),
                version + QStringList{QStringLiteral("--output"), out, script.fileName()});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QStringList lines = exportLines(out, QStringLiteral("Wide"));
        ASSERT_EQ(lines.size(), 3);
        // The doubled quote in the script must come back as a single one, and column 001, which
        // the INSERT does not name, must be empty.
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1,\"It's first\",,")))
            << lines[1].toStdString();
        EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",\"last\"")));
        // A NULL that was written out and a column left out of the INSERT look the same in the
        // export.
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2,,,")));
        EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",\"Καλημέρα\""))) << lines[2].toStdString();
        // AUID and 150 texts make 151 columns, hence 150 commas.
        EXPECT_EQ(lines[0].count(u','), 150);
    }

    QFile bad(dir.filePath(QStringLiteral("bad.sql")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The first statement is valid and only the second fails, so the program has already accepted
    // a table when it must give up without leaving an output file.
    bad.write("CREATE TABLE T (A LONG);\nINSERT INTO T VALUES ('x');\n");
    bad.close();
    QProcess p;
    p.start(QStringLiteral(BRIVON_MKJET),
            {QStringLiteral("--output"), dir.filePath(QStringLiteral("bad.mdb")), bad.fileName()});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("not a number"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("bad.mdb"))));
}

}  // namespace
}  // namespace brivon::test
