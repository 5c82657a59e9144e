/*
 * Builds the modal-style instructions dialog from a title, a text browser, a check box and an Ok
 * button, laid out from a table of coordinates. The constructor creates and places the controls,
 * while the page itself is loaded when the dialog is shown. Pressing Ok stores the translator's
 * choice, if ticked, and then closes the dialog.
 */
#include "companions/localizer/frmLocalizatorInstructions.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

#include "companions/localizer/LocalizerModule.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/WindowGeometry.h"
#include "platform/ui/Conversions.h"

namespace brivon::localizer {

namespace {

// Left, top, width and height in twips, under the object names given in the constructor. The
// browser ends at 120 + 10560 = 10680, which leaves a 120 margin inside the 10800 wide window, so
// a change of window size needs new numbers here.
constexpr ControlPlace kPlaces[] = {
    {"Label1", {120, 120, 6000, 420}},
    {"WebBrowser1", {120, 600, 10560, 6600}},
    {"chkDontShowAgain", {120, 7320, 8400, 315}},
    {"cmdOk", {9480, 7290, 1200, 405}},
};

}  // namespace

QString frmLocalizatorInstructions::pageFile() {
    return App::path() + QStringLiteral("/Goodies/Translation Instructions.html");
}

frmLocalizatorInstructions::frmLocalizatorInstructions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLocalizatorInstructions"));
    setWindowTitle(QStringLiteral("Brivon Localizer For Tessaron"));
    Label1 = new QLabel(QStringLiteral("Instructions"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(ui::mappedFont(QStringLiteral("Tahoma"), 14, true));
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // A link leads nowhere: the page is read here, never followed elsewhere.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setOpenExternalLinks(false);
    chkDontShowAgain = new QCheckBox(
        QStringLiteral("Do not show instructions again. I know them and I will follow them "
                       "exactly as stated."),
        this);
    chkDontShowAgain->setObjectName(QStringLiteral("chkDontShowAgain"));
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // The setting is written only through Ok with the box ticked; an unticked box writes nothing.
    // accept() stands outside the guarded body, so it runs in both cases.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        skipOnError("frmLocalizatorInstructions.cmdOk_Click", [this] {
            if (chkDontShowAgain->isChecked())
                SaveLocalizerSetting(kSectionAdministration, QStringLiteral("DontShowIntro"),
                                     QStringLiteral("True"));
        });
        accept();
    });
    resizeToTwips(this, 10800, 7860);
    placeControls(this, kPlaces);
}

// Runs at every show, so building the dialog does not need the page file.
void frmLocalizatorInstructions::showEvent(QShowEvent* event) {
    skipOnError("frmLocalizatorInstructions.Form_Activate",
                [this] { WebBrowser1->setSource(QUrl::fromLocalFile(pageFile())); });
    QDialog::showEvent(event);
}

}  // namespace brivon::localizer
