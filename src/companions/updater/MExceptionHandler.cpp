/*
 * Turns a fatal processor signal into one line of the day's errors file and then lets that signal
 * end the process. The work is split in two: ordinary code puts the file path, the day's start and
 * the clock offset into fixed globals, at install and then once a minute, and the signal handler
 * reads those globals, builds its line in a buffer on its own stack and writes it with plain
 * system calls. The code table and the text builder serve both the handler and the QString
 * functions, so the wording is the same in both.
 */
#include "companions/updater/MExceptionHandler.h"

#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <ctime>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "platform/Clock.h"

namespace brivon::MExceptionHandler {

namespace {

struct CodeText {
    std::uint32_t code;
    const char* text;
};

// Searched from the top by addExceptionText. It is a compile-time constant, so the handler can
// read it at any moment, with nothing to initialise first.
constexpr CodeText kTexts[] = {
    {0x80000001u, "Guard Page Violation"},
    {kDataTypeMisalignment, "Data Type Misalignment"},
    {0x80000003u, "Breakpoint"},
    {0x80000004u, "Single Step"},
    {kAccessViolation, "Access Violation"},
    {kInPageError, "In Page Error"},
    {0xC0000008u, "Invalid Handle"},
    {kIllegalInstruction, "Illegal Instruction"},
    {0xC0000025u, "Non Continuable Exception"},
    {0xC0000026u, "Invalid Disposition"},
    {kArrayBoundsExceeded, "Array Bounds Exceeded"},
    {0xC000008Du, "Float Denormal Operand"},
    {kFloatDivideByZero, "Divide By Zero"},
    {kFloatInexactResult, "Floating Point Inexact Result"},
    {kFloatInvalidOperation, "Invalid Operation"},
    {kFloatOverflow, "Float Overflow"},
    {0xC0000092u, "Float Stack Check"},
    {kFloatUnderflow, "Float Underflow"},
    {kIntegerDivideByZero, "Integer Divide By Zero"},
    {kIntegerOverflow, "Integer Overflow"},
    {kPrivilegedInstruction, "Privileged Instruction"},
    {kStackOverflow, "Stack Overflow"},
    {0xC000013Au, "Control-C Exit"},
};

// Each entry has its own case in exceptionCodeOf; a signal added here without one would be logged
// with code 0.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// A fault this close to the interrupted stack pointer is the stack running into its guard.
constexpr std::uintptr_t kStackGuardReach = 256 * 1024;

// Set at the end of the install body, so an install broken off by an exception can be tried again.
bool g_installed = false;

// Prepared outside the handler: the errors file's path, the prefix of its line and the clock.
char g_errorsFile[4096] = {};
volatile std::time_t g_dayStart = 0;    // local midnight of the file's day, in system seconds
volatile std::time_t g_clockShift = 0;  // the program clock's offset from the system's

// Async-signal-safe text building into a fixed buffer.
struct SafeText {
    char data[256] = {};
    std::size_t size = 0;
    // Stops at 255 characters and drops the rest. The array starts zero-filled and its last byte
    // is not written, so data stays terminated.
    void add(const char* s) {
        while (*s && size + 1 < sizeof data) data[size++] = *s++;
    }
    // Writes the last two decimal digits: 7 gives "07" and 123 gives "23". The number must not be
    // negative, which is why onFault raises a negative time to 0 first.
    void addTwoDigits(long n) {
        const char digits[3] = {static_cast<char>('0' + (n / 10) % 10),
                                static_cast<char>('0' + n % 10), '\0'};
        add(digits);
    }
};

void addExceptionText(SafeText& out, std::uint32_t code) {
    for (const CodeText& t : kTexts) {
        if (t.code == code) {
            out.add(t.text);
            return;
        }
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    char hex[9] = {};
    // Goes from the highest four bits (shift 28) to the lowest (shift 0), so 0x1A gives
    // "0000001A". The ninth element stays zero and ends the string.
    for (int i = 0; i < 8; ++i) hex[i] = kHex[(code >> (28 - 4 * i)) & 0xF];
    out.add("Unknown (&H");
    out.add(hex);
    out.add(")");
}

bool faultNearStack(const siginfo_t* info, const void* context) {
    if (!info || !context) return false;
    const auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const auto* uc = static_cast<const ucontext_t*>(context);
    std::uintptr_t sp = 0;
#if defined(__x86_64__)
    sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    sp = static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
#else
    (void)uc;
#endif
    // On other processors sp stays 0 and the answer is false, so a stack overflow there is logged
    // as an access violation.
    if (sp == 0) return false;
    // The smaller address is taken from the larger, since an unsigned difference would wrap
    // otherwise. A fault 4096 bytes below the stack pointer counts as near; one exactly 262144
    // bytes away does not.
    const std::uintptr_t distance = addr > sp ? addr - sp : sp - addr;
    return distance < kStackGuardReach;
}

void onFault(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const std::uint32_t code = exceptionCodeOf(signal, info ? info->si_code : 0,
                                               signal == SIGSEGV && faultNearStack(info, context));
    SafeText line;
    const std::time_t now = std::time(nullptr) + g_clockShift;
    long seconds = static_cast<long>(now - g_dayStart);
    if (seconds < 0) seconds = 0;
    // With 45296 seconds since the day's start the three parts are 12, 34 and 56. The remainder by
    // 24 covers a fault after midnight but before the next refresh: 86430 seconds gives 00:00:30,
    // still written to the file prepared last.
    line.addTwoDigits((seconds / 3600) % 24);
    line.add(":");
    line.addTwoDigits((seconds / 60) % 60);
    line.add(":");
    line.addTwoDigits(seconds % 60);
    line.add(" > Error 10000 (ExceptionHandler): ");
    addExceptionText(line, code);
    line.add("\r\n");
    // An empty path means that none has been prepared; the line is dropped then, but the signal
    // still ends the program.
    if (g_errorsFile[0]) {
        const int fd = ::open(g_errorsFile, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const ssize_t written = ::write(fd, line.data, line.size);
            (void)written;
            ::close(fd);
        }
    }
    errno = savedErrno;
    // The handler was installed to run once: the default action ends the program with the signal.
    ::raise(signal);
}

}  // namespace

std::uint32_t exceptionCodeOf(int signal, int siCode, bool nearStack) {
    switch (signal) {
        case SIGSEGV:
            return nearStack ? kStackOverflow : kAccessViolation;
        case SIGBUS:
            return siCode == BUS_ADRALN ? kDataTypeMisalignment : kInPageError;
        case SIGFPE:
            switch (siCode) {
                case FPE_INTDIV:
                    return kIntegerDivideByZero;
                case FPE_INTOVF:
                    return kIntegerOverflow;
                case FPE_FLTDIV:
                    return kFloatDivideByZero;
                case FPE_FLTOVF:
                    return kFloatOverflow;
                case FPE_FLTUND:
                    return kFloatUnderflow;
                case FPE_FLTRES:
                    return kFloatInexactResult;
                case FPE_FLTSUB:
                    return kArrayBoundsExceeded;
                // Takes an invalid operation together with every si_code not listed above.
                default:
                    return kFloatInvalidOperation;
            }
        case SIGILL:
            return siCode == ILL_PRVOPC || siCode == ILL_PRVREG ? kPrivilegedInstruction
                                                                : kIllegalInstruction;
        default:
            return 0;
    }
}

QString GetExceptionText(std::uint32_t code) {
    SafeText text;
    addExceptionText(text, code);
    return QString::fromLatin1(text.data, static_cast<qsizetype>(text.size));
}

QString exceptionLogText(std::uint32_t code) {
    return QStringLiteral("Error %1 (ExceptionHandler): ").arg(kExceptionErrorNumber) +
           GetExceptionText(code);
}

void prepareErrorsFile() {
    skipOnError("in brivonupdater.MExceptionHandler.prepareErrorsFile ", [] {
        const QDateTime now = Clock::now();
        QString path = ErrorsFile(now.date());
        // As the errors file itself does: a log folder that is not there is never made.
        if (!QFileInfo(LogsFolder()).isDir())
            path = App::path() + QStringLiteral("/Logs/Users & Security/") +
                   QFileInfo(path).fileName();
        // The handler's open can create a missing file but not a missing folder, so the folder is
        // made here.
        QDir().mkpath(QFileInfo(path).path());
        const QByteArray bytes = QFile::encodeName(path);
        // Program time minus system time in whole seconds; the handler adds it to time() and so
        // gets the program clock without calling Qt.
        const std::time_t shift = static_cast<std::time_t>(
            (Clock::msecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) / 1000);
        const std::time_t dayStart =
            static_cast<std::time_t>(QDateTime(now.date(), QTime(0, 0)).toSecsSinceEpoch());
        // Written while the handler may read it: keep the old path until the new one fits.
        if (bytes.isEmpty() || bytes.size() >= static_cast<qsizetype>(sizeof g_errorsFile)) return;
        // The first byte doubles as the mark of a usable path: it is cleared before the rest is
        // copied and filled in last, because onFault takes an empty string as no path.
        g_errorsFile[0] = '\0';
        std::memcpy(g_errorsFile + 1, bytes.constData() + 1, static_cast<size_t>(bytes.size() - 1));
        g_errorsFile[bytes.size()] = '\0';
        g_dayStart = dayStart;
        g_clockShift = shift;
        g_errorsFile[0] = bytes[0];
    });
}

bool ExceptionFilterInstalled() { return g_installed; }

void InstallExceptionFilter() {
    if (g_installed) return;
    skipOnError("in brivonupdater.MExceptionHandler.InstallExceptionFilter ", [] {
        prepareErrorsFile();
        // Static because the kernel keeps using this memory after the function has returned. An
        // overflowed stack has no room for the handler, so it needs one of its own; sigaltstack
        // sets it for the calling thread.
        static char alternateStack[64 * 1024];
        stack_t ss{};
        ss.ss_sp = alternateStack;
        ss.ss_size = sizeof alternateStack;
        ::sigaltstack(&ss, nullptr);
        struct sigaction action {};
        action.sa_sigaction = onFault;
        // SA_SIGINFO delivers the si_code and the registers, SA_ONSTACK selects the alternate
        // stack, and SA_RESETHAND restores the default action on entry, so the raise at the
        // handler's end terminates the program instead of entering the handler again.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (int s : kSignals) ::sigaction(s, &action, nullptr);
        // Without an application object there is no timer, and the path stays the one prepared
        // above.
        if (auto* app = QCoreApplication::instance()) {
            auto* timer = new QTimer(app);
            QObject::connect(timer, &QTimer::timeout, timer, [] { prepareErrorsFile(); });
            timer->start(60 * 1000);
        }
        g_installed = true;
    });
}

}  // namespace brivon::MExceptionHandler
