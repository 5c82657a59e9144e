/*
 * Draws the preview engine's state in a window and passes the user's clicks back to the engine.
 * The engine's signals lead to the show methods, which copy its labels, countdown, sweeper panel
 * and progress into the widgets and tell the two grid models to refresh; the models read the
 * engine's decks each time the view asks for a cell. The engine must therefore exist before the
 * widgets are built, and the widgets before the signals are connected. One window is shared
 * through instance(): its close box hides it and empties the engine, and unload() deletes it.
 * showModal() runs a local event loop that ends when the window is hidden.
 */
#include "playlists/preview/frmPlaylists_PreviewStudio.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "platform/ui/Conversions.h"
#include "playlists/PlaylistRows.h"
#include "playlists/frmPlaylists_Editor.h"

namespace brivon::playlists {

using namespace onair;
using StringManipulation::SecondsToCueText;
using StringManipulation::SecondsToText;

namespace {

// Both steps of a skip report their errors under this one name.
constexpr const char* kSkipClick = "in Brivon01_Studio.frmStudio.cmdSkipTrack_Click ";

// The window at its design size (twips); the panels' children relative to their panel.
constexpr ControlPlace kPlaces[] = {
    {"lblPreviewTitle", {2565, 180, 8955, 600}},
    {"frMainOnAir", {360, 945, 11325, 1995}},
    {"lblOnAirName", {630, 60, 7830, 405}},
    {"lblOnAirTitle", {630, 360, 7815, 435}},
    {"lblThisType", {630, 780, 7845, 240}},
    {"lblIntro_Remain", {8955, 90, 2580, 330}},
    {"lblTimeLeft", {8940, 240, 1740, 750}},
    {"lblMilli", {10680, 300, 345, 435}},
    {"lblTotalTime", {120, 1140, 2175, 315}},
    {"lblAllTime", {480, 1320, 1635, 495}},
    {"lblThisLength", {2280, 1140, 1500, 210}},
    {"lblThisDuration", {2475, 1305, 735, 345}},
    {"blmetaval", {3240, 1350, 585, 375}},
    {"lblThesi", {3870, 1140, 1200, 255}},
    {"lblPosition", {4170, 1320, 975, 345}},
    {"Label3", {5310, 90, 2100, 825}},  // wider: the general date-time text fits whole
    {"Timet", {7500, 1110, 1950, 600}},
    {"lblDayDisplay", {9750, 1110, 1380, 270}},
    {"lblDate", {9750, 1350, 1380, 285}},
    {"ProgressBar1", {60, 1710, 11175, 165}},
    {"grdPlaylist", {360, 3150, 5685, 6540}},
    {"lblNoSweepersScheduled", {7335, 5355, 3195, 960}},
    {"frSweeper", {6075, 3150, 5625, 5190}},
    {"lblSweeperWarning", {90, 60, 3195, 285}},
    {"lblSwPosition", {90, 360, 5355, 285}},
    {"lblSweeperTit", {90, 660, 4575, 255}},
    {"lblSweeperProducer", {90, 870, 4575, 255}},
    {"lblNextSweeper", {105, 1260, 5280, 285}},
    {"lblNextSweeperTitle", {105, 1500, 5280, 285}},
    {"grdSweepers", {30, 2160, 5475, 2865}},
    {"cmdSkipTrack", {6120, 8430, 1425, 1305}},
    {"cmdNextSWPreview", {7560, 8430, 2685, 1305}},
    {"cmdLast5Sec", {10260, 8430, 1425, 1305}},
};

// Gives the place of a sweeper or voice track as a suffix, and nothing for other kinds. Zero and
// up is a time in seconds; -1 to -4 pick a named place, so -2 gives the text of IntroOfSong. The
// whole number is compared with the original, so -2.5, like -7, matches no name and leaves a bare
// " @".
QString placeText(const DeckTable& d, int r) {
    const qint32 kind = d.whole(Kind, r);
    if (kind != kSweeper && kind != kVoiceTrack) return QString();
    const double place = d.number(SweeperTimePos, r);
    if (place >= 0) return QStringLiteral(" @") + SecondsToText(place);
    static const char* const kKeys[] = {"StartOfSong", "IntroOfSong", "EndOfSong", "BridgeAtEnd"};
    const int code = int(-place);
    if (place == -code && code >= 1 && code <= 4)
        return QStringLiteral(" @") + LangText(QString::fromLatin1(kKeys[code - 1]));
    return QStringLiteral(" @");
}

// Styles of a row kind in the song and duration cells.
struct RowStyle {
    // An invalid QVariant means no colour of its own: the model returns it as it is and the view
    // paints its default.
    QVariant background, foreground;
    bool bold = false;
};
RowStyle styleOf(qint32 kind) {
    switch (kind) {
        case kJingle:
            return {QColor(232, 230, 255), {}};
        case kCommercial:
            return {QColor(255, 232, 232), {}};
        case kSweeper:
        case kVoiceTrack:
            return {QColor(255, 255, 223), {}};
        case kBreakRow:
            return {QColor(128, 0, 0), QColor(255, 255, 255), true};
        default:
            return {};
    }
}

// A QPointer turns null by itself when the window is deleted, so no stale pointer is left after
// unload().
QPointer<frmPlaylists_PreviewStudio> g_preview;

}  // namespace

// ---- grids ----------------------------------------------------------------------------------

PreviewGridModel::PreviewGridModel(PreviewEngine* engine, QObject* parent)
    : QAbstractTableModel(parent), m_engine(engine) {}

int PreviewGridModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, hence 0 for a valid parent. The count is the one stored by
    // refresh(), not the engine's live one: a view must not see the row count change outside a
    // model reset.
    return parent.isValid() ? 0 : m_rows;
}

void PreviewGridModel::refresh() {
    const int rows = m_engine->gridRows();
    // A changed count needs a full reset; with the same count a repaint of the three columns is
    // enough, which keeps the scroll position. An empty grid that stays empty emits nothing, since
    // index(-1, 2) would be no valid cell.
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    } else if (m_rows > 0) {
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, 2));
    }
}

QString PreviewGridModel::timeText(const DeckTable& d, int r) {
    const QVariant t = d.cell(AirTime, r);
    if (!DateFormat::IsDate(t)) return QStringLiteral("n/a");
    return StringManipulation::TimeText(t);
}

QString PreviewGridModel::songText(const DeckTable& d, int r) {
    // The number is the deck's, not the grid row's: deck 3 by artist A with title B reads "3 - A -
    // B", followed by its place if it is a sweeper or voice track.
    return QString::number(r) + QStringLiteral(" - ") + d.text(Artist, r) + QStringLiteral(" - ") +
           d.text(Title, r) + placeText(d, r);
}

QVariant PreviewGridModel::data(const QModelIndex& index, int role) const {
    // The view asks for many roles per cell while it paints; only these have an answer.
    if (!index.isValid() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::ForegroundRole &&
         role != Qt::BackgroundRole && role != Qt::FontRole))
        return {};
    const DeckTable& d = m_engine->Decks();
    // Deck 0 is the item on air and is shown by the labels above, so grid row 0 stands for deck 1.
    const int r = index.row() + 1;
    QVariant out;
    // A row that cannot be read keeps what the grid had.
    skipOnError("frmPlaylists_PreviewStudio.grdPlaylist_UnboundReadData ", [&] {
        const RowStyle style = styleOf(d.whole(Kind, r));
        switch (role) {
            case Qt::DisplayRole:
            case Qt::ToolTipRole:
                out = index.column() == 0   ? timeText(d, r)
                      : index.column() == 1 ? songText(d, r)
                                            : SecondsToText(d.number(PlayLength, r));
                break;
            case Qt::ForegroundRole:
                if (index.column() == 0)
                    out = QColor(255, 255, 0);
                else
                    out = style.foreground;
                break;
            case Qt::BackgroundRole:
                // The yellow time reads on a dark ground.
                out = index.column() == 0 ? QVariant(QColor(64, 64, 64)) : style.background;
                break;
            case Qt::FontRole:
                if (index.column() > 0 && style.bold) {
                    QFont f;
                    f.setBold(true);
                    out = f;
                }
                break;
            default:
                break;
        }
    });
    return out;
}

PreviewSweeperModel::PreviewSweeperModel(PreviewEngine* engine, QObject* parent)
    : QAbstractTableModel(parent), m_engine(engine) {}

int PreviewSweeperModel::rowCount(const QModelIndex& parent) const {
    // The row count is fixed at sweeper decks 1 to 9, filled or not, so refresh() can do with
    // dataChanged and never needs a reset.
    return parent.isValid() ? 0 : 9;
}

void PreviewSweeperModel::refresh() { Q_EMIT dataChanged(index(0, 0), index(8, 1)); }

QVariant PreviewSweeperModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const DeckTable& s = m_engine->SweeperDecks();
    const int r = index.row() + 1;
    QVariant out;
    skipOnError("frmPlaylists_PreviewStudio.grdSweepers_UnboundReadData ", [&] {
        if (role == Qt::DisplayRole) {
            if (index.column() == 0) {
                out = s.text(Title, r);
            } else {
                // The stored position counts from the beginning of the file, while the cell counts
                // from where the song on deck 0 starts: position 45 with a StartPos of 5 shows as
                // 40 seconds. Zero or a negative position leaves the cell blank.
                const double start = s.number(SweeperTimePos, r);
                out = start > 0 ? SecondsToCueText(start - m_engine->Decks().number(StartPos, 0))
                                : QString();
            }
        } else if (role == Qt::ForegroundRole) {
            // Yellow on the black ground; the start times dark on their light green.
            out = index.column() == 1 ? QColor(0, 0, 0) : QColor(255, 255, 0);
        } else if (role == Qt::BackgroundRole) {
            out = index.column() == 1 ? QColor(176, 215, 193) : QColor(0, 0, 0);
        } else if (role == Qt::FontRole && index.column() == 1) {
            QFont f;
            f.setBold(true);
            out = f;
        }
    });
    return out;
}

// ---- window ---------------------------------------------------------------------------------

frmPlaylists_PreviewStudio* frmPlaylists_PreviewStudio::instance() {
    return windowInstance(g_preview);
}
bool frmPlaylists_PreviewStudio::isLoaded() { return brivon::isLoaded(g_preview); }
// Deleting a null pointer does nothing, so this may be called when no window is loaded.
void frmPlaylists_PreviewStudio::unload() { delete g_preview.data(); }

frmPlaylists_PreviewStudio::frmPlaylists_PreviewStudio(QWidget* parent)
    : QWidget(parent, Qt::Window), m_engine(std::make_unique<PreviewEngine>()) {
    setObjectName(QStringLiteral("frmPlaylists_PreviewStudio"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The models made in build() take the engine's pointer, which the initializer list has already
    // created. The connections come after it because the show methods write to widgets that
    // build() makes.
    build();
    connect(m_engine.get(), &PreviewEngine::decksShown, this, [this] { showDecks(); });
    connect(m_engine.get(), &PreviewEngine::countdownShown, this, [this] { showCountdown(); });
    connect(m_engine.get(), &PreviewEngine::sweepersShown, this, [this] { showSweepers(); });
    connect(m_engine.get(), &PreviewEngine::enabledShown, this, [this] { showEnabled(); });
    connect(m_engine.get(), &PreviewEngine::progressShown, this, [this] { showProgress(); });
    ShowLocal(this);
    // Nothing has been signalled yet, so the first drawing is done by hand; the clock would
    // otherwise show its placeholder text until the first tick a second later.
    tmrDateTime_Timer();
    showDecks();
    showSweepers();
}

frmPlaylists_PreviewStudio::~frmPlaylists_PreviewStudio() {
    // The engine is a member, so it is destroyed before the QWidget base drops its connections.
    // Cutting them here keeps a signal sent during the engine's teardown from calling the show
    // methods of a window already half gone.
    disconnect(m_engine.get(), nullptr, this, nullptr);
}

void frmPlaylists_PreviewStudio::build() {
    setWindowTitle(QStringLiteral("Preview Studio"));
    // The object names matter beyond lookup: they match the entries of kPlaces, and the style
    // sheets below select the frames by them. The parent matters too, as a child's place is
    // relative to its panel.
    auto label = [](QWidget* parent, const char* name, const QString& text) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    lblPreviewTitle = label(this, "lblPreviewTitle", QStringLiteral("Sweeper"));
    lblPreviewTitle->setWordWrap(true);
    frMainOnAir = new QFrame(this);
    frMainOnAir->setObjectName(QStringLiteral("frMainOnAir"));
    frMainOnAir->setAutoFillBackground(true);
    frMainOnAir->setStyleSheet(QStringLiteral("#frMainOnAir { background: rgb(159, 163, 144); }"));
    lblOnAirName = label(frMainOnAir, "lblOnAirName", QString());
    lblOnAirTitle = label(frMainOnAir, "lblOnAirTitle", QStringLiteral("TITLE OF SONG"));
    lblThisType = label(frMainOnAir, "lblThisType", QStringLiteral("CATEGORY"));
    lblIntro_Remain = label(frMainOnAir, "lblIntro_Remain", QStringLiteral("Remaining Time"));
    lblTimeLeft = label(frMainOnAir, "lblTimeLeft", QStringLiteral("00:00"));
    lblMilli = label(frMainOnAir, "lblMilli", QStringLiteral(":0"));
    QFont big = lblTimeLeft->font();
    big.setPointSize(20);
    big.setBold(true);
    lblTimeLeft->setFont(big);
    lblTotalTime = label(frMainOnAir, "lblTotalTime", QStringLiteral("Playlist Duration:"));
    lblAllTime = label(frMainOnAir, "lblAllTime", QStringLiteral("00:00:00"));
    lblThisLength = label(frMainOnAir, "lblThisLength", QStringLiteral("Duration:"));
    lblThisDuration = label(frMainOnAir, "lblThisDuration", QStringLiteral("00:00"));
    blmetaval = label(frMainOnAir, "blmetaval", QStringLiteral("Varied"));
    blmetaval->hide();
    lblThesi = label(frMainOnAir, "lblThesi", QStringLiteral("Position:"));
    lblPosition = label(frMainOnAir, "lblPosition", QStringLiteral("00:00:0"));
    Label3 = label(frMainOnAir, "Label3", QString());
    Timet = label(frMainOnAir, "Timet", QStringLiteral("00:00:00"));
    lblDayDisplay = label(frMainOnAir, "lblDayDisplay", QString());
    lblDate = label(frMainOnAir, "lblDate", QStringLiteral("00/00/00"));
    ProgressBar1 = new QProgressBar(frMainOnAir);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    grdPlaylist = new QTableView(this);
    grdPlaylist->setObjectName(QStringLiteral("grdPlaylist"));
    m_gridModel = new PreviewGridModel(m_engine.get(), this);
    // The model is set before the column settings, because widths and the stretch mode apply to
    // header sections, which exist only once the model has supplied its columns.
    grdPlaylist->setModel(m_gridModel);
    grdPlaylist->horizontalHeader()->hide();
    grdPlaylist->verticalHeader()->hide();
    grdPlaylist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPlaylist->setWordWrap(true);
    grdPlaylist->verticalHeader()->setDefaultSectionSize(ui::twipsToPixels(500));
    // The song column takes what the time (82) and duration (69) columns leave.
    grdPlaylist->setColumnWidth(0, 82);
    grdPlaylist->setColumnWidth(2, 69);
    grdPlaylist->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    lblNoSweepersScheduled = label(this, "lblNoSweepersScheduled", QStringLiteral("Sweeper"));
    frSweeper = new QFrame(this);
    frSweeper->setObjectName(QStringLiteral("frSweeper"));
    // The selectors limit the colours to this frame and the labels inside it; the sweeper grid
    // gets its own sheet.
    frSweeper->setStyleSheet(QStringLiteral(
        "#frSweeper { background: rgb(64, 64, 64); } #frSweeper QLabel { color: white; }"));
    lblSweeperWarning = label(frSweeper, "lblSweeperWarning", QStringLiteral("Sweeper"));
    lblSwPosition = label(frSweeper, "lblSwPosition", QStringLiteral("000.00 sec"));
    lblSweeperTit = label(frSweeper, "lblSweeperTit", QStringLiteral("Title"));
    lblSweeperProducer = label(frSweeper, "lblSweeperProducer", QStringLiteral("Producer"));
    lblNextSweeper = label(frSweeper, "lblNextSweeper", QStringLiteral("Next Sweeper"));
    lblNextSweeperTitle = label(frSweeper, "lblNextSweeperTitle", QStringLiteral("Next Sweeper"));
    grdSweepers = new QTableView(frSweeper);
    grdSweepers->setObjectName(QStringLiteral("grdSweepers"));
    m_sweeperModel = new PreviewSweeperModel(m_engine.get(), this);
    grdSweepers->setModel(m_sweeperModel);
    grdSweepers->horizontalHeader()->hide();
    grdSweepers->verticalHeader()->hide();
    grdSweepers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSweepers->setStyleSheet(
        QStringLiteral("QTableView { background: black; color: rgb(255, 255, 0); }"));
    grdSweepers->setColumnWidth(1, 98);
    grdSweepers->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    frSweeper->hide();

    cmdSkipTrack = button("cmdSkipTrack", QStringLiteral("NEXT"));
    cmdNextSWPreview = button("cmdNextSWPreview", QStringLiteral("NEXT SW/VT PREVIEW"));
    cmdLast5Sec = button("cmdLast5Sec", QStringLiteral("LAST 5\""));
    cmdNextSWPreview->setEnabled(false);

    resizeToTwips(this, 12030, 10020);
    // This has to follow the creation of all controls named in kPlaces. A new control needs an
    // entry there as well.
    placeControls(this, kPlaces, &m_anchors);

    // Buttons and their handlers, one table.
    struct Command {
        QPushButton* button;
        void (frmPlaylists_PreviewStudio::*handler)();
    };
    const Command commands[] = {
        {cmdSkipTrack, &frmPlaylists_PreviewStudio::cmdSkipTrack_Click},
        {cmdNextSWPreview, &frmPlaylists_PreviewStudio::cmdNextSWPreview_Click},
        {cmdLast5Sec, &frmPlaylists_PreviewStudio::cmdLast5Sec_Click},
    };
    // The handler is copied into the lambda because the table is local and gone when build()
    // returns. The lambda also drops the checked flag that clicked() carries, which the handlers
    // do not take.
    for (const Command& c : commands)
        connect(c.button, &QPushButton::clicked, this, [this, h = c.handler] { (this->*h)(); });

    tmrDateTime = new QTimer(this);
    tmrDateTime->setInterval(1000);
    connect(tmrDateTime, &QTimer::timeout, this, &frmPlaylists_PreviewStudio::tmrDateTime_Timer);
    tmrDateTime->start();
}

// ---- handlers -------------------------------------------------------------------------------

void frmPlaylists_PreviewStudio::cmdSkipTrack_Click() {
    // A disabled button sends no clicks, so this check matters for direct calls of the handler.
    if (!cmdSkipTrack->isEnabled()) return;
    // The sweepers stop first, as they play over the song that is about to leave. The two steps
    // are guarded apart so that an error in the first does not prevent the skip. The skip itself
    // may run later, if the engine is in the middle of a switch or tick.
    guarded(kSkipClick, [&] { m_engine->engine().SWStopAllSweepers(true); });
    guarded(kSkipClick, [&] { m_engine->SkipTrack(); });
}

void frmPlaylists_PreviewStudio::cmdNextSWPreview_Click() { m_engine->cmdNextSWPreview(); }

void frmPlaylists_PreviewStudio::cmdLast5Sec_Click() { m_engine->cmdLast5Sec(); }

void frmPlaylists_PreviewStudio::tmrDateTime_Timer() {
    skipOnError("frmPlaylists_PreviewStudio.tmrDateTime_Timer ", [&] {
        // One reading of the clock serves all three labels, so time, date and day agree even at
        // midnight.
        const OleDate now = Clock::nowOle();
        Timet->setText(DateFormat::format(now, QStringLiteral("hh:mm:ss")));
        lblDate->setText(DateFormat::format(now, QStringLiteral("Medium Date")));
        lblDayDisplay->setText(DateFormat::format(now, QStringLiteral("dddd")));
    });
}

void frmPlaylists_PreviewStudio::closeEvent(QCloseEvent* event) {
    // The close box only hides the window: the editor comes back and the preview empties.
    event->ignore();
    // Each step is guarded on its own: if the editor cannot be shown, the window still hides and
    // the engine still closes.
    skipOnError("frmPlaylists_PreviewStudio.Form_QueryUnload ", [&] {
        if (frmPlaylists_Editor::isLoaded()) frmPlaylists_Editor::instance()->show();
    });
    // Hiding also ends a running showModal() through hideEvent. It comes before the engine's
    // close, so the window is off the screen while the players stop.
    hide();
    skipOnError("frmPlaylists_PreviewStudio.Form_QueryUnload ", [&] { m_engine->close(); });
}

void frmPlaylists_PreviewStudio::showModal() {
    // A second call would overwrite m_modalLoop, and the outer loop could then no longer be ended
    // by hideEvent.
    if (m_modalLoop) return;
    // Qt applies a change of modality when the window is next shown, so it is set before show().
    // It is set back after the loop, because the playlist preview shows this same window with a
    // plain show().
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec();
    // The loop lives on this stack frame, so the pointer must be cleared before the method
    // returns.
    m_modalLoop = nullptr;
    setWindowModality(Qt::NonModal);
}

void frmPlaylists_PreviewStudio::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Outside showModal() the pointer is null and hiding has no further effect.
    if (m_modalLoop) m_modalLoop->quit();
}

// ---- drawing the engine's state ---------------------------------------------------------------

void frmPlaylists_PreviewStudio::showDecks() {
    const PreviewEngine::Labels& l = m_engine->labels;
    lblPreviewTitle->setText(l.previewTitle);
    lblOnAirName->setText(l.onAirName);
    lblOnAirTitle->setText(l.onAirTitle);
    lblOnAirName->setToolTip(l.onAirTip);
    lblThisType->setText(l.thisType);
    lblThisDuration->setText(l.thisDuration);
    // The duration and the "Varied" mark exclude each other: exactly one of them is set visible.
    lblThisDuration->setVisible(!l.variedVisible);
    blmetaval->setVisible(l.variedVisible);
    lblAllTime->setText(l.allTime);
    Label3->setText(l.startAndMix);
    m_gridModel->refresh();
    showEnabled();
}

void frmPlaylists_PreviewStudio::showCountdown() {
    const auto& c = m_engine->countdown();
    lblTimeLeft->setText(c.timeLeft);
    lblMilli->setText(c.milli);
    // The text ":," has no digit in it, so the label is hidden instead of showing bare
    // punctuation.
    lblMilli->setVisible(c.milli != QLatin1String(":,"));
    lblIntro_Remain->setText(c.introRemain);
    lblPosition->setText(c.position);
    // QProgressBar ignores a value outside its range, so this relies on showProgress() having set
    // the maximum for the current item.
    ProgressBar1->setValue(int(c.barValue));
}

void frmPlaylists_PreviewStudio::showSweepers() {
    const auto& s = m_engine->sweeperPanel();
    frSweeper->setVisible(s.visible);
    // The notice and the sweeper panel take turns: one is shown exactly when the other is hidden.
    lblNoSweepersScheduled->setVisible(!s.visible);
    lblSwPosition->setText(s.position);
    lblSweeperTit->setText(s.title);
    lblSweeperProducer->setText(s.producer);
    lblNextSweeperTitle->setText(s.nextTitle);
    m_sweeperModel->refresh();
    showEnabled();
}

void frmPlaylists_PreviewStudio::showEnabled() {
    const PreviewEngine::Labels& l = m_engine->labels;
    // The window flag overrides the buttons' own flags without changing them. With skipEnabled
    // true and windowEnabled false the button is off, and it comes back as soon as windowEnabled
    // is true again.
    cmdSkipTrack->setEnabled(l.skipEnabled && l.windowEnabled);
    cmdLast5Sec->setEnabled(l.skipEnabled && l.windowEnabled);
    cmdNextSWPreview->setEnabled(l.nextSweeperEnabled && l.windowEnabled);
}

void frmPlaylists_PreviewStudio::showProgress() {
    const auto& p = m_engine->progressBar();
    // The maximum goes first, since a value above the old one would be ignored: going from 100 to
    // 240 with a value of 150, the reverse order would lose the 150. The floor of 1 is needed
    // because a range of 0 to 0 turns the bar into a busy indicator; a maximum of 0.6, for
    // example, is cut to 0.
    ProgressBar1->setMaximum(std::max(1, int(p.max)));
    ProgressBar1->setValue(int(p.value));
    ProgressBar1->setVisible(p.visible);
}

}  // namespace brivon::playlists
