/*
 * Hands out one shared set of hooks, built empty at the first call, by reference so that it can be
 * filled in.
 */
#include "onair/panels/StudioCommandServices.h"

namespace brivon::onair {

StudioCommandServices& studioCommandServices() {
    static StudioCommandServices services;
    return services;
}

}  // namespace brivon::onair
