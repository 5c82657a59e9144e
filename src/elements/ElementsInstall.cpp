#include "elements/ElementsInstall.h"

#include "elements/frmElements_Index.h"
#include "shell/ShellJumps.h"

namespace brivon {

void InstallElementsScreens() {
    // The argument is the element kind the index is to list.
    ShellJumps::setOpener(QStringLiteral("frmElements_Index"), [](const QVariant& kind) {
        frmElements_Index* index = frmElements_Index::instance();
        index->InitDatabase(kind.toInt());
        index->show();
        index->raise();
    });
}

}  // namespace brivon
