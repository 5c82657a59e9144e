#pragma once
// The folder presets: named root folders (tblAudioFilePresets) that the extra directs page and
// the playlist editor's browser offer. Shown modally; OK and the close box only hide it. The
// outcome of the last change made in any opening is kept program-wide in SelectedPresetID, which
// the opener reads after the window has closed. UI thread only.

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <functional>

namespace brivon::ui {
class EnhancedButton;
}

namespace brivon::onair {

class frmStudio_FolderPresets : public QDialog {
    Q_OBJECT
public:
    explicit frmStudio_FolderPresets(QWidget* parent = nullptr);

    // The AUID of the preset added last, -1 after a rename, delete or clean-up, 0 until the first
    // change since the program started. Neither opening nor closing the window resets it.
    static double SelectedPresetID;

    void RefreshList(bool keepIdOnly);
    void UpdateToolTipText();
    qint32 chosenId() const;

    void cmdAddFolderPreset_Click();
    void cmdRename_Click();
    void cmdDeleteFilePreset_Click();
    void cmdClearNonExistent_Click();

    // The folder picker and the title box; tests answer them without a window.
    std::function<QString(const QString& title)> browseForFolder;
    std::function<QString(const QString& prompt, const QString& defaultText)> askInput;

    QLabel* cmdEditPresetFolders;
    QLabel* Image1;
    QListWidget* lstFolderPresets;
    ui::EnhancedButton* cmdAddFolderPreset;
    ui::EnhancedButton* cmdRename;
    ui::EnhancedButton* cmdDeleteFilePreset;
    ui::EnhancedButton* cmdClearNonExistent;
    ui::EnhancedButton* cmd_OK;

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace brivon::onair
