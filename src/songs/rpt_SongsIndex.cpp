/*
 * Builds the songs report in two stages: the constructor lays out the sections once and registers
 * two callbacks, and LoadReport later copies a recordset into m_rows. When the report runs, the
 * initializer declares the data fields and rewinds m_current, then the fetch callback hands over
 * one row per call until it reports the end. Both stages share m_rows and m_current, so LoadReport
 * has to succeed before a run for there to be songs to print. The recordset is not read during the
 * run.
 */
#include "songs/rpt_SongsIndex.h"

#include <QApplication>
#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/StringManipulation.h"
#include "data/DatabaseRetrieval.h"

namespace brivon {

namespace {

// Becomes null by itself when the report is destroyed, for instance along with its parent qApp, so
// instance() then builds a new one instead of returning a dangling pointer.
QPointer<rpt_SongsIndex> g_instance;

constexpr const char* kSkip = "rpt_SongsIndex";

using ui::ReportSection;

// One entry ties together a heading label, a detail field and the data field that feeds it. The
// dataField names must match those the fetch callback sets.
struct Column {
    const char* label;
    const char* caption;
    const char* key;  // the heading's language key
    const char* field;
    const char* dataField;
    int left;
    int width;
};
// Each column starts 100 units after the previous one ends (0 + 2600, then 2700), and the last
// ends at 8400 + 2400 = 10800, where the header line ends too.
constexpr Column kColumns[] = {
    {"lblArtist", "Artist\\Group", "Artist", "fldArtist", "SongArtist", 0, 2600},
    {"lblTitle", "Title", "Title", "fldTitle", "SongTitle", 2700, 3000},
    {"lblCategory", "Category", "Category", "fldCat", "SongCategory", 5800, 1500},
    {"lblDuration", "Duration", "lblDuration", "fldDur", "SongDuration", 7400, 900},
    {"lblFilename", "Filename", "AudioFilename", "fldFilename", "SongFilename", 8400, 2400},
};

}  // namespace

rpt_SongsIndex* rpt_SongsIndex::instance() {
    if (!g_instance) g_instance = new rpt_SongsIndex();
    return g_instance;
}

rpt_SongsIndex::rpt_SongsIndex() : ui::Report(qApp) {
    setObjectName(QStringLiteral("rpt_SongsIndex"));
    setTitle(QStringLiteral("Brivon Tessaron Songs Report"));
    setSectionHeight(ReportSection::ReportHeader, 0);
    setSectionHeight(ReportSection::PageHeader, 1740);
    setSectionHeight(ReportSection::Detail, 270);
    setSectionHeight(ReportSection::PageFooter, 0);
    setSectionHeight(ReportSection::ReportFooter, 500);
    ui::ReportControl& tool =
        addLabel(ReportSection::PageHeader, QStringLiteral("lblBrivonReportingTool"),
                 {0, 0, 6000, 300}, QStringLiteral("Brivon Tessaron Reporting Tool"));
    tool.fontSize = 10;
    tool.italic = true;
    ui::ReportControl& heading =
        addLabel(ReportSection::PageHeader, QStringLiteral("lblSpotBroadcastAnalysis"),
                 {0, 300, 6000, 420}, QStringLiteral("Songs List"));
    heading.fontSize = 16;
    heading.bold = true;
    addPicture(ReportSection::PageHeader, QStringLiteral("imgBrivonLogo"), {9300, 0, 1500, 700});
    // The page number of the page count.
    ui::ReportControl& page =
        addPageNumber(ReportSection::PageHeader, QStringLiteral("Field1"), {7200, 0, 800, 250});
    page.alignment = Qt::AlignRight | Qt::AlignTop;
    addLabel(ReportSection::PageHeader, QStringLiteral("lblPageOf"), {8040, 0, 160, 250},
             QStringLiteral("/"));
    addPageCount(ReportSection::PageHeader, QStringLiteral("Field2"), {8240, 0, 800, 250});
    addLabel(ReportSection::PageHeader, QStringLiteral("lblSongCount"), {0, 840, 2600, 270},
             QStringLiteral("00000 Songs"))
        .bold = true;
    addLabel(ReportSection::PageHeader, QStringLiteral("lblFilter"), {2700, 840, 8100, 270},
             QStringLiteral("Filter: None"));
    for (const Column& c : kColumns) {
        addLabel(ReportSection::PageHeader, QLatin1String(c.label), {c.left, 1300, c.width, 270},
                 QLatin1String(c.caption))
            .bold = true;
        ui::ReportControl& field = addField(ReportSection::Detail, QLatin1String(c.field),
                                            {c.left, 0, c.width, 250}, QLatin1String(c.dataField));
        field.canGrow = false;
    }
    addLine(ReportSection::PageHeader, QStringLiteral("Line1"), {0, 1620}, {10800, 1620});
    ui::ReportControl& end = addLabel(ReportSection::ReportFooter, QStringLiteral("lblEnd"),
                                      {0, 120, 10800, 300}, QStringLiteral("END"));
    end.alignment = Qt::AlignHCenter | Qt::AlignTop;
    end.bold = true;

    // Headings are looked up here and not at layout time, so a run takes the language's current
    // texts; the captions in kColumns stand until then.
    setDataInitializer([this](ui::ReportData& data) {
        skipOnError(kSkip, [&] {
            for (const Column& c : kColumns) data.addField(QLatin1String(c.dataField));
        });
        // Rewinds to the first song, so the same loaded rows can be run again.
        m_current = 0;
        for (const Column& c : kColumns)
            skipOnError(
                kSkip, [&] { setCaption(QLatin1String(c.label), LangText(QLatin1String(c.key))); });
    });
    setFetch([this](ui::ReportData& data) {
        skipOnError(kSkip, [&] {
            // With no rows loaded the index is already past the end, so an empty row stands in and
            // the first call reports the end.
            const Row row = m_current < m_rows.size() ? m_rows[m_current] : Row();
            data.setValue(QStringLiteral("SongArtist"), row.artist);
            data.setValue(QStringLiteral("SongTitle"), row.title);
            data.setValue(QStringLiteral("SongCategory"), row.category);
            data.setValue(QStringLiteral("SongDuration"), row.duration);
            data.setValue(QStringLiteral("SongFilename"), row.filename);
        });
        // Advances outside the guarded block, so a row whose values fail still moves the run
        // forward. With 3 songs m_rows holds 4 rows: calls one to three return false, and the
        // fourth gives 4 > 3 and ends the run.
        ++m_current;
        // The last row only marks the end: its call reports it and is not printed.
        return m_current > m_rows.size() - 1;
    });
}

// A false return leaves the rows and captions of an earlier load in place.
bool rpt_SongsIndex::LoadReport(Recordset songs, const QString& filter) {
    if (!songs.isOpen() || songs.recordCount() == 0) return false;
    songs.moveFirst();
    skipOnError(kSkip, [&] {
        setCaption(QStringLiteral("lblFilter"),
                   LangText(QStringLiteral("lblFilters")) + QStringLiteral(": ") + filter);
    });
    skipOnError(kSkip, [&] {
        setCaption(QStringLiteral("lblSongCount"), QString::number(songs.recordCount()) +
                                                       QStringLiteral(" ") +
                                                       LangText(QStringLiteral("Songs")));
    });
    m_rows = QVector<Row>(songs.recordCount() + 1);
    // The second bound keeps the closing row empty even if the recordset yields more songs than it
    // counted; if it yields fewer, the leftover rows stay blank.
    for (qint64 i = 0; !songs.eof() && i < m_rows.size() - 1; ++i, songs.moveNext()) {
        Row& row = m_rows[i];
        // Each value has its own guard, so one that fails leaves its own cell blank and the rest
        // of the song is still read.
        skipOnError(kSkip, [&] { row.artist = songs.text(QStringLiteral("fldARTISTNAME")); });
        skipOnError(kSkip, [&] { row.title = songs.text(QStringLiteral("fldTitle")); });
        skipOnError(kSkip, [&] {
            row.category =
                GetMusicTypeName(songs.value(QStringLiteral("fldCat1a")), QStringLiteral("snCat1"));
        });
        skipOnError(kSkip, [&] {
            const QVariant duration = songs.value(QStringLiteral("fldDuration"));
            // A missing duration stays blank instead of being converted to zero seconds.
            if (duration.isValid())
                row.duration = StringManipulation::SecondsToText(duration.toDouble());
        });
        skipOnError(kSkip, [&] { row.filename = songs.text(QStringLiteral("fldFilename")); });
        // Lets repaints and timers run during a long load, at rows 0, 200, 400 and so on, while
        // clicks and keys wait.
        if (i % 200 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

}  // namespace brivon
