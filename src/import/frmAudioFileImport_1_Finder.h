#pragma once
// The import wizard's first step: the folder to search for new audio files, typed, browsed or
// taken from a preset of the section, and whether its subfolders are searched too. Shown
// modally; its Tag answers "1" (Start Search) or "2" (Cancel, close box).

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brivon {

class frmAudioFileImport_1_Finder : public QDialog {
    Q_OBJECT
public:
    frmAudioFileImport_1_Finder();
    static frmAudioFileImport_1_Finder* instance();
    static bool loaded();

    void InitFinder(qint32 section);
    void GetPresetFromCombo();
    qint32 section() const { return m_section; }

    QLabel* lblQAdefineFolder;
    QLineEdit* txtSearchFolder;
    QPushButton* cmdBrowse;
    QCheckBox* chkSearchSubfolders;
    QLabel* lblFolderPresets;
    QComboBox* cboPresets;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    QPushButton* cmdStartSearch;
    QPushButton* cmdCancel;

    void cmdAdd_Click();
    void cmdRemove_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void LoadFinderPresets();
    void answer(const char* tag);

    qint32 m_section = 1;
};

}  // namespace brivon
