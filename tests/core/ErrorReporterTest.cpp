/*
 * Follows a reported error to its destinations: the dated errors file, and, depending on the
 * settings, the debug file and the error window. The fixture sets a temporary program folder, a
 * fixed clock and default settings and collects the window's texts, so whole file contents can be
 * compared. The last tests cover the wrappers around throwing code: guarded and guardedOr turn an
 * exception into a report, while skipOnError leaves only a line in a logging category.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <stdexcept>
#include <thread>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/Properties.h"
#include "core/VbError.h"
#include "support/CoreGlobals.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

// A missing file reads as an empty text, so comparing with "" also covers a file that was never
// made.
QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class ErrorReporterTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the folder and clock below and destroyed after
    // them.
    test::CoreGlobals m_globals;

    void SetUp() override {
        App::setPath(m_folder.path());
        // Emptied before the defaults are filled in, so that no setting changed by an earlier test
        // survives.
        GenProperties = {};
        setGeneralDefaults(GenProperties);
        QDir().mkpath(m_folder.path() + "/Logs/Users & Security");
        setErrorWindowHandler([this](const QString& t) { m_shown << t; });
    }
    // The path is spelled out instead of being taken from ErrorsFile, so the tests also check the
    // name: day, month, two-digit year. It stays on 25 December even when a test moves the clock
    // past midnight.
    QString errors() const {
        return fileText(m_folder.path() + "/Logs/Users & Security/25-12-07 ERRORS.txt");
    }
    QString debug() const {
        return fileText(m_folder.path() + "/Errors & Debug/DEBUG 25-12-07.txt");
    }

    test::TempProgramFolder m_folder;
    test::FixedClock m_clock{2007, 12, 25, 14, 5, 9};
    QStringList m_shown;
};

// Holds a line break and a trailing blank on purpose; both must reach the file unchanged between
// the time and the closing line break.
const QString kReport = QStringLiteral("Overflow\r\nin Brivon01_Studio.General.SaveDEBUG ");

TEST_F(ErrorReporterTest, WithTheDefaultsAnErrorGoesToTheErrorsFileOnly) {
    ReportError(kReport);
    EXPECT_EQ(errors(), "14:05:09 > Overflow\r\nin Brivon01_Studio.General.SaveDEBUG \r\n");
    EXPECT_EQ(ErrorsFile(QDate(2007, 12, 25)),
              m_folder.path() + "/Logs/Users & Security/25-12-07 ERRORS.txt");
    EXPECT_FALSE(QFile::exists(DebugFile(QDate(2007, 12, 25))));
    EXPECT_TRUE(m_shown.isEmpty());
}

TEST_F(ErrorReporterTest, SwitchesDecideDebugFileAndWindow) {
    struct Case {
        quint8 suppress, keepLog, debugInfo;
        bool debugWritten, shown;
    };
    // The debug file needs both keepLog and debugInfo: {1, 0, 1} writes none, {1, 1, 1} does. The
    // window depends on suppress alone and appears when that is 0.
    const Case cases[] = {
        {1, 1, 0, false, false}, {1, 1, 1, true, false}, {1, 0, 1, false, false},
        {0, 0, 0, false, true},  {0, 1, 1, true, true},
    };
    for (const Case& c : cases) {
        // The casts make the quint8 values print as digits and not as characters; the third case
        // is traced as "101".
        SCOPED_TRACE(testing::Message() << int(c.suppress) << int(c.keepLog) << int(c.debugInfo));
        // Reports are appended, so the files of the previous case must go before the exact
        // comparisons below.
        QFile::remove(ErrorsFile(QDate(2007, 12, 25)));
        QFile::remove(DebugFile(QDate(2007, 12, 25)));
        m_shown.clear();
        GenProperties.SuppressErrors = c.suppress;
        GenProperties.KeepBroadcastLog = c.keepLog;
        GenProperties.LogDebugInfo = c.debugInfo;
        ReportError(kReport);
        EXPECT_EQ(errors(), "14:05:09 > " + kReport + "\r\n");  // whatever the settings
        EXPECT_EQ(debug(), c.debugWritten ? "14:05:09:>>>> ERROR >>>> " + kReport + "\r\n" : "");
        EXPECT_EQ(m_shown, c.shown ? QStringList{kReport} : QStringList{});
    }
}

TEST_F(ErrorReporterTest, EveryShownErrorReachesTheWindow) {
    GenProperties.SuppressErrors = 0;
    for (int i = 0; i < 10; ++i) ReportError(QString("Error %1\r\nin X ").arg(i));
    // Reports in quick succession are neither merged nor dropped.
    ASSERT_EQ(m_shown.size(), 10);
    EXPECT_EQ(m_shown.last(), "Error 9\r\nin X ");
}

TEST_F(ErrorReporterTest, DebugLinesHaveNoBlankAfterTheTime) {
    GenProperties.LogDebugInfo = 1;
    // A one-digit hour shows the zero padding: 9 o'clock becomes "09:00:00".
    m_clock.set(QDateTime(QDate(2007, 12, 25), QTime(9, 0, 0)));
    SaveDEBUG("Loaded Properties from file");
    EXPECT_EQ(debug(), "09:00:00:Loaded Properties from file\r\n");
    EXPECT_EQ(DebugFile(QDate(2007, 12, 25)),
              m_folder.path() + "/Errors & Debug/DEBUG 25-12-07.txt");

    // A deleted debug folder is made again by the next line.
    ASSERT_TRUE(QDir(m_folder.path() + "/Errors & Debug").removeRecursively());
    SaveDEBUG("again");
    // Equality and not endsWith: the new file holds this line alone.
    EXPECT_EQ(debug(), "09:00:00:again\r\n");
}

TEST_F(ErrorReporterTest, MissingFolderOfTheErrorsFileIsMade) {
    // Takes away the folder that SetUp made, so that the report has to create it.
    ASSERT_TRUE(QDir(m_folder.path() + "/Logs/Users & Security").removeRecursively());
    ReportError(kReport);
    EXPECT_EQ(errors(), "14:05:09 > " + kReport + "\r\n");

    // A log folder setting that names no folder of this machine falls back to the program's.
    GenProperties.LogsPath.clear();
    // One second later the entry carries 14:05:10, which tells it from the first one. The fallback
    // leads to the same file, so the check looks only at its end.
    m_clock.advanceMs(1000);
    ReportError("second");
    EXPECT_TRUE(errors().endsWith("14:05:10 > second\r\n"));
}

TEST_F(ErrorReporterTest, FilesAreNamedByTheDateOfTheWrite) {
    m_clock.set(QDateTime(QDate(2007, 12, 25), QTime(23, 59, 59)));
    ReportError("before");
    // 23:59:59 plus 2000 ms is 00:00:01 on the 26th. The second line therefore belongs in the next
    // day's file, and the first file must stay as it was.
    m_clock.advanceMs(2000);
    ReportError("after");
    EXPECT_EQ(errors(), "23:59:59 > before\r\n");
    EXPECT_EQ(fileText(ErrorsFile(QDate(2007, 12, 26))), "00:00:01 > after\r\n");
}

TEST_F(ErrorReporterTest, ReportFromTheWindowDoesNotLoop) {
    GenProperties.SuppressErrors = 0;
    // Stands for a window that fails while showing an error. The nested report must reach the file
    // but not the window, or the handler would call itself without end.
    setErrorWindowHandler([this](const QString& t) {
        m_shown << t;
        ReportError("window failed");
    });
    ReportError("first");
    EXPECT_EQ(m_shown, QStringList{"first"});
    // The order shows that a report is written to the file before the window is called.
    EXPECT_EQ(errors(), "14:05:09 > first\r\n14:05:09 > window failed\r\n");
}

TEST_F(ErrorReporterTest, ReportFromAnotherThreadIsShownOnTheUiThread) {
    GenProperties.SuppressErrors = 0;
    std::thread::id shownOn;
    setErrorWindowHandler([&](const QString& t) {
        m_shown << t;
        shownOn = std::this_thread::get_id();
    });
    std::thread worker([] { ReportError("from a worker"); });
    worker.join();
    // The worker has finished, yet nothing is shown: the text waits in the event queue of the UI
    // thread until processEvents delivers it.
    EXPECT_TRUE(m_shown.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_shown, QStringList{"from a worker"});
    EXPECT_EQ(shownOn, std::this_thread::get_id());
    EXPECT_EQ(errors(), "14:05:09 > from a worker\r\n");
}

TEST_F(ErrorReporterTest, BoundaryReportsDescriptionAndLocation) {
    const char* location = "in Brivon01_Studio.frmRDS.AddInsert ";
    // An error given only by its number takes the description of that number, here "Overflow" for
    // 6.
    EXPECT_FALSE(guarded(location, [] { throw VbError(6, "Brivon01_Studio"); }));
    EXPECT_FALSE(guarded(location, [] { throw std::runtime_error("Disk full"); }));
    // A thrown value that is no exception object has no text, so it is reported as "Unknown
    // error".
    EXPECT_FALSE(guarded(location, [] { throw 42; }));
    EXPECT_FALSE(guarded(location, [] {
        // A description passed along with the error is the one reported.
        throw VbError(static_cast<int>(0x80044653u), "x.CRegistry", "CRegistry component failure");
    }));
    bool ran = false;
    EXPECT_TRUE(guarded(location, [&] { ran = true; }));
    EXPECT_TRUE(ran);
    // Returns the function's own value on success; after a failure it reports and hands back the
    // fallback, -1 in the next line.
    EXPECT_EQ(guardedOr(location, -1, [] { return 5; }), 5);
    EXPECT_EQ(guardedOr(location, -1, []() -> int { throw std::runtime_error("bad row"); }), -1);

    const QString loc = QString::fromLatin1(location);
    // Five failures give five entries, each with the description, then the location on its own
    // line. The successful calls have added nothing.
    EXPECT_EQ(errors(), "14:05:09 > Overflow\r\n" + loc + "\r\n" + "14:05:09 > Disk full\r\n" +
                            loc + "\r\n" + "14:05:09 > Unknown error\r\n" + loc + "\r\n" +
                            "14:05:09 > CRegistry component failure\r\n" + loc + "\r\n" +
                            "14:05:09 > bad row\r\n" + loc + "\r\n");
}

// A skipped failure ends only its own statement, reaches no file and no window, and leaves its
// location and error in the debug category for whoever is tracing.
QStringList g_skipLines;
void captureSkipLines(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (QByteArray(context.category) == "brivon.skipped") g_skipLines << text;
}

TEST_F(ErrorReporterTest, SkippedFailuresGoOnAndLeaveOnlyADebugLine) {
    // Debug logging is on, so the empty debug file at the end cannot be explained by the setting.
    GenProperties.LogDebugInfo = 1;
    // The category's debug output has to be enabled first, or the handler might receive nothing.
    QLoggingCategory::setFilterRules(QStringLiteral("brivon.skipped.debug=true"));
    g_skipLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureSkipLines);
    int after = 0;
    EXPECT_FALSE(skipOnError("in frmLogIn.GetStations ", [] { throw VbError(91, "x"); }));
    ++after;
    EXPECT_FALSE(skipOnError("in frmLogIn.GetStations ", [] { throw std::runtime_error("locked"); }));
    ++after;
    EXPECT_FALSE(skipOnError("in frmLogIn.GetStations ", [] { throw 7; }));
    ++after;
    int ran = 0;
    EXPECT_TRUE(skipOnError("in frmLogIn.GetStations ", [&] { ++ran; }));
    // The handler and the rules are put back before the checks, so that a failing ASSERT cannot
    // leave them installed for later tests.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    EXPECT_EQ(after, 3);
    EXPECT_EQ(ran, 1);
    ASSERT_EQ(g_skipLines.size(), 3);
    EXPECT_TRUE(g_skipLines[0].contains("in frmLogIn.GetStations"));
    EXPECT_TRUE(g_skipLines[0].contains(vb::errorDescription(91)));
    EXPECT_TRUE(g_skipLines[1].contains("locked"));
    EXPECT_TRUE(g_skipLines[2].contains("Unknown error"));
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(debug().isEmpty());
    EXPECT_TRUE(m_shown.isEmpty());
}

}  // namespace
