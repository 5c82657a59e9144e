/*
 * Runs a window that edits RDS station data, keeps it in a text file and sends it to an encoder
 * over a serial port. The driver hooks pass a station name to TransmitPSN, which opens the port
 * when needed and calls SendData. From there startSend tidies the fields and builds one block, and
 * pumpByte writes it a byte per timer tick, so the user interface never waits for the port.
 * Requests that arrive during a send are merged through m_sending and m_sendAgain, and a failed
 * send takes the link off line. While Auto Update is on, a slower timer watches the song file, the
 * time and the date and asks for a new send when one of them changes.
 */
#include "rds/frmRDS_RdsMaxInterface.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QCursor>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLocale>
#include <QMenuBar>
#include <QSaveFile>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/Windows.h"
#include "core/frmGen_Exit.h"
#include "shell/ShellJumps.h"
#include "rds/RdsDriverServices.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "rds/RdsEngine.h"
#include "rds/frmRDS_Properties.h"
#include "shell/Startup.h"

namespace brivon::rds {
namespace {

constexpr char kQuiet[] = "frmRDS_RdsMaxInterface ";
// Appended to the error text in failSend, so the report names the place on a second line.
constexpr char kSendData[] = "\r\nin Brivon01_Studio.frmRDS_RdsMaxInterface.SendData ";
// Interval of the pump timer, one byte per tick. At 9600 baud with 8 data bits, no parity and one
// stop bit a byte takes 10 bits, about 1.04 ms, so 2 ms lets each byte leave before the next. A
// 100-byte block takes about 0.2 s. Check this value again if the port speed changes.
constexpr int kByteMs = 2;
// Must equal the number of entries from settingsLines(): 6 leading lines, 15 pairs of text and
// duration (30), 14 switches and programme values, 7 frequencies, then the song file and its
// switch, 59 in all. LoadSettings compares the file with it.
constexpr int kSettingsLines = 59;

// The QPointer turns null by itself when the window is destroyed, so a dead window is never handed
// out. As a function static it is created on first use.
QPointer<frmRDS_RdsMaxInterface>& slot() {
    static QPointer<frmRDS_RdsMaxInterface> window;
    return window;
}

// Puts QSystemTrayIcon behind the RdsMaxTray interface, so the window never touches the Qt class
// itself.
class SystemTray : public RdsMaxTray {
public:
    SystemTray() {
        // The callback is assigned after construction, so it is tested on every activation rather
        // than captured here. The connection ends with m_icon, which is a member, so the captured
        // pointer cannot outlive this object.
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, [this] {
            if (activated) activated();
        });
    }
    bool available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void showIcon(const QString& tip) override {
        m_icon.setToolTip(tip);
        m_icon.show();
    }
    void hideIcon() override { m_icon.hide(); }

private:
    QSystemTrayIcon m_icon;
};

void setCheck(QCheckBox* box, bool on) { box->setChecked(on); }
QString bit(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

QComboBox* combo(QWidget* parent, const QString& tip = QString()) {
    auto* c = new QComboBox(parent);
    // Being editable matters beyond typing: setCurrentText on an editable box accepts text that is
    // not in the list. The "Freq 1" placeholders and values loaded from the settings file depend
    // on that. NoInsert keeps typed text from growing the list.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setToolTip(tip);
    return c;
}

QLineEdit* field(QWidget* parent, int length, const QString& tip) {
    auto* e = new QLineEdit(parent);
    // The limit also cuts text set by code, so a long artist name or title rest put into an
    // 8-character field keeps its first 8 characters.
    e->setMaxLength(length);
    e->setToolTip(tip);
    return e;
}

}  // namespace

std::unique_ptr<RdsMaxTray> makeSystemTray() { return std::make_unique<SystemTray>(); }

void installRdsMaxDriver() {
    // Model 10: the panel is loaded (hidden) at Connect and opens its port on the first name.
    RdsDriver& max = rdsDriverServices().rdsMax;
    // The number passed in is ignored, because the port is chosen in the panel's own list. Success
    // here means that the window exists, not that the serial port could be opened.
    max.open = [](int) { return frmRDS_RdsMaxInterface::instance() != nullptr; };
    max.sendPS = [](const QString& ps) {
        frmRDS_RdsMaxInterface::instance()->TransmitPSN(ps);
        return true;  // a failed block reports and takes the link off line by itself
    };
    max.close = [] {
        // Tests loaded() first, so closing the driver does not ask for a window that is not there.
        if (frmRDS_RdsMaxInterface::loaded()) frmRDS_RdsMaxInterface::instance()->ClosePort();
    };
    max.show = [] {
        frmRDS_RdsMaxInterface* window = frmRDS_RdsMaxInterface::instance();
        window->show();
        window->raise();
    };
}

frmRDS_RdsMaxInterface* frmRDS_RdsMaxInterface::instance() { return windowInstance(slot()); }
bool frmRDS_RdsMaxInterface::loaded() { return isLoaded(slot()); }

QString frmRDS_RdsMaxInterface::standardSettingsFile() {
    return App::path() + QStringLiteral("/Databases/RDS_SET2.bnr");
}

// The tray may be null; the places that use it test for that, and minimising then stays an
// ordinary minimise.
frmRDS_RdsMaxInterface::frmRDS_RdsMaxInterface(std::unique_ptr<RdsMaxTray> tray, QWidget* parent)
    : QWidget(parent, Qt::Window), m_tray(std::move(tray)) {
    setObjectName(QStringLiteral("frmRDS_RdsMaxInterface"));
    setWindowTitle(QStringLiteral("Brivon RDS Interface v2.0"));
    // These three callbacks are the window's links to the rest of the program. They are members,
    // so they can be replaced after construction, and the code that calls them copes with an empty
    // one.
    takeLinkOffLine = [] {
        if (rdsEngineLoaded()) rdsEngine().cmdOnLine_Click();
    };
    terminateProgram = [] { TerminateProgram(true, false); };
    showRdsSettings = [] { frmRDS_Properties::instance()->show(); };
    buildWindow();

    // The timers are only configured here. AutoUpdate starts with its check box, Preview and
    // RTpreview start in startSend, and pump runs only while a block is going out. Preview gets
    // its interval from the current message duration.
    AutoUpdate.setInterval(5000);
    RTpreview.setInterval(500);
    pump.setInterval(kByteMs);
    connect(&AutoUpdate, &QTimer::timeout, this, [this] { AutoUpdate_Timer(); });
    connect(&Preview, &QTimer::timeout, this, [this] { Preview_Timer(); });
    connect(&RTpreview, &QTimer::timeout, this, [this] { RTpreview_Timer(); });
    connect(&pump, &QTimer::timeout, this, [this] { pumpByte(); });
    if (m_tray) m_tray->activated = [this] { mnuSystray->popup(QCursor::pos()); };

    // The defaults must be in place before the file is read, since a missing or unreadable line
    // leaves the widget as it is. The signals are already connected by now, so setting a check box
    // here or in LoadSettings runs its handler.
    fillLists();
    // A song update loaded as on asks for a send before any port is open: at the window start
    // that would fail and take the RDS link off line at Connect. The first name sends it all.
    m_loading = true;
    skipOnError(kQuiet, [&] { LoadSettings(); });
    m_loading = false;
}

frmRDS_RdsMaxInterface::~frmRDS_RdsMaxInterface() {
    // hideEvent may have saved already while the program was ending; the flag prevents a second
    // write. The input widgets can still be read here, because QWidget deletes its children after
    // this body.
    if (!m_savedOnUnload) skipOnError(kQuiet, [&] { SaveSettings(); });
    if (m_tray) m_tray->hideIcon();
}

void frmRDS_RdsMaxInterface::buildWindow() {
    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("New"), this, [this] { rdsnew_Click(); });
    file->addAction(QStringLiteral("Save"), QKeySequence(QStringLiteral("Ctrl+S")), this,
                    [this] { rdssave_Click(); });
    file->addSeparator();
    file->addAction(QStringLiteral("Exit"), this, [this] { exit_Click(); });
    // This menu serves twice: in the menu bar, and as the popup that opens at the cursor when the
    // tray icon is activated.
    mnuSystray = menuBar->addMenu(QStringLiteral("Systray"));
    mnuSystray->addAction(QStringLiteral("Show RDS MAX"), this, [this] { mnuRestore_Click(); });
    mnuSystray->addSeparator();
    mnuSystray->addAction(QStringLiteral("Exit"), this, [this] { mnuexit_Click(); });

    auto* top = new QVBoxLayout(this);
    top->setMenuBar(menuBar);
    auto* grid = new QGridLayout;
    top->addLayout(grid);

    auto* port = new QGroupBox(QStringLiteral("Serial Port"), this);
    auto* portL = new QVBoxLayout(port);
    comport = combo(port, QStringLiteral("Port Number"));
    portL->addWidget(comport);
    AutoUpdateClick = new QCheckBox(QStringLiteral("Auto Update"), port);
    AutoUpdateClick->setToolTip(
        QStringLiteral("Update RDS whenever necessary. RDS MAX must be connected continuously"));
    AutoUpdateClick->setVisible(false);
    grid->addWidget(port, 0, 0);

    auto* pi = new QGroupBox(QStringLiteral("Program Information (PI)"), this);
    auto* piL = new QGridLayout(pi);
    PIcountry = combo(pi);
    PIareacoverage = combo(pi);
    PIprogref = combo(pi);
    PIpty = combo(pi);
    piL->addWidget(new QLabel(QStringLiteral("Country Code"), pi), 0, 0);
    piL->addWidget(PIcountry, 0, 1);
    piL->addWidget(new QLabel(QStringLiteral("Area Coverage"), pi), 1, 0);
    piL->addWidget(PIareacoverage, 1, 1);
    piL->addWidget(new QLabel(QStringLiteral("Program Reference"), pi), 2, 0);
    piL->addWidget(PIprogref, 2, 1);
    piL->addWidget(new QLabel(QStringLiteral("Program Type (PTY)"), pi), 3, 0);
    piL->addWidget(PIpty, 3, 1);
    PItp = new QCheckBox(QStringLiteral("Traffic Program (TP)"), pi);
    PIta = new QCheckBox(QStringLiteral("Traffic Announce (TA)"), pi);
    PIsendAF = new QCheckBox(QStringLiteral("Send A0 (AF)"), pi);
    PIms = new QCheckBox(QStringLiteral("Music / Speech (MS)"), pi);
    piL->addWidget(PItp, 4, 0);
    piL->addWidget(PIta, 4, 1);
    piL->addWidget(PIsendAF, 5, 0);
    piL->addWidget(PIms, 5, 1);
    grid->addWidget(pi, 1, 0);

    auto* di = new QGroupBox(QStringLiteral("Decoder Information (DI)"), this);
    auto* diL = new QGridLayout(di);
    DIarthead = new QCheckBox(QStringLiteral("Artificial Head"), di);
    DIstereo = new QCheckBox(QStringLiteral("Stereo"), di);
    DIcomp = new QCheckBox(QStringLiteral("Compression"), di);
    DIdynPTY = new QCheckBox(QStringLiteral("Dynamic PTY"), di);
    diL->addWidget(DIarthead, 0, 0);
    diL->addWidget(DIstereo, 0, 1);
    diL->addWidget(DIcomp, 1, 0);
    diL->addWidget(DIdynPTY, 1, 1);
    grid->addWidget(di, 2, 0);

    auto* af = new QGroupBox(QStringLiteral("Alternative Frequencies (AF)"), this);
    auto* afL = new QGridLayout(af);
    // Frequencies are numbered from 1 and slot 0 of the array stays unused. Four go in a row: n =
    // 5 gives row 1, column 0.
    for (int n = 1; n <= 7; ++n) {
        AFfreq[std::size_t(n)] = combo(af);
        afL->addWidget(AFfreq[std::size_t(n)], (n - 1) / 4, (n - 1) % 4);
    }
    grid->addWidget(af, 3, 0);

    auto* ps = new QGroupBox(QStringLiteral("Program Service (PS)"), this);
    auto* psL = new QGridLayout(ps);
    psL->addWidget(new QLabel(QStringLiteral("Static PS Name"), ps), 0, 0);
    sPS = field(ps, 8, QStringLiteral("Message"));
    sPSl = combo(ps, QStringLiteral("Duration of message in seconds"));
    psL->addWidget(sPS, 0, 1);
    psL->addWidget(sPSl, 0, 2);
    psL->addWidget(new QLabel(QStringLiteral("Dynamic PS Name"), ps), 1, 0);
    PSdynEna = new QCheckBox(QStringLiteral("Enabled"), ps);
    PSdynEna->setToolTip(QStringLiteral("Enable Dynamic PS Name"));
    psL->addWidget(PSdynEna, 1, 1);
    for (int n = 1; n <= 15; ++n) {
        const QString tip = n == 14   ? QStringLiteral("Message or Actual Time")
                            : n == 15 ? QStringLiteral("Message or Actual Date")
                                      : QStringLiteral("Message");
        dPS[std::size_t(n)] = field(ps, 8, tip);
        dPSl[std::size_t(n)] = combo(ps, QStringLiteral("Duration of message in seconds"));
        // Two blocks of eight rows, each with a text and a duration column. n = 8 lands in row 9,
        // column 0, and n = 9 starts again in row 2, column 2. Row 10 is left for the Time, Date
        // and song boxes.
        const int row = 2 + (n - 1) % 8, col = (n - 1) / 8 * 2;
        psL->addWidget(dPS[std::size_t(n)], row, col);
        psL->addWidget(dPSl[std::size_t(n)], row, col + 1);
    }
    PStimeClick = new QCheckBox(QStringLiteral("Time"), ps);
    PStimeClick->setToolTip(QStringLiteral("Show Actual Time on PS"));
    PSdateClick = new QCheckBox(QStringLiteral("Date"), ps);
    PSdateClick->setToolTip(QStringLiteral("Show Actual Date on PS"));
    PSsongupdClick = new QCheckBox(QStringLiteral("Auto Song Update"), ps);
    psL->addWidget(PStimeClick, 10, 0);
    psL->addWidget(PSdateClick, 10, 1);
    psL->addWidget(PSsongupdClick, 10, 2);
    grid->addWidget(ps, 0, 1, 3, 1);

    auto* rt = new QGroupBox(QStringLiteral("Radio Text (RT)"), this);
    auto* rtL = new QVBoxLayout(rt);
    RTtext = field(rt, 64, QStringLiteral("RT (max. 64 characters)"));
    rtL->addWidget(RTtext);
    grid->addWidget(rt, 3, 1);

    auto* out = new QGroupBox(QStringLiteral("Output Preview"), this);
    auto* outL = new QGridLayout(out);
    PrevPS = new QLabel(QStringLiteral("PS Text"), out);
    PrevPS->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    PrevTP = new QLabel(out);
    PrevTA = new QLabel(out);
    PrevST = new QLabel(out);
    PrevRT = new QLabel(out);
    PrevRT->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    outL->addWidget(PrevPS, 0, 0);
    outL->addWidget(PrevTP, 0, 1);
    outL->addWidget(PrevTA, 0, 2);
    outL->addWidget(PrevST, 0, 3);
    outL->addWidget(PrevRT, 1, 0, 1, 4);
    grid->addWidget(out, 4, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    Send = new QPushButton(QStringLiteral("Send Now"), this);
    Send->setToolTip(QStringLiteral("Send Data to RDS MAX now"));
    cmdExitRDS = new QPushButton(QStringLiteral("Exit"), this);
    SendProgress = new QProgressBar(this);
    SendProgress->setRange(0, 100);
    SendProgress->setValue(0);
    buttons->addWidget(SendProgress);
    buttons->addWidget(Send);
    buttons->addWidget(cmdExitRDS);
    top->addLayout(buttons);

    connect(Send, &QPushButton::clicked, this, [this] { Send_Click(); });
    connect(cmdExitRDS, &QPushButton::clicked, this, [this] { cmdExitRDS_Click(); });
    // toggled fires for changes made by code as well as by the user, but only when the state
    // really changes. The handlers below rely on both: unticking one box from another's handler
    // runs its cleanup, while a box that is already off runs nothing.
    connect(AutoUpdateClick, &QCheckBox::toggled, this, [this](bool on) { AutoUpdateClick_Changed(on); });
    connect(PSdynEna, &QCheckBox::toggled, this, [this](bool on) { PSdynEna_Click(on); });
    connect(PStimeClick, &QCheckBox::toggled, this, [this](bool on) { PStimeClick_Click(on); });
    connect(PSdateClick, &QCheckBox::toggled, this, [this](bool on) { PSdateClick_Click(on); });
    connect(PSsongupdClick, &QCheckBox::toggled, this, [this](bool on) { PSsongupdClick_Click(on); });
    connect(PIsendAF, &QCheckBox::toggled, this, [this](bool on) { PIsendAF_Click(on); });
    connect(PItp, &QCheckBox::toggled, this, [this](bool on) { PrevTP->setText(on ? "TP" : ""); });
    connect(PIta, &QCheckBox::toggled, this, [this](bool on) { PrevTA->setText(on ? "TA" : ""); });
    connect(DIstereo, &QCheckBox::toggled, this, [this](bool on) { PrevST->setText(on ? "ST" : ""); });
    // Stops at 6 because the handler enables box n + 1. activated reports user choices only, so
    // text set while loading or resetting does not run it.
    for (int n = 1; n <= 6; ++n)
        connect(AFfreq[std::size_t(n)], &QComboBox::activated, this,
                [this, n](int index) { AFfreq_Click(n, index); });
}

void frmRDS_RdsMaxInterface::fillLists() {
    // Each group of lists has its own skipOnError block, so trouble in one does not stop the next
    // from being filled.
    skipOnError(kQuiet, [&] {
        for (int n = 1; n <= 4; ++n) comport->addItem(QStringLiteral("COM %1").arg(n));
        comport->setCurrentText(QStringLiteral("COM 1"));
    });
    skipOnError(kQuiet, [&] {
        for (int n = 0; n <= 15; ++n) {
            // Index 0 stands for the static name. It starts at 1 second and the dynamic names at
            // 0, so the preview at first shows the static name alone.
            QComboBox* c = n == 0 ? sPSl : dPSl[std::size_t(n)];
            for (int s = 0; s <= 9; ++s) c->addItem(QString::number(s));
            c->setCurrentText(n == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        }
    });
    skipOnError(kQuiet, [&] {
        for (QChar c : QStringLiteral("123456789ABCDEF")) PIcountry->addItem(QString(c));
        PIcountry->setCurrentText(QStringLiteral("1"));
        for (int n = 0; n <= 255; ++n) PIprogref->addItem(QString::number(n));
        PIprogref->setCurrentText(QStringLiteral("0"));
        PIareacoverage->addItems(areaCoverageList());
        PIareacoverage->setCurrentText(QStringLiteral("Local"));
        PIpty->addItems(programmeTypeList());
        PIpty->setCurrentText(QStringLiteral("Undefined"));
    });
    skipOnError(kQuiet, [&] {
        const QLocale locale = QLocale::system();
        for (int n = 1; n <= 7; ++n) {
            QComboBox* c = AFfreq[std::size_t(n)];
            c->addItem(QStringLiteral("None"));
            // Counts in tenths with an integer so no rounding error builds up: 876 becomes 87.6
            // and 1079 becomes 107.9, 204 entries after "None". The decimal sign follows the
            // system locale.
            for (int f = 876; f <= 1079; ++f)
                c->addItem(locale.toString(f / 10.0, 'g', QLocale::FloatingPointShortest));
            // A placeholder that is not a list entry; PIsendAF_Click puts the same text back when
            // AF is switched off.
            c->setCurrentText(QStringLiteral("Freq %1").arg(n));
            c->setEnabled(false);
        }
    });
    // Ticking this runs PSdynEna_Click, which enables the dynamic fields. Time, Date and song
    // update also need Auto Update, which is still off, so they are disabled afterwards.
    PSdynEna->setChecked(true);
    PStimeClick->setEnabled(false);
    PSdateClick->setEnabled(false);
    PSsongupdClick->setEnabled(false);
}

// ------------------------------------------------------------------------------ settings file

QStringList frmRDS_RdsMaxInterface::settingsLines() const {
    // The order of these entries is the file format: LoadSettings finds a value by its line number
    // alone. Inserting an entry shifts the ones after it, so add new ones at the end and change
    // LoadSettings and kSettingsLines with it.
    QStringList l{comport->currentText(), bit(AutoUpdateClick), sPS->text(), sPSl->currentText(),
                  RTtext->text(), bit(PSdynEna)};
    for (int n = 1; n <= 15; ++n) l << dPS[std::size_t(n)]->text() << dPSl[std::size_t(n)]->currentText();
    l << bit(PStimeClick) << bit(PSdateClick) << PIcountry->currentText()
      << PIareacoverage->currentText() << PIprogref->currentText() << PIpty->currentText()
      << bit(PItp) << bit(PIta) << bit(PIsendAF) << bit(PIms) << bit(DIarthead) << bit(DIstereo)
      << bit(DIcomp) << bit(DIdynPTY);
    for (int n = 1; n <= 7; ++n) l << AFfreq[std::size_t(n)]->currentText();
    l << SongFile << bit(PSsongupdClick);
    return l;
}

bool frmRDS_RdsMaxInterface::writeSettings(const QString& path) {
    QByteArray text;
    // The last line gets a line break too. LoadSettings counts on it and drops whatever follows
    // the final break.
    for (const QString& line : settingsLines()) text += CodePage::toSystem(line) + "\r\n";
    // Written whole or not at all: a failed write leaves the last good file in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        ReportError(QStringLiteral("The RDS MAX settings could not be saved to ") + path +
                    QStringLiteral(" [") + out.errorString() + u']');
        return false;
    }
    return true;
}

void frmRDS_RdsMaxInterface::rdssave_Click() {
    // LoadSettings sets the path before it looks for the file, so Save also works on a first run
    // when no file exists yet.
    if (SettingsFile.isEmpty()) return;
    writeSettings(SettingsFile);
}

void frmRDS_RdsMaxInterface::SaveSettings() {
    SettingsFile = standardSettingsFile();
    writeSettings(SettingsFile);
}

void frmRDS_RdsMaxInterface::LoadSettings() {
    SettingsFile = standardSettingsFile();
    QFile in(SettingsFile);
    // No file is the normal first run: the defaults from fillLists stay and nothing is reported.
    if (!in.exists()) return;
    if (!in.open(QIODevice::ReadOnly)) {
        ReportError(QStringLiteral("The RDS MAX settings could not be read from ") + SettingsFile +
                    QStringLiteral(" [") + in.errorString() + u']');
        return;
    }
    const QString all = CodePage::fromSystem(in.readAll());
    // Splitting "a", break, "b", break gives three pieces, the last one empty, and removing it
    // leaves the two real lines. An empty file gives one empty piece and so ends with no lines at
    // all.
    QStringList lines = all.split(QStringLiteral("\r\n"));
    lines.removeLast();  // the text after the last line break is no line
    int bad = 0;
    // k counts lines from 1. A line beyond the end of the file is skipped and the widget keeps its
    // default.
    auto text = [&](int k, auto apply) {
        if (k <= lines.size()) apply(lines[k - 1]);
    };
    // Accepts exactly "0" or "1". Other text leaves the box alone and is counted in bad; a missing
    // line is not counted there, as it already shows in the line total.
    auto check = [&](int k, QCheckBox* box) {
        if (k > lines.size()) return;
        if (lines[k - 1] == u"0") setCheck(box, false);
        else if (lines[k - 1] == u"1") setCheck(box, true);
        else ++bad;
    };
    auto comboLine = [&](int k, QComboBox* c) { text(k, [c](const QString& v) { c->setCurrentText(v); }); };
    auto fieldLine = [&](int k, QLineEdit* e) { text(k, [e](const QString& v) { e->setText(v); }); };
    comboLine(1, comport);
    check(2, AutoUpdateClick);
    fieldLine(3, sPS);
    comboLine(4, sPSl);
    fieldLine(5, RTtext);
    check(6, PSdynEna);
    for (int n = 1; n <= 15; ++n) {
        fieldLine(5 + 2 * n, dPS[std::size_t(n)]);
        comboLine(6 + 2 * n, dPSl[std::size_t(n)]);
    }
    // Time and Date come after the name fields on purpose. Ticking them writes the current time or
    // date into fields 14 and 15 and locks them; the other way round, the stored text would
    // replace the live value.
    check(37, PStimeClick);
    check(38, PSdateClick);
    comboLine(39, PIcountry);
    comboLine(40, PIareacoverage);
    comboLine(41, PIprogref);
    comboLine(42, PIpty);
    check(43, PItp);
    check(44, PIta);
    check(45, PIsendAF);
    check(46, PIms);
    check(47, DIarthead);
    check(48, DIstereo);
    check(49, DIcomp);
    check(50, DIdynPTY);
    for (int n = 1; n <= 7; ++n) comboLine(50 + n, AFfreq[std::size_t(n)]);
    // The song file name must be known before the next line, because ticking the song box reads
    // that file at once.
    text(58, [this](const QString& v) { SongFile = v; });
    check(59, PSsongupdClick);
    // A stored name of "0" counts as no song file.
    if (SongFile == u"0") SongFile.clear();
    if (PSsongupdClick->isChecked()) PSsongupdClick->setEnabled(true);
    if (lines.size() < kSettingsLines || bad > 0)
        ReportError(QStringLiteral("The RDS MAX settings file %1 has %2 of its %3 lines and %4 "
                                   "unreadable values: the others keep their defaults")
                        .arg(SettingsFile)
                        .arg(qMin<qsizetype>(lines.size(), kSettingsLines))
                        .arg(kSettingsLines)
                        .arg(bad));
}

// ---------------------------------------------------------------------------------- switches

void frmRDS_RdsMaxInterface::AFfreq_Click(int n, int index) {
    // The boxes open up one after another: a choice in box n enables box n + 1. "None" ends the
    // list instead, so choosing it in box 3 disables 4 to 7; their text stays.
    AFfreq[std::size_t(n + 1)]->setEnabled(true);
    if (AFfreq[std::size_t(n)]->itemText(index) == u"None")
        for (int m = n + 1; m <= 7; ++m) AFfreq[std::size_t(m)]->setEnabled(false);
}

void frmRDS_RdsMaxInterface::PIsendAF_Click(bool on) {
    if (on) {
        // Only the first box opens here; the others follow as the user picks frequencies.
        AFfreq[1]->setEnabled(true);
        return;
    }
    for (int n = 1; n <= 7; ++n) {
        AFfreq[std::size_t(n)]->setEnabled(false);
        AFfreq[std::size_t(n)]->setCurrentText(QStringLiteral("Freq %1").arg(n));
    }
}

void frmRDS_RdsMaxInterface::AutoUpdateClick_Changed(bool on) {
    if (on) {
        AutoUpdate.start();
        // Time and Date need both Auto Update and dynamic names. Song update also needs a song
        // file.
        if (PSdynEna->isChecked()) {
            PStimeClick->setEnabled(true);
            PSdateClick->setEnabled(true);
            if (!SongFile.isEmpty()) PSsongupdClick->setEnabled(true);
        }
        return;
    }
    AutoUpdate.stop();
    PStimeClick->setChecked(false);
    PStimeClick->setEnabled(false);
    PSdateClick->setChecked(false);
    PSdateClick->setEnabled(false);
    // Cleared here as well as in the Time and Date handlers, because those run only if their box
    // was ticked. Text typed by hand into fields 11 to 15 is therefore removed too.
    dPS[14]->clear();
    dPS[15]->clear();
    dPS[14]->setEnabled(true);
    dPS[15]->setEnabled(true);
    PSsongupdClick->setChecked(false);
    PSsongupdClick->setEnabled(false);
    for (int n = 11; n <= 13; ++n) {
        dPS[std::size_t(n)]->clear();
        dPS[std::size_t(n)]->setEnabled(true);
    }
}

void frmRDS_RdsMaxInterface::PSdynEna_Click(bool on) {
    if (on) {
        if (AutoUpdateClick->isChecked()) {
            PStimeClick->setEnabled(true);
            PSdateClick->setEnabled(true);
        }
        for (int n = 1; n <= 15; ++n) {
            dPSl[std::size_t(n)]->setEnabled(true);
            dPS[std::size_t(n)]->setEnabled(true);
        }
        return;
    }
    PStimeClick->setChecked(false);
    PStimeClick->setEnabled(false);
    PSdateClick->setChecked(false);
    PSdateClick->setEnabled(false);
    if (!AutoUpdateClick->isChecked()) {
        dPS[14]->clear();
        dPS[15]->clear();
    }
    // Has to come after the Time and Date boxes are unticked, since their handlers enable fields
    // 14 and 15 again. A duration of 0 makes the preview pass over a name, while the text of the
    // other fields is kept.
    for (int n = 1; n <= 15; ++n) {
        dPSl[std::size_t(n)]->setEnabled(false);
        dPSl[std::size_t(n)]->setCurrentText(QStringLiteral("0"));
        dPS[std::size_t(n)]->setEnabled(false);
    }
}

QString frmRDS_RdsMaxInterface::timeText(const QDateTime& now, bool withTail) {
    // Five past two in the afternoon gives " 14=05", or with the tail " 14=05  ", exactly 8
    // characters. startSend pads the short form to the same 8, so AutoUpdate_Timer sees no
    // difference until the minute changes.
    const QString t = u' ' + now.toString(QStringLiteral("HH")) + u'=' + now.toString(QStringLiteral("mm"));
    return (withTail ? t + QStringLiteral("  ") : t).toUpper();
}

QString frmRDS_RdsMaxInterface::dateText(const QDate& date) {
    // In an English locale the 7th of March gives "07.MAR" and the two-digit year, which fills the
    // 8 characters of a name. The month name comes from the system locale.
    return (date.toString(QStringLiteral("dd")) + u'.' +
            QLocale::system().monthName(date.month(), QLocale::ShortFormat) +
            date.toString(QStringLiteral("yy")))
        .toUpper();
}

void frmRDS_RdsMaxInterface::PStimeClick_Click(bool on) {
    if (on) {
        // The field is locked while the clock owns it. The form without the tail differs from what
        // AutoUpdate_Timer compares with, so its next tick sends the time unless a send has
        // already padded the field.
        dPS[14]->setText(timeText(Clock::now(), false));
        dPS[14]->setEnabled(false);
        return;
    }
    dPS[14]->clear();
    dPS[14]->setEnabled(true);
    dPSl[14]->setCurrentText(QStringLiteral("0"));
}

void frmRDS_RdsMaxInterface::PSdateClick_Click(bool on) {
    if (on) {
        dPS[15]->setText(dateText(Clock::now().date()));
        dPS[15]->setEnabled(false);
        return;
    }
    dPS[15]->clear();
    dPS[15]->setEnabled(true);
    dPSl[15]->setCurrentText(QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------- the song

bool frmRDS_RdsMaxInterface::readSongLine(QString* line) const {
    QFile in(SongFile);
    // The file is opened anew on every call, so a change made by another program is seen. An empty
    // file still returns true with an empty line, which is why the callers also check the content.
    if (SongFile.isEmpty() || !in.open(QIODevice::ReadOnly)) return false;
    QByteArray first = in.readLine();
    while (first.endsWith('\n') || first.endsWith('\r')) first.chop(1);
    *line = CodePage::toUnicode(first, RdsEngine::rdsCodePage());
    return true;
}

void frmRDS_RdsMaxInterface::songError() {
    // Both texts are 8 characters long, so they fill one name each. Zero durations keep them out
    // of the preview.
    dPS[11]->setText(QStringLiteral("(FORMAT)"));
    dPS[12]->setText(QStringLiteral("(ERROR) "));
    dPS[13]->clear();
    for (int n = 11; n <= 13; ++n) {
        dPS[std::size_t(n)]->setEnabled(false);
        dPSl[std::size_t(n)]->setCurrentText(QStringLiteral("0"));
    }
    ShowMessageBox(QStringLiteral("File or Format Error!"), QStringLiteral("SongUpdate"),
                   MsgIcon::Exclamation);
}

void frmRDS_RdsMaxInterface::PSsongupdClick_Click(bool on) {
    if (on) {
        QString line;
        // Only an unreadable or empty line is caught here; UpdateSongMessages checks for the
        // separator between artist and title.
        if (!readSongLine(&line) || line.isEmpty()) {
            songError();
        } else {
            UpdateSongMessages();
            SendData();
        }
        return;
    }
    for (int n = 11; n <= 13; ++n) {
        dPS[std::size_t(n)]->clear();
        dPS[std::size_t(n)]->setEnabled(true);
        dPSl[std::size_t(n)]->setEnabled(true);
        dPSl[std::size_t(n)]->setCurrentText(QStringLiteral("0"));
    }
}

void frmRDS_RdsMaxInterface::UpdateSongMessages() {
    QString line;
    static const QString sep = QStringLiteral(" - ");
    if (!readSongLine(&line) || !line.contains(sep)) {
        // The error text is set first, then unticking the box runs its handler, which clears
        // fields 11 to 13 and unlocks them. Forgetting the file name keeps AutoUpdateClick_Changed
        // from offering song update again.
        songError();
        PSsongupdClick->setChecked(false);
        PSsongupdClick->setEnabled(false);
        SongFile.clear();
        return;
    }
    // The test above guarantees at least two parts. Anything after a second separator is dropped:
    // "A - B - C" gives artist A and title B.
    const QStringList parts = line.split(sep);
    SongArtist = parts.value(0);
    SongTitle = parts.value(1);
    dPS[11]->setText(SongArtist);
    // A long title runs on into field 13: "Blue Sky Night" becomes "Blue Sky" and " Night", and
    // the leading space is removed. Field 13 then takes the duration of field 12; for a title of
    // up to 8 characters it gets 0 and is passed over. SongTitle keeps the full title for the
    // comparison in AutoUpdate_Timer.
    if (SongTitle.size() > 8) {
        dPS[12]->setText(SongTitle.left(8));
        QString rest = SongTitle.mid(8);
        while (rest.startsWith(u' ')) rest.remove(0, 1);
        dPS[13]->setText(rest);
        dPSl[13]->setCurrentText(dPSl[12]->currentText());
    } else {
        dPS[12]->setText(SongTitle);
        dPS[13]->clear();
        dPSl[13]->setCurrentText(QStringLiteral("0"));
    }
    for (int n = 11; n <= 13; ++n) dPS[std::size_t(n)]->setEnabled(false);
}

void frmRDS_RdsMaxInterface::AutoUpdate_Timer() {
    // Song, time and date are checked in separate blocks, and a return leaves just its own block.
    // If more than one changes in the same tick, the first starts a send and the others merge into
    // one follow-up block.
    skipOnError(kQuiet, [&] {
        if (PSsongupdClick->isChecked()) {
            QString line;
            const bool read = readSongLine(&line);
            const QStringList parts = line.split(QStringLiteral(" - "));
            if (!read || parts.size() < 2) {
                // UpdateSongMessages reads the file once more; if that fails too, it reports the
                // error and switches song update off. Nothing is sent from this branch.
                UpdateSongMessages();
            } else if (parts.value(1) != SongTitle) {
                UpdateSongMessages();
                SendData();
            }
        }
    });
    skipOnError(kQuiet, [&] {
        if (!PStimeClick->isChecked()) return;
        const QString t = timeText(Clock::now(), true);
        if (t == dPS[14]->text()) return;
        dPS[14]->setText(t);
        SendData();
    });
    skipOnError(kQuiet, [&] {
        if (!PSdateClick->isChecked()) return;
        const QString d = dateText(Clock::now().date());
        if (d == dPS[15]->text()) return;
        dPS[15]->setText(d);
        SendData();
    });
}

// ------------------------------------------------------------------------------ the previews

void frmRDS_RdsMaxInterface::StartPreview() {
    // Text that is not a number counts as 0, and the interval is then 1 ms rather than 0. With the
    // tag at 0, the first tick shows the static name.
    const int seconds = sPSl->currentText().trimmed().toInt();
    Preview.setInterval(qMax(1, seconds * 1000));
    Preview.start();
    previewTag = 0;
}

void frmRDS_RdsMaxInterface::Preview_Timer() {
    // One tick shows one name and sets how long it stays, going through 0 (static) to 15 and round
    // again. With 3 seconds for the static name, 2 for name 1 and 0 for the rest, the label shows
    // them for 3 and 2 seconds, then passes the 14 others at about 1 ms each.
    const int n = previewTag;
    const QString text = n == 0 ? sPS->text() : dPS[std::size_t(n)]->text();
    const int seconds = (n == 0 ? sPSl : dPSl[std::size_t(n)])->currentText().trimmed().toInt();
    PrevPS->setText(text);
    const int interval = qMax(0, seconds) * 1000;
    if (interval == 0) {
        Preview.setInterval(1);
        PrevPS->clear();
    } else {
        Preview.setInterval(interval);
    }
    previewTag = n >= 15 ? 0 : n + 1;
}

void frmRDS_RdsMaxInterface::RTpreview_Timer() {
    // Scrolls the text left by one character per tick. "HELLO" makes a string of 14 characters, so
    // the tag runs from 1 to 13 and starts over, about 6.5 seconds a round. Trimming removes the
    // padding that startSend adds to the field.
    const QString s = QString(8, u' ') + RTtext->text().trimmed() + u' ';
    PrevRT->setText(s.mid(prevRTTag - 1));  // the tag counts from 1
    ++prevRTTag;
    if (prevRTTag >= s.size()) prevRTTag = 1;
}

// ----------------------------------------------------------------------------- the data block

RdsMaxFields frmRDS_RdsMaxInterface::blockFields() const {
    RdsMaxFields f;
    f.country = PIcountry->currentText();
    f.area = PIareacoverage->currentText();
    f.progRef = PIprogref->currentText();
    f.pty = PIpty->currentText();
    f.tp = PItp->isChecked();
    f.ta = PIta->isChecked();
    f.sendAF = PIsendAF->isChecked();
    f.artHead = DIarthead->isChecked();
    f.stereo = DIstereo->isChecked();
    f.compression = DIcomp->isChecked();
    f.dynPty = DIdynPTY->isChecked();
    // The window numbers the frequencies from 1 to 7, the block fields from 0 to 6. The text goes
    // over as shown, including "None" or a placeholder.
    for (int n = 1; n <= 7; ++n) f.af[std::size_t(n - 1)] = AFfreq[std::size_t(n)]->currentText();
    f.ps = sPS->text();
    return f;
}

void frmRDS_RdsMaxInterface::SendData() {
    if (m_loading) return;
    // A block under way is never changed or interrupted. However many requests arrive meanwhile,
    // they lead to a single further block.
    if (m_sending) {
        m_sendAgain = true;  // the next block carries whatever the fields hold then
        return;
    }
    startSend();
}

void frmRDS_RdsMaxInterface::startSend() {
    StartPreview();
    prevRTTag = 1;
    RTpreview.start();
    // Rewrites the visible fields in the form that is sent: upper case, cut and padded with
    // spaces, so "News" becomes "NEWS" and four spaces. This must happen before blockFields reads
    // them.
    auto tidy = [](QLineEdit* e, int length) {
        e->setText(e->text().toUpper().left(length).leftJustified(length, u' '));
    };
    tidy(sPS, 8);
    for (int n = 1; n <= 15; ++n) tidy(dPS[std::size_t(n)], 8);
    tidy(RTtext, 64);
    QString error;
    const QByteArray block = buildRdsMaxBlock(blockFields(), RdsEngine::rdsCodePage(), &error);
    // An empty block means the fields could not be turned into data, and the text in error says
    // why. It is handled like a failed transmission.
    if (block.isEmpty()) {
        failSend(error);
        return;
    }
    SendProgress->setValue(0);
    // The block is a finished copy, so edits made while it goes out do not mix into it. m_sent is
    // the index of the next byte to write.
    m_block = block;
    m_sent = 0;
    m_sending = true;
    pump.start();
}

void frmRDS_RdsMaxInterface::pumpByte() {
    // Covers a tick that arrives when no block is under way.
    if (!m_sending) {
        pump.stop();
        return;
    }
    if (!MSComm1.Output(m_block.mid(m_sent, 1))) {
        // A closed port has its own text; otherwise the port's last error is reported.
        failSend(MSComm1.PortOpen() ? MSComm1.lastError() : QStringLiteral("Port is closed"));
        return;
    }
    ++m_sent;
    if (m_sent < m_block.size()) return;
    pump.stop();
    // Cleared before the follow-up starts, because startSend may fail and must then leave the
    // panel idle. m_sendAgain is reset first, so a request made during the new block counts again.
    m_sending = false;
    if (m_sendAgain) {
        m_sendAgain = false;
        startSend();
    }
}

void frmRDS_RdsMaxInterface::failSend(const QString& description) {
    // The send state is reset before the report and the callback, so code they run finds the panel
    // idle. A waiting request is dropped too, instead of being tried on a link that has just
    // failed.
    pump.stop();
    m_sending = false;
    m_sendAgain = false;
    SendProgress->setValue(0);
    ReportError(description + QLatin1String(kSendData));
    skipOnError(kQuiet, [&] {
        if (takeLinkOffLine) takeLinkOffLine();
    });
}

// ------------------------------------------------------------------------------- the port

int frmRDS_RdsMaxInterface::TransmitPSN(const QString& ps) {
    skipOnError(kQuiet, [&] {
        // An open port is left alone, so another choice in the port list takes effect only after
        // ClosePort and the next name.
        if (MSComm1.PortOpen()) return;
        // Only "COM 1" to "COM 4" set a port number; other typed text leaves the number as it was.
        const QString text = comport->currentText();
        for (int n = 1; n <= 4; ++n)
            if (text == QStringLiteral("COM %1").arg(n)) MSComm1.setCommPort(n);
        MSComm1.setSettings(QStringLiteral("9600,N,8,1"));
        MSComm1.InputLen = 0;
        MSComm1.open();
    });
    // The name must be in the field before SendData, which reads it from there. If the port could
    // not be opened the send still goes ahead, and the failure is reported from pumpByte.
    skipOnError(kQuiet, [&] { sPS->setText(ps.left(8)); });
    skipOnError(kQuiet, [&] { SendData(); });
    return 0;
}

void frmRDS_RdsMaxInterface::ClosePort() {
    skipOnError(kQuiet, [&] {
        if (MSComm1.PortOpen()) MSComm1.close();
    });
}

// ----------------------------------------------------------------------- menus and the end

void frmRDS_RdsMaxInterface::rdsnew_Click() {
    if (ShowMessageBox(QStringLiteral("Non-saved data will be lost. Are you sure?"),
                       QStringLiteral("New RDS Config File"), MsgIcon::Question,
                       MsgButtons::YesNo) != kMsgYes)
        return;
    // Unticking Auto Update already clears much of the form through its handler, but that runs
    // only if the box was on, so the steps below repeat the work. Port, PI, DI and AF settings are
    // kept, and the file on disk is not touched here.
    AutoUpdateClick->setChecked(false);
    sPS->clear();
    sPSl->setCurrentText(QStringLiteral("0"));
    RTtext->clear();
    for (int n = 1; n <= 15; ++n) {
        dPS[std::size_t(n)]->clear();
        dPSl[std::size_t(n)]->setCurrentText(QStringLiteral("0"));
    }
    PStimeClick->setChecked(false);
    PSdateClick->setChecked(false);
    for (int n = 11; n <= 15; ++n) dPS[std::size_t(n)]->setEnabled(true);
    PSsongupdClick->setChecked(false);
    PSsongupdClick->setEnabled(false);
    SongFile.clear();
    SongArtist.clear();
    SongTitle.clear();
}

void frmRDS_RdsMaxInterface::exit_Click() {
    // Settings are saved before the user is asked anything, so they are kept even if the exit is
    // then cancelled.
    skipOnError(kQuiet, [&] { SaveSettings(); });
    // The program's own end, with its questions, in place of an abrupt one.
    QTimer::singleShot(0, this, [this] { endInOrder(); });
}

void frmRDS_RdsMaxInterface::endInOrder() {
    // As the program's own Exit: while the studio plays, the user confirms first.
    bool playing = false;
    skipOnError(kQuiet, [&] {
        if (navigationHooks().anyStudioPlayerPlaying)
            playing = navigationHooks().anyStudioPlayerPlaying();
    });
    if (playing) {
        QString answer;
        skipOnError(kQuiet, [&] { answer = frmGen_Exit::ask(); });
        // Only the answer "2" keeps the program running. An empty answer, as after a failed
        // dialog, lets it end.
        if (answer == QLatin1String("2")) return;
    }
    if (terminateProgram) terminateProgram();
}

void frmRDS_RdsMaxInterface::cmdExitRDS_Click() {
    // The window is only hidden, so the port stays open, the timers run on and a block under way
    // is completed. Each step has its own skipOnError block, so the settings are saved even if the
    // other window cannot be shown.
    skipOnError(kQuiet, [&] { hide(); });
    skipOnError(kQuiet, [&] {
        if (showRdsSettings) showRdsSettings();
    });
    skipOnError(kQuiet, [&] { SaveSettings(); });
}

void frmRDS_RdsMaxInterface::mnuRestore_Click() {
    if (m_tray) m_tray->hideIcon();
    // showNormal also ends the minimised state; show alone would bring the window back minimised.
    showNormal();
    raise();
}

void frmRDS_RdsMaxInterface::closeEvent(QCloseEvent* event) {
    // When the program unloads its windows the close is real and must be accepted.
    if (IsUnloaded(this)) {
        event->accept();
        return;
    }
    // The close box saves and goes back to the RDS settings; the panel keeps running.
    event->ignore();
    cmdExitRDS_Click();
}

void frmRDS_RdsMaxInterface::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The program's end unloads every window (hidden at once, destroyed later, perhaps never
    // before the process ends): the unload only saves, and saves here.
    if (IsUnloaded(this) && !m_savedOnUnload) {
        // Set before saving, so neither another hide event nor the destructor writes the file a
        // second time.
        m_savedOnUnload = true;
        skipOnError(kQuiet, [&] { SaveSettings(); });
    }
}

void frmRDS_RdsMaxInterface::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
    if (!m_tray || !m_tray->available()) return;  // an ordinary minimise: never lost
    // Hiding waits until Qt has finished with the state change. The tray icon then is the way
    // back: its menu calls mnuRestore_Click, which removes the icon and shows the window.
    QTimer::singleShot(0, this, [this] {
        hide();
        m_tray->showIcon(windowTitle());
    });
}

}  // namespace brivon::rds
