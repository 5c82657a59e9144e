#include "shell/frmSelectLanguage.h"

#include <QDir>
#include <QPointer>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/Properties.h"
#include "core/Windows.h"
#include "platform/settings/SettingsStore.h"

namespace brivon {

namespace {
QPointer<frmSelectLanguage> g_instance;
}

frmSelectLanguage::frmSelectLanguage() {
    setObjectName(QStringLiteral("frmSelectLanguage"));
    setWindowTitle(App::caption());
    setModal(true);
    setFixedSize(420, 170);

    shLeft = new QFrame(this);
    shLeft->setObjectName(QStringLiteral("shLeft"));
    shLeft->setGeometry(0, 0, 14, 170);
    shLeft->setStyleSheet(QStringLiteral("background-color: rgb(40, 96, 160);"));
    lblSelectLang = new QLabel(QStringLiteral("Please Select Language"), this);
    lblSelectLang->setObjectName(QStringLiteral("lblSelectLang"));
    lblSelectLang->setGeometry(34, 16, 360, 24);
    QFont f = lblSelectLang->font();
    f.setBold(true);
    lblSelectLang->setFont(f);
    cboLanguage = new QComboBox(this);
    cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
    cboLanguage->setEditable(false);  // a drop-down list: only a pack that exists can be chosen
    cboLanguage->setGeometry(34, 48, 360, 28);
    chkDontShow = new QCheckBox(QStringLiteral("Don't Show This Again"), this);
    chkDontShow->setObjectName(QStringLiteral("chkDontShow"));
    chkDontShow->setGeometry(34, 90, 240, 24);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(294, 124, 100, 30);
    cmdOK->setDefault(true);
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->hide();

    connect(chkDontShow, &QCheckBox::clicked, this, [this] { chkDontShow_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    try {
        FillLanguageCombo();
        const int at = cboLanguage->findText(GenProperties.LanguagePack, Qt::MatchFixedString);
        // A pack that is not in the list selects nothing; confirming then keeps it.
        cboLanguage->setCurrentIndex(at);
    } catch (...) {
    }
}

frmSelectLanguage* frmSelectLanguage::instance() { return windowInstance(g_instance); }
bool frmSelectLanguage::loaded() { return isLoaded(g_instance); }

void frmSelectLanguage::showModal() { instance()->exec(); }

void frmSelectLanguage::FillLanguageCombo() {
    File1->clear();
    // Only the packs: anything else lying in the folder is not a language.
    const QDir folder(App::path() + QStringLiteral("/Language Packs"));
    const QStringList files =
        folder.entryList({QStringLiteral("*.bnl")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        File1->addItem(file);
        if (file.size() > 4) cboLanguage->addItem(file.left(file.size() - 4));
    }
}

void frmSelectLanguage::chkDontShow_Click() {
    try {
        if (chkDontShow->isChecked())
            ProgramSettings::saveSetting(
                QStringLiteral("Brivon Tessaron One"), QStringLiteral("Language"),
                QStringLiteral("Show Select Language"), QStringLiteral("FALSE"));
    } catch (...) {
    }
}

void frmSelectLanguage::cmdOK_Click() {
    guarded("in Brivon01_Studio.frmSelectLanguage.cmdOK1_Click ", [&] { hide(); });
    guarded("in Brivon01_Studio.frmSelectLanguage.cmdOK1_Click ", [&] {
        if (cboLanguage->currentIndex() >= 0)
            GenProperties.LanguagePack = cboLanguage->currentText();
        accept();
    });
}

}  // namespace brivon
