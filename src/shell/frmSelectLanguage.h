#pragma once
// The language choice at program start, before any pack is loaded (so it shows its English
// texts). It only sets LanguagePack of the general properties; loading the pack and saving the
// properties are the start-up's steps. Ticking "Don't Show This Again" turns the offer off at once.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace brivon {

class frmSelectLanguage : public QDialog {
    Q_OBJECT
public:
    frmSelectLanguage();
    static frmSelectLanguage* instance();
    static bool loaded();
    // Shows the window modally (the start-up's language offer).
    static void showModal();

    void FillLanguageCombo();
    void chkDontShow_Click();
    void cmdOK_Click();

    QLabel* lblSelectLang;
    QComboBox* cboLanguage;
    QCheckBox* chkDontShow;
    QPushButton* cmdOK;
    QListWidget* File1;
    QFrame* shLeft;
};

}  // namespace brivon
