/*
 * Builds and runs a three-page side panel whose tabs, combos, grid and file browser all feed two
 * outputs: a monitor player that preloads the selected file, and the EnterClicked callback that
 * hands a taken item to the host. ShowFrame sets m_currentPage, and MakeEnterEvent reads it to
 * decide which page supplies the item, while setMode keeps the entry mode sent along with it. The
 * constructor creates and wires the controls; InitWindow must follow once to start the sound, fill
 * the presets and open the first page. Database and player work runs inside skipOnError, and
 * ResizeSystem recomputes the layout from the panel's size on each resize.
 */
#include "onair/panels/frmStudio_ExtraPanel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QResizeEvent>
#include <cmath>

#include "audio/bnStudioPlayer.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/ServerFile.h"
#include "core/WindowGeometry.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "data/PlaylistPreview.h"
#include "instants/InstantPalette.h"
#include "onair/engine/OnAirServices.h"
#include "onair/panels/PlaylistRowStyles.h"
#include "onair/panels/ctlFileBrowser.h"
#include "onair/panels/frmStudio_FolderPresets.h"
#include "platform/db/Query.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/StartupServices.h"

namespace brivon::onair {

namespace {

constexpr int kFolderPresets = 21;  // FillCombo's kind of tblAudioFilePresets
constexpr int kLeadingPleaseSelect = 2;
// MakeEnterEvent also gives this type to files taken from the browser, so both pages describe a
// plain file to the host in the same way.
constexpr qint32 kFileItem = 12;  // a plain audio file, sent by its name
constexpr const char* kInstantPaletteSubsystem = "Instant jingle palette";

// The design: the panel as the wide studio first places it; ResizeSystem lays it out from here.
constexpr ControlPlace kPlaces[] = {
    // The page buttons are tall enough for a caption on two lines ("FAVOURITE" over "TRACKS"
    // in the 256 px panel beside a 1280 px studio), down to the pages' top; "_" needs no more
    // than 300 twips, the rest goes to the page buttons.
    {"cmdPlaylists", {20, 60, 1160, 540}},
    {"cmdInstantJingles", {1180, 60, 1160, 540}},
    {"msgDirectFile", {2340, 60, 1160, 540}},
    {"cmdMinimize", {3520, 60, 300, 540}},
    {"frFavouriteTracks", {30, 600, 3810, 5900}},
    {"cboPlaylists", {0, 0, 3810, 330}},
    {"grdPlaylist", {0, 390, 3810, 5510}},
    {"frExtraDirects", {30, 600, 3810, 5900}},
    {"cboFolderPresets", {0, 0, 1950, 360}},
    {"cmdEditPresetFolders", {1980, 0, 1800, 360}},
    {"ctlFileBrowser1", {0, 420, 3810, 5450}},
    {"ctlInstantJingles", {30, 600, 3810, 7400}},
    {"frEditor", {0, 6500, 3840, 1500}},
    {"cmdAdd", {30, 60, 1270, 480}},
    {"cmdInsert", {1300, 60, 1270, 480}},
    {"cmdReplace", {2570, 60, 1270, 480}},
    {"bnStudioPlayer1", {30, 570, 3810, 900}},
};

const QColor kOlive(128, 128, 0);
const QColor kDarkGreen(0, 128, 0);
const QColor kGreen(0, 192, 0);

// LighterColor takes its colour as a number with blue in the high byte and red in the low one, the
// reverse of QRgb, so olive goes in as 0x008080: blue 0, green 128, red 128.
QColor lighterOlive() {
    const qint32 ole = (kOlive.blue() << 16) | (kOlive.green() << 8) | kOlive.red();
    const RGBColor c = LongToRGB(LighterColor(ole, 50));
    return QColor(c.red, c.green, c.blue);
}

// Twips of a widget's place, as the layout rules are written.
int W(const QWidget* w) { return w->width() * 15; }
// Sizes and tops are read back from the live widget, so the heights and tops set by kPlaces in the
// constructor survive each resize. A whole pixel count times 15 converts back without drift: 22 px
// is 330 twips.
int H(const QWidget* w) { return w->height() * 15; }
int T(const QWidget* w) { return w->y() * 15; }
// Takes twips relative to the parent widget. Width and height never fall below one pixel, so a
// panel too small for the layout, where a computed height turns negative, still yields a valid
// geometry.
void place(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(ui::twipsToPixels(int(std::lround(left))), ui::twipsToPixels(int(std::lround(top))),
                   std::max(1, ui::twipsToPixels(int(std::lround(width)))),
                   std::max(1, ui::twipsToPixels(int(std::lround(height)))));
}

ui::EnhancedButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new ui::EnhancedButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QFrame* makeFrame(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

// The static lives inside the function, so it is built on first use and can be set during start-up
// whatever the order of other static objects. It is returned by reference because
// setPaletteFactory assigns through it. All panels share the one factory.
ctlExtraStudio::PaletteFactory& paletteFactory() {
    static ctlExtraStudio::PaletteFactory factory;
    return factory;
}

}  // namespace

// Affects only panels constructed afterwards: the factory is called once, from the constructor,
// and an existing panel keeps the palette or the note it got then.
void ctlExtraStudio::setPaletteFactory(PaletteFactory factory) {
    paletteFactory() = std::move(factory);
}

// Object names matter here: they are the same strings that kPlaces uses, so a renamed control
// needs its entry changed too. Controls inside a frame have places relative to that frame.
ctlExtraStudio::ctlExtraStudio(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctlExtraStudio"));
    cmdPlaylists = makeButton(this, "cmdPlaylists", "FAVOURITE TRACKS");
    cmdInstantJingles = makeButton(this, "cmdInstantJingles", "EXTRA INSTANTS");
    msgDirectFile = makeButton(this, "msgDirectFile", "EXTRA DIRECTs");
    cmdMinimize = makeButton(this, "cmdMinimize", "_");
    frFavouriteTracks = makeFrame(this, "frFavouriteTracks");
    cboPlaylists = new QComboBox(frFavouriteTracks);
    cboPlaylists->setObjectName(QStringLiteral("cboPlaylists"));
    grdPlaylist = new QTableView(frFavouriteTracks);
    grdPlaylist->setObjectName(QStringLiteral("grdPlaylist"));
    applyPlaylistRowStyles(grdPlaylist);
    grdPlaylist->horizontalHeader()->hide();
    frExtraDirects = makeFrame(this, "frExtraDirects");
    cboFolderPresets = new QComboBox(frExtraDirects);
    cboFolderPresets->setObjectName(QStringLiteral("cboFolderPresets"));
    cmdEditPresetFolders = makeButton(frExtraDirects, "cmdEditPresetFolders", "Edit Folder Presets");
    ctlFileBrowser1 = new ctlFileBrowser(frExtraDirects);
    ctlFileBrowser1->setObjectName(QStringLiteral("ctlFileBrowser1"));
    // Has to run before placeControls and the hiding loop below, since both need ctlInstantJingles
    // to exist, be it the palette's widget or the note.
    buildPalette();
    frEditor = makeFrame(this, "frEditor");
    cmdAdd = makeButton(frEditor, "cmdAdd", "Add");
    cmdInsert = makeButton(frEditor, "cmdInsert", "Insert");
    cmdReplace = makeButton(frEditor, "cmdReplace", "Replace");
    bnStudioPlayer1 = new bnStudioPlayer(frEditor);
    bnStudioPlayer1->setObjectName(QStringLiteral("bnStudioPlayer1"));
    resizeToTwips(this, 3840, 8000);
    placeControls(this, kPlaces);
    // No page is visible until the first ShowFrame, which InitWindow makes for INSTANTS.
    for (QWidget* page : {static_cast<QWidget*>(frFavouriteTracks), static_cast<QWidget*>(frExtraDirects),
                          ctlInstantJingles, static_cast<QWidget*>(frEditor)})
        page->hide();

    connect(cmdPlaylists, &QAbstractButton::clicked, this,
            [this] { ShowFrame(QStringLiteral("FAVOURITES")); });
    connect(cmdInstantJingles, &QAbstractButton::clicked, this,
            [this] { ShowFrame(QStringLiteral("INSTANTS")); });
    connect(msgDirectFile, &QAbstractButton::clicked, this,
            [this] { ShowFrame(QStringLiteral("DIRECTS")); });
    connect(cmdMinimize, &QAbstractButton::clicked, this, [this] {
        if (MinimizeClicked) MinimizeClicked();
    });
    connect(cmdAdd, &QAbstractButton::clicked, this, [this] { setMode(kAdd); });
    connect(cmdReplace, &QAbstractButton::clicked, this, [this] { setMode(kReplace); });
    connect(cmdInsert, &QAbstractButton::clicked, this, [this] { setMode(kInsert); });
    // Qt emits activated only for a choice by the user, not for setCurrentIndex. The methods below
    // can therefore refill and reselect the combos without starting a load, and must call the load
    // themselves when they want one.
    connect(cboPlaylists, &QComboBox::activated, this, [this] { cboPlaylists_Click(); });
    connect(cboFolderPresets, &QComboBox::activated, this, [this] {
        if (cboFolderPresets->isEnabled()) GetSelectedDirectoryFromCombo();
    });
    connect(cmdEditPresetFolders, &QAbstractButton::clicked, this,
            [this] { cmdEditPresetFolders_Click(); });
    connect(grdPlaylist, &QAbstractItemView::clicked, this, [this] { grdPlaylist_Click(); });
    // A double click is preceded by a plain click, so the row is already current and its file
    // already sent to the monitor when the item is taken.
    connect(grdPlaylist, &QAbstractItemView::doubleClicked, this, [this] { MakeEnterEvent(); });
    // Selecting a file only preloads it in the monitor; entering it, below, takes it for the host.
    ctlFileBrowser1->FileSelected = [this](const QString& file) {
        skipOnError("ctlExtraStudio.ctlFileBrowser1_FileSelected ",
                    [&] { bnStudioPlayer1->PreLoadFile(file); });
    };
    ctlFileBrowser1->FileEntered = [this](const QString&) { MakeEnterEvent(); };
}

// The controls are Qt children and go with the panel. m_palette is a plain pointer that this class
// does not delete; the factory received the panel as parent.
ctlExtraStudio::~ctlExtraStudio() = default;

// Leaves ctlInstantJingles set in either case, so page switching and layout need no test for a
// palette. A factory that returns null has the same result as no factory.
void ctlExtraStudio::buildPalette() {
    if (paletteFactory()) m_palette = paletteFactory()(this);
    if (m_palette) {
        ctlInstantJingles = m_palette->widget();
        InstantPaletteEvents& e = m_palette->events();
        // The host's callback is looked up when the event arrives, not now, so the host may set or
        // replace it after construction. The same holds for the two events below.
        e.buttonUpdated = [this](qint32 palette) {
            if (InstantButtonUpdated) InstantButtonUpdated(palette);
        };
        e.presetsUpdated = [this] {
            if (InstantPresetsUpdated) InstantPresetsUpdated();
        };
        e.playStateChange = [this](bool playing) {
            if (InstantPlayStateChange) InstantPlayStateChange(playing);
        };
    } else {
        auto* note = new QLabel(QStringLiteral("%1: %2").arg(
                                    QString::fromLatin1(kInstantPaletteSubsystem), kSubsystemAbsent),
                                this);
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        ctlInstantJingles = note;
    }
    ctlInstantJingles->setObjectName(QStringLiteral("ctlInstantJingles"));
}

// ------------------------------------------------------------------------------ pages and modes

void ctlExtraStudio::ShowFrame(const QString& page) {
    // Asking for the page already shown does nothing at all: the playlist titles are not read
    // again and the monitor keeps its file.
    if (page == m_lastShownPage) return;
    m_lastShownPage = page;
    m_currentPage = page;
    frFavouriteTracks->hide();
    frExtraDirects->hide();
    frEditor->hide();
    ctlInstantJingles->hide();
    const std::pair<ui::EnhancedButton*, const char*> tabs[] = {
        {cmdPlaylists, "FAVOURITES"}, {cmdInstantJingles, "INSTANTS"}, {msgDirectFile, "DIRECTS"}};
    // A name that matches no tab leaves the tab colours as they were, but the pages are already
    // hidden and m_currentPage holds that name, so MakeEnterEvent then takes nothing.
    bool known = false;
    for (const auto& [button, name] : tabs) known = known || page == QLatin1String(name);
    if (known) {
        for (const auto& [button, name] : tabs) {
            const bool chosen = page == QLatin1String(name);
            button->setBackColor(chosen ? kOlive : kDarkGreen);
            button->setBackColorMouseOver(chosen ? lighterOlive() : kGreen);
        }
    }
    if (page == QLatin1String("FAVOURITES")) {
        frFavouriteTracks->show();
        frEditor->show();
        // The titles are read on each change to this page, so playlists added or renamed since the
        // last visit appear.
        skipOnError("ctlExtraStudio.ShowFrame ", [&] { LoadPlaylistTitles(); });
    } else if (page == QLatin1String("INSTANTS")) {
        ctlInstantJingles->show();
    } else if (page == QLatin1String("DIRECTS")) {
        frExtraDirects->show();
        frEditor->show();
    }
    // Replaces the file preloaded from the page just left with an empty name, so the monitor does
    // not go on offering an item from a hidden page.
    bnStudioPlayer1->PreLoadFile(QString());
}

void ctlExtraStudio::setMode(qint32 mode) {
    m_enterMode = mode;
    UpdateEnterStatus();
}

// All three buttons are darkened first, so at most one is lit; a mode outside the three known
// values leaves them all dark.
void ctlExtraStudio::UpdateEnterStatus() {
    for (ui::EnhancedButton* b : {cmdReplace, cmdAdd, cmdInsert}) b->setBackColor(kDarkGreen);
    ui::EnhancedButton* current = m_enterMode == kAdd       ? cmdAdd
                                  : m_enterMode == kReplace ? cmdReplace
                                  : m_enterMode == kInsert  ? cmdInsert
                                                            : nullptr;
    if (current) current->setBackColor(kGreen);
    if (m_enterMode == kAdd) cmdAdd->setValue(1);
}

// ------------------------------------------------------------------------------- set-up

void ctlExtraStudio::InitWindow() {
    if (!m_panelInitialised) {
        // Each step gets its own skipOnError, so an error in one, such as the sound device, does
        // not keep the following steps from running.
        auto step = [](auto&& body) { skipOnError("ctlExtraStudio.InitWindow ", body); };
        step([&] { ShowLocal(ctlFileBrowser1); });
        step([&] { ctlFileBrowser1->LoadDirectory(QString(), QString()); });
        step([&] {
            if (m_palette) {
                ShowLocal(ctlInstantJingles);
                m_palette->InitializeInstantJingles(true);
            } else {
                noteAbsent(kInstantPaletteSubsystem);
            }
        });
        step([&] { ShowLocal(bnStudioPlayer1); });
        // Comes before ShowFrame below, which already sends the player a PreLoadFile.
        step([&] { bnStudioPlayer1->initSound(-1, 1, QStringLiteral("EXTRASTUDIO")); });
        step([&] { fillFolderPresets(); });
        step([&] { ShowFrame(QStringLiteral("INSTANTS")); });
        // Set even when a step failed, so a later call does not try the set-up again.
        m_panelInitialised = true;
    }
    m_enterMode = kAdd;
    UpdateEnterStatus();
}

void ctlExtraStudio::fillFolderPresets() {
    // The disabled state doubles as a busy flag: the activated handler ignores the combo while it
    // is off. Enabling stands outside skipOnError so that a failed fill does not leave the combo
    // dead.
    cboFolderPresets->setEnabled(false);
    skipOnError("ctlExtraStudio.fillFolderPresets ",
                [&] { FillCombo(cboFolderPresets, kFolderPresets, kLeadingPleaseSelect, false); });
    cboFolderPresets->setEnabled(true);
}

// Index 0 is the leading entry without a preset and -1 means no selection; both leave the browser
// where it is. So does an id whose row is no longer in the table.
void ctlExtraStudio::GetSelectedDirectoryFromCombo() {
    const int index = cboFolderPresets->currentIndex();
    if (index <= 0) return;
    cboFolderPresets->setEnabled(false);
    skipOnError("ctlExtraStudio.GetSelectedDirectoryFromCombo ", [&] {
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT fldFolderRoot FROM tblAudioFilePresets WHERE AUID = :id"));
        q.bind(QStringLiteral(":id"), ItemData(cboFolderPresets, index));
        if (q.exec() && q.next())
            ctlFileBrowser1->LoadDirectory(ServerFile(q.text(QStringLiteral("fldFolderRoot"))),
                                           QString());
    });
    cboFolderPresets->setEnabled(true);
    // Disabling a widget makes it lose the keyboard focus, so the focus is given back, and only
    // after the combo is enabled, since a disabled widget cannot take it.
    skipOnError("ctlExtraStudio.GetSelectedDirectoryFromCombo ",
                [&] { cboFolderPresets->setFocus(); });
}

// A view does not own its model, so setModel alone would leave the old one alive until the grid
// goes. Only a model parented to the grid is deleted, and through deleteLater, because this can
// run while events of the grid or combo are still being handled.
void ctlExtraStudio::releaseGrid() {
    QAbstractItemModel* old = grdPlaylist->model();
    grdPlaylist->setModel(nullptr);
    if (old && old->parent() == grdPlaylist) old->deleteLater();
}

// Refills the list and keeps the choice by playlist id, not by position. If id 7 stood at index 3
// and a new title now sorts before it, the loop finds it at index 4. The grid then stays as it is;
// a vanished id, or a failed query, falls back to index 0 and empties the grid.
void ctlExtraStudio::LoadPlaylistTitles() {
    cboPlaylists->setEnabled(false);
    const int chosen = cboPlaylists->currentIndex();
    const qint32 remembered = chosen > 0 ? cboPlaylists->itemData(chosen).toInt() : 0;
    cboPlaylists->clear();
    cboPlaylists->addItem(LangText(QStringLiteral("PleaseSelect")), -1);
    skipOnError("ctlExtraStudio.LoadPlaylistTitles ", [&] {
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT fldTitle, fldTotalTime, AUID FROM Playlists_Titles "
                                   "ORDER BY fldTitle"));
        if (!q.exec()) return;
        while (q.next()) {
            cboPlaylists->addItem(q.text(QStringLiteral("fldTitle")) + QStringLiteral(" (") +
                                      q.text(QStringLiteral("fldTotalTime")) + QLatin1Char(')'),
                                  qint32(q.integer(QStringLiteral("AUID"))));
            // Keeps the window responsive during a long list. User input is handled here too, with
            // the list half filled, which is why the combo stays disabled until the end.
            QCoreApplication::processEvents();
        }
    });
    int found = -1;
    for (int i = 0; i < cboPlaylists->count() && found < 0; ++i)
        if (remembered != 0 && cboPlaylists->itemData(i).toInt() == remembered) found = i;
    if (found >= 0) {
        cboPlaylists->setCurrentIndex(found);
    } else {
        cboPlaylists->setCurrentIndex(0);
        releaseGrid();
    }
    cboPlaylists->setEnabled(true);
}

void ctlExtraStudio::cboPlaylists_Click() {
    if (!cboPlaylists->isEnabled()) return;
    skipOnError("ctlExtraStudio.cboPlaylists_Click ", [&] {
        if (cboPlaylists->currentIndex() <= 0)
            releaseGrid();
        else
            PreviewPlaylistToGrid(cboPlaylists->currentData().toInt(), grdPlaylist);
        // Makes the first row current so that an item can be taken straight away. This is not a
        // click, so the monitor gets no file until the presenter clicks a row. After releaseGrid
        // there is no model and the step is skipped.
        if (grdPlaylist->model() && grdPlaylist->model()->rowCount() > 0)
            grdPlaylist->setCurrentIndex(grdPlaylist->model()->index(0, PlaylistPreviewModel::ColContent));
    });
}

void ctlExtraStudio::grdPlaylist_Click() {
    skipOnError("ctlExtraStudio.grdPlaylist_Click ", [&] {
        const QModelIndex current = grdPlaylist->currentIndex();
        if (!current.isValid()) return;
        // The file name is read from its own column of the current row, whichever cell was
        // clicked.
        bnStudioPlayer1->PreLoadFile(
            ServerFile(current.sibling(current.row(), PlaylistPreviewModel::ColFilename).data()));
    });
}

// ----------------------------------------------------------------------------- taking an item

void ctlExtraStudio::MakeEnterEvent() {
    qint32 trackType = 0;
    QVariant value;
    if (m_currentPage == QLatin1String("FAVOURITES")) {
        const QModelIndex current = grdPlaylist->currentIndex();
        if (!grdPlaylist->model() || !current.isValid()) return;
        const int row = current.row();
        trackType = current.sibling(row, PlaylistPreviewModel::ColTrackType).data().toInt();
        // The meaning of the value depends on the type: a row of type 12 sends its file name, a
        // row of type 3 would send its track id. The name goes out as stored, without the
        // ServerFile conversion used for the monitor.
        value = trackType == kFileItem
                    ? current.sibling(row, PlaylistPreviewModel::ColFilename).data()
                    : current.sibling(row, PlaylistPreviewModel::ColTrackId).data();
    } else if (m_currentPage == QLatin1String("DIRECTS")) {
        if (ctlFileBrowser1->SelectedFile.isEmpty()) return;
        value = ctlFileBrowser1->SelectedFile;
        trackType = kFileItem;
    } else {
        return;
    }
    if (EnterClicked) EnterClicked(m_enterMode, trackType, value);
}

// ----------------------------------------------------------------------------- folder presets

void ctlExtraStudio::cmdEditPresetFolders_Click() {
    skipOnError("ctlExtraStudio.cmdEditPresetFolders_Click ", [&] {
        double outcome = 0;
        {
            frmStudio_FolderPresets presets(window());
            presets.exec();
            outcome = frmStudio_FolderPresets::SelectedPresetID;
        }
        const int chosen = cboFolderPresets->currentIndex();
        // Read before the refill, which replaces the entries and with them the index.
        const qint32 remembered = chosen >= 0 ? ItemData(cboFolderPresets, chosen) : 0;
        if (outcome != 0) fillFolderPresets();
        // Searches the combo as it is at the time of the call, so it must be used after the
        // refill. Returns -1 when the id is not listed.
        auto indexOf = [&](qint32 id) {
            for (int i = 0; i < cboFolderPresets->count(); ++i)
                if (ItemData(cboFolderPresets, i) == id) return i;
            return -1;
        };
        if (outcome > 0) {
            const int i = indexOf(qint32(outcome));
            if (i >= 0) {
                cboFolderPresets->setCurrentIndex(i);
                // Called directly because setCurrentIndex does not emit activated.
                GetSelectedDirectoryFromCombo();
                return;
            }
        } else if (outcome == -1 && remembered > 0) {
            const int i = indexOf(remembered);
            if (i >= 0) {
                cboFolderPresets->setEnabled(false);
                cboFolderPresets->setCurrentIndex(i);
                cboFolderPresets->setEnabled(true);
                return;
            }
        }
        // Reached when no preset was selected or restored above, including an id missing from the
        // refilled list. The browser gets the same empty arguments as at set-up.
        ctlFileBrowser1->LoadDirectory(QString(), QString());
    });
}

// ----------------------------------------------------------------------------- palette, monitor

void ctlExtraStudio::RefreshTheJinglesPalette() {
    if (!m_palette) return;
    skipOnError("ctlExtraStudio.RefreshTheJinglesPalette ", [&] {
        m_palette->LoadPalletteData(m_palette->CurrentPaletteID());
        m_palette->DisplayActivePallete();
    });
}

// An invalid QVariant means there is no palette, which a caller can tell apart from any id, zero
// included.
QVariant ctlExtraStudio::InstantsCurrentPalette() const {
    return m_palette ? QVariant(m_palette->CurrentPaletteID()) : QVariant();
}

void ctlExtraStudio::RefreshInstantsPresets() {
    if (!m_palette) return;
    skipOnError("ctlExtraStudio.RefreshInstantsPresets ", [&] {
        m_palette->LoadJProperties();
        m_palette->RefreshPresets();
    });
}

// Stops playback first and then replaces the preloaded file with an empty name.
void ctlExtraStudio::StopMonitor() {
    skipOnError("ctlExtraStudio.StopMonitor ", [&] {
        bnStudioPlayer1->StopPlay();
        bnStudioPlayer1->PreLoadFile(QString());
    });
}

// ----------------------------------------------------------------------------------- layout

void ctlExtraStudio::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ResizeSystem();
}

// Order matters: a frame is placed before its children, because their sizes are read back from the
// frame's new geometry. Likewise cmdEditPresetFolders takes its left edge from the width
// cboFolderPresets has just been given.
void ctlExtraStudio::ResizeSystem() {
    skipOnError("ctlExtraStudio.ResizeSystem ", [&] {
        const double w = width() * 15.0;
        const double h = height() * 15.0;
        // Halves to even, as the layout rule rounds.
        const double b = std::nearbyint((w - W(cmdMinimize)) / 3.0 - 20);
        // For a panel 256 px wide, w is 3840 and cmdMinimize takes 300, so b is 3540 / 3 - 20 =
        // 1160. The tabs then start at 20, 1180 and 2340 and cmdMinimize at 3520, the places in
        // kPlaces.
        place(cmdPlaylists, 20, T(cmdPlaylists), b, H(cmdPlaylists));
        place(cmdInstantJingles, b + 20, T(cmdInstantJingles), b, H(cmdInstantJingles));
        place(msgDirectFile, 2 * b + 20, T(msgDirectFile), b, H(msgDirectFile));
        place(cmdMinimize, 3 * b + 40, T(cmdMinimize), W(cmdMinimize), H(cmdMinimize));
        // The pages with an editor end where frEditor begins: 600 px high gives h = 9000 and, with
        // an editor of 1500, a page of 6900.
        const double pageH = h - 600 - H(frEditor);
        place(frFavouriteTracks, 30, 600, w - 30, pageH);
        place(cboPlaylists, 0, T(cboPlaylists), W(frFavouriteTracks), H(cboPlaylists));
        place(grdPlaylist, 0, T(grdPlaylist), W(frFavouriteTracks),
              H(frFavouriteTracks) - T(grdPlaylist));
        place(frExtraDirects, 30, 600, w - 30, pageH);
        place(cboFolderPresets, 0, T(cboFolderPresets),
              W(frExtraDirects) - W(cmdEditPresetFolders) - 60, H(cboFolderPresets));
        place(cmdEditPresetFolders, W(cboFolderPresets) + 30, T(cmdEditPresetFolders),
              W(cmdEditPresetFolders), H(cmdEditPresetFolders));
        place(ctlFileBrowser1, 0, T(ctlFileBrowser1), W(frExtraDirects),
              H(frExtraDirects) - T(ctlFileBrowser1) - 30);
        // Runs to the bottom of the panel, over the editor's area, since ShowFrame keeps frEditor
        // hidden on this page.
        place(ctlInstantJingles, 30, 600, w - 30, h - 600);
        place(frEditor, 0, h - H(frEditor), w, H(frEditor));
        // With the editor 3840 wide, m is 1270 and the three buttons start at 30, 1300 and 2570.
        const double m = (W(frEditor) - 30) / 3.0;
        place(cmdAdd, 30, T(cmdAdd), m, H(cmdAdd));
        place(cmdInsert, m + 30, T(cmdInsert), m, H(cmdInsert));
        place(cmdReplace, 2 * m + 30, T(cmdReplace), m, H(cmdReplace));
        // Anchored to the bottom edge of the editor, 30 twips above it, unlike the buttons, which
        // keep their top.
        place(bnStudioPlayer1, 30, H(frEditor) - H(bnStudioPlayer1) - 30, W(frEditor) - 30,
              H(bnStudioPlayer1));
    });
}

}  // namespace brivon::onair
