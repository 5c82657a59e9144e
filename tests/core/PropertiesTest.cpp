/*
 * Checks the byte layout of the three settings records and how LoadProperties and SaveProperties
 * treat them: first start, rewriting, damage, return to the ".good" copies, and failures. The
 * layout tests fill a record through R::visit, turn it into bytes with recordBytes and read the
 * numbers back at the offsets in constant tables. The fixture tests work on the program's global
 * records and on files in a temporary folder. Their usual path is load, change a global, save,
 * spoil the file, clear the globals, load again, then compare globals, file bytes and the error
 * report. Clearing matters, because a value left in memory could pass for one read from the file.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "platform/CodePage.h"
#include "platform/StoredPath.h"
#include "platform/settings/SettingsStore.h"
#include "support/CoreGlobals.h"
#include "support/FileReplacements.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

// The ways a field is stored. T is a text: a two-byte length, low byte first, then the bytes of
// the text. The others are numbers of fixed size. The enumerators also serve as indexes into a
// five-element array in the field count test, so a new kind needs a larger array there, and cases
// in numberAt and kindSize.
enum class Kind { T, U8, I16, I32, F64 };
struct Layout {
    const char* name;
    // Valid only while the texts before the field are empty. Each byte of an earlier text moves
    // the field on by one: with "English" as LanguagePack, StartMode lies at 8 + 7 = 15.
    int offset;
    Kind kind;
};

// The record layouts: each field's offset while every text is empty.
const Layout kGeneralLayout[] = {
    {"LanguagePack", 0, Kind::T},
    {"TitleSuffix", 2, Kind::T},
    {"StudioLogoFile", 4, Kind::T},
    {"ReportsLogoFile", 6, Kind::T},
    {"StartMode", 8, Kind::I16},
    {"AutoPut", 10, Kind::U8},
    {"Spare1", 11, Kind::I16},
    {"WorkstationMode", 13, Kind::I16},
    {"AutoUpdateID3", 15, Kind::U8},
    {"PendingEventsMinutes", 16, Kind::I16},
    {"InstantSearch", 18, Kind::U8},
    {"SuppressErrors", 19, Kind::U8},
    {"GeneralFont", 20, Kind::T},
    {"Charset", 22, Kind::U8},
    {"StudioFont", 23, Kind::T},
    {"DigitsFont", 25, Kind::T},
    {"ClrStudioBackground", 27, Kind::I32},
    {"ClrStudioMainButtons", 31, Kind::I32},
    {"ClrStudioMainText", 35, Kind::I32},
    {"ClrStudioSecondaryButtons", 39, Kind::I32},
    {"ClrGeneralScreensBackground", 43, Kind::I32},
    {"ClrGeneralScreensButtons", 47, Kind::I32},
    {"ClrGeneralScreensTextColor", 51, Kind::I32},
    {"ClrBgTop", 55, Kind::I32},
    {"ClrBgBottom", 59, Kind::I32},
    {"ClrGroupTitle", 63, Kind::I32},
    {"ClrListsBackground", 67, Kind::I32},
    {"ClrGeneralListsForeground", 71, Kind::I32},
    {"WarnForCommercials", 75, Kind::U8},
    {"ScheduleAutoComEarlier", 76, Kind::U8},
    {"CommercialEndWarning", 77, Kind::U8},
    {"StopSong", 78, Kind::U8},
    {"Diakopi", 79, Kind::U8},
    {"SlowFade", 80, Kind::U8},
    {"SpotsBreakWarning", 81, Kind::I16},
    {"SpotsBreakDefCatWarning", 83, Kind::I16},
    {"KeepBroadcastLog", 85, Kind::U8},
    {"LogDebugInfo", 86, Kind::U8},
    {"LogUserActions", 87, Kind::U8},
    {"LogCommercials", 88, Kind::U8},
    {"LogJinglesBroadcast", 89, Kind::U8},
    {"LogSpecialSongs", 90, Kind::U8},
    {"LogsPath", 91, Kind::T},
    {"Spare2", 93, Kind::T},
    {"Spare3", 95, Kind::T},
    {"Spare4", 97, Kind::T},
    {"Spare5", 99, Kind::T},
    {"HistoryMemory", 101, Kind::I16},
    {"PlaybackDriver", 103, Kind::U8},
    {"DefaultVolume", 104, Kind::I16},
    {"DisableTracks", 106, Kind::I16},
    {"MixSpeed", 108, Kind::I16},
    {"MainSoundCard", 110, Kind::I32},
    {"MixAccuracy", 114, Kind::I16},
    {"PreLoad", 116, Kind::U8},
    {"SweeperMixSpeed", 117, Kind::I16},
    {"SweeperMixVolume", 119, Kind::I16},
    {"SecondSoundCard", 121, Kind::U8},
    {"VBR", 122, Kind::U8},
    {"Spare6", 123, Kind::I16},
    {"RebStartAtFadeStart", 125, Kind::U8},
    {"RebFadeSpeed", 126, Kind::I16},
    {"RebWarnInterrupt", 128, Kind::U8},
    {"Spare7", 129, Kind::I16},
    {"Spare8", 131, Kind::U8},
    {"Card1Enabled", 132, Kind::U8},
    {"Card1Device", 133, Kind::I16},
    {"Spare9", 135, Kind::I32},
    {"Card1Input", 139, Kind::I32},
    {"Spare10", 143, Kind::I32},
    {"Card1Title", 147, Kind::T},
    {"Card2Enabled", 149, Kind::U8},
    {"Card2Device", 150, Kind::I16},
    {"Spare11", 152, Kind::I32},
    {"Card2Input", 156, Kind::I32},
    {"Spare12", 160, Kind::I32},
    {"Card2Title", 164, Kind::T},
    {"Card3Enabled", 166, Kind::U8},
    {"Card3Device", 167, Kind::I16},
    {"Spare13", 169, Kind::I32},
    {"Card3Input", 173, Kind::I32},
    {"Spare14", 177, Kind::I32},
    {"Card3Title", 181, Kind::T},
    {"StreamEnabled", 183, Kind::U8},
    {"StreamURL", 184, Kind::T},
    {"StreamTitle", 186, Kind::T},
    {"RebroadcastSource", 188, Kind::I16},
    {"PlaySpotsInRebroadcast", 190, Kind::I16},
    {"UserChangeRebroadcast", 192, Kind::I16},
    {"NoAudioTurnPilot", 194, Kind::I16},
    {"Spare15", 196, Kind::U8},
    {"Spare16", 197, Kind::U8},
    {"Spare17", 198, Kind::U8},
    {"Spare18", 199, Kind::U8},
    {"Spare19", 200, Kind::U8},
    {"Spare20", 201, Kind::T},
    {"Spare21", 203, Kind::T},
    {"Spare22", 205, Kind::T},
    {"Spare23", 207, Kind::F64},
    {"Spare24", 215, Kind::F64},
    {"Spare25", 223, Kind::F64},
    {"RDSModel", 231, Kind::U8},
    {"RDSComPort", 232, Kind::U8},
    {"RDSPage", 233, Kind::U8},
    {"RDSAutoStart", 234, Kind::U8},
    {"RDSTextRestart", 235, Kind::U8},
    {"RDSAutoCenter", 236, Kind::U8},
    {"RDSAnnounceSong", 237, Kind::U8},
    {"RDSAnnounceOther", 238, Kind::U8},
    {"RDSAnnounceCommercial", 239, Kind::U8},
    {"RDSAnnounceRepeat", 240, Kind::U8},
    {"RDSDelay", 241, Kind::I16},
    {"RDSArtistPrefix", 243, Kind::T},
    {"RDSTitlePrefix", 245, Kind::T},
    {"RDSTitleOpen", 247, Kind::T},
    {"RDSTitleClose", 249, Kind::T},
    {"ForceUPPERCASE", 251, Kind::U8},
    {"AutoConnect", 252, Kind::U8},
    {"StationAutoConnect", 253, Kind::I32},
    {"InstPresetsLocation", 257, Kind::I16},
    {"InstPresetsPath", 259, Kind::T},
    {"InstCurrentPalette", 261, Kind::I16},
    {"InstDisableRightClick", 263, Kind::U8},
    {"InstNoDoublePush", 264, Kind::U8},
    {"InstDontPlayIfPlaying", 265, Kind::U8},
    {"InstSoundCard", 266, Kind::U8},
    {"InstCrossfade", 267, Kind::I16},
    {"Spare26", 269, Kind::I16},
    {"Spare27", 271, Kind::I16},
    {"InstPlayers", 273, Kind::I16},
    {"InstWarningAcknowledged", 275, Kind::I16},
    {"InstDirectSound", 277, Kind::U8},
    {"ModifyLive", 278, Kind::U8},
    {"ModifyAutoMode", 279, Kind::U8},
    {"CompressorOn", 280, Kind::U8},
    {"CompGain", 281, Kind::F64},
    {"CompAttack", 289, Kind::F64},
    {"CompRelease", 297, Kind::F64},
    {"CompThreshold", 305, Kind::F64},
    {"CompRatio", 313, Kind::F64},
    {"CompPreDelay", 321, Kind::F64},
    {"MonthsLog", 329, Kind::I16},
    {"NewlyAddedSongs", 331, Kind::I16},
    {"BrowserView", 333, Kind::I16},
    {"ComSyncEnabled", 335, Kind::U8},
    {"ListeningPort", 336, Kind::I16},
    {"StartDelay", 338, Kind::F64},
    {"FillTimeThreshold", 346, Kind::I16},
    {"FillJingleProperty", 348, Kind::F64},
    {"FillSongCategory", 356, Kind::F64},
};
// Twelve fields; the last begins at 34 and takes 2 bytes, which gives the empty size of 36.
// Several tests rely on this size and on the order, such as the one that cuts the file inside
// RebroadcastDevice.
const Layout kStudioLayout[] = {
    {"SpotsEnabled", 0, Kind::I16},           {"EventsInLive", 2, Kind::I16},
    {"AutoRebroadcastEnabled", 4, Kind::I16}, {"PlaySpotsDuringRebroadcast", 6, Kind::I16},
    {"RebroadcastSpotsOn", 8, Kind::I16},     {"RebroadcastSourceIndex", 10, Kind::I16},
    {"RebroadcastSourceType", 12, Kind::T},   {"RebroadcastDevice", 14, Kind::T},
    {"RebroadcastStartTime", 16, Kind::F64},  {"Spare1", 24, Kind::F64},
    {"SongAnalysisShown", 32, Kind::I16},     {"StudioLayoutFlag", 34, Kind::I16},
};
// Seven fields packed without padding: LocalStationName begins at the odd offset 1, straight after
// a one-byte field. The last field ends at 15 + 1 = 16.
const Layout kLocalLayout[] = {
    {"SecurityEnabled", 0, Kind::U8},
    {"LocalStationName", 1, Kind::T},
    {"VoiceTracksFolder", 3, Kind::T},
    {"SongBlockMinutes", 5, Kind::I32},
    {"ArtistBlockMinutes", 9, Kind::I32},
    {"OpenedByStudio", 13, Kind::I16},
    {"DeleteJingleAfterForcedClock", 15, Kind::U8},
};

// Gives every numeric field a value of its own and remembers it by name.
struct DistinctValues {
    // What each numeric field was given, held as double; texts get no entry, since they are only
    // cleared.
    std::map<std::string, double> values;
    // All names, texts included, in the order visit passes them, for comparison with the table.
    std::vector<std::string> order;
    int index = 0;
    // Called by visit once for each field. Any defaults passed along are accepted and ignored, so
    // that the field gets a test value and not its default.
    template <class T, class... Default>
    void operator()(const char* name, T& field, const Default&...) {
        // Counts texts as well, so a value tells the position of its field in the record.
        ++index;
        order.push_back(name);
        if constexpr (std::is_same_v<T, QString>) {
            // Texts must be empty, or the offsets in the tables would not hold.
            field.clear();
        } else if constexpr (std::is_same_v<T, quint8>) {
            // Stays distinct as long as a record has at most 255 fields; the largest here has 150.
            field = static_cast<quint8>(index);
        } else if constexpr (std::is_same_v<T, qint16>) {
            // Negative, so that a reader that drops the sign is caught: StartMode is the fifth
            // field and gets -1005.
            field = static_cast<qint16>(-1000 - index);
        } else if constexpr (std::is_same_v<T, qint32>) {
            // The four bytes differ from one another, so a changed byte order shows.
            // ClrStudioBackground is field 17 and gets 0x01020311, stored as 11 03 02 01.
            field = 0x01020300 + index;
        } else {
            // A quarter has an exact binary form, so the value can be compared for equality after
            // the round trip.
            field = index + 0.25;
        }
        // A double holds each of these number types exactly, so one map serves them all.
        if constexpr (!std::is_same_v<T, QString>) values[name] = static_cast<double>(field);
    }
};

// Reads one number straight from the bytes, without checking the range: the caller must make sure
// that the field lies within them. For a text it gives the stored length and not the content.
double numberAt(const QByteArray& bytes, int offset, Kind kind) {
    const char* p = bytes.constData() + offset;
    switch (kind) {
        case Kind::U8:
            // The cast keeps values above 127 positive where char is signed; 220 would otherwise
            // read as -36.
            return static_cast<quint8>(*p);
        case Kind::I16:
            return qFromLittleEndian<qint16>(p);
        case Kind::I32:
            return qFromLittleEndian<qint32>(p);
        case Kind::F64: {
            const quint64 bits = qFromLittleEndian<quint64>(p);
            double d;
            // Copies the bits, because converting the integer would give a different number.
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        case Kind::T:
            break;
    }
    // Reached for texts only: the two-byte length in front of the characters.
    return qFromLittleEndian<quint16>(p);
}

// The bytes a field takes while texts are empty; for a text that is its length alone.
int kindSize(Kind k) {
    switch (k) {
        case Kind::U8:
            return 1;
        case Kind::I16:
        case Kind::T:
            return 2;
        case Kind::I32:
            return 4;
        case Kind::F64:
            return 8;
    }
    // No enumerator gets here; it only gives the function a result on every path.
    return 0;
}

// Compares a record type with its table: names and order as visit gives them, each value at its
// offset, and each field ending where the next one starts. The last must end at emptySize, so
// neither a gap nor an overlap gets through. N comes from the table itself, and a field added to a
// record without a row in its table fails at the first size check.
template <class R, size_t N>
void expectLayout(const Layout (&layout)[N], int emptySize) {
    R record;
    DistinctValues set;
    R::visit(record, set);
    // Has to stop the function: the loop below indexes set.order up to N.
    ASSERT_EQ(set.order.size(), N);
    const QByteArray bytes = recordBytes(record);
    ASSERT_EQ(bytes.size(), emptySize);
    for (size_t i = 0; i < N; ++i) {
        const Layout& f = layout[i];
        SCOPED_TRACE(f.name);
        EXPECT_EQ(set.order[i], f.name);
        // Guards numberAt, which would otherwise read past the end of the bytes.
        ASSERT_LE(f.offset + kindSize(f.kind), bytes.size());
        if (f.kind == Kind::T)
            EXPECT_EQ(numberAt(bytes, f.offset, f.kind), 0.0);
        else
            EXPECT_EQ(numberAt(bytes, f.offset, f.kind), set.values[f.name]);
        // For example, Spare1 of the general record lies at 11 and takes 2 bytes, so
        // WorkstationMode has to lie at 13.
        const int next = i + 1 < N ? layout[i + 1].offset : emptySize;
        EXPECT_EQ(f.offset + kindSize(f.kind), next);
    }
}

// A missing file and an empty one both give empty bytes; tests that need to tell them apart also
// ask whether the file exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content, so no tail of the old file remains. The assertion leaves only this
// helper: on failure the test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Builds a text in its stored form for comparison: "Greek" becomes 05 00 and then five letters,
// and the empty text becomes 00 00. Meant for plain ASCII, since the bytes are taken over as they
// are.
QByteArray text(const char* s) {
    QByteArray out(2, '\0');
    qToLittleEndian<quint16>(static_cast<quint16>(std::strlen(s)), out.data());
    return out + QByteArray(s);
}

// Gives each test an empty settings store, a temporary program folder, cleared global records and
// a fixed time. Message boxes are collected in m_messages, so a test can tell a failure shown to
// the user from one that only goes to the errors file.
class PropertiesTest : public ::testing::Test {
protected:
    test::CoreGlobals m_globals;

    void SetUp() override {
        test::TestEnvironment::clearSettings();
        App::setPath(m_folder.path());
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\TEST");
        SettingsRegistry().Init(CRegistry::HKEY_CURRENT_USER);
        // With no station path the local record lies in the program's own Databases folder; the
        // test for a connected station sets both values.
        CurrentStationPath().clear();
        CurrentStationComputer().clear();
        // The records are globals that outlive a test, so each one starts from freshly constructed
        // values.
        GenProperties = {};
        StudioProperties = {};
        LocalProperties = {};
        // Answers each box with OK at once; a real box would wait for a user and hold up the run.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_messages << r.text;
            return kMsgOk;
        });
    }
    void TearDown() override {
        // The registry root and the code page belong to the whole process. They are put back here
        // because a test may have changed them and a later one would inherit that.
        SettingsRegistry().Init(CRegistry::HKEY_CLASSES_ROOT);
        CodePage::setSystemCodePage(CodePage::kUtf8);
    }
    QString errorsFileText() const {
        // The date must agree with m_clock below, since the errors file is named by the day.
        return QString::fromUtf8(readFile(ErrorsFile(QDate(2007, 12, 25))));
    }
    QString generalKey() const { return RegistryRootKey() + "\\General Properties"; }

    test::TempProgramFolder m_folder;
    // The time shows up in results as well: a damaged file's copy is named with 20071225-140509.
    test::FixedClock m_clock{2007, 12, 25, 14, 5, 9};
    QStringList m_messages;
};

TEST(PropertiesLayout, FieldsSitAtTheirOffsets) {
    // The last general field begins at 356 and takes 8 bytes, which makes 364.
    expectLayout<GeneralPropertiesRecord>(kGeneralLayout, 364);
    expectLayout<StudioPropertiesRecord>(kStudioLayout, 36);
    expectLayout<LocalPropertiesRecord>(kLocalLayout, 16);
}

TEST(PropertiesLayout, FieldTypesCountAsTheFileHoldsThem) {
    int counts[5] = {};
    for (const Layout& f : kGeneralLayout) ++counts[static_cast<int>(f.kind)];
    // The five counts add up to 150 fields, and their sizes to the record's: 25*2 + 54*1 + 36*2 +
    // 23*4 + 12*8 = 364.
    EXPECT_EQ(counts[static_cast<int>(Kind::T)], 25);
    EXPECT_EQ(counts[static_cast<int>(Kind::U8)], 54);
    EXPECT_EQ(counts[static_cast<int>(Kind::I16)], 36);
    EXPECT_EQ(counts[static_cast<int>(Kind::I32)], 23);
    EXPECT_EQ(counts[static_cast<int>(Kind::F64)], 12);  // 9 floats and 3 dates
}

TEST_F(PropertiesTest, DefaultRecordsHaveTheirLengthsAndTexts) {
    GeneralPropertiesRecord gen;
    setGeneralDefaults(gen);
    const QByteArray bytes = recordBytes(gen);
    // Measured apart because LogsPath depends on the temporary folder. The remaining 453 bytes are
    // the 364 of an empty record and 89 bytes of other default texts. Lengths are taken in UTF-8,
    // the code page in force here.
    const int variable = gen.LogsPath.toUtf8().size() + gen.StreamURL.toUtf8().size() +
                         gen.StreamTitle.toUtf8().size();
    EXPECT_EQ(bytes.size(), 453 + variable);
    EXPECT_EQ(gen.LogsPath, m_folder.path() + "/Logs/");
    // LanguagePack is followed by three texts that are empty by default, each stored as two zero
    // bytes.
    EXPECT_TRUE(bytes.startsWith(text("English") + text("") + text("") + text("")));
    EXPECT_TRUE(bytes.contains(text("C:\\Brivon TN Backups")));
    // The four RDS texts are neighbours in the file, so they can be looked for as one run of
    // bytes.
    EXPECT_TRUE(bytes.contains(text("Now Playing:") + text("With:") + text("\"") + text("\"")));
    EXPECT_EQ(gen.StreamURL, "http://127.0.0.1:8000/live");  // the local streaming server

    LocalPropertiesRecord local;
    setLocalDefaults(local);
    EXPECT_EQ(local.VoiceTracksFolder, m_folder.path() + "/Sweepers/");
    EXPECT_EQ(recordBytes(local).size(),
              16 + local.LocalStationName.size() + local.VoiceTracksFolder.toUtf8().size());
    // The single zero byte is SecurityEnabled, off by default; the station's name follows
    // directly.
    EXPECT_TRUE(recordBytes(local).startsWith(QByteArray(1, '\0') + text("Brivon Tessaron FM")));
}

// Some fields have a second name: a method that returns a reference to the field. Assigning
// through it must change the stored field and add nothing to the record. The offsets from the
// tables can be used because the texts are still empty.
TEST_F(PropertiesTest, AliasesAreTheRecordsOwnFields) {
    GeneralPropertiesRecord gen;
    gen.OutputSystem() = 3;
    gen.CompressorRatio() = 12.5;
    gen.InstBank() = 7;
    EXPECT_EQ(gen.SecondSoundCard, 3);
    EXPECT_EQ(numberAt(recordBytes(gen), 121, Kind::U8), 3);
    EXPECT_EQ(numberAt(recordBytes(gen), 313, Kind::F64), 12.5);
    EXPECT_EQ(gen.InstCurrentPalette, 7);

    StudioPropertiesRecord studio;
    studio.AutoRebroadcastEntry() = 4711;
    studio.ManualRebroadcastSpotsOn() = 1;
    // This entry is stored in the field that the layout calls Spare1, at offset 24.
    EXPECT_EQ(numberAt(recordBytes(studio), 24, Kind::F64), 4711.0);
    // Offset 6 is PlaySpotsDuringRebroadcast; the similarly named RebroadcastSpotsOn at 8 is a
    // different field.
    EXPECT_EQ(numberAt(recordBytes(studio), 6, Kind::I16), 1.0);
}

TEST_F(PropertiesTest, FirstStartSetsDefaultsAndCreatesTheFiles) {
    // There are no files and no stored settings yet, so this one call must set the defaults and
    // also write them out.
    ASSERT_TRUE(LoadProperties());
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(GenProperties.LanguagePack, "English");
    EXPECT_EQ(StudioProperties.SpotsEnabled, 1);
    EXPECT_EQ(LocalProperties.SongBlockMinutes, 120);
    EXPECT_EQ(readFile(GeneralPropertiesFile()), recordBytes(GenProperties));
    // Exactly the empty size: the studio defaults contain no text.
    EXPECT_EQ(readFile(StudioPropertiesFile()).size(), 36);
    EXPECT_EQ(readFile(LocalPropertiesFile()), recordBytes(LocalProperties));
    EXPECT_EQ(LocalPropertiesFile(), m_folder.path() + "/Databases/LocalProperties.dat");

    // The values beside the records, with the values a missing one reads as.
    EXPECT_EQ(Intelifader, 1);
    EXPECT_EQ(AutoStart, 1);
    EXPECT_EQ(LoadTimeOut, 9000);
    EXPECT_EQ(SettingsRegistry().GetValue(generalKey(), "Intelifader").toString(), "1");
    EXPECT_EQ(SettingsRegistry().GetValue(generalKey(), "QuickLoader").toString(), "0");
    EXPECT_EQ(SettingsRegistry().GetValue(generalKey(), "Show Delete Button").toString(), "0");
    EXPECT_EQ(SettingsRegistry().GetValue(generalKey(), "RefreshClock").toString(), "0");
    // Unlike the values above, the load time-out is not written to the store on a first start;
    // 9000 exists only in memory.
    EXPECT_FALSE(SettingsRegistry().GetValue(generalKey(), "Load Time Out").isValid());
    // AutoStart is kept under a section of its own and not below the general key.
    EXPECT_EQ(ProgramSettings::getSetting("BRIVON STARTUP", "MAIN", "AUTOSTART"), "1");
    EXPECT_TRUE(errorsFileText().isEmpty());
}

TEST_F(PropertiesTest, ASaveWritesTheStoreOnceAndNothingThatHoldsItsValuesAlready) {
    // Loading before the watches begin keeps the files written by a first start out of the counts.
    ASSERT_TRUE(LoadProperties());
    const QFileInfo store(SettingsStore::filePath());
    test::FileReplacements storeWrites(store.path());
    test::FileReplacements recordWrites(m_folder.path() + "/Databases");
    ASSERT_TRUE(storeWrites.watching() && recordWrites.watching());
    const QString goodStudio = QFileInfo(StudioPropertiesFile()).fileName() + ".good";
    const QString goodGeneral = QFileInfo(GeneralPropertiesFile()).fileName() + ".good";
    struct Case {
        const char* what;
        std::function<void()> change;
        // How many times the store and the good copies of the studio and general records are
        // expected to be replaced by the save.
        int store, studio, general;
    };
    // The rows run in order and build on each other: the third repeats the save with the second
    // one's values still in the globals and expects no write at all.
    const Case cases[] = {
        {"nothing changed", [] {}, 0, 0, 0},
        {"values of the store and the studio record",
         [] {
             Intelifader = 0;
             QuickLoader = 1;
             AutoStart = 0;
             StudioProperties.SpotsEnabled = 0;
         },
         1, 1, 0},
        {"the same again", [] {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The changes go to the globals, which SaveProperties compares with what is already
        // stored.
        c.change();
        ASSERT_TRUE(SaveProperties()) << c.what;
        // Taking the count also starts a new one, which is why the third case can expect 0 after
        // the 1 of the second.
        EXPECT_EQ(storeWrites.take(store.fileName()), c.store) << c.what;
        recordWrites.take(QString());  // reads the notices
        EXPECT_EQ(recordWrites.seen(goodStudio), c.studio) << c.what;
        EXPECT_EQ(recordWrites.seen(goodGeneral), c.general) << c.what;
    }
    // What was saved is what the next load reads.
    Intelifader = 1;
    StudioProperties = {};
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(Intelifader, 0);
    EXPECT_EQ(QuickLoader, 1);
    EXPECT_EQ(AutoStart, 0);
    EXPECT_EQ(StudioProperties.SpotsEnabled, 0);
    EXPECT_EQ(readFile(StudioPropertiesFile() + ".good"), readFile(StudioPropertiesFile()));
}

// A save writes over the start of the record file and does not shorten it. Texts carry their
// lengths, so a reader stops at the end of the new record and pays no attention to the old bytes
// after it.
TEST_F(PropertiesTest, ShorterRewriteKeepsTheTailAndReadsBackTheNewRecord) {
    ASSERT_TRUE(LoadProperties());
    GenProperties.LanguagePack = "A much longer language pack name";
    GenProperties.RDSArtistPrefix = "Now on air, the artist known as";
    ASSERT_TRUE(SaveProperties());
    // Kept for comparison: its last bytes have to survive the shorter save.
    const QByteArray longer = readFile(GeneralPropertiesFile());

    GenProperties.LanguagePack = "Greek";
    GenProperties.RDSArtistPrefix = "";
    GenProperties.MixSpeed = 321;
    const GeneralPropertiesRecord saved = GenProperties;
    ASSERT_TRUE(SaveProperties());
    const QByteArray shorter = readFile(GeneralPropertiesFile());
    const QByteArray record = recordBytes(saved);
    // The file keeps the longer size; its start is the new record, and the rest is byte for byte
    // what was there before.
    EXPECT_EQ(shorter.size(), longer.size());
    EXPECT_EQ(shorter.left(record.size()), record);
    EXPECT_EQ(shorter.mid(record.size()), longer.mid(record.size()));

    // Without this, the comparison below could succeed on values that had never left memory.
    GenProperties = {};
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(recordBytes(GenProperties), record);
    EXPECT_TRUE(errorsFileText().isEmpty());  // the old tail is not damage
}

// Values in the store are texts, read by their leading number: blanks in front are skipped and
// letters after it ignored, so " 7 apples" gives 7. Halves go to the even neighbour, so 2.5 gives
// 2 and 3.5 gives 4; 2.6 gives 3. "&H0A" is read as hexadecimal 10. A text without a number gives
// 0, while a missing value gives the default 1.
TEST_F(PropertiesTest, SideValuesReadAsTheirLeadingNumber) {
    struct Case {
        const char* stored;  // nullptr: missing
        int intelifader;
    };
    const Case cases[] = {{nullptr, 1}, {"0", 0},       {"2.6", 3},       {"2.5", 2},
                          {"3.5", 4},   {"letters", 0}, {" 7 apples", 7}, {"&H0A", 10}};
    ASSERT_TRUE(LoadProperties());  // the record files exist from here on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        // Each case starts from an empty store, or the previous case's value would still be there
        // for the missing one. The other two values are cleared too and have to be set again
        // below.
        test::TestEnvironment::clearSettings();
        if (c.stored) {
            ASSERT_TRUE(SettingsRegistry().SetValue(generalKey(), "Intelifader", c.stored));
        }
        ASSERT_TRUE(SettingsRegistry().SetValue(generalKey(), "Load Time Out", "12000"));
        ASSERT_TRUE(ProgramSettings::saveSetting("BRIVON STARTUP", "MAIN", "AUTOSTART", "0"));
        // No case expects 99, so a load that leaves the variable alone is noticed.
        Intelifader = 99;
        ASSERT_TRUE(LoadProperties());
        EXPECT_EQ(Intelifader, c.intelifader);
        EXPECT_EQ(LoadTimeOut, 12000);
        EXPECT_EQ(AutoStart, 0);
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

// A number that does not fit counts as missing: the value falls back to what an absent one gives,
// here 1, 0 and 9000, and the errors file names the value and what it held. No box is shown and
// the load still succeeds.
TEST_F(PropertiesTest, OutOfRangeSideValueIsReportedAndTheLoadGoesOn) {
    ASSERT_TRUE(LoadProperties());
    ASSERT_TRUE(SettingsRegistry().SetValue(generalKey(), "Intelifader", "300"));
    ASSERT_TRUE(SettingsRegistry().SetValue(generalKey(), "QuickLoader", "-1"));
    // A good value among the bad ones, to show that the load carries on past those it rejects.
    ASSERT_TRUE(SettingsRegistry().SetValue(generalKey(), "Show Delete Button", "1"));
    // Larger than 2147483647, the most a signed 32-bit number can hold.
    ASSERT_TRUE(SettingsRegistry().SetValue(generalKey(), "Load Time Out", "99999999999"));
    ASSERT_TRUE(LoadProperties());
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(Intelifader, 1);
    EXPECT_EQ(QuickLoader, 0);
    EXPECT_EQ(ShowDeleteButton, 1);
    EXPECT_EQ(LoadTimeOut, 9000);
    const QString errors = errorsFileText();
    EXPECT_TRUE(errors.contains("\"Intelifader\" holds \"300\""));
    EXPECT_TRUE(errors.contains("\"QuickLoader\" holds \"-1\""));
    EXPECT_TRUE(errors.contains("\"Load Time Out\" holds \"99999999999\""));
}

// Both values take effect through LoadProperties, so storing them is not enough. A mapping has the
// form "drive=folder"; with D: mapped to the Audio folder, "D:\x.mp3" becomes "Audio/x.mp3" below
// the program folder, with the backslash turned into a slash.
TEST_F(PropertiesTest, SkipForcedClockDecksAndPathMappingsLiveInTheSettingsStore) {
    ASSERT_TRUE(LoadProperties());
    ASSERT_TRUE(SettingsRegistry().SetValue(generalKey(), "SkipForcedClockDecks", "1"));
    ASSERT_TRUE(SettingsRegistry().SetValue(generalKey(), "Path Mappings",
                                            "D:=" + m_folder.path() + "/Audio"));
    // This second load puts the stored mapping into force for StoredPath::resolve.
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(SkipForcedClockDecks, 1);
    EXPECT_EQ(StoredPath::resolve("D:\\x.mp3"), m_folder.path() + "/Audio/x.mp3");
    SkipForcedClockDecks = 0;
    ASSERT_TRUE(SaveProperties());
    EXPECT_EQ(SettingsRegistry().GetValue(generalKey(), "SkipForcedClockDecks").toString(), "0");
}

TEST_F(PropertiesTest, EmptyGeneralFileBringsItsDefaultsAndKeepsTheOtherRecords) {
    ASSERT_TRUE(LoadProperties());
    StudioProperties.RebroadcastDevice = "2";
    // Flags may be stored as -1 as well as 1; the value must come back as it was saved.
    StudioProperties.SongAnalysisShown = -1;
    StudioProperties.SpotsEnabled = 0;
    LocalProperties.OpenedByStudio = -1;
    LocalProperties.SongBlockMinutes = 60;
    // Differs from the default of 500, so the check below can tell a default from a kept value.
    GenProperties.MixSpeed = 1234;
    ASSERT_TRUE(SaveProperties());
    // Without a good copy to go back to (LostOrDamaged... has one).
    ASSERT_TRUE(QFile::remove(GeneralPropertiesFile() + ".good"));
    // An empty general file counts as damaged; the studio and local files can be empty after a
    // first start without any report.
    writeFile(GeneralPropertiesFile(), QByteArray());

    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(GenProperties.MixSpeed, 500);
    // The defaults are also written back, so the next load finds a whole record again.
    EXPECT_EQ(readFile(GeneralPropertiesFile()), recordBytes(GenProperties));
    EXPECT_EQ(StudioProperties.RebroadcastDevice, "2");
    EXPECT_EQ(StudioProperties.SongAnalysisShown, -1);
    EXPECT_EQ(StudioProperties.SpotsEnabled, 0);
    EXPECT_EQ(LocalProperties.OpenedByStudio, -1);
    EXPECT_EQ(LocalProperties.SongBlockMinutes, 60);
    EXPECT_EQ(errorsFileText().count("GeneralProperties.dat is damaged"), 1);
}

// A general file lost or damaged: with the last good copy beside it, that copy is taken whole and
// the file written again from it; without one, the general record takes its defaults. Either way
// security, the station and the studio record are left alone, a damaged file is kept beside, and
// the report names the file.
TEST_F(PropertiesTest, LostOrDamagedGeneralFileLeavesSecurityAndTheStationAlone) {
    // NoPackNamed is a well-formed record with an empty LanguagePack, which counts as damage as
    // well. GarbageAfterEmptyPack begins with a readable empty text. Truncated still holds its
    // first fields, and Random holds none.
    enum class Damage { Missing, Empty, NoPackNamed, GarbageAfterEmptyPack, Truncated, Random };
    const Damage damages[] = {Damage::Missing,     Damage::Empty,
                              Damage::NoPackNamed, Damage::GarbageAfterEmptyPack,
                              Damage::Truncated,   Damage::Random};
    // Two times six rounds. Each one has to stand alone, so the files, the errors file, the kept
    // problems and the globals are all cleared first.
    for (const bool goodCopy : {true, false}) {
        for (const Damage damage : damages) {
            SCOPED_TRACE(QString("%1 good copy, damage %2")
                             .arg(goodCopy ? "with" : "without")
                             .arg(static_cast<int>(damage))
                             .toStdString());
            for (const QString& f :
                 QDir(m_folder.path() + "/Databases").entryList({"*.dat", "*.good"}))
                QFile::remove(m_folder.path() + "/Databases/" + f);
            QFile::remove(ErrorsFile(QDate(2007, 12, 25)));
            LoggingModuleStudio::ForgetKeptProblems();
            GenProperties = {};
            StudioProperties = {};
            LocalProperties = {};
            // With everything removed this is a first start again, which creates the files the
            // round goes on to change.
            ASSERT_TRUE(LoadProperties());
            // The values differ from the defaults where it counts, such as 90 minutes against 120
            // and a MixSpeed of 1234 against 500, so a record that was reset by accident would
            // show.
            LocalProperties.SecurityEnabled = 1;
            LocalProperties.LocalStationName = "Radio Kappa";
            LocalProperties.SongBlockMinutes = 90;
            LocalProperties.ArtistBlockMinutes = 30;
            StudioProperties.SpotsEnabled = 0;
            GenProperties.LanguagePack = "Greek";
            GenProperties.MixSpeed = 1234;
            GenProperties.StartMode = 0;
            ASSERT_TRUE(SaveProperties());
            // The bytes of the two other files, to prove later that repairing the general one did
            // not touch them.
            const QByteArray local = readFile(LocalPropertiesFile());
            const QByteArray studio = readFile(StudioPropertiesFile());
            // The record as its last clean save wrote it (the file itself may keep a longer
            // tail from an earlier save).
            const QByteArray general = readFile(GeneralPropertiesFile() + ".good");
            ASSERT_FALSE(general.isEmpty());
            // SaveProperties has just made a good copy, so the rounds without one must delete it.
            if (!goodCopy) {
                ASSERT_TRUE(QFile::remove(GeneralPropertiesFile() + ".good"));
            }

            QByteArray damaged;
            switch (damage) {
                case Damage::Missing:
                    ASSERT_TRUE(QFile::remove(GeneralPropertiesFile()));
                    break;
                // Nothing to build: damaged is still empty and is written as a file of no bytes.
                case Damage::Empty:
                    break;
                case Damage::NoPackNamed: {
                    GeneralPropertiesRecord g = GenProperties;
                    g.LanguagePack.clear();
                    damaged = recordBytes(g);
                    break;
                }
                case Damage::GarbageAfterEmptyPack:
                    // Two zero bytes for the empty text and then 40 bytes of 0xFF, 42 in all.
                    damaged = text("") + QByteArray(40, '\xff');
                    break;
                case Damage::Truncated:
                    // "Greek" takes 2 + 5 = 7 bytes, so the language pack lies well within the
                    // first 40 and can still be read.
                    damaged = general.left(40);
                    break;
                case Damage::Random: {
                    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
                    QRandomGenerator random(88);
                    damaged = QByteArray(general.size(), Qt::Uninitialized);
                    for (char& c : damaged) c = static_cast<char>(random.bounded(256));
                    // Low byte first, these two make a length of 0xFFF0 = 65520, so not even the
                    // first field can be read.
                    damaged[0] = '\xf0';  // a first text longer than the file
                    damaged[1] = '\xff';
                    break;
                }
            }
            if (damage != Damage::Missing) writeFile(GeneralPropertiesFile(), damaged);
            // The expected values have to come from the files, so memory is emptied before the
            // load.
            LocalProperties = {};
            StudioProperties = {};
            GenProperties = {};

            ASSERT_TRUE(LoadProperties());
            EXPECT_EQ(LocalProperties.SecurityEnabled, 1);
            EXPECT_EQ(LocalProperties.LocalStationName, "Radio Kappa");
            EXPECT_EQ(LocalProperties.SongBlockMinutes, 90);
            EXPECT_EQ(LocalProperties.ArtistBlockMinutes, 30);
            EXPECT_EQ(StudioProperties.SpotsEnabled, 0);
            // Compared as bytes: the load must not even rewrite the local and studio files.
            EXPECT_EQ(readFile(LocalPropertiesFile()), local);
            EXPECT_EQ(readFile(StudioPropertiesFile()), studio);
            const QString errors = errorsFileText();
            // With a good copy, all six kinds of damage end the same way, including the truncated
            // file: its readable fields are not mixed with the copy's.
            if (goodCopy) {
                EXPECT_EQ(GenProperties.LanguagePack, "Greek");
                EXPECT_EQ(GenProperties.MixSpeed, 1234);
                EXPECT_EQ(GenProperties.StartMode, 0);
                // The restored file equals the copy exactly, with no tail from an earlier save.
                EXPECT_EQ(readFile(GeneralPropertiesFile()), general);
                EXPECT_EQ(readFile(GeneralPropertiesFile() + ".good"), general);
                EXPECT_TRUE(errors.contains("GeneralProperties.dat could not be read"))
                    << errors.toStdString();
                EXPECT_TRUE(errors.contains("the last good copy is used whole"));
                // Told in the problems list as soon as the station's database is open.
                EXPECT_EQ(LoggingModuleStudio::KeptProblemCount(), 1);
            } else if (damage == Damage::Truncated) {
                EXPECT_EQ(GenProperties.LanguagePack, "Greek");  // what the file holds is kept
            } else {
                EXPECT_EQ(GenProperties.LanguagePack, "English");
                EXPECT_EQ(GenProperties.MixSpeed, 500);
                // A record that names no pack is saved with the defaults; random bytes read as
                // no field at all take the defaults in memory and stay beside as the copy.
                if (damage != Damage::Random) {
                    EXPECT_TRUE(
                        readFile(GeneralPropertiesFile()).startsWith(recordBytes(GenProperties)));
                }
            }
            // A damaged file is kept beside, byte for byte, and the report names the copy.
            const QStringList copies =
                QDir(m_folder.path() + "/Databases").entryList({"GeneralProperties.damaged-*.dat"});
            // True for the missing and the empty file: neither has bytes worth keeping, so no copy
            // is made.
            if (damaged.isEmpty()) {
                EXPECT_TRUE(copies.isEmpty());
            } else {
                ASSERT_EQ(copies.size(), 1);
                // The name is built from the fixed clock, 25 December 2007 at 14:05:09.
                EXPECT_EQ(copies[0], "GeneralProperties.damaged-20071225-140509.dat");
                EXPECT_EQ(readFile(m_folder.path() + "/Databases/" + copies[0]), damaged);
                EXPECT_TRUE(errors.contains("A copy of it is kept as "));
                EXPECT_TRUE(errors.contains(copies[0]));
            }
            // Only a missing file without a good copy goes unreported, since it looks just like a
            // first start.
            EXPECT_EQ(errors.isEmpty(), damage == Damage::Missing && !goodCopy);
        }
    }
    // Kept problems are held for the whole process and would be counted by the next test.
    LoggingModuleStudio::ForgetKeptProblems();
    EXPECT_TRUE(m_messages.isEmpty());
}

// A studio or local file that cannot be read takes its last good copy whole: the song and artist
// rests and the station's name stay as the last clean save left them.
TEST_F(PropertiesTest, ADamagedStudioOrLocalFileTakesItsGoodCopyWhole) {
    ASSERT_TRUE(LoadProperties());
    LocalProperties.SongBlockMinutes = 8;
    LocalProperties.ArtistBlockMinutes = 2;
    LocalProperties.LocalStationName = "Radio Kappa";
    StudioProperties.RebroadcastDevice = "http://example.org/a.pls";
    StudioProperties.SpotsEnabled = 0;
    ASSERT_TRUE(SaveProperties());
    // The same order as files below, studio first, because f indexes both arrays.
    const QByteArray good[] = {readFile(StudioPropertiesFile() + ".good"),
                               readFile(LocalPropertiesFile() + ".good")};
    const QString files[] = {StudioPropertiesFile(), LocalPropertiesFile()};
    QRandomGenerator random(90);
    for (int f = 0; f < 2; ++f) {
        // First 300 random bytes, then none. An empty file is damage here because a good copy
        // exists beside it.
        for (const bool empty : {false, true}) {
            SCOPED_TRACE(
                QString("%1 %2").arg(files[f]).arg(empty ? "empty" : "random").toStdString());
            QByteArray bytes(empty ? 0 : 300, Qt::Uninitialized);
            for (char& c : bytes) c = static_cast<char>(random.bounded(256));
            // Both length bytes at 0xFF make 65535, far more than the 300 bytes there are.
            if (!empty) bytes[0] = bytes[1] = '\xff';  // a first text longer than the file
            writeFile(files[f], bytes);
            LocalProperties = {};
            StudioProperties = {};
            ASSERT_TRUE(LoadProperties());
            EXPECT_EQ(LocalProperties.SongBlockMinutes, 8);
            EXPECT_EQ(LocalProperties.ArtistBlockMinutes, 2);
            EXPECT_EQ(LocalProperties.LocalStationName, "Radio Kappa");
            EXPECT_EQ(StudioProperties.RebroadcastDevice, "http://example.org/a.pls");
            EXPECT_EQ(StudioProperties.SpotsEnabled, 0);
            // The load has repaired the file, so the next round starts again from a sound one.
            EXPECT_EQ(readFile(files[f]), good[f]);
            EXPECT_EQ(readFile(files[f] + ".good"), good[f]);
        }
    }
    // Two files times two kinds of damage, each reported once.
    EXPECT_EQ(errorsFileText().count("could not be read"), 4) << errorsFileText().toStdString();
    // The problems wait for the station's database and reach it in the order they came.
    EXPECT_EQ(LoggingModuleStudio::KeptProblemCount(), 4);
    LoggingModuleStudio::ForgetKeptProblems();
    EXPECT_TRUE(m_messages.isEmpty());
}

// Without a good copy to go back to (the ADamaged... tests have one).
TEST_F(PropertiesTest, TruncatedRecordKeepsWhatItHoldsAndReportsOnce) {
    ASSERT_TRUE(LoadProperties());
    // These values go into the file in front of the cut, apart from the device, which the cut goes
    // through, and the entry, which lies behind it.
    StudioProperties.SpotsEnabled = 0;
    StudioProperties.RebroadcastSourceIndex = 3;
    StudioProperties.RebroadcastSourceType = "STREAM";
    StudioProperties.RebroadcastDevice = "http://example.org/a.pls";
    StudioProperties.AutoRebroadcastEntry() = 17;
    ASSERT_TRUE(SaveProperties());
    ASSERT_TRUE(QFile::remove(StudioPropertiesFile() + ".good"));
    // The cut leaves 12 bytes of six short numbers, 2 + 6 for "STREAM", and 5 more: the device's
    // length and its first 3 letters. That makes seven whole fields of twelve, and the half-read
    // device must come out empty.
    const QByteArray whole = readFile(StudioPropertiesFile());
    // Cut inside RebroadcastDevice: the fields before it load, the rest take their defaults.
    writeFile(StudioPropertiesFile(), whole.left(12 + 2 + 6 + 5));
    // Gives memory a value that is not the default, so the 0.0 expected below proves that the
    // default was set.
    StudioProperties.RebroadcastStartTime = 5;
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(StudioProperties.SpotsEnabled, 0);
    EXPECT_EQ(StudioProperties.RebroadcastSourceIndex, 3);
    EXPECT_EQ(StudioProperties.RebroadcastSourceType, "STREAM");
    EXPECT_EQ(StudioProperties.RebroadcastDevice, "");
    EXPECT_EQ(StudioProperties.RebroadcastStartTime, 0.0);
    // Its bytes lie behind the cut, so the 17 is what the global held before the load.
    EXPECT_EQ(StudioProperties.AutoRebroadcastEntry(), 17.0);  // no default: kept
    const QString errors = errorsFileText();
    EXPECT_EQ(errors.count("StudioProperties.dat is damaged"), 1);
    EXPECT_TRUE(errors.contains("holds 7 of the 12 fields"));
    EXPECT_TRUE(errors.contains("in Brivon01_Studio.General.LoadProperties "));
}

// Values no setting can hold (random bytes, a broken write) never turn security on, spots off or
// the listener away: each goes back to the last clean save's value, or to its default without
// one, and the file is said to be damaged once.
TEST_F(PropertiesTest, OutOfRangeValuesGoBackToTheLastGoodCopy) {
    ASSERT_TRUE(LoadProperties());
    LocalProperties.SecurityEnabled = 0;
    StudioProperties.SpotsEnabled = 0;
    GenProperties.ListeningPort = 3030;
    GenProperties.MixSpeed = 777;
    ASSERT_TRUE(SaveProperties());
    // Spoils one field in each of the three files. It copies the globals as they are when it is
    // called, so the second call builds on what the load before it left there.
    auto damage = [&] {
        LocalPropertiesRecord l = LocalProperties;
        // The records are well formed and complete; only the value is out of range, so the readers
        // alone would not notice.
        l.SecurityEnabled = 220;
        writeFile(LocalPropertiesFile(), recordBytes(l));
        StudioPropertiesRecord st = StudioProperties;
        st.SpotsEnabled = -6143;
        writeFile(StudioPropertiesFile(), recordBytes(st));
        GeneralPropertiesRecord g = GenProperties;
        g.ListeningPort = 0;
        writeFile(GeneralPropertiesFile(), recordBytes(g));
    };
    damage();
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(LocalProperties.SecurityEnabled, 0);
    // The saved 0 and not the default 1, which shows that the good copy comes before the default.
    EXPECT_EQ(StudioProperties.SpotsEnabled, 0);
    EXPECT_EQ(GenProperties.ListeningPort, 3030);
    EXPECT_EQ(GenProperties.MixSpeed, 777);  // a field in range keeps what the file holds
    QString errors = errorsFileText();
    // One report for each file, though a report may name several fields.
    EXPECT_EQ(errors.count("is damaged"), 3) << errors.toStdString();
    EXPECT_TRUE(errors.contains("SecurityEnabled held 220; the last good copy's 0 is used"));
    EXPECT_TRUE(errors.contains("ListeningPort held 0; the last good copy's 3030 is used"));

    // Without a good copy: the default. A flag of -1 is a value, not damage.
    for (const QString& path :
         {GeneralPropertiesFile(), StudioPropertiesFile(), LocalPropertiesFile()})
        ASSERT_TRUE(QFile::remove(path + ".good"));
    // The globals hold the repaired values by now, so the same three fields are spoiled again and
    // the rest is sound.
    damage();
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(LocalProperties.SecurityEnabled, 0);
    // Now the default 1, since there is no copy to give the 0.
    EXPECT_EQ(StudioProperties.SpotsEnabled, 1);
    EXPECT_EQ(GenProperties.ListeningPort, 2020);
    EXPECT_TRUE(errorsFileText().contains("SpotsEnabled held -6143; the default 1 is used"));
    // A value of -1 passes the range check both when it is saved and when it is loaded, and it
    // reaches the good copy too.
    StudioProperties.SpotsEnabled = -1;
    ASSERT_TRUE(SaveProperties());
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(StudioProperties.SpotsEnabled, -1);
    EXPECT_EQ(readFile(StudioPropertiesFile() + ".good"), readFile(StudioPropertiesFile()));
}

// The studio's saves leave the good copies to a thread of their own: a load goes back to the
// newest copy handed over, and a copy that cannot be written is still reported.
TEST_F(PropertiesTest, GoodCopiesWrittenInTheBackgroundHoldTheNewestSaveAndFailuresAreReported) {
    ASSERT_TRUE(LoadProperties());
    KeepGoodCopiesInBackground();
    // The switch holds for the whole process. The guard turns it off even when an assertion leaves
    // the test early.
    const auto off = qScopeGuard([] { KeepGoodCopiesInBackground(false); });
    // Three saves in quick succession: the load below must find the last port, 3032, whether or
    // not the thread has written it to disk yet.
    for (const qint32 port : {3030, 3031, 3032}) {
        GenProperties.ListeningPort = port;
        ASSERT_TRUE(SaveProperties());
    }
    GeneralPropertiesRecord damaged = GenProperties;
    damaged.ListeningPort = 0;
    writeFile(GeneralPropertiesFile(), recordBytes(damaged));
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(GenProperties.ListeningPort, 3032);
    EXPECT_TRUE(errorsFileText().contains("ListeningPort held 0; the last good copy's 3032"))
        << errorsFileText().toStdString();

    const QString good = StudioPropertiesFile() + ".good";
    ASSERT_TRUE(QFile::remove(good));
    // A folder in the copy's place makes the write fail without any need for file permissions.
    ASSERT_TRUE(QDir().mkdir(good));  // a copy that cannot be written
    StudioProperties.SpotsEnabled = 0;
    ASSERT_TRUE(SaveProperties());
    // Waits until the copies handed over have been dealt with; before that, the failure might not
    // have happened yet.
    ASSERT_TRUE(DrainGoodCopies());
    // Lets queued events run on this thread before the errors file is read.
    QCoreApplication::processEvents();
    const QString errors = errorsFileText();
    EXPECT_TRUE(errors.contains("The good copy of") && errors.contains("could not be kept"))
        << errors.toStdString();
    // A copy that fails does not spoil the save itself: the record file holds the new values.
    EXPECT_EQ(readFile(StudioPropertiesFile()), recordBytes(StudioProperties));
}

TEST_F(PropertiesTest, MissingStudioAndLocalFilesAreCreatedEmptyWithoutAReport) {
    ASSERT_TRUE(LoadProperties());
    QFile::remove(StudioPropertiesFile());
    QFile::remove(LocalPropertiesFile());
    // A name in memory that the load has to replace, though there is no file to read one from.
    LocalProperties.LocalStationName = "Old name";
    ASSERT_TRUE(LoadProperties());
    EXPECT_TRUE(QFile::exists(StudioPropertiesFile()));
    // The load creates the file without writing a record into it; that is left to the next save.
    EXPECT_EQ(readFile(LocalPropertiesFile()).size(), 0);
    EXPECT_EQ(LocalProperties.LocalStationName, "");  // texts of a missing record read empty
    // Numbers take their defaults here, while the text above becomes empty.
    EXPECT_EQ(LocalProperties.ArtistBlockMinutes, 15);
    EXPECT_EQ(StudioProperties.EventsInLive, 1);
    EXPECT_TRUE(errorsFileText().isEmpty());
}

TEST_F(PropertiesTest, AnEmptyStudioOrLocalFileLeftByAFirstStartIsNoDamage) {
    ASSERT_TRUE(LoadProperties());
    // A first start: no file was ever saved, so there is no good copy either.
    for (const QString& f : {StudioPropertiesFile(), LocalPropertiesFile()}) {
        QFile::remove(f);
        QFile::remove(f + ".good");
    }
    // The first load creates them empty; a second load before any save reads them so.
    ASSERT_TRUE(LoadProperties());
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(readFile(StudioPropertiesFile()).size(), 0);
    EXPECT_TRUE(errorsFileText().isEmpty()) << errorsFileText().toStdString();
}

TEST_F(PropertiesTest, AFirstStartLoadedTwiceKeepsTheLocalDefaults) {
    // No files at all, then the start-up's second load (at the station's connection) before
    // anything was saved: the local record still gets its defaults.
    for (const QString& f : QDir(m_folder.path() + "/Databases").entryList({"*.dat"}))
        QFile::remove(m_folder.path() + "/Databases/" + f);
    ASSERT_TRUE(LoadProperties());
    // The default name, remembered so that the second load can be compared with it.
    const QString name = LocalProperties.LocalStationName;
    EXPECT_FALSE(name.isEmpty());
    LocalProperties.LocalStationName.clear();
    // An empty local file is how a load leaves one that was missing.
    QFile::resize(LocalPropertiesFile(), 0);
    // Without a general file the load counts as a first start and sets the defaults again, the
    // station's name included. With only the local file gone the name would stay empty, as the
    // test of missing files shows.
    QFile::remove(GeneralPropertiesFile());
    // Nothing saved yet: no good copy either.
    for (const QString& f : QDir(m_folder.path() + "/Databases").entryList({"*.good"}))
        QFile::remove(m_folder.path() + "/Databases/" + f);
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(LocalProperties.LocalStationName, name);
    EXPECT_TRUE(errorsFileText().isEmpty()) << errorsFileText().toStdString();
}

// Calls the readers directly, without files or globals. Whatever the bytes, they have to return,
// stay within the data and give sensible counts.
TEST(PropertiesFuzz, ReadersSurviveTruncatedAndRandomBytes) {
    GeneralPropertiesRecord gen;
    setGeneralDefaults(gen);
    StudioPropertiesRecord studio;
    setStudioDefaults(studio);
    // A text that is not empty, so that some of the cuts below fall inside its letters.
    studio.RebroadcastDevice = "device";
    LocalPropertiesRecord local;
    setLocalDefaults(local);
    const QByteArray genBytes = recordBytes(gen);
    // Tries each length from nothing to the whole record. Only the full length may count as
    // complete: one byte less already cuts the last field.
    for (int n = 0; n <= genBytes.size(); ++n) {
        GeneralPropertiesRecord r;
        const RecordReadResult res = readRecord(genBytes.left(n), r);
        EXPECT_EQ(res.complete(), n == genBytes.size()) << n;
        EXPECT_LE(res.fieldsRead, res.fieldCount);
    }
    for (int n = 0; n <= recordBytes(studio).size(); ++n) {
        StudioPropertiesRecord r;
        readRecord(recordBytes(studio).left(n), r);
    }
    // The fixed seed makes all 2000 rounds repeatable.
    QRandomGenerator random(20071225);
    for (int i = 0; i < 2000; ++i) {
        // From 0 to 699 bytes, so the input may be shorter or longer than a record with empty
        // texts.
        QByteArray bytes(random.bounded(700), Qt::Uninitialized);
        for (char& c : bytes) c = static_cast<char>(random.bounded(256));
        GeneralPropertiesRecord g;
        StudioPropertiesRecord s;
        LocalPropertiesRecord l;
        readRecord(bytes, g);
        readRecord(bytes, s);
        // The local record has seven fields, so more than that can't have been read.
        EXPECT_LE(readRecord(bytes, l).fieldsRead, 7);
    }
}

TEST_F(PropertiesTest, GarbageFilesLoadWithoutFailing) {
    QRandomGenerator random(4711);
    // Creates the files and good copies in the ordinary way before they are overwritten.
    ASSERT_TRUE(LoadProperties());
    for (int i = 0; i < 40; ++i) {
        for (const QString& path :
             {GeneralPropertiesFile(), StudioPropertiesFile(), LocalPropertiesFile()}) {
            QByteArray bytes(random.bounded(600), Qt::Uninitialized);
            for (char& c : bytes) c = static_cast<char>(random.bounded(256));
            // All three files are spoiled before the one load, so they have to be dealt with
            // together.
            writeFile(path, bytes);
        }
        EXPECT_TRUE(LoadProperties());
        // Whatever the file held, a load has to end with a language pack named, be it from the
        // good copy or the default.
        EXPECT_FALSE(GenProperties.LanguagePack.isEmpty());
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(PropertiesTest, LocalRecordFollowsTheConnectedStation) {
    ASSERT_TRUE(LoadProperties());
    QTemporaryDir station;
    // The station's Databases folder must exist before the save puts the local file there.
    QDir().mkpath(station.path() + "/Databases");
    // Both functions return references, so assigning here changes the program's current station.
    CurrentStationPath() = station.path();
    CurrentStationComputer() = "STUDIO";
    LocalProperties.LocalStationName = "Remote FM";
    ASSERT_TRUE(SaveProperties());
    EXPECT_EQ(LocalPropertiesFile(), station.path() + "/Databases/LocalProperties.dat");
    EXPECT_TRUE(QFile::exists(LocalPropertiesFile()));

    // The defaults leave a station on another computer alone.
    LocalProperties.SongBlockMinutes = 45;
    // A station with a computer name is not this program's own, so its local record must come
    // through unchanged; otherwise 45 would turn into the default 120.
    ASSERT_TRUE(SetDefaultProperties());
    EXPECT_EQ(LocalProperties.SongBlockMinutes, 45);
    EXPECT_EQ(LocalProperties.LocalStationName, "Remote FM");
}

TEST_F(PropertiesTest, TextsTakeTheSystemCodePage) {
    CodePage::setSystemCodePage(1253);  // Greek
    GeneralPropertiesRecord gen;
    // Nine Greek letters, a blank and two Japanese characters: 12 in all, of which the last two do
    // not exist in code page 1253.
    gen.TitleSuffix = QString::fromUtf8("Ραδιόφωνο 日本");
    const QByteArray bytes = recordBytes(gen);
    // LanguagePack is empty, so the length of TitleSuffix lies at offset 2. UTF-8 would need more
    // than 12 bytes for this text.
    EXPECT_EQ(numberAt(bytes, 2, Kind::T), 12.0);  // one byte a character
    GeneralPropertiesRecord back;
    readRecord(bytes, back);
    // Each character the code page lacks is stored as a question mark, so it can't be brought
    // back.
    EXPECT_EQ(back.TitleSuffix, QString::fromUtf8("Ραδιόφωνο ??"));
}

// Records are saved in the order general, studio, local, and the first failure ends the save. The
// general file is therefore already new while the local one still holds its old values.
TEST_F(PropertiesTest, LoadAndSaveFailuresAreShownAndStop) {
    ASSERT_TRUE(LoadProperties());
    // A record file that cannot be opened: a folder stands in its place.
    ASSERT_TRUE(QFile::remove(StudioPropertiesFile()));
    // Opening a folder as a file fails on any system, so no permissions have to be changed.
    ASSERT_TRUE(QDir().mkdir(StudioPropertiesFile()));
    GenProperties.MixSpeed = 777;
    LocalProperties.SongBlockMinutes = 33;
    EXPECT_FALSE(SaveProperties());
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].startsWith("Brivon Error In Loading\n"));
    EXPECT_TRUE(readFile(GeneralPropertiesFile()).startsWith(recordBytes(GenProperties)));
    EXPECT_NE(readFile(LocalPropertiesFile()), recordBytes(LocalProperties));  // not reached

    // Emptied so that the box from the failed load is counted by itself.
    m_messages.clear();
    EXPECT_FALSE(LoadProperties());
    ASSERT_EQ(m_messages.size(), 1);
    // Loading has a heading of its own, longer than the one for saving, and the text names the
    // file that failed.
    EXPECT_TRUE(m_messages[0].startsWith("Brivon Error In Loading Properties Database\n"));
    EXPECT_TRUE(m_messages[0].contains("StudioProperties.dat"));
}

}  // namespace
