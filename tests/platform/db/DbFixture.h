/*
 * Gives a test a temporary folder with an open database in it, run for statements that must
 * succeed, and column for a query's first column as text. A derived fixture that overrides SetUp
 * must call this one before it uses db.
 */
#pragma once
// A fresh database file per test, opened through the layer.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace brivon::test {

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        db::Connection::Options options;
        options.createIfMissing = true;
        ASSERT_TRUE(db.open(path(), options)) << db.lastError().toStdString();
    }
    QString path() const { return m_dir.filePath(QStringLiteral("test.db")); }
    void run(const QString& sql) { ASSERT_TRUE(db.exec(sql)) << db.lastError().toStdString(); }
    QStringList column(const QString& sql, const db::Fields& values = {}) {
        QStringList out;
        db::Query q(db, sql);
        EXPECT_TRUE(q.exec(values)) << q.error().toStdString();
        while (q.next()) out << q.value(0).toString();
        return out;
    }

    // Declared before db, so db is destroyed first and the folder is removed after it.
    QTemporaryDir m_dir;
    db::Connection db{QStringLiteral("test")};
};

}  // namespace brivon::test
