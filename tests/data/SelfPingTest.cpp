#include <QElapsedTimer>

#include "core/MessageBoxes.h"
#include "data/DatabaseRetrieval.h"
#include "data/RetrievalFixture.h"
#include "support/DatabaseLock.h"

namespace brivon::test {

class SelfPing : public RetrievalFixture {};

TEST_F(SelfPing, WorkingDatabaseAnswersTrueAndKeepsTheTableAsItWas) {
    exec(
        "INSERT INTO Global_Messages (MessageString, \"From\", \"To\") VALUES ('Hello', 'A', 'B')");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(SendSelfPing());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Global_Messages"), 1);
}

TEST_F(SelfPing, LeftoverAndForeignPingRowsAreNotTouched) {
    // Every ping number is already taken by a row of an earlier failed ping or of another
    // computer: the ping still answers for its own row only.
    {
        db::Transaction t(db());
        for (int n = 0; n <= 1000; ++n)
            insert("Global_Messages", {{"MessageString", QStringLiteral("SelfPing %1").arg(n)},
                                       {"From", "OTHER-PC"},
                                       {"To", "Itself"}});
        ASSERT_TRUE(t.commit());
    }
    EXPECT_TRUE(SendSelfPing());
    EXPECT_TRUE(SendSelfPing());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Global_Messages"), 1001);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Global_Messages WHERE \"From\" = 'OTHER-PC'"), 1001);
}

TEST_F(SelfPing, ClosedOrBrokenDatabaseAnswersFalseWithoutAWord) {
    int boxes = 0;
    setMessageBoxPresenter([&](const MessageBoxRequest&) {
        ++boxes;
        return kMsgOk;
    });
    exec("DROP TABLE Global_Messages");
    EXPECT_FALSE(SendSelfPing());
    MainConnection().close();
    EXPECT_FALSE(SendSelfPing());
    EXPECT_EQ(boxes, 0);
    EXPECT_TRUE(takeErrors().isEmpty());
    setMessageBoxPresenter({});
}

TEST_F(SelfPing, DatabaseHeldByAnotherProcessAnswersFalseWithinTheShortWait) {
    test::DatabaseLock lock(MainConnection().path());
    ASSERT_TRUE(lock.held()) << lock.answer().toStdString();
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(SendSelfPing());
    EXPECT_FALSE(SendSelfPing());  // the next tick tries again, and waits as briefly
    // Two pings with the short busy wait each; the old 10-second wait would take 20.
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_TRUE(debugLog().contains("SelfPing: the main database is held by another computer"))
        << debugLog().toStdString();
    EXPECT_TRUE(takeErrors().isEmpty());

    lock.release();
    EXPECT_TRUE(SendSelfPing());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Global_Messages WHERE \"To\" = 'Itself'"), 0);
}

}  // namespace brivon::test
