// The playlist's text exports compared byte for byte, the proposed file name, and the copy of its
// audio files into a folder, on generated audio.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PlaylistFixture.h"
#include "core/AppInfo.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "playlists/PlaylistExport.h"

using namespace brivon;
using namespace brivon::playlists;

namespace {

// Compares export text, proposed file names and copied files with values written out in the tests.
// fixtureRows() fills a deck table of five rows for the text formats, and head() rebuilds the
// first line of the export from m_now, the same moment the tests hand to the exporter. The export
// functions are called directly on such tables, without opening the editor window. One test
// changes the number separators, which outlive the fixture object, so TearDown puts point and
// comma back before the base class cleans up.
class PlaylistExportTest : public test::PlaylistEditorFixture {
protected:
    void TearDown() override {
        vb::setNumberSeparators(QLatin1Char('.'), QLatin1Char(','));
        PlaylistEditorFixture::TearDown();
    }
    // Song, sweeper at the intro, plain file; then a break row and a song that the export reads
    // past, and an item whose file name is empty (still a track).
    DeckTable fixtureRows() {
        DeckTable t = makePlaylistTable();
        // Rows count from 1. The parameters stand in the order of the bpl fields, so a call reads
        // like the line expected from it.
        auto row = [&](int r, int kind, const QString& file, const QString& artist, const QString& title,
                       double fade, double intro, double mix, double start, double sweeper) {
            t.set(FileName, r, file);
            t.set(ItemKind, r, kind);
            t.set(Artist, r, artist);
            t.set(Title, r, title);
            t.set(FadePos, r, fade);
            t.set(IntroPos, r, intro);
            t.set(MixPos, r, mix);
            t.set(StartPos, r, start);
            t.set(SweeperPlace, r, sweeper);
        };
        // The bpl line keeps just the part after the last backslash and turns the double quotes
        // into single ones. 1234.567 shows rounding and a number wider than the three padded
        // digits: 1234.57.
        row(1, 1, "D:\\Music\\My \"Best\" Song.mp3", "Abba", "Waterloo", 7.5, 1234.567, 190.4, 0, 0);
        // The negative place keeps its sign in front of the padding: -2 becomes -002.00.
        row(2, 6, "sweep.wav", "Anna", "Sweep | Two", 0, 0.5, 3, 0, -2);
        row(3, kBreakRow, "", "", "Break", 0, 0, 120, 0, 0);
        // A forward slash ends the folder part too, so the bpl line holds Talk.wav while the list
        // of file names keeps the whole path.
        row(4, 12, "/audio/Talk.wav", "<msgDirectFile>", "Talk", 0, 0, 60, 0.25, 0);
        row(5, 2, "", "JINGLEStation", "ID", 0, 1, 4, 0, 0);
        return t;
    }
    // The date goes through the same "General Date" format as the export, so the expected line
    // follows the regional settings of the machine.
    QString head() const {
        return QStringLiteral("# Created by Brivon Tessaron v%1.%2.%3 text export module at %4\r\n")
            .arg(App::major()).arg(App::minor()).arg(App::revision())
            .arg(DateFormat::format(OleDate::fromDateTime(m_now), "General Date"));
    }
    QDateTime m_now = QDateTime(QDate(2026, 12, 18), QTime(7, 30, 5));
};

TEST_F(PlaylistExportTest, TextExportsAreWrittenWhole) {
    const DeckTable rows = fixtureRows();
    // Of the two blank lines at the end, the first is row 5 with its empty file name and the
    // second closes the file. The break row leaves no line.
    EXPECT_EQ(PlaylistExportText(rows, ExportFormat::FileNames, "My Show 7", false, m_now),
              head() + "D:\\Music\\My \"Best\" Song.mp3\r\nsweep.wav\r\n/audio/Talk.wav\r\n\r\n\r\n");
    EXPECT_EQ(PlaylistExportText(rows, ExportFormat::ArtistTitle, "My Show 7", false, m_now),
              head() + "Abba - Waterloo\r\nAnna - Sweep | Two\r\n<msgDirectFile> - Talk\r\nJINGLEStation - ID\r\n\r\n");
    EXPECT_EQ(PlaylistExportText(rows, ExportFormat::Bpl, "My Show 7", false, m_now),
              head() +
                  "# TN PLAYLIST EXPORT VERSION: 1.0\r\n"
                  "PLAYLIST NAME:My Show 7\r\n"
                  "1|My 'Best' Song.mp3|Abba|Waterloo|007.50|1234.57|190.40|000.00|000.00\r\n"
                  "6|sweep.wav|Anna|Sweep | Two|000.00|000.50|003.00|000.00|-002.00\r\n"
                  "12|Talk.wav|<msgDirectFile>|Talk|000.00|000.00|060.00|000.25|000.00\r\n"
                  "2||JINGLEStation|ID|000.00|001.00|004.00|000.00|000.00\r\n"
                  "END\r\n\r\n");
    // An empty playlist: the header lines and END.
    EXPECT_EQ(PlaylistExportText(makePlaylistTable(), ExportFormat::Bpl, "E", false, m_now),
              head() + "# TN PLAYLIST EXPORT VERSION: 1.0\r\nPLAYLIST NAME:E\r\nEND\r\n\r\n");

    // The regional decimal separator.
    vb::setNumberSeparators(QLatin1Char(','), QLatin1Char('.'));
    EXPECT_EQ(bplNumber(7.5), "007,50");
    EXPECT_EQ(bplNumber(-2), "-002,00");
    // The value rounds to zero, and the sign must go with it: no "-000,00".
    EXPECT_EQ(bplNumber(-0.001), "000,00");

    // Written whole, replacing an older file; a folder that cannot take it leaves nothing.
    QTemporaryDir out;
    const QString file = out.filePath("MYSHOW7.bpl");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the new content on purpose: if the old file were not cut, its tail would still
    // be there after the write.
    old.write("older and longer text than the new one");
    old.close();
    QString error;
    ASSERT_TRUE(WriteExportFile(file, "a\r\n\r\n", &error)) << error.toStdString();
    QFile back(file);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("a\r\n\r\n"));
    // The parent of this path is a regular file, so nothing can be created below it.
    EXPECT_FALSE(WriteExportFile(file + "/inside.txt", "a", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(file + "/inside.txt"));
}

TEST_F(PlaylistExportTest, ProposedFileNames) {
    struct Case {
        QString last, title;
        ExportFormat format;
        QString expected;
    };
    // The title is put in capitals and loses spaces, slashes and colons: "a/b:c" gives ABC. The
    // format picks the extension, and a last folder with or without a closing slash gives the same
    // path.
    const Case cases[] = {
        {"/srv/exports", "My Show 7", ExportFormat::Bpl, "/srv/exports/MYSHOW7.bpl"},
        {"/srv/exports/", "My Show 7", ExportFormat::FileNames, "/srv/exports/MYSHOW7.txt"},
        {"C:\\", "a/b:c", ExportFormat::ArtistTitle, QDir::homePath() + "/ABC.txt"},
        {"", "Night", ExportFormat::Bpl, QDir::homePath() + "/NIGHT.bpl"},
        {"\\\\server\\share", "Night", ExportFormat::Bpl, "NIGHT.bpl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposedExportFile(c.last, c.title, c.format), c.expected) << c.last.toStdString();
}

TEST_F(PlaylistExportTest, AudioFilesAreCopiedInOrderAndFailuresCounted) {
    test::AudioSpec spec;
    spec.seconds = 0.2;
    const QString a = audio("one.wav", test::AudioFormat::Wav, spec);
    const QString b = audio("two.wav", test::AudioFormat::Wav, spec);
    DeckTable rows = makePlaylistTable();
    // The fourth entry has ".." as its name part and must be refused like the missing file; the
    // fifth repeats the first.
    const QString files[] = {a, audioPath("missing.wav"), b, "C:\\..", a};
    for (int i = 0; i < 5; ++i) {
        rows.set(ItemKind, i + 1, 1);
        rows.set(FileName, i + 1, files[i]);
    }
    QTemporaryDir out;
    // Both rounds fill the same folder, the plain one first, which is why the numbered round also
    // finds one.wav and two.wav.
    for (bool numbered : {false, true}) {
        QString error;
        QStringList shown;
        const FileCopyResult r = CopyPlaylistFiles(rows, out.path(), "Morning/Show", numbered, &error,
                                                   [&](int, const QString& name) { shown << name; });
        EXPECT_EQ(r.folder, QDir(out.path()).filePath("Morning Show"));
        // The callback runs for all five rows, including the two that fail.
        EXPECT_EQ(shown.size(), 5);
        EXPECT_EQ(r.notCopied, (QStringList{audioPath("missing.wav"), "C:\\.."})) << numbered;
        const QStringList names = QDir(r.folder).entryList(QDir::Files, QDir::Name);
        if (numbered) {
            // The prefix is the row number, not a count of successes, so the failed rows 2 and 4
            // leave gaps and the repeated file gets its own copy.
            EXPECT_EQ(names, (QStringList{"001-one.wav", "003-two.wav", "005-one.wav", "one.wav", "two.wav"}));
            const QString message = FilesCopiedMessage(r);
            EXPECT_TRUE(message.startsWith("<msgFilesCopied>\r\n" + r.folder + "\r\n2 <msgFilesNotCopied>\r\n"))
                << message.toStdString();
        } else {
            EXPECT_EQ(names, (QStringList{"one.wav", "two.wav"}));
            EXPECT_EQ(r.copied, 3);  // the second copy of one.wav replaces the first
        }
    }
    // Nothing leaves the chosen folder.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Morning Show"});
    QString error;
    // A title of ".." would name the parent of the chosen folder, so the copy is refused with an
    // error text.
    EXPECT_EQ(CopyPlaylistFiles(rows, out.path(), "..", false, &error).copied, 0);
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
