#pragma once
// The localizer's main window: one language pack at a time in an editable grid with a search box,
// and the commands to open another pack, edit the translator's details, log in as administrator,
// compare packs with the English master, choose the character encoding and show the about box.
// Closing stores the open pack's path and compacts the pack. UI thread only.

#include <QMainWindow>
#include <functional>
#include <memory>

#include "core/CAnchors.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brivon {
class CFormEx;
namespace ui {
class DataGrid;
}
}  // namespace brivon

namespace brivon::localizer {

class frmLocalizator : public QMainWindow {
    Q_OBJECT
public:
    frmLocalizator();
    ~frmLocalizator() override;

    // --- Intent methods -----------------------------------------------------------------
    void ConnectLocal(const QString& Filename);
    void RunSQL();
    void SetCodePage(int CodePageNum);
    void CheckForTop();
    void MakeCompare(const QString& NewFilename);
    void CompareWithAnother();
    void CompareAll();
    void OpenLanguageFile();
    void AuthorDetails();
    void AdministratorLogIn();
    void SelectEncoding();
    void About();
    void RefreshGrid();
    void ExitLocalizer();  // closes without the question

    QString packPath() const { return m_path; }
    QString masterPath() const;  // the program folder's "Language Packs/English.bnl"
    QStringList languageFiles() const { return m_lstFiles; }

    // The system beep; tests count it.
    static void setBeepHook(std::function<void()> hook);

    // Controls, by the names the translators' keys and the tests use.
    ui::DataGrid* grdData;
    QLineEdit* txtControlName;
    QPushButton* cmdFind;
    QLabel* Label1;
    QLabel* Label2;
    QRadioButton* optEnglish;
    QRadioButton* optTranslation;
    QRadioButton* optAdditionalHelp;
    QRadioButton* optControl;
    QCheckBox* chkNewlyAdded;
    QCheckBox* chkOnTop;
    QLabel* lblItems;
    QLabel* lblFinding;
    QAction* mnOpenFile;
    QAction* mnAuthorDetails;
    QAction* mnAdministrator;
    QAction* mnCompare;
    QAction* mnCompareAll;
    QAction* mnRefresh;
    QAction* mnExit;
    QAction* mnSelectEncoding;
    QAction* mnAbout;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildControls();
    void loadWindow();
    void showItems();
    void stopTop();
    void beep();
    void closing();
    QString askPackFile();

    QString m_path;
    std::unique_ptr<CFormEx> m_formEx;
    CAnchors m_anchors;
    QStringList m_lstFiles;
    bool m_exitAsked = false;      // "Exit" closes without the question
    bool m_sessionEnding = false;  // so does the end of the user's session
    bool m_closed = false;
};

}  // namespace brivon::localizer
