/*
 * Moves one track row and its sweeper row into two markers for editing, and brings the edited
 * marks back into the window's own copies of those rows. LoadTracks copies the rows, keeps a
 * second copy for Cancel, and sets up the markers, the place list and the window height;
 * SaveTracks goes the other way for OK and for the preview. The table the rows came from is not
 * written here: the result stays in TrackData and SweeperData after the window is hidden.
 * LoadTracks has to run before the preview button is used, because it stores the table pointer
 * that the preview is given.
 */
#include "playlists/preview/frmPlaylists_TrackEditor.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include "audio/bnMixMarker.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/ServerFile.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/DatabaseRetrieval.h"
#include "platform/VbRuntime.h"
#include "platform/ui/Conversions.h"
#include "playlists/PlaylistRows.h"
#include "playlists/preview/frmPlaylists_PreviewStudio.h"

namespace brivon::playlists {

namespace {

constexpr const char* kLoadTracks = "LoadTracksError in Track Editor: ";
constexpr const char* kSaveTracks = "SaveTrack Error: ";
constexpr int kWidthTwips = 12030;
// Ends just above the sweeper controls, whose first top edge in kPlaces is 5520, so this height
// cuts them off without hiding them one by one.
constexpr int kTrackOnlyHeight = 5490;
constexpr int kWithSweeperHeight = 10800;
// Distance from the window's bottom edge to the top of the button frame. kPlaces and resizeEvent
// both use it, so the frame starts where a later resize would put it.
constexpr int kOkFrameFromBottom = 1365;

// Left, top, width and height in twips, laid out for the full height. The names are repeated as
// object names in build(), so keep the two in step. cmdOK and cmdCancel are children of
// frOkCancelButtons, and their positions count from the frame's corner.
constexpr ControlPlace kPlaces[] = {
    {"lblPlaylistTrackEditor", {120, 60, 9600, 330}},
    {"lblTrackName", {120, 420, 9600, 255}},
    {"TrackMarker", {120, 720, 9600, 4260}},
    {"lblSweeperVTTitle", {120, 5520, 9600, 330}},
    {"lblSweeperVTName", {120, 5850, 9600, 255}},
    {"lblPlaceOfSweeper", {120, 6120, 2280, 285}},
    {"cboPlaceOfSweeper", {2460, 6090, 2940, 315}},
    {"cmdPreviewWithSweeperVT", {5520, 6030, 4200, 420}},
    {"SweeperMarker", {120, 6480, 9600, 4260}},
    {"frOkCancelButtons", {9840, kWithSweeperHeight - kOkFrameFromBottom, 2040, 1200}},
    {"cmdOK", {60, 60, 1920, 480}},
    {"cmdCancel", {60, 600, 1920, 480}},
};

// A QPointer turns null by itself when the window is destroyed, so no stale address remains after
// unload() or after a parent deletes the window.
QPointer<frmPlaylists_TrackEditor> g_trackEditor;

}  // namespace

frmPlaylists_TrackEditor* frmPlaylists_TrackEditor::instance() {
    return windowInstance(g_trackEditor);
}
bool frmPlaylists_TrackEditor::isLoaded() { return brivon::isLoaded(g_trackEditor); }
void frmPlaylists_TrackEditor::unload() {
    if (!isLoaded()) return;
    delete g_trackEditor.data();
    SaveDEBUG(QStringLiteral("UNLOADED PLAYLISTS TRACKMARKER"));
}

frmPlaylists_TrackEditor::frmPlaylists_TrackEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPlaylists_TrackEditor"));
    setModal(true);
    build();
    ShowLocal(this);
    // The place list: the five places of the list filler and the custom place, added while
    // the list is off so that no place is applied.
    cboPlaceOfSweeper->setEnabled(false);
    skipOnError("frmPlaylists_TrackEditor.Form_Load ",
                [&] { FillCombo(cboPlaceOfSweeper, 17, 0, false); });
    // Has to come after the list filler: entries are told apart by index alone, and kPlaceCustom
    // is 5, the entry behind the filler's five (0 to 4).
    cboPlaceOfSweeper->addItem(LangText(QStringLiteral("CustomPlacement")), 0);
    cboPlaceOfSweeper->setEnabled(true);
    TrackMarker->InitializeControl();
    SweeperMarker->InitializeControl();
}

frmPlaylists_TrackEditor::~frmPlaylists_TrackEditor() = default;

void frmPlaylists_TrackEditor::build() {
    setWindowTitle(QStringLiteral("Playlist Track Editor"));
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblPlaylistTrackEditor =
        label("lblPlaylistTrackEditor", QStringLiteral("Playlist Track Editor"));
    QFont heading = lblPlaylistTrackEditor->font();
    heading.setBold(true);
    lblPlaylistTrackEditor->setFont(heading);
    lblTrackName = label("lblTrackName", QStringLiteral("Track Name Surname - Title"));
    TrackMarker = new bnMixMarker(this);
    TrackMarker->setObjectName(QStringLiteral("TrackMarker"));
    lblSweeperVTTitle = label("lblSweeperVTTitle", QStringLiteral("Sweeper - VoiceTrack"));
    lblSweeperVTTitle->setFont(heading);
    lblSweeperVTName = label("lblSweeperVTName", QStringLiteral("Track Name Surname - Title"));
    lblPlaceOfSweeper = label("lblPlaceOfSweeper", QStringLiteral("Place of sweeper"));
    cboPlaceOfSweeper = new QComboBox(this);
    cboPlaceOfSweeper->setObjectName(QStringLiteral("cboPlaceOfSweeper"));
    cmdPreviewWithSweeperVT = new QPushButton(QStringLiteral("Preview Sweeper/VT with Song"), this);
    cmdPreviewWithSweeperVT->setObjectName(QStringLiteral("cmdPreviewWithSweeperVT"));
    SweeperMarker = new bnMixMarker(this);
    SweeperMarker->setObjectName(QStringLiteral("SweeperMarker"));
    frOkCancelButtons = new QFrame(this);
    frOkCancelButtons->setObjectName(QStringLiteral("frOkCancelButtons"));
    cmdOK = new QPushButton(QStringLiteral("OK"), frOkCancelButtons);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), frOkCancelButtons);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    // The full height comes first because the button frame's place in kPlaces is worked out from
    // it: 10800 - 1365 = 9435.
    resizeToTwips(this, kWidthTwips, kWithSweeperHeight);
    placeControls(this, kPlaces, nullptr);

    // Buttons and their handlers, one table.
    struct Command {
        QPushButton* button;
        void (frmPlaylists_TrackEditor::*handler)();
    };
    const Command commands[] = {
        {cmdOK, &frmPlaylists_TrackEditor::cmdOK_Click},
        {cmdCancel, &frmPlaylists_TrackEditor::cmdCancel_Click},
        {cmdPreviewWithSweeperVT, &frmPlaylists_TrackEditor::cmdPreviewWithSweeperVT_Click},
    };
    // The handler is copied into the lambda, since the table is a local that is gone when build()
    // returns.
    for (const Command& c : commands)
        connect(c.button, &QPushButton::clicked, this, [this, h = c.handler] { (this->*h)(); });
    // A place chosen by the user (the list is off while the code fills or selects it).
    connect(cboPlaceOfSweeper, &QComboBox::currentIndexChanged, this, [this] {
        if (cboPlaceOfSweeper->isEnabled()) UpdatePlaceOfSweeper();
    });
}

// Keeps the buttons at the same distance from the bottom at either height: the frame's top is at
// 5490 - 1365 = 4125 twips with the track alone and at 9435 with the sweeper part.
void frmPlaylists_TrackEditor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    skipOnError("frmPlaylists_TrackEditor.Form_Resize ", [&] {
        frOkCancelButtons->move(frOkCancelButtons->x(),
                                height() - ui::twipsToPixels(kOkFrameFromBottom));
    });
}

// Each field is set in a guarded step of its own, so that one unreadable value need not cost the
// rest. The order of the later steps matters: selecting the place sets the display types of both
// markers, and the last step then decides the track marker's type.
void frmPlaylists_TrackEditor::LoadTracks(const onair::DeckTable& rows, int trackRow,
                                          int sweeperRow, qint32 windowMode,
                                          bool placeSweeperByHand) {
    using namespace onair;
    // Only the address is kept, for the preview button. The caller's table must outlive its use by
    // this window.
    m_rows = &rows;
    auto step = [](auto&& body) { guarded(kLoadTracks, body); };
    step([&] {
        TrackData = rows.row(trackRow);
        // A sweeper row of -1 copies nothing, and SweeperData keeps what it held.
        if (sweeperRow != -1) SweeperData = rows.row(sweeperRow);
    });
    TrackRow = trackRow;
    SweeperRow = sweeperRow;
    // Taken before anything can be edited. SaveTracks writes to TrackData and SweeperData only, so
    // these copies stay as loaded through any number of previews.
    m_loadedTrack = TrackData;
    m_loadedSweeper = SweeperData;
    auto show = [&](bnMixMarker* m, const PlaylistRow& r, QLabel* name) {
        step([&] { m->setFilename(ServerFile(r[File])); });
        step([&] { m->setSelStart(r[StartPos]); });
        step([&] { m->setSelIntro(r[IntroPos]); });
        step([&] { m->setSelMixtime(r[MixPos]); });
        step([&] { m->setSelFadeTime(r[FadePos]); });
        step([&] { m->setSelFadeDuration(r[FadeDur]); });
        step([&] {
            // A volume that gives no number raises an error instead of counting as 0, so setVolume
            // is not called and the marker is not silenced by a missing value.
            const auto v = vb::CLng(r[Volume]);
            if (!v)
                throw VbError(vb::kErrInvalidUseOfNull, QStringLiteral("frmPlaylists_TrackEditor"));
            m->setVolume(*v);
        });
        step([&] {
            name->setText(vb::toText(r[Artist]).value_or(QString()) + QStringLiteral(" - ") +
                          vb::toText(r[Title]).value_or(QString()));
        });
    };
    show(TrackMarker, TrackData, lblTrackName);
    show(SweeperMarker, SweeperData, lblSweeperVTName);
    step([&] {
        lblSweeperVTTitle->setText(LangText(vb::CLng(SweeperData[Kind]).value_or(0) == kVoiceTrack
                                                ? QStringLiteral("lblVoiceTrack")
                                                : QStringLiteral("lblSweeper")));
    });
    step([&] {
        // Negative codes name fixed places; any other number is a custom place. For example -4
        // selects kPlaceBridge, while 12.5 selects kPlaceCustom, as does a missing value, which
        // counts as 0. SaveTracks holds the reverse table, so a new place needs a case in both.
        const double place = vb::toNumber(SweeperData[SweeperTimePos]).value_or(0);
        int entry = kPlaceCustom;
        if (place == -1)
            entry = kPlaceStart;
        else if (place == -2)
            entry = kPlaceIntro;
        else if (place == -3)
            entry = kPlaceEnd;
        else if (place == -4)
            entry = kPlaceBridge;
        else if (place == -6)
            entry = kPlaceIndependent;
        // Selecting applies the place as a user's choice does.
        const bool changed = cboPlaceOfSweeper->currentIndex() != entry;
        // Qt signals currentIndexChanged only when the index really changes. If the last track
        // left the list on the same entry, the handler stays quiet and the display types are set
        // by the direct call below.
        cboPlaceOfSweeper->setCurrentIndex(entry);
        if (!changed) UpdatePlaceOfSweeper();
    });
    // A mode other than 0, 1 or 2 leaves the height as it is.
    step([&] {
        if (windowMode == 0)
            resize(width(), ui::twipsToPixels(kTrackOnlyHeight));
        else if (windowMode == 1 || windowMode == 2)
            resize(width(), ui::twipsToPixels(kWithSweeperHeight));
    });
    step([&] {
        if (placeSweeperByHand) {
            TrackMarker->setDisplayType(15);
            UpdatePlaceOfSweeper();
        } else {
            // Replaces the type that the place step has just given the track marker, so the
            // track's own kind wins when the sweeper is not placed by hand.
            TrackMarker->setDisplayType(vb::CLng(TrackData[Kind]).value_or(0));
        }
    });
}

// Changes only how the markers display. The chosen place reaches SweeperData in SaveTracks.
void frmPlaylists_TrackEditor::UpdatePlaceOfSweeper() {
    skipOnError("frmPlaylists_TrackEditor.UpdatePlaceOfSweeper ", [&] {
        const int entry = cboPlaceOfSweeper->currentIndex();
        TrackMarker->setDisplayType(entry == kPlaceCustom ? 15 : 1);
        SweeperMarker->setDisplayType(entry == kPlaceBridge ? 6 : 8);
    });
}

// Reads both markers into the window's row copies, again one guarded step per field. PlayLength is
// stored here although LoadTracks never hands it to a marker: it comes from the marker's own
// selDuration().
void frmPlaylists_TrackEditor::SaveTracks() {
    using namespace onair;
    auto step = [](auto&& body) { guarded(kSaveTracks, body); };
    const int entry = cboPlaceOfSweeper->currentIndex();
    auto save = [&](bnMixMarker* m, PlaylistRow& r, bool intro) {
        step([&] { r[StartPos] = m->selStart(); });
        if (intro) step([&] { r[IntroPos] = m->selIntro(); });
        step([&] { r[MixPos] = m->selMixtime(); });
        step([&] { r[FadePos] = m->selFadeTime(); });
        step([&] { r[PlayLength] = m->selDuration(); });
        step([&] { r[FadeDur] = m->selFadeDuration(); });
        step([&] { r[Volume] = qint32(m->volume()); });
    };
    // With an independent sweeper the track's intro mark is not stored, and IntroPos keeps its
    // earlier value.
    save(TrackMarker, TrackData, entry != kPlaceIndependent);
    save(SweeperMarker, SweeperData, true);
    step([&] {
        switch (entry) {
            case kPlaceIntro:
                SweeperData[SweeperTimePos] = -2;
                break;
            case kPlaceStart:
                SweeperData[SweeperTimePos] = -1;
                break;
            case kPlaceEnd:
                SweeperData[SweeperTimePos] = -3;
                break;
            case kPlaceBridge:
                SweeperData[SweeperTimePos] = -4;
                break;
            case kPlaceIndependent:
                SweeperData[SweeperTimePos] = -6;
                break;
            default:
                // For a custom place the track marker's intro mark doubles as the sweeper's
                // position. If it stands at 12.5, both the track's IntroPos and this field become
                // 12.5.
                SweeperData[SweeperTimePos] = TrackMarker->selIntro();
                break;
        }
        // Needs the sweeper's marks as saved just above. A bridge without an intro mark gets half
        // the span from start to mix: start 2 and mix 10 give (10 - 2) / 2 = 4. An intro other
        // than 0 is kept.
        if (entry == kPlaceBridge && vb::toNumber(SweeperData[IntroPos]).value_or(0) == 0) {
            const double half = (vb::toNumber(SweeperData[MixPos]).value_or(0) -
                                 vb::toNumber(SweeperData[StartPos]).value_or(0)) /
                                2;
            SweeperData[IntroPos] = half;
        }
    });
}

void frmPlaylists_TrackEditor::closeMarkers() {
    TrackMarker->StopPlayer();
    SweeperMarker->StopPlayer();
}

void frmPlaylists_TrackEditor::cmdOK_Click() {
    closeMarkers();
    // Reads the marks from the markers, so it runs before their file names are replaced.
    SaveTracks();
    TrackMarker->setFilename(QString());
    SweeperMarker->setFilename(QString());
    // Hiding a QDialog ends its exec(), so showModal() returns to the opener. The window itself
    // lives on, and the opener can still read TrackData and SweeperData.
    hide();
}

void frmPlaylists_TrackEditor::cmdCancel_Click() {
    closeMarkers();
    // The rows go back as they were loaded, also after a preview stored its marks.
    TrackData = m_loadedTrack;
    SweeperData = m_loadedSweeper;
    TrackMarker->setFilename(QString());
    SweeperMarker->setFilename(QString());
    hide();
}

// The base version is not called; cmdCancel_Click hides the window itself, which is enough to end
// the modal loop.
void frmPlaylists_TrackEditor::reject() { cmdCancel_Click(); }

void frmPlaylists_TrackEditor::cmdPreviewWithSweeperVT_Click() {
    skipOnError("frmPlaylists_TrackEditor.cmdPreviewWithSweeperVT_Click ", [&] {
        closeMarkers();
        // Puts the marks now on screen into the row copies, so the preview plays the current edits
        // and not the rows as loaded. Cancel can still undo this.
        SaveTracks();
        frmPlaylists_PreviewStudio* preview = frmPlaylists_PreviewStudio::instance();
        // Works on a copy of the engine's source and swaps only the rows, so its other settings
        // are handed back unchanged.
        PreviewSource source = preview->preview().source();
        source.rows = m_rows;
        preview->preview().setSource(source);
        preview->preview().LoadPlaylistFromTrackEditor(TrackData, SweeperData, TrackRow,
                                                       SweeperRow);
        // Playback starts first because showModal() returns only when the studio is hidden again.
        // This editor stays open behind it with its files loaded, ready for more changes.
        preview->Play();
        preview->showModal();
    });
}

// The result of exec() is dropped: the buttons hide the window without setting one, so it does not
// tell OK from Cancel. The row copies carry the outcome.
void frmPlaylists_TrackEditor::showModal() { exec(); }

}  // namespace brivon::playlists
