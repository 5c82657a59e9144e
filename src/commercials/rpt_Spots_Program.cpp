/*
 * Builds a printable list of the campaigns whose run overlaps a date range. The constructor lays
 * out the report and ties it to m_rows through two callbacks; GetData empties and refills m_rows
 * and sets the header captions, so it has to run before the report does. GetData first collects
 * the matching campaign ids, then loads each campaign by id and turns it into one SpotRow of
 * finished text. A failure inside step is reported, one inside quietly is skipped, and the code
 * after either still runs.
 */
#include "commercials/rpt_Spots_Program.h"

#include <array>
#include <cmath>

#include "commercials/CommercialsTables.h"
#include "commercials/SPOTS_DataModule.h"
#include "commercials/frmSpots_ReportsIntro.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"

namespace brivon {

namespace {

using ui::ReportSection;

constexpr const char* kLocation = "in rpt_Spots_Program.GetData ";

// One step of GetData: a failure is reported and the next step runs.
template <class F>
void step(F&& body) {
    guarded(kLocation, std::forward<F>(body));
}

// Inside the campaign loop a failing lookup leaves its part of the block empty.
// The block is printed with what could be read.
template <class F>
void quietly(F&& body) {
    skipOnError("rpt_Spots_Program.GetData ", std::forward<F>(body));
}

QString keyText(const char* key) { return LangText(QLatin1String(key)); }
// The time of day is dropped, so a range end of 23:59 prints as its day alone.
QString shortDate(double d) { return DateFormat::format(OleDate(d), QStringLiteral("Short Date")); }

// The data field names the layout binds to, in the order in which the fetch callback lists its
// values. The two lists are matched by position, so a new field goes into both at the same place.
constexpr std::array<const char*, 7> kFields = {"SpotTitle",      "DateStart",     "SpotClient",
                                                "SpotMediaHouse", "SpotAdCompany", "SpotBroadcasts",
                                                "SpotList"};

}  // namespace

// GetData later finds the captions and the logo by control name, so a control renamed here has to
// be renamed there too. The callbacks capture this, which stays valid because the unique_ptr
// member and the declared destructor leave the class neither copyable nor movable.
rpt_Spots_Program::rpt_Spots_Program() : m_report(std::make_unique<ui::Report>()) {
    ui::Report& r = *m_report;
    r.setTitle(QStringLiteral("Spots Programme"));
    r.setSectionHeight(ReportSection::PageHeader, 1700);
    r.addLabel(ReportSection::PageHeader, "lblBrivonReportingTool", {0, 0, 6000, 300},
               "Brivon Tessaron Reporting Tool");
    auto& title = r.addLabel(ReportSection::PageHeader, "lblSpotBroadcastAnalysis",
                             {0, 360, 8000, 480}, "Spot Broadcast Analysis");
    title.fontSize = 16;
    title.bold = true;
    r.addPicture(ReportSection::PageHeader, "imgStationLogo", {8400, 0, 1800, 1100});
    r.addLine(ReportSection::PageHeader, "Line2", {0, 1650}, {10900, 1650});
    r.addPageNumber(ReportSection::PageHeader, "Field1", {9500, 1150, 500, 280});
    r.addLabel(ReportSection::PageHeader, "Label1", {10000, 1150, 200, 280}, "/");
    r.addPageCount(ReportSection::PageHeader, "Field2", {10200, 1150, 600, 280});
    // GetData writes two lines here, the print date and range above the filters; the height is
    // twice the 280 of the one-line boxes.
    r.addTextBox(ReportSection::PageHeader, "fldPrintDetails", {0, 900, 9000, 560});
    r.addTextBox(ReportSection::PageHeader, "Field3", {0, 1460, 9000, 180});
    r.addPicture(ReportSection::PageHeader, "imgBrivonLogo", {10300, 0, 600, 600});
    r.setSectionHeight(ReportSection::Detail, 1500);
    // The last argument of addField is a data field name, not a caption: the box shows what the
    // fetch callback sets under that name.
    r.addField(ReportSection::Detail, "fldSpotTitle", {0, 60, 10900, 280}, "SpotTitle").bold = true;
    r.addField(ReportSection::Detail, "fldClient", {0, 360, 3600, 280}, "SpotClient");
    r.addField(ReportSection::Detail, "fldAdCompany", {3650, 360, 3600, 280}, "SpotAdCompany");
    r.addField(ReportSection::Detail, "fldMediaHouse", {7300, 360, 3600, 280}, "SpotMediaHouse");
    r.addField(ReportSection::Detail, "fldStartDate", {0, 660, 10900, 280}, "DateStart");
    r.addField(ReportSection::Detail, "fldBroadcastsSum", {0, 960, 10900, 280}, "SpotBroadcasts");
    r.addLine(ReportSection::Detail, "Line1", {0, 1250}, {10900, 1250});
    r.addField(ReportSection::Detail, "fldSpotsList", {240, 1270, 10660, 200}, "SpotList");
    r.addLine(ReportSection::Detail, "Line3", {0, 1490}, {10900, 1490});
    r.setSectionHeight(ReportSection::PageFooter, 200);
    // The cursor is rewound here and not in GetData, so the same rows can be run again from the
    // first one.
    r.setDataInitializer([this](ui::ReportData& data) {
        for (const char* f : kFields) data.addField(QLatin1String(f));
        m_cursor = 0;
    });
    // The result means end of data: true once the rows are used up, false after delivering one.
    // Two rows give false, false, true; an empty list gives true at once.
    r.setFetch([this](ui::ReportData& data) {
        if (m_cursor >= m_rows.size()) return true;
        const SpotRow& s = m_rows[m_cursor++];
        const QString values[] = {s.SpotTitle,     s.DateStart,      s.SpotClient, s.SpotMediaHouse,
                                  s.SpotAdCompany, s.SpotBroadcasts, s.SpotList};
        for (size_t i = 0; i < kFields.size(); ++i)
            data.setValue(QLatin1String(kFields[i]), values[i]);
        return false;
    });
}

rpt_Spots_Program::~rpt_Spots_Program() = default;

// An unknown control name gives an empty string, so a caller cannot tell a missing control from a
// blank one.
QString rpt_Spots_Program::caption(const QString& control) {
    const ui::ReportControl* c = m_report->control(control);
    return c ? c->text : QString();
}

// A Category, AdCompany or MediaShop of 0 leaves that filter out, but a Status of 0 is a real
// status and selects the disabled campaigns.
void rpt_Spots_Program::GetData(OleDate StartDate, OleDate EndDate, double Category,
                                double AdCompany, double MediaShop, double Status) {
    ui::Report& r = *m_report;
    // The instance is reused, so the rows of an earlier call go first; if the campaign query then
    // fails, the report is empty and not stale.
    m_rows.clear();
    // Whole days: from the first day's 00:00 to the last day's 23:59.
    const double from = std::floor(StartDate.value());
    // An end date of 45005.6 becomes about 45005.9993, so a time at 22:30 on the last day still
    // falls inside the range.
    const double to = std::floor(EndDate.value()) + 1439.0 / 1440;
    // One argument value stands for the two stored statuses 1 and 3. The caption, the SQL
    // condition and the bound values below all branch on it.
    const bool combined = Status == kStatusActiveAndOutdated;
    step([&] {
        if (const QString t = keyText("lblBrivonReportingTool"); !t.isEmpty())
            r.setCaption(QStringLiteral("lblBrivonReportingTool"), t);
        r.setCaption(QStringLiteral("lblSpotBroadcastAnalysis"),
                     LocalProperties.LocalStationName + u' ' + keyText("lblSpotBroadcastAnalysis"));
        QString status;
        if (combined)
            status = keyText("ActiveSpots") + QStringLiteral(" & ") + keyText("OutDatedSpots");
        else if (Status == 1)
            status = keyText("ActiveSpots");
        else if (Status == 3)
            status = keyText("OutDatedSpots");
        else if (Status == 2)
            status = keyText("Drafts");
        else if (Status == 0)
            status = keyText("DisabledSpots");
        // Only the filters in force are named after the status. A status outside the cases above
        // leaves its place empty.
        QString filters = keyText("lblFilterOfView") + QStringLiteral(": ") + status;
        if (Category != 0) filters += QStringLiteral(", ") + GetSpotCategoryName(Category);
        if (AdCompany != 0)
            filters += QStringLiteral(", ") + SPOTS_DataModule::GetAdCompanyName(AdCompany);
        // Media shop names come from the same lookup as ad company names, here and in the rows
        // below.
        if (MediaShop != 0)
            filters += QStringLiteral(", ") + SPOTS_DataModule::GetAdCompanyName(MediaShop);
        // Read once, so the printed date and time belong to the same moment; two readings around
        // midnight could pair the old day with the new time.
        const OleDate now = Clock::nowOle();
        r.setCaption(QStringLiteral("fldPrintDetails"),
                     keyText("lblPrintDate") + QStringLiteral(": ") +
                         DateFormat::format(now, QStringLiteral("Short Date")) + u' ' +
                         DateFormat::format(now, QStringLiteral("Short Time")) +
                         QStringLiteral(", ") + keyText("optShowByDates") + u' ' + shortDate(from) +
                         QStringLiteral(" & ") + shortDate(to) + QStringLiteral("\r\n") + filters);
    });
    // A logo that raises an error is passed over without a message, since the list is complete
    // without it.
    quietly([&] {
        if (!GenProperties.ReportsLogoFile.isEmpty())
            r.setPictureFile(QStringLiteral("imgStationLogo"),
                             ServerFile(GenProperties.ReportsLogoFile));
    });
    // The ids are read in full before a campaign is loaded, so this query is done with when the
    // queries for each campaign start.
    QList<qint64> spots;
    step([&] {
        // Two periods overlap when each starts no later than the other ends. For a range of 45000
        // to 45005, a campaign running from 44990 to 45001 passes, while one that expired at
        // 44999.5 does not.
        QStringList where = {combined ? QStringLiteral("(fldStatus = 1 OR fldStatus = 3)")
                                      : QStringLiteral("fldStatus = :status"),
                             QStringLiteral("fldStarts <= :to"),
                             QStringLiteral("fldExpires >= :from")};
        db::Fields values = {{QStringLiteral("to"), to}, {QStringLiteral("from"), from}};
        // The combined condition has no :status placeholder, so the value is bound only for a
        // single status.
        if (!combined) values.append({QStringLiteral("status"), Status});
        const std::pair<double, const char*> filters[] = {{Category, "fldCategory"},
                                                          {AdCompany, "fldAddCompanyRef"},
                                                          {MediaShop, "fldMediaShopRef"}};
        for (const auto& [value, column] : filters) {
            // The column name doubles as the placeholder name: a Category of 4 adds "fldCategory =
            // :fldCategory" and binds 4 to it.
            if (value == 0) continue;
            where << QStringLiteral("%1 = :%1").arg(QLatin1String(column));
            values.append({QLatin1String(column), value});
        }
        auto q =
            dbaccess::run(QStringLiteral("SELECT AUID FROM Com_List WHERE %1 ORDER BY fldTitle")
                              .arg(where.join(QStringLiteral(" AND "))),
                          values);
        // Throwing leaves the step, which reports the error; spots is then still empty and the
        // loop below has nothing to do.
        if (!q->ok()) throw std::runtime_error(q->error().toStdString());
        while (q->next()) spots << q->integer(QStringLiteral("AUID"));
    });
    for (qint64 id : spots) {
        auto q = dbaccess::run(QStringLiteral("SELECT * FROM Com_List WHERE AUID = :c"),
                               {{QStringLiteral("c"), id}});
        // A campaign can be deleted between the id query and this one, and a failed query is
        // treated the same way. Rows appended before it stay in m_rows.
        if (!q->ok() || !q->next()) {
            ReportError(
                QStringLiteral("You asked to see a report on a spot that no longer "
                               "exists. Brivon will abort loading the printing form."));
            return;
        }
        // The row is new for each campaign, so a part that fails prints blank and not with the
        // previous campaign's text.
        SpotRow row;
        QString order;
        quietly([&] {
            static const char* const kOrders[] = {"SpecificOrder", "InOrder", "Randomly"};
            const qint64 o = q->integer(QStringLiteral("fldOrder"));
            if (o >= 0 && o <= 2) order = keyText(kOrders[o]) + QStringLiteral(", ");
        });
        quietly([&] {
            row.SpotTitle = keyText("Title") + QStringLiteral(": ") +
                            StringManipulation::NoQuotesText(q->value(QStringLiteral("fldTitle")));
        });
        quietly([&] {
            row.SpotClient =
                keyText("lblClient") + QStringLiteral(": ") +
                SPOTS_DataModule::GetClientName(q->value(QStringLiteral("fldClientRef")));
        });
        quietly([&] {
            row.SpotAdCompany =
                keyText("AdCompany") + QStringLiteral(": ") +
                SPOTS_DataModule::GetAdCompanyName(q->value(QStringLiteral("fldAddCompanyRef")));
        });
        quietly([&] {
            row.SpotMediaHouse =
                keyText("MediaShop") + QStringLiteral(": ") +
                SPOTS_DataModule::GetAdCompanyName(q->value(QStringLiteral("fldMediaShopRef")));
        });
        // The cost brings its own leading comma, as order brings a trailing one, so the line built
        // from them reads right when either is empty. A cost of zero or less prints nothing.
        QString cost;
        quietly([&] {
            const double amount = q->number(QStringLiteral("fldAgreementCost"));
            if (amount > 0)
                cost = QStringLiteral(", ") + keyText("lblAgreementCost") + QStringLiteral(": ") +
                       vb::toText(amount).value_or(QString()) +
                       StringManipulation::GetCurrencySymbol();
        });
        // Read before the query is finished, because the date text, the day count and the
        // broadcast total below still need them.
        const double starts = q->number(QStringLiteral("fldStarts"));
        const double expires = q->number(QStringLiteral("fldExpires"));
        const qint64 basis = q->integer(QStringLiteral("fldBroadcastBasis"));
        q->finish();
        // A run of more than 16000 whole days counts as endless and prints the text for Never;
        // exactly 16000 still prints the expiry date.
        quietly([&] {
            row.DateStart = keyText("lblStartExpireDates") + QStringLiteral(": ") +
                            shortDate(starts) + QStringLiteral(" > ") +
                            (std::floor(expires) - std::floor(starts) > 16000 ? keyText("Never")
                                                                              : shortDate(expires));
        });
        // The part of the campaign inside the range, in whole days. A campaign from 45000.5 to
        // 45010.75 under a range of 45002 to 45005 gives first 45002 and last 45005.
        const double first = std::floor(std::max(starts, from));
        const double last = std::floor(std::min(expires, to));
        // Both end days count, so 45002 to 45005 is 4 days. Without an overlap last is below
        // first, and the result is 0 and not a negative number.
        const qint64 days = last >= first ? qint64(last - first) + 1 : 0;
        quietly([&] {
            auto f =
                dbaccess::run(QStringLiteral("SELECT fldAlias, fldStartPOS, fldMixPos FROM "
                                             "Com_Files WHERE fldReferencedCom = :c ORDER BY AUID"),
                              {{QStringLiteral("c"), id}});
            // Files are numbered from 1 in id order. The printed length is the mix position less
            // the start position: 32 and 2 give 30 seconds.
            int n = 0;
            while (f->ok() && f->next())
                row.SpotList +=
                    u'(' + QString::number(++n) + QStringLiteral(") ") +
                    f->text(QStringLiteral("fldAlias")) + QStringLiteral(" - ") +
                    StringManipulation::SecondsToText(f->number(QStringLiteral("fldMixPos")) -
                                                      f->number(QStringLiteral("fldStartPOS"))) +
                    QStringLiteral("\r\n");
        });
        qint64 total = 0;
        quietly([&] {
            // A weekly plan repeats by weekday, so its times are counted per weekday and then
            // added for each day of the overlap. Two times on Monday and one on Wednesday, from
            // one Monday to the next, give 2 + 1 + 2 = 5.
            if (basis == Commercials::kBasisWeekly) {
                std::array<qint64, 8> perWeekday{};  // Monday 1 .. Sunday 7
                auto t = dbaccess::run(
                    QStringLiteral("SELECT DateRef FROM Com_ComTimes WHERE ComID = :c"),
                    {{QStringLiteral("c"), id}});
                while (t->ok() && t->next())
                    ++perWeekday[Commercials::weekdayOfDateRef(t->date(QStringLiteral("DateRef")))];
                // Both bounds are whole days, so each day is met once; with no overlap the loop
                // does not run and total stays 0.
                for (double d = first; d <= last; ++d)
                    total += perWeekday[Commercials::mondayFirstWeekday(OleDate(d))];
            } else {
                // Outside the weekly basis each DateRef is a date of its own, so the database
                // counts those in the range directly. A negative count is raised to 0.
                total = std::max<qint64>(
                    0,
                    db::count(MainConnection(),
                              QStringLiteral("SELECT COUNT(*) FROM Com_ComTimes WHERE ComID = :c "
                                             "AND DateRef <= :to AND DateRef >= :from"),
                              {{QStringLiteral("c"), id},
                               {QStringLiteral("to"), to},
                               {QStringLiteral("from"), from}}));
            }
        });
        row.SpotBroadcasts = order + keyText("Synolo") + QStringLiteral(": ") +
                             QString::number(total) + cost + QStringLiteral(", ") +
                             keyText("lblDays") + QStringLiteral(": ") + QString::number(days);
        m_rows.append(row);
    }
}

}  // namespace brivon
