#pragma once
// The translation instructions, shown at start until the translator turns them off. The page is
// the program folder's "Goodies/Translation Instructions.html", shown as a local document: no
// scripts run and nothing is fetched from elsewhere. UI thread only.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;

namespace brivon::localizer {

class frmLocalizatorInstructions : public QDialog {
    Q_OBJECT
public:
    explicit frmLocalizatorInstructions(QWidget* parent = nullptr);

    static QString pageFile();

    QLabel* Label1;
    QTextBrowser* WebBrowser1;
    QCheckBox* chkDontShowAgain;
    QPushButton* cmdOk;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace brivon::localizer
