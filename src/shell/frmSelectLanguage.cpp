/*
 * Lets the user choose a language pack from the files in the program's folder, in a modal dialog.
 * The constructor fills the list once and selects the pack in use, showModal blocks until the
 * dialog ends, and OK stores the choice in GenProperties. The wish not to see the dialog again is
 * written separately, as soon as the box is ticked.
 */
#include "shell/frmSelectLanguage.h"

#include <QDir>
#include <QPointer>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/Properties.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "platform/settings/SettingsStore.h"

namespace brivon {

namespace {
QPointer<frmSelectLanguage> g_instance;
}

namespace {

// The design, in twips.
constexpr ControlPlace kPlaces[] = {
    {"shLeft", {0, 0, 210, 2550}},
    {"lblSelectLang", {510, 240, 5400, 360}},
    {"cboLanguage", {510, 720, 5400, 420}},
    {"chkDontShow", {510, 1350, 3600, 360}},
    {"cmdOK", {4410, 1860, 1500, 450}},
};

}  // namespace

frmSelectLanguage::frmSelectLanguage() {
    static constexpr char kHere[] = "in frmSelectLanguage.frmSelectLanguage ";
    setObjectName(QStringLiteral("frmSelectLanguage"));
    setWindowTitle(App::caption());
    setModal(true);
    // The same area as the design: 420 by 170 pixels are 6300 by 2550 twips, and shLeft fills the
    // full 2550.
    setFixedSize(420, 170);

    shLeft = new QFrame(this);
    shLeft->setObjectName(QStringLiteral("shLeft"));
    shLeft->setStyleSheet(QStringLiteral("background-color: rgb(40, 96, 160);"));
    lblSelectLang = new QLabel(QStringLiteral("Please Select Language"), this);
    lblSelectLang->setObjectName(QStringLiteral("lblSelectLang"));
    QFont f = lblSelectLang->font();
    f.setBold(true);
    lblSelectLang->setFont(f);
    cboLanguage = new QComboBox(this);
    cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
    cboLanguage->setEditable(false);  // a drop-down list: only a pack that exists can be chosen
    chkDontShow = new QCheckBox(QStringLiteral("Don't Show This Again"), this);
    chkDontShow->setObjectName(QStringLiteral("chkDontShow"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    placeControls(this, kPlaces);
    cmdOK->setDefault(true);
    // Holds the file names with their endings and stays hidden, so it has no entry in kPlaces.
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->hide();

    connect(chkDontShow, &QCheckBox::clicked, this, [this] { chkDontShow_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    skipOnError(kHere, [&] {
        FillLanguageCombo();
        // MatchFixedString ignores case, and findText gives -1 when nothing matches. The index has
        // to be set even then, because a combo box selects its first entry by itself when it is
        // filled.
        const int at = cboLanguage->findText(GenProperties.LanguagePack, Qt::MatchFixedString);
        // A pack that is not in the list selects nothing; confirming then keeps it.
        cboLanguage->setCurrentIndex(at);
    });
}

frmSelectLanguage* frmSelectLanguage::instance() { return windowInstance(g_instance); }
bool frmSelectLanguage::loaded() { return isLoaded(g_instance); }

void frmSelectLanguage::showModal() { instance()->exec(); }

void frmSelectLanguage::FillLanguageCombo() {
    File1->clear();
    // Only the packs: anything else lying in the folder is not a language.
    const QDir folder(App::path() + QStringLiteral("/Language Packs"));
    // Sorted by name without regard to case. A missing folder gives an empty list, and the dialog
    // still opens.
    const QStringList files =
        folder.entryList({QStringLiteral("*.bnl")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        File1->addItem(file);
        // Cuts off the four characters of ".bnl": "English.bnl" has 11, so 7 remain. A file named
        // only ".bnl" would give an empty entry and is left out.
        if (file.size() > 4) cboLanguage->addItem(file.left(file.size() - 4));
    }
}

void frmSelectLanguage::chkDontShow_Click() {
    static constexpr char kHere[] = "in frmSelectLanguage.chkDontShow_Click ";
    skipOnError(kHere, [&] {
        // Saved at the click and not at OK, so it holds even if the dialog is then closed without
        // confirming.
        if (chkDontShow->isChecked())
            ProgramSettings::saveSetting(
                QStringLiteral("Brivon Tessaron One"), QStringLiteral("Language"),
                QStringLiteral("Show Select Language"), QStringLiteral("FALSE"));
    });
}

void frmSelectLanguage::cmdOK_Click() {
    // A step of its own, so that a failure to hide does not stop the choice from being stored.
    guarded("in Brivon01_Studio.frmSelectLanguage.cmdOK1_Click ", [&] { hide(); });
    guarded("in Brivon01_Studio.frmSelectLanguage.cmdOK1_Click ", [&] {
        // With no entry selected the index is -1, and the pack set before stays instead of being
        // replaced by an empty name.
        if (cboLanguage->currentIndex() >= 0)
            GenProperties.LanguagePack = cboLanguage->currentText();
        accept();
    });
}

}  // namespace brivon
