#include "network/frmOnAirInfoSettings.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <variant>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModule.h"
#include "core/WindowGeometry.h"
#include "core/frmMinimized.h"
#include "network/OnAirInfoModule.h"
#include "platform/VbRuntime.h"
#include "platform/ui/CommonControls.h"
#include "shell/ShellJumps.h"
#include "shell/Startup.h"
#include "shell/frmGen_ControlPanel.h"

namespace brivon {

namespace {

constexpr const char* kSkip = "frmOnAirInfoSettings ";

constexpr ControlPlace kPlaces[] = {
    {"lblInternetUpdate", {120, 60, 8700, 420}},
    {"lblJIFHelp", {120, 510, 8700, 660}},
    {"lblSongDisplay", {120, 1230, 8700, 300}},
    {"txtSongDisplay", {120, 1530, 8700, 315}},
    {"frOnAirTextDisplayed", {120, 1920, 8700, 2640}},
    {"lblIdleDisplay", {120, 270, 8400, 285}},
    {"txtIdleDisplay", {120, 555, 8400, 315}},
    {"lblRebroadcastDisplay", {120, 900, 8400, 285}},
    {"txtRebroadcastDisplay", {120, 1185, 8400, 315}},
    {"lblSpotJingleDisplay", {120, 1530, 8400, 285}},
    {"txtSpotJingleDisplay", {120, 1815, 8400, 315}},
    {"lblAnnounceSpotDisplay", {120, 2160, 4200, 285}},
    {"txtAnnounceSpotDisplay", {4380, 2130, 4140, 315}},
    {"chkIncludeAnnouncement", {120, 4620, 8700, 300}},
    {"chkOneLineTextFile", {120, 4920, 8700, 300}},
    {"chkAnnounceDirectAudioFiles", {120, 5220, 8700, 300}},
    {"chkTranslateXML", {120, 5520, 8700, 300}},
    {"lblTracksHistory", {120, 5880, 5700, 300}},
    {"txtTracksBefore", {5880, 5850, 900, 315}},
    {"UpDown1", {6780, 5850, 255, 315}},
    {"lblNextTracksDisplay", {120, 6240, 5700, 300}},
    {"txtTracksAfter", {5880, 6210, 900, 315}},
    {"UpDown2", {6780, 6210, 255, 315}},
    {"frOnAirFTPProperties", {120, 6600, 8700, 1080}},
    {"chkWhatsOn", {120, 270, 8400, 300}},
    {"cmdLaunchService", {120, 600, 3600, 390}},
    {"lblOnAirFTPNote", {120, 7740, 8700, 300}},
    {"cmdEditCustomTextFile", {120, 8130, 3600, 420}},
    {"cmdOK", {7620, 8130, 1200, 420}},
    {"frCustomTextFile", {60, 570, 8880, 7500}},
    {"lblCustomTextFileTitle", {120, 60, 8640, 360}},
    {"lblFilename", {120, 510, 1500, 300}},
    {"txtFilename", {1680, 480, 4200, 315}},
    {"lblCode", {120, 900, 1500, 300}},
    {"txtCustomTextCode", {120, 1200, 5160, 5580}},
    {"txtKeywords", {5400, 1200, 3360, 5580}},
    {"cmdRestoreDefaultSettings", {120, 6930, 3600, 420}},
    {"CMDQABACK1", {7440, 6930, 1320, 420}},
};

// The codes the template may hold, as the panel lists them.
const char* const kKeywords[] = {
    "CURARTIST : Current Artist",
    "CURTITLE : Current Title",
    "CURSTARTTIME : Current Start Time (System Format)",
    "CURSTARTTIME24 : Current Start Time (24h Format)",
    "CURDIDUZUDOVOID : Current Diduzudovo ID",
    "CURDURATION : Current Duration",
};

using Control = std::variant<QLineEdit*, QCheckBox*, QPlainTextEdit*>;

struct Value {
    const char* name;
    Control control;
    QString fallback;  // the window's default
};

// The values in the order they are loaded and stored; the template edits with plain line ends
// and is stored with CR LF as the export writes it.
std::vector<Value> valuesOf(frmOnAirInfoSettings& w) {
    std::vector<Value> v = {
        {"OnAirText", w.txtSongDisplay, QStringLiteral("Now On Air:")},
        {"OnRebroadcastText", w.txtRebroadcastDisplay,
         QStringLiteral("Sorry, this service is not available at the moment.")},
        {"OnIdleText", w.txtIdleDisplay,
         QStringLiteral("Sorry, service not available. Try again later.")},
        {"OnSpotJingleText", w.txtSpotJingleDisplay, QString()},
        {"TranslateArtistTitles", w.chkTranslateXML, QStringLiteral("1")},
        {"AutoStartUp", w.chkWhatsOn, QStringLiteral("0")},
        {"IncludeTitleXMLAnnounce", w.chkIncludeAnnouncement, QStringLiteral("1")},
        {"OneLineTextFile", w.chkOneLineTextFile, QStringLiteral("1")},
        {"TracksBefore", w.txtTracksBefore, QStringLiteral("16")},
        {"NextTracks", w.txtTracksAfter, QStringLiteral("3")},
        {"CustomFilename", w.txtFilename, QStringLiteral("customexportfile.htm")},
        {"CustomCode", w.txtCustomTextCode, DefaultCustomExportCode},
        {"AnnounceDirectAudioFiles", w.chkAnnounceDirectAudioFiles, QStringLiteral("1")},
        {"OnSpotTextOnly", w.txtAnnounceSpotDisplay, QStringLiteral("Not Available Right Now")},
    };
    return v;
}

template <class T>
T* make(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

frmOnAirInfoSettings::frmOnAirInfoSettings() {
    setObjectName(QStringLiteral("frmOnAirInfoSettings"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Brivon Internet FTP"));
    lblInternetUpdate = make<QLabel>(this, "lblInternetUpdate");
    lblInternetUpdate->setText(QStringLiteral("Brivon On Air Information Service"));
    QFont heading = lblInternetUpdate->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblInternetUpdate->setFont(heading);
    lblJIFHelp = make<QLabel>(this, "lblJIFHelp");
    lblJIFHelp->setWordWrap(true);
    lblJIFHelp->setText(QStringLiteral(
        "This service updates the file NowOnAir.xml and NowOnAir.txt with the current song "
        "information. You can also upload this file everytime it is updated to an ftp server by "
        "enabling the FTP service."));
    lblSongDisplay = make<QLabel>(this, "lblSongDisplay");
    lblSongDisplay->setText(
        QStringLiteral("Text displayed when a song is on air (Usually before the song) :"));
    txtSongDisplay = make<QLineEdit>(this, "txtSongDisplay");
    frOnAirTextDisplayed = make<QGroupBox>(this, "frOnAirTextDisplayed");
    frOnAirTextDisplayed->setTitle(QStringLiteral("Texts displayed when song is not available."));
    auto label = [](QWidget* parent, const char* name, const char* text) {
        QLabel* l = make<QLabel>(parent, name);
        l->setText(QString::fromUtf8(text));
        return l;
    };
    lblIdleDisplay = label(frOnAirTextDisplayed, "lblIdleDisplay", "Text displayed when Brivon is idle.");
    txtIdleDisplay = make<QLineEdit>(frOnAirTextDisplayed, "txtIdleDisplay");
    lblRebroadcastDisplay = label(frOnAirTextDisplayed, "lblRebroadcastDisplay",
                                  "Text displayed if Brivon is on rebroadcast:");
    txtRebroadcastDisplay = make<QLineEdit>(frOnAirTextDisplayed, "txtRebroadcastDisplay");
    lblSpotJingleDisplay = label(frOnAirTextDisplayed, "lblSpotJingleDisplay",
                                 "Text displayed when a jingle or event is on air:");
    txtSpotJingleDisplay = make<QLineEdit>(frOnAirTextDisplayed, "txtSpotJingleDisplay");
    lblAnnounceSpotDisplay = label(frOnAirTextDisplayed, "lblAnnounceSpotDisplay",
                                   "Text displayed when a spot is on air:");
    txtAnnounceSpotDisplay = make<QLineEdit>(frOnAirTextDisplayed, "txtAnnounceSpotDisplay");
    for (QLineEdit* t : {txtSpotJingleDisplay, txtAnnounceSpotDisplay})
        t->setToolTip(QStringLiteral(
            "If this textbox is empty, then brivon will broadcast the title of the jingle/spot"));
    auto check = [this](const char* name, const char* text) {
        QCheckBox* c = make<QCheckBox>(this, name);
        c->setText(QString::fromUtf8(text));
        return c;
    };
    chkIncludeAnnouncement = check("chkIncludeAnnouncement",
                                   "Put announcement that the sevice is not available in the "
                                   "title field of the XML.");
    chkOneLineTextFile =
        check("chkOneLineTextFile", "Text file will contain only one line (no return characters)");
    chkAnnounceDirectAudioFiles =
        check("chkAnnounceDirectAudioFiles", "Announce direct audio files to the internet");
    chkTranslateXML = check("chkTranslateXML",
                            "Translate titles and artists with local characters to latin (via "
                            "RDS replacer)");
    lblTracksHistory = label(this, "lblTracksHistory", "Tracks History Display (Before Current Track)");
    txtTracksBefore = make<QLineEdit>(this, "txtTracksBefore");
    UpDown1 = make<ui::UpDown>(this, "UpDown1");
    UpDown1->setBuddy(txtTracksBefore);
    UpDown1->setRange(0, 1000);
    lblNextTracksDisplay = label(this, "lblNextTracksDisplay", "Next Tracks Display (After Current Track)");
    txtTracksAfter = make<QLineEdit>(this, "txtTracksAfter");
    UpDown2 = make<ui::UpDown>(this, "UpDown2");
    UpDown2->setBuddy(txtTracksAfter);
    UpDown2->setRange(0, 100);
    frOnAirFTPProperties = make<QGroupBox>(this, "frOnAirFTPProperties");
    frOnAirFTPProperties->setTitle(QStringLiteral("Internet FTP Properties"));
    chkWhatsOn = make<QCheckBox>(frOnAirFTPProperties, "chkWhatsOn");
    chkWhatsOn->setText(
        QStringLiteral("Enable FTP service on Brivon startup. (Requires internet connection)"));
    cmdLaunchService = make<QPushButton>(frOnAirFTPProperties, "cmdLaunchService");
    cmdLaunchService->setText(QStringLiteral("Launch Service Right Now"));
    lblOnAirFTPNote = label(this, "lblOnAirFTPNote",
                            "NOTE: Some of these features might not be supported by an SMS service "
                            "provider.");
    cmdEditCustomTextFile = make<QPushButton>(this, "cmdEditCustomTextFile");
    cmdEditCustomTextFile->setText(QStringLiteral("Edit Custom Text File Export"));
    cmdOK = make<QPushButton>(this, "cmdOK");
    cmdOK->setText(QStringLiteral("OK"));

    frCustomTextFile = make<QFrame>(this, "frCustomTextFile");
    frCustomTextFile->setFrameShape(QFrame::StyledPanel);
    frCustomTextFile->setAutoFillBackground(true);
    lblCustomTextFileTitle = label(frCustomTextFile, "lblCustomTextFileTitle", "Edit Custom Text File");
    lblCustomTextFileTitle->setFont(heading);
    lblFilename = label(frCustomTextFile, "lblFilename", "Filename:");
    txtFilename = make<QLineEdit>(frCustomTextFile, "txtFilename");
    lblCode = label(frCustomTextFile, "lblCode", "Code:");
    txtCustomTextCode = make<QPlainTextEdit>(frCustomTextFile, "txtCustomTextCode");
    txtCustomTextCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtKeywords = make<QPlainTextEdit>(frCustomTextFile, "txtKeywords");
    txtKeywords->setReadOnly(true);
    cmdRestoreDefaultSettings = make<QPushButton>(frCustomTextFile, "cmdRestoreDefaultSettings");
    cmdRestoreDefaultSettings->setText(QStringLiteral("Restore Default Settings"));
    CMDQABACK1 = make<QPushButton>(frCustomTextFile, "CMDQABACK1");
    CMDQABACK1->setText(QStringLiteral("<< Back"));

    // The buttons and their handlers in one table, one dispatcher.
    const std::pair<QPushButton*, void (frmOnAirInfoSettings::*)()> buttons[] = {
        {cmdOK, &frmOnAirInfoSettings::cmdOK_Click},
        {cmdLaunchService, &frmOnAirInfoSettings::cmdLaunchService_Click},
        {cmdEditCustomTextFile, &frmOnAirInfoSettings::cmdEditCustomTextFile_Click},
        {CMDQABACK1, &frmOnAirInfoSettings::CMDQABACK1_Click},
        {cmdRestoreDefaultSettings, &frmOnAirInfoSettings::cmdRestoreDefaultSettings_Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });

    resizeToTwips(this, 9030, 8700);
    placeControls(this, kPlaces, &m_anchors);
    Form_Load();
}

void frmOnAirInfoSettings::Form_Load() {
    frCustomTextFile->hide();
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetColors(this, false); });
    QStringList keywords;
    for (const char* k : kKeywords) keywords << QString::fromLatin1(k);
    txtKeywords->setPlainText(keywords.join(QStringLiteral("\r\n")));
    LoadXMLinfo();
}

frmOnAirInfoSettings* frmOnAirInfoSettings::Open() {
    auto* w = new frmOnAirInfoSettings();
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void frmOnAirInfoSettings::LoadXMLinfo() {
    for (const Value& v : valuesOf(*this)) {
        skipOnError(kSkip, [&] {
            const QString text =
                vb::toText(SettingsRegistry().GetValue(InternetUpdaterKey(),
                                                       QString::fromLatin1(v.name), v.fallback))
                    .value_or(v.fallback);
            if (auto* t = std::get_if<QLineEdit*>(&v.control))
                (*t)->setText(text);
            else if (auto* p = std::get_if<QPlainTextEdit*>(&v.control))
                (*p)->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            else
                std::get<QCheckBox*>(v.control)->setChecked(vb::Val(text) == 1);
        });
    }
}

void frmOnAirInfoSettings::SaveXMLInfo() {
    skipOnError(kSkip, [&] { SettingsRegistry().CreateKey(InternetUpdaterKey()); });
    for (const Value& v : valuesOf(*this)) {
        skipOnError(kSkip, [&] {
            QString text;
            if (auto* t = std::get_if<QLineEdit*>(&v.control))
                text = (*t)->text();
            else if (auto* p = std::get_if<QPlainTextEdit*>(&v.control))
                text = (*p)->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
            else
                text = std::get<QCheckBox*>(v.control)->isChecked() ? QStringLiteral("1")
                                                                     : QStringLiteral("0");
            SettingsRegistry().SetValue(InternetUpdaterKey(), QString::fromLatin1(v.name), text);
        });
    }
}

void frmOnAirInfoSettings::cmdOK_Click() {
    SaveXMLInfo();
    skipOnError(kSkip, [&] {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });
    close();
}

QString frmOnAirInfoSettings::updaterProgram() { return QStringLiteral("brivonupdater"); }

void frmOnAirInfoSettings::cmdLaunchService_Click() {
    // By its own path in the program folder, no arguments, no shell; a missing program starts
    // nothing and the window steps aside all the same.
    skipOnError(kSkip, [&] {
        QString error;
        if (!StartCompanion(updaterProgram(), &error, true)) SaveDEBUG(error);
    });
    skipOnError(kSkip, [&] { Minimize(this); });
}

void frmOnAirInfoSettings::cmdEditCustomTextFile_Click() {
    frCustomTextFile->show();
    frCustomTextFile->raise();
}

void frmOnAirInfoSettings::CMDQABACK1_Click() { frCustomTextFile->hide(); }

void frmOnAirInfoSettings::cmdRestoreDefaultSettings_Click() {
    txtCustomTextCode->setPlainText(
        QString(DefaultCustomExportCode).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void InstallOnAirInfoSettings() {
    ShellJumps::setOpener(QStringLiteral("frmOnAirInfoSettings"),
                          [](const QVariant&) { frmOnAirInfoSettings::Open(); });
}

}  // namespace brivon
