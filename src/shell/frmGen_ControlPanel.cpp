#include "shell/frmGen_ControlPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStorageInfo>
#include <cmath>

#include "core/AppInfo.h"
#include "core/CFormSizeConstraint.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Windows.h"
#include "core/frmErrorList.h"
#include "core/frmGen_About.h"
#include "core/frmGen_DatabaseWatcher.h"
#include "core/frmMinimized.h"
#include "data/DatabaseRetrieval.h"
#include "platform/Clock.h"
#include "platform/ui/Conversions.h"
#include "shell/BrivonTaskBar.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "shell/Startup.h"
#include "shell/frmLogIn.h"

namespace brivon {

namespace {

QPointer<frmGen_ControlPanel> g_instance;

template <class F>
void quietly(F&& step) {
    try {
        step();
    } catch (...) {
    }
}

int px(int twips) { return ui::twipsToPixels(twips); }

QPixmap linkPicture(const QColor& color, const QString& letter) {
    QPixmap pix(40, 40);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(color.darker(140));
    p.drawRoundedRect(QRectF(1, 1, 38, 38), 7, 7);
    p.setPen(Qt::white);
    p.setFont(ui::mappedFont(QStringLiteral("Verdana"), 15, true));
    p.drawText(pix.rect(), Qt::AlignCenter, letter);
    return pix;
}

// The links whose screens the task bar's jumps open the same way.
const QHash<QString, QString>& taskBarLinks() {
    static const QHash<QString, QString> links = {
        {QStringLiteral("imgSongs"), QStringLiteral("SONGS")},
        {QStringLiteral("Image9"), QStringLiteral("SPOTS")},
        {QStringLiteral("imgGoToJingles"), QStringLiteral("JINGLES")},
        {QStringLiteral("imgGoToSweepers"), QStringLiteral("SWEEPERS")},
        {QStringLiteral("imgGotoVoiceTracks"), QStringLiteral("VOICETRACKS")},
        {QStringLiteral("imgGotoEvents"), QStringLiteral("EVENTS")},
        {QStringLiteral("imgPlaylists"), QStringLiteral("PLAYLISTS")},
        {QStringLiteral("imgGotoForceClocks"), QStringLiteral("FORCECLOCKS")},
        {QStringLiteral("imgGoToScheduler"), QStringLiteral("AUTO")},
    };
    return links;
}

struct WindowLink {
    const QString* code;  // nullptr: no right asked
    const char* window;
    bool hideFirst;
};

// The other links that open a window and hide the panel. The three destructive utilities ask
// for the administrator right (while user security is on).
const QHash<QString, WindowLink>& windowLinks() {
    static const QHash<QString, WindowLink> links = {
        {QStringLiteral("imgGoToInstants"),
         {&Privilege::STD_INSTANTJINPROP, "frmStudio_InstantJinglesEditor", false}},
        {QStringLiteral("imgGoToRebroadcastSchedule"),
         {&Privilege::WS_REBROADCASTSCHEDULE, "frmRebroadcast_Scheduler", false}},
        {QStringLiteral("imgGoToGeneralRules"),
         {&Privilege::WS_GENERALMUSICRULES, "frmSongs_RotationRules", false}},
        {QStringLiteral("imgGoToInternetUpdate"), {nullptr, "frmOnAirInfoSettings", true}},
        {QStringLiteral("imgGoToGenProperties"),
         {&Privilege::USR_ADMINISTRATOR, "frmGen_Properties", false}},
        {QStringLiteral("imgGoToSecurity"), {&Privilege::USR_ADMINISTRATOR, "frmAccRights", false}},
        {QStringLiteral("imgGoToRebroadcastHardware"),
         {&Privilege::USR_ADMINISTRATOR, "frmRebroadcast_SelectCards", false}},
        {QStringLiteral("imgGotoChangeFilePaths"),
         {&Privilege::USR_ADMINISTRATOR, "frmGen_ChangeFilePaths", true}},
        {QStringLiteral("imgGotoImportDatabase"),
         {&Privilege::USR_ADMINISTRATOR, "frmImportDatabaseWizard", false}},
        {QStringLiteral("imgGotoResetDatabases"),
         {&Privilege::USR_ADMINISTRATOR, "frmDeleteAll", false}},
    };
    return links;
}

constexpr const char* kJumpLocation = "in frmGen_ControlPanel.BrivonTaskBar1_JumpToClicked ";

}  // namespace

QFrame* frmGen_ControlPanel::page(const char* name) {
    auto* f = new QFrame(this);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->hide();
    return f;
}

QLabel* frmGen_ControlPanel::addLabel(QWidget* parent, const char* name, const QString& text,
                                      const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    m_controls.insert(l->objectName(), l);
    return l;
}

QLabel* frmGen_ControlPanel::addLink(QWidget* parent, const char* picture, const char* title,
                                     const QString& text, const char* help, const QString& helpText,
                                     int row) {
    static const QColor colors[] = {QColor(40, 96, 160), QColor(160, 70, 40), QColor(50, 130, 70),
                                    QColor(120, 60, 140), QColor(150, 120, 30)};
    const int y = 16 + row * 62;
    QLabel* img = addLabel(parent, picture, QString(), QRect(24, y, 40, 40));
    img->setProperty("TypeName", QStringLiteral("Image"));
    img->setPixmap(linkPicture(colors[row % 5], text.left(1)));
    img->setCursor(Qt::PointingHandCursor);
    img->installEventFilter(this);
    QLabel* t = addLabel(parent, title, text, QRect(80, y, 560, 20));
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    if (help) addLabel(parent, help, helpText, QRect(80, y + 20, 560, 20));
    return img;
}

frmGen_ControlPanel::frmGen_ControlPanel() {
    setObjectName(QStringLiteral("frmGen_ControlPanel"));
    setProperty("Tag", QStringLiteral("DNU"));

    shBG = new QFrame(this);
    shBG->setObjectName(QStringLiteral("shBG"));
    shBG->setStyleSheet(QStringLiteral("background-color: #f4f6f9;"));
    shKabylh = new QFrame(this);
    shKabylh->setObjectName(QStringLiteral("shKabylh"));
    shKabylh->setStyleSheet(QStringLiteral("background-color: #c9d3e0;"));
    shKabylh->resize(850, 6);
    LineUp = new QFrame(this);
    LineUp->setObjectName(QStringLiteral("LineUp"));
    LineUp->setFrameShape(QFrame::HLine);

    BrivonTaskBar1 = new BrivonTaskBar(this);
    BrivonTaskBar1->move(0, 0);
    connect(BrivonTaskBar1, &BrivonTaskBar::JumpToClicked, this, [this](QString& key) {
        HandleJumpToClicked(this, key, QString(), QLatin1String(kJumpLocation));
    });
    connect(BrivonTaskBar1, &BrivonTaskBar::MinimizeClicked, this, [this] { Minimize(this); });

    // Page buttons with their highlights.
    struct PageButton {
        const char* shape;
        const char* image;
        const char* label;
        const char* caption;
    };
    const PageButton buttons[] = {
        {"shGeneral", "imgGeneral", "lblCPGeneral", "General"},
        {"shDatabases", "imgDatabases", "lblCPDatabases", "Databases"},
        {"shScheduling", "imgScheduling", "lblCPScheduling", "Scheduling"},
        {"shOptions", "imgOptions", "lblCPOptions", "Options"},
        {"shUtilities", "imgUtilities", "lblCPUtilities", "Utilities"},
    };
    QFrame** shapes[] = {&shGeneral, &shDatabases, &shScheduling, &shOptions, &shUtilities};
    for (int i = 0; i < 5; ++i) {
        const int y = px(1050) + i * 88;
        QFrame* sh = new QFrame(this);
        sh->setObjectName(QLatin1String(buttons[i].shape));
        sh->setGeometry(8, y, 150, 82);
        sh->setAutoFillBackground(true);
        *shapes[i] = sh;
        QLabel* img = addLabel(this, buttons[i].image, QString(), QRect(59, y + 6, 40, 40));
        img->setProperty("TypeName", QStringLiteral("Image"));
        img->setPixmap(linkPicture(QColor(70, 90, 120), QLatin1String(buttons[i].caption).left(1)));
        img->setCursor(Qt::PointingHandCursor);
        img->installEventFilter(this);
        QLabel* l = addLabel(this, buttons[i].label, QLatin1String(buttons[i].caption),
                             QRect(8, y + 52, 150, 22));
        l->setAlignment(Qt::AlignCenter);
    }

    frGeneral = page("frGeneral");
    frCPMain = page("frCPMain");
    frRotation = page("frRotation");
    frProperties = page("frProperties");
    frUtilities = page("frUtilities");

    // Databases.
    addLink(frCPMain, "imgSongs", "lblCPSongsMain", QStringLiteral("Songs Database"),
            "lblCPSongsHelp", QStringLiteral("Songs, artists, categories and rotation properties"),
            0);
    addLink(frCPMain, "Image9", "lblCPSpots",
            QStringLiteral("I want to edit the programmed spots and commercials."),
            "lblCPSpotsHelp", QStringLiteral("Commercials, clients, campaigns and breaks"), 1);
    lblCPSpots = control(QStringLiteral("lblCPSpots"));
    addLink(frCPMain, "imgGoToJingles", "lblEditJinDatabase",
            QStringLiteral("Edit the jingles database"), "lblJinglesDatabaseHelp",
            QStringLiteral("Jingles play randomly between songs in auto-pilot"), 2);
    addLink(frCPMain, "imgGoToSweepers", "lblEditSweeperDatabase",
            QStringLiteral("Edit the sweepers database"), "lblSweepersDatabaseHelp",
            QStringLiteral("Sweepers play over the start of songs"), 3);
    addLink(frCPMain, "imgGotoVoiceTracks", "lblEditVTs",
            QStringLiteral("Edit the voice tracks database"), "lblVTsHelp",
            QStringLiteral("Recorded presenter links between tracks"), 4);
    addLink(frCPMain, "imgGotoEvents", "lblGoToEvents", QStringLiteral("Edit the events database"),
            "lblEventsHelp", QStringLiteral("Timed events of the programme"), 5);
    addLink(frCPMain, "imgGoToInstants", "lblGoToInstantJingles",
            QStringLiteral("Instant Jingles Palettes"), "lblInstantJinglesHelp",
            QStringLiteral("The buttons of the instant jingle palettes"), 6);

    // Scheduling.
    addLink(frRotation, "imgPlaylists", "lblCPPlaylistsTitle",
            QStringLiteral("Edit and program the playlists"), "lblCPPlaylistsHelp",
            QStringLiteral("Playlists and their broadcast times"), 0);
    addLink(frRotation, "imgGotoForceClocks", "lblEditForceClocks",
            QStringLiteral("Edit the Force-Clocks Schedule"), "lblForceClocksHelp",
            QStringLiteral("Clocks forced at fixed times"), 1);
    addLink(frRotation, "imgGoToScheduler", "lblEditScheduler",
            QStringLiteral("Edit the auto program schedule"), "lblSchedulerHelp",
            QStringLiteral("Day plans and clocks of the music scheduler"), 2);
    addLink(frRotation, "imgGoToRebroadcastSchedule", "lblEditRebroadcast",
            QStringLiteral("Edit the rebroadcast scheduler"), "lblRebroadcastScreenHelp",
            QStringLiteral("Edit the rebroadcasting schedule under auto-pilot"), 3);

    // Options.
    addLink(frProperties, "imgGoToGeneralRules", "lblEditMusicProperties",
            QStringLiteral("Edit the general rules of music automation"), "lblMusicRulesHelp",
            QStringLiteral("Separation and rotation rules of the scheduler"), 0);
    addLink(frProperties, "imgGoToInternetUpdate", "lblInternetUpdate",
            QStringLiteral("Internet File Updating Services"), "lblInternetFileUpdate",
            QStringLiteral("Not used yet"), 1);
    addLink(frProperties, "imgGoToGenProperties", "lblGeneralProperties",
            QStringLiteral("General Properties"), "lblGeneralPropertiesHelp",
            QStringLiteral("Stations, sound cards, paths and studio options"), 2);
    addLink(frProperties, "imgGoToSecurity", "lblSecurity",
            QStringLiteral("Security, Users & Passwords"), "lblSecurityHelp",
            QStringLiteral("Not used yet"), 3);
    addLink(frProperties, "imgGoToRebroadcastHardware", "lblRebroadcastHardware",
            QStringLiteral("Rebroadcast Hardware Adjustment"), "lblRebroadcastHardwareHelp",
            QStringLiteral("The inputs the rebroadcast takes its sound from"), 4);

    // Utilities.
    addLink(frUtilities, "imgGotoChangeFilePaths", "lblChangeFilePaths",
            QStringLiteral("Change File Path References"), "lblChangeFilePathsHelp",
            QStringLiteral("Moves the stored file names to another folder"), 0);
    addLink(frUtilities, "imgGotoImportDatabase", "lblImportDatabases",
            QStringLiteral("Import Databases"), "lblImportDatabasesHelp",
            QStringLiteral("Not used yet"), 1);
    addLink(frUtilities, "imgGotoResetDatabases", "lblResetDatabases",
            QStringLiteral("Reset Brivon Databases"), "lblResetDatabasesHelp",
            QStringLiteral("Not used yet"), 2);

    // General.
    QFont heading = font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() + 2);
    addLabel(frGeneral, "lblTasks", QStringLiteral("Tasks"), QRect(24, 16, 200, 24))
        ->setFont(heading);
    for (const char* name : {"lblDiagnostics", "lblAboutBrivon"}) {
        QLabel* l = addLabel(
            frGeneral, name,
            QLatin1String(name) == QLatin1String("lblDiagnostics")
                ? QStringLiteral("Integrity Check")
                : QStringLiteral("About Brivon"),
            QRect(40, QLatin1String(name) == QLatin1String("lblDiagnostics") ? 46 : 70, 260, 22));
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    addLabel(frGeneral, "lblOther", QStringLiteral("Other"), QRect(24, 110, 200, 24))
        ->setFont(heading);
    lblProblems =
        addLabel(frGeneral, "lblProblems", QStringLiteral("Problems: No"), QRect(40, 140, 260, 22));
    lblProblems->setCursor(Qt::PointingHandCursor);
    lblProblems->setEnabled(false);
    lblProblems->installEventFilter(this);
    addLabel(frGeneral, "lblReports", QStringLiteral("Reports"), QRect(24, 184, 200, 24))
        ->setFont(heading);
    lblUpTime = addLabel(frGeneral, "lblUpTime", QString(), QRect(40, 214, 620, 110));
    lblUpTime->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblSysFreeSpace = addLabel(frGeneral, "lblSysFreeSpace", QString(), QRect(40, 330, 620, 22));

    // Log-out box and the studio button.
    frLogOut = new QFrame(this);
    frLogOut->setObjectName(QStringLiteral("frLogOut"));
    frLogOut->resize(150, 76);
    QLabel* image1 = addLabel(frLogOut, "Image1", QString(), QRect(55, 4, 40, 40));
    image1->setProperty("TypeName", QStringLiteral("Image"));
    image1->setPixmap(linkPicture(QColor(170, 40, 40), QStringLiteral("X")));
    image1->setCursor(Qt::PointingHandCursor);
    image1->installEventFilter(this);
    addLabel(frLogOut, "lblCPExit", QStringLiteral("Exit / Log Out"), QRect(0, 48, 150, 22))
        ->setAlignment(Qt::AlignCenter);

    shBackground = new QFrame(this);
    shBackground->setObjectName(QStringLiteral("shBackground"));
    shBackground->setStyleSheet(QStringLiteral("background-color: #dde3ec; border-radius: 6px;"));
    shBackground->resize(px(2400), px(1100));
    cmdGoStudio = new QPushButton(QStringLiteral("Studio"), this);
    cmdGoStudio->setObjectName(QStringLiteral("cmdGoStudio"));
    cmdGoStudio->resize(px(1500), px(700));
    connect(cmdGoStudio, &QPushButton::clicked, this, [this] {
        guarded(QStringLiteral("in frmGen_ControlPanel.cmdGoStudio_Click "), [&] {
            if (ShellJumps::open(QStringLiteral("frmStudio"))) hide();
        });
    });

    tmrTimeControl = new QTimer(this);
    tmrTimeControl->setObjectName(QStringLiteral("tmrTimeControl"));
    tmrTimeControl->setInterval(1000);
    connect(tmrTimeControl, &QTimer::timeout, this, [this] { tmrTimeControl_Timer(); });

    // Load.
    resize(px(12750), px(9750));
    quietly([&] {
        m_constraint = std::make_unique<CFormSizeConstraint>();
        m_constraint->Init(this);
        m_constraint->setMaxHeight(650);
        m_constraint->setMaxWidth(850);
        m_constraint->setMinHeight(650);
        m_constraint->setMinWidth(850);
    });
    quietly([&] { ShowLocal(this); });
    quietly([&] { SetColors(this, true); });
    quietly([&] { BrivonTaskBar1->setTitleText(LangText(QStringLiteral("cmdControlPanel"))); });
    quietly([&] {
        setWindowTitle(
            QStringLiteral("Brivon Tessaron ") + LangText(QStringLiteral("Version")) +
            QLatin1Char(' ') +
            QStringLiteral("%1.%2.%3").arg(App::major()).arg(App::minor()).arg(App::revision()) +
            QLatin1Char(' ') + LangText(QStringLiteral("msgStudioMode")));
    });
    ShowFrame(frCPMain);
    quietly([] { RefreshProblemsIndicator(); });
    layoutDecoration();
    tmrTimeControl->start();
}

frmGen_ControlPanel::~frmGen_ControlPanel() {
    if (m_constraint) quietly([&] { m_constraint->Release(); });
}

frmGen_ControlPanel* frmGen_ControlPanel::instance() { return windowInstance(g_instance); }
bool frmGen_ControlPanel::loaded() { return isLoaded(g_instance); }

void frmGen_ControlPanel::ShowFrame(QFrame* frame) {
    quietly([&] {
        for (QFrame* f : {frGeneral, frCPMain, frRotation, frProperties, frUtilities})
            if (f != frame) f->hide();
        frame->setGeometry(px(2565), px(1050), std::min(px(10305), width() - px(2565) - 8),
                           px(6810));
        frame->show();
        const std::pair<QFrame*, QFrame*> lights[] = {{frGeneral, shGeneral},
                                                      {frCPMain, shDatabases},
                                                      {frRotation, shScheduling},
                                                      {frUtilities, shUtilities},
                                                      {frProperties, shOptions}};
        for (const auto& [f, sh] : lights) {
            QPalette p = sh->palette();
            p.setColor(QPalette::Window,
                       f == frame ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xE0, 0xE0, 0xE0));
            sh->setPalette(p);
            sh->setProperty("HighlightColor", f == frame ? 0xFFFFFF : 0xE0E0E0);
        }
        frLogOut->show();
    });
}

void frmGen_ControlPanel::clickLink(const QString& name) {
    if (name == QLatin1String("imgGeneral")) return ShowFrame(frGeneral);
    if (name == QLatin1String("imgDatabases")) return ShowFrame(frCPMain);
    if (name == QLatin1String("imgScheduling")) return ShowFrame(frRotation);
    if (name == QLatin1String("imgUtilities")) return ShowFrame(frUtilities);
    if (name == QLatin1String("imgOptions")) {
        if (GainAccess(Privilege::USR_ADMINISTRATOR)) ShowFrame(frProperties);
        return;
    }
    if (name == QLatin1String("Image1")) return LogOut();
    const QString location = QStringLiteral("in frmGen_ControlPanel.%1_Click ").arg(name);
    if (const auto it = taskBarLinks().constFind(name); it != taskBarLinks().constEnd())
        return HandleJumpToClicked(this, it.value(), QString(), location);
    if (const auto it = windowLinks().constFind(name); it != windowLinks().constEnd()) {
        const WindowLink link = it.value();
        if (link.code && !GainAccess(*link.code)) return;
        const QString window = QLatin1String(link.window);
        if (!ShellJumps::hasOpener(window)) {
            ShellJumps::open(window);
            return;
        }
        if (link.hideFirst) {
            guarded(location, [&] { hide(); });
            QApplication::processEvents();
            guarded(location, [&] { ShellJumps::open(window); });
        } else {
            guarded(location, [&] { ShellJumps::open(window); });
            QApplication::processEvents();
            guarded(location, [&] { hide(); });
        }
        return;
    }
    if (name == QLatin1String("lblDiagnostics"))
        return (void)guarded(location,
                             [] { ShellJumps::open(QStringLiteral("frmAudioFilesConfirmer")); });
    if (name == QLatin1String("lblAboutBrivon"))
        return (void)guarded(location, [] { frmGen_About::showAbout(); });
    if (name == QLatin1String("lblProblems")) {
        if (lblProblems->isEnabled()) guarded(location, [] { frmErrorList::showModal(); });
        return;
    }
}

void frmGen_ControlPanel::LogOut() {
    quietly([] { ClearUser(); });
    quietly([] {
        frmLogIn* login = frmLogIn::instance();
        if (login->cboUsername->count() > 0) login->cboUsername->setCurrentIndex(0);
        login->cboUsername_Click();
        login->txtPassword->clear();
        login->show();
    });
    quietly([&] { hide(); });
}

QString frmGen_ControlPanel::UptimeText(const QDateTime& start, const QDateTime& now) {
    const qint64 minutes = start.secsTo(now) / 60;
    const QLocale locale;
    const auto t = [](const char* key) { return LangText(QLatin1String(key)); };
    return t("lblStartTimeWorking") + QStringLiteral(": ") +
           locale.toString(start.date(), QLocale::LongFormat) + QLatin1Char(' ') +
           locale.toString(start.time(), QLocale::LongFormat) + QStringLiteral("\r\n") +
           t("lblUptime") + QStringLiteral(": ") +
           QString::number(static_cast<qint64>(std::round(minutes / 60.0 / 24.0))) +
           QLatin1Char(' ') + t("Days") + QStringLiteral("\r\n") + t("lblUptimeDetailed") +
           QStringLiteral(": ") + locale.toString(minutes / 60.0, 'f', 1) + QLatin1Char(' ') +
           t("Hours") + QStringLiteral(" (") + QString::number(minutes) + QLatin1Char(' ') +
           t("Mins") + QStringLiteral(")") + QStringLiteral("\r\n\r\n");
}

QString frmGen_ControlPanel::FreeSpaceText(qint64 freeBytes) {
    return LangText(QStringLiteral("lblSysFreeSpace")) + QStringLiteral(": ") +
           QString::number(static_cast<qint64>(std::round(freeBytes / 1024000.0))) +
           QStringLiteral(" MB");
}

void frmGen_ControlPanel::tmrTimeControl_Timer() {
    quietly([&] {
        const QDateTime start =
            ProgramStartTime.value() != 0 ? ProgramStartTime.toDateTime() : Clock::now();
        lblUpTime->setText(UptimeText(start, Clock::now()));
    });
    quietly([&] {
        lblSysFreeSpace->setText(FreeSpaceText(QStorageInfo(App::path()).bytesAvailable()));
    });
    quietly([&] {
        const qint16 minute = static_cast<qint16>(Clock::now().time().minute());
        if (minute == m_lastMinute) return;
        m_lastMinute = minute;
        if (!SendSelfPing()) {
            SaveDEBUG(QStringLiteral("DATABASE IS <<NOT>> RESPONDING"));
            frmGen_DatabaseWatcher::showWatcher();
        } else {
            SaveDEBUG(QStringLiteral("Database in good condition"));
            // Problems kept while another computer held the database get their rows now.
            WriteKeptProblems();
        }
    });
}

void frmGen_ControlPanel::showProblemsState(const ProblemsIndicatorState& state) {
    lblProblems->setText(state.lblProblemsCaption);
    lblProblems->setEnabled(state.lblProblemsEnabled);
}

void frmGen_ControlPanel::closeEvent(QCloseEvent* event) {
    quietly([] { ClearUser(); });
    if (event->spontaneous()) {
        event->ignore();
        quietly([] { frmLogIn::instance()->show(); });
        quietly([&] { hide(); });
        return;
    }
    event->accept();
}

void frmGen_ControlPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        cmdGoStudio->setVisible(true);
        shBackground->setVisible(true);
    }
}

void frmGen_ControlPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutDecoration();
}

void frmGen_ControlPanel::layoutDecoration() {
    quietly([&] {
        const int W = width() * 15;  // twips, as the layout is given
        const int H = height() * 15;
        BrivonTaskBar1->resize(width(), BrivonTaskBar1->height());
        const int bgH = shBackground->height() * 15;
        const int bgW = shBackground->width() * 15;
        const int bgTop = H - bgH - 650;
        const int bgLeft = W - bgW * 3 / 4;
        shBackground->move(px(bgLeft), px(bgTop));
        cmdGoStudio->move(px(bgLeft + 160), px(bgTop + 130));
        const int barH = BrivonTaskBar1->height() * 15;
        LineUp->setGeometry(0, BrivonTaskBar1->height(), px(W), 1);
        shBG->setGeometry(0, BrivonTaskBar1->height(), px(W), px(H - 1850 - barH));
        shKabylh->move(0, px(shBG->height() * 15 - shKabylh->height() * 15 + 200 + barH));
        shKabylh->resize(px(W), shKabylh->height());
        frLogOut->move(px(100), px(H - frLogOut->height() * 15 - 750));
        shBG->lower();
        shKabylh->lower();
        shBG->lower();
    });
}

bool frmGen_ControlPanel::eventFilter(QObject* watched, QEvent* event) {
    const QString name = watched->objectName();
    if (name == QLatin1String("Image9") && lblCPSpots) {
        if (event->type() == QEvent::MouseButtonPress)
            lblCPSpots->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
        else if (event->type() == QEvent::MouseButtonRelease)
            lblCPSpots->setStyleSheet(QStringLiteral("color: rgb(0, 0, 0);"));
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        clickLink(name);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace brivon
