/*
 * Hands each reported error text to the frmError instance, looked up at that moment.
 */
#include "shell/SharedDialogs.h"

#include "core/ErrorReporter.h"
#include "shell/frmError.h"

namespace brivon {

void InstallSharedDialogs() {
    setErrorWindowHandler([](const QString& text) { frmError::instance()->AddError(text); });
}

}  // namespace brivon
