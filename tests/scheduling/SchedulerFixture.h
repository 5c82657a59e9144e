/*
 * Puts the scheduler's shared state into a known condition around each test and gives tests short
 * ways to insert rows and read columns back. Rows start from defaults that merged() overlays with
 * the test's own columns, so a test names just the values it depends on. Times go in through at()
 * and come back as text through hm(). A derived fixture that overrides SetUp() or TearDown() has
 * to call the versions here, or hooks from one test reach the next.
 */
#pragma once
// A fresh station for the scheduler: the shipped main database, the rotation settings of a new
// station (120 / 15 minutes), a seeded random source, the module state of a freshly started
// program and the scheduler's language texts as "<key>".

#include <QDateTime>
#include <random>

#include "core/CRegistry.h"
#include "data/RetrievalFixture.h"
#include "scheduling/Scheduler.h"
#include "support/TestEnvironment.h"

namespace brivon::test {

class SchedulerFixture : public RetrievalFixture {
protected:
    void SetUp() override {
        RetrievalFixture::SetUp();
        TestEnvironment::clearSettings();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\TEST");
        LocalProperties.SongBlockingMinutes() = 120;
        LocalProperties.ArtistBlockingMinutes() = 15;
        for (const char* key :
             {"lblPosition", "msgSongsOK", "msgNeedMoreSongs",
              "msgNoSongsAvailableDueToRestrictions", "msgNoSweeperFoundDesc", "RandomSelection"})
            LanguageDictionary::instance().add(key, bracket(key));
        m_random.seed(20261217);
        // The lambda draws from this fixture's own members, so TearDown() has to remove it before
        // the fixture is destroyed. The fixed seed above gives each test the same sequence of
        // draws.
        Scheduler::setRandomSource([this] { return m_uniform(m_random); });
        Scheduler::resetState();
        Scheduler::services() = {};
    }
    void TearDown() override {
        Scheduler::setRandomSource({});
        Scheduler::services() = {};
        RetrievalFixture::TearDown();
    }

    // Overlays columns on row by field name: a match replaces the value, a new name is appended.
    // For example, {a=1, b=2} with {b=5, c=6} gives {a=1, b=5, c=6}. The row is taken by value, so
    // the caller's defaults stay as they were.
    static db::Fields merged(db::Fields row, const db::Fields& columns) {
        for (const db::Field& f : columns) {
            bool replaced = false;
            for (db::Field& r : row)
                if (r.name == f.name) {
                    r.value = f.value;
                    replaced = true;
                }
            if (!replaced) row.append(f);
        }
        return row;
    }

    static OleDate at(int hour, int minute, int day = 17) {
        return OleDate::fromParts(2026, 12, day, hour, minute);
    }
    // Day and time only, so at(9, 30) reads "17 09:30". An invalid variant, which column() returns
    // when it gets no value, reads "Null" instead of passing for a date.
    static QString hm(const QVariant& value) {
        if (!value.isValid()) return "Null";
        return OleDate(value.toDouble()).toDateTime().toString("dd hh:mm");
    }

    void setAlgorithm(const QString& value) {
        SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties",
                                    "Song Selection Algorithm", value);
    }

    // A song free long ago, enabled, with a file; `columns` override.
    qint64 song(const db::Fields& columns = {}) {
        db::Fields row{{"fldArtistCode", 1},
                       {"fldTitle", "Song"},
                       {"fldFilename", "/music/x.mp3"},
                       {"fldNextAvailable", at(0, 0, 1)},
                       {"fldPLNextAvailable", at(0, 0, 1)},
                       {"fldLastBroadcast", at(0, 0, 1)},
                       {"fldPriority", 0},
                       {"fldVoteCount", 0},
                       {"fldPLVoteCount", 0}};
        return addSong(merged(row, columns));
    }
    QVariant column(const QString& table, const QString& col, qint64 id) {
        // Table and column names cannot be bound as SQL parameters, so they are joined into the
        // text and must be plain identifiers; the id is bound.
        auto v = db::scalar(db(), "SELECT " + col + " FROM " + table + " WHERE AUID = :id",
                            {{"id", id}});
        return v ? *v : QVariant();
    }
    QVariant songColumn(const QString& col, qint64 id) { return column("snDatabase", col, id); }

    qint64 element(int type, const db::Fields& columns) {
        db::Fields row{{"fldElementType", type},
                       {"fldStatus", 1},
                       {"fldFilename", "/e.wav"},
                       {"fldDuration", 5},
                       {"fldTitle", "Element"}};
        return insert("Elements_List", merged(row, columns));
    }

    std::mt19937 m_random;
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
};

}  // namespace brivon::test
