#include "commercials/frmStudio_EventsDescription.h"

#include <QApplication>
#include <QPointer>

#include "commercials/SPOTS_DataModule.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/NextEvents.h"
#include "platform/DateFormat.h"

namespace brivon {

namespace {

QPointer<frmStudio_EventsDescription> g_instance;
frmStudio_EventsDescription::NextEventsSource g_source;

constexpr char kLocation[] = "in frmStudio_EventsDescription.LoadEventAnalysis ";

constexpr ControlPlace kPlaces[] = {
    {"lblEventPreviewer", {240, 120, 6960, 420}, kAnchorSize, kAnchorNone},
    {"Stoixeia", {240, 600, 1500, 330}},
    {"lblEventAnalysisSubtitle", {1800, 600, 5400, 330}, kAnchorSize, kAnchorNone},
    {"lstEvents", {240, 1020, 6960, 3600}, kAnchorSize, kAnchorSize},
    {"lblSpotsPacket", {240, 4740, 5400, 900}, kAnchorSize, kAnchorFar},
    {"cmd_OK", {5940, 5220, 1260, 420}, kAnchorFar, kAnchorFar},
};

}  // namespace

frmStudio_EventsDescription* frmStudio_EventsDescription::instance() {
    return windowInstance(g_instance);
}
bool frmStudio_EventsDescription::loaded() { return isLoaded(g_instance); }
void frmStudio_EventsDescription::setNextEventsSource(NextEventsSource source) {
    g_source = std::move(source);
}

frmStudio_EventsDescription::frmStudio_EventsDescription() {
    setObjectName(QStringLiteral("frmStudio_EventsDescription"));
    setWindowTitle(QStringLiteral("Event Previewer"));
    setModal(true);
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QLatin1String(text), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblEventPreviewer = label("lblEventPreviewer", "Event Previewer");
    QFont heading = lblEventPreviewer->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblEventPreviewer->setFont(heading);
    Stoixeia = label("Stoixeia", "Details:");
    lblEventAnalysisSubtitle =
        label("lblEventAnalysisSubtitle", "Event analysis of Saturday Feb 16, 00:00");
    lstEvents = new QListWidget(this);
    lstEvents->setObjectName(QStringLiteral("lstEvents"));
    lblSpotsPacket = label("lblSpotsPacket", "Spots Packet of XX:XX at XXXXXXXXX XX 2XXX");
    lblSpotsPacket->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmd_OK = new ui::EnhancedButton(QStringLiteral("OK"), this);
    cmd_OK->setObjectName(QStringLiteral("cmd_OK"));
    connect(cmd_OK, &QAbstractButton::clicked, this, [this] {
        hide();
        UnloadWindow(this);
    });
    resizeToTwips(this, 7440, 5820);
    placeControls(this, kPlaces, &m_anchors);
    skipOnError("frmStudio_EventsDescription.Form_Load ", [&] { ShowLocal(this); });
}

bool frmStudio_EventsDescription::LoadEventAnalysis(qint64 EventID) {
    bool result = true;
    lstEvents->clear();
    // A copy of the matching rows: the studio's list is neither filtered nor moved.
    QList<NextEvent> rows;
    guarded(kLocation, [&] {
        const NextEventsRecordset* events = g_source ? g_source() : nullptr;
        if (!events) return;
        for (int r = 0; r < events->count(); ++r)
            if (events->at(r).ID.value_or(-1) == EventID) rows << events->at(r);
    });
    if (rows.size() != 1) {
        lblEventAnalysisSubtitle->setText(QStringLiteral("Event not valid anymore"));
        return true;
    }
    if (rows.first().fldEvent != NextEventKind::CommercialBreak) return false;
    const OleDate due(rows.first().fldRealEventProgramTime);
    guarded(kLocation, [&] {
        lblEventAnalysisSubtitle->setText(LangText(QStringLiteral("msgEventAnalysisOf")) + u' ' +
                                          DateFormat::format(due, QStringLiteral("Short Time")) +
                                          u' ' +
                                          DateFormat::format(due, QStringLiteral("Long Date")));
    });
    guarded(kLocation, [&] {
        OleDate breakTime;
        const qint32 reference = SPOTS_DataModule::GetNextBreakTime(due, breakTime);
        OleDate exact;
        bool immediately = false;
        double packet = 0;
        double commercials = 0;
        const SPOTS_DataModule::BreakList list = SPOTS_DataModule::GetSpotBreakRecordset(
            reference, due, exact, immediately, packet, breakTime, commercials, true, false);
        if (list.isEmpty()) return;
        int number = 0;
        for (const SPOTS_DataModule::BreakRow& r : list) {
            lstEvents->addItem(QStringLiteral("%1. ").arg(++number, 2, 10, QChar(u'0')) +
                               r.fldSpotTitle + QStringLiteral(" (") + r.fldFileAlias +
                               QStringLiteral(")"));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        lblSpotsPacket->setText(
            LangText(QStringLiteral("capExactPlayTime")) + QStringLiteral(": ") +
            DateFormat::format(exact, QStringLiteral("hh:nn:ss")) + QStringLiteral("\r\n") +
            LangText(QStringLiteral("Duration")) + QStringLiteral(": ") +
            StringManipulation::SecondsToText(packet) + QStringLiteral("\r\n") +
            LangText(QStringLiteral("lblCommercialsDuration")) + QStringLiteral(": ") +
            StringManipulation::SecondsToText(commercials));
    });
    return result;
}

}  // namespace brivon
