#pragma once
// The warning shown when the date and time forms cannot be read back: no title bar, no close
// box; its only button ends the program.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace brivon {

class frmGen_DateTimeFormatWarning : public QDialog {
    Q_OBJECT
public:
    // The forms the system reports, as the comment text quotes them.
    frmGen_DateTimeFormatWarning(const QString& shortDatePicture, const QString& timeSeparator);

    // Shows the window modally; its button ends the program.
    static void showWarning(const QString& shortDatePicture, const QString& timeSeparator);
    static QString commentsText(const QString& shortDatePicture, const QString& timeSeparator);

    QLabel* lblTitle;
    QLabel* lblTimeComments;
    QLabel* Image1;
    QFrame* Shape1;
    QPushButton* cmdOK;

protected:
    void reject() override {}  // Escape does not close it
};

}  // namespace brivon
