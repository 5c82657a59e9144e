// Every import of older databases over damaged and foreign sources, made at test time as a disk or
// a careless copy makes them, in both modes: the station, holding a row in every area, stays as
// it was (read with the stock sqlite3, not through the program) and the wizard says the import
// failed; the undamaged control imports its rows and says it succeeded.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "core/MessageBoxes.h"
#include "core/Stations.h"
#include "import/AudioImportInstall.h"
#include "import/DamagedFiles.h"
#include "import/ImportBrivon2.h"
#include "import/ImportDatabases.h"
#include "import/ImportFixture.h"
#include "import/ProgressWatch.h"
#include "import/frmImportDatabaseWizard.h"
#include "import/frmImportDatabaseWizard_Select.h"
#include "import/frmImport_OldVersionProgress.h"
#include "platform/db/SourceDatabase.h"
#include "shell/ShellJumps.h"
#include "support/KilledHalfWay.h"
#include "support/JetWriter.h"
#include "support/StockSqlite.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

using namespace ImportDatabases;

// The scripts are written for JetWriter, which turns them into a Jet file. Titles start with
// Corpus so that the control can count its own rows among those the station already holds; raw
// strings keep the backslashes of the paths as they are.
const char* const kSongs = R"(
CREATE TABLE SONGS (AUID LONG, name TEXT(50), Surname TEXT(50), title TEXT(100),
    filename TEXT(255), mixtime DOUBLE, CutIn DOUBLE, Intro DOUBLE, Enabled YESNO);
INSERT INTO SONGS VALUES (5, 'Ann', 'Lee', 'Corpus Five', 'C:\s\5.mp3', 183.4, 1.2, 8.5, TRUE);
INSERT INTO SONGS VALUES (6, 'Bob', 'Ray', 'Corpus Six', 'C:\s\6.mp3', 200, 0.1, 3, TRUE);
)";
const char* const kJingles = R"(
CREATE TABLE JINGLES (AUID LONG, title TEXT(50), name TEXT(50), filename TEXT(255),
    Type TEXT(50), CutIn DOUBLE, mixtime DOUBLE, Intro DOUBLE, Enabled YESNO);
INSERT INTO JINGLES VALUES (1, 'Corpus ID', 'Voice', 'C:\j\1.mp3', 'ID', 0, 5, 1, TRUE);
INSERT INTO JINGLES VALUES (2, 'Corpus Promo', 'Voice', 'C:\j\2.mp3', 'Promo', 0, 6, 1, TRUE);
CREATE TABLE TYPES (types TEXT(50));
INSERT INTO TYPES VALUES ('Corpus Type');
)";
// The second row leaves the producer and the style NULL, so the control also covers columns
// without a value.
const char* const kSweepers = R"(
CREATE TABLE FolowUps (AUID LONG, title TEXT(50), Producer TEXT(50), filename TEXT(255),
    CutIn DOUBLE, mixtime DOUBLE, Enabled YESNO, SongStyle TEXT(50), SongDating TEXT(50));
INSERT INTO FolowUps VALUES (1, 'Corpus Rain', 'Pro', 'C:\w\1.mp3', 0.25, 20.5, TRUE, 'Dance',
    '90s');
INSERT INTO FolowUps VALUES (2, 'Corpus Sun', NULL, 'C:\w\2.mp3', 1, 2, TRUE, NULL, '90s');
)";
// Companies, jobs and priorities sit in tables of their own and the spots repeat the names as
// text. The control counts the companies, Corpus Ads and Corpus Cars, which gives 2.
const char* const kCommercials = R"(
CREATE TABLE ADDS (AUID LONG, title TEXT(50), name TEXT(50), Surname TEXT(50),
    AddCompany TEXT(50), Job TEXT(50), filename TEXT(255), FromDateTime DATETIME,
    ToDateTime DATETIME, Enabled YESNO, A1 TEXT(255), CutIn DOUBLE, mixtime DOUBLE,
    OrderNumber INTEGER, Monday YESNO);
INSERT INTO ADDS VALUES (57, 'Pizza', 'John', 'Doe', 'Corpus Ads', 'Food', 'C:\p\pizza.mp3',
    '2020-01-01', '2020-12-31', TRUE, '10:00', 0.5, 29.7, 2, TRUE);
INSERT INTO ADDS VALUES (58, 'Cars', 'Ann', 'Lee', 'Corpus Cars', 'Cars', 'C:\p\cars.mp3',
    '2020-01-01', '2020-12-31', TRUE, '11:00', 0, 10, 1, TRUE);
CREATE TABLE AddCompanys (AUID LONG, AddCompany TEXT(50));
INSERT INTO AddCompanys VALUES (1, 'Corpus Ads');
INSERT INTO AddCompanys VALUES (2, 'Corpus Cars');
CREATE TABLE Jobs (AUID LONG, Job TEXT(50));
INSERT INTO Jobs VALUES (1, 'Food');
CREATE TABLE Protereotita (AUID LONG, comment TEXT(50), OrderNumber INTEGER);
INSERT INTO Protereotita VALUES (1, 'First', 1);
)";
// PalleteID in the second table points at AUID in the first: Horn belongs to palette 3 and Bell to
// palette 7.
const char* const kPalettes = R"(
CREATE TABLE Pallettes (AUID LONG, palTitle TEXT(50));
INSERT INTO Pallettes VALUES (3, 'Corpus Morning');
INSERT INTO Pallettes VALUES (7, 'Corpus Evening');
CREATE TABLE PalleteData (title TEXT(50), filename TEXT(255), starttime DOUBLE, mixtime DOUBLE,
    PalleteID LONG, Color LONG, ButtonPosition INTEGER);
INSERT INTO PalleteData VALUES ('Horn', 'C:\i\horn.mp3', 0, 2, 3, 255, 1);
INSERT INTO PalleteData VALUES ('Bell', 'C:\i\bell.mp3', 0, 3, 7, 0, 2);
)";
// PlayListAUID and OriginalAUID both point at PlaylistNames: playlist 3 has one track and no
// broadcast time, playlist 7 a time and no track.
const char* const kPlaylists = R"(
CREATE TABLE PlaylistNames (AUID LONG, PlayListName TEXT(50), PlaylistMaker TEXT(50));
INSERT INTO PlaylistNames VALUES (3, 'Corpus Morning', 'Ann');
INSERT INTO PlaylistNames VALUES (7, 'Corpus Evening', NULL);
CREATE TABLE Playlists (AUID LONG, TrackIndex INTEGER, TrackAUID LONG, PlaylistOrder INTEGER,
    PlayListAUID LONG);
INSERT INTO Playlists VALUES (1, 1, 5, 1, 3);
CREATE TABLE PlaylistTimes (AUID LONG, OriginalAUID LONG, BroadcastTime DATETIME);
INSERT INTO PlaylistTimes VALUES (1, 7, '2021-05-01 10:00:00');
)";
// The previous version's oldest file, as a Jet database: its artists, songs and clocks.
const char* const kPreviousJet = R"(
CREATE TABLE snDatabase (AUID LONG, fldArtistCode LONG, fldTitle TEXT(50), fldEnabled YESNO);
INSERT INTO snDatabase VALUES (1001, 101, 'Corpus Old Song', TRUE);
INSERT INTO snDatabase VALUES (1002, 102, 'Corpus Other Song', TRUE);
CREATE TABLE snArtists (AUID LONG, fldName TEXT(50));
INSERT INTO snArtists VALUES (101, 'Corpus Artist A');
INSERT INTO snArtists VALUES (102, 'Corpus Artist B');
CREATE TABLE Clocks_Names (ClockID LONG, ClockTitle TEXT(50));
INSERT INTO Clocks_Names VALUES (4, 'Corpus Clock');
)";
// A database of another program under the expected name.
const char* const kForeignJet = R"(
CREATE TABLE Customers (ID LONG, Name TEXT(50), Town TEXT(50));
INSERT INTO Customers VALUES (1, 'Hale', 'Rome');
CREATE TABLE Invoices (ID LONG, Customer LONG, Amount DOUBLE);
INSERT INTO Invoices VALUES (1, 1, 12.5);
)";

// Half and LastPage shorten the file, the next four change bytes inside a page or the stored
// schema, and OtherProgram writes a different database altogether. None is the undamaged control.
enum class Fault {
    Half,
    LastPage,
    Definition,
    ColumnNames,
    ColumnType,
    RowMap,
    OtherProgram,
    None
};
// The text beside each fault is what a failure prints as its trace. None is left out because the
// test runs the control by itself after this loop.
const std::pair<Fault, const char*> kFaults[] = {
    {Fault::Half, "cut to half"},
    {Fault::LastPage, "the last page cut"},
    {Fault::Definition, "the table definition's bytes flipped"},
    {Fault::ColumnNames, "only the column names changed"},
    {Fault::ColumnType, "only a column's type changed"},
    {Fault::RowMap, "the first data page's row map flipped"},
    {Fault::OtherProgram, "another program's database"},
};

// One old database: the file name the wizard looks for, the script that fills it, and how to tell
// that its rows arrived. gtest copies these as parameters; the copies share the array behind
// areas, which lives as long as kSources does.
struct Source {
    const char* name;
    const char* file;
    const char* script;  // Jet; nullptr: the previous version's SQLite file
    // The selection's boxes left ticked (the previous version's wizard ticks every area).
    std::initializer_list<QCheckBox * frmImportDatabaseWizard_Select::*> areas;
    const char* imported;  // the rows of the control, counted in the station
    qint64 rows;
};

using S = frmImportDatabaseWizard_Select;
// Each query counts rows marked Corpus and expects 2, for the previous version's files the
// artists. Songs has to stay first, because songsSource() takes it by position.
const Source kSources[] = {
    {"Songs",
     "Songs.mdb",
     kSongs,
     {&S::chkSongs},
     "SELECT COUNT(*) FROM snDatabase WHERE fldTitle LIKE 'Corpus %'",
     2},
    {"Jingles",
     "Jingles.mdb",
     kJingles,
     {&S::chkJingles},
     "SELECT COUNT(*) FROM Elements_List WHERE fldElementType = 2 AND fldTitle LIKE 'Corpus %'",
     2},
    {"Sweepers",
     "Sweepers.mdb",
     kSweepers,
     {&S::chkSweepers},
     "SELECT COUNT(*) FROM Elements_List WHERE fldElementType = 6 AND fldTitle LIKE 'Corpus %'",
     2},
    {"Commercials",
     "COMMERCIALS.mdb",
     kCommercials,
     {&S::chkSpots},
     "SELECT COUNT(*) FROM Com_AddCompanies WHERE fldCompanyName LIKE 'Corpus %'",
     2},
    {"Palettes",
     "BRIVON2GENERAL.MDB",
     kPalettes,
     {&S::chkInstantJingles},
     "SELECT COUNT(*) FROM Pallettes WHERE palTitle LIKE 'Corpus %'",
     2},
    {"Playlists",
     "PLAYLISTS.mdb",
     kPlaylists,
     {&S::chkPlaylists},
     "SELECT COUNT(*) FROM Playlists_Titles WHERE fldTitle LIKE 'Corpus %'",
     2},
    {"PreviousJet",
     "BNTN1DB.MDB",
     kPreviousJet,
     {&S::chkSongs, &S::chkAutoProgramScheduler},
     "SELECT COUNT(*) FROM snArtists WHERE fldName LIKE 'Corpus %'",
     2},
    {"PreviousSqlite",
     "BNTN2DB-V1.MDB",
     nullptr,
     {},
     "SELECT COUNT(*) FROM snArtists WHERE fldName LIKE 'Corpus %'",
     2},
};

struct Mode {
    const char* name;
    bool replace;
};
// gtest finds PrintTo() through the argument's namespace, so both overloads have to stay beside
// their types; a failing case is then printed by name and not as raw bytes.
void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

// A file that cannot be opened gives an empty array, which the damage functions below turn into a
// failure through their size checks.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The letters of a name rotated by 13: every character changed, the names still distinct.
void rotateLetters(QByteArray& bytes, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
        const char c = bytes[i];
        if (c >= 'a' && c <= 'z') bytes[i] = char('a' + (c - 'a' + 13) % 26);
        if (c >= 'A' && c <= 'Z') bytes[i] = char('A' + (c - 'A' + 13) % 26);
    }
}

// Damages the first table of the file. The file is read whole, changed in memory and written back
// at the end, so a failed ASSERT on the way leaves it as it was.
void damageJetFile(const QString& path, Fault fault) {
    QByteArray bytes = readAll(path);
    ASSERT_FALSE(bytes.isEmpty());
    const JetPages pages = jetPages(bytes);
    ASSERT_FALSE(pages.definitions.isEmpty());
    // Page numbers become byte offsets by multiplying with the page size.
    const int definition = pages.definitions.first() * kJetPage;
    const int rows = pages.firstRows.value(pages.definitions.first()) * kJetPage;
    switch (fault) {
        case Fault::Definition:
            // The first eight bytes are left alone, so the page still begins as a definition page
            // and the damage is met only when its contents are read.
            for (int i = definition + 8; i < definition + kJetPage; ++i) bytes[i] = ~bytes[i];
            break;
        case Fault::ColumnNames: {
            // The names are UCS-2 after the columns' descriptors: only their letters change.
            const auto letter = [&](int at) {
                const char c = bytes[at];
                return bytes[at + 1] == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
            };
            int changed = 0;
            // The look at i + 2 reads two bytes, up to i + 3, hence the bound. Inside a run the
            // index moves on by two and only the low byte of each character is rotated, so the
            // zero bytes between the letters stay.
            for (int i = definition + 8; i + 3 < definition + kJetPage; ++i) {
                // A run of at least two UCS-2 letters: a name, not a stray byte.
                if (!letter(i) || !letter(i + 2)) continue;
                for (; i + 1 < definition + kJetPage && letter(i); i += 2, ++changed)
                    rotateLetters(bytes, i, i + 1);
            }
            // Guards the fault itself: a scan that found no names would hand the importer an
            // undamaged file.
            ASSERT_GT(changed, 8);
            break;
        }
        case Fault::ColumnType:
            // The type byte of the table's second column, one every import reads, made one
            // that Jet has not.
            bytes[definition + kJetColumns + kJetColumnEntry] = char(0x2A);
            break;
        case Fault::RowMap: {
            // The row count is a 16-bit number, low byte first, at offset 12, and the row offsets
            // follow at 14 with two bytes each. With two rows the four bytes 14 to 17 are flipped,
            // so the rows themselves are intact but are no longer found.
            const int count = quint8(bytes[rows + 12]) | quint8(bytes[rows + 13]) << 8;
            ASSERT_GT(count, 0);
            for (int i = rows + 14; i < rows + 14 + 2 * count; ++i) bytes[i] = ~bytes[i];
            break;
        }
        // The cuts and the foreign database are made in writeSource() and do not belong here. FAIL
        // returns before anything is written.
        default:
            FAIL() << "not a page fault";
    }
    writeAll(path, bytes);
}

void damageSqliteFile(const QString& path, Fault fault) {
    QByteArray bytes = readAll(path);
    ASSERT_GT(bytes.size(), 100);
    // The SQLite header stores the page size in bytes 16 and 17, high byte first, and writes 65536
    // as 1 because it does not fit in 16 bits.
    int page = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    if (page == 1) page = 65536;
    switch (fault) {
        case Fault::Definition:
            // The first 100 bytes are the file header and stay, so the file is still recognised as
            // SQLite; the rest of page 1 holds the root of the schema table.
            for (int i = 100; i < page; ++i) bytes[i] = ~bytes[i];
            writeAll(path, bytes);
            return;
        case Fault::ColumnNames: {
            // Rewrites the stored CREATE statements and leaves the rows alone. The tool changes
            // the file in place, so the bytes read earlier are out of date and must not be written
            // back.
            const StockSqliteRun run = runStockSqlite(
                path,
                "PRAGMA writable_schema = ON;\n"
                "UPDATE sqlite_master SET sql = replace(replace(sql, 'fld', 'qsy'), 'AUID', "
                "'NHVQ') WHERE type = 'table';\n");
            ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
            return;
        }
        case Fault::RowMap: {
            const StockSqliteRun run = runStockSqlite(
                path, "SELECT rootpage FROM sqlite_master WHERE name = 'snArtists';");
            ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
            const int root = run.output.trimmed().toInt();
            // Page 1 is the schema's own, so a table's root is above it; output that is not a
            // number would give 0 and stop here as well.
            ASSERT_GT(root, 1);
            // SQLite counts pages from 1, so page 2 begins one page size into the file.
            const qsizetype at = qsizetype(root - 1) * page;
            ASSERT_EQ(quint8(bytes[at]), 0x0D) << "the artists fit in one leaf page";
            // A leaf page has an 8-byte header with the cell count in bytes 3 and 4, high byte
            // first, and the two-byte cell pointers follow it. The two artists make four flipped
            // bytes.
            const int cells = quint8(bytes[at + 3]) << 8 | quint8(bytes[at + 4]);
            for (qsizetype i = at + 8; i < at + 8 + 2 * cells; ++i) bytes[i] = ~bytes[i];
            writeAll(path, bytes);
            return;
        }
        default:
            FAIL() << "not a page fault";
    }
}

// Combines each source with each mode, 8 by 2, so its test runs 16 times, each on a fresh station
// and a fresh source folder.
class ImportCorpus : public ImportFixture,
                     protected ProgressWatch,
                     public ::testing::WithParamInterface<std::tuple<Source, Mode>> {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        ASSERT_TRUE(m_source.isValid());
        // The area flags and ReplaceDatabases are globals that outlast a test, so they are cleared
        // both here and in TearDown; a tick left over would import an area the next test did not
        // ask for.
        for (qint16* f : AreaFlags()) *f = 0;
        ReplaceDatabases = 0;
        CurrentStationPath() = m_folder.path();
        InstallAudioImport();
        for (const char* key : {"msgImportFailure", "msgImportSuccess", "Song", "Artist",
                                "Category", "Phase", "msgTessaronOneDatabaseFound"})
            LanguageDictionary::instance().add(key, bracket(key));
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_boxes.append(r);
            return kMsgOk;
        });
        // The hooks are global too. They are saved before the two that an import may call are
        // replaced with functions that do nothing, and TearDown puts the saved set back.
        m_savedHooks = navigationHooks();
        navigationHooks().initializeInstantJingles = [] {};
        navigationHooks().initializeBrowser = [] {};
        // Kept in the order spots, follow-ups, playlists; TearDown restores them by index and
        // depends on that order.
        m_members = {ImportBrivon2Spots, ImportBrivon2FollowUps, ImportBrivon2Playlists};
        seedEveryArea();
    }
    void TearDown() override {
        ImportBrivon2Spots = m_members[0];
        ImportBrivon2FollowUps = m_members[1];
        ImportBrivon2Playlists = m_members[2];
        navigationHooks() = m_savedHooks;
        setMessageBoxPresenter({});
        for (qint16* f : AreaFlags()) *f = 0;
        ReplaceDatabases = 0;
        // The source connection is closed while the temporary folder still exists; m_source
        // removes the folder later, when the fixture is destroyed.
        SourceConnection().close();
        deleteTopLevelWindows();
        ImportFixture::TearDown();
    }

    // Every table of the station as the stock tool dumps it.
    std::string stationState() {
        const StockSqliteRun run = runStockSqlite(MainConnection().path(), ".dump");
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        return run.output.toStdString();
    }

    QString sourcePath(const QString& name) const { return m_source.filePath(name); }

    void writeSource(const Source& s, Fault fault) {
        // The wizard searches a folder, so the file of the previous fault, and anything left
        // beside it, has to go before the next one is written.
        for (const QString& f : QDir(m_source.path()).entryList(QDir::Files))
            QFile::remove(sourcePath(f));
        const QString path = sourcePath(QLatin1String(s.file));
        QString error;
        if (fault == Fault::OtherProgram) {
            if (s.script) {
                JetWriter w;
                ASSERT_TRUE(w.runScript(QLatin1String(kForeignJet), &error)) << error.toStdString();
                ASSERT_TRUE(w.write(path, &error)) << error.toStdString();
            } else {
                // The stock tool creates the database when the path does not exist yet.
                const StockSqliteRun run =
                    runStockSqlite(path,
                                   "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);\n"
                                   "INSERT INTO customers VALUES (1, 'Hale');\n");
                ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
            }
            return;
        }
        if (s.script) {
            JetWriter w;
            ASSERT_TRUE(w.runScript(QLatin1String(s.script), &error)) << error.toStdString();
            ASSERT_TRUE(w.write(path, &error)) << error.toStdString();
        } else {
            // The previous version's own file: the shipped schema with its rows.
            ASSERT_TRUE(QFile::copy(mainDatabasePath(m_folder.path()), path));
            // A copy takes over the permissions of its model; the tool below has to be able to
            // write to it.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            // The artists and clocks are emptied first because the copy comes with the station's
            // own rows: afterwards it holds two artists and the single clock Corpus Clock, but no
            // Station Clock.
            const StockSqliteRun run = runStockSqlite(
                path,
                "DELETE FROM snArtists;\n"
                "DELETE FROM Clocks_Names;\n"
                "INSERT INTO snArtists (AUID, fldName) VALUES (101, 'Corpus Artist A');\n"
                "INSERT INTO snArtists (AUID, fldName) VALUES (102, 'Corpus Artist B');\n"
                "INSERT INTO snDatabase (AUID, fldTitle, fldArtistCode) VALUES (1001, "
                "'Corpus Old Song', 101);\n"
                "INSERT INTO Clocks_Names (ClockID, ClockTitle) VALUES (4, 'Corpus Clock');\n");
            ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        }
        if (fault == Fault::None) return;
        if (fault == Fault::Half || fault == Fault::LastPage) {
            QByteArray bytes = readAll(path);
            const int page = s.script ? kJetPage : 4096;
            // LastPage takes off half a page, not a whole one, so the file ends in the middle of a
            // page: ten pages of 4096 bytes shrink from 40960 to 38912.
            bytes.truncate(fault == Fault::Half ? bytes.size() / 2 : bytes.size() - page / 2);
            writeAll(path, bytes);
        } else if (s.script) {
            damageJetFile(path, fault);
        } else {
            damageSqliteFile(path, fault);
        }
    }

    // Runs the wizard as the user does: the folder, the source's areas, the mode, Start Import.
    void importThroughTheWizard(const Source& s, bool replace) {
        // Leaves this run's boxes alone in the list, so the caller can ask for exactly one.
        m_boxes.clear();
        ASSERT_TRUE(ShellJumps::open(QStringLiteral("frmImportDatabaseWizard")));
        auto* w = frmImportDatabaseWizard::instance();
        w->txtDatabaseFolder->setText(m_source.path());
        ASSERT_TRUE(w->cmdStartSearch->isEnabled());
        // Registered before the search starts because the selection window opens and is answered
        // during the click below. By the time that click returns the import is over, which is why
        // s may be captured by reference.
        whenShown<S>([&s, replace](S* select) {
            // An empty list means that the boxes stay as the wizard set them.
            if (s.areas.size() > 0)
                for (QCheckBox* S::*box :
                     {&S::chkSongs, &S::chkJingles, &S::chkSpots, &S::chkPlaylists, &S::chkSweepers,
                      &S::chkForceClocks, &S::chkVoiceTracks, &S::chkInstantJingles, &S::chkRDSText,
                      &S::chkEvents, &S::chkAutoProgramScheduler, &S::chkRebroadcastScheduler,
                      &S::chkMiscData}) {
                    const bool wanted =
                        std::find(s.areas.begin(), s.areas.end(), box) != s.areas.end();
                    QCheckBox* b = select->*box;
                    // Uses click() and not setChecked(), so the window's click handlers run as
                    // they do for a user. A click toggles, hence the comparison first; disabled
                    // boxes are left alone.
                    if (b->isEnabled() && b->isChecked() != wanted) b->click();
                }
            if (select->chkReplaceDatabases->isChecked() != replace)
                select->chkReplaceDatabases->click();
            select->cmdOK->click();
        });
        w->cmdStartSearch->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir m_source;
    // Whole requests in the order they were shown; the tests look at their number and their text.
    QList<MessageBoxRequest> m_boxes;
    NavigationHooks m_savedHooks;
    QList<AreaImporter> m_members;
};

TEST_P(ImportCorpus, ADamagedOrForeignSourceChangesNothingAndTheControlImports) {
    const auto& [source, mode] = GetParam();
    // Taken once for the whole loop, so a change made by one fault would also show up in the
    // faults after it.
    const std::string before = stationState();
    // Makes sure the station does hold the seeded rows; an unchanged but empty station would prove
    // little.
    ASSERT_NE(before.find("Station Clock"), std::string::npos);
    for (const auto& [fault, what] : kFaults) {
        SCOPED_TRACE(what);
        // SQLite reads every declared type: its values keep the kind they were stored with.
        if (fault == Fault::ColumnType && !source.script) continue;
        writeSource(source, fault);
        // An ASSERT that fails inside writeSource() returns from that function alone, so the test
        // has to stop itself here.
        if (HasFatalFailure()) return;
        importThroughTheWizard(source, mode.replace);
        ASSERT_EQ(m_boxes.size(), 1);
        // A failure message goes on with details after its first words, so only the start is
        // compared; the success message further down has to match whole.
        EXPECT_TRUE(m_boxes[0].text.startsWith(bracket(QStringLiteral("msgImportFailure"))))
            << m_boxes[0].text.toStdString();
        EXPECT_EQ(stationState(), before);
        EXPECT_FALSE(db().inTransaction());
        // Taking the errors also empties them, so each fault is judged by its own. The checks that
        // follow ask for the reason where a fault has a characteristic one; the other faults only
        // have to fail.
        const QString errors = takeErrors().join(u'|');
        if (fault == Fault::ColumnNames && source.script) {
            EXPECT_TRUE(errors.contains(QLatin1String("has no column"))) << errors.toStdString();
        }
        if (fault == Fault::ColumnType) {
            EXPECT_TRUE(errors.contains(QLatin1String("is damaged: the column")) &&
                        errors.contains(QLatin1String("has a type that cannot be read")))
                << errors.toStdString();
        }
        if (fault == Fault::Half || fault == Fault::LastPage) {
            EXPECT_TRUE(errors.contains(QLatin1String("damaged"))) << errors.toStdString();
        }
        if (fault == Fault::OtherProgram) {
            EXPECT_TRUE(errors.contains(QLatin1String("another program"))) << errors.toStdString();
        }
    }
    SCOPED_TRACE("the control");
    writeSource(source, Fault::None);
    importThroughTheWizard(source, mode.replace);
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0].text, bracket(QStringLiteral("msgImportSuccess")))
        << takeErrors().join(u'|').toStdString();
    EXPECT_EQ(count(QLatin1String(source.imported)), source.rows);
    // Replace empties the day plans and clocks with the import; Append keeps them. The previous
    // version's import always replaces the areas it copies, the clocks among them.
    const bool previous = QLatin1String(source.file).startsWith(QLatin1String("BNTN"));
    const bool ownClock = count(
                              "SELECT COUNT(*) FROM Clocks_Names WHERE ClockTitle = "
                              "'Station Clock'") == 1;
    // The station's clock survives in one case only. Songs with Append keeps it, Songs with
    // Replace loses it, and PreviousJet loses it in either mode.
    EXPECT_EQ(ownClock, !mode.replace && !previous);
    EXPECT_EQ(stockIntegrityCheck(MainConnection().path()), "ok");
}

INSTANTIATE_TEST_SUITE_P(Sources, ImportCorpus,
                         ::testing::Combine(::testing::ValuesIn(kSources),
                                            ::testing::Values(Mode{"Replace", true},
                                                              Mode{"Append", false})),
                         [](const auto& info) {
                             // Gives names such as SongsReplace. gtest wants them unique and made
                             // of letters, digits and underscores, which goes for new entries in
                             // kSources as well.
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

// Replace over a folder of many songs, stopped half-way through the songs: by a full disk, and
// by the program being killed (this test program started again as the one that imports).
class ImportCorpusReplace : public ImportCorpus {
protected:
    // Adds songs 10 to 399 to the two of kSongs, 392 in all; starting at 10 keeps clear of AUID 5
    // and 6. One arg(i) fills the key, the title and the file name, since it replaces each %1.
    void writeManySongs() {
        QString script = QLatin1String(kSongs);
        for (int i = 10; i < 400; ++i)
            script += QStringLiteral(
                          "INSERT INTO SONGS VALUES (%1, 'Ann', 'Lee', 'Corpus %1', "
                          "'C:\\s\\%1.mp3', 183.4, 1.2, 8.5, TRUE);\n")
                          .arg(i);
        JetWriter w;
        QString error;
        ASSERT_TRUE(w.runScript(script, &error)) << error.toStdString();
        ASSERT_TRUE(w.write(sourcePath(QStringLiteral("Songs.mdb")), &error))
            << error.toStdString();
    }
};

// Holds the parent's report folder for the child; when it is unset the child test is skipped.
constexpr char kChildVariable[] = "BRIVON_TEST_IMPORT_KILLED";
const Source& songsSource() { return kSources[0]; }

TEST_F(ImportCorpusReplace, AFullDiskHalfWayLeavesTheWholeStation) {
    writeManySongs();
    const std::string before = stationState();
    // Room for the emptying of the clocks, none for the songs.
    const qint64 pages = count("PRAGMA page_count");
    // Set after the page count is read and after the first dump, so the limit applies to the
    // import alone. Replace empties the clocks before it copies songs, so the dump compared below
    // also shows that the emptying was undone.
    exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
    importThroughTheWizard(songsSource(), true);
    exec("PRAGMA max_page_count = 1073741823");
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].text.startsWith(bracket(QStringLiteral("msgImportFailure"))));
    EXPECT_TRUE(m_boxes[0].text.contains(QLatin1String("Nothing of the station was changed")))
        << m_boxes[0].text.toStdString();
    EXPECT_EQ(stationState(), before);
    EXPECT_TRUE(takeErrors().join(u'|').contains(QLatin1String("full")));
}

// The importing process: says where its station is, and is killed while it copies the songs.
TEST_F(ImportCorpusReplace, KilledChild) {
    const QByteArray report = qgetenv(kChildVariable);
    if (report.isEmpty()) GTEST_SKIP() << "run by KilledHalfWay";
    writeManySongs();
    // Written before the import starts, and closed when writeAll() returns, so the parent finds it
    // whole after the kill.
    writeAll(QString::fromLocal8Bit(report) + QStringLiteral("/before.sql"),
             QByteArray::fromStdString(stationState()));
    auto* timer = new QTimer(&m_timers);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [] {
        // Asks loaded() first, because the timer already runs before the progress window exists.
        if (!frmImport_OldVersionProgress::loaded()) return;
        // Of 392 songs, 200 is about the middle. The label has to show that number at a moment
        // when events are handled, otherwise the import runs to its end and reaches the FAIL
        // below.
        if (!frmImport_OldVersionProgress::instance()->lblImportProgress->text().contains(
                QLatin1String("200")))
            return;
        std::printf("half-way %s\n", MainConnection().path().toLocal8Bit().constData());
        std::fflush(stdout);
        // The import runs on this same thread, so it stands still in the middle of its work until
        // the kill.
        for (;;) QThread::sleep(1);  // until killed
    });
    timer->start();
    importThroughTheWizard(songsSource(), true);
    FAIL() << "the import ended before it was killed";
}

TEST_F(ImportCorpusReplace, KilledHalfWayLeavesTheWholeStation) {
    QTemporaryDir report;
    ASSERT_TRUE(report.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildVariable), report.path());
    // The killed program's folders are made in ours, and go with it.
    env.insert(QStringLiteral("TMPDIR"), report.path());
    const HalfWay killed = killAtHalfWay(env, QStringLiteral("ImportCorpusReplace.KilledChild"));
    ASSERT_TRUE(killed.reached) << killed.said.toStdString();
    const QString station = killed.text;
    // Without this check a wrong path would go unnoticed at first, as the stock tool would simply
    // open a new, empty database there.
    ASSERT_TRUE(QFileInfo::exists(station)) << station.toStdString();
    const QByteArray before = readAll(report.filePath(QStringLiteral("before.sql")));
    // An empty dump would mean the child failed before it started, and comparing against it would
    // say nothing about the import.
    ASSERT_FALSE(before.isEmpty());
    // The stock tool opens the killed program's files as the next start does.
    const StockSqliteRun after = runStockSqlite(station, ".dump");
    EXPECT_EQ(after.exitCode, 0) << after.errors.toStdString();
    EXPECT_EQ(after.output.toStdString(), before.toStdString());
    EXPECT_EQ(stockIntegrityCheck(station), "ok");
}

}  // namespace
}  // namespace brivon::test
