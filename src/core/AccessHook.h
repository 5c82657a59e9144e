#pragma once
// The rights check as the core's windows ask it: the navigation shell's GainAccess, wired in by
// the program's entry point. Until it is wired, every right is granted (as with user security
// off). UI thread only.

#include <QString>
#include <functional>

namespace brivon {

using AccessCheck = std::function<bool(const QString& privilegeCode)>;
// An empty function restores "every right granted".
void setAccessCheck(AccessCheck check);
// True when the current user may act; the check itself may offer its log-in window.
bool AskAccess(const QString& privilegeCode);

}  // namespace brivon
