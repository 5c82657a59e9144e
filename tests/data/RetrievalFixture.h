/*
 * Gives database test cases a common setup: process-wide settings, error handler, main connection
 * and dictionary are prepared before each case, and the connection is closed after it. The helpers
 * all work through that one connection, and a failed statement marks the running case as failed
 * without stopping it. Reports raised by the tested code gather in m_errors until takeErrors hands
 * them over. A derived class that overrides SetUp must call this one first, because the helpers
 * need the open connection.
 */
#pragma once
// A fresh station: a program folder with a copy of the shipped main database open as
// MainConnection, a language dictionary whose texts are their keys in angle brackets ("<All>"),
// and the error reports and debug lines of the case collected.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/CoreGlobals.h"
#include "support/TestEnvironment.h"

// Readable texts in the failure messages of the cases.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace brivon::test {

// GoogleTest constructs a new object for every case, so folder and collected errors start fresh,
// while the path, settings, connection and dictionary are shared by the whole process.
class RetrievalFixture : public ::testing::Test {
protected:
    // Members are destroyed in reverse order of declaration, so moving this one below the others
    // would restore the globals too early.
    CoreGlobals m_globals;  // first: put back after everything else is gone

    void SetUp() override {
        // A failed ASSERT here leaves SetUp at once, and GoogleTest then skips the body of the
        // case.
        ASSERT_TRUE(m_folder.isValid());
        App::setPath(m_folder.path());
        GenProperties.LogsPath = m_folder.path() + "/Logs/";
        GenProperties.SuppressErrors = 0;
        GenProperties.KeepBroadcastLog = 1;
        GenProperties.LogDebugInfo = 1;
        GenProperties.LogSpecialSongs = 1;
        // The handler keeps a pointer to this fixture, so reports may only arrive while the object
        // is alive.
        setErrorWindowHandler([this](const QString& text) { m_errors << text; });
        ASSERT_TRUE(MainConnection().open(mainDatabasePath(m_folder.path()), uiConnectionOptions()))
            << MainConnection().lastError().toStdString();
        // The dictionary is a single instance; clearing it first leaves just the texts of kKeys,
        // whatever it held before.
        LanguageDictionary::instance().clear();
        for (const char* key : kKeys) LanguageDictionary::instance().add(key, bracket(key));
    }

    void TearDown() override {
        // Runs before m_folder is destroyed, so the database file is no longer held open by then.
        // Some cases have already closed the connection themselves, so closing it twice has to
        // work.
        MainConnection().close();
    }

    static QString bracket(const QString& key) { return "<" + key + ">"; }
    // Builds the expected text without reading the dictionary: T("msgEmpty") is "<msgEmpty>". A
    // key therefore has to be listed in kKeys for the tested code to produce the same text.
    static QString T(const QString& key) { return bracket(key); }

    db::Connection& db() { return MainConnection(); }

    // Executes one statement with values; the new row's AUID.
    qint64 exec(const QString& sql, const db::Fields& values = {}) {
        db::Query q(db(), sql);
        EXPECT_TRUE(q.ok()) << q.error().toStdString() << " in " << sql.toStdString();
        EXPECT_TRUE(q.exec(values)) << q.error().toStdString() << " in " << sql.toStdString();
        // Meaningful only after an INSERT; when one statement adds several rows it is the key of
        // the last.
        return q.lastInsertId();
    }
    qint64 insert(const QString& table, const db::Fields& columns) {
        // Starts at 0 so that a failed insert does not return an undefined key.
        qint64 id = 0;
        QString error;
        EXPECT_TRUE(db::insertRow(db(), table, columns, &id, &error)) << error.toStdString();
        return id;
    }
    // Returns the number the query selects, so it can also fetch a single key or other value, not
    // only a COUNT.
    qint64 count(const QString& sql, const db::Fields& values = {}) {
        return db::count(db(), sql, values);
    }

    // A song with the columns given and defaults for the rest.
    qint64 addSong(const db::Fields& columns) { return insert("snDatabase", columns); }

    // Empties the collection as it returns it, so each check sees only the reports made since the
    // previous call.
    QStringList takeErrors() {
        QStringList e = m_errors;
        m_errors.clear();
        return e;
    }
    QString debugLog() const {
        QFile f(DebugFile(QDate::currentDate()));
        if (!f.open(QIODevice::ReadOnly)) {
            // The fixed clock of a case may name another day: take whatever debug file exists.
            const QStringList files =
                QDir(m_folder.path() + "/Errors & Debug").entryList(QDir::Files);
            // The texts of all files are joined, so the result suits a search for a phrase but
            // says nothing about which day it came from. Files that cannot be opened are skipped,
            // and with none at all the result is empty.
            QString all;
            for (const QString& name : files) {
                QFile g(m_folder.path() + "/Errors & Debug/" + name);
                if (g.open(QIODevice::ReadOnly)) all += QString::fromUtf8(g.readAll());
            }
            return all;
        }
        return QString::fromUtf8(f.readAll());
    }

    // Holds the database copy and the logs, so it has to outlive all use of the connection.
    TempProgramFolder m_folder;
    QStringList m_errors;

private:
    // SetUp turns each key into its bracketed text. A case that needs another text, for example
    // one with a placeholder, adds it to the dictionary after SetUp.
    static constexpr const char* kKeys[] = {"All",
                                            "PleaseSelect",
                                            "Category",
                                            "Occupation",
                                            "AddCompany",
                                            "Year",
                                            "Priorities",
                                            "Priority",
                                            "VocalPresent",
                                            "Properties",
                                            "Name",
                                            "Unspecified",
                                            "IntroOfSong",
                                            "StartOfSong",
                                            "EndOfSong",
                                            "BridgeAtEnd",
                                            "Independent",
                                            "SearchAllFields",
                                            "SearchName",
                                            "SearchTitle",
                                            "SearchAlbum",
                                            "chkBySurname",
                                            "Sinthetis",
                                            "Stixourgos",
                                            "Song",
                                            "Artist",
                                            "Duration",
                                            "lblFadeOutSec",
                                            "lbJingle",
                                            "lbRandomJingleFromAllCat",
                                            "lbJingleFromCategory",
                                            "lblEvent",
                                            "lblSpot",
                                            "lbRandomSweeperFromAllCat",
                                            "lbRandomSweeperFromCat",
                                            "lblSweeperWarning",
                                            "lbRandomVTAllVoices",
                                            "lbRandomVTOf",
                                            "cmdPresentation",
                                            "Male",
                                            "Female",
                                            "Duet",
                                            "Group",
                                            "Other",
                                            "msgEmpty",
                                            "lblFilesNotFound"};
};

}  // namespace brivon::test
