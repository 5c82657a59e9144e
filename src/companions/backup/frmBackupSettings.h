#pragma once
// The backup settings window, opened modally from the main window: the three target folders
// with their switches, the hours between backups and the days a backup stays. OK stores the
// record (refusing hours below 1 and days below 0, naming the field); Cancel keeps it. UI thread
// only.

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace brivon {

namespace ui {
class UpDown;
}

class frmBackupSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmBackupSettings(QWidget* owner = nullptr);
    ~frmBackupSettings() override;

    void Form_Load();
    void LoadScreenUpdate();
    // False (nothing copied) when a number is refused; the message names the field.
    bool SaveScreenUpdate();
    void cmdPrimaryBrowse_Click();
    void cmdSecondaryBrowse_Click();
    void cmdMirrorBrowse_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The leading number of a text (blanks skipped), rounded half to even; none outside the
    // 16-bit range. A text without a number gives 0.
    static std::optional<qint16> leadingInteger(const QString& text);
    // A chosen folder past the root ends with "/".
    static QString chosenFolderText(const QString& chosen);

    QGroupBox* frBackupPrimary;
    QCheckBox* chkBackupEnablePrimary;
    QLabel* lblPrimaryFolderInfo;
    QPushButton* cmdPrimaryBrowse;
    QGroupBox* frBackupSecondary;
    QCheckBox* chkBackupEnableSecondary;
    QLabel* lblSecondaryFolderInfo;
    QPushButton* cmdSecondaryBrowse;
    QGroupBox* frBackupMirror;
    QCheckBox* chkBackupEnableMirror;
    QLabel* lblMirrorFolderInfo;
    QPushButton* cmdMirrorBrowse;
    QLabel* lblBackupHoursInterval;
    QLineEdit* txtHoursInterval;
    ui::UpDown* UpdHoursInterval;
    QLabel* lblBackupMaxNumber;
    QLineEdit* txtMaxBackups;
    ui::UpDown* UpdMaxBackups;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void browse(QLabel* label);
};

}  // namespace brivon
