#pragma once
// The updater's last line of defence against a processor fault. A fault cannot be resumed on
// Linux, so the handler (SIGSEGV, SIGBUS, SIGFPE, SIGILL, on an alternate stack) maps the signal
// and its si_code onto the exception code and text of the table below, appends
// "Error 10000 (ExceptionHandler): <text>" to the day's errors file with async-signal-safe calls
// only (the file's path is prepared at install and kept current by a timer), and ends the program
// with the signal; the studio starts it again.

#include <QString>
#include <cstdint>

namespace brivon::MExceptionHandler {

inline constexpr int kExceptionErrorNumber = 10000;

// The exception codes the table knows.
inline constexpr std::uint32_t kDataTypeMisalignment = 0x80000002u;
inline constexpr std::uint32_t kAccessViolation = 0xC0000005u;
inline constexpr std::uint32_t kInPageError = 0xC0000006u;
inline constexpr std::uint32_t kIllegalInstruction = 0xC000001Du;
inline constexpr std::uint32_t kArrayBoundsExceeded = 0xC000008Cu;
inline constexpr std::uint32_t kFloatDivideByZero = 0xC000008Eu;
inline constexpr std::uint32_t kFloatInexactResult = 0xC000008Fu;
inline constexpr std::uint32_t kFloatInvalidOperation = 0xC0000090u;
inline constexpr std::uint32_t kFloatOverflow = 0xC0000091u;
inline constexpr std::uint32_t kFloatUnderflow = 0xC0000093u;
inline constexpr std::uint32_t kIntegerDivideByZero = 0xC0000094u;
inline constexpr std::uint32_t kIntegerOverflow = 0xC0000095u;
inline constexpr std::uint32_t kPrivilegedInstruction = 0xC0000096u;
inline constexpr std::uint32_t kStackOverflow = 0xC00000FDu;

// Installs the handler once; later calls do nothing. Ignores every failure.
void InstallExceptionFilter();
bool ExceptionFilterInstalled();

// The text of an exception code: the table's, or "Unknown (&H" + eight upper-case hex digits + ")".
QString GetExceptionText(std::uint32_t code);
// The exception code of a fault signal with its si_code; `nearStack` tells a segmentation fault
// at the stack's guard (a stack overflow) from other access violations.
std::uint32_t exceptionCodeOf(int signal, int siCode, bool nearStack);
// The line the handler writes after the time: "Error 10000 (ExceptionHandler): " + text.
QString exceptionLogText(std::uint32_t code);

// Re-reads the errors file's path and the day's start (the install does it; a timer each minute).
void prepareErrorsFile();

}  // namespace brivon::MExceptionHandler
