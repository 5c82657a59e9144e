#pragma once
// The import of an older installation's data: the user names a folder, the wizard recognises the
// data set by the names of its files (matched without regard to case), the user picks the areas
// in the selection window, and the import of that data set runs. The window stays loaded, hidden,
// while the import runs (the songs import reads its thorough-check box); every way out shows the
// control panel again and unloads the wizard. UI thread only.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>

namespace brivon {

class CFormEx;

class frmImportDatabaseWizard : public QWidget {
    Q_OBJECT
public:
    // The data sets, as CheckIfBackupExists answers.
    enum Kind : qint16 {
        kNone = 0,
        kBrivon15 = 1,        // 1.5-era files: no importer
        kBrivon2 = 2,         // the second generation
        kOtherProduct = 3,    // the other product's MEDIA.MDB: no importer
        kPreviousVersion = 4  // the previous version's main database
    };

    frmImportDatabaseWizard();
    ~frmImportDatabaseWizard() override;
    static frmImportDatabaseWizard* instance();
    static bool loaded();
    // The control panel's opener.
    static void open();
    // Whether the songs import checks the files' lengths: the loaded wizard's box.
    static bool thoroughCheck();

    // Recognises the data set in `folder`, sets the thirteen area flags (ReplaceDatabases is left
    // alone) and writes the language text of the finding into `description`. The flags keep
    // their values when the folder does not exist.
    qint16 CheckIfBackupExists(const QString& folder, QString& description);
    qint16 DatabaseKind() const { return m_kind; }

    void txtDatabaseFolder_Change();
    void cmdGetFile_Click();
    void cmdStartSearch_Click();
    void cmdCancel_Click();

    QLabel* lblImportAnotherDatabaseTitle;
    QLabel* lblPleaseSelectDatabase;
    QLineEdit* txtDatabaseFolder;
    QPushButton* cmdGetFile;
    QLabel* lblFoundDatabase;
    QCheckBox* chkThoroughCheck;
    QPushButton* cmdStartSearch;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Back to the control panel, the wizard unloaded.
    void leave();
    // Runs the import of the recognised kind: true when it failed.
    bool runImport(const QString& folder);
    // Whether the chosen areas' old files read whole (reported when not).
    bool sourcesReadable(const QString& folder);

    qint16 m_kind = kNone;
    std::unique_ptr<CFormEx> m_formEx;
};

}  // namespace brivon
