/*
 * Holds one process-wide check that each AskAccess call consults as it then stands.
 */
#include "core/AccessHook.h"

namespace brivon {

namespace {
AccessCheck g_check;
}

void setAccessCheck(AccessCheck check) { g_check = std::move(check); }

bool AskAccess(const QString& privilegeCode) { return g_check ? g_check(privilegeCode) : true; }

}  // namespace brivon
