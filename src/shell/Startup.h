#pragma once
// The studio program's start-up sequence (Main) and its orderly end and restart
// (TerminateProgram). Main runs on the event loop; a restart runs it again from the event loop
// once the handler that asked for it has returned.

#include <QString>

#include "platform/OleDate.h"

namespace brivon {

inline OleDate ProgramStartTime;
inline bool MotherStationState = false;

void Main();

// "Software\Brivon Tessaron\InstanceFolders\" + GetInstanceName(), and its "\Internet Updater".
void SetRegistryRoots();
// The program folder's own name, blanks as "_", in capitals (empty at a drive's root).
QString GetInstanceName();
QString GetInstanceName(const QString& programFolder);

// Writes its step and deletes the two close-request files.
void ClearCloseRequests();
// Appends "Brivon Tessaron closed at " and the time to both close-request files.
void WriteCloseRequests();
// "BNTNBACKUP.JCL" and "BNTNFTP.JCL" in the program folder.
QString BackupCloseRequestFile();
QString UpdaterCloseRequestFile();

// Whether the commercial synchro broadcaster is present; starts it when it is.
bool CheckMotherStation();

// Starts a companion program of the program folder by its absolute path, without arguments and
// without a shell; unless `normalWindow`, the program is told to start minimised through the
// environment (BRIVON_START_MINIMIZED=1).
bool StartCompanion(const QString& fileName, QString* error = nullptr, bool normalWindow = false);

void TerminateProgram(bool StopStudio, bool Restart);
// The end that a system shutdown or a service stop asks for (SIGTERM, SIGINT): TerminateProgram
// without a question, once the start-up has finished when it is still running.
void RequestTermination();

}  // namespace brivon
