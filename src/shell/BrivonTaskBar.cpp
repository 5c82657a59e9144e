/*
 * Shows the screen title, station, clock and user in a strip, and turns a menu pick into a change
 * of screen. The table kJumps feeds the menu; an entry's key is kept in its action's data, goes
 * out with JumpToClicked, and HandleJumpToClicked looks it up in its own table of privileges and
 * windows. A one-second timer rewrites the station and user lines. Whatever depends on the strip's
 * width is placed in resizeEvent, so the zero x positions and 300 pixel widths in the constructor
 * are only provisional.
 */
#include "shell/BrivonTaskBar.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <cmath>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Stations.h"
#include "core/Windows.h"
#include "core/frmWait_Progress.h"
#include "platform/Clock.h"
#include "platform/ui/Conversions.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "shell/frmLogIn.h"

namespace brivon {

namespace {

// The name serves twice: as the action's object name and as the key under which jumpCaption looks
// for a translated text.
struct JumpItem {
    const char* name;
    const char* caption;
    const char* key;  // nullptr: a separator
};
// The order here is the order in the menu. Each key other than CLOSE needs a row in the table of
// HandleJumpToClicked; without one the pick does nothing.
constexpr JumpItem kJumps[] = {
    {"cmdSongsDatabase", "Songs Database", "SONGS"},
    {"cmdSpotsDatabase", "Spots Database", "SPOTS"},
    {"cmdJinglesDatabase", "Jingles Database", "JINGLES"},
    {"cmdSweepersDatabase", "Sweepers Database", "SWEEPERS"},
    {"lblGoToEvents", "Events Database", "EVENTS"},
    {"lblEditVTs", "Voice Tracks Database", "VOICETRACKS"},
    {"mnDash1", "-", nullptr},
    {"cmdPlaylistsDatabase", "Playlists Database", "PLAYLISTS"},
    {"mnDash2", "-", nullptr},
    {"cmdAutoProgramStructure", "Auto Program Scheduler", "AUTO"},
    {"lblEditForceClocks", "Force Clocks Scheduler", "FORCECLOCKS"},
    {"mnDash3", "-", nullptr},
    {"lblCloseBrivon", "Terminate Brivon", "CLOSE"},
};

int px(int twips) { return ui::twipsToPixels(twips); }

// A jump's name as its menu entry shows it (the pack's text, else the designed caption).
QString jumpCaption(const QString& key) {
    for (const JumpItem& item : kJumps)
        if (item.key && key == QLatin1String(item.key)) {
            // An entry that exists but is empty counts as missing, so the designed caption is
            // used.
            if (auto text = LanguageDictionary::instance().find(QLatin1String(item.name));
                text && !text->isEmpty())
                return *text;
            return QLatin1String(item.caption);
        }
    return QString();
}

QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

}  // namespace

BrivonTaskBar::BrivonTaskBar(QWidget* parent) : QWidget(parent) {
    static constexpr char kHere[] = "in BrivonTaskBar.BrivonTaskBar ";
    setObjectName(QStringLiteral("BrivonTaskBar1"));
    setProperty("TypeName", QStringLiteral("BrivonTaskBar"));
    setAutoFillBackground(true);

    // Siblings created later lie on top of earlier ones, so the background strip has to be created
    // first.
    lblTitleBarBack = label(this, "lblTitleBarBack");
    lblTitleBarBack->setStyleSheet(QStringLiteral("background-color: #d8dde6;"));
    lblTitleBarBack->setGeometry(0, 0, 300, px(540));

    Image2 = label(this, "Image2");
    Image3 = label(this, "Image3");

    // The shadow is created before the title so that it lies beneath it; below, it gets the
    // title's rectangle moved 30 twips right and down.
    lblShadow = label(this, "lblShadow");
    lblTitle = label(this, "lblTitle");
    const QFont titleFont = ui::mappedFont(QStringLiteral("Verdana"), 18, true);
    lblShadow->setFont(titleFont);
    lblTitle->setFont(titleFont);
    lblShadow->setStyleSheet(QStringLiteral("color: #e0e0e0; background: transparent;"));
    lblTitle->setStyleSheet(QStringLiteral("color: #000000; background: transparent;"));
    lblTitle->setGeometry(px(240), px(90), px(7000), px(480));
    lblShadow->setGeometry(lblTitle->geometry().translated(px(30), px(30)));

    lblVersion = label(this, "lblVersion");
    lblVersion->setGeometry(px(240), px(640), px(3000), px(300));
    lblTime = label(this, "lblTime");
    lblDate = label(this, "lblDate");
    for (QLabel* l : {lblTime, lblDate}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->resize(px(4200), px(270));
        l->setStyleSheet(QStringLiteral("background: transparent;"));
    }
    // Only the heights of these two lines are final. resizeEvent reads y() back and works out x
    // from the right edge.
    lblTime->move(0, px(100));
    lblDate->move(0, px(370));

    cmdSelectScreen = new QPushButton(QStringLiteral("Jump To Screen..."), this);
    cmdSelectScreen->setObjectName(QStringLiteral("cmdSelectScreen"));
    cmdSelectScreen->setGeometry(0, px(620), px(2200), px(360));

    Line2 = new QFrame(this);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    Line2->setGeometry(0, px(1020), 300, 1);

    mnScreens = new QMenu(QStringLiteral("Screens"), this);
    mnScreens->setObjectName(QStringLiteral("mnScreens"));
    for (const JumpItem& item : kJumps) {
        QAction* a = item.key ? mnScreens->addAction(QLatin1String(item.caption))
                              : mnScreens->addSeparator();
        // A separator is an action too and gets its object name, but it carries no key and no
        // connection, hence the early continue below.
        a->setObjectName(QLatin1String(item.name));
        if (!item.key) continue;
        a->setData(QLatin1String(item.key));
        connect(a, &QAction::triggered, this, [this, a] {
            skipOnError(kHere, [&] {
                // The signal takes a non-const reference, so a slot may change the key. It gets
                // this local copy, and the action's own data stays as it was.
                QString key = a->data().toString();
                emit JumpToClicked(key);
            });
        });
    }
    connect(cmdSelectScreen, &QPushButton::clicked, this, [this] { cmdSelectScreen_Click(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();

    // Initialisation.
    lblTitle->clear();
    lblShadow->clear();
    lblVersion->setText(QStringLiteral("Version %1.%2.%3")
                            .arg(App::major())
                            .arg(App::minor())
                            .arg(App::revision()));
    setTitleText(QStringLiteral("Playlists"));
    setFixedHeight(px(kHeightTwips));
    // Runs one tick at once; otherwise both lines would stay empty for the first second.
    Timer1_Timer();
}

// Title and shadow must always carry the same text, so the title should be changed through here
// and not on lblTitle alone.
void BrivonTaskBar::setTitleText(const QString& text) {
    lblTitle->setText(text);
    lblShadow->setText(text);
    refreshStationText();
}

// Fills m_stationText only. The label is written by Timer1_Timer, so a new station name appears at
// the next tick. An empty name is replaced by the dictionary's text for ThisComputer.
void BrivonTaskBar::refreshStationText() {
    static constexpr char kHere[] = "in BrivonTaskBar.refreshStationText ";
    skipOnError(kHere, [&] {
        m_stationText = CurrentStationName();
        if (m_stationText.isEmpty()) m_stationText = LangText(QStringLiteral("ThisComputer"));
    });
}

void BrivonTaskBar::Timer1_Timer() {
    static constexpr char kHere[] = "in BrivonTaskBar.Timer1_Timer ";
    // The clock keeps running even when no station text can be found: the line shows the time
    // alone, and a station connected later shows up at the next tick.
    refreshStationText();
    skipOnError(kHere, [&] {
        // One reading serves both lines, so time and date cannot disagree when midnight falls
        // between them.
        const QDateTime now = Clock::now();
        const QLocale locale;
        lblTime->setText(m_stationText + QStringLiteral(" - ") +
                         locale.toString(now.time(), QLocale::LongFormat));
        QString user = CurrentUser().UserName;
        if (user.isEmpty()) user = LangText(QStringLiteral("lblGuest"));
        lblDate->setText(user + QStringLiteral(" - ") +
                         locale.toString(now.date(), QStringLiteral("dddd dd, MMM yyyy")));
    });
}

// Gives nullptr for a key that is not in the menu. Separators are passed over explicitly because
// their data reads as an empty string, which an empty screenKey would match.
QAction* BrivonTaskBar::jumpAction(const QString& screenKey) const {
    for (QAction* a : mnScreens->actions())
        if (!a->isSeparator() && a->data().toString() == screenKey) return a;
    return nullptr;
}

// Disables the button and leaves it in view; paintEvent would make a hidden one visible again
// anyway.
void BrivonTaskBar::HideJumpButton() { cmdSelectScreen->setEnabled(false); }

void BrivonTaskBar::cmdSelectScreen_Click() {
    static constexpr char kHere[] = "in BrivonTaskBar.HideJumpButton ";
    skipOnError(kHere, [&] {
        const QRect b = cmdSelectScreen->geometry();
        const QSize menu = mnScreens->sizeHint();
        // The menu's right edge ends 200 twips short of the button's right edge. With a button at
        // x 1000, 147 wide, an inset of 13 and a menu 180 wide, x is 1000 + 147 - 13 - 180 = 954,
        // and the menu ends at 1134. popup expects screen coordinates, hence mapToGlobal.
        const QPoint at(b.left() + b.width() - px(200) - menu.width(), b.top() + b.height());
        mnScreens->popup(mapToGlobal(at));
    });
}

// The gradient is off until the first call here and then stays on, as nothing in this class resets
// the flag. update() only schedules the painting.
void BrivonTaskBar::RepaintCtrl() {
    m_gradient = true;
    update();
}

void BrivonTaskBar::resizeEvent(QResizeEvent* event) {
    static constexpr char kHere[] = "in BrivonTaskBar.resizeEvent ";
    QWidget::resizeEvent(event);
    skipOnError(kHere, [&] {
        const int w = width();
        // Keeps the right edge 315 twips from the strip's end. The date has to be moved before the
        // title's width is worked out below, which reads lblDate->x().
        lblTime->move(w - px(315) - lblTime->width(), lblTime->y());
        lblDate->move(w - px(315) - lblDate->width(), lblDate->y());
        // Tested first because setFixedHeight can itself cause another resize event.
        if (height() != px(kHeightTwips)) setFixedHeight(px(kHeightTwips));
        Line2->setGeometry(0, Line2->y(), w, 1);
        lblTitleBarBack->resize(std::max(0, w - lblTitleBarBack->x()), lblTitleBarBack->height());
        cmdSelectScreen->move(w - cmdSelectScreen->width() - px(200), cmdSelectScreen->y());
        // A long title (a count in it) takes the bar's width up to the date and time.
        const int titleWidth = std::max(px(7000), lblDate->x() - lblTitle->x());
        // The width never falls below 7000 twips, so on a narrow strip the title may reach under
        // the date.
        lblTitle->resize(titleWidth, lblTitle->height());
        lblShadow->resize(titleWidth, lblShadow->height());
    });
}

void BrivonTaskBar::paintEvent(QPaintEvent* event) {
    static constexpr char kHere[] = "in BrivonTaskBar.paintEvent ";
    QWidget::paintEvent(event);
    skipOnError(kHere, [&] {
        if (m_gradient) {
            QPainter p(this);
            // 256 strips share the height, so one band is usually a fraction of a pixel. Each
            // strip is two bands high and starts one band early; the overlap avoids gaps between
            // them, and the last one ends exactly at the bottom.
            const double band = height() / 256.0;
            for (int i = 0; i < 256; ++i) {
                // Runs from 150 at the top to 22 at the bottom: for i = 255 the value is 22.5, and
                // nearbyint in its default mode rounds halves to the even number.
                const int gb = static_cast<int>(std::nearbyint(150 - i / 2.0));
                p.fillRect(QRectF(0, (i - 1) * band, width(), band * 2), QColor(100, gb, gb));
            }
        }
        if (!cmdSelectScreen->isVisible()) cmdSelectScreen->setVisible(true);
    });
}

void HandleJumpToClicked(QWidget* host, const QString& ScreenKey, const QString& ownKey,
                         const QString& location) {
    // The host is already the wanted screen. Going on would end in hiding it.
    if (!ownKey.isEmpty() && ScreenKey == ownKey) return;
    struct Jump {
        const char* key;
        const QString& code;
        const char* window;
        int elementType;
    };
    // The four rows with a nonzero elementType share one window, and the number passed to the
    // opener tells them apart. Zero means the window is opened without such a number.
    static const Jump jumps[] = {
        {"SONGS", Privilege::WS_SONGSDATABASE, "frmSongs_Index", 0},
        {"SPOTS", Privilege::WS_SPOTSDATABASE, "frmSpots_Index", 0},
        {"JINGLES", Privilege::WS_JINGLESDATABASE, "frmElements_Index", 2},
        {"SWEEPERS", Privilege::WS_SWEEPERSDATABASE, "frmElements_Index", 6},
        {"VOICETRACKS", Privilege::WS_VOICETRACKSDATABASE, "frmElements_Index", 8},
        {"EVENTS", Privilege::WS_EVENTSDATABASE, "frmElements_Index", 10},
        {"PLAYLISTS", Privilege::WS_PLAYLISTS, "frmPlaylistIndex", 0},
        {"AUTO", Privilege::WS_BLOCKS, "frmBlocks", 0},
        {"FORCECLOCKS", Privilege::WS_BLOCKS, "frmBlocks_ForceClocks_Index", 0},
    };
    // Each step gets its own guard with the host's location, so a failure is reported for the step
    // in which it happens.
    const auto step = [&](auto&& body) { guarded(location, body); };

    // Has no row in the table because it opens no screen, so it must be handled before the loop.
    if (ScreenKey == QLatin1String("CLOSE")) {
        step([] { frmLogIn::instance()->cmdCloseBrivon_Click(); });
        return;
    }
    for (const Jump& j : jumps) {
        if (ScreenKey != QLatin1String(j.key)) continue;
        // A refusal ends the jump before anything is opened or hidden, so the host stays in view.
        if (!GainAccess(j.code)) return;
        const QString window = QLatin1String(j.window);
        // A screen this program lacks: the message, and the host stays where it is.
        if (!ShellJumps::hasOpener(window)) {
            ShellJumps::open(window, QVariant(), jumpCaption(ScreenKey));
            return;
        }
        if (ScreenKey == QLatin1String("SONGS")) {
            // Here the wait window comes up and the host hides before the opening starts.
            // processEvents lets that be painted first, as the opening call may keep the event
            // loop busy.
            step([] { frmWait_Progress::instance()->show(); });
            step([&] { host->hide(); });
            QApplication::processEvents();
            step([&] { ShellJumps::open(window); });
            QApplication::processEvents();
            // Asks loaded() first, since the window may be gone after the events processed above.
            step([] {
                if (frmWait_Progress::loaded()) frmWait_Progress::instance()->hide();
            });
        } else if (ScreenKey == QLatin1String("SPOTS")) {
            // Unlike the songs branch, the new screen opens before the host hides, and the check
            // for expired spots runs after both.
            step([&] { ShellJumps::open(window); });
            step([&] { host->hide(); });
            step([] { ShellJumps::runExpiredSpotsCheck(); });
        } else if (j.elementType != 0) {
            step([&] { ShellJumps::open(window, j.elementType); });
            QApplication::processEvents();
            step([&] { host->hide(); });
        } else if (ScreenKey == QLatin1String("PLAYLISTS")) {
            step([&] { ShellJumps::open(window, QString()); });
            QApplication::processEvents();
            step([&] { host->hide(); });
        } else {
            step([&] { ShellJumps::open(window); });
            QApplication::processEvents();
            step([&] { host->hide(); });
        }
        // However the window closes, the one it hid comes back.
        if (QWidget* opened = ShownWindow(window)) ReturnToParentOnClose(opened, host);
        return;
    }
}

}  // namespace brivon
