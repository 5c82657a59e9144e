#pragma once
// The localizer's about window: its name and version, built each time the window shows.
// UI thread only.

#include <QDialog>

class QLabel;
class QPushButton;

namespace brivon::localizer {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* lblInstructions;
    QLabel* lblMaker;
    QLabel* lblLegal;
    QPushButton* cmdOK;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace brivon::localizer
