#include "shell/frmGen_SelectDate.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>

#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"

namespace brivon {

namespace {
QPointer<frmGen_SelectDate> g_instance;

void setLabelColor(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

QColor fromBgr(qint32 c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

void setupTimeBox(QLineEdit* box) {
    box->setInputMask(QStringLiteral("99:99;_"));
    box->setAlignment(Qt::AlignCenter);
}

bool timeBoxValid(const QLineEdit* box, int* hours, int* minutes) {
    static const QRegularExpression form(QStringLiteral("^(\\d\\d):(\\d\\d)$"));
    const auto m = form.match(box->displayText());
    if (!m.hasMatch()) return false;
    const int h = m.captured(1).toInt();
    const int n = m.captured(2).toInt();
    if (h > 23 || n > 59) return false;
    if (hours) *hours = h;
    if (minutes) *minutes = n;
    return true;
}

namespace {

// The design, in twips.
constexpr ControlPlace kPlaces[] = {
    {"cmdPLSelectDateTime", {180, 120, 7440, 330}},
    {"MV", {180, 540, 4500, 3450}},
    {"lblSelectedDateTitle", {4860, 540, 2760, 300}},
    {"lblFullDate", {4860, 840, 2760, 600}},
    {"lblLeastDate", {4860, 1500, 1200, 300}},
    {"lblLeastDateDisplay", {6060, 1500, 1560, 300}},
    {"mskTimeBox", {4860, 1920, 1080, 360}},
    {"cmdToday", {4860, 2430, 2760, 390}},
    {"cmdInOneMonth", {4860, 2880, 2760, 390}},
    {"cmdNever", {4860, 3330, 2760, 390}},
    {"cmdReset", {180, 4260, 1350, 450}},
    {"cmdOK", {4770, 4260, 1350, 450}},
    {"cmdCancel", {6270, 4260, 1350, 450}},
};

}  // namespace

frmGen_SelectDate::frmGen_SelectDate() {
    setObjectName(QStringLiteral("frmGen_SelectDate"));
    setWindowTitle(QStringLiteral("Date/Time Selection"));
    setModal(true);
    setFixedSize(520, 330);

    cmdPLSelectDateTime = new QLabel(QStringLiteral("Please select date and time"), this);
    cmdPLSelectDateTime->setObjectName(QStringLiteral("cmdPLSelectDateTime"));
    QFont head = cmdPLSelectDateTime->font();
    head.setBold(true);
    cmdPLSelectDateTime->setFont(head);
    MV = new QCalendarWidget(this);
    MV->setObjectName(QStringLiteral("MV"));
    MV->setMaximumDate(QDate(9999, 12, 31));
    MV->setGridVisible(true);
    lblSelectedDateTitle = new QLabel(QStringLiteral("Selected Date:"), this);
    lblSelectedDateTitle->setObjectName(QStringLiteral("lblSelectedDateTitle"));
    lblFullDate = new QLabel(this);
    lblFullDate->setObjectName(QStringLiteral("lblFullDate"));
    lblFullDate->setWordWrap(true);
    lblFullDate->setFont(head);
    lblLeastDate = new QLabel(QStringLiteral("Least Date:"), this);
    lblLeastDate->setObjectName(QStringLiteral("lblLeastDate"));
    lblLeastDateDisplay = new QLabel(this);
    lblLeastDateDisplay->setObjectName(QStringLiteral("lblLeastDateDisplay"));
    mskTimeBox = new QLineEdit(this);
    mskTimeBox->setObjectName(QStringLiteral("mskTimeBox"));
    setupTimeBox(mskTimeBox);
    cmdToday = new QPushButton(QStringLiteral("Today"), this);
    cmdToday->setObjectName(QStringLiteral("cmdToday"));
    cmdInOneMonth = new QPushButton(QStringLiteral("In One Month (30 Days)"), this);
    cmdInOneMonth->setObjectName(QStringLiteral("cmdInOneMonth"));
    cmdNever = new QPushButton(QStringLiteral("Never"), this);
    cmdNever->setObjectName(QStringLiteral("cmdNever"));
    cmdReset = new QPushButton(QStringLiteral("Reset"), this);
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeControls(this, kPlaces);
    cmdCancel->setAutoDefault(false);
    for (QPushButton* b : {cmdToday, cmdInOneMonth, cmdNever, cmdReset}) b->setAutoDefault(false);

    connect(MV, &QCalendarWidget::clicked, this, [this] { DisplayTheDate(); });
    connect(MV, &QCalendarWidget::selectionChanged, this, [this] { DisplayTheDate(); });
    connect(cmdToday, &QPushButton::clicked, this, [this] {
        setCalendarDate(Clock::today());
        if (PutEndHour) mskTimeBox->setText(QStringLiteral("23:59"));
        DisplayTheDate();
    });
    connect(cmdInOneMonth, &QPushButton::clicked, this, [this] {
        setCalendarDate(OleDate(LeastDate.datePart() + 30));
        if (PutEndHour) mskTimeBox->setText(QStringLiteral("23:59"));
        DisplayTheDate();
    });
    connect(cmdNever, &QPushButton::clicked, this, [this] {
        setCalendarDate(OleDate(2958465));
        DisplayTheDate();
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (calendarDate() < OleDate(LeastDate.datePart())) {
            QApplication::beep();
            setLabelColor(lblLeastDateDisplay, QColor(255, 100, 100));
            return;
        }
        SelectedDate = calendarDate();
        setProperty("Tag", QStringLiteral("1"));
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        setProperty("Tag", QStringLiteral("2"));
        hide();
    });

    SetColors(this, true);
    ShowLocal(this);
}

OleDate frmGen_SelectDate::calendarDate() const { return OleDate::fromDate(MV->selectedDate()); }

void frmGen_SelectDate::setCalendarDate(OleDate date) {
    MV->setSelectedDate(date.date());
    MV->setCurrentPage(date.year(), date.month());
}

void frmGen_SelectDate::DisplayTheDate() {
    lblFullDate->setText(
        DateFormat::format(calendarDate(), QString::fromLatin1(DateFormat::kLongDate)));
    // No least date (the day zero) shows nothing, not 30-Dec-99.
    lblLeastDateDisplay->setText(
        LeastDate.datePart() == 0
            ? QString()
            : DateFormat::format(LeastDate, QString::fromLatin1(DateFormat::kMediumDate)));
    setLabelColor(lblLeastDateDisplay, fromBgr(GenProperties.ClrGeneralScreensTextColor));
}

void frmGen_SelectDate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    DisplayTheDate();
}

void frmGen_SelectDate::reject() {
    // Escape and the title bar's close cancel.
    setProperty("Tag", QStringLiteral("2"));
    hide();
}

frmGen_SelectDate* frmGen_SelectDate::instance() { return windowInstance(g_instance); }
bool frmGen_SelectDate::loaded() { return isLoaded(g_instance); }

}  // namespace brivon
