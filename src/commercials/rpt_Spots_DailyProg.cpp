#include "commercials/rpt_Spots_DailyProg.h"

#include "commercials/SPOTS_DataModule.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "data/DbAccess.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"

namespace brivon {

namespace {

using ui::ReportSection;

constexpr const char* kLocation = "in spt_Spots_DailyProg.GetData ";

// One step of GetData: a failure is reported and the next step runs.
template <class F>
void step(F&& body) {
    guarded(kLocation, std::forward<F>(body));
}

QString keyText(const char* key) { return LangText(QLatin1String(key)); }

}  // namespace

rpt_Spots_DailyProg::rpt_Spots_DailyProg() : m_report(std::make_unique<ui::Report>()) {
    ui::Report& r = *m_report;
    r.setTitle(QStringLiteral("Daily Breaks Programme"));
    r.setSectionHeight(ReportSection::PageHeader, 1500);
    r.addLabel(ReportSection::PageHeader, "lblBrivonReportingTool", {0, 0, 6000, 300},
               "Brivon Tessaron Reporting Tool");
    auto& title = r.addLabel(ReportSection::PageHeader, "lblSpotBroadcastAnalysis",
                             {0, 360, 8000, 480}, "Spot Broadcast Analysis");
    title.fontSize = 16;
    title.bold = true;
    r.addPicture(ReportSection::PageHeader, "imgStationLogo", {8400, 0, 1800, 1100});
    r.addPageNumber(ReportSection::PageHeader, "Field1", {9500, 1150, 500, 280});
    r.addLabel(ReportSection::PageHeader, "Label1", {10000, 1150, 200, 280}, "/");
    r.addPageCount(ReportSection::PageHeader, "Field2", {10200, 1150, 600, 280});
    r.addTextBox(ReportSection::PageHeader, "fldPrintDetails", {0, 900, 9000, 280});
    r.addPicture(ReportSection::PageHeader, "imgBrivonLogo", {10300, 0, 600, 600});
    r.setSectionHeight(ReportSection::Detail, 1000);
    r.addField(ReportSection::Detail, "fldSpotsBreakTitle", {0, 60, 10900, 280}, "BreakTitle")
        .bold = true;
    r.addField(ReportSection::Detail, "fldSpotsBreakAnalysis", {240, 380, 10660, 280},
               "BreakAnalysis");
    r.addField(ReportSection::Detail, "fldSpotsBreakFooter", {240, 680, 10660, 280}, "BreakFooter")
        .italic = true;
    r.addLine(ReportSection::Detail, "Line1", {0, 990}, {10900, 990});
    r.setSectionHeight(ReportSection::PageFooter, 200);
    r.setDataInitializer([this](ui::ReportData& data) {
        for (const char* f : {"BreakTitle", "BreakAnalysis", "BreakFooter"})
            data.addField(QLatin1String(f));
        m_cursor = 0;
    });
    r.setFetch([this](ui::ReportData& data) {
        if (m_cursor >= m_rows.size()) return true;
        const DailyBreakLine& l = m_rows[m_cursor++];
        data.setValue(QStringLiteral("BreakTitle"), l.BreakTitle);
        data.setValue(QStringLiteral("BreakAnalysis"), l.BreakAnalysis);
        data.setValue(QStringLiteral("BreakFooter"), l.BreakFooter);
        return false;
    });
}

rpt_Spots_DailyProg::~rpt_Spots_DailyProg() = default;

void rpt_Spots_DailyProg::GetData(OleDate ReportDate) {
    ui::Report& r = *m_report;
    const QString day = DateFormat::format(ReportDate, QStringLiteral("Short Date"));
    step([&] {
        if (const QString t = keyText("lblBrivonReportingTool"); !t.isEmpty())
            r.setCaption(QStringLiteral("lblBrivonReportingTool"), t);
        r.setCaption(QStringLiteral("lblSpotBroadcastAnalysis"),
                     LocalProperties.LocalStationName + u' ' + keyText("lblSpotBroadcastAnalysis"));
        const OleDate now = Clock::nowOle();
        r.setCaption(QStringLiteral("fldPrintDetails"),
                     keyText("lblPrintDate") + QStringLiteral(": ") +
                         DateFormat::format(now, QStringLiteral("Short Date")) + u' ' +
                         DateFormat::format(now, QStringLiteral("Short Time")) +
                         QStringLiteral(", ") + keyText("lblBreaksProgram") + u' ' + day);
    });
    // A logo that cannot be read leaves the picture empty.
    skipOnError("spt_Spots_DailyProg.GetData ", [&] {
        if (!GenProperties.ReportsLogoFile.isEmpty())
            r.setPictureFile(QStringLiteral("imgStationLogo"),
                             ServerFile(GenProperties.ReportsLogoFile));
    });
    m_rows.clear();
    step([&] {
        auto q = dbaccess::run(QStringLiteral(
            "SELECT AUID, fldComBreak FROM Com_BreakReference ORDER BY fldComBreak"));
        if (!q->ok()) throw std::runtime_error(q->error().toStdString());
        QList<std::pair<qint32, double>> breaks;
        while (q->next())
            breaks.append({static_cast<qint32>(q->integer(QStringLiteral("AUID"))),
                           q->number(QStringLiteral("fldComBreak"))});
        q->finish();
        for (const auto& [id, time] : breaks) {
            step([&] {
                OleDate exact;
                bool immediately = false;
                double packet = 0;
                double commercials = 0;
                OleDate breakTime = ReportDate;
                const SPOTS_DataModule::BreakList list = SPOTS_DataModule::GetSpotBreakRecordset(
                    id, ReportDate, exact, immediately, packet, breakTime, commercials, true,
                    false);
                if (list.isEmpty()) return;
                DailyBreakLine line;
                line.BreakTitle = keyText("lblYouGotAdds") + u' ' +
                                  DateFormat::format(OleDate(time), QStringLiteral("hh:nn")) +
                                  QStringLiteral(" @ ") +
                                  DateFormat::format(breakTime, QStringLiteral("hh:nn:ss")) +
                                  QStringLiteral(" (") + day + u')';
                for (const SPOTS_DataModule::BreakRow& s : list) {
                    QString alias;
                    switch (s.fldOrder) {
                        case 0:
                            alias = s.fldFileAlias;
                            break;
                        case 1:
                            alias = keyText("InOrder");
                            break;
                        case 2:
                            alias = keyText("Randomly");
                            break;
                        default:
                            continue;
                    }
                    line.BreakAnalysis += s.fldSpotTitle + u'(' + alias + QStringLiteral(") > ");
                }
                line.BreakAnalysis.chop(std::min<qsizetype>(3, line.BreakAnalysis.size()));
                line.BreakFooter = keyText("lblPacketLength") + QStringLiteral(": ") +
                                   StringManipulation::SecondsToText(packet) +
                                   QStringLiteral(", ") + keyText("Synolo") + QStringLiteral(": ") +
                                   QString::number(list.recordCount()) + QStringLiteral(", ") +
                                   keyText("lblCommercialsDuration") + QStringLiteral(": ") +
                                   StringManipulation::SecondsToText(commercials);
                m_rows.append(line);
            });
        }
    });
}

}  // namespace brivon
