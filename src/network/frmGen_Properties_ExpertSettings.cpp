#include "network/frmGen_Properties_ExpertSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "platform/VbRuntime.h"

namespace brivon {

namespace {

constexpr ControlPlace kPlaces[] = {
    {"lblExpertSettings", {120, 60, 6600, 420}},
    {"lblExpertSettingsHelp", {120, 540, 6600, 600}},
    {"cboRebroadcastSilenceTrigger", {120, 1260, 2000, 315}},
    {"lblSilenceDetectionTriggerHelp", {2280, 1200, 4440, 1020}},
    {"cboLineBufferLength", {120, 2340, 2000, 315}},
    {"lblLineBufferLengthHelp", {2280, 2280, 4440, 1260}},
    {"cmd_OK", {5520, 3660, 1200, 420}},
};

const QString kTrigger = QStringLiteral("RebroadcastSilenceTriggerSec");
const QString kBuffer = QStringLiteral("RebroadcastLineBufferLength");

QString generalKey() { return RegistryRootKey() + QStringLiteral("\\General Properties"); }

// The item data of the selected entry; raises when nothing is selected.
QString selected(const QComboBox* list) {
    if (list->currentIndex() < 0)
        throw VbError(vb::kErrInvalidCall, QStringLiteral("frmGen_Properties_ExpertSettings"),
                      vb::errorDescription(vb::kErrInvalidCall));
    return QString::number(list->currentData().toInt());
}

void selectData(QComboBox* list, const QVariant& stored) {
    list->setCurrentIndex(-1);
    const auto n = vb::CLng(stored);
    if (!n)
        throw VbError(vb::kErrTypeMismatch, QStringLiteral("frmGen_Properties_ExpertSettings"),
                      vb::errorDescription(vb::kErrTypeMismatch));
    list->setCurrentIndex(list->findData(*n));
}

}  // namespace

frmGen_Properties_ExpertSettings::frmGen_Properties_ExpertSettings(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmGen_Properties_ExpertSettings"));
    setWindowTitle(QStringLiteral("Expert Settings"));
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    lblExpertSettings = label("lblExpertSettings", QStringLiteral("Expert Settings"));
    QFont heading = lblExpertSettings->font();
    heading.setBold(true);
    lblExpertSettings->setFont(heading);
    lblExpertSettingsHelp = label(
        "lblExpertSettingsHelp",
        QStringLiteral("Please be careful with these settings. It is strongly advised not to alter "
                       "them if everything is working normal."));
    lblSilenceDetectionTriggerHelp = label(
        "lblSilenceDetectionTriggerHelp",
        QStringLiteral("The silence detection in seconds that brivon will start playing auto pilot "
                       "when nothing is playing on the other end. Default is 10 seconds."));
    lblLineBufferLengthHelp = label(
        "lblLineBufferLengthHelp",
        QStringLiteral("Rebroadcast line buffer length in bytes. Increase the length if you get "
                       "jitters when rebroadcasting through the line in. Increasing the length "
                       "will also increase latency. Default is 16384."));
    cboRebroadcastSilenceTrigger = new QComboBox(this);
    cboRebroadcastSilenceTrigger->setObjectName(QStringLiteral("cboRebroadcastSilenceTrigger"));
    cboLineBufferLength = new QComboBox(this);
    cboLineBufferLength->setObjectName(QStringLiteral("cboLineBufferLength"));
    cmd_OK = new QPushButton(QStringLiteral("OK"), this);
    cmd_OK->setObjectName(QStringLiteral("cmd_OK"));
    connect(cmd_OK, &QPushButton::clicked, this, [this] { cmd_OK_Click(); });
    resizeToTwips(this, 6840, 4200);
    placeControls(this, kPlaces, &m_anchors);
    skipOnError("frmGen_Properties_ExpertSettings ", [&] { ShowLocal(this); });
    FillCombos();
    GetSettings();
}

void frmGen_Properties_ExpertSettings::FillCombos() {
    guarded("in frmGen_Properties_ExpertSettings.FillCombos", [&] {
        cboLineBufferLength->clear();
        cboRebroadcastSilenceTrigger->clear();
        for (int n = 1; n <= 5; ++n)
            cboLineBufferLength->addItem(QStringLiteral(" %1 bytes").arg(n * 16384), n * 16384);
        for (int s = 5; s <= 30; ++s)
            cboRebroadcastSilenceTrigger->addItem(QStringLiteral("%1 sec").arg(s), s);
    });
}

void frmGen_Properties_ExpertSettings::GetSettings() {
    const char* where = "in frmGen_Properties_ExpertSettings.GetSettings";
    guarded(where, [&] {
        selectData(cboLineBufferLength, SettingsRegistry().GetValue(generalKey(), kBuffer, 16384));
    });
    guarded(where, [&] {
        selectData(cboRebroadcastSilenceTrigger,
                   SettingsRegistry().GetValue(generalKey(), kTrigger, 10));
    });
}

void frmGen_Properties_ExpertSettings::ApplySettings() {
    const char* where = "in frmGen_Properties_ExpertSettings.ApplySettings";
    guarded(where, [&] {
        SettingsRegistry().SetValue(generalKey(), kBuffer, selected(cboLineBufferLength));
    });
    guarded(where, [&] {
        SettingsRegistry().SetValue(generalKey(), kTrigger, selected(cboRebroadcastSilenceTrigger));
    });
}

void frmGen_Properties_ExpertSettings::cmd_OK_Click() {
    ApplySettings();
    hide();
}

}  // namespace brivon
