#include "commercials/frmSpots_ActualPlaysReport.h"

#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "platform/DateFormat.h"
#include "shell/DialogRoutines.h"

namespace brivon {

namespace {

QPointer<frmSpots_ActualPlaysReport> g_instance;
constexpr char kSkip[] = "frmSpots_ActualPlaysReport";

constexpr ControlPlace kPlaces[] = {
    {"cmdSpotPrints", {240, 120, 6600, 420}},    {"optWhateverLogged", {240, 660, 6600, 330}},
    {"optBetweenDates", {240, 1080, 6600, 330}}, {"StartDate", {600, 1560, 1500, 330}},
    {"txtStarts", {2160, 1530, 2400, 330}},      {"cmdSelectStart", {4620, 1530, 480, 330}},
    {"EndDate", {600, 1980, 1500, 330}},         {"txtExpires", {2160, 1950, 2400, 330}},
    {"cmdSelectExpire", {4620, 1950, 480, 330}}, {"cmdShowPrint", {3720, 2640, 1620, 420}},
    {"cmdCancel", {5460, 2640, 1380, 420}},
};

OleDate dayOfTag(const QLineEdit* box) {
    bool ok = false;
    const double v = box->property("Tag").toString().toDouble(&ok);
    return ok ? OleDate(v) : OleDate();
}

}  // namespace

frmSpots_ActualPlaysReport* frmSpots_ActualPlaysReport::instance() {
    return windowInstance(g_instance);
}
bool frmSpots_ActualPlaysReport::loaded() { return isLoaded(g_instance); }

frmSpots_ActualPlaysReport::frmSpots_ActualPlaysReport() {
    setObjectName(QStringLiteral("frmSpots_ActualPlaysReport"));
    setWindowTitle(QStringLiteral("Actual Plays Report"));
    setModal(true);
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QLatin1String(text), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto button = [this](const char* name, const char* caption) {
        auto* b = new ui::EnhancedButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cmdSpotPrints = label("cmdSpotPrints", "Spots Printing Reports");
    QFont heading = cmdSpotPrints->font();
    heading.setBold(true);
    cmdSpotPrints->setFont(heading);
    optWhateverLogged =
        new QRadioButton(QStringLiteral("Print whatever is logged for this spot"), this);
    optWhateverLogged->setObjectName(QStringLiteral("optWhateverLogged"));
    optBetweenDates = new QRadioButton(
        QStringLiteral("Print a log report for this spot between the following dates:"), this);
    optBetweenDates->setObjectName(QStringLiteral("optBetweenDates"));
    optBetweenDates->setChecked(true);
    StartDate = label("StartDate", "Start Date");
    txtStarts = new QLineEdit(this);
    txtStarts->setObjectName(QStringLiteral("txtStarts"));
    cmdSelectStart = button("cmdSelectStart", "...");
    EndDate = label("EndDate", "End Date");
    txtExpires = new QLineEdit(this);
    txtExpires->setObjectName(QStringLiteral("txtExpires"));
    cmdSelectExpire = button("cmdSelectExpire", "...");
    cmdShowPrint = button("cmdShowPrint", "Preview/Print");
    cmdCancel = button("cmdCancel", "Cancel");
    resizeToTwips(this, 7080, 3240);
    placeControls(this, kPlaces, &m_anchors);
    connect(cmdSelectStart, &QAbstractButton::clicked, this, [this] { cmdSelectStart_Click(); });
    connect(cmdSelectExpire, &QAbstractButton::clicked, this, [this] { cmdSelectExpire_Click(); });
    connect(cmdShowPrint, &QAbstractButton::clicked, this, [this] {
        setProperty("Tag", QStringLiteral("1"));
        hide();
    });
    connect(cmdCancel, &QAbstractButton::clicked, this, [this] { reject(); });
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetColors(this, false); });
}

void frmSpots_ActualPlaysReport::reject() {
    setProperty("Tag", QStringLiteral("2"));
    hide();
}

void frmSpots_ActualPlaysReport::setDay(QLineEdit* box, OleDate day) {
    box->setText(day.isEmpty() ? QString() : DateFormat::format(day, QStringLiteral("Short Date")));
    box->setProperty("Tag", day.isEmpty() ? QString() : QString::number(day.value(), 'g', 17));
}

bool frmSpots_ActualPlaysReport::period(OleDate& first, OleDate& last) const {
    if (optWhateverLogged->isChecked()) {
        first = OleDate::fromParts(1900, 1, 1);
        last = OleDate::fromParts(9999, 1, 31);
        return true;
    }
    const std::optional<OleDate> a = DateFormat::parse(txtStarts->text());
    const std::optional<OleDate> b = DateFormat::parse(txtExpires->text());
    if (!a || !b) return false;
    first = *a;
    last = *b;
    return true;
}

void frmSpots_ActualPlaysReport::cmdSelectStart_Click() {
    skipOnError(kSkip, [&] {
        const OleDate chosen = PickDate(dayOfTag(txtStarts), 0, false, OleDate());
        if (!chosen.isEmpty()) setDay(txtStarts, chosen);
    });
}

void frmSpots_ActualPlaysReport::cmdSelectExpire_Click() {
    skipOnError(kSkip, [&] {
        const OleDate chosen = PickDate(dayOfTag(txtExpires), 1, false, dayOfTag(txtStarts));
        if (!chosen.isEmpty()) setDay(txtExpires, chosen);
    });
}

}  // namespace brivon
