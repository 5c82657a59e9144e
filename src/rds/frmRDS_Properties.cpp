#include "rds/frmRDS_Properties.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QPointer>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"
#include "onair/engine/OnAirServices.h"
#include "platform/ui/CommonControls.h"
#include "rds/RdsDriverServices.h"
#include "rds/RdsEngine.h"
#include "rds/frmRDS.h"
#include "rds/frmRDS_Localization.h"

namespace brivon::rds {
namespace {

QPointer<frmRDS_Properties> g_properties;

constexpr ControlPlace kPropertiesPlaces[] = {
    {"lblRDSDriver", {120, 60, 9960, 300}},
    {"frRDSModel", {120, 420, 9960, 1320}},
    {"lblRDSmodel", {120, 300, 1800, 300}},
    {"cboRDSModel", {2040, 270, 4800, 360}},
    {"lblCommPort", {120, 780, 1800, 300}},
    {"txtComPort", {2040, 750, 600, 360}},
    {"updComPort", {2640, 750, 300, 360}},
    {"lblRDSPage", {3120, 780, 1320, 300}},
    {"cboRDSPage", {4440, 750, 3120, 360}},
    {"GeneralOptions", {7800, 750, 1980, 360}},
    {"frRDSOptions", {120, 1860, 9960, 2940}},
    {"chkDayKeywordsEnglish", {120, 270, 9720, 300}},
    {"chkForceUPPERCASE", {120, 660, 3000, 300}},
    {"chkRdsRestart", {120, 1080, 2400, 300}},
    {"lblRDSRestartInst", {2640, 1020, 7200, 480}},
    {"chkRDSAutoStart", {120, 1620, 2400, 300}},
    {"lblRDSAutoStart", {2640, 1560, 7200, 480}},
    {"chkRDSAutoCenter", {120, 2160, 2400, 300}},
    {"lblRDSCenterText", {2640, 2100, 7200, 480}},
    {"frRDSTrackAnouncment", {120, 4920, 9960, 1500}},
    {"lblRDSAnnounceTrack", {120, 270, 9720, 300}},
    {"chkRDSAnnounceSong", {120, 630, 2400, 300}},
    {"chkRDSAnnounceComm", {2640, 630, 2400, 300}},
    {"lblRDSTrAnnounceRepeat", {120, 1050, 3360, 300}},
    {"txtRDSTrAnnounceRepeat", {3600, 1020, 600, 360}},
    {"updRDSTrAnnounceRepeat", {4200, 1020, 300, 360}},
    {"lblRDSTrackAnouncement", {4620, 1050, 1200, 300}},
    {"cmdConfigureSongText", {120, 6600, 2400, 420}},
    {"cmdRDSLocalization", {2640, 6600, 2400, 420}},
    {"cmdOK1", {7680, 6600, 2400, 420}},
};

constexpr ControlPlace kSongsTextPlaces[] = {
    {"lblRDSDriver", {120, 60, 7200, 300}},     {"lblText0", {120, 420, 7200, 480}},
    {"txtRDSartist0", {120, 900, 7200, 360}},   {"lblText1", {120, 1380, 7200, 480}},
    {"txtRDSartist1", {120, 1860, 7200, 360}},  {"lblText2", {120, 2340, 7200, 480}},
    {"lblTitle", {1380, 2880, 900, 300}},       {"txtRDSartist2", {120, 2850, 1140, 360}},
    {"txtRDSartist3", {2400, 2850, 1140, 360}}, {"cmdOK", {5520, 3480, 1800, 420}},
};

const QStringList kPages{"01 (Group 2 for Prais & Siel)",
                         "02 -",
                         "03 -",
                         "04 -",
                         "05 -",
                         "06 -",
                         "07 -",
                         "08 -",
                         "09 -",
                         "10 -",
                         "11 (Group 1 for Prais & Siel)"};

template <class W>
W* make(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* labelOf(QWidget* parent, const char* name, const char* text, bool wrap = false) {
    auto* l = make<QLabel>(parent, name);
    l->setText(QString::fromUtf8(text));
    l->setWordWrap(wrap);
    return l;
}

QCheckBox* checkOf(QWidget* parent, const char* name, const char* text) {
    auto* c = make<QCheckBox>(parent, name);
    c->setText(QString::fromUtf8(text));
    return c;
}

QPushButton* buttonOf(QWidget* parent, const char* name, const char* text) {
    auto* b = make<QPushButton>(parent, name);
    b->setText(QString::fromUtf8(text));
    b->setAutoDefault(false);
    return b;
}

QString rdsKey() { return RegistryRootKey() + QStringLiteral("\\RDS"); }

}  // namespace

frmRDS_Properties::frmRDS_Properties() {
    setObjectName(QStringLiteral("frmRDS_Properties"));
    setWindowTitle(QStringLiteral("RDS Driver"));
    setAttribute(Qt::WA_DeleteOnClose);
    lblRDSDriver = labelOf(this, "lblRDSDriver", "RDS Driver");
    frRDSModel = make<QGroupBox>(this, "frRDSModel");
    frRDSModel->setTitle(QStringLiteral("RDS Properties"));
    lblRDSmodel = labelOf(frRDSModel, "lblRDSmodel", "RDS Model");
    cboRDSModel = make<QComboBox>(frRDSModel, "cboRDSModel");
    cboRDSModel->addItems(modelNames());
    lblCommPort = labelOf(frRDSModel, "lblCommPort", "Serial Port");
    txtComPort = make<QLineEdit>(frRDSModel, "txtComPort");
    txtComPort->setText(QStringLiteral("1"));
    updComPort = make<ui::UpDown>(frRDSModel, "updComPort");
    updComPort->setBuddy(txtComPort);
    updComPort->setRange(1, 8);
    lblRDSPage = labelOf(frRDSModel, "lblRDSPage", "RDS Page");
    cboRDSPage = make<QComboBox>(frRDSModel, "cboRDSPage");
    cboRDSPage->addItems(kPages);
    GeneralOptions = buttonOf(frRDSModel, "GeneralOptions", "Properties");

    frRDSOptions = make<QGroupBox>(this, "frRDSOptions");
    frRDSOptions->setTitle(QStringLiteral("Broadcasting Options"));
    chkDayKeywordsEnglish = checkOf(
        frRDSOptions, "chkDayKeywordsEnglish",
        "Day/Month Keywords Always In English (Will not get them from Windows regional settings)");
    chkForceUPPERCASE = checkOf(frRDSOptions, "chkForceUPPERCASE", "Force UPPERCASE");
    chkRdsRestart = checkOf(frRDSOptions, "chkRdsRestart", "Text Restart");
    lblRDSRestartInst = labelOf(frRDSOptions, "lblRDSRestartInst",
                                "Activate this option if you want the default RDS text to restart "
                                "after a track title announcement",
                                true);
    chkRDSAutoStart = checkOf(frRDSOptions, "chkRDSAutoStart", "Auto Start");
    lblRDSAutoStart =
        labelOf(frRDSOptions, "lblRDSAutoStart",
                "Initializes the RDS coder broadcasting from the BrivonRadio startup.", true);
    chkRDSAutoCenter = checkOf(frRDSOptions, "chkRDSAutoCenter", "Auto Center");
    lblRDSCenterText = labelOf(frRDSOptions, "lblRDSCenterText",
                               "Centers the text automatically on the recievers screens", true);

    frRDSTrackAnouncment = make<QGroupBox>(this, "frRDSTrackAnouncment");
    frRDSTrackAnouncment->setTitle(QStringLiteral("Track Announcement"));
    lblRDSAnnounceTrack =
        labelOf(frRDSTrackAnouncment, "lblRDSAnnounceTrack",
                "Enables you to announce the title of each track to the RDS broadcast");
    chkRDSAnnounceSong = checkOf(frRDSTrackAnouncment, "chkRDSAnnounceSong", "Song");
    chkRDSAnnounceComm = checkOf(frRDSTrackAnouncment, "chkRDSAnnounceComm", "Commercial");
    lblRDSTrAnnounceRepeat =
        labelOf(frRDSTrackAnouncment, "lblRDSTrAnnounceRepeat", "Track announcement repeat");
    txtRDSTrAnnounceRepeat = make<QLineEdit>(frRDSTrackAnouncment, "txtRDSTrAnnounceRepeat");
    txtRDSTrAnnounceRepeat->setText(QStringLiteral("3"));
    updRDSTrAnnounceRepeat = make<ui::UpDown>(frRDSTrackAnouncment, "updRDSTrAnnounceRepeat");
    updRDSTrAnnounceRepeat->setBuddy(txtRDSTrAnnounceRepeat);
    updRDSTrAnnounceRepeat->setRange(1, 4);
    lblRDSTrackAnouncement = labelOf(frRDSTrackAnouncment, "lblRDSTrackAnouncement", "times");

    cmdConfigureSongText = buttonOf(this, "cmdConfigureSongText", "Configure Text");
    cmdRDSLocalization = buttonOf(this, "cmdRDSLocalization", "RDS Localization");
    cmdOK1 = buttonOf(this, "cmdOK1", "OK");

    resizeToTwips(this, 10200, 7200);
    placeControls(this, kPropertiesPlaces);

    // The buttons and what each does, in one table.
    const std::pair<QPushButton*, void (frmRDS_Properties::*)()> handlers[] = {
        {GeneralOptions, &frmRDS_Properties::GeneralOptions_Click},
        {cmdConfigureSongText, &frmRDS_Properties::cmdConfigureSongText_Click},
        {cmdRDSLocalization, &frmRDS_Properties::cmdRDSLocalization_Click},
        {cmdOK1, &frmRDS_Properties::cmdOK1_Click},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
    connect(cboRDSModel, &QComboBox::currentIndexChanged, this, [this] { cboRDSModel_Click(); });

    guarded("in Brivon01_Studio.frmRDS_Properties.Form_Load ", [&] {
        SetColors(this, false);
        ShowLocal(this);
    });
    GetProperties();
    g_properties = this;
}

frmRDS_Properties* frmRDS_Properties::instance() {
    if (!g_properties) new frmRDS_Properties;
    return g_properties;
}

bool frmRDS_Properties::loaded() { return !g_properties.isNull(); }

void frmRDS_Properties::problems(const QString& description) {
    ShowMessageBox(QStringLiteral("Problems during loading options\r\n") + description,
                   App::title(), MsgIcon::Critical);
}

void frmRDS_Properties::GetProperties() {
    runStep(
        "frmRDS_Properties.GetProperties ",
        [&] {
            const GeneralPropertiesRecord& g = GenProperties;
            if (g.RDSModel >= cboRDSModel->count())
                throw VbError(380, QStringLiteral("cboRDSModel"),
                              QStringLiteral("Invalid property value"));
            cboRDSModel->setCurrentIndex(g.RDSModel);
            cboRDSModel_Click();
            txtComPort->setText(QString::number(g.RDSComPort));
            if (g.RDSPage >= cboRDSPage->count())
                throw VbError(380, QStringLiteral("cboRDSPage"),
                              QStringLiteral("Invalid property value"));
            cboRDSPage->setCurrentIndex(g.RDSPage);
            chkRDSAutoStart->setChecked(g.RDSAutoStart == 1);
            chkRdsRestart->setChecked(g.RDSTextRestart == 1);
            chkRDSAutoCenter->setChecked(g.RDSAutoCenter == 1);
            chkRDSAnnounceSong->setChecked(g.RDSAnnounceSong == 1);
            chkRDSAnnounceComm->setChecked(g.RDSAnnounceCommercial == 1);
            txtRDSTrAnnounceRepeat->setText(QString::number(g.RDSAnnounceRepeat));
            chkForceUPPERCASE->setChecked(g.ForceUPPERCASE == 1);
            const QString english =
                SettingsRegistry()
                    .GetValue(rdsKey(), QStringLiteral("Always English DateNames"),
                              QStringLiteral("1"))
                    .toString();
            chkDayKeywordsEnglish->setChecked(english.trimmed().toInt() == 1);
            SaveDEBUG(QStringLiteral("Got properties to options form"));
        },
        [this](const QString& description, QAnyStringView) { problems(description); });
}

void frmRDS_Properties::ApplyChanges() {
    runStep(
        "frmRDS_Properties.ApplyChanges ",
        [&] {
            auto byteOf = [](const QLineEdit* box) {
                bool ok = false;
                const int v = box->text().trimmed().toInt(&ok);
                if (!ok || v < 0 || v > 255)
                    throw VbError(13, QStringLiteral("frmRDS_Properties"),
                                  QStringLiteral("Type mismatch"));
                return quint8(v);
            };
            GeneralPropertiesRecord& g = GenProperties;
            g.RDSModel = quint8(cboRDSModel->currentIndex());
            g.RDSComPort = byteOf(txtComPort);
            g.RDSPage = quint8(cboRDSPage->currentIndex());
            g.RDSAutoStart = chkRDSAutoStart->isChecked() ? 1 : 0;
            g.RDSTextRestart = chkRdsRestart->isChecked() ? 1 : 0;
            g.RDSAutoCenter = chkRDSAutoCenter->isChecked() ? 1 : 0;
            g.RDSAnnounceSong = chkRDSAnnounceSong->isChecked() ? 1 : 0;
            g.RDSAnnounceCommercial = chkRDSAnnounceComm->isChecked() ? 1 : 0;
            g.RDSAnnounceRepeat = byteOf(txtRDSTrAnnounceRepeat);
            g.ForceUPPERCASE = chkForceUPPERCASE->isChecked() ? 1 : 0;
            CRegistry& registry = SettingsRegistry();
            if (!registry.KeyExists(rdsKey())) registry.CreateKey(rdsKey());
            registry.SetValue(
                rdsKey(), QStringLiteral("Always English DateNames"),
                chkDayKeywordsEnglish->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            SaveDEBUG(QStringLiteral("Applied Changes to GenProperties from GeneralOptions"));
        },
        [this](const QString& description, QAnyStringView) { problems(description); });
}

void frmRDS_Properties::cboRDSModel_Click() {
    skipOnError("frmRDS_Properties.cboRDSModel_Click ", [&] {
        const int model = cboRDSModel->currentIndex();
        const bool pages = model >= 1 && model <= 3;
        lblRDSPage->setVisible(pages);
        cboRDSPage->setVisible(pages);
        GeneralOptions->setVisible(model == 10 || model == 11);
    });
}

void frmRDS_Properties::GeneralOptions_Click() {
    skipOnError("frmRDS_Properties.GeneralOptions_Click ", [&] {
        const int model = cboRDSModel->currentIndex();
        if (model != 10 && model != 11) return;
        RdsDriver& driver = model == 10 ? rdsDriverServices().rdsMax : rdsDriverServices().onRds;
        if (!driver.show) {
            onair::noteAbsent(model == 10 ? "RDS MAX" : "ON-RDS (Version 1)");
            return;
        }
        driver.show();
        hide();
    });
}

void frmRDS_Properties::cmdConfigureSongText_Click() {
    guarded("in Brivon01_Studio.frmRDS_Properties.cmdConfigureSongText_Click ", [&] {
        auto* songs = new frmRDS_SongsText;
        songs->show();
        QCoreApplication::processEvents();
        hide();
    });
}

void frmRDS_Properties::cmdRDSLocalization_Click() {
    guarded("in Brivon01_Studio.frmRDS_Properties.cmdRDSLocalization_Click ", [&] {
        auto* editor = new frmRDS_Localization;
        editor->show();
        QCoreApplication::processEvents();
        hide();
    });
}

void frmRDS_Properties::backToProgramme() {
    ApplyChanges();
    skipOnError("frmRDS_Properties.SaveProperties ", [] { SaveProperties(); });
    skipOnError("frmRDS_Properties.show ", [] { frmRDS::instance()->show(); });
}

void frmRDS_Properties::cmdOK1_Click() {
    backToProgramme();
    QCoreApplication::processEvents();
    close();
}

void frmRDS_Properties::closeEvent(QCloseEvent* event) {
    if (event->spontaneous()) backToProgramme();
    QWidget::closeEvent(event);
}

// ----------------------------------------------------------------------------- song texts

frmRDS_SongsText::frmRDS_SongsText() {
    setObjectName(QStringLiteral("frmRDS_SongsText"));
    setWindowTitle(QStringLiteral("RDS Driver"));
    setAttribute(Qt::WA_DeleteOnClose);
    lblRDSDriver = labelOf(this, "lblRDSDriver", "RDS Driver");
    const char* texts[] = {
        "The text below will be broadcasted before the announcement of the artist of the song",
        "The text below will be broadcasted before the announcement of the title of the song",
        "The characters below will appear before and after the title of the song"};
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "txtRDSartist" + QByteArray::number(i);
        txtRDSartist[i] = make<QLineEdit>(this, name.constData());
        txtRDSartist[i]->setFont(fixed);
        txtRDSartist[i]->setMaxLength(i < 2 ? 49 : 3);
        if (i < 3) {
            const QByteArray label = "lblText" + QByteArray::number(i);
            lblText[i] = labelOf(this, label.constData(), texts[i], true);
        }
    }
    labelOf(this, "lblTitle", "Title");
    cmdOK = buttonOf(this, "cmdOK", "OK");
    resizeToTwips(this, 7440, 4080);
    placeControls(this, kSongsTextPlaces);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    GetConnected();
    guarded("in Brivon01_Studio.frmRDS_SongsText.Form_Load ", [&] {
        ShowLocal(this);
        SetColors(this, false);
    });
}

void frmRDS_SongsText::GetConnected() {
    guarded("in Brivon01_Studio.frmRDS_SongsText.GetConnected ", [&] {
        txtRDSartist[0]->setText(GenProperties.RDSTextBeforeArtist());
        txtRDSartist[1]->setText(GenProperties.RDSTextBeforeTitle());
        txtRDSartist[2]->setText(GenProperties.RDSTitleOpen);
        txtRDSartist[3]->setText(GenProperties.RDSTitleClose);
    });
}

void frmRDS_SongsText::SaveRDS() {
    guarded("in Brivon01_Studio.frmRDS_SongsText.SaveRDS ", [&] {
        GenProperties.RDSTextBeforeArtist() = txtRDSartist[0]->text().trimmed();
        GenProperties.RDSTextBeforeTitle() = txtRDSartist[1]->text().trimmed();
        GenProperties.RDSTitleOpen = txtRDSartist[2]->text().trimmed();
        GenProperties.RDSTitleClose = txtRDSartist[3]->text().trimmed();
        SaveProperties();
    });
}

void frmRDS_SongsText::cmdOK_Click() {
    guarded("in Brivon01_Studio.frmRDS_SongsText.cmdOK1_Click ", [&] {
        SaveRDS();
        frmRDS_Properties::instance()->show();
        QCoreApplication::processEvents();
        close();
    });
}

// The close box saves nothing, but the settings window it was opened from comes back: hidden
// for it, the settings window was otherwise lost with its unsaved choices.
void frmRDS_SongsText::closeEvent(QCloseEvent* event) {
    if (event->spontaneous())
        skipOnError("frmRDS_SongsText.closeEvent ", [] { frmRDS_Properties::instance()->show(); });
    QWidget::closeEvent(event);
}

}  // namespace brivon::rds
