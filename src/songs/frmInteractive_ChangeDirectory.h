#pragma once
// "Change file location": the new folder for the selected songs' audio files, and whether the
// files are to be copied there and then deleted from their old folder. It writes nothing; the
// caller reads Tag ("1" OK, "2" Cancel or the close box), txtDirectory and the two boxes. One
// window for the run, hidden when it closes, keeping its folder and boxes. UI thread only.

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "core/CAnchors.h"

namespace brivon {

class frmInteractive_ChangeDirectory : public QDialog {
    Q_OBJECT
public:
    frmInteractive_ChangeDirectory();
    static frmInteractive_ChangeDirectory* instance();
    static bool loaded();

    void cmdFindDir_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // Where the folder picker starts: with a station computer, the folder this computer maps
    // for it; otherwise the picker's own default (empty).
    static QString pickerStart();
    // The picker itself (tests put their own in): owner, prompt, start folder -> the chosen
    // folder, empty when cancelled.
    using Picker = std::function<QString(QWidget*, const QString&, const QString&)>;
    static void setPicker(Picker picker);

    QLabel* lblChangeFileLocation;
    QGroupBox* Frame1;
    QLineEdit* txtDirectory;
    QPushButton* cmdFindDir;
    QCheckBox* chkCopyFilesToThisDir;
    QCheckBox* chkDeleteOldFiles;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    CAnchors m_anchors;
};

}  // namespace brivon
