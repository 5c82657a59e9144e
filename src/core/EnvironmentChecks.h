#pragma once
// The checks of the computer the studio runs on, made early in the start-up: the program folder
// must not lie on a network file system, the screen must be large enough, a copy already running
// is brought to the front instead of starting a second one, the workstation program must not run
// from the same folder, and the program's date and time forms must be ones it reads back.
// Each either returns and lets the start-up go on, or ends the program at once (EndProgramNow).

#include <QSize>
#include <QString>
#include <functional>

class QLocalServer;

namespace brivon {

// --- Network file system ---------------------------------------------------------------------
// Whether a statfs() file-system type is a network one (NFS, SMB/CIFS, AFS, Coda, NCP, 9P...).
bool IsNetworkFileSystemType(long fsType);
// Whether a folder is a network path: written as one ("\\server\share", "//server/share") or on
// a network file system.
bool IsNetworkPath(const QString& folder);

// --- Screen ----------------------------------------------------------------------------------
struct ScreenInfo {
    QSize pixels;
    double logicalDpi = 96;
};
// "OK", or the resolution as "800x600" when it is too low. Writes one debug line. Ends the
// program itself after its message in the large-fonts case.
QString CheckScreenResolution();
QString CheckScreenResolution(const ScreenInfo& screen);
// Tests and unattended runs may stand in for the real screen.
void setScreenProbe(std::function<ScreenInfo()> probe);

// --- Previous copy ---------------------------------------------------------------------------
// Whether another copy of this program file runs (it listens on the program's local socket).
bool PreviousInstanceRunning();
// Asks the running copy to bring its window to the front; ends this copy when it did, returns
// when it has no window to show.
void ActivatePreviousInstance();
// Starts listening for later copies. Called once the checks have passed.
void ListenForLaterInstances();
void StopListeningForLaterInstances();
// The local socket name of this program file for this user.
QString InstanceSocketName();

// --- Workstation program ---------------------------------------------------------------------
// Ends the program after its message when "BNTN1-WS.EXE" runs from the program folder.
void CheckRunningInstance();
// Whether a process runs whose executable is `path` (compared without regard to case).
bool ProcessRunsFrom(const QString& path);

// --- Date and time format ---------------------------------------------------------------------
enum class DateFormatVerdict { European, American, Refused };
// The verdict on a short date picture and a time separator for the reference moment
// 25 November 2006 17:00.
DateFormatVerdict JudgeDateTimeFormat(const QString& shortDatePicture,
                                      const QString& timeSeparator);
// Writes its step; shows the warning window (whose button ends the program) when refused.
void CheckDateTimeFormat();
void CheckDateTimeFormat(const QString& shortDatePicture, const QString& timeSeparator);

}  // namespace brivon
