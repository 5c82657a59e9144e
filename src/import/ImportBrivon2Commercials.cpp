// The second generation's commercials ("COMMERCIALS.mdb"): its ad companies, spot categories and
// priorities copied, the ten occupations written, its break times made break rows, and every old
// spot made one weekly campaign with one file (tagged with the old number for the playlists
// import) and a programming row per break time and weekday.

#include <QSet>

#include "commercials/CommercialsTables.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "import/ImportBrivon2Areas.h"
#include "import/ImportBrivon2Support.h"
#include "import/ImportDatabases.h"
#include "onair/engine/OnAirServices.h"

namespace brivon::ImportDatabases {

namespace {

using namespace brivon2;

// Table names as the old file spells them; they are used to open its tables, so the spelling has
// to stay.
const QString kCompanies = QStringLiteral("AddCompanys");
const QString kJobs = QStringLiteral("Jobs");
const QString kPriorities = QStringLiteral("Protereotita");
const QString kSpots = QStringLiteral("ADDS");
const QString kLocation = QStringLiteral("in ImportDatabases.ImportBrivon2Spots ");

// Break times are stored as a fraction of a day: 07:30 is minute 450, and 450 / 1440 = 0.3125.
constexpr int kMinutesPerDay = 1440;
constexpr int kDefault = -1;  // fldDefault's true

// The weekday columns, Monday first (the Wednesday column is spelled so in the old file).
const char* const kWeekdays[] = {"Monday", "Tuesday",  "Whednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};

// "Other" has to stay last: the import keeps the id of the last row written from this list and
// gives it to every campaign.
const char* const kOccupations[] = {"Club",      "Auto-Moto", "Movie",      "Supermaket(s)", "Cafe",
                                    "Insurance", "Food",      "Restaurant", "Other"};

// The break times of a spot: A1 directly followed by A2, split at every blank.
QString joinedTimes(const db::SourceRows& spot) {
    // Nothing is put between the two columns, so a time cut by the column's end comes out whole:
    // "07:30 08:" and "15 09:00" give "07:30 08:15 09:00".
    return text(spot.value(QStringLiteral("A1"))) + text(spot.value(QStringLiteral("A2")));
}

// "HH:MM" as minutes of the day; nullopt when it is no time of day.
std::optional<int> minuteOfDay(const QString& piece) {
    // Exactly five characters with the colon in the middle, so "7:30" is refused. This test also
    // has to come first, because the lines below index into the piece.
    if (piece.size() != 5 || piece[2] != u':') return std::nullopt;
    bool hoursOk = false, minutesOk = false;
    const int hours = piece.left(2).toInt(&hoursOk);
    const int minutes = piece.mid(3, 2).toInt(&minutesOk);
    // toInt accepts a sign, so "+7:30" would otherwise pass as half past seven; testing the first
    // character of each half for a digit rules that out.
    if (!hoursOk || !minutesOk || !piece[0].isDigit() || !piece[3].isDigit() || hours > 23 ||
        minutes > 59)
        return std::nullopt;
    // "07:30" gives 7 * 60 + 30 = 450.
    return hours * 60 + minutes;
}

// The break row of a time, found by its whole minute (the stored fraction of a day is not
// compared as an equal double); added when there is none. 0 when it cannot be had (reported).
qint64 breakOf(AreaWrite& batch, int minute, bool timeBase) {
    // The lookup turns the stored fraction back into a minute, 0.3125 * 1440 = 450, and rounds it,
    // so a tiny error in the stored double still finds its row. Of several rows for one minute the
    // lowest AUID is taken, which gives every spot the same break.
    db::Query q(MainConnection());
    if (!q.prepare(
            QStringLiteral("SELECT AUID FROM Com_BreakReference WHERE "
                           "CAST(ROUND(fldComBreak * 1440) AS INTEGER) = :m ORDER BY AUID")) ||
        !q.exec({{QStringLiteral("m"), minute}})) {
        report(QStringLiteral("Com_BreakReference: %1").arg(q.error()), kLocation);
        return 0;
    }
    if (q.next()) return q.integer(QStringLiteral("AUID"));
    // Ends the lookup before the same table is written to.
    q.finish();
    db::Fields row{{QStringLiteral("fldComBreak"), double(minute) / kMinutesPerDay}};
    // The flag counts only for a row added here; a break that already exists keeps the packet
    // position it has.
    if (timeBase)
        row.append({QStringLiteral("fldPacketPosition"), Commercials::kPacketTimeBaseOnTime});
    return batch.add(QStringLiteral("Com_BreakReference"), row);
}

// One reference table: one new row per old row, the first one marked with `first`.
void copyReference(db::SourceRows& rows, AreaWrite& batch, const QString& to,
                   const std::function<db::Fields(const db::SourceRows&)>& row,
                   const db::Field& first) {
    // The mark goes to the first row that is really stored: when adding the first old row fails,
    // the next one still gets it, so the table is not left without a default.
    bool firstWritten = false;
    while (rows.next() && batch.ok()) {
        db::Fields fields = row(rows);
        if (!firstWritten) fields.append(first);
        if (batch.add(to, fields) != 0) firstWritten = true;
        letEventsRun();
    }
}

// The studio's coming events read the breaks: its list is rebuilt from what the import left.
void recheckEvents() {
    // Either hook may be unset. The check comes first, so the window is refreshed from the events
    // as they now stand.
    auto& events = onair::onAirServices().events;
    if (events.CheckPendingEvent) events.CheckPendingEvent();
    if (events.RefreshEventWindow) events.RefreshEventWindow();
}

}  // namespace

// The order of the steps matters. The old tables are read before the area is emptied, and the
// occupations are written before the campaigns that refer to them. The break times get a pass of
// their own before the spots, because only that pass adds breaks as time base ones; the spots then
// mostly find their breaks in place.
bool ImportBrivon2SpotsFrom(const QString& file) {
    Progress progress;
    progress.show();
    progress.status(LangText(QStringLiteral("PleaseWait")));

    // Every old table is read whole before the area is emptied: a damaged file changes nothing.
    // The spots are walked twice, for their break times and for the spots themselves.
    OldFile old(kLocation);
    if (!old.open(file, {kCompanies, kJobs, kPriorities, kSpots})) {
        progress.unload();
        return false;
    }
    // Each table is read only if the one before it could be, so a null at the end of the chain
    // stands for a failure anywhere in it, and a single test of spots covers all five reads.
    auto companies = old.rows(kCompanies);
    auto jobs = companies ? old.rows(kJobs) : nullptr;
    auto priorities = jobs ? old.rows(kPriorities, {QStringLiteral("OrderNumber")}) : nullptr;
    auto spotTimes = priorities ? old.rows(kSpots) : nullptr;
    auto spots = spotTimes ? old.rows(kSpots) : nullptr;
    if (!spots) {
        progress.unload();
        return false;
    }
    const QString area = QStringLiteral("The commercials");
    AreaWrite batch(kLocation);
    progress.status(LangText(QStringLiteral("msgDeletingDatabase")));
    // With any other value of ReplaceDatabases nothing is emptied and the old rows are added to
    // those already there. A failed reset is turned into a failed batch, so the branch below
    // handles both cases.
    if (batch.ok() && ReplaceDatabases == 1 && !ClearSpotsDatabase(true, false))
        batch.fail(QStringLiteral("the commercials could not be emptied"));
    if (!batch.ok()) {
        // The events are rechecked here too, since the breaks may have been touched before the
        // failure.
        batch.takeBack(area);
        recheckEvents();
        progress.unload();
        return false;
    }
    progress.status(LangText(QStringLiteral("msgRetrievingInformation")));

    copyReference(*companies, batch, QStringLiteral("Com_AddCompanies"),
                  [](const db::SourceRows& r) {
                      return db::Fields{{QStringLiteral("fldCompanyName"),
                                         text(r.value(QStringLiteral("AddCompany")))}};
                  },
                  {QStringLiteral("fldDefault"), kDefault});
    copyReference(*jobs, batch, QStringLiteral("Com_Categories"),
                  [](const db::SourceRows& r) {
                      return db::Fields{{QStringLiteral("fldSpotCategory"),
                                         text(r.value(QStringLiteral("Job")))}};
                  },
                  {QStringLiteral("fldDefault"), kDefault});
    // Read in the order of OrderNumber, so the time base mark falls on the first priority of that
    // order and not on whichever row the old file holds first. A missing number becomes 0.
    copyReference(
        *priorities, batch, QStringLiteral("Com_Priorities"),
        [](const db::SourceRows& r) {
            return db::Fields{
                {QStringLiteral("fldPriorityTitle"), text(r.value(QStringLiteral("comment")))},
                {QStringLiteral("fldPriority"),
                 number(r.value(QStringLiteral("OrderNumber"))).value_or(0)}};
        },
        {QStringLiteral("fldHourID"), Commercials::kPriorityTimeBase});

    // The occupations, in every run: every imported campaign is an "Other" one.
    batch.add(QStringLiteral("Com_Occupations"),
              {{QStringLiteral("fldOccupationName"), QStringLiteral("General")},
               {QStringLiteral("fldDefault"), kDefault}});
    // Overwritten on each turn, so it ends as the id of the last name, "Other". It is 0 when that
    // row could not be added, and the campaigns are then stored without an occupation.
    qint64 other = 0;
    for (const char* name : kOccupations)
        other = batch.add(QStringLiteral("Com_Occupations"),
                          {{QStringLiteral("fldOccupationName"), QString::fromLatin1(name)}});

    const qint64 total = spots->size();
    const QString ofTotal = u'\\' + QString::number(total);
    // The range takes an int, so a larger count is capped; the added 1 keeps the range above zero
    // for an empty table.
    progress.range(int(qMin<qint64>(total + 1, INT_MAX)));

    // The break times: every time of five characters gets its break row, a time base one.
    {
        qint32 n = 1;
        while (batch.ok() && spotTimes->next()) {
            progress.status(QStringLiteral("Spot Time ") + QString::number(n) + ofTotal);
            progress.value(n);
            // Repeated blanks give empty pieces. These and other pieces not five characters long
            // are passed over silently, while five characters that are no time, such as "25:00",
            // are reported.
            for (const QString& part : joinedTimes(*spotTimes).split(u' ')) {
                const QString piece = part.trimmed();
                if (piece.size() != 5) continue;
                if (const auto minute = minuteOfDay(piece))
                    breakOf(batch, *minute, true);
                else
                    report(QStringLiteral("%1: not a time of day").arg(piece), kLocation);
            }
            letEventsRun();
            ++n;
        }
    }

    // The spots.
    {
        const QString mainSpot = QStringLiteral(" - ") + LangText(QStringLiteral("msgMainSpot"));
        qint32 n = 1;
        while (batch.ok() && spots->next()) {
            progress.status(QStringLiteral("Spot ") + QString::number(n) + ofTotal);
            progress.value(n);
            // Runs before the test below, so that a click on Cancel waiting in the queue is seen
            // before this spot is written.
            letEventsRun();
            // A Cancel keeps the spots written so far.
            if (progress.cancelled()) {
                batch.keep(area);
                recheckEvents();
                return false;
            }

            const db::SourceRows& s = *spots;
            const QString title = text(s.value(QStringLiteral("title")));
            const QString filename = text(s.value(QStringLiteral("filename")));
            // A name of four characters or fewer is at most a bare extension such as ".mp3";
            // "a.mp3" has five and passes.
            if (filename.size() <= 4 || title.isEmpty()) continue;

            const QVariant company = s.value(QStringLiteral("AddCompany"));
            // Stays without a value when the old spot names no company; the spot is still
            // imported, and both the company and the media shop reference are stored so.
            QVariant companyRef;
            if (isNull(company))
                report(QStringLiteral("Spot %1: no ad company").arg(title), kLocation);
            else
                companyRef = GetAddCompanyID(text(company));
            // Kept as one text, since it is stored with the campaign as it stands and split again
            // below for the programming rows.
            const QString times = joinedTimes(s);
            const qint64 campaign = batch.add(
                QStringLiteral("Com_List"),
                {{QStringLiteral("fldTitle"), title},
                 {QStringLiteral("fldClientRef"),
                  GetClientID(text(s.value(QStringLiteral("name"))),
                              text(s.value(QStringLiteral("Surname"))))},
                 {QStringLiteral("fldAddCompanyRef"), companyRef},
                 {QStringLiteral("fldMediaShopRef"), companyRef},
                 {QStringLiteral("fldStarts"), s.value(QStringLiteral("FromDateTime"))},
                 {QStringLiteral("fldExpires"), s.value(QStringLiteral("ToDateTime"))},
                 {QStringLiteral("fldComments"), QString()},
                 {QStringLiteral("fldRefCode"), QString()},
                 {QStringLiteral("fldStatus"), yes(s.value(QStringLiteral("Enabled")))
                                                   ? Commercials::kStatusActive
                                                   : Commercials::kStatusDisabled},
                 {QStringLiteral("fldComType"), 0},
                 {QStringLiteral("fldCategory"),
                  GetSpotCategoryID(text(s.value(QStringLiteral("Job"))))},
                 {QStringLiteral("fldIndexDisplayTimes"), times},
                 {QStringLiteral("fldOrder"), Commercials::kOrderSpecificFile},
                 {QStringLiteral("fldBroadcastBasis"), Commercials::kBasisWeekly},
                 {QStringLiteral("fldOccupation"), other == 0 ? QVariant() : QVariant(other)},
                 {QStringLiteral("fldLastBroatcastFile"), 0}});
            // A spot whose campaign or file is not stored is passed over whole: nothing of it
            // may take the numbers of the spot before.
            if (campaign == 0) continue;

            // Each position is stored if it is there, but the duration needs both. It is taken
            // from the unrounded values: a cut-in of 0.5 and a mix of 30.25 give 29.75.
            const auto cutIn = number(s.value(QStringLiteral("CutIn")));
            const auto mix = number(s.value(QStringLiteral("mixtime")));
            QVariant start, mixPos, duration;
            if (cutIn) start = StringManipulation::Round2(*cutIn);
            if (mix) mixPos = StringManipulation::Round2(*mix);
            if (cutIn && mix)
                duration = StringManipulation::Round2(*mix - *cutIn);
            else
                report(QStringLiteral("Spot %1: no start or mix position").arg(title), kLocation);
            // An absent value is treated differently in these two columns: a missing QuickFadeOut
            // counts as yes and stores 1, while a missing Metavalomeno stays without a value.
            const QVariant quickFade = s.value(QStringLiteral("QuickFadeOut"));
            const QVariant varied = s.value(QStringLiteral("Metavalomeno"));
            // Old spot 57 is tagged "CV2DBid=57|", by which the playlists import finds this file.
            // The closing bar ends the number, so that 5 and 57 stay distinct; a missing number is
            // written as 0.
            const QVariant oldNumber = s.value(QStringLiteral("AUID"));
            const qint64 spotFile = batch.add(
                QStringLiteral("Com_Files"),
                {{QStringLiteral("fldFilename"), filename},
                 {QStringLiteral("fldVolume"), GenProperties.DefaultVolume},
                 {QStringLiteral("fldDuration"), duration},
                 {QStringLiteral("fldStartPOS"), start},
                 {QStringLiteral("fldMixPos"), mixPos},
                 {QStringLiteral("fldFadePOS"), isNull(quickFade) || yes(quickFade) ? 1 : 0},
                 {QStringLiteral("fldFadeDUR"), 0},
                 {QStringLiteral("fldVariedTime"),
                  isNull(varied) ? QVariant() : QVariant(yes(varied) ? 1 : 0)},
                 {QStringLiteral("fldAlias"), title + mainSpot},
                 {QStringLiteral("fldReferencedCom"), campaign},
                 {QStringLiteral("fldComTitle"), title},
                 {QStringLiteral("fldRDSText"), text(s.value(QStringLiteral("RDS")))},
                 {QStringLiteral("fldCodeString"),
                  QStringLiteral("CV2DBid=") +
                      QString::number(qint64(number(oldNumber).value_or(0))) + u'|'}});
            if (spotFile == 0) continue;

            // Worked out once per spot and used for each of its times. Monday is day 1 and Sunday
            // day 7, in the order of kWeekdays. A spot with no weekday set gets no programming
            // rows.
            QList<OleDate> days;
            for (int d = 0; d < 7; ++d)
                if (yes(s.value(QString::fromLatin1(kWeekdays[d]))))
                    days.append(Commercials::weeklyDateRef(d + 1));
            // The old order number itself, not a row id; the priorities copied above carry the
            // same number in fldPriority.
            const QVariant priority = s.value(QStringLiteral("OrderNumber"));
            // A time listed twice is programmed once: "07:30 07:30 12:00" on Monday and Tuesday
            // gives 2 times by 2 days, 4 rows.
            QSet<QString> programmed;
            for (const QString& part : times.split(u' ')) {
                // Cut to five characters here, whereas the break pass passes over longer pieces. A
                // piece such as "07:30x" therefore counts as 07:30 in this loop only.
                const QString piece = part.trimmed().left(5);
                if (piece.size() != 5 || programmed.contains(piece)) continue;
                // Noted before it is checked, so a bad time repeated within a spot is reported
                // once.
                programmed.insert(piece);
                const auto minute = minuteOfDay(piece);
                if (!minute) {
                    report(QStringLiteral("%1: not a time of day").arg(piece), kLocation);
                    continue;
                }
                // The break is normally there from the pass above. One added only now, for a piece
                // that pass left out, gets no time base position.
                const qint64 breakId = breakOf(batch, *minute, false);
                if (breakId == 0) continue;
                // One row per weekday for this time; the weekday is carried by DateRef, and DayRef
                // stays 0.
                for (const OleDate day : days)
                    batch.add(QStringLiteral("Com_ComTimes"),
                              {{QStringLiteral("ComID"), qint32(campaign)},
                               {QStringLiteral("FileID"), spotFile},
                               {QStringLiteral("TimeRef"), breakId},
                               {QStringLiteral("DateRef"), day},
                               {QStringLiteral("DayRef"), 0},
                               {QStringLiteral("PriorityRef"), priority},
                               {QStringLiteral("IfBroadcasted"), 0},
                               {QStringLiteral("fldEnabled"), 0}});
            }
            ++n;
        }
    }
    // The events are rechecked only after the batch is settled, so they see the final breaks; the
    // answer of keep is the result of the import.
    const bool kept = batch.keep(area);
    recheckEvents();
    progress.unload();
    return kept;
}

}  // namespace brivon::ImportDatabases
