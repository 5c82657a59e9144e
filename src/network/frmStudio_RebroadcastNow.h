#pragma once
// The choice before a rebroadcast started by hand: the source (line 1-3 or the internet stream,
// as the settings enable them and the user may change them), whether programmed spots play, and
// the answer in Tag ("1" start, "2" cancel). The buttons are set again from the settings each
// time the dialog becomes active. UI thread only.

#include <QDialog>
#include <QPointer>
#include <optional>

class QGroupBox;

namespace brivon {

namespace ui {
class EnhancedButton;
}

class frmStudio_RebroadcastNow : public QDialog {
    Q_OBJECT
public:
    explicit frmStudio_RebroadcastNow(QWidget* parent = nullptr);
    static frmStudio_RebroadcastNow* instance();
    // Unloads the dialog (after a cancel).
    static void unload();

    void ActivateButtons();

    QGroupBox* Frame1;
    ui::EnhancedButton *cmdPlayLine1, *cmdPlayLine2, *cmdPlayLine3, *cmdInternetStream,
        *cmdRebroadcastNow, *cmdPlayProgrammedSpots, *cmdCancel;
    QString Tag;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// Fills the studio's askRebroadcastNow with this dialog.
void InstallRebroadcastNow();

}  // namespace brivon
