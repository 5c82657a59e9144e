/*
 * GoogleTest cases that pin down a registry-style settings layer kept in a file: typed values
 * under backslash-separated keys, program settings with a root of their own, and batches that
 * delay the file write. The fixture clears the settings before each of its tests and hands over an
 * accessor set to the current-user root, so a test sees just what it stored itself. Checks go
 * through the accessor, the settings file's text, a count of file replacements, and finally a
 * second process working on the same file.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>

#include "core/CRegistry.h"
#include "core/VbError.h"
#include "platform/settings/SettingsStore.h"
#include "support/FileReplacements.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

// Base path for most of the tests. None of its levels is created beforehand; the first write or
// CreateKey beneath it has to make them.
const QString kKey = QStringLiteral("Software\\Brivon Tessaron\\InstanceFolders\\TEST");

// Gives an empty array both for an empty file and for one that can't be opened, so a "does not
// contain" check on the result holds in either case.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RegistryTest : public ::testing::Test {
protected:
    // Clearing comes first so that checks for absent keys, counts and a missing file hold in
    // whatever order the tests run. Init is needed because a new CRegistry starts at
    // HKEY_CLASSES_ROOT, as RootKeysAreSeparate checks.
    void SetUp() override {
        test::TestEnvironment::clearSettings();
        m_reg.Init(CRegistry::HKEY_CURRENT_USER);
    }
    CRegistry m_reg;
};

TEST_F(RegistryTest, StoreLivesUnderTheUsersConfigFolder) {
    // The added "/" keeps a sibling folder whose name merely begins with the same text from
    // matching.
    EXPECT_TRUE(SettingsStore::filePath().startsWith(test::TestEnvironment::configHome() + "/"));
    ASSERT_TRUE(m_reg.SetValue(kKey + "\\General Properties", "QuickLoader", "1"));
    EXPECT_TRUE(QFile::exists(SettingsStore::filePath()));
}

TEST_F(RegistryTest, MissingKeysAndValuesGiveTheDefaultUnchanged) {
    // Creates the section, so that the "Absent" lookup below fails at the value while the "No Such
    // Section" lookup fails at the key.
    ASSERT_TRUE(m_reg.SetValue(kKey + "\\General Properties", "Present", "x"));
    // Covers a text, a null string, an integer and an invalid variant, as each must come back with
    // its own type.
    const QVariant defaults[] = {QVariant(QStringLiteral("1")), QVariant(QString()), QVariant(9000),
                                 QVariant()};
    for (const QVariant& d : defaults) {
        const QVariant fromMissingKey =
            m_reg.GetValue(kKey + "\\No Such Section", "QuickLoader", d);
        const QVariant fromMissingValue =
            m_reg.GetValue(kKey + "\\General Properties", "Absent", d);
        EXPECT_EQ(fromMissingKey, d);
        // Equality alone is too weak here: QVariant can call two numbers of different types equal,
        // so the type is compared as well.
        EXPECT_EQ(fromMissingKey.metaType(), d.metaType());
        EXPECT_EQ(fromMissingValue, d);
        EXPECT_EQ(fromMissingValue.metaType(), d.metaType());
    }
}

TEST_F(RegistryTest, PercentTextsAndTheirStoredTypes) {
    // Gives the "Expand" case something to resolve: "%BRIVON_REGTEST_DIR%/x" reads back as
    // "/srv/brivon/x" when stored as REG_EXPAND_SZ, but unchanged as REG_SZ.
    qputenv("BRIVON_REGTEST_DIR", "/srv/brivon");
    struct Case {
        const char* name;
        QString value;
        qint32 askedType;
        qint32 storedType;
        QString readBack;
    };
    // The stored type can differ from the one asked for: "100%% sure" has no name between its
    // percent signs, so it is kept as REG_SZ. An unknown variable keeps REG_EXPAND_SZ and its text
    // as written. "#dword:5" must return as that text, not as a number.
    const Case cases[] = {
        // A plain text keeps its "%" references as written (format templates).
        {"Format", "%ARTIST% - %TITLE%", REG_SZ, REG_SZ, "%ARTIST% - %TITLE%"},
        {"Plain", "%BRIVON_REGTEST_DIR%/x", REG_SZ, REG_SZ, "%BRIVON_REGTEST_DIR%/x"},
        {"Expand", "%BRIVON_REGTEST_DIR%/x", REG_EXPAND_SZ, REG_EXPAND_SZ, "/srv/brivon/x"},
        {"Unknown", "%NO_SUCH_VARIABLE_9%", REG_EXPAND_SZ, REG_EXPAND_SZ, "%NO_SUCH_VARIABLE_9%"},
        {"SideBySide", "100%% sure", REG_EXPAND_SZ, REG_SZ, "100%% sure"},
        {"Empty", "", REG_SZ, REG_SZ, ""},
        {"Hash", "#dword:5", REG_SZ, REG_SZ, "#dword:5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_reg.SetValue(kKey, c.name, c.value, c.askedType));
        EXPECT_EQ(m_reg.ValueType(kKey, c.name), c.storedType);
        // "default" matches no expected text, so a value that was not found can't pass for one
        // that was, not even in the "Empty" case.
        const QVariant v = m_reg.GetValue(kKey, c.name, QStringLiteral("default"));
        EXPECT_EQ(v.metaType().id(), QMetaType::QString);
        EXPECT_EQ(v.toString(), c.readBack);
    }
    qunsetenv("BRIVON_REGTEST_DIR");
}

TEST_F(RegistryTest, NumbersBytesAndTypeMismatches) {
    EXPECT_TRUE(m_reg.SetValue(kKey, "Word", 256, REG_DWORD));
    // A negative 16-bit number must keep its sign when widened: -2 has to read back as -2, not as
    // 65534.
    EXPECT_TRUE(m_reg.SetValue(kKey, "Short", QVariant::fromValue<qint16>(-2), REG_DWORD));
    EXPECT_TRUE(m_reg.SetValue(kKey, "AskedBigEndian", 7, REG_DWORD_BIG_ENDIAN));
    // The length is given because the first byte is zero; taken as a C string, the data would end
    // there and be empty.
    EXPECT_TRUE(m_reg.SetValue(kKey, "Bytes", QByteArray("\x00\x01\xff", 3), REG_BINARY));
    // Values that don't fit the requested type are refused, not converted: "12" is no REG_DWORD
    // although it spells a number. An unknown type code is refused too.
    EXPECT_FALSE(m_reg.SetValue(kKey, "NotBytes", "text", REG_BINARY));
    EXPECT_FALSE(m_reg.SetValue(kKey, "NotNumber", "12", REG_DWORD));
    EXPECT_FALSE(m_reg.SetValue(kKey, "Unknown", "x", 99));

    EXPECT_EQ(m_reg.GetValue(kKey, "Word"), QVariant::fromValue<qint32>(256));
    EXPECT_EQ(m_reg.GetValue(kKey, "Short").toInt(), -2);
    // SetValue accepts the big-endian type but stores an ordinary REG_DWORD.
    EXPECT_EQ(m_reg.ValueType(kKey, "AskedBigEndian"), REG_DWORD);
    EXPECT_EQ(m_reg.GetValue(kKey, "Bytes").toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(m_reg.ValueType(kKey, "Bytes"), REG_BINARY);
    // A refused write leaves nothing behind: the type of an absent value is 0, and reading it
    // without a default gives an invalid variant.
    EXPECT_EQ(m_reg.ValueType(kKey, "NotBytes"), 0);
    EXPECT_FALSE(m_reg.GetValue(kKey, "NotNumber").isValid());

    // A big-endian double word written by another program: 00 00 01 00 reads as 256.
    ASSERT_TRUE(SettingsStore::setValue(
        "HKEY_CURRENT_USER", kKey, "BigEndian",
        RegistryValue::fromBytes(QByteArray("\0\0\1\0", 4), REG_DWORD_BIG_ENDIAN)));
    // The third byte counts 256 in big-endian order; read the other way round, the same bytes
    // would give 65536. The type stays big-endian here because the value went straight into the
    // store, not through SetValue.
    EXPECT_EQ(m_reg.GetValue(kKey, "BigEndian"), QVariant::fromValue<qint32>(256));
    EXPECT_EQ(m_reg.ValueType(kKey, "BigEndian"), REG_DWORD_BIG_ENDIAN);
}

TEST_F(RegistryTest, KeysAreMadeOnWriteAndMatchedWithoutRegardToCase) {
    EXPECT_FALSE(m_reg.KeyExists(kKey));
    ASSERT_TRUE(m_reg.SetValue(kKey + "\\General Properties", "Show Delete Button", "1"));
    // One write creates the whole chain of parents, from "Software" down.
    EXPECT_TRUE(m_reg.KeyExists("Software"));
    EXPECT_TRUE(m_reg.KeyExists(kKey));
    EXPECT_TRUE(m_reg.KeyExists(kKey.toUpper() + "\\general properties"));
    EXPECT_EQ(m_reg.GetValue(kKey.toLower() + "\\GENERAL PROPERTIES", "show delete button"),
              QVariant(QStringLiteral("1")));

    // Writing through another spelling changes the one value.
    ASSERT_TRUE(m_reg.SetValue(kKey + "\\GENERAL properties", "SHOW DELETE BUTTON", "0"));
    QStringList names;
    EXPECT_EQ(m_reg.GetAllValueNames(kKey + "\\General Properties", names), 1);
    // The spelling of the first write is kept; the later upper-case write replaced the data, not
    // the name.
    EXPECT_EQ(names, QStringList{"Show Delete Button"});
    EXPECT_EQ(m_reg.GetValue(kKey + "\\General Properties", "Show Delete Button").toString(), "0");

    // An empty key exists too.
    EXPECT_TRUE(m_reg.CreateKey(kKey + "\\Studio Keys"));
    EXPECT_TRUE(m_reg.KeyExists(kKey + "\\Studio Keys"));
    QStringList sections;
    // Just the two direct children are counted. Their order is not part of the contract, hence the
    // contains checks.
    EXPECT_EQ(m_reg.GetAllSubKeys(kKey, sections), 2);
    EXPECT_TRUE(sections.contains("General Properties"));
    EXPECT_TRUE(sections.contains("Studio Keys"));
}

TEST_F(RegistryTest, EnumerationsListNamesWhole) {
    // A name of 255 characters, the longest key name the Windows registry allows, shows that
    // enumeration cuts nothing off.
    const QString longName(255, QChar('k'));
    ASSERT_TRUE(m_reg.CreateKey(kKey + "\\" + longName));
    ASSERT_TRUE(m_reg.SetValue(kKey, "", "unnamed"));
    ASSERT_TRUE(m_reg.SetValue(kKey, ".dotted", "d"));
    ASSERT_TRUE(m_reg.SetValue(kKey, "A value", "a"));
    // Unlike in a key path, a backslash in a value name separates nothing; the slash, colon and
    // percent sign must survive as well.
    ASSERT_TRUE(m_reg.SetValue(kKey, "C:\\Music/100%", "path"));

    // The "stale" entry shows that the list is replaced, not appended to. The count of 1 also
    // shows that the four values are not taken for sub-keys.
    QStringList keys = {"stale"};
    EXPECT_EQ(m_reg.GetAllSubKeys(kKey, keys), 1);
    EXPECT_EQ(keys, QStringList{longName});

    QStringList values = {"stale"};
    EXPECT_EQ(m_reg.GetAllValueNames(kKey, values), 4);
    EXPECT_TRUE(values.contains("C:\\Music/100%"));
    EXPECT_EQ(m_reg.GetValue(kKey, "c:\\music/100%").toString(), "path");
    EXPECT_TRUE(values.contains(""));
    EXPECT_TRUE(values.contains(".dotted"));
    EXPECT_TRUE(values.contains("A value"));
    EXPECT_EQ(m_reg.GetValue(kKey, "").toString(), "unnamed");
    EXPECT_EQ(m_reg.GetValue(kKey, ".dotted").toString(), "d");

    // A missing key gives 0 and still empties the caller's list, so old names can't be mistaken
    // for results.
    QStringList none = {"stale"};
    EXPECT_EQ(m_reg.GetAllSubKeys(kKey + "\\Missing", none), 0);
    EXPECT_TRUE(none.isEmpty());
    none = {"stale"};
    EXPECT_EQ(m_reg.GetAllValueNames(kKey + "\\Missing", none), 0);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(RegistryTest, DeletesKeysAndValues) {
    // This write creates "Spots" as the parent of "Deeper"; the deletions below must therefore go
    // from the deepest key upwards.
    ASSERT_TRUE(m_reg.SetValue(kKey + "\\Spots\\Deeper", "x", "1"));
    ASSERT_TRUE(m_reg.SetValue(kKey + "\\Spots", "RandomizeSpots", "1"));
    EXPECT_FALSE(m_reg.DeleteKey(kKey + "\\Spots"));  // it has a sub-key
    EXPECT_TRUE(m_reg.DeleteKey(kKey + "\\Spots\\Deeper"));
    EXPECT_FALSE(m_reg.KeyExists(kKey + "\\Spots\\Deeper"));
    EXPECT_TRUE(m_reg.KeyExists(kKey + "\\Spots"));
    EXPECT_TRUE(m_reg.DeleteValue(kKey + "\\Spots", "randomizespots"));
    // The delete just above matched in another letter case, so the value is already gone and a
    // second delete reports false.
    EXPECT_FALSE(m_reg.DeleteValue(kKey + "\\Spots", "RandomizeSpots"));
    EXPECT_TRUE(m_reg.KeyExists(kKey + "\\Spots"));  // an emptied key stays
    EXPECT_TRUE(m_reg.DeleteKey(kKey + "\\Spots"));
    EXPECT_FALSE(m_reg.KeyExists(kKey + "\\Spots"));
    EXPECT_FALSE(m_reg.DeleteValue(kKey + "\\Nothing", "x"));
}

TEST_F(RegistryTest, EmptyKeyNamesRaise) {
    // CreateKey and SetValue raise different error numbers for an empty name, so both are checked
    // in full; for the other methods it is enough that a VbError is thrown. The cast is needed
    // because 0x80044651 does not fit a positive int.
    try {
        m_reg.CreateKey("");
        FAIL() << "CreateKey accepted an empty name";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, static_cast<int>(0x80044651u));
        EXPECT_EQ(e.description, "Invalid KeyName value");
        EXPECT_TRUE(e.source.endsWith(".CRegistry"));
    }
    try {
        m_reg.SetValue("", "x", "1");
        FAIL() << "SetValue accepted an empty name";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, static_cast<int>(0x80044653u));
        EXPECT_EQ(e.description, "CRegistry component failure");
    }
    EXPECT_THROW(m_reg.KeyExists(""), VbError);
    EXPECT_THROW(m_reg.DeleteKey(""), VbError);
    EXPECT_THROW(m_reg.DeleteValue("", "x"), VbError);
    EXPECT_THROW(m_reg.ValueType("", "x"), VbError);
    // The empty name is rejected before anything is stored: no settings file has come into being.
    EXPECT_FALSE(QFile::exists(SettingsStore::filePath()));
}

TEST_F(RegistryTest, RootKeysAreSeparate) {
    CRegistry fresh;
    EXPECT_EQ(fresh.RootKey(), CRegistry::HKEY_CLASSES_ROOT);
    ASSERT_TRUE(m_reg.SetValue(kKey, "Where", "user"));
    // The same path under another root is a different key, so the default comes back until the
    // root is switched.
    EXPECT_EQ(fresh.GetValue(kKey, "Where", "none").toString(), "none");
    fresh.setRootKey(CRegistry::HKEY_CURRENT_USER);
    EXPECT_EQ(fresh.GetValue(kKey, "Where", "none").toString(), "user");
    EXPECT_EQ(SettingsRegistry().RootKey(), CRegistry::HKEY_CLASSES_ROOT);
}

TEST_F(RegistryTest, ProgramSettingsHaveTheirOwnRoot) {
    EXPECT_EQ(ProgramSettings::getSetting("Brivon Tessaron One", "Language", "Show Select Language",
                                          "TRUE"),
              "TRUE");
    ASSERT_TRUE(ProgramSettings::saveSetting("BRIVON STARTUP", "MAIN", "AUTOSTART", "0"));
    // Backslashes are accepted in both the application name and the section.
    ASSERT_TRUE(ProgramSettings::saveSetting(kKey, "Playlists\\This Computer", "Last Directory",
                                             "/srv/playlists"));
    EXPECT_EQ(ProgramSettings::getSetting("brivon startup", "main", "autostart", "1"), "0");
    EXPECT_EQ(ProgramSettings::getSetting(kKey, "Playlists\\This Computer", "Last Directory"),
              "/srv/playlists");
    EXPECT_FALSE(m_reg.KeyExists("BRIVON STARTUP"));  // not in the registry's roots
    // The entries are pairs with the setting's name first, in the spelling it was saved with.
    const auto all = ProgramSettings::getAllSettings("BRIVON STARTUP", "MAIN");
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].first, "AUTOSTART");
    EXPECT_TRUE(ProgramSettings::deleteSetting("BRIVON STARTUP", "MAIN", "AUTOSTART"));
    EXPECT_EQ(ProgramSettings::getSetting("BRIVON STARTUP", "MAIN", "AUTOSTART", "1"), "1");
}

TEST_F(RegistryTest, ABatchWritesTheStoreOnceAndAnUnchangedValueNotAtAll) {
    // This write makes the file and its folder exist before the watch starts, and so is not
    // counted by it.
    ASSERT_TRUE(m_reg.SetValue(kKey, "Seed", "0"));
    const QFileInfo file(SettingsStore::filePath());
    test::FileReplacements writes(file.path());
    ASSERT_TRUE(writes.watching());
    {
        SettingsBatch batch;
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(
                m_reg.SetValue(kKey + "\\Batch", QString("v%1").arg(i), QString::number(i)));
        ASSERT_TRUE(m_reg.CreateKey(kKey + "\\Batch\\Empty"));
        ASSERT_TRUE(ProgramSettings::saveSetting("BRIVON STARTUP", "MAIN", "AUTOSTART", "0"));
        {
            SettingsBatch inner;  // joins the outer batch
            ASSERT_TRUE(m_reg.SetValue(kKey, "Inner", "x"));
            // The inner batch reports success although nothing reaches the disk yet; only the
            // outer batch's write replaces the file, as the count of 0 below shows.
            EXPECT_TRUE(inner.write());
        }
        // The batch's own reads see its changes; the file has none of them yet.
        EXPECT_EQ(m_reg.GetValue(kKey + "\\Batch", "v7").toString(), "7");
        EXPECT_TRUE(m_reg.KeyExists(kKey + "\\Batch\\Empty"));
        EXPECT_EQ(writes.take(file.fileName()), 0);
        EXPECT_FALSE(QString::fromUtf8(readFile(file.filePath())).contains("v7"));
        EXPECT_TRUE(batch.write());
        // Thirteen changes end in one replacement: ten values, the empty key, the program setting
        // and the inner batch's value. Each take counts from the previous one, which is why the
        // next call expects 0.
        EXPECT_EQ(writes.take(file.fileName()), 1);
    }
    EXPECT_EQ(writes.take(file.fileName()), 0);  // nothing was left for the batch's end
    const QString text = QString::fromUtf8(readFile(file.filePath()));
    for (const char* line : {"v0=0", "v9=9", "Inner=x", "AUTOSTART=0"})
        EXPECT_TRUE(text.contains(line)) << line;

    // A value set to what it holds is no write; a changed one is one.
    struct Case {
        const char* value;
        int writes;
    };
    // Order matters, as each case starts from what the last one left. The batch stored "7", so "7"
    // writes nothing, "8" writes once, and "8" again writes nothing.
    for (const Case& c : {Case{"7", 0}, Case{"8", 1}, Case{"8", 0}}) {
        ASSERT_TRUE(m_reg.SetValue(kKey + "\\Batch", "v7", c.value));
        EXPECT_EQ(writes.take(file.fileName()), c.writes) << c.value;
    }
    // Creating a key that exists succeeds without touching the file.
    EXPECT_TRUE(m_reg.CreateKey(kKey + "\\Batch\\Empty"));
    EXPECT_EQ(writes.take(file.fileName()), 0);
    EXPECT_EQ(m_reg.GetValue(kKey + "\\Batch", "v7").toString(), "8");
}

TEST_F(RegistryTest, ABatchThatCannotWriteSaysSo) {
    // The store's folder is a plain file: nothing can be written there.
    const QString blocked = test::TestEnvironment::configHome() + "/blocked";
    QFile plain(blocked);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    SettingsStore::setFilePath(blocked + "/Settings.ini");
    // Runs however the test ends, even through a failed ASSERT, so later tests don't inherit the
    // blocked path.
    const auto back = qScopeGuard([] { SettingsStore::setFilePath(QString()); });
    {
        SettingsBatch batch;
        // Inside a batch SetValue succeeds because it only records the change; the failure shows
        // in write(). Without a batch, SetValue itself has to return false.
        ASSERT_TRUE(m_reg.SetValue(kKey, "Lost", "1"));
        EXPECT_FALSE(batch.write());
    }
    EXPECT_FALSE(m_reg.SetValue(kKey, "Alone", "1"));  // the same outside a batch
}

// Runs only inside the second process that SecondProcessSeesAndKeepsWrites starts.
TEST(RegistryChildProcess, DISABLED_WritesAndReads) {
    // A plain TEST rather than one on the fixture, whose SetUp would clear settings. The parent
    // passes the store's path in this variable; without it the test stops before writing anything.
    const QString store = qEnvironmentVariable("BRIVON_CHILD_STORE");
    ASSERT_FALSE(store.isEmpty());
    SettingsStore::setFilePath(store);
    CRegistry reg;
    reg.Init(CRegistry::HKEY_CURRENT_USER);
    EXPECT_EQ(reg.GetValue(kKey, "FromParent").toString(), "parent value");
    // The child writes c0 to c24 under a key of its own while the parent fills another, so the two
    // compete for the file, not for the same value.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(reg.SetValue(kKey + "\\Child", QString("c%1").arg(i), QString::number(i)));
    ASSERT_TRUE(reg.SetValue(kKey, "FromChild", "42"));
    SettingsStore::setFilePath(QString());
}

TEST_F(RegistryTest, SecondProcessSeesAndKeepsWrites) {
    // Has to be stored before the child starts, since the child checks for this text first.
    ASSERT_TRUE(m_reg.SetValue(kKey, "FromParent", "parent value"));
    // Another store object of this process sees the write at once.
    EXPECT_EQ(CRegistry(m_reg).GetValue(kKey, "FromParent").toString(), "parent value");

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BRIVON_CHILD_STORE", SettingsStore::filePath());
    child.setProcessEnvironment(env);
    // Merges the child's error output into what readAll returns, so a failure message below holds
    // everything it printed.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test program again. The first flag lets the disabled test run, and the
    // filter keeps the child to that one test, so it doesn't start children of its own.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=RegistryChildProcess.DISABLED_WritesAndReads"});
    ASSERT_TRUE(child.waitForStarted(10000));
    // Both processes write at the same time; neither loses the other's values.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(m_reg.SetValue(kKey + "\\Parent", QString("p%1").arg(i), QString::number(i)));
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();

    // "FromChild" is the child's last write, so finding it here shows that the child got through
    // its loop and that the parent's later writes did not overwrite it with older contents.
    EXPECT_EQ(m_reg.GetValue(kKey, "FromChild").toString(), "42");
    QStringList names;
    // All 25 values from each side must be there; a process that saved without first taking in the
    // other's changes would leave fewer.
    EXPECT_EQ(m_reg.GetAllValueNames(kKey + "\\Child", names), 25);
    EXPECT_EQ(m_reg.GetAllValueNames(kKey + "\\Parent", names), 25);
    EXPECT_EQ(m_reg.GetValue(kKey, "FromParent").toString(), "parent value");
}

}  // namespace
