/*
 * Fills a printed report on one campaign, either as planned or as logged. Both GetData methods
 * empty the rows and file numbers, let fillCommon load the campaign and set the header, and stop
 * if it returns false. The planned version prepares rows by weekday or date and drops each
 * programmed time into its row; the logged version opens a row for each day it finds in the play
 * log. The report reads the rows through callbacks set in the constructor, so GetData has to come
 * first.
 */
#include "commercials/rpt_Spots_Specific.h"

#include <QApplication>
#include <cmath>

#include "commercials/CommercialsTables.h"
#include "commercials/SPOTS_DataModule.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "data/Connections.h"
#include "data/DbAccess.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"

namespace brivon {

namespace {

using ui::ReportSection;

constexpr const char* kLocation = "in rpt_Spots_Specific.GetData ";

// One step of GetData: a failure is reported and the next step runs.
template <class F>
void step(F&& body) {
    guarded(kLocation, std::forward<F>(body));
}

QString keyText(const char* key) { return LangText(QLatin1String(key)); }

// The control names given here are the handles for every later setCaption, and the two field names
// in the detail section must match those declared in the constructor. Texts given here are
// defaults that the language texts replace where they exist.
void buildLayout(ui::Report& r) {
    r.setTitle(QStringLiteral("Spot Broadcast Analysis"));
    r.setSectionHeight(ReportSection::PageHeader, 1300);
    r.addLabel(ReportSection::PageHeader, "lblBrivonReportingTool", {0, 0, 6000, 300},
               "Brivon Tessaron Reporting Tool");
    auto& title = r.addLabel(ReportSection::PageHeader, "lblSpotBroadcastAnalysis",
                             {0, 360, 8000, 480}, "Spot Broadcast Analysis");
    title.fontSize = 16;
    title.bold = true;
    r.addPicture(ReportSection::PageHeader, "imgStationLogo", {8400, 0, 1800, 1100});
    r.addPicture(ReportSection::PageHeader, "imgBrivonLogo", {10300, 0, 600, 600});

    r.setSectionHeight(ReportSection::GroupHeader, 3000);
    auto bold = [&](const char* name, const QRect& rect, const char* text) {
        r.addLabel(ReportSection::GroupHeader, name, rect, text).bold = true;
    };
    bold("lblSpotTitleTitle", {0, 0, 2000, 280}, "Title:");
    // Left empty here, as are the other value controls of this section; fillCommon and the two
    // GetData methods supply their text for each campaign.
    r.addLabel(ReportSection::GroupHeader, "lblSpotTitle", {2100, 0, 8800, 280}, "");
    bold("lblStartEndDatesTitle", {0, 320, 2000, 280}, "Dates:");
    r.addLabel(ReportSection::GroupHeader, "lblStartEndDates", {2100, 320, 8800, 280}, "");
    bold("lblAdCompanyTitle", {0, 640, 2000, 280}, "Ad Company:");
    r.addTextBox(ReportSection::GroupHeader, "fldAdCompany", {2100, 640, 3300, 280});
    bold("lblClientDetailsTitle", {5500, 640, 2000, 280}, "Client Details:");
    r.addTextBox(ReportSection::GroupHeader, "fldClientDetails", {7600, 640, 3300, 280});
    bold("lblMediaShop", {0, 960, 2000, 280}, "Media Shop:");
    r.addTextBox(ReportSection::GroupHeader, "fldMediaShop", {2100, 960, 3300, 280});
    r.addLine(ReportSection::GroupHeader, "Line3", {0, 1300}, {10900, 1300});
    bold("lblSpotsListTitle", {0, 1360, 2000, 280}, "Spots List:");
    r.addTextBox(ReportSection::GroupHeader, "fldSpotsList", {2100, 1360, 8800, 280});
    r.addLine(ReportSection::GroupHeader, "Line5", {0, 2100}, {10900, 2100});
    bold("lblPlayOrder", {0, 2160, 2000, 280}, "Playback Order");
    r.addLabel(ReportSection::GroupHeader, "lblPlayOrderDetails", {2100, 2160, 8800, 560},
               "The spots are scheduled to play in random order at the times below");

    r.setSectionHeight(ReportSection::Detail, 340);
    r.addLine(ReportSection::Detail, "Line2", {0, 0}, {10900, 0});
    r.addField(ReportSection::Detail, "fldDayDate", {0, 40, 2000, 280}, "DayDate");
    r.addField(ReportSection::Detail, "fldBroadcastHours", {2100, 40, 8800, 280}, "BroadcastTimes");

    r.setSectionHeight(ReportSection::GroupFooter, 500);
    r.addLine(ReportSection::GroupFooter, "Line6", {0, 60}, {10900, 60});
    // A placeholder text: both GetData methods replace it in their last step, once the total is
    // known.
    r.addLabel(ReportSection::GroupFooter, "lblTotalSpots", {0, 120, 10900, 300},
               "Spots Played this day xx")
        .bold = true;

    r.setSectionHeight(ReportSection::PageFooter, 400);
    r.addLabel(ReportSection::PageFooter, "lblReportsFooter", {0, 60, 6000, 280},
               "Brivon Spots Reports");
    r.addPageNumber(ReportSection::PageFooter, "Field1", {9500, 60, 500, 280});
    r.addLabel(ReportSection::PageFooter, "Label1", {10000, 60, 200, 280}, "/");
    r.addPageCount(ReportSection::PageFooter, "Field2", {10200, 60, 600, 280});
}

QString longDate(double d) { return DateFormat::format(OleDate(d), QStringLiteral("Long Date")); }

}  // namespace

// The layout comes first, so the named controls exist before a GetData call sets their captions.
rpt_Spots_Specific::rpt_Spots_Specific() : m_report(std::make_unique<ui::Report>()) {
    buildLayout(*m_report);
    // Rewinding the cursor here lets the report run again over the same rows without another
    // GetData.
    m_report->setDataInitializer([this](ui::ReportData& data) {
        data.addField(QStringLiteral("DayDate"));
        data.addField(QStringLiteral("BroadcastTimes"));
        m_cursor = 0;
    });
    // The result true means that no row is left; false means that one was delivered and the cursor
    // has moved on.
    m_report->setFetch([this](ui::ReportData& data) {
        if (m_cursor >= m_rows.size()) return true;
        data.setValue(QStringLiteral("DayDate"), m_rows[m_cursor].DayDate);
        data.setValue(QStringLiteral("BroadcastTimes"), m_rows[m_cursor].BroadcastTimes);
        ++m_cursor;
        return false;
    });
}

rpt_Spots_Specific::~rpt_Spots_Specific() = default;

// Gives an empty string for an unknown control as well as for a blank one.
QString rpt_Spots_Specific::caption(const QString& control) {
    const ui::ReportControl* c = m_report->control(control);
    return c ? c->text : QString();
}

// Turns a file's id into its number in the printed file list. An id that is not in that list gives
// an empty string, so its time is printed with empty brackets. The numbers exist only after
// fillCommon has read the files.
QString rpt_Spots_Specific::fileNumber(const QVariant& fileId) const {
    const auto it = m_fileNumbers.constFind(fileId.toLongLong());
    return it == m_fileNumbers.cend() ? QString() : QString::number(*it);
}

// Loads what both reports share: captions, logo, the campaign's values in the m_ members and the
// file list with its numbers. It returns false only if the campaign cannot be read, which it has
// then already reported; a failure in another step is reported or skipped and still gives true.
// Callers clear m_fileNumbers first, because entries are only added here.
bool rpt_Spots_Specific::fillCommon(double SpotAUID, bool broadcasted) {
    ui::Report& r = *m_report;
    // A key the pack lacks keeps the layout's own caption.
    auto captionOf = [&](const char* control, const char* key, const QString& suffix = {}) {
        const QString text = keyText(key);
        if (!text.isEmpty()) r.setCaption(QLatin1String(control), text + suffix);
    };
    step([&] {
        captionOf("lblBrivonReportingTool", "lblBrivonReportingTool");
        r.setCaption(
            QStringLiteral("lblSpotBroadcastAnalysis"),
            LocalProperties.LocalStationName + u' ' +
                keyText(broadcasted ? "lblSpotBroadcastedAnalysis" : "lblSpotBroadcastAnalysis"));
        const std::pair<const char*, const char*> titled[] = {
            {"lblSpotTitleTitle", "lblSpotTitleTitle"},
            {"lblAdCompanyTitle", "ComComp"},
            {"lblClientDetailsTitle", "lblClient"},
            {"lblMediaShop", "lblMediaShop"},
            {"lblStartEndDatesTitle", "lblStartExpireDates"},
            {"lblSpotsListTitle", "lblSpotsListTitle"},
            {"lblPlayOrder", "lblPlayOrder"},
        };
        // The colon is added to translated texts only; a layout caption that stays in place is
        // shown as it was written.
        for (const auto& [control, key] : titled) captionOf(control, key, QStringLiteral(":"));
        captionOf("lblReportsFooter", "lblReportsFooter");
    });
    // The station's logo, when it can be read.
    // A logo that cannot be read is no fault of the report.
    skipOnError("rpt_Spots_Specific.GetData ", [&] {
        if (!GenProperties.ReportsLogoFile.isEmpty())
            r.setPictureFile(QStringLiteral("imgStationLogo"),
                             ServerFile(GenProperties.ReportsLogoFile));
    });
    auto q = dbaccess::run(QStringLiteral("SELECT * FROM Com_List WHERE AUID = :c"),
                           {{QStringLiteral("c"), SpotAUID}});
    // A failed query and a missing campaign end the same way. The caller has already cleared the
    // rows, so the report has none.
    if (!q->ok() || !q->next()) {
        ReportError(
            QStringLiteral("You asked to see a report on a spot that no longer exists. "
                           "Brivon will abort loading the printing form."));
        return false;
    }
    step([&] {
        // The plain values are read ahead of the captions, so a failing name lookup further down
        // costs only captions and not the values GetData calculates with.
        m_order = q->integer(QStringLiteral("fldOrder"));
        m_basis = q->integer(QStringLiteral("fldBroadcastBasis"));
        m_starts = q->number(QStringLiteral("fldStarts"));
        m_expires = q->number(QStringLiteral("fldExpires"));
        m_numberOfSpots = q->integer(QStringLiteral("fldNumberOfSpots"));
        m_cost = q->number(QStringLiteral("fldAgreementCost"));
        // More than 16000 whole days between start and expiry counts as endless. The flag decides
        // the date caption, whether dated rows are built, and the total of a weekly plan.
        m_never = std::floor(m_expires) - std::floor(m_starts) > 16000;
        static const char* const kOrders[] = {"orderSpecific", "orderSequence", "orderRandom"};
        // An order outside 0 to 2 would index past the table, so the caption is then left as it
        // was.
        if (m_order >= 0 && m_order <= 2)
            r.setCaption(QStringLiteral("lblPlayOrderDetails"), keyText(kOrders[m_order]));
        r.setCaption(QStringLiteral("lblSpotTitle"),
                     StringManipulation::NoQuotesText(q->value(QStringLiteral("fldTitle"))));
        r.setCaption(QStringLiteral("fldClientDetails"),
                     SPOTS_DataModule::GetClientName(q->value(QStringLiteral("fldClientRef"))));
        r.setCaption(
            QStringLiteral("fldAdCompany"),
            SPOTS_DataModule::GetAdCompanyName(q->value(QStringLiteral("fldAddCompanyRef"))));
        r.setCaption(
            QStringLiteral("fldMediaShop"),
            SPOTS_DataModule::GetAdCompanyName(q->value(QStringLiteral("fldMediaShopRef"))));
    });
    q->finish();
    // The logged report shows the period asked for, not the campaign's own dates, and sets this
    // caption itself.
    if (!broadcasted)
        step([&] {
            r.setCaption(QStringLiteral("lblStartEndDates"),
                         longDate(m_starts) + QStringLiteral(" > ") +
                             (m_never ? keyText("Never") : longDate(m_expires)));
        });
    // The cast keeps the id readable in the log: as a double, 1234567 would be written as
    // 1.23457e+06.
    if (broadcasted)
        SaveDEBUG(QStringLiteral("Searching for spot id ") + QString::number(qint64(SpotAUID)));
    // One pass builds both the visible list and the id-to-number map, so a number printed beside a
    // time points to the same file in the list. The order by id fixes the numbering from 1
    // upwards.
    step([&] {
        auto f = dbaccess::run(
            QStringLiteral("SELECT * FROM Com_Files WHERE fldReferencedCom = :c ORDER BY AUID"),
            {{QStringLiteral("c"), SpotAUID}});
        if (!f->ok()) throw std::runtime_error(f->error().toStdString());
        QString list;
        int n = 0;
        while (f->next()) {
            m_fileNumbers.insert(f->integer(QStringLiteral("AUID")), ++n);
            // The length is the mix position less the start position, so 5 and 45 list as 40
            // seconds.
            list += u'(' + QString::number(n) + QStringLiteral(") ") +
                    f->text(QStringLiteral("fldAlias")) + QStringLiteral(" - ") +
                    StringManipulation::SecondsToText(f->number(QStringLiteral("fldMixPos")) -
                                                      f->number(QStringLiteral("fldStartPOS"))) +
                    QStringLiteral("\r\n");
        }
        r.setCaption(QStringLiteral("fldSpotsList"), list);
    });
    return true;
}

// Builds the planned report in a fixed order: the rows must exist before the times are placed,
// since a time is put in by row index, and the break times must be loaded before they are looked
// up.
void rpt_Spots_Specific::GetData(double SpotAUID) {
    m_rows.clear();
    m_fileNumbers.clear();
    if (!fillCommon(SpotAUID, false)) return;
    const bool weekly = m_basis == Commercials::kBasisWeekly;
    step([&] {
        if (weekly) {
            // Sunday first, named by a date of that weekday.
            const OleDate sunday = OleDate::fromParts(2011, 12, 4);
            // The row index is the number of days after Sunday, which the placing of the times
            // below relies on.
            for (int w = 0; w < 7; ++w)
                m_rows.append(
                    {DateFormat::format(sunday.addDays(w), QStringLiteral("dddd")), QString()});
        } else if (!m_never) {
            // One row for each day, start and expiry included, so row i is the start day plus i. A
            // run from 45000.3 to 45002 gives three rows.
            for (double d = std::floor(m_starts); d <= std::floor(m_expires); ++d)
                m_rows.append(
                    {DateFormat::format(OleDate(d), QStringLiteral("ddd dd/mm/yy")), QString()});
        }
    });
    // Maps a break's id to its time as text, read once here and not queried again for each
    // programmed time.
    QHash<qint64, QString> breakTimes;
    // Without break times the rows show empty times.
    skipOnError("rpt_Spots_Specific_Broadcasted.GetData ", [&] {
        auto b = dbaccess::run(QStringLiteral("SELECT AUID, fldComBreak FROM Com_BreakReference"));
        while (b->ok() && b->next())
            breakTimes.insert(b->integer(QStringLiteral("AUID")),
                              DateFormat::format(OleDate(b->number(QStringLiteral("fldComBreak"))),
                                                 QStringLiteral("hh:nn")));
    });
    qint64 total = 0;
    step([&] {
        auto t = dbaccess::run(QStringLiteral("SELECT * FROM Com_ComTimes WHERE ComID = :c"),
                               {{QStringLiteral("c"), SpotAUID}});
        // A failed query leaves the whole step through this throw and is reported; the rows stay,
        // with empty times.
        if (!t->ok()) throw std::runtime_error(t->error().toStdString());
        while (t->next()) {
            // Each time has a step of its own, so one that cannot be placed is reported and the
            // next is still handled.
            step([&] {
                const double dateRef = t->number(QStringLiteral("DateRef"));
                int row = 0;
                if (weekly) {
                    // Weekdays run from Monday 1 to Sunday 7, while the rows begin with Sunday.
                    // The remainder turns 7 into 0 and leaves 1 to 6 alone, so a Wednesday goes to
                    // row 3.
                    row = Commercials::weekdayOfDateRef(OleDate(dateRef)) % 7;  // Sunday 0
                } else {
                    ++total;
                    // Both dates are cut to whole days before subtracting. With a start of
                    // 45000.75, a time at 45001.25 gives row 1; the raw difference of 0.5 would
                    // have given row 0.
                    row = int(std::floor(dateRef) - std::floor(m_starts));
                }
                // Has to come before the list is indexed, since QList does not accept an index
                // outside its size.
                if (row < 0 || row >= m_rows.size())
                    throw std::runtime_error("The programmed day lies outside the campaign");
                QString& times = m_rows[row].BroadcastTimes;
                // An id without a break time gives an empty text, so the entry keeps its separator
                // and, where printed, its file number.
                const QString time = breakTimes.value(t->integer(QStringLiteral("TimeRef")));
                // Only this order ties a time to one file, so only here is the number put in
                // front, as in "(2)10:30, ".
                if (m_order == Commercials::kOrderSpecificFile)
                    times += u'(' + fileNumber(t->value(QStringLiteral("FileID"))) + u')' + time +
                             QStringLiteral(", ");
                else
                    times += time + QStringLiteral(", ");
            });
        }
    });
    step([&] {
        QString line = keyText("Synolo") + QStringLiteral(": ");
        // A weekly plan has no date-by-date count here, so its total comes from the campaign
        // record, or reads as infinite when the campaign is endless. Other plans print the number
        // of times counted above.
        if (weekly)
            line += m_never ? keyText("Infinite") : QString::number(m_numberOfSpots);
        else
            line += QString::number(total);
        // The cost is always printed, with 0 standing in when the amount cannot be turned into
        // text.
        line += QStringLiteral(", ") + keyText("lblAgreementCost") + QStringLiteral(": ") +
                vb::toText(m_cost).value_or(QStringLiteral("0")) +
                StringManipulation::GetCurrencySymbol();
        m_report->setCaption(QStringLiteral("lblTotalSpots"), line);
    });
}

// Builds the logged report from what was played between the two dates, both days included. Rows
// exist only for days with at least one play, so gaps in the dates are normal.
void rpt_Spots_Specific_Broadcasted::GetData(double SpotAUID, OleDate FromDate, OleDate ToDate) {
    m_rows.clear();
    m_fileNumbers.clear();
    if (!fillCommon(SpotAUID, true)) return;
    // A start date of 1 January 1900 means that the whole log is wanted. Only the caption depends
    // on it; the query still applies both dates.
    const bool everything = std::floor(FromDate.value()) == OleDate::fromParts(1900, 1, 1).value();
    step([&] {
        m_report->setCaption(QStringLiteral("lblStartEndDates"),
                             everything ? keyText("optWhateverLogged")
                                        : longDate(FromDate.value()) + QStringLiteral(" > ") +
                                              longDate(ToDate.value()));
    });
    // Declared outside the step and starting at 0, so the last step can print a total even if the
    // log query fails.
    qint64 plays = 0;
    step([&] {
        // The range runs from midnight of the first day to 23:59:59 of the last. The sorting by
        // play time is needed for more than looks: the loop below starts a new row whenever the
        // day changes, and unsorted plays would split a day over several rows.
        auto q = dbaccess::run(
            QStringLiteral("SELECT * FROM SPOTS_LOG WHERE AD_ID = :c AND fldActualPlayTime >= :a "
                           "AND fldActualPlayTime <= :b ORDER BY fldActualPlayTime"),
            {{QStringLiteral("c"), SpotAUID},
             {QStringLiteral("a"), std::floor(FromDate.value())},
             {QStringLiteral("b"), std::floor(ToDate.value()) + 86399.0 / 86400}});
        if (!q->ok()) throw std::runtime_error(q->error().toStdString());
        // The log is copied out in full before the loop, so the events handled there do not run
        // between two fetches of the query.
        QList<std::pair<double, QVariant>> found;
        while (q->next())
            found.append({q->number(QStringLiteral("fldActualPlayTime")),
                          q->value(QStringLiteral("FILE_ID"))});
        SaveDEBUG(QStringLiteral("Found ") + QString::number(found.size()) +
                  QStringLiteral(" spots in the log"));
        // Differs from the day of the plays, so the first one opens a row and m_rows.last() has
        // something to refer to.
        double day = -1;
        for (const auto& [at, file] : found) {
            // Plays at 45000.25, 45000.5 and 45001.25 give two rows, the first with two times and
            // the second with one.
            if (std::floor(at) != day) {
                day = std::floor(at);
                m_rows.append(
                    {DateFormat::format(OleDate(day), QStringLiteral("Short Date")), QString()});
            }
            // The file number follows the time here, while the planned report puts it in front.
            m_rows.last().BroadcastTimes +=
                DateFormat::format(OleDate(at), QStringLiteral("Short Time")) + u'(' +
                fileNumber(file) + QStringLiteral("), ");
            ++plays;
            // Lets the window repaint during a long log. User input is held back, so a click or
            // key cannot start something else while the rows are half built.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    });
    step([&] {
        m_report->setCaption(QStringLiteral("lblTotalSpots"),
                             keyText("Synolo") + QStringLiteral(": ") + QString::number(plays));
    });
}

}  // namespace brivon
