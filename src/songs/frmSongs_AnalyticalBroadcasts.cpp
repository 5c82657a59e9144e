/*
 * Lists when one song was broadcast within a range of days, in a read-only grid bound straight to
 * a query on the main database. GetStatistics does the work in order: it writes the heading, binds
 * the grid, then adds the number of rows to the heading. The dates stay day numbers in the grid's
 * data and become text only when a delegate paints them. Both OK and closing unload the window, so
 * the caller has to fill it anew for each showing.
 */
#include "songs/frmSongs_AnalyticalBroadcasts.h"

#include <QCloseEvent>
#include <QPointer>
#include <QStyledItemDelegate>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "platform/DateFormat.h"
#include "platform/ui/DataGrid.h"

namespace brivon {

namespace {

QPointer<frmSongs_AnalyticalBroadcasts> g_instance;

constexpr const char* kSkip = "frmSongs_AnalyticalBroadcasts";

// The controls share the right edge 5760 (240 + 5520, and 4440 + 1320 for cmdOK), which leaves a
// margin of 240 in the window's 6000.
constexpr ControlPlace kPlaces[] = {
    {"lblStatisticalLabel", {240, 120, 5520, 600}, kAnchorSize, kAnchorNone},
    {"lblBroadsGrid", {240, 780, 5520, 300}, kAnchorSize, kAnchorNone},
    {"grdBroads", {240, 1080, 5520, 4320}, kAnchorSize, kAnchorSize},
    {"cmdOK", {4440, 5520, 1320, 420}, kAnchorFar, kAnchorFar},
};

// The history keeps day numbers; the grid shows them as date and time.
class DateTimeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override {
        if (!value.isValid() || value.isNull()) return {};
        return DateFormat::format(OleDate(value.toDouble()), QStringLiteral("General Date"));
    }
};

}  // namespace

frmSongs_AnalyticalBroadcasts* frmSongs_AnalyticalBroadcasts::instance() {
    return windowInstance(g_instance);
}
bool frmSongs_AnalyticalBroadcasts::loaded() { return isLoaded(g_instance); }

frmSongs_AnalyticalBroadcasts::frmSongs_AnalyticalBroadcasts() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmSongs_AnalyticalBroadcasts"));
    setWindowTitle(QStringLiteral("Song Analytical Broadcasts"));
    setModal(true);
    lblStatisticalLabel = new QLabel(this);
    lblStatisticalLabel->setObjectName(QStringLiteral("lblStatisticalLabel"));
    QFont bold = lblStatisticalLabel->font();
    bold.setBold(true);
    lblStatisticalLabel->setFont(bold);
    lblBroadsGrid = new QLabel(QStringLiteral("Broadcasts"), this);
    lblBroadsGrid->setObjectName(QStringLiteral("lblBroadsGrid"));
    grdBroads = new ui::DataGrid(this);
    grdBroads->setObjectName(QStringLiteral("grdBroads"));
    grdBroads->setEditable(false);
    // The view counts columns from 0 and the grid's own methods from 1, so this is the column
    // captioned in GetStatistics. A view does not take ownership of a delegate, hence the grid as
    // its parent.
    grdBroads->view()->setItemDelegateForColumn(0, new DateTimeDelegate(grdBroads));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    resizeToTwips(this, 6000, 6060);
    placeControls(this, kPlaces, &m_anchors);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetColors(this, true); });
}

// With from 3 May 14:00 and to 5 May 09:00, the list covers 3 May 00:00 up to, but not including,
// 6 May 00:00. The same day twice gives that whole day; a last day before the first gives no rows.
void frmSongs_AnalyticalBroadcasts::GetStatistics(qint32 song, const QString& caption, OleDate from,
                                                  OleDate to) {
    // The whole last day counts, up to the next day's midnight.
    const QDate first = from.date();
    const QDate last = to.date();
    const QString heading =
        caption + QStringLiteral("\n") +
        DateFormat::format(OleDate::fromDate(first), QLatin1String(DateFormat::kShortDate)) +
        QStringLiteral(" > ") +
        DateFormat::format(OleDate::fromDate(last), QLatin1String(DateFormat::kShortDate));
    // Shown without the number first, so that a heading stands even if a later step fails.
    lblStatisticalLabel->setText(heading);
    skipOnError(kSkip, [&] {
        // The limits are bound as day numbers, the form in which fldDateTime is compared. The
        // upper limit is open: a broadcast at 23:59 on the last day counts, one at the following
        // midnight does not.
        ui::GridQuery q;
        q.sql = QStringLiteral(
            "SELECT fldDateTime FROM snMusicBroadcasts WHERE SongID = :song AND fldDateTime >= "
            ":first "
            "AND fldDateTime < :after ORDER BY fldDateTime");
        q.binds.insert(QStringLiteral(":song"), song);
        q.binds.insert(QStringLiteral(":first"), OleDate::fromDate(first).value());
        q.binds.insert(QStringLiteral(":after"), OleDate::fromDate(last.addDays(1)).value());
        QString error;
        // A failed bind goes to SaveDEBUG only; caption, width and count are still set afterwards.
        if (!grdBroads->bind(MainConnection().database(), q, &error)) SaveDEBUG(error);
        // Replaces the field name as the column's heading with the label's text, as it stands
        // after ShowLocal ran in the constructor.
        grdBroads->setColumnCaption(1, lblBroadsGrid->text());
        // Eight tenths of the grid in whole pixels: 400 gives 320. The multiplication must come
        // first, as 8 / 10 alone is 0 in integers.
        grdBroads->setColumnWidth(1, grdBroads->width() * 8 / 10);
    });
    // Counts what the grid holds after binding, so it has to come last. It starts again from the
    // saved heading, which ends for 12 rows in " (12 ", the translated word and ")".
    skipOnError(kSkip, [&] {
        lblStatisticalLabel->setText(
            heading + QStringLiteral(" (") + QString::number(grdBroads->rowCount()) +
            QStringLiteral(" ") + LangText(QStringLiteral("lblBroadsGrid")) + QStringLiteral(")"));
    });
}

// accept ends the caller's modal loop before the window is unloaded.
void frmSongs_AnalyticalBroadcasts::cmdOK_Click() {
    accept();
    UnloadWindow(this);
}

// QDialog handles the close first, as the window must not be touched after it is unloaded.
void frmSongs_AnalyticalBroadcasts::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    UnloadWindow(this);
}

}  // namespace brivon
