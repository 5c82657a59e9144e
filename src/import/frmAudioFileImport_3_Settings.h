#pragma once
// The import wizard's third step: how the songs about to be imported are categorised, and what
// is taken from their tags and file names. The choices are kept per installation under the
// registry instance key ("SongImport ..."); Next hands the import one settings record, so that
// nothing reads this window while it is hidden.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "import/frmAudioFileImport_4_Importer.h"

namespace brivon {

class frmAudioFileImport_3_Settings : public QWidget {
    Q_OBJECT
public:
    frmAudioFileImport_3_Settings();
    static frmAudioFileImport_3_Settings* instance();
    static bool loaded();

    void FillCombos();
    void GetSelectionSettings();
    void SaveTheseSettings();
    // The controls' current choices as the import takes them.
    frmAudioFileImport_4_Importer::SongImportSettings selectionSettings() const;

    QLabel* lblCategory1;
    QLabel* lblCategory2;
    QLabel* lblCategory3;
    QLabel* lblPriority;
    QLabel* lblCharacteristics;
    QLabel* lblDating;
    QLabel* lblVocalPresence;
    QLabel* lblBPM;
    QLabel* lblFilenameFormat;
    QComboBox* cboCat1;
    QComboBox* cboCat1b;
    QComboBox* cboCat1c;
    QComboBox* cboCat2;
    QComboBox* cboCat3;
    QComboBox* cboDating;
    QComboBox* cboVocalPresence;
    QComboBox* cboBPM;
    QComboBox* cboVotes;
    QComboBox* cboFilenameFormat;
    QCheckBox* chkEnabled;
    QCheckBox* chkAutomatic;
    QCheckBox* chkRDS;
    QCheckBox* chkDetermineBPM;
    QCheckBox* chkID3ExtractNames;
    QCheckBox* chkID3ExtractGenre;
    QCheckBox* chkID3ExtractYear;
    QListWidget* lstProperties;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdReset;
    QPushButton* CMDQABACK1;
    QPushButton* CMDQANEXT1;
    QPushButton* cmdCancel;

    void CMDQANEXT1_Click();
    void CMDQABACK1_Click();
    void cmdCancel_Click();
    void cmdReset_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();

private:
    void updateExtractBoxes();
    void restoreColour(QComboBox* list);
};

}  // namespace brivon
