/*
 * Runs the program named by BRIVON_MKDB as a child process on scripts written to a temporary
 * directory, then opens the database it built with db::Connection to see what is inside. The tests
 * cover the content of a language pack, a failed build that must leave the earlier output as it
 * was, and a second build that must replace the first. Inputs lie at the top of the directory and
 * outputs below out, so a listing of out shows only what the program left there.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace brivon::test {

class Mkdb : public ::testing::Test {
protected:
    // Returns the full path, ready to pass as an argument. The file is closed when f goes out of
    // scope, so its content is on disk before run starts the program.
    QString write(const QString& name, const QByteArray& text) {
        QFile f(m_dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }
    // Gives the exit code, or -1 if the process crashed, so a crash can't be taken for success.
    // The error text is copied only when the caller passes err.
    int run(const QStringList& args, QString* err = nullptr) {
        QProcess p;
        p.start(QStringLiteral(BRIVON_MKDB), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        if (err) *err = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QStringList leftovers() { return QDir(m_dir.filePath("out")).entryList(QDir::Files); }
    QTemporaryDir m_dir;
};

TEST_F(Mkdb, BuildsALanguagePackFromSqlAndTexts) {
    const QString schema =
        write("pack.sql",
              "CREATE TABLE tblLanguageTable (AUID INTEGER PRIMARY KEY AUTOINCREMENT,\n"
              "  fldControlName TEXT COLLATE NOCASE, fldEnglishDescription TEXT COLLATE NOCASE,\n"
              "  fldLocalLanguage TEXT COLLATE NOCASE);\n"
              "CREATE INDEX i ON tblLanguageTable (fldControlName);\n");
    // The input mixes a byte order mark, LF and CRLF line ends, a blank line and the escapes for
    // tab, newline and backslash. The C++ literal doubles backslashes once more: the file holds
    // C:\\Music, which must load as C:\Music.
    const QString texts = write("English.tsv",
                                "\xEF\xBB\xBFmsgHello\tHello\\tthere\\nfriend\n"
                                "frmMain.cmdOK\tOK\r\n"
                                "\n"
                                "lblPath\tC:\\\\Music\n"
                                "lblGreek\tΚαλημέρα\n");
    // Neither out nor Language Packs exists yet, so the program has to create both directories.
    const QString out = m_dir.filePath("out/Language Packs/English.bnl");
    QString err;
    ASSERT_EQ(run({"--output", out, "--language", texts, schema}, &err), 0) << err.toStdString();

    db::Connection c;
    ASSERT_TRUE(c.open(out)) << c.lastError().toStdString();
    db::Query q(c,
                "SELECT fldControlName, fldEnglishDescription, fldLocalLanguage "
                "FROM tblLanguageTable ORDER BY AUID");
    ASSERT_TRUE(q.exec());
    QStringList rows;
    while (q.next()) {
        // The text file has one text per control, and the program is expected to store it in both
        // columns.
        EXPECT_EQ(q.text("fldEnglishDescription"), q.text("fldLocalLanguage"));
        rows << q.text("fldControlName") + "=" + q.text("fldEnglishDescription");
    }
    // AUID order is the order of the input lines. The mark must not stick to the first key, nor
    // the carriage return to OK, and the blank line must add no row.
    EXPECT_EQ(rows, (QStringList{"msgHello=Hello\tthere\nfriend", "frmMain.cmdOK=OK",
                                 "lblPath=C:\\Music", QString::fromUtf8("lblGreek=Καλημέρα")}));
    // The key is found in capitals because the script's NOCASE collation carries over to the built
    // table.
    EXPECT_EQ(db::count(c, "SELECT COUNT(*) FROM tblLanguageTable WHERE fldControlName = :k",
                        {{"k", "FRMMAIN.CMDOK"}}),
              1);
    EXPECT_EQ(QFileInfo(out).permissions() & QFile::ReadOther, QFile::ReadOther);
}

TEST_F(Mkdb, AFailedBuildLeavesTheOldFileAndNoTemporary) {
    const QString good = write("good.sql", "CREATE TABLE a (x);\nINSERT INTO a VALUES (1);\n");
    const QString bad = write("bad.sql", "CREATE TABLE b (x);\nINSERT INTO nosuch VALUES (1);\n");
    const QString out = m_dir.filePath("out/x.mdb");
    ASSERT_EQ(run({"-o", out, good}), 0);
    QString err;
    EXPECT_NE(run({"-o", out, good, bad}, &err), 0);
    EXPECT_TRUE(err.contains("bad.sql:2:")) << err.toStdString();
    EXPECT_EQ(leftovers(), QStringList{"x.mdb"});
    db::Connection c;
    ASSERT_TRUE(c.open(out));
    // A finished second build would also have one row in a, since good.sql runs again. The missing
    // table b is what shows that the old file is still in place.
    EXPECT_EQ(db::count(c, "SELECT COUNT(*) FROM a"), 1);
    EXPECT_FALSE(db::scalar(c, "SELECT COUNT(*) FROM b"));

    const QString pack = write("pack.sql",
                               "CREATE TABLE tblLanguageTable (fldControlName TEXT, "
                               "fldEnglishDescription TEXT, fldLocalLanguage TEXT);\n");
    // The same rule for the text input: a line without a tab stops the build, is reported by file
    // and line, and leaves x.mdb as the only file.
    const QString tab = write("bad.tsv", "no tab on this line\n");
    EXPECT_NE(run({"-o", out, "--language", tab, pack}, &err), 0);
    EXPECT_TRUE(err.contains("bad.tsv:1:")) << err.toStdString();
    EXPECT_EQ(leftovers(), QStringList{"x.mdb"});
}

TEST_F(Mkdb, RebuildReplacesTheFile) {
    const QString one = write("one.sql", "CREATE TABLE a (x);\n");
    const QString two = write("two.sql", "CREATE TABLE b (x);\n");
    const QString out = m_dir.filePath("out/x.mdb");
    ASSERT_EQ(run({"-o", out, one}), 0);
    ASSERT_EQ(run({"-o", out, two}), 0);
    db::Connection c;
    ASSERT_TRUE(c.open(out));
    // Tests that the query ran, not the count: b is empty, but scalar still returns a value
    // holding 0. For the missing table a it returns nothing.
    EXPECT_TRUE(db::scalar(c, "SELECT COUNT(*) FROM b"));
    EXPECT_FALSE(db::scalar(c, "SELECT COUNT(*) FROM a"));
    EXPECT_EQ(leftovers(), QStringList{"x.mdb"});
}

}  // namespace brivon::test
