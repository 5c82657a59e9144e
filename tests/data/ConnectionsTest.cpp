#include <gtest/gtest.h>

#include <QDir>

#include "data/Connections.h"
#include "support/TestEnvironment.h"

namespace brivon::test {

namespace {
// TempProgramFolder copies the program folder named by BRIVON_DIST_DIR; fall back on this build's.
const bool g_distKnown = [] {
    if (qEnvironmentVariableIsEmpty("BRIVON_DIST_DIR"))
        qputenv("BRIVON_DIST_DIR", BRIVON_BUILD_DIST_DIR);
    return true;
}();
}  // namespace

TEST(Connections, NamedConnectionsOpenCloseAndReopen) {
    TempProgramFolder folder;
    EXPECT_EQ(mainDatabasePath(folder.path()), folder.path() + "/Databases/BNTN2DB-V1.MDB");
    EXPECT_EQ(stationsListPath(folder.path()), folder.path() + "/Databases/STATIONSLIST.mdb");
    EXPECT_EQ(&MainConnection(), &MainConnection());
    EXPECT_NE(&MainConnection(), &StationsConnection());
    EXPECT_EQ(MainConnection().name(), "MainConnection");

    // A station folder without its database: refused, and nothing is created there.
    TempProgramFolder empty(false);
    EXPECT_FALSE(MainConnection().open(mainDatabasePath(empty.path())));
    EXPECT_FALSE(QFileInfo::exists(mainDatabasePath(empty.path())));

    ASSERT_TRUE(MainConnection().open(mainDatabasePath(folder.path())))
        << MainConnection().lastError().toStdString();
    EXPECT_TRUE(MainConnection().isOpen());
    ASSERT_TRUE(MainConnection().open(mainDatabasePath(folder.path())));  // reopen closes first
    EXPECT_TRUE(closeAllConnections());
    EXPECT_FALSE(MainConnection().isOpen());
    EXPECT_TRUE(closeAllConnections());
}

}  // namespace brivon::test
