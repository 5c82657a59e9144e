#include "core/ProgramEnd.h"

#include <unistd.h>

#include <cstdio>

namespace brivon {

namespace {
ProgramEndHandler g_handler;
bool g_ended = false;
}  // namespace

void EndProgramNow(int exitCode) {
    g_ended = true;
    if (g_handler) {
        g_handler(exitCode);
        return;
    }
    std::fflush(nullptr);
    ::_exit(exitCode);
}

bool ProgramEnded() { return g_ended; }
void ResetProgramEnded() { g_ended = false; }
void setProgramEndHandler(ProgramEndHandler handler) { g_handler = std::move(handler); }

}  // namespace brivon
