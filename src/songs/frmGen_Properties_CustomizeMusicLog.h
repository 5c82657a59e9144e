#pragma once
// "Customize Music Log": edits a song line format (codes such as [ARTIST] expanded per song),
// with the list of codes and a preview over the ten most recently broadcast songs. Its driver
// (GetCustomizeSongExportWindow) fills it, shows it modally and reads Tag: "1" after OK, "2"
// after Cancel or the close box. Hidden, never unloaded, by its own buttons. UI thread only.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTextEdit>

#include "core/CAnchors.h"

namespace brivon {

class frmGen_Properties_CustomizeMusicLog : public QDialog {
    Q_OBJECT
public:
    frmGen_Properties_CustomizeMusicLog();
    static frmGen_Properties_CustomizeMusicLog* instance();
    static bool loaded();

    void cmdPreviewTextOutput_Click();
    void cmdOK_Click();
    void cmdCancelGraphic_Click();

    QLabel* lblTitle;
    QGroupBox* frKeyWords;
    QPlainTextEdit* txtKeywords;
    QLabel* lblKeyWordsFormatHelp;
    QTextEdit* txtTextLogFormat;
    QLabel* lblTextOutput;
    QPlainTextEdit* txtTextOutput;
    QPushButton* cmdPreviewTextOutput;
    QPushButton* cmdOK;
    QPushButton* cmdCancelGraphic;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    CAnchors m_anchors;
};

namespace db {
class Query;
}
// The current row of a query with its values, as the line format reads a song.
QSqlRecord songRow(const db::Query& q);

// Wires the window in as the program's song line format editor.
void InstallCustomizeMusicLogEditor();

}  // namespace brivon
