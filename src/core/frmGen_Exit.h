#pragma once
// The exit confirmation while the studio still plays. Its Tag holds the answer after the modal
// showing: "1" confirm, "2" cancel; the window stays loaded and hidden for the next question.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace brivon {

class frmGen_Exit : public QDialog {
    Q_OBJECT
public:
    frmGen_Exit();
    static frmGen_Exit* instance();
    static bool loaded();
    // Shows the window modally and answers its Tag.
    static QString ask();

    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLabel* lblReallyLeave;
    QFrame* Shape1;

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace brivon
