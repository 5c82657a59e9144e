#include "network/frmRebroadcast_NetSyncProperties.h"

#include <QApplication>
#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/WindowGeometry.h"
#include "data/DatabaseRetrieval.h"
#include "platform/VbRuntime.h"
#include "platform/ui/CommonControls.h"
#include "shell/ShellJumps.h"

namespace brivon {

namespace {

constexpr const char* kSkip = "frmRebroadcast_NetSyncProperties ";
constexpr const char* kMothersValue = "NetSync Mother Stations";

constexpr ControlPlace kPlaces[] = {
    {"lblHeading", {120, 120, 7800, 420}},
    {"lblListeningPort", {120, 720, 3600, 285}},
    {"txtListeningPort", {3840, 690, 1200, 315}},
    {"lblMotherStations", {120, 1140, 3600, 285}},
    {"txtMotherStations", {3840, 1110, 4080, 315}},
    {"lblStartDelay", {120, 1560, 3600, 285}},
    {"txtStartDelay", {3840, 1530, 900, 315}},
    {"updStartDelay", {4740, 1530, 255, 315}},
    {"lblStartDelayHelp", {120, 1920, 7800, 480}},
    {"lblFillTimeThreshold", {120, 2520, 3600, 285}},
    {"txtFillTimeThreshold", {3840, 2490, 900, 315}},
    {"updFillTimeThresh", {4740, 2490, 255, 315}},
    {"lblFillTimeHelp", {120, 2880, 7800, 960}},
    {"lblJingleProperties", {120, 3960, 7800, 285}},
    {"cboJingleProperties", {120, 4260, 7800, 315}},
    {"lblSongCategories", {120, 4680, 7800, 285}},
    {"cboSongCategories", {120, 4980, 7800, 315}},
    {"cmdOK", {5400, 5520, 1200, 420}},
    {"cmdCancel", {6720, 5520, 1200, 420}},
};

QString langOr(const char* key, const char* english) {
    const QString t = LangText(QString::fromLatin1(key));
    return t.isEmpty() || t == QLatin1String(key) ? QString::fromUtf8(english) : t;
}

template <class T>
T* make(QWidget* parent, const char* name, const char* text = nullptr) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>)
        if (text) w->setText(QString::fromUtf8(text));
    return w;
}

QLabel* help(QWidget* parent, const char* name, const char* text) {
    QLabel* l = make<QLabel>(parent, name, text);
    l->setWordWrap(true);
    return l;
}

[[noreturn]] void overflow() {
    throw VbError(6, QStringLiteral("frmRebroadcast_NetSyncProperties"), vb::errorDescription(6));
}

// Selects the item whose data is the code; 0 (or a code no longer listed) keeps "All".
void selectCode(QComboBox* list, double code) {
    if (code == 0) {
        if (list->count() > 0) list->setCurrentIndex(0);
        return;
    }
    for (int i = 1; i < list->count(); ++i)
        if (list->itemData(i).toDouble() == code) {
            list->setCurrentIndex(i);
            return;
        }
}

double codeOf(const QComboBox* list) {
    if (list->currentIndex() <= 0) return 0;
    return list->currentData().toDouble();
}

}  // namespace

frmRebroadcast_NetSyncProperties::frmRebroadcast_NetSyncProperties(QWidget* owner)
    : QDialog(owner) {
    setObjectName(QStringLiteral("frmRebroadcast_NetSyncProperties"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(true);
    setWindowTitle(QStringLiteral("NetSync"));
    QLabel* heading = make<QLabel>(this, "lblHeading", "Commercial Sync Properties");
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    make<QLabel>(this, "lblListeningPort", "Command Listening Port");
    txtListeningPort = make<QLineEdit>(this, "txtListeningPort");
    make<QLabel>(this, "lblMotherStations", "NetSync Mother Stations");
    txtMotherStations = make<QLineEdit>(this, "txtMotherStations");
    txtMotherStations->setPlaceholderText(QStringLiteral("192.168.1.10;192.168.1.11"));
    make<QLabel>(this, "lblStartDelay", "Start delay (seconds)");
    txtStartDelay = make<QLineEdit>(this, "txtStartDelay");
    updStartDelay = make<ui::UpDown>(this, "updStartDelay");
    updStartDelay->setBuddy(txtStartDelay);
    updStartDelay->setRange(0, 120);
    help(this, "lblStartDelayHelp",
         "Time in seconds to delay the start of the local break when the command from the "
         "mother-station arrives");
    make<QLabel>(this, "lblFillTimeThreshold", "Fill time threshold (seconds)");
    txtFillTimeThreshold = make<QLineEdit>(this, "txtFillTimeThreshold");
    updFillTimeThresh = make<ui::UpDown>(this, "updFillTimeThresh");
    updFillTimeThresh->setBuddy(txtFillTimeThreshold);
    updFillTimeThresh->setRange(0, 999);
    help(this, "lblFillTimeHelp",
         "Fill time threshold. If your commercial break is smaller than the motherstations break "
         "then brivon will fill in. If the fill time is smaller than the threshold, brivon will "
         "fill in with jingles, otherwise with songs");
    make<QLabel>(this, "lblJingleProperties", "Below threshold jingles that will fill in:");
    cboJingleProperties = make<QComboBox>(this, "cboJingleProperties");
    make<QLabel>(this, "lblSongCategories", "Over threshold songs that will fill in:");
    cboSongCategories = make<QComboBox>(this, "cboSongCategories");
    cmdOK = make<QPushButton>(this, "cmdOK", "OK");
    cmdCancel = make<QPushButton>(this, "cmdCancel", "Cancel");
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    const std::pair<QPushButton*, void (frmRebroadcast_NetSyncProperties::*)()> buttons[] = {
        {cmdOK, &frmRebroadcast_NetSyncProperties::cmdOK_Click},
        {cmdCancel, &frmRebroadcast_NetSyncProperties::cmdCancel_Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });

    resizeToTwips(this, 8040, 6120);
    placeControls(this, kPlaces, &m_anchors);
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetColors(this, false); });
    skipOnError(kSkip, [&] { FillCombos(); });
    UpdateControls();
}

void frmRebroadcast_NetSyncProperties::FillCombos() {
    skipOnError(kSkip, [&] { FillCombo(cboJingleProperties, 0, 1, false); });
    // The songs' "Not Entered" category shares the code 0 with "All": it is left out.
    skipOnError(kSkip, [&] { FillCombo(cboSongCategories, 5, 1, false, true); });
}

std::optional<quint16> frmRebroadcast_NetSyncProperties::portOf(const QString& text) {
    const double n = vb::roundHalfEven(vb::Val(text));
    if (!(n >= 1 && n <= 65535)) return std::nullopt;
    return quint16(n);
}

std::optional<QStringList> frmRebroadcast_NetSyncProperties::mothersOf(const QString& text) {
    QStringList out;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const QString address = part.trimmed();
        if (address.isEmpty()) continue;
        if (QHostAddress(address).isNull()) return std::nullopt;
        out << address;
    }
    return out;
}

QString frmRebroadcast_NetSyncProperties::storedMothers() {
    return SettingsRegistry()
        .GetValue(RegistryRootKey() + QStringLiteral("\\General Properties"),
                  QString::fromLatin1(kMothersValue), QString())
        .toString();
}

void frmRebroadcast_NetSyncProperties::UpdateControls() {
    const char* where = "in frmRebroadcast_NetSyncProperties.UpdateControls ";
    // The 16-bit field holds ports above 32767 as negative numbers: shown as the port they are.
    guarded(where, [&] {
        txtListeningPort->setText(QString::number(quint16(GenProperties.ListeningPort)));
    });
    guarded(where, [&] { txtMotherStations->setText(storedMothers()); });
    // With a point, which the save's leading-number reading takes whatever the number form.
    guarded(where, [&] { txtStartDelay->setText(QString::number(GenProperties.StartDelay)); });
    guarded(where, [&] {
        txtFillTimeThreshold->setText(QString::number(GenProperties.FillTimeThreshold));
    });
    guarded(where, [&] { selectCode(cboJingleProperties, GenProperties.FillJingleProperty); });
    guarded(where, [&] { selectCode(cboSongCategories, GenProperties.FillSongCategory); });
}

bool frmRebroadcast_NetSyncProperties::SaveControls() {
    const char* where = "in frmRebroadcast_NetSyncProperties.SaveControls ";
    const std::optional<quint16> port = portOf(txtListeningPort->text());
    if (!port) {
        ShowMessageBox(langOr("msgNetSyncBadPort",
                              "The command listening port must be a number from 1 to 65535. "
                              "Nothing was saved."),
                       App::title(), MsgIcon::Exclamation);
        return false;
    }
    const std::optional<QStringList> mothers = mothersOf(txtMotherStations->text());
    if (!mothers) {
        ShowMessageBox(langOr("msgNetSyncBadMother",
                              "The mother stations must be network addresses separated by \";\" "
                              "(for example 192.168.1.10;192.168.1.11). Nothing was saved."),
                       App::title(), MsgIcon::Exclamation);
        return false;
    }
    // Kept as the port's 16-bit pattern; the listener reads it back unsigned.
    GenProperties.ListeningPort = qint16(*port);
    guarded(where, [&] {
        SettingsRegistry().SetValue(RegistryRootKey() + QStringLiteral("\\General Properties"),
                                    QString::fromLatin1(kMothersValue), mothers->join(u';'));
    });
    guarded(where, [&] {
        const double delay = vb::Val(txtStartDelay->text());
        if (!std::isfinite(delay)) overflow();
        GenProperties.StartDelay = delay;
    });
    guarded(where, [&] {
        const auto threshold = vb::CInt(vb::Val(txtFillTimeThreshold->text()));
        if (!threshold) overflow();
        GenProperties.FillTimeThreshold = *threshold;
    });
    guarded(where, [&] { GenProperties.FillJingleProperty = codeOf(cboJingleProperties); });
    guarded(where, [&] { GenProperties.FillSongCategory = codeOf(cboSongCategories); });
    return true;
}

void frmRebroadcast_NetSyncProperties::cmdOK_Click() {
    if (!SaveControls()) return;
    // A failed write has shown its own message.
    guarded("in frmRebroadcast_NetSyncProperties.cmdOK_Click ", [] { SaveProperties(); });
    accept();
}

void frmRebroadcast_NetSyncProperties::cmdCancel_Click() { reject(); }

void InstallNetSyncProperties() {
    ShellJumps::setOpener(QStringLiteral("frmRebroadcast_NetSyncProperties"), [](const QVariant&) {
        frmRebroadcast_NetSyncProperties dialog(QApplication::activeWindow());
        dialog.exec();
    });
}

}  // namespace brivon
