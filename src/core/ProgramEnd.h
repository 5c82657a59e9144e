#pragma once
// Ending the process at once, without the orderly termination: the start-up checks, the error
// window's "End Program" button and a few fatal conditions. Log files are closed after every
// entry, so nothing is lost; windows unloaded before the end are destroyed (running what they do
// as they unload), the settings store is synced and the process exits.
//
// Tests install a handler that records the end instead of exiting; callers then return at once
// (ProgramEnded() tells a long sequence such as the start-up to stop).

#include <functional>

namespace brivon {

void EndProgramNow(int exitCode = 0);
bool ProgramEnded();
// Forgets an end recorded by a test handler (the next start begins afresh).
void ResetProgramEnded();

using ProgramEndHandler = std::function<void(int exitCode)>;
// An empty handler restores the real end of the process.
void setProgramEndHandler(ProgramEndHandler handler);

}  // namespace brivon
