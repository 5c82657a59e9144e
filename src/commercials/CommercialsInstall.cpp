#include "commercials/CommercialsInstall.h"

#include "commercials/SPOTS_DataModule.h"
#include "shell/StartupServices.h"

namespace brivon {

void InstallCommercialsScreens() {
    startupServices().getDefaultCategory = [] { SPOTS_DataModule::GetDefaultCategory(); };
}

}  // namespace brivon
