// The rotation orders' indexes carry the category columns: the shipped database has them so, a
// database made with the older single-column ones gets them rebuilt when it is opened for use
// (a station's own definition stays), and a pick in each order walks its index without a sort.
#include "data/RetrievalFixture.h"
#include "data/RotationIndexes.h"

namespace brivon::test {

class RotationIndexes : public RetrievalFixture {
protected:
    QString definition(const char* name) {
        db::Query q(MainConnection(), QStringLiteral("SELECT sql FROM sqlite_master WHERE type = "
                                                     "'index' AND name = :n"));
        return q.exec({{QStringLiteral("n"), QLatin1String(name)}}) && q.next()
                   ? q.text(QStringLiteral("sql"))
                   : QStringLiteral("(missing)");
    }
    void exec(const QString& sql) { ASSERT_TRUE(MainConnection().exec(sql)) << sql.toStdString(); }
    static QString shipped(const RotationIndex& index) {
        return rotationIndexSql(index).replace(QStringLiteral(" IF NOT EXISTS"), QString());
    }
};

TEST_F(RotationIndexes, OlderDefinitionsAreRebuiltAndAStationsOwnIsKept) {
    for (const RotationIndex& index : kRotationIndexes)
        EXPECT_EQ(definition(index.name), shipped(index)) << "the shipped database";
    EXPECT_TRUE(ensureRotationIndexes(MainConnection()));
    EXPECT_EQ(definition("idx_snDatabase_fldNextAvailable"), shipped(kRotationIndexes[1]));

    // As databases were made before: one column each; one of them the station's own; one missing.
    exec(QStringLiteral("DROP INDEX idx_snDatabase_fldLastBroadcast"));
    exec(
        QStringLiteral("CREATE INDEX idx_snDatabase_fldLastBroadcast ON snDatabase "
                       "(fldLastBroadcast)"));
    exec(QStringLiteral("DROP INDEX idx_snDatabase_fldNextAvailable"));
    exec(
        QStringLiteral("CREATE INDEX idx_snDatabase_fldNextAvailable ON snDatabase "
                       "(fldNextAvailable DESC)"));
    exec(QStringLiteral("DROP INDEX idx_snDatabase_fldPLNextAvailable"));
    EXPECT_TRUE(ensureRotationIndexes(MainConnection()));
    EXPECT_EQ(definition("idx_snDatabase_fldLastBroadcast"), shipped(kRotationIndexes[0]));
    EXPECT_EQ(definition("idx_snDatabase_fldNextAvailable"),
              QStringLiteral("CREATE INDEX idx_snDatabase_fldNextAvailable ON snDatabase "
                             "(fldNextAvailable DESC)"));
    EXPECT_EQ(definition("idx_snDatabase_fldPLNextAvailable"), shipped(kRotationIndexes[2]));
}

TEST_F(RotationIndexes, APickInEachOrderWalksItsIndexWithoutASort) {
    for (const RotationIndex& index : kRotationIndexes) {
        const QString column = QLatin1String(index.column);
        db::Query q(MainConnection(),
                    QStringLiteral("EXPLAIN QUERY PLAN SELECT AUID, fldPriority FROM snDatabase "
                                   "WHERE fldEnabled <> 0 AND fldFilename IS NOT NULL AND ") +
                        column +
                        QStringLiteral(" < 46000 AND fldCat2 = 5 AND (fldCat1a = 3 OR fldCat1b = 3 "
                                       "OR fldCat1c = 3) ORDER BY ") +
                        column + QStringLiteral(", AUID"));
        ASSERT_TRUE(q.exec()) << q.error().toStdString();
        QStringList plan;
        while (q.next()) plan << q.value(3).toString();
        const QString shown = plan.join(QLatin1Char('\n'));
        EXPECT_TRUE(shown.contains(QLatin1String(index.name))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("TEMP B-TREE"))) << shown.toStdString();
    }
}

}  // namespace brivon::test
