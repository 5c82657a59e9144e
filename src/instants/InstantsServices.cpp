/*
 * Keeps one shared set of hooks, created empty on first call; RunModal falls back to exec without
 * one.
 */
#include "instants/InstantsServices.h"

#include <QDialog>

namespace brivon {

InstantsServices& instantsServices() {
    static InstantsServices services;
    return services;
}

int RunModal(QDialog* dialog) {
    if (instantsServices().runModal) return instantsServices().runModal(dialog);
    return dialog->exec();
}

}  // namespace brivon
