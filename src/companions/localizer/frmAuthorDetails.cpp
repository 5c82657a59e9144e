/*
 * Shows five text boxes as one ordered list of strings: setTexts spreads a list over them and
 * texts gathers them in the same order. The dialog itself reads and writes no pack; "Ok" merely
 * ends it as accepted, and the caller acts on that.
 */
#include "companions/localizer/frmAuthorDetails.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/WindowGeometry.h"

namespace brivon::localizer {

namespace {

// Keyed by object name, so renaming a control means changing its entry here too. Labels sit 30
// twips lower than their boxes (900 against 870).
constexpr ControlPlace kPlaces[] = {
    {"lblExplanation", {120, 120, 6960, 660}},   {"lblAuthorName", {120, 900, 1900, 285}},
    {"txtAuthorName", {2100, 870, 4980, 345}},   {"lblAuthorEmail", {120, 1320, 1900, 285}},
    {"txtAuthorEmail", {2100, 1290, 4980, 345}}, {"lblPhoneNumber", {120, 1740, 1900, 285}},
    {"txtPhoneNumber", {2100, 1710, 4980, 345}}, {"lblMobilePhone", {120, 2160, 1900, 285}},
    {"txtMobilePhone", {2100, 2130, 4980, 345}}, {"lblComments", {120, 2580, 1900, 285}},
    {"txtComments", {2100, 2550, 4980, 1400}},   {"cmdOK", {5880, 4080, 1200, 405}},
};

}  // namespace

frmAuthorDetails::frmAuthorDetails(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAuthorDetails"));
    setWindowTitle(QStringLiteral("Author Contact Details"));
    lblExplanation = new QLabel(
        QStringLiteral("These are the author's details for this language file. You can freely "
                       "contact him/her for any disagreements you might have on the translation "
                       "of Brivon."),
        this);
    lblExplanation->setObjectName(QStringLiteral("lblExplanation"));
    lblExplanation->setWordWrap(true);
    // Makes a caption and its box together but returns the box alone; the caption belongs to the
    // dialog and is found again by its object name when the controls are placed.
    auto field = [this](const char* labelName, const char* caption, const char* name) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setObjectName(QLatin1String(labelName));
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    txtAuthorName = field("lblAuthorName", "Author's Name:", "txtAuthorName");
    txtAuthorEmail = field("lblAuthorEmail", "Author's E-Mail:", "txtAuthorEmail");
    txtPhoneNumber = field("lblPhoneNumber", "Phone Number:", "txtPhoneNumber");
    txtMobilePhone = field("lblMobilePhone", "Mobile Phone Num:", "txtMobilePhone");
    auto* comments = new QLabel(QStringLiteral("Comments:"), this);
    comments->setObjectName(QStringLiteral("lblComments"));
    txtComments = new QPlainTextEdit(this);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    cmdOK = new QPushButton(QStringLiteral("Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);  // hides the window
    resizeToTwips(this, 7200, 4600);
    placeControls(this, kPlaces);
}

// A list shorter than five is allowed: value() gives an empty string for a missing position, which
// clears that box.
void frmAuthorDetails::setTexts(const QStringList& texts) {
    txtAuthorName->setText(texts.value(0));
    txtAuthorEmail->setText(texts.value(1));
    txtPhoneNumber->setText(texts.value(2));
    txtMobilePhone->setText(texts.value(3));
    txtComments->setPlainText(texts.value(4));
}

// The positions are a contract with the caller, which pairs them with its column names by index.
// Reordering them here would store, say, the phone number as the e-mail.
QStringList frmAuthorDetails::texts() const {
    return {txtAuthorName->text(), txtAuthorEmail->text(), txtPhoneNumber->text(),
            txtMobilePhone->text(), txtComments->toPlainText()};
}

}  // namespace brivon::localizer
