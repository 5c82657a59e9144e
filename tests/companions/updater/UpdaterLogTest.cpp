// The updater's on-screen log and its fault handler: line times from the program clock, the
// 1000-line limit, the exception texts, and a real segmentation fault that leaves its line in
// the day's errors file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <csignal>
#include <cstdint>

#include "companions/updater/IUModule.h"
#include "companions/updater/MExceptionHandler.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/Properties.h"
#include "support/CoreGlobals.h"
#include "support/TestEnvironment.h"

namespace {

using brivon::test::FixedClock;
namespace exc = brivon::MExceptionHandler;

// Checks the updater's log list and the handler that turns a fault into a line in the errors file.
// The log tests fix the program clock, add lines to a list widget and compare their text, count
// and selection. The exception tests follow a fault in steps: a signal and its code become an
// exception code, the code becomes a text, and the text becomes a log line. The last test runs the
// whole path in a forked child that really faults, and the parent then reads the file the child
// wrote.
TEST(UpdaterLog, LinesCarryTheTwentyFourHourTimeAndTheNewestIsSelected) {
    QListWidget list;
    {
        // Each clock lives in its own block, so the morning time is no longer in force when the
        // evening line is added.
        FixedClock morning(2026, 3, 2, 9, 5, 7);
        brivon::AddLogLine(&list, QStringLiteral("-Opening Internet Connection"));
    }
    {
        FixedClock evening(2026, 3, 2, 21, 5, 0);
        brivon::AddLogLine(&list, QStringLiteral("Closed Internet Connection"));
    }
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), "09:05:07 -Opening Internet Connection");
    EXPECT_EQ(list.item(1)->text(), "21:05:00 Closed Internet Connection");
    EXPECT_EQ(list.currentRow(), 1);
    // Without a list (the window is gone) a line is dropped quietly.
    brivon::IUModule::setLogList(nullptr);
    brivon::AddLogLine(QStringLiteral("lost"));
}

TEST(UpdaterLog, TheThousandAndFirstLineRemovesTheSecondAndKeepsTheFirst) {
    FixedClock clock(2026, 3, 2, 12, 0, 0);
    QListWidget list;
    brivon::IUModule::setLogList(&list);
    for (int n = 1; n <= 1001; ++n) brivon::AddLogLine(QStringLiteral("line %1").arg(n));
    // The list is a local widget, so the module must let go of it before it is destroyed;
    // otherwise later log lines would go through a dangling pointer.
    brivon::IUModule::setLogList(nullptr);
    ASSERT_EQ(list.count(), 1000);
    EXPECT_EQ(list.item(0)->text(), "12:00:00 line 1");
    EXPECT_EQ(list.item(1)->text(), "12:00:00 line 3");
    EXPECT_EQ(list.item(999)->text(), "12:00:00 line 1001");
    EXPECT_EQ(list.currentRow(), 999);
}

TEST(UpdaterExceptionTexts, TableCodesAndUnknownCodes) {
    // Codes outside the table are written in hexadecimal padded to eight digits, so 0x1F becomes
    // &H0000001F.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x80000001u, "Guard Page Violation"}, {0xC0000005u, "Access Violation"},
        {0xC000008Eu, "Divide By Zero"},       {0xC0000094u, "Integer Divide By Zero"},
        {0xC00000FDu, "Stack Overflow"},       {0xC000013Au, "Control-C Exit"},
        {0xE06D7363u, "Unknown (&HE06D7363)"}, {0x1Fu, "Unknown (&H0000001F)"},
        {0u, "Unknown (&H00000000)"},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(exc::GetExceptionText(code), text) << code;
    EXPECT_EQ(exc::exceptionLogText(0xC0000005u),
              "Error 10000 (ExceptionHandler): Access Violation");
}

TEST(UpdaterExceptionTexts, SignalsAndTheirCodesMapOntoTheTable) {
    struct Case {
        int signal;
        int siCode;
        bool nearStack;
        const char* text;
    };
    // For SIGFPE, SIGBUS and SIGILL the signal's code picks the text. For SIGSEGV the nearStack
    // flag does: the same SEGV_MAPERR reads as a stack overflow with it and an access violation
    // without it.
    const Case cases[] = {
        {SIGFPE, FPE_INTDIV, false, "Integer Divide By Zero"},
        {SIGFPE, FPE_INTOVF, false, "Integer Overflow"},
        {SIGFPE, FPE_FLTDIV, false, "Divide By Zero"},
        {SIGFPE, FPE_FLTOVF, false, "Float Overflow"},
        {SIGFPE, FPE_FLTUND, false, "Float Underflow"},
        {SIGFPE, FPE_FLTRES, false, "Floating Point Inexact Result"},
        {SIGFPE, FPE_FLTINV, false, "Invalid Operation"},
        {SIGFPE, FPE_FLTSUB, false, "Array Bounds Exceeded"},
        {SIGSEGV, SEGV_MAPERR, false, "Access Violation"},
        {SIGSEGV, SEGV_ACCERR, false, "Access Violation"},
        {SIGSEGV, SEGV_MAPERR, true, "Stack Overflow"},
        {SIGBUS, BUS_ADRALN, false, "Data Type Misalignment"},
        {SIGBUS, BUS_ADRERR, false, "In Page Error"},
        {SIGILL, ILL_ILLOPC, false, "Illegal Instruction"},
        {SIGILL, ILL_PRVOPC, false, "Privileged Instruction"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exc::GetExceptionText(exc::exceptionCodeOf(c.signal, c.siCode, c.nearStack)),
                  c.text)
            << c.signal << "/" << c.siCode;
    }
}

// A real fault: the child installs the handler twice (once counts), writes through a wild
// pointer and dies of the signal; the day's errors file holds the handler's line.
TEST(UpdaterExceptionDeathTest, SegmentationFaultLeavesItsLineInTheErrorsFile) {
    // The fast style forks without running the test again from its start, so the child inherits
    // the folders and globals prepared here.
    GTEST_FLAG_SET(death_test_style, "fast");
    brivon::test::CoreGlobals globals;
    // The forked child writes where the parent reads.
    const QString program =
        brivon::test::TestEnvironment::scratchDir() + QStringLiteral("/fault-program");
    QDir(program).removeRecursively();
    QDir().mkpath(program);
    brivon::App::setPath(program);
    // Parent and child both clear the logs path and set the same program path, so they arrive at
    // the same errors file.
    brivon::GenProperties.LogsPath.clear();
    const QString errors = brivon::ErrorsFile(QDate::currentDate());
    QFile::remove(errors);
    // The child has to die of SIGSEGV itself. Exit code 3 would mean the handler was not installed
    // and 4 that the write did not fault; neither satisfies KilledBySignal. The volatile pointer
    // keeps the compiler from dropping the write to address 16.
    EXPECT_EXIT(
        {
            brivon::App::setPath(program);
            brivon::GenProperties.LogsPath.clear();
            exc::InstallExceptionFilter();
            exc::InstallExceptionFilter();
            if (!exc::ExceptionFilterInstalled()) std::_Exit(3);
            volatile int* wild = reinterpret_cast<volatile int*>(std::uintptr_t{16});
            *wild = 1;
            std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    QFile file(errors);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << errors.toStdString();
    const QString text = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(
        text.contains(QStringLiteral(" > Error 10000 (ExceptionHandler): Access Violation\r\n")))
        << text.toStdString();
    // One occurrence shows that the second install did not make the handler log the fault twice.
    EXPECT_EQ(text.count(QStringLiteral("ExceptionHandler")), 1);
}

}  // namespace
