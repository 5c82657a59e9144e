// The playlist editor on a stored playlist of 999 songs (taken from all over a library of 100,000
// songs): loading it into the window, saving it, recomputing the planned times and opening a row at
// the top. Its pages: the automatic creator making one hour from a clock of ten positions, and the
// break view of a day-long playlist with 24 breaks that hold spots.

#include <benchmark/benchmark.h>

#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

#include "BenchSongs.h"
#include "commercials/SPOTS_DataModule.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "platform/DateFormat.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "playlists/frmPlaylists_Editor.h"

namespace {

using namespace brivon;
using playlists::frmPlaylists_Editor;

// Holds the folder with the database copy, so it has to outlive the connections; main resets it
// only after closeAllConnections.
std::unique_ptr<QTemporaryDir> g_dir;
// The three playlist ids stay 0 until insertRow writes the new row's id through the pointer it is
// given. The benchmarks pass them to GetPlaylist as double.
qint64 g_playlist = 0;
qint64 g_dayPlaylist = 0;   // 480 songs of three minutes from 2011-12-05 00:00
qint64 g_autoPlaylist = 0;  // the creator's
// Used twice: as the day playlist's play time and as the DateRef of its spots. The two must stay
// equal for the spots to fall on the day that is shown.
const OleDate kBreakDay = OleDate::fromParts(2011, 12, 5);

// Runs one statement with its named values. A failure is printed to stderr and returned as false,
// which the callers pass up until main exits with 1.
bool run(db::Connection& c, const QString& sql, const db::Fields& values = {}) {
    db::Query q(c, sql);
    if (q.exec(values)) return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.error()));
    return false;
}

// The pages' rows: cue points for the songs, jingles and sweepers, a clock of ten positions,
// a day-long playlist with its play time, and three spots in each full-hour break of its day.
bool preparePages(db::Connection& c) {
    // One transaction covers all the page rows. Each failing step returns before the commit at the
    // end, so nothing below is committed in part.
    db::Transaction t(c);
    // Touches every song, so the library must be filled before this runs. A song with a duration
    // of 200 gets its mix point at 198.
    if (!run(c, QStringLiteral("UPDATE snDatabase SET fldStartPOS = 0, fldMixPos = fldDuration - 2, "
                               "fldPLNextAvailable = 2")))
        return false;
    // Items 0 to 19 get type 2 and items 20 to 39 type 6. The remainder of i by 5 varies the
    // lengths, with the mix point always 0.5 before the end: item 7 mixes at 5.0 and lasts 5.5.
    for (int i = 0; i < 40; ++i)
        if (!run(c, QStringLiteral("INSERT INTO Elements_List (fldElementType, fldStatus, fldTitle, fldFilename, "
                                   "fldStartPOS, fldIntroPos, fldMixPos, fldDuration) VALUES (:t, 1, :n, :f, 0, 0, :m, :d)"),
                 {{QStringLiteral("t"), i < 20 ? 2 : 6},
                  {QStringLiteral("n"), QStringLiteral("Element %1").arg(i)},
                  {QStringLiteral("f"), QStringLiteral("/el/%1.wav").arg(i)},
                  {QStringLiteral("m"), 3.0 + i % 5},
                  {QStringLiteral("d"), 3.5 + i % 5}}))
            return false;
    // Executed directly instead of through run(), because the new clock's id is read from the
    // query object afterwards. BM_MakePlaylistOneHour finds the clock by this exact title.
    db::Query clock(c, QStringLiteral("INSERT INTO Clocks_Names (ClockTitle) VALUES ('Bench Hour')"));
    if (!clock.exec()) return false;
    const qint64 clockId = clock.lastInsertId();
    // The first two letters of a rule choose its fldEntryType below: JC gives 1, SC gives 3 and
    // the rest 4. That makes seven entries of type 4, two of type 1 and one of type 3.
    const char* const rules[] = {"TR!C1=5", "TR!C1=15", "TR!C1=20", "JC=0", "TR!C1=25",
                                 "SC=0!SS=-3", "TR!C1=30", "TR!C1=35", "JC=0", "TR!C1=40"};
    // Raised before use, so the positions run from 1 to 10 in the order of the array.
    int position = 0;
    for (const char* rule : rules) {
        const QString r = QString::fromLatin1(rule);
        if (!db::insertRow(c, QStringLiteral("Clocks_Schedule"),
                           {{QStringLiteral("fldClockRefNumber"), clockId},
                            {QStringLiteral("fldPosition"), ++position},
                            {QStringLiteral("fldEntryType"), r.startsWith(QLatin1String("JC")) ? 1
                                                             : r.startsWith(QLatin1String("SC")) ? 3 : 4},
                            {QStringLiteral("fldFilterString"), r}}))
            return false;
    }
    // The loop goes over the addresses of the ids, so that one insert can choose the title by
    // address and store the new id in the right variable. The "Auto" playlist gets no songs here
    // and starts empty.
    for (qint64* id : {&g_dayPlaylist, &g_autoPlaylist})
        if (!db::insertRow(c, QStringLiteral("Playlists_Titles"),
                           {{QStringLiteral("fldTitle"), id == &g_dayPlaylist ? QStringLiteral("Day") : QStringLiteral("Auto")},
                            {QStringLiteral("fldAdminName"), QStringLiteral("-")},
                            {QStringLiteral("fldComments"), QStringLiteral("-")}},
                           id))
            return false;
    // The order number doubles as the song id, so songs 1 to 480 of the library are used. Each
    // runs from 0 to 180 seconds, and 480 x 180 = 86,400 seconds fills exactly 24 hours.
    for (int i = 1; i <= 480; ++i)
        if (!db::insertRow(c, QStringLiteral("Playlists_Data"),
                           {{QStringLiteral("fldPlaylistAUID"), g_dayPlaylist},
                            {QStringLiteral("fldPlaylistOrder"), i},
                            {QStringLiteral("fldTrackIndex"), 1},
                            {QStringLiteral("fldTrackAUID"), i},
                            {QStringLiteral("fldStartPOS"), 0.0},
                            {QStringLiteral("fldMixPos"), 180.0}}))
            return false;
    if (!db::insertRow(c, QStringLiteral("Playlists_DateTimes"),
                       {{QStringLiteral("OrigAUID"), g_dayPlaylist}, {QStringLiteral("fldDateTime"), kBreakDay}}))
        return false;
    // One campaign of three files, programmed into every full-hour break of the day.
    qint64 campaign = 0;
    // The campaign runs from 1 to 31 December 2011, a span that contains kBreakDay. Its id is
    // needed by the files and the break rows that follow.
    if (!db::insertRow(c, QStringLiteral("Com_List"),
                       {{QStringLiteral("fldTitle"), QStringLiteral("Bench")},
                        {QStringLiteral("fldStatus"), 1},
                        {QStringLiteral("fldBroadcastBasis"), 0},
                        {QStringLiteral("fldOrder"), 0},
                        {QStringLiteral("fldCategory"), 1},
                        {QStringLiteral("fldOccupation"), 1},
                        {QStringLiteral("fldClientRef"), 1},
                        {QStringLiteral("fldAddCompanyRef"), 1},
                        {QStringLiteral("fldStarts"), OleDate::fromParts(2011, 12, 1)},
                        {QStringLiteral("fldExpires"), OleDate::fromParts(2011, 12, 31, 23, 59)},
                        {QStringLiteral("fldLastBroatcastFile"), 0}},
                       &campaign))
        return false;
    // Keeps the file ids in the order of insertion, which is also the order in which they are
    // written to each break.
    QList<qint64> files;
    for (int i = 0; i < 3; ++i) {
        qint64 file = 0;
        if (!db::insertRow(c, QStringLiteral("Com_Files"),
                           {{QStringLiteral("fldReferencedCom"), campaign},
                            {QStringLiteral("fldAlias"), QStringLiteral("f%1").arg(i)},
                            {QStringLiteral("fldFilename"), QStringLiteral("/spots/%1.wav").arg(i)},
                            {QStringLiteral("fldDuration"), 30}},
                           &file))
            return false;
        files << file;
    }
    // The break times are rows already in the database. Only those whose minute is 0 are kept, so
    // 10:00 is taken and 10:30 is not. The ids are collected first and the inserts follow once the
    // reading is over.
    db::Query breaks(c, QStringLiteral("SELECT AUID, fldComBreak FROM Com_BreakReference"));
    if (!breaks.exec()) return false;
    QList<qint64> hours;
    while (breaks.next())
        if (OleDate(breaks.number(QStringLiteral("fldComBreak"))).minute() == 0)
            hours << breaks.integer(QStringLiteral("AUID"));
    // Every kept break gets all three files: 24 breaks make 72 rows.
    for (qint64 b : hours)
        for (qint64 file : files)
            if (!db::insertRow(c, QStringLiteral("Com_ComTimes"),
                               {{QStringLiteral("ComID"), campaign},
                                {QStringLiteral("FileID"), file},
                                {QStringLiteral("TimeRef"), b},
                                {QStringLiteral("DateRef"), kBreakDay},
                                {QStringLiteral("PriorityRef"), 12},
                                {QStringLiteral("IfBroadcasted"), 0},
                                {QStringLiteral("fldDiduzudovoPriority"), 0}}))
                return false;
    // The count is tested first, so with any other number of full-hour breaks nothing is committed
    // and the preparation fails. BM_CalculateVirtualEvents24Breaks relies on the same 24.
    return hours.size() == 24 && t.commit();
}

// The order matters: the database copy is opened, the songs are filled in, and only then can
// playlists refer to them. False from any step stops the program before a benchmark runs.
bool prepareDatabase() {
    g_dir = std::make_unique<QTemporaryDir>();
    const QString path = bench::CopyShippedMainDatabase(*g_dir);
    if (path.isEmpty() || !MainConnection().open(path)) return false;
    if (!bench::FillBenchSongs(MainConnection())) return false;
    db::Connection& c = MainConnection();
    db::Transaction t(c);
    if (!db::insertRow(c, QStringLiteral("Playlists_Titles"),
                       {{QStringLiteral("fldTitle"), QStringLiteral("Bench")},
                        {QStringLiteral("fldAdminName"), QStringLiteral("-")},
                        {QStringLiteral("fldComments"), QStringLiteral("-")}},
                       &g_playlist))
        return false;
    // Numbers the rows from 1 and also counts them for the check at the end, which catches
    // SpreadSongs giving fewer songs than asked for.
    int order = 0;
    for (const qint64 song : bench::SpreadSongs(c, 999))
        if (!db::insertRow(c, QStringLiteral("Playlists_Data"),
                           {{QStringLiteral("fldPlaylistAUID"), g_playlist},
                            {QStringLiteral("fldPlaylistOrder"), ++order},
                            {QStringLiteral("fldTrackIndex"), 1},
                            {QStringLiteral("fldTrackAUID"), song},
                            {QStringLiteral("fldStartPOS"), 1.5},
                            {QStringLiteral("fldMixPos"), 181.0}}))
            return false;
    // Evaluated from left to right: the 999 rows are committed before preparePages starts its own
    // transaction on the same connection.
    return order == 999 && t.commit() && preparePages(c);
}

void BM_GetPlaylist999(benchmark::State& state) {
    frmPlaylists_Editor* e = frmPlaylists_Editor::instance();
    for (auto _ : state) e->GetPlaylist(double(g_playlist), true);
    state.counters["items"] = e->itemCount();
}

void BM_SaveThePlaylist999(benchmark::State& state) {
    frmPlaylists_Editor* e = frmPlaylists_Editor::instance();
    e->GetPlaylist(double(g_playlist), true);
    bool ok = true;
    for (auto _ : state) {
        // Set again before every save, so that each pass saves a playlist marked as changed.
        e->PlaylistChanged = true;
        // The save stands left of the &&, so it still runs after an earlier failure, and one
        // failed pass is enough to leave ok false.
        ok = e->SaveThePlaylist() && ok;
    }
    if (!ok) state.SkipWithError("save failed");
}

void BM_UpdateDecks999(benchmark::State& state) {
    frmPlaylists_Editor* e = frmPlaylists_Editor::instance();
    e->GetPlaylist(double(g_playlist), true);
    for (auto _ : state) e->UpdateDecks();
}

// Opening row 1 and filling it from the library, then recomputing: what an insert at the top
// costs; the item is taken out again outside the timing.
void BM_InsertAtRow1(benchmark::State& state) {
    frmPlaylists_Editor* e = frmPlaylists_Editor::instance();
    e->GetPlaylist(double(g_playlist), true);
    // Two rows are taken off the end, the last one first so that 998 still names the same row.
    // Each timed pass then goes from 997 rows to 998.
    e->DeleteTrack(999);
    e->DeleteTrack(998);
    for (auto _ : state) {
        // The row has to be opened before PutToPlaylist fills it, and UpdateDecks comes last so
        // that the times include the new item.
        e->MoveBoxesDown(1, 1);
        e->PutToPlaylist(1, 1, 1, {});
        e->UpdateDecks();
        state.PauseTiming();
        // Brings the playlist back to its length before the pass; without it the list would grow
        // with every iteration and the passes would not be comparable.
        e->DeleteTrack(1);
        state.ResumeTiming();
    }
}

// The break view of a day (480 three-minute songs) in which 24 breaks hold spots: showing them;
// they are taken out again outside the timing.
void BM_CalculateVirtualEvents24Breaks(benchmark::State& state) {
    frmPlaylists_Editor* e = frmPlaylists_Editor::instance();
    e->GetPlaylist(double(g_dayPlaylist), true);
    int breaks = 0;
    for (auto _ : state) {
        e->CalculateVirtualEvents();
        state.PauseTiming();
        // Reset in each pass, so the counter shows the breaks of one pass and not a sum. The count
        // has to be taken before RemoveVirtualEvents clears the rows it looks for.
        breaks = 0;
        for (int r = 1; r <= e->itemCount(); ++r)
            breaks += e->PlaylistDecks.whole(playlists::ItemKind, r) == playlists::kBreakRow;
        e->RemoveVirtualEvents();
        state.ResumeTiming();
    }
    state.counters["breaks"] = breaks;
    if (breaks != 24) state.SkipWithError("the day's breaks were not all shown");
}

// The automatic creator: one hour from the ten-position clock over 100,000 songs, the playlist
// cleared (its songs released) at the start of each run as the button does.
void BM_MakePlaylistOneHour(benchmark::State& state) {
    frmPlaylists_Editor* e = frmPlaylists_Editor::instance();
    e->GetPlaylist(double(g_autoPlaylist), true);
    // The clock is selected by title. If it is not in the list, findText gives -1 and the box is
    // left with no selection.
    e->cboClocks->setCurrentIndex(e->cboClocks->findText(QStringLiteral("Bench Hour")));
    const OleDate start = OleDate::fromParts(2026, 12, 18, 10, 0);
    // The start is typed as text, as a user would enter it, and built with the named short formats
    // instead of a fixed pattern.
    e->txtAutoPlaylistStart->setText(DateFormat::format(start, QStringLiteral("Short Date")) + QLatin1Char(' ') +
                                     DateFormat::format(start, QStringLiteral("Short Time")));
    e->txtAutoPlaylistDuration->setText(QStringLiteral("1"));
    for (auto _ : state) e->cmdMakePlaylist_Click();
    state.counters["items"] = e->itemCount();
    state.counters["seconds"] = e->TotalTime;
    // The duration box holds 1 hour, so a total below 3600 seconds means that the last run ended
    // short.
    if (e->TotalTime < 3600) state.SkipWithError("the hour was not made");
}

// All of these share the one editor instance, so each benchmark loads its own playlist before its
// timed loop, or inside it for BM_GetPlaylist999, and does not depend on what the one before left
// there.
BENCHMARK(BM_CalculateVirtualEvents24Breaks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakePlaylistOneHour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetPlaylist999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveThePlaylist999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateDecks999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAtRow1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so this must be set first. It
    // lets the windows work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setGeneralDefaults(GenProperties);
    // The creator's clearing question and warnings are answered at once.
    setMessageBoxPresenter([](const MessageBoxRequest&) { return kMsgYes; });
    benchmark::Initialize(&argc, argv);
    if (!prepareDatabase()) return 1;
    // Called after the database has been opened and filled, and before any benchmark creates the
    // editor.
    SPOTS_DataModule::GetDefaultCategory();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Taken down in reverse order of use: the editor goes while its connections are still open,
    // then the connections close, and the folder with the database file is removed last.
    frmPlaylists_Editor::unload();
    closeAllConnections();
    g_dir.reset();
    return 0;
}
