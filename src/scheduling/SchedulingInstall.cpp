#include "scheduling/SchedulingInstall.h"

#include "scheduling/Scheduler.h"
#include "shell/StartupServices.h"

namespace brivon {

void InstallScheduling() {
    StartupServices& s = startupServices();
    s.removeWaits = Scheduler::RemoveWaits;
    s.checkVoiceTrackFolders = Scheduler::CheckVoiceTrackFolders;
}

}  // namespace brivon
