#pragma once
// The generic wait box of long jobs: a message (MainLabel) and a progress bar (ProgressBar) that
// the caller drives; no buttons and no logic of its own. Callers show it modeless (optionally
// owned by their window, so it stays above it), write into it, let pending events run, and hide
// it; hiding keeps what it shows, closing unloads it, so the next use starts from the design
// captions. One instance in the program.

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace brivon {

class frmGen_PleaseWait : public QWidget {
    Q_OBJECT
public:
    frmGen_PleaseWait();
    static frmGen_PleaseWait* instance();
    static bool loaded();

    // Shows the box modeless in front of `owner` (the program's front when null).
    void ShowModeless(QWidget* owner = nullptr);

    QLabel* ShortcutCaption1;
    QLabel* MainLabel;
    QProgressBar* ProgressBar;

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace brivon
