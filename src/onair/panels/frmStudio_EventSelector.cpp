/*
 * Lets the presenter choose a commercial break, see its spots and insert it on a deck. Form_Load
 * must be called after construction: it binds the break list, moves to the next break and builds
 * the preview. PreviewSelectedSpots asks the break assembly service for the spots of the current
 * row and keeps them in m_spots and m_length, from which the second grid and the label are filled.
 * cmdOK_Click passes the key of the current break to the insertion service, with the deck number
 * taken from Tag. Services that are not installed are noted and their step is left out.
 */
#include "onair/panels/frmStudio_EventSelector.h"

#include <QFrame>
#include <QLabel>

#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "data/Connections.h"
#include "onair/engine/OnAirServices.h"
#include "onair/panels/StudioCommandServices.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon::onair {

namespace {

constexpr const char* kLoad = "in frmStudio_EventSelector.LoadBreakReference ";
constexpr const char* kPreview = "in frmStudio_EventSelector.PreviewSelectedSpots ";
constexpr const char* kQuiet = "frmStudio_EventSelector ";

constexpr int kW = 8400;
constexpr int kH = 6300;
// Controls inside frSpots are placed relative to the frame, the others relative to the window. The
// frame ends at 120 + 5280 = 5400, so cmdOK at 5580 lies below it, while cmdUp at 4560 lies
// inside.
constexpr ControlPlace kPlaces[] = {
    {"frSpots", {120, 120, 8160, 5280}},
    {"grdBreaks", {120, 240, 2400, 4200}},
    {"cmdUp", {120, 4560, 1170, 540}},
    {"cmdDown", {1350, 4560, 1170, 540}},
    {"lblSpotsPacket", {2700, 240, 5340, 900}},
    {"grdSpotPrev", {2700, 1200, 5340, 3900}},
    {"cmdOK", {5160, 5580, 1500, 540}},
    {"cmdCancel", {6780, 5580, 1500, 540}},
};

// Columns of the break list: AUID, the time as "HH:MM", start at once, packet position.
QString breakListSql() {
    // fldComBreak is a moment; its time of day is the break's time.
    const QString minutes =
        QStringLiteral("CAST(ROUND((fldComBreak - CAST(fldComBreak AS INTEGER)) * 1440) AS INTEGER)");
    // The fraction of the day times 1440 gives minutes: 0.75 becomes 1080 and "18:00". A fraction
    // just short of 1 rounds to 1440, which % 24 turns into "00:00" instead of "24:00". The sort
    // names the table, so it uses the stored moment and not the text alias of the same name. arg()
    // fills only the lowest marker, %1, in both places; a second arg() call would take the %02 of
    // printf for a marker.
    return QStringLiteral("SELECT AUID, printf('%02d:%02d', (%1 / 60) % 24, %1 % 60) AS "
                          "fldComBreak, fldStartImmediatelly, fldPacketPosition FROM "
                          "Com_BreakReference ORDER BY Com_BreakReference.fldComBreak, AUID")
        .arg(minutes);
}

}  // namespace

frmStudio_EventSelector::frmStudio_EventSelector(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmStudio_EventSelector"));
    setWindowTitle(QStringLiteral("AD PACKETS"));
    // The studio's dark face, whichever window opens it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QDialog#frmStudio_EventSelector, QFrame#frSpots "
                                 "{ background-color: #202020; } QLabel { color: white; }"));
    frSpots = new QFrame(this);
    frSpots->setObjectName(QStringLiteral("frSpots"));
    frSpots->setFrameShape(QFrame::StyledPanel);
    grdBreaks = new ui::DataGrid(frSpots);
    grdBreaks->setObjectName(QStringLiteral("grdBreaks"));
    grdSpotPrev = new ui::DataGrid(frSpots);
    grdSpotPrev->setObjectName(QStringLiteral("grdSpotPrev"));
    lblSpotsPacket = new QLabel(frSpots);
    lblSpotsPacket->setObjectName(QStringLiteral("lblSpotsPacket"));
    lblSpotsPacket->setWordWrap(true);
    auto button = [&](const char* name, const char* caption, QWidget* parent) {
        auto* b = new ui::EnhancedButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(QString::fromLatin1(caption));
        return b;
    };
    cmdUp = button("cmdUp", "Up", frSpots);
    cmdDown = button("cmdDown", "Down", frSpots);
    cmdOK = button("cmdOK", "OK", this);
    cmdCancel = button("cmdCancel", "Cancel", this);
    resizeToTwips(this, kW, kH);
    placeControls(this, kPlaces);

    grdSpotPrev->addStyle(QStringLiteral("ACTIVE"), {QColor(0, 90, 0), QColor(), true, {}});
    grdSpotPrev->addStyle(QStringLiteral("CONFLICT"), {QColor(200, 0, 0), QColor(), true, {}});
    grdSpotPrev->addStyle(QStringLiteral("CONFLICTREADY"), {QColor(200, 120, 0), QColor(), {}, {}});
    // Spot fields count from 0 and grid columns from 1, hence the + 1 here and in the preview.
    grdSpotPrev->setRowFormat([](ui::GridRowFormat& row) {
        row.setCellStyle(BreakSpots::fldSpotTitle + 1, QStringLiteral("ACTIVE"));
    });

    // Covers a row chosen in the grid itself. Code that moves the row blocks this signal and calls
    // the preview on its own, so the spots are not assembled twice.
    connect(grdBreaks, &ui::DataGrid::currentRowChanged, this, [this] { PreviewSelectedSpots(); });
    connect(cmdUp, &QAbstractButton::clicked, this, [this] { cmdUp_Click(); });
    connect(cmdDown, &QAbstractButton::clicked, this, [this] { cmdDown_Click(); });
    connect(cmdOK, &QAbstractButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QAbstractButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmStudio_EventSelector::~frmStudio_EventSelector() = default;

void frmStudio_EventSelector::Form_Load() {
    skipOnError(kQuiet, [&] { ShowLocal(this); });
    // The order matters: a break can only be selected once the list is bound, and the preview
    // reads the selected row.
    LoadBreakReference();
    SelectNextBreak();
    PreviewSelectedSpots();
}

void frmStudio_EventSelector::LoadBreakReference() {
    guarded(kLoad, [&] {
        ui::GridQuery query;
        query.sql = breakListSql();
        query.keyField = QStringLiteral("AUID");
        QString error;
        QSignalBlocker quiet(grdBreaks);
        // bind reports failure by its result; throwing turns that into an error the surrounding
        // scope handles. The captions below have their own scope and are still tried.
        if (!grdBreaks->bind(MainConnection().database(), query, &error))
            throw VbError(3146, QStringLiteral("DAO.Database"), error);
    });
    guarded(kLoad, [&] {
        grdBreaks->setColumnCaption(2, LangText(QStringLiteral("lblBreakTime")));
        grdBreaks->setColumnCaption(3, LangText(QStringLiteral("chkStartImmediately")));
        grdBreaks->setColumnCaption(4, LangText(QStringLiteral("lblPacketPosition")));
        // Column 1 is hidden but still needed: it holds the AUID that the selection, the preview
        // and the insertion read.
        for (int c : {1, 3, 4}) grdBreaks->setColumnVisible(c, false);
        grdBreaks->setColumnValueList(
            4, {{0, LangText(QStringLiteral("msgBreakEndsHere"))},
                {1, LangText(QStringLiteral("msgBreakOnTimePriority"))},
                {2, LangText(QStringLiteral("msgBreakStartsHere"))}});
    });
}

void frmStudio_EventSelector::SelectNextBreak() {
    skipOnError(kQuiet, [&] {
        const auto& next = breakAssembly().GetNextBreakTime;
        if (!next) {
            noteAbsent(kBreakAssembly);
            return;
        }
        OleDate at;
        const qint32 id = next(Clock::nowOle(), at);
        // An id of 0 means there is no next break, and the current row stays as it is.
        if (id == 0) return;
        QSignalBlocker quiet(grdBreaks);
        grdBreaks->moveToValue(1, id);
    });
}

void frmStudio_EventSelector::PreviewSelectedSpots() {
    OleDate start;
    // Emptied first, so without a current row, without the service or after an error the preview
    // shows no spots and not those of the break before.
    m_length = 0;
    m_spots = BreakSpots{};
    guarded(kPreview, [&] {
        if (grdBreaks->currentPosition() == 0) return;
        const auto& assemble = breakAssembly().GetSpotBreakRecordset;
        if (!assemble) {
            noteAbsent(kBreakAssembly);
            return;
        }
        bool startImmediately = false;
        const std::optional<BreakSpots> list =
            assemble(grdBreaks->currentValue(1).toInt(), Clock::nowOle(), start, startImmediately,
                     m_length, true, false);
        // No result leaves the empty list set above, and the grid then gets 0 rows.
        if (list) m_spots = *list;
    });
    guarded(kPreview, [&] {
        grdSpotPrev->clearColumns();
        const QStringList names = BreakSpots::fieldNames();
        for (const QString& n : names) grdSpotPrev->addColumn(n, n);
        // The grid reads from the member when it needs a row, so m_spots must outlive this call.
        // Position 1 is list index 0; a position past the end yields an empty row and sets
        // nothing.
        grdSpotPrev->setRowValues([this](int position, ui::GridRowValues& values) {
            const QVariantList& row = m_spots.rows.value(position - 1);
            for (int c = 0; c < row.size(); ++c) values.set(c + 1, row[c]);
        });
        grdSpotPrev->setRowCount(m_spots.recordCount());
        // All fields become columns so that their numbers match the spot fields; only title and
        // alias are shown.
        for (int c = 1; c <= names.size(); ++c)
            grdSpotPrev->setColumnVisible(
                c, c == BreakSpots::fldSpotTitle + 1 || c == BreakSpots::fldFileAlias + 1);
        grdSpotPrev->setColumnCaption(BreakSpots::fldSpotTitle + 1,
                                      LangText(QStringLiteral("Title")));
        grdSpotPrev->setColumnCaption(BreakSpots::fldFileAlias + 1,
                                      LangText(QStringLiteral("Alias")));
    });
    guarded(kPreview, [&] {
        // Runs in its own scope, so the label is renewed even when the grid part failed. A start
        // of 0 means no play time is known, and the time is left blank.
        lblSpotsPacket->setText(
            DateFormat::format(Clock::nowOle(), QString::fromLatin1(DateFormat::kLongDate)) +
            u'\n' + LangText(QStringLiteral("capExactPlayTime")) + u':' +
            (start.value() == 0 ? QString() : DateFormat::format(start, QStringLiteral("dd/mm/yyyy hh:nn:ss"))) +
            u'\n' + LangText(QStringLiteral("Duration")) + QStringLiteral(": ") +
            StringManipulation::SecondsToCueText(m_length));
    });
}

void frmStudio_EventSelector::cmdUp_Click() {
    skipOnError(kQuiet, [&] {
        const int p = grdBreaks->currentPosition();
        // Position 0 means no current row and 1 is the first, so there is nothing above either of
        // them.
        if (p > 1) {
            QSignalBlocker quiet(grdBreaks);
            grdBreaks->setCurrentPosition(p - 1);
        }
    });
    PreviewSelectedSpots();
}

void frmStudio_EventSelector::cmdDown_Click() {
    skipOnError(kQuiet, [&] {
        const int p = grdBreaks->currentPosition();
        // With 3 rows, position 3 stays where it is. From position 0 in a filled list the first
        // press goes to row 1.
        if (p < grdBreaks->rowCount()) {
            QSignalBlocker quiet(grdBreaks);
            grdBreaks->setCurrentPosition(p + 1);
        }
    });
    PreviewSelectedSpots();
}

bool frmStudio_EventSelector::cmdOK_Click() {
    // Without a current break there is nothing to insert; false tells the caller that the window
    // is still open.
    if (grdBreaks->currentPosition() == 0) return false;
    const auto& insert = studioCommandServices().InsertSpotsList;
    if (!insert) {
        noteAbsent(kEventScheduler);
        Message(QString::fromUtf8(kEventScheduler) + QStringLiteral(": ") + kSubsystemAbsent);
        return false;
    }
    bool inserted = false;
    // A failed insertion is reported and the window stays open.
    guarded("in frmStudio_EventSelector.cmdOK_Click ", [&] {
        // An empty or unreadable Tag gives deck 0, so whoever opens the window must set it before
        // OK.
        const qint16 deck = qint16(Tag.trimmed().toInt());
        insert(grdBreaks->currentValue(1), Clock::nowOle(), deck, 0);
        // Reached only when insert did not throw; the flag carries the success out of the error
        // scope.
        inserted = true;
    });
    if (!inserted) return false;
    accept();
    return true;
}

// Leaves without calling the insertion service.
void frmStudio_EventSelector::cmdCancel_Click() { reject(); }

}  // namespace brivon::onair
