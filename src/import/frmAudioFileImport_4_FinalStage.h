#pragma once
// The import wizard's last step: auto-cue or a standard mix time, the start of the import, its
// progress and the two result lists; OK or Cancel ends the wizard and shows its caller again.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

#include "import/frmAudioFileImport_4_Importer.h"

namespace brivon {

class frmAudioFileImport_4_FinalStage : public QWidget,
                                        public frmAudioFileImport_4_Importer::ImportProgressView {
    Q_OBJECT
public:
    frmAudioFileImport_4_FinalStage();
    static frmAudioFileImport_4_FinalStage* instance();
    static bool loaded();

    void LoadValues();
    void SaveValues();

    // The import's view of this window.
    bool autoCue() const override;
    void setProgressRange(qint64 maximum) override;
    void setProgress(qint64 value) override;
    void setTrackCount(const QString& caption) override;
    void clearFilesOK() override;
    void addFileOK(const QString& line) override;
    void addFileCorrupt(const QString& line) override;
    bool cancelled() const override;

    QLabel* lblImportFinalStage;
    QGroupBox* frMixingOptions;
    QRadioButton* optStandardMix;
    QLineEdit* txtMixtime;
    QSpinBox* updMixtime;
    QLabel* lblSec;
    QRadioButton* optAutoCue;
    QPushButton* cmdAutoCueOptions;
    QGroupBox* frImportProgress;
    QProgressBar* pbLoadProgress;
    QLabel* lblImportTrackCount;
    QGroupBox* frFilesAdding;
    QLabel* lblImportFilesAdded;
    QListWidget* lstFilesOK;
    QLabel* lblImportFilesNotAdded;
    QListWidget* lstFilesCorrupt;
    QPushButton* cmdSaveTextFile;
    QPushButton* CMDQABACK1;
    QPushButton* cmdStartImport;
    QPushButton* cmdCancel;
    QPushButton* cmdOK;

    void cmdStartImport_Click();
    void closeWizard();
    // Writes both result lists to a text file; false when it could not be written.
    bool saveResults(const QString& path) const;

private:
    void cmdSaveTextFile_Click();
};

}  // namespace brivon
