#pragma once
// What the palette's windows ask of the program around them, filled by InstallInstants and
// replaced by tests: showing a dialog modally, the orderly end (and restart) of the program,
// and the error window's answer to a playback-system error. UI thread only.

#include <QString>
#include <functional>

class QDialog;

namespace brivon {

struct InstantsServices {
    // Shows the dialog modally and answers its result; empty: QDialog::exec.
    std::function<int(QDialog* dialog)> runModal;
    // TerminateProgram(stopStudio, restart); empty: nothing ends.
    std::function<void(bool stopStudio, bool restart)> terminateProgram;
    // Shows the text in the error window and waits; 1 means carry on. Empty: carry on.
    std::function<int(const QString& text)> errorWindowChoice;
};
InstantsServices& instantsServices();

// instantsServices().runModal, or exec.
int RunModal(QDialog* dialog);

}  // namespace brivon
