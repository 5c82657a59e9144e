/*
 * Builds data folders of an older installation on disk, runs the recognition, the import driver
 * and the wizard on them, and compares the station's database, files, error log and message boxes
 * with the expected result. Two folders are kept apart throughout: m_source plays the old
 * installation, while m_folder is the station that receives the data. Most tests write Jet files
 * with JetWriter, set the area flags and ReplaceDatabases, and call ImportBrivon2Databases
 * directly. The wizard tests reach the import through button clicks instead, so there the
 * recognition and the selection window decide the flags. Flags, navigation hooks, area importers
 * and the message box presenter are shared by the whole process, so SetUp sets them to a known
 * state and TearDown undoes that before the next test.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTimer>
#include <QtTest/QTest>

#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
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
#include "instants/PalettesModule.h"
#include "platform/OleDate.h"
#include "platform/db/SourceDatabase.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"
#include "support/JetWriter.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

using namespace ImportDatabases;

// AreaFlags() hands out pointers to the global flags, so this writes through to the very variables
// the recognition sets and the import reads.
void setAreas(qint16 value) {
    for (qint16* f : AreaFlags()) *f = value;
}

// The order counts: the first song of the tags test is added without column names, so its 28
// values are matched to these columns by position. Note that Dating stands between the third and
// the fourth music type. A column inserted here shifts that row unless a value is inserted there
// too.
const QList<JetColumn> kSongColumns = {
    {QStringLiteral("AUID"), JetType::Long},
    {QStringLiteral("name"), JetType::Text, 50},
    {QStringLiteral("Surname"), JetType::Text, 50},
    {QStringLiteral("title"), JetType::Text, 100},
    {QStringLiteral("1STMUSICTYPE"), JetType::Text, 50},
    {QStringLiteral("2NDMUSICTYPE"), JetType::Text, 50},
    {QStringLiteral("3RDMUSICTYPE"), JetType::Text, 50},
    {QStringLiteral("Dating"), JetType::Text, 50},
    {QStringLiteral("4THMUSICTYPE"), JetType::Text, 50},
    {QStringLiteral("Vote"), JetType::Integer},
    {QStringLiteral("VoteCount"), JetType::Text, 20},
    {QStringLiteral("V2A"), JetType::Text, 20},
    {QStringLiteral("Enabled"), JetType::YesNo},
    {QStringLiteral("fldFrozen"), JetType::YesNo},
    {QStringLiteral("filename"), JetType::Text, 255},
    {QStringLiteral("Duration"), JetType::Double},
    {QStringLiteral("mixtime"), JetType::Double},
    {QStringLiteral("CutIn"), JetType::Double},
    {QStringLiteral("Intro"), JetType::Double},
    {QStringLiteral("QuickFadeOut"), JetType::YesNo},
    {QStringLiteral("DateAdded"), JetType::DateTime},
    {QStringLiteral("LastOnAir"), JetType::DateTime},
    {QStringLiteral("Stixourgos"), JetType::Text, 50},
    {QStringLiteral("Sinthetis"), JetType::Text, 50},
    {QStringLiteral("album"), JetType::Text, 50},
    {QStringLiteral("ReleaseDate"), JetType::DateTime},
    {QStringLiteral("label"), JetType::Text, 50},
    {QStringLiteral("fldInfo"), JetType::Memo},
};

// Common ground of all tests below: an old folder to fill, a station to import into, and recorders
// for message boxes and for the refreshes that follow a run. ProgressWatch is a protected base and
// supplies the label watching and the cancelling used in the cancel test.
class Brivon2Import : public ImportFixture, protected ProgressWatch {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        ASSERT_TRUE(m_source.isValid());
        // The flags outlive a test, so a run must not start with areas that an earlier one
        // switched on. A test then sets just the areas it wants.
        setAreas(0);
        ReplaceDatabases = 0;
        // Makes the temporary folder the current station, so files that the import writes, such as
        // the palette presets and the RDS programme, land there.
        CurrentStationPath() = m_folder.path();
        // Gives each key a text made of the key itself in angle brackets, for example "<Song>".
        // Expected labels and boxes can then be written down by key, whatever the real wording is.
        for (const char* key :
             {"Song", "msgDeletingDatabase", "msgRetrievingInformation", "NoDatabaseFound",
              "Brivon15xDataFound", "Brivon2DataFound", "DatabaseElementsFound", "FoundKordelData",
              "msgTessaronOneDatabaseFound", "NoValidDatabase", "msgImportFailure",
              "msgImportSuccess", "msgNoImporterForData"})
            LanguageDictionary::instance().add(key, bracket(key));
        // Answers each message box with OK at once and keeps the request, so no box waits for a
        // user and the tests can check text, icon and number of boxes.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_boxes.append(r);
            return kMsgOk;
        });
        // The copy has to be taken before the two assignments below, or TearDown would put the
        // recorders back, which capture this fixture and would then point at a destroyed object.
        m_savedHooks = navigationHooks();
        navigationHooks().initializeInstantJingles = [this] { m_refreshed << "palette"; };
        navigationHooks().initializeBrowser = [this] { m_refreshed << "browser"; };
        // TearDown restores these by index, so the order here and there must stay the same: spots,
        // follow-ups, playlists.
        m_members = {ImportBrivon2Spots, ImportBrivon2FollowUps, ImportBrivon2Playlists};
    }
    void TearDown() override {
        ImportBrivon2Spots = m_members[0];
        ImportBrivon2FollowUps = m_members[1];
        ImportBrivon2Playlists = m_members[2];
        navigationHooks() = m_savedHooks;
        // The presenter set in SetUp captures this fixture, so it has to go before the fixture
        // does.
        setMessageBoxPresenter({});
        setAreas(0);
        ReplaceDatabases = 0;
        // The old database is a file inside m_source, which is deleted when the fixture is
        // destroyed, after TearDown. The connection is closed before that so that nothing still
        // holds the file.
        SourceConnection().close();
        deleteTopLevelWindows();
        ImportFixture::TearDown();
    }

    QString sourcePath(const QString& name) const { return m_source.filePath(name); }
    // A failed ASSERT leaves this helper but not the calling test, which runs on with the failure
    // recorded. The writer's own error text is printed with it.
    void writeJet(const JetWriter& w, const QString& name) {
        QString error;
        ASSERT_TRUE(w.write(sourcePath(name), &error)) << error.toStdString();
    }
    // Creates the file or truncates an existing one. It is closed when f goes out of scope, so the
    // bytes are on disk once the helper returns.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(sourcePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Every file of the old folder with the digest of its bytes.
    QStringList folderState() const {
        // Comparing two of these lists shows whether an import added, removed, renamed or altered
        // a file in the old folder. Entries carry the file name without its subfolder, so a file
        // moved unchanged between subfolders would not show.
        QStringList out;
        QDirIterator it(m_source.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            out << it.fileName() + u':' +
                       QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
        }
        // The directory iterator promises no order, so without sorting two equal folders could
        // compare as different.
        out.sort();
        return out;
    }
    // Runs the query and returns the first column of its rows as text, in the order of the query.
    // Callers join several columns with || in the SQL to compare a whole row as one string. A Null
    // comes back as an empty string.
    QStringList texts(const QString& sql) {
        QStringList out;
        db::Query q(db(), sql);
        EXPECT_TRUE(q.exec()) << q.error().toStdString();
        while (q.next()) out.append(q.value(0).toString());
        return out;
    }
    // `n` songs "S1"... with the old ids 1000 + i.
    static JetWriter songs(int n) {
        // Artists are named after i % 7, so 120 songs share seven names, "Artist 0" to "Artist 6".
        // S7 and S14, for instance, both belong to "Artist 0". Each song starts at 1.0 and mixes
        // at 180.0; columns not named here stay Null.
        JetWriter w;
        EXPECT_TRUE(w.addTable(QStringLiteral("SONGS"), kSongColumns));
        for (int i = 1; i <= n; ++i)
            EXPECT_TRUE(
                w.addRow(QStringLiteral("SONGS"),
                         {QStringLiteral("AUID"), QStringLiteral("title"), QStringLiteral("name"),
                          QStringLiteral("mixtime"), QStringLiteral("CutIn")},
                         {1000 + i, QStringLiteral("S%1").arg(i),
                          QStringLiteral("Artist %1").arg(i % 7), 180.0, 1.0}));
        return w;
    }
    // Two categories and two jingles. The first jingle has a value in each column, with times that
    // need rounding; the second has nothing but its id and shows what Nulls turn into.
    static JetWriter jingles() {
        JetWriter w;
        EXPECT_TRUE(
            w.addTable(QStringLiteral("TYPES"), {{QStringLiteral("types"), JetType::Text, 50}}));
        EXPECT_TRUE(w.addRow(QStringLiteral("TYPES"), {QStringLiteral("Station ID")}));
        EXPECT_TRUE(w.addRow(QStringLiteral("TYPES"), {QStringLiteral("Promo")}));
        EXPECT_TRUE(w.addTable(QStringLiteral("JINGLES"),
                               {{QStringLiteral("AUID"), JetType::Long},
                                {QStringLiteral("title"), JetType::Text, 50},
                                {QStringLiteral("name"), JetType::Text, 50},
                                {QStringLiteral("Type"), JetType::Integer},
                                {QStringLiteral("filename"), JetType::Text, 255},
                                {QStringLiteral("mixtime"), JetType::Double},
                                {QStringLiteral("CutIn"), JetType::Double},
                                {QStringLiteral("Intro"), JetType::Double},
                                {QStringLiteral("Enabled"), JetType::YesNo},
                                {QStringLiteral("LastBroadcast"), JetType::DateTime},
                                {QStringLiteral("RDS"), JetType::Text, 64}}));
        // The values follow the column order of the table above. The type is 3 although TYPES
        // holds two rows, so the number is not an index into those rows.
        EXPECT_TRUE(w.addRow(QStringLiteral("JINGLES"),
                             {5, QStringLiteral("Top of the hour"), QStringLiteral("Voice"), 3,
                              QStringLiteral("D:\\Jingles\\top.wav"), 10.257, 0.5, 1.004, true,
                              OleDate::fromParts(2004, 5, 6).value(), QStringLiteral("ID")}));
        EXPECT_TRUE(w.addRow(QStringLiteral("JINGLES"), {QStringLiteral("AUID")}, {6}));
        return w;
    }

    // The old installation's folder. It is separate from the station's m_folder, so tests can
    // prove that the import leaves it untouched.
    QTemporaryDir m_source;
    // Boxes in the order they were shown. It keeps growing through a test, so a test that loops
    // over cases has to clear it itself.
    QList<MessageBoxRequest> m_boxes;
    // Gets "palette" and "browser" when the matching refresh hook is called; it stays empty when a
    // cancelled run leaves the studio alone.
    QStringList m_refreshed;
    NavigationHooks m_savedHooks;
    // The area importers as they were before the test, since some tests replace them with
    // recorders or with null.
    QList<AreaImporter> m_members;
};

// --- Recognition ----------------------------------------------------------------------------

struct KindCase {
    // Becomes the end of the test's name, where GoogleTest accepts letters, digits and underscores
    // but no spaces.
    const char* name;
    // Names of the files to create. Their content is a single "x", because the recognition goes by
    // names.
    QStringList files;
    // The expected result of CheckIfBackupExists, with 0 for a folder where nothing was
    // recognised.
    qint16 kind;
    // A language key, not the text itself; the test puts it through bracket() before comparing.
    const char* description;
    QList<qint16*> flags;  // the area flags at 1 afterwards
    // Whether the thorough check box is offered. In the cases below that happens for the two full
    // data sets and not for single elements.
    bool thoroughShown;
};

class Recognition : public Brivon2Import, public ::testing::WithParamInterface<KindCase> {};

// The folder is passed twice, first without and then with a slash at the end, and both must give
// the same answer. The second pass also starts from the flags the first one left, so it shows that
// the outcome does not depend on them.
TEST_P(Recognition, TellsTheKindTheDescriptionAndTheAreas) {
    const KindCase& c = GetParam();
    for (const QString& f : c.files) writeFile(f, "x");
    setAreas(1);  // the recognition starts from nothing
    // Any value the recognition would not produce by itself serves here; finding it unchanged
    // afterwards proves that recognising a folder does not touch the replace choice.
    ReplaceDatabases = 7;
    frmImportDatabaseWizard w;
    // A child widget counts as visible only while its window is shown, so without this the check
    // on the box further down would be false in all cases.
    w.show();
    // Hidden beforehand, so that finding it visible afterwards can be put down to the recognition.
    w.chkThoroughCheck->hide();
    for (const QString& typed : {m_source.path(), m_source.path() + u'/'}) {
        QString description;
        EXPECT_EQ(w.CheckIfBackupExists(typed, description), c.kind) << typed.toStdString();
        EXPECT_EQ(description, bracket(QString::fromLatin1(c.description)));
        // Flags outside the expected list must be exactly 0, although they all stood at 1 before
        // the first pass.
        for (qint16* f : AreaFlags()) EXPECT_EQ(*f, c.flags.contains(f) ? 1 : 0);
        EXPECT_EQ(ReplaceDatabases, 7);
        EXPECT_EQ(w.chkThoroughCheck->isVisible(), c.thoroughShown);
    }
}

// The cases mark the borders between the kinds. RDSPROGRAM.BVN alone gives kind 2, but beside
// BNTN1DB.MDB the previous version wins with kind 4 and all areas. Three second-generation files
// are "elements", while the set of six counts as a full data set. A general file beside the four
// BN1 files makes the kind 2, yet the description stays that of 1.5.x and the instant jingles flag
// stays off. Mixed upper and lower case must not matter.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Recognition,
    ::testing::Values(
        KindCase{"Nothing", {QStringLiteral("readme.txt")}, 0, "NoDatabaseFound", {}, false},
        KindCase{"OtherProduct",
                 {QStringLiteral("MEDIA.MDB")},
                 3,
                 "FoundKordelData",
                 {&AreaSongs},
                 false},
        KindCase{"RdsOnly",
                 {QStringLiteral("RDSPROGRAM.BVN")},
                 2,
                 "DatabaseElementsFound",
                 {&AreaRDSText},
                 false},
        KindCase{"RdsAndPreviousVersion",
                 {QStringLiteral("RDSPROGRAM.BVN"), QStringLiteral("BNTN1DB.MDB")},
                 4,
                 "msgTessaronOneDatabaseFound",
                 AreaFlags(),
                 false},
        KindCase{"LowerCaseNames",
                 {QStringLiteral("songs.mdb"), QStringLiteral("Jingles.Mdb"),
                  QStringLiteral("brivon2general.mdb")},
                 2,
                 "DatabaseElementsFound",
                 {&AreaSongs, &AreaJingles, &AreaInstantJingles},
                 false},
        KindCase{"FullSecondGeneration",
                 {QStringLiteral("Songs.mdb"), QStringLiteral("Sweepers.mdb"),
                  QStringLiteral("Jingles.mdb"), QStringLiteral("MusicPackets.mdb"),
                  QStringLiteral("COMMERCIALS.mdb"), QStringLiteral("PLAYLISTS.mdb")},
                 2,
                 "Brivon2DataFound",
                 {&AreaSongs, &AreaJingles, &AreaSweepers, &AreaSpots, &AreaPlaylists},
                 true},
        KindCase{
            "FullBrivon15AndAGeneralFile",
            {QStringLiteral("01BN.BN1"), QStringLiteral("02bn.bn1"), QStringLiteral("04BN.BN1"),
             QStringLiteral("07BN.BN1"), QStringLiteral("BRIVON2GENERAL.MDB")},
            2,
            "Brivon15xDataFound",
            {&AreaSongs, &AreaJingles, &AreaSpots, &AreaSweepers},
            true},
        KindCase{"SomeBrivon15",
                 {QStringLiteral("09BN.BN1")},
                 1,
                 "DatabaseElementsFound",
                 {&AreaForceClocks},
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing folder differs from an existing one without data: both give 0 and the same
// description, but here the flags keep their value of 1, while the "Nothing" case above clears
// them.
TEST_F(Brivon2Import, AFolderThatDoesNotExistKeepsTheFlagsAndDisablesStart) {
    setAreas(1);
    frmImportDatabaseWizard w;
    QString description;
    EXPECT_EQ(w.CheckIfBackupExists(m_source.path() + QStringLiteral("/gone"), description), 0);
    EXPECT_EQ(description, bracket(QStringLiteral("NoDatabaseFound")));
    for (qint16* f : AreaFlags()) EXPECT_EQ(*f, 1);
    writeFile(QStringLiteral("SONGS.MDB"), "x");
    // Setting the text is enough to run the recognition; no button is pressed before the kind, the
    // Start button and the label are checked.
    w.txtDatabaseFolder->setText(m_source.path());
    EXPECT_EQ(w.DatabaseKind(), 2);
    EXPECT_TRUE(w.cmdStartSearch->isEnabled());
    EXPECT_EQ(w.lblFoundDatabase->text(), bracket(QStringLiteral("DatabaseElementsFound")));
    w.txtDatabaseFolder->setText(m_source.path() + QStringLiteral("/gone"));
    EXPECT_FALSE(w.cmdStartSearch->isEnabled());
    // The label shows its own text for an unusable folder, not the NoDatabaseFound description
    // that CheckIfBackupExists returned for the same folder above.
    EXPECT_EQ(w.lblFoundDatabase->text(), bracket(QStringLiteral("NoValidDatabase")));
}

// --- Songs ---------------------------------------------------------------------------------

TEST_F(Brivon2Import, SongsComeWithTheirTagsArtistsCategoriesAndCuePoints) {
    // 195.49 s to play: the file's length less the standard mix of 2 s.
    AudioSpec spec;
    // With 2 s of mix taken off, this gives 195.49 s to play, against a Duration of 200.0 in the
    // old record. The gap is what the thorough check has to correct, so changing this length
    // changes the cue points expected below.
    spec.seconds = 197.49;
    spec.sampleRate = 8000;
    spec.channels = 1;
    const QString measured = audio(QStringLiteral("measured.wav"), AudioFormat::Wav, spec);
    const double added = OleDate::fromParts(2003, 2, 1).value();
    JetWriter w;
    ASSERT_TRUE(w.addTable(QStringLiteral("SONGS"), kSongColumns));
    // Values stand in the order of kSongColumns. The empty QVariant is the third music type and
    // has to arrive as category 0. Enabled and frozen are both true, to show that they end up in
    // two separate fields.
    ASSERT_TRUE(w.addRow(QStringLiteral("SONGS"), {57,
                                                   QStringLiteral("Anna"),
                                                   QStringLiteral("Vissi"),
                                                   QStringLiteral("Dodeka"),
                                                   QStringLiteral("Pop"),
                                                   QStringLiteral("Ballad"),
                                                   QVariant(),
                                                   QStringLiteral("80s"),
                                                   QStringLiteral("Fast"),
                                                   3,
                                                   QStringLiteral("12 votes"),
                                                   QStringLiteral("X1"),
                                                   true,
                                                   true,
                                                   ServerFile(measured),
                                                   200.0,
                                                   199.0,
                                                   3.0,
                                                   10.0,
                                                   false,
                                                   added,
                                                   added + 5,
                                                   QStringLiteral("Writer"),
                                                   QStringLiteral("Composer"),
                                                   QStringLiteral("Album"),
                                                   OleDate::fromParts(9999, 12, 31).value(),
                                                   QStringLiteral("Label"),
                                                   QStringLiteral("Info")}));
    // A file that is not there: only rounded.
    ASSERT_TRUE(
        w.addRow(QStringLiteral("SONGS"),
                 {QStringLiteral("AUID"), QStringLiteral("name"), QStringLiteral("Surname"),
                  QStringLiteral("Duration"), QStringLiteral("CutIn"), QStringLiteral("mixtime"),
                  QStringLiteral("Intro"), QStringLiteral("filename"),
                  QStringLiteral("QuickFadeOut"), QStringLiteral("1STMUSICTYPE")},
                 {58, QStringLiteral("Anna"), QStringLiteral("Vissi"), 300.0, 1.234, 100.456, 0.5,
                  QStringLiteral("D:\\Music\\gone.mp3"), true, QStringLiteral("pop")}));
    // Nothing but its id.
    ASSERT_TRUE(w.addRow(QStringLiteral("SONGS"), {QStringLiteral("AUID")}, {59}));
    writeJet(w, QStringLiteral("SONGS.MDB"));
    GenProperties.DefaultVolume = 77;
    // The station's table is compared by difference, so the test does not rely on it being empty
    // at the start.
    const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM snDatabase"));
    frmImportDatabaseWizard* wizard = frmImportDatabaseWizard::instance();  // the check ticked
    AreaSongs = 1;
    // The result reads the other way round from what one may expect: false means the run was
    // completed, while cancelled and failed runs return true, as later tests show.
    EXPECT_FALSE(ImportBrivon2Databases(m_source.path()));
    EXPECT_TRUE(takeErrors().isEmpty());
    // Both refreshes happen once after a completed run, the palettes before the browser.
    EXPECT_EQ(m_refreshed, QStringList({QStringLiteral("palette"), QStringLiteral("browser")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase")), before + 3);

    // The old id is kept in fldCodeString as "BN2DBid=57|", which picks out the imported songs.
    // Sorting by the new AUID returns them in the order they were written, 57, 58, 59, and the
    // three blocks below depend on that order.
    db::Query q(db(), QStringLiteral("SELECT s.*, a.fldName, a.fldSurname FROM snDatabase s LEFT "
                                     "JOIN snArtists a ON a.AUID = s.fldArtistCode WHERE "
                                     "s.fldCodeString LIKE 'BN2DBid=%' ORDER BY s.AUID"));
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("fldCodeString")), QStringLiteral("BN2DBid=57|"));
    EXPECT_EQ(q.text(QStringLiteral("fldARTISTNAME")), QStringLiteral("Anna Vissi"));
    EXPECT_EQ(q.text(QStringLiteral("fldName")), QStringLiteral("Anna"));
    EXPECT_EQ(q.text(QStringLiteral("fldTitle")), QStringLiteral("Dodeka"));
    // Thorough check: 200 - (195.49 + 0.01) = 4.5 seconds off every cue point.
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldStartPOS")), 0.0);
    // Traced with the 4.5 s: the mix point is 199.0 - 4.5 = 194.5, and the intro is 10.0 - 4.5 =
    // 5.5. The start would be 3.0 - 4.5 = -1.5 and is held at 0. The duration of 191.5 equals
    // 194.5 less the old cut-in of 3.0, not less the stored start.
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldMixPos")), 194.5);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldDuration")), 191.5);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldIntroPos")), 5.5);
    EXPECT_EQ(q.integer(QStringLiteral("fldPriority")), 3);
    // The old column is text, "12 votes"; the number at its start is what counts.
    EXPECT_EQ(q.integer(QStringLiteral("fldVoteCount")), 12);
    EXPECT_EQ(q.text(QStringLiteral("fldDiduzudovoCode")), QStringLiteral("X1"));
    // A true value is stored as -1 in this column, so a comparison with 1 would fail.
    EXPECT_EQ(q.integer(QStringLiteral("fldEnabled")), -1);
    EXPECT_EQ(q.integer(QStringLiteral("fldEnabledAuto")), 0);  // frozen
    EXPECT_EQ(q.integer(QStringLiteral("fldFadePOS")), 0);
    // The old table has no volume column, so the station's default of 77 is filled in.
    EXPECT_EQ(q.integer(QStringLiteral("fldVolume")), 77);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldEntryDate")), added);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldLastBroadcast")), added + 5);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldReleaseDate")),
                     OleDate::fromParts(9999, 12, 31).value());
    EXPECT_EQ(q.text(QStringLiteral("fldFilename")), ServerFile(measured));
    EXPECT_EQ(q.text(QStringLiteral("fldSongWriter")), QStringLiteral("Writer"));
    EXPECT_EQ(q.text(QStringLiteral("fldComments")), QStringLiteral("Info"));
    // The number of the category "Pop" is assigned by the station and not known beforehand. It is
    // kept to compare with the second song, which spells the category "pop".
    const qint64 pop = q.integer(QStringLiteral("fldCat1a"));
    EXPECT_GT(pop, 0);
    EXPECT_EQ(q.integer(QStringLiteral("fldCat1c")), 0);
    // The song holds a number here, so the text "80s" from the Dating column is looked up through
    // it in snCat2.
    EXPECT_EQ(texts(QStringLiteral("SELECT fldMusicType FROM snCat2 WHERE AUID = %1")
                        .arg(q.integer(QStringLiteral("fldCat2")))),
              QStringList{QStringLiteral("80s")});
    // The exact value is not fixed by the test; it has to be a whole number from 2 to 31.
    const double next = q.number(QStringLiteral("fldNextAvailable"));
    EXPECT_GE(next, 2.0);
    EXPECT_LE(next, 31.0);
    EXPECT_EQ(next, std::floor(next));
    // Kept for the next song, which names the same artist and must share this record rather than
    // get a second one.
    const qint64 anna = q.integer(QStringLiteral("fldArtistCode"));

    ASSERT_TRUE(q.next());  // no file to measure: rounded only
    EXPECT_EQ(q.text(QStringLiteral("fldCodeString")), QStringLiteral("BN2DBid=58|"));
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldStartPOS")), 1.23);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldMixPos")), 100.46);
    // The difference is taken first and rounded afterwards: 100.456 - 1.234 = 99.222 gives 99.22.
    // Subtracting the rounded points would give 100.46 - 1.23 = 99.23. The stored Duration of
    // 300.0 plays no part.
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldDuration")), 99.22);
    // QuickFadeOut was true here and false for the first song, which got 0.
    EXPECT_EQ(q.integer(QStringLiteral("fldFadePOS")), 1);
    EXPECT_EQ(q.integer(QStringLiteral("fldArtistCode")), anna);  // found by name
    // "pop" finds the category that "Pop" created, so upper and lower case make no difference.
    EXPECT_EQ(q.integer(QStringLiteral("fldCat1a")), pop);
    EXPECT_EQ(q.text(QStringLiteral("fldARTISTNAME")), QStringLiteral("Anna Vissi"));

    ASSERT_TRUE(q.next());  // Nulls: the table's defaults, "No Artist"
    EXPECT_EQ(q.text(QStringLiteral("fldCodeString")), QStringLiteral("BN2DBid=59|"));
    EXPECT_EQ(q.integer(QStringLiteral("fldArtistCode")), NoArtistID);
    EXPECT_EQ(q.text(QStringLiteral("fldARTISTNAME")), QStringLiteral("No Artist"));
    // Without a cut-in and a mix time there is nothing to calculate, and the fields stay Null
    // instead of becoming 0.
    EXPECT_TRUE(q.isNull(QStringLiteral("fldStartPOS")));
    EXPECT_TRUE(q.isNull(QStringLiteral("fldMixPos")));
    EXPECT_TRUE(q.isNull(QStringLiteral("fldDuration")));
    EXPECT_EQ(q.integer(QStringLiteral("fldEnabled")), 0);  // a Jet Yes/No is never Null
    EXPECT_EQ(q.integer(QStringLiteral("fldPriority")), 0);
    EXPECT_EQ(q.text(QStringLiteral("fldTitle")), QString());
    // Ends the reading query before the next import writes to the same table.
    q.finish();

    // Without the thorough check the measured song keeps its cue points, rounded.
    wizard->chkThoroughCheck->setChecked(false);
    // ReplaceDatabases is still 0, so this second run adds the songs again beside the first ones.
    // Song 57 is then there twice: the older row with the corrected 0.0 and 194.5, the newer one
    // with the plain 3.0 and 199.0.
    EXPECT_FALSE(ImportBrivon2Databases(m_source.path()));
    EXPECT_EQ(texts(QStringLiteral("SELECT fldStartPOS || '/' || fldMixPos FROM snDatabase WHERE "
                                   "fldCodeString = 'BN2DBid=57|' ORDER BY AUID")),
              QStringList({QStringLiteral("0.0/194.5"), QStringLiteral("3.0/199.0")}));
    EXPECT_FALSE(db().inTransaction());
}

// An older Jet 3 file: texts in its one-byte code page, a vote count beyond any column, and a
// file the thorough check cannot measure (not audio), which leaves the cue points as they were.
TEST_F(Brivon2Import, SongsOfAJet3FileInTheOldCodePage) {
    const QString notAudio = audioPath(QStringLiteral("notes.mp3"));
    {
        // The inner scope closes the file, so its 5000 bytes are written out before the import
        // opens it.
        QFile f(notAudio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'n'));
    }
    // Code page 1253 is the Windows one for Greek, with one byte per letter. The title and artist
    // below come back intact only if the reader applies that page.
    JetWriter w(JetVersion::Jet3, 1253);
    ASSERT_TRUE(w.addTable(QStringLiteral("SONGS"), kSongColumns));
    ASSERT_TRUE(
        w.addRow(QStringLiteral("SONGS"),
                 {QStringLiteral("AUID"), QStringLiteral("name"), QStringLiteral("title"),
                  QStringLiteral("VoteCount"), QStringLiteral("filename"),
                  QStringLiteral("Duration"), QStringLiteral("CutIn"), QStringLiteral("mixtime")},
                 {9, QStringLiteral("Χάρις"), QStringLiteral("Δώδεκα"), QStringLiteral("1e40"),
                  ServerFile(notAudio), 200.0, 3.0, 199.0}));
    writeJet(w, QStringLiteral("Songs.mdb"));
    frmImportDatabaseWizard::instance();  // the thorough check ticked
    AreaSongs = 1;
    EXPECT_FALSE(ImportBrivon2Databases(m_source.path()));
    EXPECT_TRUE(takeErrors().isEmpty());
    // The count "1e40" is far beyond a 32-bit integer and is held at its maximum, 2147483647. The
    // start of 3.0 and the mix point of 199.0 are the old values, although the thorough check was
    // ticked.
    EXPECT_EQ(texts(QStringLiteral("SELECT fldTitle || '|' || fldARTISTNAME || '|' || fldVoteCount "
                                   "|| '|' || fldStartPOS || '|' || fldMixPos FROM snDatabase "
                                   "WHERE fldCodeString = 'BN2DBid=9|'")),
              QStringList{QStringLiteral("Δώδεκα|Χάρις|2147483647|3.0|199.0")});
}

TEST_F(Brivon2Import, ReplacingEmptiesTheSongsFirstAndCancelTakesTheRunBack) {
    // With 120 songs there is plenty left to do when the run is stopped at the fiftieth.
    writeJet(songs(120), QStringLiteral("Songs.mdb"));
    writeJet(jingles(), QStringLiteral("Jingles.mdb"));
    // From here on the name jingles means this number and hides the helper function jingles(), so
    // the file has to be written on the line before.
    const qint64 jingles = count(QStringLiteral("SELECT COUNT(*) FROM Elements_List"));
    addSong({{QStringLiteral("fldTitle"), QStringLiteral("mine")}});
    // Counted after addSong, so an artist that the added song may have brought along belongs to
    // the state to be restored.
    const qint64 artists = count(QStringLiteral("SELECT COUNT(*) FROM snArtists"));
    AreaSongs = 1;
    AreaJingles = 1;
    ReplaceDatabases = 1;
    m_labels.clear();
    // The label has to be watched and the cancel armed before the import is called, because the
    // call returns only when the run has ended.
    watchLabel();
    cancelAt(QStringLiteral("<Song> 50\\120"));
    EXPECT_TRUE(ImportBrivon2Databases(m_source.path()));
    // The songs were emptied and half imported when the user cancelled: nothing of the run stays,
    // the jingles never ran, the studio is as it was.
    EXPECT_TRUE(m_labels.contains(QStringLiteral("<Song> 49\\120")));
    // One string checks both facts: there is one song, and it is the station's own. None of the
    // imported titles may be left.
    EXPECT_EQ(texts(QStringLiteral("SELECT COUNT(*) || ':' || MIN(fldTitle) FROM snDatabase")),
              QStringList{QStringLiteral("1:mine")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snArtists")), artists);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elements_List")), jingles);
    // A run that was taken back changed nothing on screen, so neither refresh may be called.
    EXPECT_TRUE(m_refreshed.isEmpty());
    EXPECT_FALSE(frmImport_OldVersionProgress::instance()->isVisible());
    EXPECT_FALSE(db().inTransaction());
    // NoArtistID is held in memory while its row lives in the database. Emptying and restoring the
    // tables must not leave it pointing at a number that no longer exists.
    EXPECT_EQ(NoArtistID,
              count(QStringLiteral("SELECT MIN(AUID) FROM snArtists WHERE fldName = 'No Artist'")));
}

// --- Jingles -------------------------------------------------------------------------------

TEST_F(Brivon2Import, JinglesAndTheirCategoriesWithAndWithoutReplacing) {
    writeJet(jingles(), QStringLiteral("JINGLES.MDB"));
    // Removes whatever elements the fixture's database starts with, so that totals and whole lists
    // can be compared exactly.
    exec(QStringLiteral("DELETE FROM Elements_List"));
    // The same name as one of the old categories, to show that without replacing no merging by
    // name takes place.
    insert(QStringLiteral("Elements_Jingles_Categories"),
           {{QStringLiteral("fldCategoryName"), QStringLiteral("Promo")}});
    // Type 2 is a jingle and type 6 the sweeper. Both share one table, so replacing the jingles
    // has to choose by type.
    insert(QStringLiteral("Elements_List"), {{QStringLiteral("fldElementType"), 2},
                                             {QStringLiteral("fldTitle"), QStringLiteral("mine")}});
    insert(QStringLiteral("Elements_List"),
           {{QStringLiteral("fldElementType"), 6},
            {QStringLiteral("fldTitle"), QStringLiteral("sweeper")}});
    const qint64 categories =
        count(QStringLiteral("SELECT COUNT(*) FROM Elements_Jingles_Categories"));
    GenProperties.DefaultVolume = 90;
    AreaJingles = 1;
    EXPECT_FALSE(ImportBrivon2Databases(m_source.path()));
    EXPECT_TRUE(takeErrors().isEmpty());
    // Added beside what was there, even a category of the same name.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elements_Jingles_Categories")),
              categories + 2);
    // Two elements of the station and two imported jingles.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elements_List")), 4);

    // Imported jingles carry their old id behind "CV2DBid=", unlike songs, which use "BN2DBid=".
    db::Query q(db(), QStringLiteral("SELECT * FROM Elements_List WHERE fldCodeString LIKE "
                                     "'CV2DBid=%' ORDER BY AUID"));
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("fldCodeString")), QStringLiteral("CV2DBid=5|"));
    EXPECT_EQ(q.integer(QStringLiteral("fldElementType")), 2);
    EXPECT_EQ(q.text(QStringLiteral("fldTitle")), QStringLiteral("Top of the hour"));
    EXPECT_EQ(q.text(QStringLiteral("fldAuthor")), QStringLiteral("Voice"));
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldStartPOS")), 0.5);
    // The same rounding as for songs: 10.257 becomes 10.26, and the duration is 10.257 - 0.5 =
    // 9.757, rounded to 9.76.
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldMixPos")), 10.26);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldDuration")), 9.76);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldIntroPos")), 1.0);
    // The old table has no start or expiry date. The jingle gets a span from 1990 to the end of
    // 9999; its LastBroadcast in 2004 does not go in here.
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldStartDate")),
                     OleDate::fromParts(1990, 1, 1).value());
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("fldExpiryDate")),
                     OleDate::fromParts(9999, 12, 31).value());
    // The old type number is stored between bars as it stands. The second jingle has no type,
    // which leaves the bars with nothing between them.
    EXPECT_EQ(q.text(QStringLiteral("fldProperties")), QStringLiteral("|3|"));
    EXPECT_EQ(q.integer(QStringLiteral("fldGenCategory")), 0);
    EXPECT_EQ(q.integer(QStringLiteral("fldStatus")), 1);
    EXPECT_EQ(q.integer(QStringLiteral("fldVolume")), 90);
    EXPECT_EQ(q.text(QStringLiteral("fldRDSText")), QStringLiteral("ID"));
    EXPECT_EQ(q.text(QStringLiteral("fldFilename")), QStringLiteral("D:\\Jingles\\top.wav"));
    ASSERT_TRUE(q.next());
    // Its Enabled was never set, and a Jet Yes/No without a value reads as No.
    EXPECT_EQ(q.integer(QStringLiteral("fldStatus")), 0);
    EXPECT_EQ(q.text(QStringLiteral("fldProperties")), QStringLiteral("||"));
    EXPECT_TRUE(q.isNull(QStringLiteral("fldMixPos")));
    q.finish();

    // Replacing: the jingles and their categories go first; the sweeper stays.
    ReplaceDatabases = 1;
    // This time "mine" and the two jingles of the first run go as well, since they are all of type
    // 2. "Not Entered" is at the head of the categories again although the old file does not have
    // it, and the empty title at the end is the jingle that had nothing but its id.
    EXPECT_FALSE(ImportBrivon2Databases(m_source.path()));
    EXPECT_EQ(texts(QStringLiteral("SELECT fldCategoryName FROM Elements_Jingles_Categories ORDER "
                                   "BY AUID")),
              QStringList({QStringLiteral("Not Entered"), QStringLiteral("Station ID"),
                           QStringLiteral("Promo")}));
    EXPECT_EQ(
        texts(QStringLiteral("SELECT fldTitle FROM Elements_List ORDER BY AUID")),
        QStringList({QStringLiteral("sweeper"), QStringLiteral("Top of the hour"), QString()}));
}

// --- Palettes ------------------------------------------------------------------------------

TEST_F(Brivon2Import, PalettesTheirButtonsAndThePresetsFile) {
    JetWriter w;
    ASSERT_TRUE(
        w.addTable(QStringLiteral("Pallettes"), {{QStringLiteral("AUID"), JetType::Long},
                                                 {QStringLiteral("palTitle"), JetType::Text, 50}}));
    // The station gives the palettes new numbers, so whatever refers to 3 and 7, the buttons as
    // well as the presets, has to be translated during the import.
    ASSERT_TRUE(w.addRow(QStringLiteral("Pallettes"), {3, QStringLiteral("Morning")}));
    ASSERT_TRUE(w.addRow(QStringLiteral("Pallettes"), {7, QStringLiteral("Evening")}));
    ASSERT_TRUE(w.addTable(QStringLiteral("PalleteData"),
                           {{QStringLiteral("title"), JetType::Text, 50},
                            {QStringLiteral("filename"), JetType::Text, 255},
                            {QStringLiteral("mixtime"), JetType::Double},
                            {QStringLiteral("starttime"), JetType::Double},
                            {QStringLiteral("PalleteID"), JetType::Long},
                            {QStringLiteral("Color"), JetType::Long},
                            {QStringLiteral("ButtonPosition"), JetType::Integer}}));
    // The values follow the columns above: mix time 5.5, start time 0.25, palette 7, colour 255,
    // position 4. The button listed first belongs to the palette listed second, so a mix-up
    // between the two would show.
    ASSERT_TRUE(w.addRow(
        QStringLiteral("PalleteData"),
        {QStringLiteral("Laugh"), QStringLiteral("D:\\fx\\laugh.wav"), 5.5, 0.25, 7, 255, 4}));
    ASSERT_TRUE(w.addRow(
        QStringLiteral("PalleteData"),
        {QStringLiteral("Horn"), QStringLiteral("D:\\fx\\horn.wav"), 2.0, 0.0, 3, 65280, 0}));
    // There is no palette 99 in the file, so this button has nowhere to go.
    ASSERT_TRUE(
        w.addRow(QStringLiteral("PalleteData"),
                 {QStringLiteral("Lost"), QStringLiteral("D:\\fx\\lost.wav"), 2.0, 0.0, 99, 0, 1}));
    writeJet(w, QStringLiteral("Brivon2General.mdb"));
    // Presets pair a palette number with a title of their own, "Eve" for "Evening". The number 42
    // is in neither the file nor its buttons and tests what happens to a preset that leads
    // nowhere.
    PalettesModule::PalettePresets old{};
    old[0] = {7, QStringLiteral("Eve")};
    old[1] = {3, QStringLiteral("Morn")};
    old[2] = {42, QStringLiteral("Gone")};
    writeFile(QStringLiteral("instjinglespresets.bvn"), PalettesModule::encodePresets(old));
    // The station's file is longer than the one written: nothing of it stays.
    QDir().mkpath(QFileInfo(PalettesModule::presetsFile()).path());
    {
        QFile f(PalettesModule::presetsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, 'z'));
    }
    // Taken after the last file was put into the old folder and before the import, so that any
    // difference later on comes from the import.
    const QStringList sourceBefore = folderState();
    // The buttons are compared as a complete list further down, so none may be there already.
    exec(QStringLiteral("DELETE FROM PalleteData"));
    const qint64 palettes = count(QStringLiteral("SELECT COUNT(*) FROM Pallettes"));
    AreaInstantJingles = 1;
    EXPECT_FALSE(ImportBrivon2Databases(m_source.path()));

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Pallettes")), palettes + 2);
    // The new numbers are looked up by title, because the station assigns them.
    const qint64 morning =
        count(QStringLiteral("SELECT AUID FROM Pallettes WHERE palTitle = 'Morning'"));
    const qint64 evening =
        count(QStringLiteral("SELECT AUID FROM Pallettes WHERE palTitle = 'Evening'"));
    // The duration is a text with an "s" behind it: 5.5 - 0.25 gives "5.25s", and 2.0 - 0.0 gives
    // "2s". Laugh must hang on the new number of Evening and Horn on that of Morning, in the order
    // the old file had them.
    EXPECT_EQ(texts(QStringLiteral("SELECT title || ':' || PalleteID || ':' || Duration || ':' || "
                                   "starttime || ':' || mixtime || ':' || Color || ':' || "
                                   "ButtonPosition FROM PalleteData ORDER BY AUID")),
              QStringList({QStringLiteral("Laugh:%1:5.25s:0.25:5.5:255:4").arg(evening),
                           QStringLiteral("Horn:%1:2s:0.0:2.0:65280:0").arg(morning)}));
    // The button of a palette the file lacks is left out and reported.
    const QStringList errors = takeErrors();
    // The lost button costs one entry in the error log but does not fail the run, which returned
    // false above.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("\"Lost\""))) << errors[0].toStdString();

    PalettesModule::PalettePresets expected{};
    // The narrowing has to be written out, since an initialiser in braces does not accept a 64-bit
    // number for a 16-bit field.
    expected[0] = {qint16(evening), QStringLiteral("Eve")};
    expected[1] = {qint16(morning), QStringLiteral("Morn")};
    // A preset whose palette is unknown keeps its title and gets the number 0, so the places of
    // the others do not move.
    expected[2] = {0, QStringLiteral("Gone")};
    QFile written(PalettesModule::presetsFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Comparing the whole file also covers the unused presets and shows that none of the 4000 old
    // bytes is left behind.
    EXPECT_EQ(written.readAll(), PalettesModule::encodePresets(expected));
    // After the import the first preset is the one on show, with the new number and its title
    // marked as imported.
    EXPECT_EQ(GenProperties.InstShownPaletteID(), evening);
    EXPECT_EQ(GenProperties.InstShownPaletteTitle(), QStringLiteral("Eve (Imported)"));
    EXPECT_EQ(GenProperties.InstCurrentPalette, 0);
    EXPECT_EQ(folderState(), sourceBefore);
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(Brivon2Import, WithoutAPresetsFileTheOldFolderStaysAsItIs) {
    JetWriter w;
    ASSERT_TRUE(
        w.addTable(QStringLiteral("Pallettes"), {{QStringLiteral("AUID"), JetType::Long},
                                                 {QStringLiteral("palTitle"), JetType::Text, 50}}));
    // Both tables exist but have no rows, so the import has nothing to read and no reason to fail.
    ASSERT_TRUE(
        w.addTable(QStringLiteral("PalleteData"), {{QStringLiteral("title"), JetType::Text, 50},
                                                   {QStringLiteral("PalleteID"), JetType::Long}}));
    writeJet(w, QStringLiteral("BRIVON2GENERAL.MDB"));
    const QStringList sourceBefore = folderState();
    ReplaceDatabases = 1;
    AreaInstantJingles = 1;
    EXPECT_FALSE(ImportBrivon2Databases(m_source.path()));
    // Looking for the presets file must not create an empty one in the old folder.
    EXPECT_EQ(folderState(), sourceBefore);
    // Replacing with an empty source leaves the station with no palettes at all, and this still
    // counts as a completed run.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Pallettes")), 0);
    QFile written(PalettesModule::presetsFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The station's presets are written even without an old file, as a set of blanks.
    EXPECT_EQ(written.readAll(), PalettesModule::encodePresets({}));
    EXPECT_EQ(GenProperties.InstShownPaletteID(), 0);
    // The first preset is blank, so the mark is all that remains of the title, with its leading
    // space.
    EXPECT_EQ(GenProperties.InstShownPaletteTitle(), QStringLiteral(" (Imported)"));
}

// --- The driver ----------------------------------------------------------------------------

std::vector<QString> g_calls;
// Stands in for an area's importer and notes which file the source connection has open at the
// moment of the call. N has no effect inside; it yields separate functions for the three areas.
// Returning true reports success, the opposite of the driver's own result. The notes go to a
// variable outside the fixture because a plain function has no access to its members.
template <int N>
bool recordingImporter() {
    g_calls.push_back(QFileInfo(SourceConnection().path()).fileName());
    return true;
}

TEST_F(Brivon2Import, AreasRunInOrderEachWithItsFileOpenThenTheRdsFiles) {
    writeJet(songs(1), QStringLiteral("songs.mdb"));
    writeJet(jingles(), QStringLiteral("Jingles.mdb"));
    JetWriter empty;
    // The recorders read nothing, but the driver opens the file before calling them, so it has to
    // be a real Jet file with some table in it.
    ASSERT_TRUE(empty.addTable(QStringLiteral("x"), {{QStringLiteral("a"), JetType::Long}}));
    for (const char* name : {"SWEEPERS.MDB", "Commercials.mdb", "playlists.mdb"})
        writeJet(empty, QString::fromLatin1(name));
    writeFile(QStringLiteral("RDSPROGRAM.BVN"), "old programme");
    // The list is global and would still hold the calls of an earlier run when the tests are
    // repeated in one process.
    g_calls.clear();
    ImportBrivon2FollowUps = recordingImporter<1>;
    ImportBrivon2Spots = recordingImporter<2>;
    ImportBrivon2Playlists = recordingImporter<3>;
    // The order in which the flags are set has no bearing on the order of the run, which the
    // driver decides.
    AreaSongs = AreaJingles = AreaSweepers = AreaSpots = AreaPlaylists = AreaRDSText = 1;
    EXPECT_FALSE(ImportBrivon2Databases(m_source.path()));
    // Sweepers, spots, playlists, and the connection had been moved on to the right file each
    // time. The names appear with the spelling they have on disk. Songs and jingles run their real
    // importers and so leave no note here.
    EXPECT_EQ(g_calls, std::vector<QString>({QStringLiteral("SWEEPERS.MDB"),
                                             QStringLiteral("Commercials.mdb"),
                                             QStringLiteral("playlists.mdb")}));
    // The RDS programme is not converted but arrives with the same bytes in the station's
    // Databases folder.
    QFile programme(m_folder.path() + QStringLiteral("/Databases/RDSPROGRAM.BVN"));
    ASSERT_TRUE(programme.open(QIODevice::ReadOnly));
    EXPECT_EQ(programme.readAll(), QByteArray("old programme"));
    EXPECT_EQ(m_refreshed.size(), 2);
    // The first song written by songs() has the old id 1001.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase WHERE fldCodeString = "
                                   "'BN2DBid=1001|'")),
              1);
}

// An area whose file cannot be opened, or whose importer is not there, fails the run: the areas
// imported before it are taken back with it, the later ones never run.
TEST_F(Brivon2Import, AnAreaWithoutItsImporterOrItsFileFailsTheWholeRun) {
    // One sweeper and one jingle, so each case has something of the failing area that replacing
    // would empty.
    exec(QStringLiteral("DELETE FROM Elements_List"));
    insert(QStringLiteral("Elements_List"),
           {{QStringLiteral("fldElementType"), 6},
            {QStringLiteral("fldTitle"), QStringLiteral("sweeper")}});
    insert(QStringLiteral("Elements_List"),
           {{QStringLiteral("fldElementType"), 2},
            {QStringLiteral("fldTitle"), QStringLiteral("jingle")}});
    const qint64 stationSongs = count(QStringLiteral("SELECT COUNT(*) FROM snDatabase"));
    writeJet(songs(3), QStringLiteral("Songs.mdb"));
    writeFile(QStringLiteral("Sweepers.mdb"), "x");
    // A Jet file cut short, under the jingles' name.
    writeFile(QStringLiteral("Jingles.mdb"), jingles().build().left(3000));
    // The sweepers run through this pointer. TearDown puts the real importer back.
    ImportBrivon2FollowUps = nullptr;
    struct Case {
        const char* what;
        // Points at the global flag of the area that is to fail, so the loop can switch it on
        // through the case.
        qint16* failing;
        const char* file;
        // The wording of the closing message, which names the area and its file.
        const char* area;
    };
    const Case cases[] = {
        {"a file cut short", &AreaJingles, "/Jingles.mdb: ", "the jingles (Jingles.mdb)"},
        {"no importer", &AreaSweepers, "/Sweepers.mdb: ", "the sweepers (Sweepers.mdb)"},
    };
    // With replacing on, the station's data would be emptied in the course of the run, which makes
    // the unchanged counts below a test of taking the run back.
    ReplaceDatabases = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case switched on, so that one failing area runs beside the
        // songs.
        AreaJingles = AreaSweepers = 0;
        AreaSongs = *c.failing = 1;
        EXPECT_TRUE(ImportBrivon2Databases(m_source.path()));
        const QStringList errors = takeErrors();
        // Two entries for a failure: first the file with the reason, then the area that was not
        // imported. The order is checked as well.
        ASSERT_EQ(errors.size(), 2) << errors.join(u'|').toStdString();
        EXPECT_TRUE(errors[0].startsWith(m_source.path() + QLatin1String(c.file)))
            << errors[0].toStdString();
        EXPECT_TRUE(errors[1].startsWith(QStringLiteral("Not imported: ") + QLatin1String(c.area)))
            << errors[1].toStdString();
        EXPECT_EQ(texts(QStringLiteral("SELECT fldTitle FROM Elements_List ORDER BY AUID")),
                  QStringList({QStringLiteral("sweeper"), QStringLiteral("jingle")}));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase")), stationSongs);
        EXPECT_FALSE(db().inTransaction());
    }
}

TEST_F(Brivon2Import, TheOldGenerationBeforeHasNoImporter) {
    // No folder is needed for this: a made-up path gets the same two notices, the second of which
    // suggests another way.
    EXPECT_EQ(ImportBrivon15Database(QStringLiteral("anything")), 1);
    ASSERT_EQ(m_boxes.size(), 2);
    EXPECT_TRUE(m_boxes[0].text.startsWith(QStringLiteral("Import session for Brivon 1.5.x")));
    EXPECT_TRUE(m_boxes[1].text.startsWith(QStringLiteral("You could also try")));
}

// The demo's second-generation folder, written by the fixture writer from its scripts as
// scripts/make-demo writes it: its songs, jingles and palettes come in.
TEST_F(Brivon2Import, TheDemoFolderImportsItsSongsJinglesAndPalettes) {
    // The source directory is a macro that holds a string literal, so the compiler joins it to the
    // rest of the path.
    const QString scripts = QStringLiteral(BRIVON_SOURCE_DIR "/resources/demo/brivon2/");
    for (const char* name : {"Songs", "Jingles", "BRIVON2GENERAL"}) {
        ImportFixture::tool(QStringLiteral(BRIVON_MKJET),
                            {QStringLiteral("--output"), sourcePath(QLatin1String(name) + ".mdb"),
                             scripts + QLatin1String(name) + QStringLiteral(".sql")});
    }
    AreaSongs = AreaJingles = AreaInstantJingles = 1;
    EXPECT_FALSE(ImportBrivon2Databases(m_source.path()));
    EXPECT_TRUE(takeErrors().isEmpty());
    // These counts mirror the rows in the demo scripts. Whoever adds a song, a jingle or a button
    // there has to adapt them here.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase WHERE fldCodeString LIKE "
                                   "'BN2DBid=%'")),
              4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elements_List WHERE fldCodeString LIKE "
                                   "'CV2DBid=%' AND fldElementType = 2")),
              2);
    // The join counts just those buttons that hang on an existing palette, so a button with an
    // untranslated number would be missed from the total.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PalleteData p JOIN Pallettes l ON l.AUID "
                                   "= p.PalleteID WHERE l.palTitle LIKE 'Old %'")),
              3);
}

// --- The wizard ----------------------------------------------------------------------------

class WizardFlow : public Brivon2Import {
protected:
    void SetUp() override {
        Brivon2Import::SetUp();
        InstallAudioImport();
        // Makes sure there is a clock to lose; with an empty table "nothing was emptied" would
        // prove nothing.
        insert(QStringLiteral("Clocks_Names"),
               {{QStringLiteral("ClockTitle"), QStringLiteral("mine")}});
        // Counted after the insert, so the row above is part of the number the tests expect to
        // find again.
        m_clocks = count(QStringLiteral("SELECT COUNT(*) FROM Clocks_Names"));
        m_songs = count(QStringLiteral("SELECT COUNT(*) FROM snDatabase"));
    }
    // Opens the wizard as the control panel does, on the old folder.
    frmImportDatabaseWizard* openOn(const QString& folder) {
        // The window is created by its name through the shell, and instance() then returns that
        // same window. Entering the folder afterwards runs the recognition, which sets the area
        // flags.
        EXPECT_TRUE(ShellJumps::open(QStringLiteral("frmImportDatabaseWizard")));
        auto* w = frmImportDatabaseWizard::instance();
        w->txtDatabaseFolder->setText(folder);
        return w;
    }
    void expectBackAtThePanel() {
        // Closing the wizard deletes it later rather than at once. Outside a running event loop
        // processEvents() does not carry out such deletions, so they are delivered by hand before
        // the test asks whether the wizard is gone.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(frmImportDatabaseWizard::loaded());
        EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());
    }
    qint64 m_clocks = 0;
    qint64 m_songs = 0;
};

TEST_F(WizardFlow, StartImportsTheChosenAreasAndTellsSuccess) {
    writeJet(songs(4), QStringLiteral("Songs.mdb"));
    writeJet(jingles(), QStringLiteral("Jingles.mdb"));
    auto* w = openOn(m_source.path());
    // The recognition has accepted the folder, so the Start button can be used.
    EXPECT_EQ(w->DatabaseKind(), 2);
    // The user leaves the jingles out.
    whenShown<frmImportDatabaseWizard_Select>([](frmImportDatabaseWizard_Select* s) {
        // Areas found in the folder can be chosen, while those without a file, such as the spots,
        // are greyed out. The click below takes off a tick that was already set. This has to be
        // registered before Start is clicked, since the checks directly after that click expect
        // the selection to have been answered.
        EXPECT_TRUE(s->chkJingles->isEnabled());
        EXPECT_FALSE(s->chkSpots->isEnabled());
        s->chkJingles->click();
        s->cmdOK->click();
    });
    // Hides the helper jingles() for the rest of the test, which is why the file was written
    // further up.
    const qint64 jingles = count(QStringLiteral("SELECT COUNT(*) FROM Elements_List"));
    w->cmdStartSearch->click();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0].text, bracket(QStringLiteral("msgImportSuccess")));
    EXPECT_EQ(m_boxes[0].icon, MsgIcon::Information);
    // Replaced: the songs and the clocks were emptied first.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase")), 4);
    // The clocks go with the replacing even though this old folder has none to offer in exchange.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clocks_Names")), 0);
    // An area that was unticked is neither imported nor emptied.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elements_List")), jingles);
    expectBackAtThePanel();
}

TEST_F(WizardFlow, ClocksThatCannotBeEmptiedAbortBeforeAnyImport) {
    writeJet(songs(4), QStringLiteral("Songs.mdb"));
    // A row trigger that makes each deletion from the table fail with the text "in use". It fires
    // per row, so it needs the clock inserted in SetUp to have any effect.
    exec(
        QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Clocks_Names BEGIN SELECT "
                       "RAISE(ABORT, 'in use'); END"));
    auto* w = openOn(m_source.path());
    whenShown<frmImportDatabaseWizard_Select>(
        [](frmImportDatabaseWizard_Select* s) { s->cmdOK->click(); });
    w->cmdStartSearch->click();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(m_boxes[0].text.endsWith(QStringLiteral("Brivon is aborting import")));
    // The clocks are emptied before the import proper, so a failure there must leave the songs
    // alone as well.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase")), m_songs);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clocks_Names")), m_clocks);
    // The reason given by the database goes to the error log, while the box tells the user that
    // the import was broken off.
    EXPECT_FALSE(takeErrors().filter(QStringLiteral("in use")).isEmpty());
    expectBackAtThePanel();
}

// A damaged old database, with "Replace" ticked: refused before the day plans and clocks are
// emptied, and the wizard says the import failed.
TEST_F(WizardFlow, ADamagedSourceEmptiesNothingAndTellsFailure) {
    struct Case {
        const char* what;
        const char* file;
    };
    const Case cases[] = {
        {"second generation, a rows page of the songs overwritten", "Songs.mdb"},
        {"previous version, a page of its main database overwritten", "BNTN2DB-V1.MDB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is shared by both cases, and a file left over from the first would change the
        // kind recognised in the second.
        for (const QString& f : QDir(m_source.path()).entryList(QDir::Files))
            QFile::remove(sourcePath(f));
        if (QLatin1String(c.file) == QLatin1String("Songs.mdb")) {
            writeJet(songs(4), QStringLiteral("Songs.mdb"));
            // The damage is done after writing, so the name still leads to a normal recognition
            // and the fault comes to light when the content is checked.
            damageJet(sourcePath(QStringLiteral("Songs.mdb")), 1, Damage::Rows);
        } else {
            // QFile::copy() refuses to overwrite, so it relies on the folder having been emptied
            // above. The station's own main database serves as an undamaged original.
            ASSERT_TRUE(QFile::copy(mainDatabasePath(m_folder.path()),
                                    sourcePath(QStringLiteral("BNTN2DB-V1.MDB"))));
            damageSqlitePage(sourcePath(QStringLiteral("BNTN2DB-V1.MDB")), 3);
        }
        // Boxes of the previous case are still in the list, and exactly one is expected per case.
        m_boxes.clear();
        auto* w = openOn(m_source.path());
        whenShown<frmImportDatabaseWizard_Select>([](frmImportDatabaseWizard_Select* s) {
            // Replace is ticked without the user's doing. That is the dangerous setting here, and
            // it gives the unchanged counts their meaning.
            EXPECT_TRUE(s->chkReplaceDatabases->isChecked());
            s->cmdOK->click();
        });
        w->cmdStartSearch->click();
        ASSERT_EQ(m_boxes.size(), 1);
        EXPECT_EQ(m_boxes[0].text, bracket(QStringLiteral("msgImportFailure")));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase")), m_songs);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clocks_Names")), m_clocks);
        // Said once per attempt, and it has to be true: the two counts before it confirm that
        // nothing was changed.
        EXPECT_EQ(takeErrors().filter(QStringLiteral("nothing was imported or changed")).size(), 1);
        expectBackAtThePanel();
    }
}

TEST_F(WizardFlow, CancellingTheSelectionEmptiesNothing) {
    writeJet(songs(4), QStringLiteral("Songs.mdb"));
    auto* w = openOn(m_source.path());
    // Cancelling here ends the whole wizard and not just the selection, and it does so without a
    // message.
    whenShown<frmImportDatabaseWizard_Select>(
        [](frmImportDatabaseWizard_Select* s) { s->cmdCancel->click(); });
    w->cmdStartSearch->click();
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase")), m_songs);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clocks_Names")), m_clocks);
    expectBackAtThePanel();
}

// The data sets without an importer: refused before the selection, nothing emptied, no success.
struct RefusedCase {
    const char* name;
    const char* file;
    // The first 24 characters of each box in order, which is enough to tell them apart without
    // fixing the full wording. "Import session for Brivo" is cut off at that point.
    QStringList boxes;
};
// Takes the wizard's setup from WizardFlow and adds the parameter.
class RefusedKinds : public WizardFlow, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedKinds, EmptyNothingAndNeverTellSuccess) {
    const RefusedCase& c = GetParam();
    writeFile(QString::fromLatin1(c.file), "x");
    // Set to the value that would empty the station if the import were to start.
    ReplaceDatabases = 1;
    auto* w = openOn(m_source.path());
    // No handler for the selection window is registered, because the wizard has to refuse before
    // opening it.
    w->cmdStartSearch->click();
    QStringList shown;
    for (const MessageBoxRequest& r : m_boxes) shown << r.text.left(24);
    // Comparing the complete list also rules out a success message after the refusal.
    EXPECT_EQ(shown, c.boxes);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM snDatabase")), m_songs);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clocks_Names")), m_clocks);
    expectBackAtThePanel();
}

// The first kind is turned away by the wizard's own message, the second by the two notices of the
// 1.5.x import.
INSTANTIATE_TEST_SUITE_P(Kinds, RefusedKinds,
                         ::testing::Values(RefusedCase{"OtherProduct",
                                                       "media.mdb",
                                                       {QStringLiteral("<msgNoImporterForData>")}},
                                           RefusedCase{
                                               "Brivon15",
                                               "01BN.BN1",
                                               {QStringLiteral("Import session for Brivo"),
                                                QStringLiteral("You could also try impor")}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardFlow, CancelLeavesForThePanel) {
    auto* w = openOn(m_source.path());
    // The old folder exists but is empty, so there is nothing to start, and cancelling must still
    // lead back to the panel.
    EXPECT_FALSE(w->cmdStartSearch->isEnabled());
    w->cmdCancel->click();
    expectBackAtThePanel();
}

}  // namespace
}  // namespace brivon::test
