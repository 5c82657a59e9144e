#pragma once
// The modal time picker: OK is offered only while the box holds a valid time.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brivon {

class frmGen_SelectTime : public QDialog {
    Q_OBJECT
public:
    frmGen_SelectTime();
    static frmGen_SelectTime* instance();
    static bool loaded();

    void CheckData();

    QLabel* lblPleaseSelectTime;
    QLineEdit* mskTimeBox;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
};

}  // namespace brivon
