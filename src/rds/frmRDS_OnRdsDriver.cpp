/*
 * Shows and edits the settings of an RDS encoder on a serial port and sends them to it as framed
 * commands. The constructor builds the controls, connects their reactions and then loads the
 * stored settings, in that order, because loading relies on the reactions. Picks and committed
 * texts go through a reaction into the shared record behind rdsEncoderSettings() and are saved
 * there and then. A send opens the one line MSComm1, writes frames made of a zero byte, a command
 * word, byte 1, the data and, save for two words, byte 2, and then closes the line.
 * installOnRdsDriver() hooks the same window, unseen, into the driver services.
 */
#include "rds/frmRDS_OnRdsDriver.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <algorithm>
#include <tuple>
#include <QFocusEvent>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "platform/CodePage.h"
#include "rds/RdsDriverServices.h"
#include "rds/RdsEncoderSettings.h"
#include "rds/RdsEngine.h"
#include "rds/frmRDS_Properties.h"

namespace brivon::rds {
namespace {

// Places named in failure reports. Each ends in a blank; handler() builds the same form for the
// controls that have no constant here.
constexpr char kQuiet[] = "frmRDS_OnRdsDriver ";
constexpr char kFormLoad[] = "in Brivon01_Studio.frmRDS_OnRdsDriver.Form_Load ";
constexpr char kCommand12[] = "in Brivon01_Studio.frmRDS_OnRdsDriver.Command12_Click ";
constexpr char kCommand10[] = "in Brivon01_Studio.frmRDS_OnRdsDriver.Command10_Click ";
constexpr char kSendToRds[] = "in Brivon01_Studio.frmRDS_OnRdsDriver.SendToRds ";
constexpr char kSave[] = "in Brivon01_Studio.frmRDS_OnRdsDriver.SaveRdsSettings ";
constexpr char kInitialize[] = "in Brivon01_Studio.frmRDS.InitializeRDS ";

// The four texts for a missing port differ slightly, and each belongs to one sender: this one to
// Command12_Click, the next to cmdSetMode_Click, then SendToRds and Command10_Click.
const QString kNoPortSettings =
    QStringLiteral("The selected RDS COM port does not exist, please select another port ");
const QString kNoPortMode =
    QStringLiteral("The selected RDS COM port does not exist, please select another");
const QString kNoPortText =
    QStringLiteral("The selected RDS COM port does not exist, please select another COM port");
const QString kNoPortRtPt = QStringLiteral(
    "The selected RDS COM port does not exist or is in use, please select another port");

// The position in this list is the stored AreaCoverage and also the low half of the CCAC value, so
// R1 is 4. Reordering the codes would change the meaning of saved settings and of what is sent.
const QStringList kAreaCodes{"L", "I", "N", "S", "R1", "R2", "R3", "R4",
                             "R5", "R6", "R7", "R8", "R9", "R10", "R11", "R12"};
// The position is the PTY number, 0 to 31: "Pop Music" is 10 and is sent as "10". listReaction()
// finds the number by the caption, so the captions must stay different from one another.
const QStringList kProgrammeTypes{
    "Undefined",    "News",           "Affairs",        "Info",
    "Sport",        "Educate",        "Drama",          "Culture",
    "Science",      "Varied",         "Pop Music",      "Rock Music",
    "Easy Music",   "Light Music",    "Classics",       "Other Music",
    "Weather",      "Finance",        "Children's program", "Social Affairs",
    "Religion",     "Phone In",       "Travel",         "Leisure",
    "Jazz Music",   "Country Music",  "National Music", "Oldies Music",
    "Folk Music",   "Documentary",    "Alarm test",     "Alarm"};

// The pages by the caption of their tab.
const char* const kTabCaptions[] = {"PI, PT&Y...", "PS&0", "PS&1", "&CT, MODE...", "AUTO &PS"};

// The five page frames share this one rectangle, so exactly one of them may be visible at a time;
// TabStrip1_Click() sees to that.
constexpr int kPageLeft = 135, kPageTop = 450, kPageWidth = 6480, kPageHeight = 5160;

// Left, top, width and height in twips, found by object name, so a control renamed in
// buildWindow() must be renamed here too. Places count from the frame that holds the control,
// which is why many options share the same numbers. The boxes of the hidden dynamic groups are
// placed in buildWindow() instead.
constexpr ControlPlace kPlaces[] = {
    {"TabStrip1", {90, 30, 6555, 315}},
    {"Frame10", {kPageLeft, kPageTop, kPageWidth, kPageHeight}},
    {"Frame12", {kPageLeft, kPageTop, kPageWidth, kPageHeight}},
    {"Frame5", {kPageLeft, kPageTop, kPageWidth, kPageHeight}},
    {"Frame11", {kPageLeft, kPageTop, kPageWidth, kPageHeight}},
    {"Frame13", {kPageLeft, kPageTop, kPageWidth, kPageHeight}},
    // Page 1
    {"Frame8", {0, 0, 3300, 2280}},
    {"Label1", {120, 330, 1860, 285}},
    {"Combo2", {2040, 300, 1140, 330}},
    {"Label2", {120, 780, 1860, 285}},
    {"Combo1", {2040, 750, 1140, 330}},
    {"Label3", {120, 1230, 1860, 285}},
    {"Combo3", {2040, 1200, 1140, 330}},
    {"Label19", {120, 1680, 1860, 285}},
    {"Combo6", {2040, 1650, 1140, 330}},
    {"Frame23", {3360, 0, 3120, 2280}},
    {"Label20(0)", {120, 330, 420, 285}},
    {"Combo26", {540, 300, 1020, 330}},
    {"Label20(1)", {120, 780, 420, 285}},
    {"Combo28", {540, 750, 1020, 330}},
    {"Label20(2)", {120, 1230, 420, 285}},
    {"Combo29", {540, 1200, 1020, 330}},
    {"Label20(3)", {120, 1680, 420, 285}},
    {"Combo30", {540, 1650, 1020, 330}},
    {"Label20(4)", {1620, 330, 420, 285}},
    {"Combo31", {2040, 300, 1020, 330}},
    {"Label20(5)", {1620, 780, 420, 285}},
    {"Combo32", {2040, 750, 1020, 330}},
    {"Label20(6)", {1620, 1230, 420, 285}},
    {"Combo33", {2040, 1200, 1020, 330}},
    {"Frame1", {0, 2340, 6480, 2760}},
    {"Label4", {120, 330, 1980, 285}},
    {"Combo7", {2160, 300, 2520, 330}},
    {"Command1(3)", {4800, 300, 420, 330}},
    {"Frame3", {120, 780, 1500, 900}},
    {"Option3", {120, 420, 600, 315}},
    {"Option4", {780, 420, 600, 315}},
    {"Frame6", {1695, 780, 1500, 900}},
    {"Option6", {120, 420, 600, 315}},
    {"Option5", {780, 420, 600, 315}},
    {"Frame9", {3270, 780, 1500, 900}},
    {"Option7", {120, 420, 600, 315}},
    {"Option8", {780, 420, 600, 315}},
    {"Frame27", {4845, 780, 1500, 900}},
    {"Option16", {120, 420, 600, 315}},
    {"Option15", {780, 420, 600, 315}},
    {"Frame26", {120, 1740, 1500, 900}},
    {"Option13", {120, 420, 600, 315}},
    {"Option14", {780, 420, 600, 315}},
    {"Frame25", {1695, 1740, 1500, 900}},
    {"Option12", {120, 420, 600, 315}},
    {"Option11", {780, 420, 600, 315}},
    {"Frame24", {3270, 1740, 1500, 900}},
    {"Option9", {120, 420, 600, 315}},
    {"Option10", {780, 420, 600, 315}},
    // Page 2
    {"Frame17", {0, 0, 4440, 840}},
    {"Label22", {120, 390, 1440, 285}},
    {"Text7(0)", {1620, 360, 1560, 330}},
    {"Combo5(0)", {3300, 360, 960, 330}},
    {"Frame7", {0, 900, 6480, 3600}},
    {"Frame34", {0, 4560, 6480, 540}},
    {"Command8", {120, 150, 1500, 330}},
    {"Combo5(102)", {1740, 150, 960, 330}},
    // Page 3
    {"Frame46", {0, 0, 6480, 5100}},
    // Page 4
    {"Frame35", {0, 0, 6480, 3000}},
    {"Frame36", {0, 3060, 6480, 1500}},
    {"Option25(0)", {120, 300, 2640, 315}},
    {"Option25(1)", {120, 690, 2640, 315}},
    {"cmdSetMode", {2880, 480, 1500, 420}},
    // Page 5
    {"Frame14", {0, 0, 6480, 840}},
    {"Text1", {120, 360, 6240, 330}},
    // Beside the pages
    {"Frame2", {6720, kPageTop, 2040, kPageHeight}},
    {"Label5", {120, 300, 1800, 285}},
    {"cboComPort", {120, 600, 1800, 330}},
    {"Command3", {120, 1140, 1800, 420}},
    {"Command10", {120, 1680, 1800, 420}},
    {"Command12", {120, 2220, 1800, 420}},
    {"ProgressBar1", {120, 2820, 1800, 300}},
    {"StatusBar1", {0, 5985, frmRDS_OnRdsDriver::kWidthTwips, 330}},
    // Off the visible area
    {"Combo5(100)", {9000, 450, 960, 330}},
    {"Combo5(101)", {9000, 900, 960, 330}},
    {"Combo5(103)", {9000, 1350, 960, 330}},
};

// The QPointer turns null by itself when the window is destroyed, so no stale pointer remains for
// instance() and loaded() to work on.
QPointer<frmRDS_OnRdsDriver>& slot() {
    static QPointer<frmRDS_OnRdsDriver> window;
    return window;
}

// The Qt parent owns the new widget, so nothing here is deleted by hand. The object name matters
// beyond debugging: kPlaces finds the control by it and handler() puts it into failure reports.
template <class W>
W* make(QWidget* parent, const QString& name) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

QGroupBox* group(QWidget* parent, const char* name, const char* caption) {
    auto* g = make<QGroupBox>(parent, QLatin1String(name));
    g->setTitle(QString::fromUtf8(caption));
    return g;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    auto* l = make<QLabel>(parent, name);
    l->setText(text);
    return l;
}

// Radio buttons with the same parent exclude each other, so each pair needs a group box of its own
// as the parent.
QRadioButton* option(QWidget* parent, const QString& name, const char* caption) {
    auto* o = make<QRadioButton>(parent, name);
    o->setText(QString::fromUtf8(caption));
    return o;
}

QPushButton* button(QWidget* parent, const QString& name, const char* caption) {
    auto* b = make<QPushButton>(parent, name);
    b->setText(QString::fromUtf8(caption));
    b->setAutoDefault(false);
    return b;
}

// A drop-down list: the user can only pick one of its items.
QComboBox* list(QWidget* parent, const QString& name) {
    auto* c = make<QComboBox>(parent, name);
    c->setEditable(false);
    return c;
}

// Items added without a selection and without a reaction, as a list is filled at the start.
void fill(QComboBox* c, const QStringList& items) {
    // The first item added to an empty list becomes its current one. Without the blocker that
    // would run the list's reaction and save item 0 over the stored value.
    const QSignalBlocker quiet(c);
    c->addItems(items);
    // Back to no selection, so that choosing item 0 afterwards still counts as a change and runs
    // the reaction.
    c->setCurrentIndex(-1);
}

// Both ends are included. An item's position equals its number only when the range starts at 0,
// which the users of these lists rely on when they store currentIndex().
QStringList numbers(int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n) out << QString::number(n);
    return out;
}

// The position in the list is the frequency code that is stored and sent: item k stands for 87.5 +
// k / 10 MHz, so 1 is 87.6 and 204 is 107.9. Item 0, "empty", means no frequency, and
// Command12_Click() compares with that very word.
QStringList frequencies() {
    QStringList out{QStringLiteral("empty")};
    // The decimal sign follows the system, as in "87,6"; this is harmless to the settings because
    // they keep the position and not the text.
    const QLocale locale = QLocale::system();
    for (int k = 1; k <= 204; ++k)
        out << locale.toString((875 + k) / 10.0, 'g', QLocale::FloatingPointShortest);
    return out;
}

// The shift by 4 keeps small values apart from the framing bytes 0, 1 and 2: a value of 0 goes out
// as byte 4. The largest value sent this way is 231, which gives 235 and still fits into one byte.
QByteArray offsetByte(int value) { return QByteArray(1, char(quint8(value + 4))); }
QByteArray decimal(int value) { return QByteArray::number(value); }
// Pads with zeros on the left but never cuts: 7 in three digits gives "007", while a number that
// is already longer stays whole.
QByteArray decimalDigits(int value, int digits) {
    return QByteArray::number(value).rightJustified(digits, '0');
}

// Where a reaction's failure is reported: the handler of the control.
QString handler(const QString& control, const char* event = "_Click ") {
    return QStringLiteral("in Brivon01_Studio.frmRDS_OnRdsDriver.") + control +
           QLatin1String(event);
}

// Losing the focus to another window, or to a popup such as the control's own drop-down list, does
// not count as leaving. Otherwise merely opening a list would already run its leave reaction.
bool leavesForAnotherControl(const QEvent* event) {
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason why = static_cast<const QFocusEvent*>(event)->reason();
    return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
}

}  // namespace

// Fills the four hooks of the driver service. Both open and sendPS answer true whatever happens,
// since failures are reported on the spot and do not stop the caller.
void installOnRdsDriver() {
    // Model 11: the window is loaded unseen at Connect, sends the mode, then each PS text. Its
    // port is its own and is opened per send, so there is nothing to open or close here.
    RdsDriver& onRds = rdsDriverServices().onRds;
    onRds.open = [](int) {
        frmRDS_OnRdsDriver* window = frmRDS_OnRdsDriver::instance();
        // cmdSetMode_Click() throws after its second failure, so it needs a guard at each place
        // that calls it.
        guarded(kInitialize, [&] { window->cmdSetMode_Click(); });
        return true;
    };
    // The text is not checked or padded here; it goes to the encoder in the form in which it
    // arrives.
    onRds.sendPS = [](const QString& ps) {
        frmRDS_OnRdsDriver::instance()->SendToRds(ps);
        return true;  // each sender reports its own failures
    };
    onRds.close = [] {};
    onRds.show = [] {
        frmRDS_OnRdsDriver* window = frmRDS_OnRdsDriver::instance();
        window->show();
        window->raise();
    };
}

frmRDS_OnRdsDriver* frmRDS_OnRdsDriver::instance() { return windowInstance(slot()); }
bool frmRDS_OnRdsDriver::loaded() { return isLoaded(slot()); }

// The hints leave a title bar with a system menu and a close box. The controls must exist before
// they are connected, and the connections must stand before Form_Load(), which counts on afChain()
// running while it selects the frequencies.
frmRDS_OnRdsDriver::frmRDS_OnRdsDriver()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmRDS_OnRdsDriver"));
    setWindowTitle(QStringLiteral("Brivon RDS Driver for ON-RDS v1.0"));
    // Kept as a callable so that closeEvent() can go back to the settings window; it is tested
    // there before it is called.
    showRdsSettings = [] { frmRDS_Properties::instance()->show(); };
    buildWindow();
    connectReactions();
    Form_Load();
}

// Saves only if hideEvent() has not already done so for the unload. The guard also matters because
// an exception that leaves a destructor ends the program.
frmRDS_OnRdsDriver::~frmRDS_OnRdsDriver() {
    m_size.Release();
    if (!m_savedOnUnload) guarded(kSave, [] { SaveRdsSettings(); });
}

// Creates the controls under their names, page by page, then places them all from kPlaces in one
// go. Nothing is connected yet, so texts and tabs can be set here without reactions.
void frmRDS_OnRdsDriver::buildWindow() {
    TabStrip1 = make<QTabBar>(this, QStringLiteral("TabStrip1"));
    for (const char* caption : kTabCaptions) TabStrip1->addTab(QString::fromUtf8(caption));
    TabStrip1->setTabToolTip(4, QStringLiteral("Automatic PS update"));
    TabStrip1->setExpanding(false);
    auto page = [&](const char* name) {
        auto* f = make<QFrame>(this, QLatin1String(name));
        f->setFrameShape(QFrame::NoFrame);
        return f;
    };
    Frame10 = page("Frame10");
    Frame12 = page("Frame12");
    Frame5 = page("Frame5");
    Frame11 = page("Frame11");
    Frame13 = page("Frame13");

    // Page 1: PI code, the A0 settings with the flag groups, the alternative frequencies.
    Frame8 = group(Frame10, "Frame8", "PI code");
    label(Frame8, "Label1", "Country");
    Combo2 = list(Frame8, "Combo2");
    Combo2->setToolTip(QStringLiteral("Country code"));
    label(Frame8, "Label2", "Area coverage");
    Combo1 = list(Frame8, "Combo1");
    Combo1->setToolTip(QStringLiteral("Leave set to L (Local)"));
    label(Frame8, "Label3", "Program reference");
    Combo3 = list(Frame8, "Combo3");
    Combo3->setToolTip(QStringLiteral("Usually assigned by the authorities, not critical"));
    label(Frame8, "Label19", "Country - ECC");
    Combo6 = list(Frame8, "Combo6");
    Combo6->setToolTip(QStringLiteral("Leave set to L (Local)"));

    Frame23 = group(Frame10, "Frame23", "AF - Alternative frequencies");
    const char* const afNames[] = {"Combo26", "Combo28", "Combo29", "Combo30",
                                   "Combo31", "Combo32", "Combo33"};
    // AFList counts from 0 but the captions and s.AF count from 1: AFList[0] is AF1 and belongs to
    // s.AF[1].
    for (int n = 0; n < 7; ++n) {
        label(Frame23, QStringLiteral("Label20(%1)").arg(n), QStringLiteral("AF%1").arg(n + 1));
        AFList[std::size_t(n)] = list(Frame23, QLatin1String(afNames[n]));
    }

    Frame1 = group(Frame10, "Frame1", "A0 setings");
    label(Frame1, "Label4", "Program type - PTY");
    Combo7 = list(Frame1, "Combo7");
    Command1_3 = button(Frame1, "Command1(3)", "?");
    const QString trafficTip = QStringLiteral("Traffic program identification code");
    const QString leaveTip = QStringLiteral("Leave as A by default");
    // Builds one group with two options and hands the buttons back through a and b. The order does
    // not tell which button means 1: in TP it is the second, in the Y/N groups the first.
    // flagReaction() and the loading in Form_Load() hold that knowledge.
    auto flags = [&](const char* name, const char* caption, const char* first,
                     const char* firstCaption, const char* second, const char* secondCaption,
                     QRadioButton** a, QRadioButton** b) {
        QGroupBox* g = group(Frame1, name, caption);
        g->setToolTip(trafficTip);
        *a = option(g, QLatin1String(first), firstCaption);
        *b = option(g, QLatin1String(second), secondCaption);
        (*a)->setToolTip(leaveTip);
        (*b)->setToolTip(leaveTip);
        return g;
    };
    Frame3 = flags("Frame3", "TP", "Option3", "0", "Option4", "1", &Option3, &Option4);
    Frame6 = flags("Frame6", "TA", "Option6", "0", "Option5", "1", &Option6, &Option5);
    Frame9 = flags("Frame9", "Music/Speech", "Option7", "0", "Option8", "1", &Option7, &Option8);
    Frame27 = flags("Frame27", "Mono/stereo", "Option16", "S", "Option15", "M", &Option16,
                    &Option15);
    Frame26 = flags("Frame26", "Artificial head", "Option13", "Y", "Option14", "N", &Option13,
                    &Option14);
    Frame25 = flags("Frame25", "Compression", "Option12", "Y", "Option11", "N", &Option12,
                    &Option11);
    Frame24 = flags("Frame24", "Dynamic PTY", "Option9", "Y", "Option10", "N", &Option9,
                    &Option10);
    Frame9->setToolTip(trafficTip);
    // Replaces the tip flags() gave this group, so it has to follow that call.
    Frame27->setToolTip(leaveTip);
    // With an empty tip of its own, the option lets Qt show the tip of the group around it.
    Option7->setToolTip(QString());
    Option8->setToolTip(QString());

    // Page 2: the static PS; the dynamic PS groups are never shown.
    Frame17 = group(Frame12, "Frame17", "Static PS");
    label(Frame17, "Label22", "PS - Static:")->setToolTip(
        QStringLiteral("Only 8 symbols may be entered!"));
    Frame7 = group(Frame12, "Frame7", "Dynamic PS (1-40)");
    Frame34 = group(Frame12, "Frame34", "");
    Command8 = button(Frame34, "Command8", "Set all to:");
    Frame46 = group(Frame5, "Frame46", "Dynamic PS (41-88)");
    Frame35 = group(Frame11, "Frame35", "Dynamic PS (89-99)");
    make<QLabel>(Frame35, QStringLiteral("Image1"));
    Frame36 = group(Frame11, "Frame36", "Broadcast Mode Selection");
    Frame36->setToolTip(trafficTip);
    Option25[0] = option(Frame36, QStringLiteral("Option25(0)"), "Mode 0 (Normal)");
    Option25[1] = option(Frame36, QStringLiteral("Option25(1)"), "Mode 1 (Brivon)");
    Option25[0]->setToolTip(leaveTip);
    Option25[1]->setToolTip(leaveTip);
    cmdSetMode = button(Frame36, "cmdSetMode", "Set MODE");
    // Pair 0 is the static PS; pairs 1 to 40, 41 to 88 and 89 to 99 go into the three hidden
    // groups. The index is the same in Text7, Combo5, PSNames and PSDelays.
    for (int k = 0; k <= 99; ++k) {
        QWidget* box = k == 0 ? static_cast<QWidget*>(Frame17)
                       : k <= 40 ? static_cast<QWidget*>(Frame7)
                       : k <= 88 ? static_cast<QWidget*>(Frame46)
                                 : static_cast<QWidget*>(Frame35);
        Text7[std::size_t(k)] = make<QLineEdit>(box, QStringLiteral("Text7(%1)").arg(k));
        // A box with no stored name keeps this text, and the next commit stores it as "TEXT7"
        // padded to eight characters.
        Text7[std::size_t(k)]->setText(QStringLiteral("Text7"));
        Combo5[std::size_t(k)] = list(box, QStringLiteral("Combo5(%1)").arg(k));
        // Pair 0 gets its place from kPlaces.
        if (k == 0) continue;
        // The hidden groups hold their boxes in rows of four pairs.
        const int first = k <= 40 ? 1 : k <= 88 ? 41 : 89;
        // Pair 46 belongs to the group that starts at 41, so it is 5 steps in: row 1, column 1.
        // Its text box then lies at left 1710, top 660, and its delay list at left 2760 on the
        // same row.
        const int row = (k - first) / 4, column = (k - first) % 4;
        Text7[std::size_t(k)]->setGeometry(
            twipsRectToPixels({120 + column * 1590, 300 + row * 360, 1020, 330}));
        Combo5[std::size_t(k)]->setGeometry(
            twipsRectToPixels({1170 + column * 1590, 300 + row * 360, 480, 330}));
    }
    // Number 102 sits in the hidden "Set all to:" frame; the other three belong to the window
    // itself.
    for (int k = 100; k <= 103; ++k) {
        Combo5[std::size_t(k)] = list(k == 102 ? static_cast<QWidget*>(Frame34) : this,
                                      QStringLiteral("Combo5(%1)").arg(k));
        // The lists beyond the window's right edge are out of the user's reach, Tab included.
        if (k != 102) Combo5[std::size_t(k)]->setFocusPolicy(Qt::NoFocus);
    }
    // Hidden one by one, so they stay hidden when TabStrip1_Click() shows their page. Frame36 is
    // among them: the user cannot reach the mode options or their button, and the mode is sent
    // from the open hook.
    for (QGroupBox* hidden : {Frame7, Frame34, Frame46, Frame35, Frame36}) hidden->setVisible(false);

    // Page 5: the radio text.
    Frame14 = group(Frame13, "Frame14", "RT");
    Text1 = make<QLineEdit>(Frame14, QStringLiteral("Text1"));
    Text1->setText(QStringLiteral("Text1"));

    // Beside the pages: the port and the senders.
    Frame2 = group(this, "Frame2", "");
    label(Frame2, "Label5", "COM port:");
    cboComPort = make<QComboBox>(Frame2, QStringLiteral("cboComPort"));
    // Editable so that the box can show a text that is not in its list, as Form_Load() does for
    // selection 5.
    cboComPort->setEditable(true);
    cboComPort->setInsertPolicy(QComboBox::NoInsert);
    cboComPort->setToolTip(QStringLiteral("I/O address, 300h is default!"));
    cboComPort->setEditText(QStringLiteral("COM 1"));
    Command3 = button(Frame2, "Command3", "Only PS0 and RT");
    Command10 = button(Frame2, "Command10", "Send RT and PT");
    Command12 = button(Frame2, "Command12", "Send settings");
    ProgressBar1 = make<QProgressBar>(Frame2, QStringLiteral("ProgressBar1"));
    // The senders give positions on this scale, not the percentages of their status texts: 18 of
    // 21 fills about 86 percent of the bar.
    ProgressBar1->setRange(0, 21);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    StatusBar1 = make<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel = make<QLabel>(StatusBar1, QStringLiteral("StatusPanel"));
    StatusBar1->addWidget(StatusPanel, 1);
    StatusPanel->setText(QStringLiteral("Ready"));

    // Comes after everything is created, since the places are looked up by name. The pages hidden
    // next leave Frame10, which matches the first tab; the tab signal is not connected yet and
    // could not do it.
    placeControls(this, kPlaces);
    for (QFrame* hidden : {Frame12, Frame5, Frame11, Frame13}) hidden->setVisible(false);
}

// Ties each control to the method that moves its value into the settings. Signals cover picks by
// the user and by code; the event filter covers clicks into text boxes and leaving a control.
void frmRDS_OnRdsDriver::connectReactions() {
    // Buttons: "Only PS0 and RT", "Set all to:" and "?" react to nothing.
    const std::pair<QPushButton*, void (frmRDS_OnRdsDriver::*)()> buttons[] = {
        {Command10, &frmRDS_OnRdsDriver::Command10_Click},
        {Command12, &frmRDS_OnRdsDriver::Command12_Click},
        {cmdSetMode, &frmRDS_OnRdsDriver::cmdSetMode_Click},
    };
    // The names of a structured binding are copied into captures of their own, so the lambda holds
    // the button and the method after the loop has ended.
    for (const auto& [b, reaction] : buttons)
        connect(b, &QPushButton::clicked, this, [this, b = b, h = reaction] {
            // The mode send passes its failure on; a click reports it here.
            guarded(handler(b->objectName()), [&] { (this->*h)(); });
        });

    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });

    // Lists: selected by the user or by code ("click"), and left ("validation").
    for (QComboBox* c : {Combo2, Combo1, Combo3, Combo6, Combo7})
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] { listReaction(c); });
    // These three lists also run their reaction when they are left; Combo1 and Combo6 react to a
    // changed selection only. A second run just stores the same value again.
    for (QComboBox* c : {Combo2, Combo3, Combo7}) c->installEventFilter(this);
    for (int n = 1; n <= 7; ++n) {
        QComboBox* c = AFList[std::size_t(n - 1)];
        connect(c, &QComboBox::currentIndexChanged, this, [this, n] { afChain(n); });
        c->installEventFilter(this);
    }
    // No selection signal is connected for the delay lists, so a pick reaches the settings when
    // the list is left, and filling them at the start saves nothing.
    for (QComboBox* c : Combo5) c->installEventFilter(this);

    // The port list: a picked item, by the user (activated) or by code (index changed), once.
    connect(cboComPort, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A pick that changes the item sends currentIndexChanged first and activated after it. The
        // index noted here lets the second signal be skipped, so the reaction runs once.
        m_comReacted = index;
        // Clears the mark once the current event is done, in case code changed the index and no
        // activated follows. The value -2 is used because -1 is a real index, meaning no item.
        QTimer::singleShot(0, this, [this] { m_comReacted = -2; });
        cboComPort_Click();
    });
    connect(cboComPort, &QComboBox::activated, this, [this](int index) {
        if (m_comReacted == index) {
            m_comReacted = -2;
            return;
        }
        // Reached when the item already selected is picked again. With COM 3 selected, picking COM
        // 3 once more sends only activated(2), the mark is -2, and the reaction still runs.
        cboComPort_Click();
    });

    // Option groups: switched on by the user or by code, and left.
    const std::pair<QGroupBox*, std::array<QRadioButton*, 2>> groups[] = {
        {Frame3, {Option3, Option4}},   {Frame6, {Option5, Option6}},
        {Frame9, {Option7, Option8}},   {Frame27, {Option15, Option16}},
        {Frame26, {Option13, Option14}}, {Frame25, {Option11, Option12}},
        {Frame24, {Option9, Option10}},
    };
    // Both buttons of a pair send toggled when the choice moves. Only the one switched on is
    // followed up, so a change is stored and saved once.
    for (const auto& [g, pair] : groups) {
        for (QRadioButton* o : pair) {
            connect(o, &QRadioButton::toggled, this, [this, g = g](bool on) {
                if (on) flagReaction(g);
            });
            o->installEventFilter(this);
        }
    }
    for (QRadioButton* o : Option25) {
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on) modeReaction();
        });
        o->installEventFilter(this);
    }

    for (QLineEdit* box : Text7) box->installEventFilter(this);
    Text1->installEventFilter(this);
}

// Text boxes commit on a mouse click in them as well as on leaving; lists and options use only the
// leaving. The event is then passed on, so the control still handles it as usual.
bool frmRDS_OnRdsDriver::eventFilter(QObject* watched, QEvent* event) {
    const bool click = event->type() == QEvent::MouseButtonRelease;
    const bool leave = leavesForAnotherControl(event);
    if (!click && !leave) return QWidget::eventFilter(watched, event);
    if (watched == Text1) {
        CommitRtText();
    } else if (auto* box = qobject_cast<QLineEdit*>(watched);
               box && std::find(Text7.begin(), Text7.end(), box) != Text7.end()) {
        CommitPsTexts();
    } else if (!leave) {
        // Lists and options react to their picks through their signals.
    } else if (auto* c = qobject_cast<QComboBox*>(watched)) {
        // The position in AFList plus 1 is the number afChain() expects.
        const auto af = std::find(AFList.begin(), AFList.end(), c);
        if (af != AFList.end())
            afChain(int(af - AFList.begin()) + 1);
        else if (std::find(Combo5.begin(), Combo5.end(), c) != Combo5.end())
            delayReadBack();
        else
            listReaction(c);
    } else if (auto* o = qobject_cast<QRadioButton*>(watched)) {
        // Must be tested before the general case: these options sit in a group box too, and
        // flagReaction() has no entry for that group, so the mode would not be read.
        if (o == Option25[0] || o == Option25[1])
            modeReaction();
        else if (auto* g = qobject_cast<QGroupBox*>(o->parentWidget()))
            flagReaction(g);
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------------------ window start

void frmRDS_OnRdsDriver::Form_Load() {
    // One guard spans the whole load, so a failure ends it at that step and the controls after it
    // keep their built state.
    guarded(kFormLoad, [&] {
        // Has to come first: the selections below run reactions that save the whole record, which
        // must already hold the stored values by then.
        LoadRdsSettings();
        RdsEncoderSettings& s = rdsEncoderSettings();
        resizeToTwips(this, kWidthTwips, kHeightTwips);
        m_size.Init(this);
        // All four limits take the size just set, which leaves no room for resizing.
        m_size.setMaxWidth(width());
        m_size.setMaxHeight(height());
        m_size.setMinWidth(width());
        m_size.setMinHeight(height());

        fill(Combo2, QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C",
                                 "D", "E", "F"});
        // The code counts from 1 and the list from 0: code 10 selects item 9, "A". A code of 0
        // gives -1, which leaves the list unselected and runs no reaction.
        Combo2->setCurrentIndex(s.CountryCode - 1);
        fill(Combo6, QStringList{"E0", "E1", "E2", "E3", "E4"});
        Combo6->setCurrentIndex(s.ECC - 1);
        fill(Combo1, kAreaCodes);
        Combo1->setCurrentIndex(s.AreaCoverage);
        fill(Combo3, numbers(0, 255));
        Combo3->setCurrentIndex(s.ProgramReference);
        fill(Combo7, kProgrammeTypes);
        Combo7->setCurrentIndex(s.PTY);

        // The mode is always 1 after a start.
        Option25[0]->setChecked(false);
        // Switching this on runs modeReaction(), which puts 1 into the record and saves it over a
        // stored 0.
        Option25[1]->setChecked(true);

        // Any value other than 0 selects the first button. The reaction then writes back 0 or 1,
        // so a stored -1 becomes 1.
        auto present = [](QRadioButton* on, QRadioButton* off, qint16 value) {
            (value != 0 ? on : off)->setChecked(true);
        };
        present(Option4, Option3, s.TP);
        present(Option5, Option6, s.TA);
        present(Option8, Option7, s.MS);

        const QStringList afItems = frequencies();
        // Fills all seven lists before the first is selected, because an "empty" selection in one
        // list sets the lists behind it to item 0, which must exist by then.
        for (QComboBox* c : AFList) fill(c, afItems);
        // Each list is read when it is selected: an empty list empties those behind it first.
        for (int n = 1; n <= 7; ++n) AFList[std::size_t(n - 1)]->setCurrentIndex(s.AF[n]);

        present(Option9, Option10, s.DId[3]);
        present(Option12, Option11, s.DId[2]);
        present(Option13, Option14, s.DId[1]);
        present(Option16, Option15, s.DId[0]);

        const QStringList delays = numbers(0, 9);
        // The lists 0 to 102 get the delays 0 to 9, where position and delay are the same number.
        // List 103 stays without items, and delayReadBack() leaves it out as well.
        for (int k = 0; k <= 102; ++k) fill(Combo5[std::size_t(k)], delays);
        Combo5[100]->setCurrentIndex(s.TurboPSDelay);
        Combo5[101]->setCurrentIndex(s.AutoPSDelay);
        Combo5[102]->setCurrentIndex(s.PSDelays[100]);
        Combo5[0]->setCurrentIndex(s.PSDelay);
        // The hidden dynamic names and delays show what was stored, so that the next commit
        // writes them back; a name never stored keeps the box's own text.
        for (int k = 1; k <= 99; ++k) {
            Combo5[std::size_t(k)]->setCurrentIndex(s.PSDelays[std::size_t(k)]);
            if (!s.PSNames[std::size_t(k)].isEmpty())
                Text7[std::size_t(k)]->setText(s.PSNames[std::size_t(k)]);
        }

        // Setting a text by code does not pass through the event filter, so PS and RT appear as
        // stored and are not put into shape until the next commit.
        Text7[0]->setText(s.PS);
        Text1->setText(s.RT);
        SetColors(this, false);

        // Filling leaves no item selected, and setEditText() below changes the text but not the
        // index. cboComPort_Click() therefore does not run here, and a stored selection of 5
        // survives the load.
        fill(cboComPort, QStringList{"COM 1", "COM 2", "COM 3", "COM 4"});
        if (s.COMSelected >= 1 && s.COMSelected <= 4)
            cboComPort->setEditText(QStringLiteral("COM %1").arg(s.COMSelected));
        else if (s.COMSelected == 5)
            cboComPort->setEditText(QStringLiteral("PCI MAX RDS"));
        else
            cboComPort->setEditText(QStringLiteral("COM 1"));
    });
}

// ------------------------------------------------------------------------------------ reactions

void frmRDS_OnRdsDriver::save() { SaveRdsSettings(); }

// Turns the selection of one list back into its number and saves. Where the number is found by
// text, a text that is not in the list leaves the old value in place, but the record is saved all
// the same.
void frmRDS_OnRdsDriver::listReaction(QComboBox* c) {
    guarded(handler(c->objectName()), [&] {
        RdsEncoderSettings& s = rdsEncoderSettings();
        const QString text = c->currentText();
        if (c == Combo2) {
            const int at = QStringLiteral("123456789ABCDEF").indexOf(text);
            // The length test is needed because a search for an empty text succeeds at position 0,
            // which would turn "nothing selected" into country 1.
            if (text.size() == 1 && at >= 0) s.CountryCode = qint16(at + 1);
        } else if (c == Combo1) {
            if (const int at = int(kAreaCodes.indexOf(text)); at >= 0) s.AreaCoverage = qint16(at);
        } else if (c == Combo3) {
            // The items are 0 to 255 in order, so the position is the reference itself.
            s.ProgramReference = qint16(c->currentIndex());
        } else if (c == Combo6) {
            const int at = QStringList{"E0", "E1", "E2", "E3", "E4"}.indexOf(text);
            if (at >= 0) s.ECC = qint16(at + 1);
        } else if (c == Combo7) {
            if (const int at = int(kProgrammeTypes.indexOf(text)); at >= 0) s.PTY = qint16(at);
        }
        save();
    });
}

// Keeps the used frequencies together at the front: once list n is "empty", all lists behind it
// are set to "empty" and disabled. The number n counts from 1. With 10, 0, 30 stored, selecting
// list 2 clears s.AF[3] before the load reads it, so list 3 shows "empty" and not 30.
void frmRDS_OnRdsDriver::afChain(int n) {
    guarded(handler(AFList[std::size_t(n - 1)]->objectName()), [&] {
        RdsEncoderSettings& s = rdsEncoderSettings();
        s.AF[std::size_t(n)] = qint16(AFList[std::size_t(n - 1)]->currentIndex());
        if (n <= 6) {
            if (s.AF[std::size_t(n)] == 0) {
                for (int m = n + 1; m <= 7; ++m) {
                    AFList[std::size_t(m - 1)]->setCurrentIndex(0);  // runs that list's chain
                    AFList[std::size_t(m - 1)]->setEnabled(false);
                }
            } else {
                // Only the next list is opened. It still stands on "empty" after a clearing, so
                // the ones behind it stay closed until it gets a frequency.
                AFList[std::size_t(n)]->setEnabled(true);
            }
        }
        save();
    });
}

// Reads all the delay lists, whichever of them was left. The numbers must be sorted out just as
// Form_Load() spreads them: 0 is the static delay, 100 the turbo delay, 101 the automatic one, and
// 102 goes to PSDelays[100].
void frmRDS_OnRdsDriver::delayReadBack() {
    guarded(handler(QStringLiteral("Combo5"), "_Validate "), [&] {
        RdsEncoderSettings& s = rdsEncoderSettings();
        for (int k = 0; k <= 102; ++k) {
            const auto value = qint16(Combo5[std::size_t(k)]->currentIndex());
            if (k == 0)
                s.PSDelay = value;
            else if (k <= 99)
                s.PSDelays[std::size_t(k)] = value;
            else if (k == 100)
                s.TurboPSDelay = value;
            else if (k == 101)
                s.AutoPSDelay = value;
            else
                s.PSDelays[100] = value;
        }
        save();
    });
}

void frmRDS_OnRdsDriver::flagReaction(QGroupBox* g) {
    guarded(handler(g->objectName()), [&] {
        RdsEncoderSettings& s = rdsEncoderSettings();
        // Each entry names the button that stands for 1. For stereo, artificial head, compression
        // and dynamic PTY these are the "S" and "Y" buttons, so the value is 1 when they are on.
        const std::tuple<QGroupBox*, QRadioButton*, qint16*> bindings[] = {
            {Frame3, Option4, &s.TP},       {Frame6, Option5, &s.TA},
            {Frame9, Option8, &s.MS},       {Frame27, Option16, &s.DId[0]},
            {Frame26, Option13, &s.DId[1]}, {Frame25, Option12, &s.DId[2]},
            {Frame24, Option9, &s.DId[3]},
        };
        for (const auto& [frame, one, value] : bindings)
            if (frame == g) *value = one->isChecked() ? 1 : 0;
        save();
    });
}

// If neither option is on, MODE keeps its value.
void frmRDS_OnRdsDriver::modeReaction() {
    guarded(handler(QStringLiteral("Option25")), [&] {
        RdsEncoderSettings& s = rdsEncoderSettings();
        if (Option25[0]->isChecked()) s.MODE = 0;
        if (Option25[1]->isChecked()) s.MODE = 1;
        save();
    });
}

// Goes by the text in the box: "COM 3" is at position 2 and gives port 3. A text outside the four
// names, such as the one shown for selection 5, leaves the stored port alone.
void frmRDS_OnRdsDriver::cboComPort_Click() {
    skipOnError(kQuiet, [&] {
        const int at = QStringList{"COM 1", "COM 2", "COM 3", "COM 4"}.indexOf(
            cboComPort->currentText());
        if (at >= 0) rdsEncoderSettings().COMSelected = qint16(at + 1);
        save();
    });
}

void frmRDS_OnRdsDriver::CommitPsTexts() {
    guarded(handler(QStringLiteral("Text7")), [&] {
        // Brings every box to exactly eight characters: "abc" gets five blanks, "Morning Show"
        // becomes "MORNING ". The cut follows the change to capitals because that can lengthen a
        // text, as "ß" becomes "SS".
        for (QLineEdit* box : Text7) box->setText(box->text().toUpper().left(8).leftJustified(8, u' '));
        RdsEncoderSettings& s = rdsEncoderSettings();
        s.PS = Text7[0]->text();
        for (int k = 1; k <= 99; ++k) s.PSNames[std::size_t(k)] = Text7[std::size_t(k)]->text();
        save();
    });
}

void frmRDS_OnRdsDriver::CommitRtText() {
    guarded(handler(QStringLiteral("Text1")), [&] {
        // Cut to 64 characters, the length of an RDS radio text, and not padded. As with the PS,
        // capitals come before the cut.
        Text1->setText(Text1->text().toUpper().left(64));
        rdsEncoderSettings().RT = Text1->text();
        save();
    });
}

// Finds the page by the caption of the tab, so tabs and kTabCaptions must agree, and pages must
// keep the order of the captions. If none matches, the visible page stays.
void frmRDS_OnRdsDriver::TabStrip1_Click() {
    const QString caption = TabStrip1->tabText(TabStrip1->currentIndex());
    QFrame* const pages[] = {Frame10, Frame12, Frame5, Frame11, Frame13};
    int match = -1;
    for (int k = 0; k < 5; ++k)
        if (caption == QString::fromUtf8(kTabCaptions[k])) match = k;
    if (match < 0) return;
    for (int k = 0; k < 5; ++k) pages[k]->setVisible(k == match);
}

// ------------------------------------------------------------------------------------- senders

void frmRDS_OnRdsDriver::setStatus(const QString& text, int progress) {
    StatusPanel->setText(text);
    if (progress >= 0) ProgressBar1->setValue(progress);
}

// Readies the line for one send and tells a missing port from other failures, since the senders
// word the two differently. The port can turn out to be missing when its number is set or only
// when the line is opened. After Yes the caller has to close the line.
frmRDS_OnRdsDriver::Opened frmRDS_OnRdsDriver::openPort() {
    // The line object is shared by all senders, so one left open by an earlier send is closed
    // before its port and settings change.
    MSComm1.close();
    if (!MSComm1.setCommPort(rdsEncoderSettings().COMSelected))
        return MSComm1.lastErrorKind() == SerialLine::ErrorKind::NoSuchPort ? Opened::NoSuchPort
                                                                            : Opened::Other;
    MSComm1.InputLen = 0;
    if (!MSComm1.setSettings(QString::fromLatin1(kLineSettings))) return Opened::Other;
    if (MSComm1.open()) return Opened::Yes;
    return MSComm1.lastErrorKind() == SerialLine::ErrorKind::NoSuchPort ? Opened::NoSuchPort
                                                                        : Opened::Other;
}

// Returns false when the write fails. Command12_Click() and SendToRds() ignore that and go on;
// cmdSetMode_Click() and Command10_Click() act on it.
bool frmRDS_OnRdsDriver::write(const QByteArray& bytes) { return MSComm1.Output(bytes); }

// The normal end of a send, which also resets the status and the bar. The failure paths that close
// the line directly leave the last step on view.
void frmRDS_OnRdsDriver::closePort() {
    MSComm1.close();
    setStatus(QStringLiteral("Ready"), 0);
}

// Needed for PS and RT, the only free texts that are sent; command words and numbers are plain
// ASCII.
QByteArray frmRDS_OnRdsDriver::ansi(const QString& text) const {
    return CodePage::fromUnicode(text, RdsEngine::rdsCodePage());
}

// Sends the settings of the first page, one frame per value, from the saved record; PS and RT are
// not part of it.
void frmRDS_OnRdsDriver::Command12_Click() {
    guarded(kCommand12, [&] {
        const Opened opened = openPort();
        if (opened == Opened::NoSuchPort) {
            ReportError(kNoPortSettings);
            return;
        }
        // Thrown so that the guard around the send reports it under kCommand12.
        if (opened == Opened::Other)
            throw VbError(8005, QStringLiteral("frmRDS_OnRdsDriver"), MSComm1.lastError());
        RdsEncoderSettings& s = rdsEncoderSettings();
        // A write that fails is skipped: the send goes on to its end.
        auto head = [&](const char* word, const QString& status) {
            write(QByteArray(1, '\0'));
            write(QByteArray(word));
            write(QByteArray(1, '\x01'));
            setStatus(status, 3);
        };
        // Passing false for closed leaves out the byte 2 that otherwise ends a frame.
        auto data = [&](const QByteArray& bytes, bool closed = true) {
            write(bytes);
            if (closed) write(QByteArray(1, '\x02'));
        };
        const QString timeDate = QStringLiteral("Sending TIME and DATE to RDS encoder... 10%");
        const QString ptyStatus = QStringLiteral("Sending PTY to RDS encoder... 20%");
        setStatus(timeDate, 1);
        head("CCAC", QStringLiteral("Sending CCAC to RDS encoder... 20%"));
        // Country in the upper half, area in the lower: country "A" is 10 and R1 is 4, so 10 * 16
        // + 4 sends "164". The highest pair, 15 and 15, gives 255 and still fits the three digits.
        data(decimalDigits(s.CountryCode * 16 + s.AreaCoverage, 3));
        setStatus(QStringLiteral("Sending PI to RDS encoder... 10%"), 1);
        head("PREF", QStringLiteral("Sending PI to RDS encoder... 20%"));
        data(decimalDigits(s.ProgramReference, 3));
        setStatus(timeDate, 1);
        // The encoder reads "PTY" and "TP" without their closing byte.
        head("PTY", ptyStatus);
        data(decimalDigits(s.PTY, 2), false);
        head("TP", ptyStatus);
        data(decimal(s.TP), false);
        const std::pair<const char*, qint16> flags[] = {
            {"TA", s.TA},        {"MS", s.MS},        {"Did0", s.DId[0]},
            {"Did1", s.DId[1]}, {"Did2", s.DId[2]}, {"Did3", s.DId[3]},
        };
        for (const auto& [word, value] : flags) {
            head(word, ptyStatus);
            data(decimal(value));
        }
        // Stays 7 when no list is "empty"; otherwise it is the number of lists before the first
        // empty one.
        int used = 7;
        for (int n = 0; n < 7; ++n) {
            if (AFList[std::size_t(n)]->currentText() == u"empty") {
                used = n;
                break;
            }
        }
        s.AFNum = qint16(used);
        head("AF0", ptyStatus);
        // In RDS a code of 224 plus n announces n frequencies. Two used lists give 226, and with
        // the shift of offsetByte() byte 230 is sent.
        data(offsetByte(224 + used));
        // All seven are sent, the unused ones too: a code of 0 goes out as byte 4, 87.6 MHz as 5
        // and 107.9 MHz as 208.
        for (int n = 1; n <= 7; ++n) {
            // The temporary name lives until head() has returned, so the pointer into it stays
            // valid for the call.
            head(QByteArray("AF" + QByteArray::number(n)).constData(), ptyStatus);
            data(offsetByte(s.AF[std::size_t(n)]));
        }
        head("ECC", QStringLiteral("Sending ECC to RDS encoder... 20%"));
        data(offsetByte(s.ECC));
        closePort();
    });
}

// Sends the mode alone, with one retry. A missing port is reported here, but a second failure is
// thrown, so callers need a guard around it.
void frmRDS_OnRdsDriver::cmdSetMode_Click() {
    const Opened opened = openPort();
    if (opened == Opened::NoSuchPort) {
        ReportError(kNoPortMode);
        return;
    }
    // After a failure the command is written again from its first byte; a second one ends the
    // send and goes to the caller.
    bool failedOnce = opened == Opened::Other;
    // Kept now because the writes that follow on the closed line can put their own error in its
    // place.
    const QString openFailure = failedOnce ? MSComm1.lastError() : QString();
    for (;;) {
        // The chain stops at the first part that fails, and the next round starts again at the
        // zero byte, so the encoder gets a whole frame and not the tail of one.
        bool ok = write(QByteArray(1, '\0')) && write("MODE") && write(QByteArray(1, '\x01'));
        if (ok) {
            setStatus(QStringLiteral("Sending MODE... 10%"), 1);
            ok = write(decimal(rdsEncoderSettings().MODE)) && write(QByteArray(1, '\x02'));
        }
        if (ok) break;
        if (failedOnce) {
            // If the line never opened, the reason given is that of the opening; otherwise it is
            // that of the last write. It is read before the line is closed.
            const QString why = MSComm1.PortOpen() || openFailure.isEmpty() ? MSComm1.lastError()
                                                                            : openFailure;
            MSComm1.close();
            throw VbError(8005, QStringLiteral("frmRDS_OnRdsDriver"), why);
        }
        failedOnce = true;
    }
    closePort();
}

// Sends mode, radio text and the given PS in that order. The RT comes from the saved record.
void frmRDS_OnRdsDriver::SendToRds(const QString& ps) {
    guarded(kSendToRds, [&] {
        // Puts the text into the box without a commit, so s.PS keeps the static name until a PS
        // box is next committed. Command10_Click() sends what the box holds, which is then this
        // text.
        Text7[0]->setText(ps);
        const Opened opened = openPort();
        if (opened == Opened::NoSuchPort) {
            ReportError(kNoPortText);
            return;
        }
        if (opened == Opened::Other)
            throw VbError(8005, QStringLiteral("frmRDS_OnRdsDriver"), MSComm1.lastError());
        auto frame = [&](const char* word, const QByteArray& bytes, const QString& status,
                         int progress) {
            // Write results are ignored, so a failing part does not keep the later frames from
            // being tried.
            write(QByteArray(1, '\0'));
            write(QByteArray(word));
            write(QByteArray(1, '\x01'));
            setStatus(status, progress);
            write(bytes);
            write(QByteArray(1, '\x02'));
        };
        // The mode is a fixed "1" here and does not depend on the stored MODE.
        frame("MODE", "1", QStringLiteral("Sending MODE... 10%"), 1);
        frame("RT", ansi(rdsEncoderSettings().RT),
              QStringLiteral("Sending RT to RDS encoder... 0%"), -1);
        frame("PS00", ansi(Text7[0]->text()), QStringLiteral("Sending PS to RDS encoder..."), 18);
        closePort();
    });
}

void frmRDS_OnRdsDriver::Command10_Click() {
    // The first failing step ends the send with its own description.
    runStep(
        kCommand10,
        [&] {
            // A missing port is thrown like any other failure, so that all of them end in the one
            // handler below, which closes the line and reports.
            const Opened opened = openPort();
            if (opened == Opened::NoSuchPort)
                throw VbError(SerialLine::kNoSuchPortNumber, QStringLiteral("frmRDS_OnRdsDriver"),
                              kNoPortRtPt);
            if (opened == Opened::Other)
                throw VbError(8005, QStringLiteral("frmRDS_OnRdsDriver"), MSComm1.lastError());
            // Turns a failed write into an exception, which stops the send at that byte.
            auto put = [&](const QByteArray& bytes) {
                if (!write(bytes))
                    throw VbError(8005, QStringLiteral("frmRDS_OnRdsDriver"), MSComm1.lastError());
            };
            // The data comes as a function so that it is worked out only after the word is sent
            // and the status is set. A failure in it is thus met while the status names the step
            // concerned.
            auto frame = [&](const char* word, const QString& status, int progress,
                             const std::function<QByteArray()>& bytes) {
                put(QByteArray(1, '\0'));
                put(QByteArray(word));
                put(QByteArray(1, '\x01'));
                setStatus(status, progress);
                put(bytes());
                put(QByteArray(1, '\x02'));
            };
            frame("RT", QStringLiteral("Sending RT to RDS encoder... 0%"), 1,
                  [&] { return ansi(rdsEncoderSettings().RT); });
            frame("PS00", QStringLiteral("Sending PS0 to RDS encoder...0%"), 0,
                  [&] { return ansi(Text7[0]->text()); });
            frame("PD00", QStringLiteral("Sending DELAY0 to RDS encoder...50%"), 9, [&] {
                bool ok = false;
                const int delay = Combo5[0]->currentText().toInt(&ok);
                // An unselected list has an empty text, which is no number; error 13 is the type
                // mismatch of Visual Basic.
                if (!ok) throw VbError(13, QStringLiteral("frmRDS_OnRdsDriver"));
                // The number goes out with a blank before it: a delay of 5 is sent as " 5".
                return " " + QByteArray::number(delay);
            });
            closePort();
        },
        [this](const QString& description, QAnyStringView) {
            // The line may still be open in the middle of a frame, so it is closed before the
            // message appears.
            MSComm1.close();
            ReportError(description);
        });
}

// ------------------------------------------------------------------------------ window events

void frmRDS_OnRdsDriver::closeEvent(QCloseEvent* event) {
    // Once the window has been unloaded, the closing goes through instead of being turned into
    // hiding.
    if (IsUnloaded(this)) {
        event->accept();
        return;
    }
    // The close box hides the window and goes back to the RDS settings; nothing is saved.
    event->ignore();
    // Hiding and going back have a guard each, so a failure in the first does not keep the
    // settings window from appearing.
    skipOnError(kQuiet, [&] { hide(); });
    skipOnError(kQuiet, [&] {
        if (showRdsSettings) showRdsSettings();
    });
}

void frmRDS_OnRdsDriver::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The program's end unloads every window: hidden at once, destroyed later (perhaps never
    // before the process ends), so the unload saves here.
    if (IsUnloaded(this) && !m_savedOnUnload) {
        // Set before the save, so the destructor does not save a second time even if this one
        // fails.
        m_savedOnUnload = true;
        guarded(kSave, [] { SaveRdsSettings(); });
    }
}

// Saves when the visible window stops being the active one. The event also comes on activation,
// hence the test; a window already hidden by its close box is not saved here.
void frmRDS_OnRdsDriver::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        guarded(kSave, [] { SaveRdsSettings(); });
}

}  // namespace brivon::rds
