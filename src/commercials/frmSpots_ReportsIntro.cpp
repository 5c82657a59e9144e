/*
 * Lets the user choose one of two spot reports with its dates or filters, then builds the report
 * and opens its preview. FillCombos loads the filter lists and the first dates; pick and setDay
 * change a date box, whose text is for reading while its "Tag" property holds the exact value that
 * dayOfTag takes back. cmdShowPrint_Click hides the window, passes those values to the function
 * registered through setSpotsProgramReport or to a daily report kept between calls, and then
 * returns to the index. The registered function is shared by the whole process and must be set
 * before the spots-running report can be produced.
 */
#include "commercials/frmSpots_ReportsIntro.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <cmath>
#include <memory>

#include "commercials/rpt_Spots_DailyProg.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmWait_Alone.h"
#include "data/DatabaseRetrieval.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "shell/DialogRoutines.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"

namespace brivon {

namespace {

QPointer<frmSpots_ReportsIntro> g_instance;
// Empty until setSpotsProgramReport is called; cmdShowPrint_Click tests it first, because calling
// an empty std::function throws.
frmSpots_ReportsIntro::SpotsProgramReport g_spotsProgram;
constexpr char kSkip[] = "frmSpots_ReportsIntro";

// Each name must equal an object name given in the constructor. The filter controls are children
// of frSpotsList and are placed relative to it: cboStatus at 1680, 390 inside the frame at 765,
// 1800 stands at 2445, 2190 of the window.
constexpr ControlPlace kPlaces[] = {
    {"cmdSpotPrints", {240, 120, 7200, 420}},
    {"lblWhatToPrint", {240, 600, 7200, 330}},
    {"optPrintDailyProgram", {480, 960, 6960, 330}},
    {"optPrintSpotsRunning", {480, 1320, 6960, 330}},
    {"frSpotsList", {765, 1800, 6720, 2700}},
    {"lblFilters", {120, 60, 3000, 330}},
    {"lblStatus", {120, 420, 1500, 330}},
    {"cboStatus", {1680, 390, 4860, 345}},
    {"lblCategory", {120, 840, 1500, 330}},
    {"cboCategory", {1680, 810, 4860, 345}},
    {"MediaShop", {120, 1260, 1500, 330}},
    {"cboMediaShop", {1680, 1230, 4860, 345}},
    {"lblAdCompany", {120, 1680, 1500, 330}},
    {"cboAdCompany", {1680, 1650, 4860, 345}},
    {"StartDate", {120, 2160, 1500, 330}},
    {"txtStarts", {1680, 2130, 1800, 345}},
    {"cmdSelectStart", {3540, 2130, 420, 345}},
    {"EndDate", {4080, 2160, 900, 330}},
    {"txtExpires", {4980, 2130, 1140, 345}},
    {"cmdSelectExpire", {6120, 2130, 420, 345}},
    {"lblPleaseSelectDayPrint", {480, 4620, 6960, 330}},
    {"txtDailyProgramDate", {480, 5010, 1800, 345}},
    {"cmdDailyProgramDateSelect", {2340, 5010, 420, 345}},
    {"cmdShowPrint", {4620, 5580, 1620, 420}},
    {"cmdCancel", {6360, 5580, 1140, 420}},
};

// Errors are skipped here so that the callers go on: cmdCancel_Click still has to hide its window
// after this call.
void showIndex() {
    skipOnError(kSkip, [] { ShellJumps::open(QStringLiteral("frmSpots_Index")); });
}

}  // namespace

frmSpots_ReportsIntro* frmSpots_ReportsIntro::instance() { return windowInstance(g_instance); }
bool frmSpots_ReportsIntro::loaded() { return isLoaded(g_instance); }
void frmSpots_ReportsIntro::setSpotsProgramReport(SpotsProgramReport report) {
    g_spotsProgram = std::move(report);
}

frmSpots_ReportsIntro::frmSpots_ReportsIntro() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmSpots_ReportsIntro"));
    setWindowTitle(QStringLiteral("Spots Printing Reports"));
    auto label = [](QWidget* parent, const char* name, const char* text) {
        auto* l = new QLabel(QLatin1String(text), parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto button = [](QWidget* parent, const char* name, const char* text) {
        auto* b = new ui::EnhancedButton(QLatin1String(text), parent);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    auto combo = [](QWidget* parent, const char* name) {
        auto* c = new QComboBox(parent);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    // Date boxes are read-only because their text is never parsed. Typing would change what is
    // shown and leave the "Tag" value, which the reports use, at the old date.
    auto box = [](QWidget* parent, const char* name) {
        auto* b = new QLineEdit(parent);
        b->setObjectName(QLatin1String(name));
        b->setReadOnly(true);
        return b;
    };
    cmdSpotPrints = label(this, "cmdSpotPrints", "Spots Printing Reports");
    QFont heading = cmdSpotPrints->font();
    heading.setBold(true);
    cmdSpotPrints->setFont(heading);
    lblWhatToPrint = label(this, "lblWhatToPrint", "What do you want to print?");
    optPrintDailyProgram =
        new QRadioButton(QStringLiteral("Print The Daily Spots Programming Report"), this);
    optPrintDailyProgram->setObjectName(QStringLiteral("optPrintDailyProgram"));
    optPrintSpotsRunning =
        new QRadioButton(QStringLiteral("Print Spots List Running Between Dates"), this);
    optPrintSpotsRunning->setObjectName(QStringLiteral("optPrintSpotsRunning"));
    optPrintSpotsRunning->setChecked(true);
    lblPleaseSelectDayPrint =
        label(this, "lblPleaseSelectDayPrint",
              "Please select the date you wish to preview/print. (Tommorow is default)");
    txtDailyProgramDate = box(this, "txtDailyProgramDate");
    cmdDailyProgramDateSelect = button(this, "cmdDailyProgramDateSelect", "...");
    frSpotsList = new QFrame(this);
    frSpotsList->setObjectName(QStringLiteral("frSpotsList"));
    frSpotsList->setFrameShape(QFrame::StyledPanel);
    QWidget* f = frSpotsList;
    lblFilters = label(f, "lblFilters", "Filters");
    lblStatus = label(f, "lblStatus", "Status");
    cboStatus = combo(f, "cboStatus");
    lblCategory = label(f, "lblCategory", "Category");
    cboCategory = combo(f, "cboCategory");
    MediaShop = label(f, "MediaShop", "Media Shop");
    cboMediaShop = combo(f, "cboMediaShop");
    lblAdCompany = label(f, "lblAdCompany", "Ad Company");
    cboAdCompany = combo(f, "cboAdCompany");
    StartDate = label(f, "StartDate", "Start Date");
    txtStarts = box(f, "txtStarts");
    cmdSelectStart = button(f, "cmdSelectStart", "...");
    EndDate = label(f, "EndDate", "End Date");
    txtExpires = box(f, "txtExpires");
    cmdSelectExpire = button(f, "cmdSelectExpire", "...");
    cmdShowPrint = button(this, "cmdShowPrint", "Preview/Print");
    cmdCancel = button(this, "cmdCancel", "Cancel");
    resizeToTwips(this, 7740, 6180);
    placeControls(this, kPlaces, &m_anchors);

    // One connection serves both radio buttons: they share a parent and exclude each other, so a
    // change of either one toggles this one too. The default choice was checked before this
    // connection existed, which is why the constructor calls optionChanged itself at its end.
    connect(optPrintDailyProgram, &QRadioButton::toggled, this, [this] { optionChanged(); });
    connect(cmdShowPrint, &QAbstractButton::clicked, this, [this] { cmdShowPrint_Click(); });
    connect(cmdCancel, &QAbstractButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDailyProgramDateSelect, &QAbstractButton::clicked, this,
            [this] { pick(txtDailyProgramDate, 0, Clock::nowOle()); });
    connect(cmdSelectStart, &QAbstractButton::clicked, this,
            [this] { pick(txtStarts, 0, OleDate()); });
    // The start date is read at the moment of the click, so the limit handed to the picker follows
    // the latest choice in txtStarts.
    connect(cmdSelectExpire, &QAbstractButton::clicked, this,
            [this] { pick(txtExpires, 1, dayOfTag(txtStarts)); });
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetColors(this, false); });
    FillCombos();
    optionChanged();
}

// A box without a tag, or with one that is not a number, gives an empty date instead of day zero.
OleDate frmSpots_ReportsIntro::dayOfTag(const QLineEdit* box) {
    bool ok = false;
    const double v = box->property("Tag").toString().toDouble(&ok);
    return ok ? OleDate(v) : OleDate();
}

// Seventeen significant digits bring a double back unchanged. The value 45000.75 keeps its 18:00
// in the tag although the text shows just the day.
void frmSpots_ReportsIntro::setDay(QLineEdit* box, OleDate value) {
    box->setText(DateFormat::format(value, QStringLiteral("Short Date")));
    box->setProperty("Tag", QString::number(value.value(), 'g', 17));
}

void frmSpots_ReportsIntro::FillCombos() {
    const QString location = QStringLiteral("in frmSpots_ReportsIntro.FillCombos ");
    guarded(location, [&] { FillCombo(cboAdCompany, 3, 1, false); });
    guarded(location, [&] { FillCombo(cboMediaShop, 3, 1, false); });
    guarded(location, [&] { FillCombo(cboCategory, 1, 1, false); });
    // The item data are the status codes given to the report, so the order of the entries is free
    // but their codes are not. The first entry carries the combined code and is the one selected
    // at the start.
    guarded(location, [&] {
        cboStatus->clear();
        cboStatus->addItem(LangText(QStringLiteral("ActiveSpots")) + QStringLiteral(" & ") +
                               LangText(QStringLiteral("OutDatedSpots")),
                           kStatusActiveAndOutdated);
        cboStatus->addItem(LangText(QStringLiteral("ActiveSpots")), 1);
        cboStatus->addItem(LangText(QStringLiteral("OutDatedSpots")), 3);
        cboStatus->addItem(LangText(QStringLiteral("Drafts")), 2);
        cboStatus->addItem(LangText(QStringLiteral("DisabledSpots")), 0);
        cboStatus->setCurrentIndex(0);
    });
    // The clock is read once so that the three dates agree. With now at 45000.75 the boxes hold
    // 44970.75, 45000.75 and 45001.75: thirty days back, now and tomorrow, each with the time of
    // day.
    const OleDate now = Clock::nowOle();
    setDay(txtStarts, now.addDays(-30));
    setDay(txtExpires, now);
    setDay(txtDailyProgramDate, now.addDays(1));
}

// An empty answer from the picker leaves both the text and the tag of the box as they were.
void frmSpots_ReportsIntro::pick(QLineEdit* box, int mode, OleDate least) {
    skipOnError(kSkip, [&] {
        const OleDate chosen = PickDate(dayOfTag(box), mode, false, least);
        if (!chosen.isEmpty()) setDay(box, chosen);
    });
}

void frmSpots_ReportsIntro::optionChanged() {
    frSpotsList->setVisible(optPrintSpotsRunning->isChecked());
}

void frmSpots_ReportsIntro::cmdShowPrint_Click() {
    const QString location = QStringLiteral("in frmSpots_ReportsIntro.cmdShowPrint_Click ");
    hide();
    // Pending paint events are handled so the window really disappears before the long work
    // starts; leaving out user input keeps a second click from entering this method again.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    frmWait_Alone* wait = frmWait_Alone::instance();
    // A return inside this lambda leaves the lambda alone, so the index is shown again after the
    // message for an unregistered report as well as after a preview.
    guarded(location, [&] {
        if (optPrintSpotsRunning->isChecked()) {
            if (!g_spotsProgram) {
                Message(kSubsystemAbsent);
                return;
            }
            wait->show();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            ui::Report* report = g_spotsProgram(
                dayOfTag(txtStarts), dayOfTag(txtExpires), cboCategory->currentData().toDouble(),
                cboAdCompany->currentData().toDouble(), cboMediaShop->currentData().toDouble(),
                cboStatus->currentData().toDouble());
            wait->hide();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (report) report->preview();
            return;
        }
        // Created at the first daily print and reused afterwards; GetData is called with the
        // chosen day at every print.
        static std::unique_ptr<rpt_Spots_DailyProg> daily;
        if (!daily) daily = std::make_unique<rpt_Spots_DailyProg>();
        wait->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The tag carries a time of day, and floor cuts it to midnight: 45001.75 becomes 45001.
        daily->GetData(OleDate(std::floor(dayOfTag(txtDailyProgramDate).value())));
        wait->hide();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        daily->report().preview();
    });
    showIndex();
}

// The index is opened and painted before this window hides, so the two overlap and the screen is
// not left empty between them.
void frmSpots_ReportsIntro::cmdCancel_Click() {
    showIndex();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    hide();
}

// A spontaneous close comes from the window system, such as the title bar, and is turned into
// Cancel so the window and its choices survive. A close() call made by the program is let through.
void frmSpots_ReportsIntro::closeEvent(QCloseEvent* event) {
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    cmdCancel_Click();
}

}  // namespace brivon
