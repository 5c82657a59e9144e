#pragma once
// The translator's contact details of the open pack. The caller fills the five boxes, shows the
// window modally and stores the boxes only when it ended by "Ok": the window has no cancel
// button, so its close box is the way to leave the stored details untouched. UI thread only.

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace brivon::localizer {

class frmAuthorDetails : public QDialog {
    Q_OBJECT
public:
    explicit frmAuthorDetails(QWidget* parent = nullptr);

    // Name, e-mail, phone, mobile and comments, in that order.
    void setTexts(const QStringList& texts);
    QStringList texts() const;

    QLabel* lblExplanation;
    QLineEdit* txtAuthorName;
    QLineEdit* txtAuthorEmail;
    QLineEdit* txtPhoneNumber;
    QLineEdit* txtMobilePhone;
    QPlainTextEdit* txtComments;
    QPushButton* cmdOK;
};

}  // namespace brivon::localizer
