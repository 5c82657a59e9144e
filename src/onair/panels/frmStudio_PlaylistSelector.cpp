/*
 * Lets the user choose a stored playlist, look at its contents and put it into the running order.
 * Showing the window runs GetConnected, which binds the playlists to the MSH grid; a click there
 * previews the row in grdPlaylist and fills the text beside it. Insert and Replace both lead to
 * insertPlaylist, which has the engine clear decks, hands the playlist to the events object at the
 * position the engine gave, and then has the next deck prepared. The hidden grid columns carry the
 * id and the notes that the later steps read.
 */
#include "onair/panels/frmStudio_PlaylistSelector.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QProgressBar>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/WindowGeometry.h"
#include "data/Connections.h"
#include "data/PlaylistPreview.h"
#include "onair/panels/PlaylistRowStyles.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/StudioEvents.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon::onair {

namespace {

// Column numbers start at 1 and follow the order of the SELECT in GetConnected: fldTitle is 1 and
// AUID is 6. Change the two together, or the wrong column is read as the id.
enum Column { kTitle = 1, kTotalTime, kAdminName, kComments, kAutomated, kId };

// Twips within each control's own parent. lblPleaseWait and ProgressBar1 are therefore measured
// inside frWait, which sits centred: 3720 + 3600 + 3720 is the window's 11040.
constexpr ControlPlace kPlaces[] = {
    {"lblPlaylistSelector", {0, 0, 11040, 420}},
    {"MSH", {120, 540, 5160, 5700}},
    {"ShortcutCaption1", {5400, 540, 5520, 300}},
    {"lblQAPreview", {5400, 900, 5520, 300}},
    {"lblPreviewData", {5400, 1230, 5520, 720}},
    {"grdPlaylist", {5400, 2010, 5520, 4230}},
    {"chkRandomOrder", {120, 6420, 2400, 600}},
    {"cmdAdd", {4680, 6420, 2000, 600}},
    {"cmdReplace", {6800, 6420, 2000, 600}},
    {"cmdCancel", {8920, 6420, 2000, 600}},
    {"frWait", {3720, 2760, 3600, 1200}},
    {"lblPleaseWait", {120, 120, 3360, 420}},
    {"ProgressBar1", {120, 660, 3360, 300}},
};

QString T(const char* key) { return LangText(QString::fromLatin1(key)); }

ui::EnhancedButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new ui::EnhancedButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* makeLabel(QWidget* parent, const char* name, const char* caption) {
    auto* l = new QLabel(QString::fromLatin1(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

// Keeps references to the engine and the events object, so both must outlive this window. The list
// is not read here but at the first showing.
frmStudio_PlaylistSelector::frmStudio_PlaylistSelector(StudioEngine& engine, StudioEvents& events,
                                                       QWidget* parent)
    : QDialog(parent), m_engine(engine), m_events(events) {
    setObjectName(QStringLiteral("frmStudio_PlaylistSelector"));
    setWindowTitle(QStringLiteral("Playlist Selector"));
    lblPlaylistSelector = makeLabel(this, "lblPlaylistSelector", "Playlist Selector");
    lblPlaylistSelector->setProperty("TypeName", QStringLiteral("ShortcutCaption"));
    ShortcutCaption1 = makeLabel(this, "ShortcutCaption1", "");
    MSH = new ui::DataGrid(this);
    MSH->setObjectName(QStringLiteral("MSH"));
    lblQAPreview = makeLabel(this, "lblQAPreview", "Preview");
    lblPreviewData = makeLabel(this, "lblPreviewData", "");
    lblPreviewData->setWordWrap(true);
    lblPreviewData->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grdPlaylist = new QTableView(this);
    grdPlaylist->setObjectName(QStringLiteral("grdPlaylist"));
    applyPlaylistRowStyles(grdPlaylist);
    chkRandomOrder = makeButton(this, "chkRandomOrder", "Random Order");
    chkRandomOrder->setKind(ui::EnhancedButton::Kind::Toggle);
    chkRandomOrder->setShowsState(true);
    cmdAdd = makeButton(this, "cmdAdd", "Insert");
    cmdReplace = makeButton(this, "cmdReplace", "Replace");
    cmdCancel = makeButton(this, "cmdCancel", "Cancel");
    frWait = new QFrame(this);
    frWait->setObjectName(QStringLiteral("frWait"));
    static_cast<QFrame*>(frWait)->setFrameShape(QFrame::Box);
    frWait->setAutoFillBackground(true);
    // The label and the bar are children of frWait, so showing or hiding the frame takes them
    // along.
    lblPleaseWait = makeLabel(frWait, "lblPleaseWait", "Please Wait");
    auto* bar = new QProgressBar(frWait);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    // Equal limits turn a QProgressBar into a busy indicator, as the preview reports no progress
    // to show.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    ProgressBar1 = bar;
    resizeToTwips(this, 11040, 7140);
    placeControls(this, kPlaces);
    // Hidden explicitly, since a child widget would otherwise appear together with the window.
    frWait->hide();
    // 500 twips at 15 to the pixel; integer division makes it 33 pixels.
    MSH->setRowHeight(500 / 15);
    connect(MSH, &ui::DataGrid::clicked, this, [this] { MSH_Click(); });
    connect(cmdAdd, &QAbstractButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdReplace, &QAbstractButton::clicked, this, [this] { cmdReplace_Click(); });
    connect(cmdCancel, &QAbstractButton::clicked, this, [this] { cmdCancel_Click(); });
    guarded("in Brivon01_Studio.frmStudio_PlaylistSelector.Form_Load ", [&] {
        ShowLocal(this);
        QCoreApplication::processEvents();
    });
}

// Reads the list without a title filter, so playlists saved since the last showing appear.
void frmStudio_PlaylistSelector::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded("in Brivon01_Studio.frmStudio_PlaylistSelector.Form_Activate ",
            [&] { GetConnected(); });
}

void frmStudio_PlaylistSelector::GetConnected(const QString& titleStart) {
    ui::GridQuery query;
    query.sql = QStringLiteral(
        "SELECT fldTitle, fldTotalTime, fldAdminName, fldComments, fldAutomated, AUID "
        "FROM Playlists_Titles WHERE fldTitle LIKE :pattern ESCAPE '\\' ORDER BY fldTitle");
    // The text is the beginning of a title: its own wildcards count as plain characters.
    QString start = titleStart;
    // The backslash has to be doubled first. Done last, it would also double the ones just put
    // before % and _, and these would act as wildcards again. The text 50%_a ends up as the
    // pattern 50\%\_a% once the closing wildcard is added.
    start.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("%"), QLatin1String("\\%"))
        .replace(QLatin1String("_"), QLatin1String("\\_"));
    query.binds.insert(QStringLiteral(":pattern"), start + QLatin1Char('%'));
    query.keyField = QStringLiteral("AUID");
    // Kept out of sight while rows, captions and widths change; both the error path and the normal
    // end show it again.
    MSH->hide();
    QString error;
    if (!MSH->bind(MainConnection().database(), query, &error)) {
        ShowMessageBox(QStringLiteral("BrivonRadio encountered a Playlist Database error:\r\n"
                                      "The Brivon Database Engine returned:\r\n") +
                           error,
                       App::title(), MsgIcon::Critical);
        // The list comes back, as it was, after the message.
        MSH->show();
        return;
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    MSH->setColumnCaption(kTitle, T("PlayListTitle"));
    MSH->setColumnCaption(kTotalTime, T("Duration"));
    MSH->setColumnCaption(kAdminName, T("Epimeleia"));
    MSH->setColumnCaption(kComments, T("Comments"));
    // Hidden columns still answer value(), which MSH_Click uses for the notes and insertPlaylist
    // for the id.
    for (int c : {kAutomated, kId, kAdminName, kComments}) MSH->setColumnVisible(c, false);
    // Eight tenths for the title and two for the time, less the room of the scroll bar.
    const int w = MSH->width() - 24;
    // At 15 twips to the pixel the 5160 wide grid is 344 pixels; less 24 that leaves 320, split
    // into 256 and 64.
    MSH->setColumnWidth(kTitle, int(w * 0.8));
    MSH->setColumnWidth(kTotalTime, int(w * 0.2));
    MSH->show();
}

// Data rows count from 1, so a position of 0 or less means that no playlist is chosen and the old
// preview stays.
void frmStudio_PlaylistSelector::MSH_Click() {
    skipOnError("frmStudio_PlaylistSelector.MSH_Click ", [&] {
        const int row = MSH->currentPosition();
        if (row <= 0) return;
        frWait->show();
        frWait->raise();
        // Lets the wait frame be painted before the preview, which runs on this same thread and
        // holds up drawing until it returns.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        PreviewPlaylistToGrid(MSH->value(row, kId).toInt(), grdPlaylist);
        lblPreviewData->setText(T("Epimeleia") + QStringLiteral(": ") +
                                MSH->value(row, kAdminName).toString() + QStringLiteral("\r\n") +
                                T("Comments") + QStringLiteral(": ") +
                                MSH->value(row, kComments).toString());
        QCoreApplication::processEvents();
        frWait->hide();
    });
}

// Shared by Insert (true) and Replace (false); the flag picks the location text for error reports
// and tells the engine how to clear the decks.
void frmStudio_PlaylistSelector::insertPlaylist(bool afterPlaylist) {
    const char* location = afterPlaylist ? "in Brivon01_Studio.frmStudio_PlaylistSelector.cmdAdd_Click "
                                         : "in Brivon01_Studio.frmStudio_PlaylistSelector.cmdReplace_Click ";
    const int row = MSH->currentPosition();
    const QVariant id = row > 0 ? MSH->value(row, kId) : QVariant();
    // Checked before the engine is touched: with no row, or with a null, blank, zero or
    // non-numeric id, the decks stay as they are and the window stays open.
    if (!id.isValid() || id.toString().trimmed().isEmpty() || id.toLongLong() == 0) return;
    // The order matters, as ClearDecksForManual yields the position that InsertPlaylist needs, and
    // the next deck is prepared after the playlist is in. The 1 remains if the engine call throws
    // before giving a position.
    qint16 first = 1;
    guarded(location, [&] { first = m_engine.ClearDecksForManual(afterPlaylist); });
    guarded(location, [&] {
        m_events.InsertPlaylist(id, first, chkRandomOrder->value() ? 1 : 0, false);
    });
    guarded(location, [&] {
        QCoreApplication::processEvents();
        m_engine.PrepaireNextDeck();
    });
    hide();
}

}  // namespace brivon::onair
