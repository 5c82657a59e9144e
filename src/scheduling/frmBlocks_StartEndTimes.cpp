/*
 * Lets the user pick a start and an end time between two limits and hands both back through public
 * members. Showing the window runs ShowMe(), which puts the pickers on the limits, so the limits
 * must be set before that. A change made by a picker, a quick button or the fill button ends in
 * MakeCalculations(), which applies the limits and refreshes the duration. OK, Cancel and Escape
 * end in finish(), which notes the outcome in the Tag property and only hides the window, so the
 * caller can still read the picked values.
 */
#include "scheduling/frmBlocks_StartEndTimes.h"

#include <QPointer>
#include <QSignalBlocker>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "platform/DateDiff.h"
#include "platform/ui/Conversions.h"

namespace brivon {

namespace {

// A QPointer turns null by itself when the window is destroyed, so no stale address stays behind.
QPointer<frmBlocks_StartEndTimes> g_instance;

constexpr const char* kCalculationsLocation = "in frmBlocks_StartEndTimes.MakeCalculations ";
constexpr const char* kShowLocation = "in frmBlocks_StartEndTimes.ShowMe ";
// The rightmost controls end at 3000 + 1455 = 4455 twips; 120 more repeat the left margin.
constexpr int kWidthTwips = 4575;
constexpr int kHeightTwips = 4080;

constexpr ControlPlace kPlaces[] = {
    {"lblEarliestTimePossible", {120, 120, 2820, 255}},
    {"lblEarliestTimeRep", {3000, 120, 1455, 255}},
    {"lblLatestTimePossible", {120, 420, 2820, 255}},
    {"lblLatestTimeRep", {3000, 420, 1455, 255}},
    {"lblStartTime", {120, 840, 2040, 255}},
    {"TimePicker1", {120, 1110, 2040, 375}},
    {"lblEndTime", {2400, 840, 2055, 255}},
    {"TimePicker2", {2400, 1110, 2055, 375}},
    {"lblDuration", {120, 1620, 1400, 255}},
    {"lblDurationRep", {1560, 1620, 2895, 255}},
    {"cmdAdd119", {120, 2010, 1380, 375}},
    {"cmdAdd59", {1560, 2010, 1380, 375}},
    {"cmdAdd29", {3000, 2010, 1455, 375}},
    {"cmdAdd14", {120, 2460, 1380, 375}},
    {"cmdAdd9", {1560, 2460, 1380, 375}},
    {"cmdAdd4", {3000, 2460, 1455, 375}},
    {"cmdFillGap", {120, 2940, 4335, 375}},
    {"cmdOK", {1935, 3480, 1200, 420}},
    {"cmdCancel", {3255, 3480, 1200, 420}},
};

struct QuickButton {
    const char* name;
    const char* caption;
    int minutes;
};
// The order must match the quick[] array in the constructor, which pairs buttons and entries by
// index.
constexpr QuickButton kQuick[] = {
    {"cmdAdd119", "2h (119')", 119}, {"cmdAdd59", "1h (59')", 59}, {"cmdAdd29", "30' (29')", 29},
    {"cmdAdd14", "15' (14')", 14},   {"cmdAdd9", "10' (9')", 9},   {"cmdAdd4", "5' (4')", 4},
};

// Times of the pickers are held in UTC, so that no daylight-saving jump moves a minute.
QDateTime pickerTime(OleDate value) { return value.toDateTime(Qt::UTC); }

QString hoursMinutes(OleDate value) {
    // Rounding to whole seconds first keeps a fraction such as 0.0625 at exactly 5400 s, shown as
    // 01:30, where a value just below it would otherwise be cut to 01:29. The % 24 turns a time
    // rounded up to a full day into 00:00.
    const qint64 seconds = qRound64(value.timePart() * 86400.0);
    return QStringLiteral("%1:%2")
        .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

frmBlocks_StartEndTimes* frmBlocks_StartEndTimes::instance() { return windowInstance(g_instance); }
bool frmBlocks_StartEndTimes::loaded() { return isLoaded(g_instance); }

frmBlocks_StartEndTimes::frmBlocks_StartEndTimes() {
    setObjectName(QStringLiteral("frmBlocks_StartEndTimes"));
    setWindowTitle(QStringLiteral("Zone Time"));
    setModal(true);
    auto make = [this](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto label = [&](const char* name, const char* text) {
        return make(new QLabel(QLatin1String(text), this), name);
    };
    lblEarliestTimePossible = label("lblEarliestTimePossible", "Earliest Time Possible");
    lblEarliestTimeRep = label("lblEarliestTimeRep", "00:00");
    lblLatestTimePossible = label("lblLatestTimePossible", "Latest Time Possible");
    lblLatestTimeRep = label("lblLatestTimeRep", "00:00");
    lblStartTime = label("lblStartTime", "Start time");
    lblEndTime = label("lblEndTime", "End Time");
    lblDuration = label("lblDuration", "Duration:");
    lblDurationRep = label("lblDurationRep", "00:00 (000m)");
    QFont bold = lblDurationRep->font();
    bold.setBold(true);
    for (QLabel* l : {lblEarliestTimeRep, lblLatestTimeRep, lblDurationRep}) l->setFont(bold);
    TimePicker1 = make(new QDateTimeEdit(this), "TimePicker1");
    TimePicker2 = make(new QDateTimeEdit(this), "TimePicker2");
    for (QDateTimeEdit* picker : {TimePicker1, TimePicker2}) {
        picker->setTimeSpec(Qt::UTC);
        picker->setDisplayFormat(QStringLiteral("HH:mm"));
        // OLE day 0 is 30 December 1899, the date of a value that holds only a time; the minimum
        // lies one day lower.
        picker->setMinimumDateTime(pickerTime(OleDate(-1.0)));
    }
    // Connected once both pickers exist, since each handler reads both of them.
    connect(TimePicker1, &QDateTimeEdit::dateTimeChanged, this, [this] { startChanged(); });
    connect(TimePicker2, &QDateTimeEdit::dateTimeChanged, this, [this] { endChanged(); });
    QPushButton** quick[] = {&cmdAdd119, &cmdAdd59, &cmdAdd29, &cmdAdd14, &cmdAdd9, &cmdAdd4};
    for (int i = 0; i < 6; ++i) {
        const QuickButton& q = kQuick[i];
        *quick[i] = make(new QPushButton(QLatin1String(q.caption), this), q.name);
        connect(*quick[i], &QPushButton::clicked, this, [this, n = q.minutes] { addToStart(n); });
    }
    cmdFillGap = make(new QPushButton(QStringLiteral("Fill Gap"), this), "cmdFillGap");
    cmdOK = make(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = make(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    // Buttons in a QDialog are auto-default, so Enter in a picker would press one of them. This
    // has to follow the creation of the last button.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    connect(cmdFillGap, &QPushButton::clicked, this, [this] { cmdFillGap_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    resizeToTwips(this, kWidthTwips, kHeightTwips);
    placeControls(this, kPlaces);
    setFixedSize(size());
    skipOnError("frmBlocks_StartEndTimes.Form_Load ", [&] { SetColors(this, false); });
    skipOnError("frmBlocks_StartEndTimes.Form_Load ", [&] { ShowLocal(this); });
}

OleDate frmBlocks_StartEndTimes::startValue() const {
    return OleDate::fromDateTime(TimePicker1->dateTime());
}
OleDate frmBlocks_StartEndTimes::endValue() const {
    return OleDate::fromDateTime(TimePicker2->dateTime());
}

void frmBlocks_StartEndTimes::setPicker(QDateTimeEdit* picker, OleDate value) {
    // Without the blocker dateTimeChanged would call startChanged() or endChanged() again from
    // inside themselves. The price is that whoever calls setPicker() must run MakeCalculations()
    // afterwards.
    const QSignalBlocker quiet(picker);
    picker->setDateTime(pickerTime(value));
}

void frmBlocks_StartEndTimes::MakeCalculations() {
    guarded(kCalculationsLocation, [&] {
        // Taken before the limits below are applied, so these can differ from what the pickers
        // show in the end; cmdOK_Click() reads the pickers again for that reason.
        PickedStart = startValue();
        PickedEnd = endValue();
    });
    guarded(kCalculationsLocation, [&] {
        // A limit binds only while its flag is set; with the flag off the value is shown but not
        // enforced.
        if (LimitToEarliest && startValue().value() < EarliestTime.value())
            setPicker(TimePicker1, EarliestTime);
    });
    guarded(kCalculationsLocation, [&] {
        if (LimitToLatest && endValue().value() > LatestTime.value())
            setPicker(TimePicker2, LatestTime);
    });
    guarded(kCalculationsLocation, [&] {
        // Measured after both limits, so the label matches the pickers. From 22:00 to 00:30 on the
        // next day is 150 minutes: 150 / 1440 of a day reads 02:30, and the label becomes "02:30
        // (150min)".
        const qint64 m = DateDiff(u"n", startValue(), endValue());
        lblDurationRep->setText(hoursMinutes(OleDate(double(m) / 1440.0)) + QStringLiteral(" (") +
                                QString::number(m) + QStringLiteral("min)"));
    });
}

void frmBlocks_StartEndTimes::ShowMe() {
    guarded(kShowLocation, [&] {
        lblEarliestTimeRep->setText(hoursMinutes(EarliestTime));
        lblLatestTimeRep->setText(hoursMinutes(LatestTime));
    });
    guarded(kShowLocation, [&] {
        // Both pickers are moved before anything is calculated, as an old end next to a new start
        // would give a meaningless duration.
        setPicker(TimePicker1, EarliestTime);
        setPicker(TimePicker2, LatestTime);
        MakeCalculations();
    });
}

void frmBlocks_StartEndTimes::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowMe();
}

void frmBlocks_StartEndTimes::startChanged() {
    // The picker just changed gives way, not the other one: with the end at 10:00, a start of
    // 10:30 becomes 09:59. MakeCalculations() may then still raise it to EarliestTime.
    if (startValue().value() >= endValue().value())
        setPicker(TimePicker1, endValue().addSeconds(-60));
    MakeCalculations();
}

void frmBlocks_StartEndTimes::endChanged() {
    // The mirror of startChanged(): with the start at 10:00, an end of 09:00 becomes 10:01.
    if (endValue().value() <= startValue().value())
        setPicker(TimePicker2, startValue().addSeconds(60));
    MakeCalculations();
}

void frmBlocks_StartEndTimes::setStartByUser(OleDate value) {
    // setPicker() is silent, so the change rule has to be called by hand.
    setPicker(TimePicker1, value);
    startChanged();
}

void frmBlocks_StartEndTimes::setEndByUser(OleDate value) {
    setPicker(TimePicker2, value);
    endChanged();
}

void frmBlocks_StartEndTimes::addToStart(int minutes) {
    // Counts from the start, not from the present end, so repeated clicks do not add up: from
    // 10:00 the 119-minute button gives 11:59 each time. With LimitToLatest on and a limit of
    // 11:00, MakeCalculations() then pulls the end back to 11:00.
    setPicker(TimePicker2, startValue().addSeconds(minutes * 60.0));
    MakeCalculations();
}

void frmBlocks_StartEndTimes::cmdFillGap_Click() {
    setPicker(TimePicker1, EarliestTime);
    setPicker(TimePicker2, LatestTime);
    MakeCalculations();
}

void frmBlocks_StartEndTimes::finish(const char* tag) {
    // Set before hide(), because hiding a dialog ends its exec() and the caller may read the tag
    // straight after.
    setProperty("Tag", QLatin1String(tag));
    hide();
}

void frmBlocks_StartEndTimes::cmdOK_Click() {
    PickedStart = startValue();
    PickedEnd = endValue();
    finish("1");
}

// PickedStart and PickedEnd keep their last calculated values here, so only the tag tells a cancel
// from an OK.
void frmBlocks_StartEndTimes::cmdCancel_Click() { finish("2"); }

// QDialog sends Escape and the close box here; without the override they would leave the tag of an
// earlier use in place.
void frmBlocks_StartEndTimes::reject() { cmdCancel_Click(); }

}  // namespace brivon
