#pragma once
// CoreGlobals and the shell's own settable state: the start-up services, the navigation hooks,
// the window openers, the log-in prompt and the current user. Header-only, for tests that link
// the shell.

#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"
#include "support/CoreGlobals.h"

namespace brivon::test {

class ShellGlobals : public CoreGlobals {
public:
    ShellGlobals() = default;
    ~ShellGlobals() {
        startupServices() = StartupServices{};
        navigationHooks() = NavigationHooks{};
        ShellJumps::clear();
        setLoginPrompt({});
        setCurrentUserListener({});
        ClearUser();
    }
};

}  // namespace brivon::test
