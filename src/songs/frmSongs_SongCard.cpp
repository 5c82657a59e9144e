/*
 * Edits one song of snDatabase on a long scrolling form. GetRecord copies a row into the controls,
 * or clears them for a new song, and SaveRecord gathers the controls into columns and writes them
 * in one transaction. CurrentSongID links the two: 0 means the song has no key yet, which turns
 * the save into an insert and makes links to other songs wait in m_pendingReverseLinks. Stored
 * values that a list cannot show are held in m_keptValues, so that saving does not lose them. OK
 * and Cancel leave their result in Tag, return to the calling window and hide the card.
 */
#include "songs/frmSongs_SongCard.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMap>
#include <QPointer>
#include <QValueAxis>
#include <cmath>

#include "audio/bnMixMarker.h"
#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/MouseWheelModule.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "elements/frmGen_AddProperty.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "shell/LibraryServices.h"
#include "shell/frmGen_ControlPanel.h"
#include "songs/SongRecord.h"
#include "songs/UC_TimeSlotSelector.h"
#include "songs/frmSongs_ArtistCard.h"
#include "songs/frmSongs_ArtistIndex.h"
#include "songs/frmSongs_SongSelector.h"

namespace brivon {

namespace {

// A QPointer falls back to null when the card is destroyed, so instance() and loaded() do not work
// with a dead window.
QPointer<frmSongs_SongCard> g_instance;
// The callbacks of the window that opens the card. They may be left empty: backToIndex and
// cmdOK_Click test each one before calling it.
SongCardHost g_host;
// When set, cmdFind_Click calls this in place of the file dialog; an empty path from it counts as
// a cancelled choice.
frmSongs_SongCard::FilePicker g_filePicker;
// Shared by all loads in the run: the message about absent automatic cueing is shown once, and
// later loads only make a note of it.
bool g_toldNoAutoCue = false;

constexpr const char* kGetRecord = "in frmSongs_SongCard.GetRecord ";
constexpr const char* kOkLocation = "in frmSongs_SongCard.cmdOK_Click ";
constexpr const char* kSkip = "frmSongs_SongCard";
// In twips. The last section, frStatistics, ends at 18840 + 5880 = 24720, which leaves 240 below
// it. A section added further down needs a larger value here, since updateScrollRange takes the
// scroll distance from this frame's height.
constexpr int kFrDataHeight = 24960;

// Descriptions and pattern lists alternate between the bars, starting with a description.
// audioFileFilter relies on that order to find the patterns at the odd positions.
constexpr const char* kAudioFilter =
    "All Brivon Supported Audio Files|*.mp3;*.mp2;*.wav;*.mpg;*.aiff;*.asf;*.ogg;*.wma;*.aac;*.mp4;"
    "*.ac3;*.flac;*.m4a|MP3 and MP2 audio (*.mp3;*.mp2)|*.mp3;*.mp2|AAC and MP4 audio "
    "(*.aac;*.mp4)|*.aac;*.mp4|WAV audio (*.wav)|*.wav|OGG Vorbis audio (*.ogg)|*.ogg|AIFF audio "
    "(*.aiff)|*.aiff|Windows Media audio (*.wma;*.wmv;*.asx;*.asf)|*.wma;*.wmv;*.asx;*.asf|AC3 "
    "audio (*.ac3)|*.ac3|ALAC audio (*.m4a)|*.m4a|FLAC audio (*.flac)|*.flac|WavPack audio "
    "(*.wv)|*.wv|All files (*.*)|*.*";

// The window, then the data frame's sections from the top; statistics last.
constexpr ControlPlace kPlaces[] = {
    {"lblSonsCardTitle", {0, 60, 12000, 420}},
    {"mainContainer", {120, 540, 11520, 7680}, kAnchorNone, kAnchorSize},
    {"VScroll", {11700, 540, 255, 7680}, kAnchorNone, kAnchorSize},
    {"lblEleBackCorected", {120, 8370, 8000, 300}, kAnchorNone, kAnchorFar},
    {"cmdOK", {9360, 8310, 1200, 420}, kAnchorFar, kAnchorFar},
    {"cmdCancel", {10680, 8310, 1200, 420}, kAnchorFar, kAnchorFar},
    {"frData", {0, 0, 11520, kFrDataHeight}},
    // Artist, title, file.
    {"lblArtistName", {120, 150, 1500, 300}},
    {"txtArtistName", {1680, 120, 4500, 345}},
    {"FindArtist", {6240, 120, 420, 345}},
    {"cmdNewArtist", {6720, 120, 900, 345}},
    {"lblArtistType", {7800, 150, 1200, 300}},
    {"txtArtistType", {9060, 120, 2340, 345}},
    {"lblSongTitle", {120, 570, 1500, 300}},
    {"txtSongTitle", {1680, 540, 9720, 345}},
    {"lblFileName", {120, 990, 1500, 300}},
    {"txtFilename", {1680, 960, 8640, 345}},
    {"cmdFind", {10380, 960, 1020, 345}},
    {"MM", {120, 1440, 9600, 4260}},
    {"lblAutomationCode", {9840, 1440, 1560, 300}},
    {"txtAutomationCode", {9840, 1740, 1560, 345}},
    // Classification.
    {"lblCharacteristics", {120, 5820, 11280, 300}},
    {"lblCategory1", {120, 6240, 1500, 300}},
    {"cboCat1_0", {1680, 6210, 2400, 345}},
    {"cboCat1_1", {1680, 6630, 2400, 345}},
    {"cboCat1_2", {1680, 7050, 2400, 345}},
    {"lblCategory2", {4200, 6240, 1500, 300}},
    {"cboCat2", {5760, 6210, 2400, 345}},
    {"lblCategory3", {4200, 6660, 1500, 300}},
    {"cboCat3", {5760, 6630, 2400, 345}},
    {"lblVocal", {4200, 7080, 1500, 300}},
    {"cboVocalPresence", {5760, 7050, 2400, 345}},
    {"lblYear", {8280, 6240, 1200, 300}},
    {"cboYear", {9480, 6210, 1920, 345}},
    {"lblBPM", {8280, 6660, 1200, 300}},
    {"cboBPM", {9480, 6630, 1920, 345}},
    {"lblPriority", {8280, 7080, 1200, 300}},
    {"cboVotes", {9480, 7050, 1920, 345}},
    // Properties, availability, RDS.
    {"lblProperties", {120, 7560, 3000, 300}},
    {"lstProperties", {120, 7860, 3000, 1500}},
    {"cmdAdd", {3180, 7860, 900, 345}},
    {"cmdDelete", {3180, 8280, 900, 345}},
    {"lblValidity", {4320, 7560, 3000, 300}},
    {"chkEnabled", {4320, 7890, 3000, 300}},
    {"chkAutomatic", {4320, 8250, 3000, 300}},
    {"lblRDS", {7560, 7560, 3840, 300}},
    {"chkRDS", {7560, 7890, 3840, 300}},
    // Rotation.
    {"lblRotation", {120, 9480, 11280, 300}},
    {"lblNoRepeatDays", {120, 9870, 1200, 300}},
    {"txtNoRepeatDays", {1380, 9840, 720, 345}},
    {"updNoRepeatDays", {2100, 9840, 255, 345}},
    {"lblNoRepeatHours", {2520, 9870, 1200, 300}},
    {"txtNoRepeatHours", {3780, 9840, 720, 345}},
    {"updNRepeatHours", {4500, 9840, 255, 345}},
    {"lblTimeSlotBlocking", {120, 10320, 6600, 300}},
    {"UC_TimeSlotSelector1", {120, 10620, 6600, 5400}},
    {"lblLinkedSongs", {6840, 10320, 4560, 300}},
    {"lstLinkedSongs", {6840, 10620, 4560, 4500}},
    {"cmdAddDeleteSong", {6840, 15180, 2220, 345}},
    {"cmdDeleteLinkedSong", {9180, 15180, 2220, 345}},
    // Descriptive texts.
    {"lblMiscInfo2", {120, 16140, 11280, 300}},
    {"lblAlbum", {120, 16560, 1500, 300}},
    {"txtAlbum", {1680, 16530, 3960, 345}},
    {"lblSongWriter", {120, 16980, 1500, 300}},
    {"txtSongWriter", {1680, 16950, 3960, 345}},
    {"lblComposer", {120, 17400, 1500, 300}},
    {"txtComposer", {1680, 17370, 3960, 345}},
    {"lblCDKey", {120, 17820, 1500, 300}},
    {"txtCDKey", {1680, 17790, 3960, 345}},
    {"lblBarCode", {5820, 16560, 1500, 300}},
    {"txtBarCode", {7380, 16530, 4020, 345}},
    {"lblLabel", {5820, 16980, 1500, 300}},
    {"txtLabel", {7380, 16950, 4020, 345}},
    {"lblDiduzudovoCode", {5820, 17400, 1500, 300}},
    {"txtDiduzudovoCode", {7380, 17370, 4020, 345}},
    {"lblComments", {120, 18300, 1500, 300}},
    {"txtComments", {1680, 18270, 9720, 345}},
    // Statistics.
    {"frStatistics", {120, 18840, 11280, 5880}},
    {"lblStatistics", {0, 0, 11280, 300}},
    {"lblEntryDate", {120, 420, 2280, 300}},
    {"lblEntryDateDisplay", {2460, 420, 2580, 300}},
    {"lblLogStartDate", {120, 780, 2280, 300}},
    {"lblLogStartDateDisplay", {2460, 780, 2580, 300}},
    {"lblBroadcasts", {120, 1140, 2280, 300}},
    {"lblBroadcastsDisplay", {2460, 1140, 2580, 300}},
    {"lblLastBroadcast", {120, 1500, 2280, 300}},
    {"lblLastBroadcastDisplay", {2460, 1500, 2580, 300}},
    {"cmdResetBroadcasts", {120, 1920, 2400, 345}},
    {"grdBroads", {5160, 420, 2940, 2220}},
    {"grdSums", {8220, 420, 3060, 2220}},
    {"MSChart", {0, 2760, 11280, 3000}},
};

// The number a text starts with; 0 when it starts with none.
double leadingNumber(const QString& text) {
    // Reads a sign, digits, and a point with more digits, and ignores the rest. "12 days" gives
    // 12, "-3.5x" gives -3.5 and "1e3" gives 1, because exponents are not read. A lone sign or
    // point has no digit and gives 0.
    const QString t = text.trimmed();
    int end = 0;
    bool digits = false;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+')) ++end;
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) {
        ++end;
        digits = true;
    }
    if (end < t.size() && t[end] == u'.') {
        ++end;
        while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) {
            ++end;
            digits = true;
        }
    }
    return digits ? t.left(end).toDouble() : 0.0;
}

// A stored file name as the card shows it: double quotes as apostrophes, no line breaks.
QString cleanedFileName(const QString& stored) {
    QString s = stored;
    s.replace(u'"', u'\'');
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

QString dateTimeText(const QVariant& value) {
    // A database null gives an empty label rather than the zero date. Other values are OLE dates,
    // counted in days from 30 December 1899 with the time as the fraction: 2.5 becomes 01/01/1900
    // 12:00:00.
    if (!value.isValid() || value.isNull()) return {};
    const QDateTime dt = OleDate(value.toDouble()).toDateTime();
    return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Turns a database error text into an exception. The callers run inside guarded or skipOnError, so
// a failure leaves the rest of that step undone, and in SaveRecord it leaves before the commit.
[[noreturn]] void fail(const QString& text) {
    throw VbError(static_cast<int>(0x80004005u), QStringLiteral("frmSongs_SongCard"), text);
}

}  // namespace

void frmSongs_SongCard::setHost(SongCardHost host) { g_host = std::move(host); }
void frmSongs_SongCard::setFilePicker(FilePicker picker) { g_filePicker = std::move(picker); }

QString frmSongs_SongCard::audioFileFilter() {
    // Linux file names are case-sensitive: each pattern is offered in capitals too.
    QStringList parts = QString::fromLatin1(kAudioFilter).split(u'|');
    // Steps through the odd parts only, so the descriptions keep their spelling.
    for (int i = 1; i < parts.size(); i += 2) {
        QStringList patterns = parts[i].split(u';');
        // The loop walks over this copy because it appends to patterns as it goes.
        const QStringList lower = patterns;
        for (const QString& p : lower) {
            const QString upper = p.toUpper();
            // "*.mp3;*.mp2" becomes "*.mp3;*.mp2;*.MP3;*.MP2". A pattern without letters, such as
            // "*.*", is the same in capitals and is not added twice.
            if (upper != p && !patterns.contains(upper)) patterns << upper;
        }
        parts[i] = patterns.join(u';');
    }
    return parts.join(u'|');
}

frmSongs_SongCard* frmSongs_SongCard::instance() { return windowInstance(g_instance); }
bool frmSongs_SongCard::loaded() { return isLoaded(g_instance); }

frmSongs_SongCard::frmSongs_SongCard() {
    setObjectName(QStringLiteral("frmSongs_SongCard"));
    setWindowTitle(QStringLiteral("Song Analysis"));
    // The controls must exist, with their object names, before placeControls can match them to the
    // table and before anchors can be looked up by widget.
    buildControls();
    resizeToTwips(this, 12000, 8880);
    setMinimumSize(ui::twipsToPixels(9000), ui::twipsToPixels(4800));
    placeControls(this, kPlaces, &m_anchors);
    // These controls are anchored to the far edges and move as the window shrinks. The minimum of
    // 480 twips is the lower limit set for their positions.
    const int minimum = ui::twipsToPixels(480);
    for (QWidget* w : {static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdCancel)}) {
        m_anchors.Item(w)->x().Min = minimum;
        m_anchors.Item(w)->y().Min = minimum;
    }
    m_anchors.Item(lblEleBackCorected)->y().Min = minimum;
    m_anchors.Item(VScroll)->y().Min = minimum;

    // Window set-up: each step passes over a failure.
    skipOnError(kSkip, [&] { SetColors(this, true); });
    // The lists are filled before a record is loaded, because selectByKey can only select a key
    // that already has a row.
    skipOnError(kSkip, [&] { FillCombos(); });
    skipOnError(kSkip, [&] { frmSongs_ArtistIndex::instance(); });
    skipOnError(kSkip, [&] {
        MM->InitializeControl();
        ShowLocal(MM);
    });
    // SetLang ends with CheckOK, so the OK button, the red fields and the title are in a proper
    // state even before the first GetRecord.
    skipOnError(kSkip, [&] { SetLang(); });
    skipOnError(kSkip, [&] { frData->move(0, 0); });
    skipOnError(kSkip, [&] { HookMouseWheel(this); });
    // Runs last, since the range depends on the heights that placeControls has set.
    updateScrollRange();
}

frmSongs_SongCard::~frmSongs_SongCard() = default;

// Every control gets an object name, and the names are used in three places: the placement table,
// dispatch for the buttons, and SetLang for labels that have no field of their own. A control
// renamed here has to be renamed there too. The parent given to each control owns it.
void frmSongs_SongCard::buildControls() {
    auto make = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto label = [&](QWidget* parent, const char* name, const QString& text) {
        return make(new QLabel(text, parent), name);
    };
    auto line = [&](QWidget* parent, const char* name) { return make(new QLineEdit(parent), name); };
    auto button = [&](QWidget* parent, const char* name, const QString& text) {
        auto* b = make(new QPushButton(text, parent), name);
        b->setAutoDefault(false);
        return b;
    };
    auto combo = [&](QWidget* parent, const char* name) { return make(new QComboBox(parent), name); };
    auto heading = [&](QWidget* parent, const char* name, const QString& text) {
        QLabel* l = label(parent, name, text);
        l->setAutoFillBackground(true);
        l->setStyleSheet(QStringLiteral("background-color: #c9d3e0; font-weight: bold;"));
        return l;
    };

    lblSonsCardTitle = label(this, "lblSonsCardTitle", QString());
    QFont title = lblSonsCardTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.4);
    lblSonsCardTitle->setFont(title);
    lblSonsCardTitle->setAlignment(Qt::AlignCenter);
    mainContainer = make(new QFrame(this), "mainContainer");
    VScroll = make(new QScrollBar(Qt::Vertical, this), "VScroll");
    lblEleBackCorected = label(this, "lblEleBackCorected",
                               QStringLiteral("All elements with red backround need to be filled or corrected"));
    lblEleBackCorected->setStyleSheet(QStringLiteral("color: rgb(200,0,0);"));
    cmdOK = button(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Cancel"));
    // The tall frame sits inside mainContainer, which clips it. Scrolling moves frData upwards
    // behind that opening, so new fields belong in frData and not in the window itself.
    frData = make(new QFrame(mainContainer), "frData");
    QWidget* d = frData;

    label(d, "lblArtistName", QStringLiteral("Name"));
    txtArtistName = line(d, "txtArtistName");
    txtArtistName->setReadOnly(true);
    FindArtist = button(d, "FindArtist", QStringLiteral("..."));
    cmdNewArtist = button(d, "cmdNewArtist", QStringLiteral("New"));
    label(d, "lblArtistType", QStringLiteral("Artist Type"));
    txtArtistType = line(d, "txtArtistType");
    txtArtistType->setReadOnly(true);
    // The box is read-only; the filter lets eventFilter answer typing with an explanation instead
    // of silence.
    txtArtistType->installEventFilter(this);
    label(d, "lblSongTitle", QStringLiteral("Title"));
    txtSongTitle = line(d, "txtSongTitle");
    label(d, "lblFileName", QStringLiteral("Filename"));
    txtFilename = line(d, "txtFilename");
    txtFilename->setReadOnly(true);
    cmdFind = button(d, "cmdFind", QStringLiteral("Find"));
    MM = make(new bnMixMarker(d), "MM");
    label(d, "lblAutomationCode", QStringLiteral("Auto Code:"));
    txtAutomationCode = line(d, "txtAutomationCode");
    txtAutomationCode->setReadOnly(true);

    heading(d, "lblCharacteristics", QStringLiteral(" Characteristics"));
    label(d, "lblCategory1", QStringLiteral(" Category 1"));
    for (int i = 0; i < 3; ++i) {
        cboCat1[i] = new QComboBox(d);
        // The names end in 0, 1 and 2 to match cboCat1_0 to cboCat1_2 in the placement table.
        cboCat1[i]->setObjectName(QStringLiteral("cboCat1_%1").arg(i));
    }
    label(d, "lblCategory2", QStringLiteral(" Category 2"));
    cboCat2 = combo(d, "cboCat2");
    label(d, "lblCategory3", QStringLiteral(" Category 3"));
    cboCat3 = combo(d, "cboCat3");
    label(d, "lblVocal", QStringLiteral("Vocal"));
    cboVocalPresence = combo(d, "cboVocalPresence");
    label(d, "lblYear", QStringLiteral("Year"));
    cboYear = combo(d, "cboYear");
    label(d, "lblBPM", QStringLiteral("BPM"));
    cboBPM = combo(d, "cboBPM");
    label(d, "lblPriority", QStringLiteral(" Priority"));
    cboVotes = combo(d, "cboVotes");

    heading(d, "lblProperties", QStringLiteral(" Properties"));
    lstProperties = make(new QListWidget(d), "lstProperties");
    cmdAdd = button(d, "cmdAdd", QStringLiteral("Add"));
    cmdDelete = button(d, "cmdDelete", QStringLiteral("Delete"));
    heading(d, "lblValidity", QStringLiteral(" Enable"));
    chkEnabled = make(new QCheckBox(QStringLiteral("Enabled"), d), "chkEnabled");
    chkAutomatic = make(new QCheckBox(QStringLiteral("Automatic"), d), "chkAutomatic");
    heading(d, "lblRDS", QStringLiteral(" RDS & Internet"));
    chkRDS = make(new QCheckBox(QStringLiteral("Do not announce to the rds"), d), "chkRDS");

    heading(d, "lblRotation", QStringLiteral(" Rotation"));
    label(d, "lblNoRepeatDays", QStringLiteral("Days"));
    txtNoRepeatDays = line(d, "txtNoRepeatDays");
    updNoRepeatDays = make(new ui::UpDown(d), "updNoRepeatDays");
    updNoRepeatDays->setBuddy(txtNoRepeatDays);
    updNoRepeatDays->setRange(0, 365);
    label(d, "lblNoRepeatHours", QStringLiteral("Hours"));
    txtNoRepeatHours = line(d, "txtNoRepeatHours");
    updNRepeatHours = make(new ui::UpDown(d), "updNRepeatHours");
    updNRepeatHours->setBuddy(txtNoRepeatHours);
    // The hours stop at 23 because GetRecord splits the stored total by 24, so the remainder it
    // shows lies in this range for any total from 0 up.
    updNRepeatHours->setRange(0, 23);
    txtNoRepeatDays->setText(QStringLiteral("0"));
    txtNoRepeatHours->setText(QStringLiteral("0"));
    heading(d, "lblTimeSlotBlocking", QStringLiteral(" TimeSlot Blocking"));
    UC_TimeSlotSelector1 = make(new UC_TimeSlotSelector(d), "UC_TimeSlotSelector1");
    heading(d, "lblLinkedSongs", QStringLiteral(" Linked Songs"));
    lstLinkedSongs = make(new QListWidget(d), "lstLinkedSongs");
    cmdAddDeleteSong = button(d, "cmdAddDeleteSong", QStringLiteral("Add"));
    cmdDeleteLinkedSong = button(d, "cmdDeleteLinkedSong", QStringLiteral("Delete"));

    heading(d, "lblMiscInfo2", QStringLiteral(" Misc Info"));
    label(d, "lblAlbum", QStringLiteral("Album"));
    txtAlbum = line(d, "txtAlbum");
    label(d, "lblSongWriter", QStringLiteral("Song Writer"));
    txtSongWriter = line(d, "txtSongWriter");
    label(d, "lblComposer", QStringLiteral("Composer"));
    txtComposer = line(d, "txtComposer");
    label(d, "lblCDKey", QStringLiteral("CD Key"));
    txtCDKey = line(d, "txtCDKey");
    label(d, "lblBarCode", QStringLiteral("Bar Code"));
    txtBarCode = line(d, "txtBarCode");
    label(d, "lblLabel", QStringLiteral("Label"));
    txtLabel = line(d, "txtLabel");
    label(d, "lblDiduzudovoCode", QStringLiteral("Diduzudovo Code"));
    txtDiduzudovoCode = line(d, "txtDiduzudovoCode");
    label(d, "lblComments", QStringLiteral("Comments"));
    txtComments = line(d, "txtComments");

    frStatistics = make(new QFrame(d), "frStatistics");
    QWidget* s = frStatistics;
    heading(s, "lblStatistics", QStringLiteral(" Statistics"));
    label(s, "lblEntryDate", QStringLiteral("Entry Date:"));
    lblEntryDateDisplay = label(s, "lblEntryDateDisplay", QString());
    label(s, "lblLogStartDate", QStringLiteral("Counting since:"));
    lblLogStartDateDisplay = label(s, "lblLogStartDateDisplay", QString());
    label(s, "lblBroadcasts", QStringLiteral("Broadcasts:"));
    lblBroadcastsDisplay = label(s, "lblBroadcastsDisplay", QString());
    label(s, "lblLastBroadcast", QStringLiteral("Last Broadcast:"));
    lblLastBroadcastDisplay = label(s, "lblLastBroadcastDisplay", QString());
    cmdResetBroadcasts = button(s, "cmdResetBroadcasts", QStringLiteral("Reset Broadcasts"));
    grdBroads = make(new ui::DataGrid(s), "grdBroads");
    grdSums = make(new ui::DataGrid(s), "grdSums");
    MSChart = make(new QChartView(s), "MSChart");
    MSChart->setRenderHint(QPainter::Antialiasing);

    for (ui::DataGrid* grid : {grdBroads, grdSums}) {
        grid->setEditable(false);
        grid->clearColumns();
    }
    grdBroads->addColumn(QStringLiteral("fldDateTime"), QStringLiteral("fldDateTime"), 170);
    // The grid asks for its rows when it needs them, counting positions and columns from 1, while
    // the lists count from 0. The bounds test covers a request for a row that m_playRows no longer
    // has, or does not have yet.
    grdBroads->setRowValues([this](int position, ui::GridRowValues& values) {
        if (position >= 1 && position <= m_playRows.size()) values.set(1, m_playRows[position - 1].value(0));
    });
    grdSums->addColumn(QStringLiteral("DD"), QStringLiteral("DD"), 100);
    grdSums->addColumn(QStringLiteral("fldBroadcasts"), QStringLiteral("fldBroadcasts"), 80);
    grdSums->setRowValues([this](int position, ui::GridRowValues& values) {
        if (position < 1 || position > m_sumRows.size()) return;
        values.set(1, m_sumRows[position - 1].value(0));
        values.set(2, m_sumRows[position - 1].value(1));
    });

    // Buttons as one table, one dispatcher.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // The player, the week selector and the grids may contain buttons of their own. Those must
        // not reach dispatch, where an equal name would run a command of the card.
        if (MM->isAncestorOf(b) || UC_TimeSlotSelector1->isAncestorOf(b) || grdBroads->isAncestorOf(b) ||
            grdSums->isAncestorOf(b))
            continue;
        connect(b, &QPushButton::clicked, this, [this, b] { dispatch(b->objectName()); });
    }
    // These are the three texts CheckOK demands, so every change to them, by typing or by code,
    // updates the OK button at once.
    for (QLineEdit* box : {txtArtistName, txtSongTitle, txtFilename})
        connect(box, &QLineEdit::textChanged, this, [this] { CheckOK(); });
    // The activated signal comes only from a choice by the user. The setCurrentIndex calls made
    // while loading do not emit it, so they cannot drop a value that selectByKey has just kept.
    for (QComboBox* list : {cboYear, cboBPM, cboVotes, cboCat1[0], cboCat1[1], cboCat1[2], cboCat2,
                            cboCat3, cboVocalPresence}) {
        // A pick by the user replaces a stored value the list lacked.
        connect(list, &QComboBox::activated, this, [this, list] {
            m_keptValues.remove(list);
            CheckOK();
        });
    }
    for (QCheckBox* box : {chkEnabled, chkAutomatic})
        connect(box, &QCheckBox::clicked, this, [this] { CheckOK(); });
    connect(lstLinkedSongs, &QListWidget::itemDoubleClicked, this,
            [](QListWidgetItem* item) { Message(item->text()); });
    connect(VScroll, &QScrollBar::valueChanged, this, [this](int value) {
        // The scroll bar counts in twips and the frame is placed in pixels. The minus sign moves
        // the frame up as the bar goes down.
        frData->move(0, -ui::twipsToPixels(value));
    });
}

// Finds the command by the button's object name; a name that is not in the table does nothing. A
// new button therefore needs a row here as well as its creation in buildControls.
void frmSongs_SongCard::dispatch(const QString& button) {
    struct Command {
        const char* button;
        void (frmSongs_SongCard::*run)();
    };
    static constexpr Command kCommands[] = {
        {"cmdOK", &frmSongs_SongCard::cmdOK_Click},
        {"cmdCancel", &frmSongs_SongCard::cmdCancel_Click},
        {"cmdFind", &frmSongs_SongCard::cmdFind_Click},
        {"cmdNewArtist", &frmSongs_SongCard::cmdNewArtist_Click},
        {"FindArtist", &frmSongs_SongCard::FindArtist_Click},
        {"cmdAdd", &frmSongs_SongCard::cmdAddProperty_Click},
        {"cmdDelete", &frmSongs_SongCard::cmdDeleteProperty_Click},
        {"cmdAddDeleteSong", &frmSongs_SongCard::cmdAddDeleteSong_Click},
        {"cmdDeleteLinkedSong", &frmSongs_SongCard::cmdDeleteLinkedSong_Click},
    };
    for (const Command& c : kCommands)
        if (button == QLatin1String(c.button)) (this->*c.run)();
}

// --- Lists ------------------------------------------------------------------------------------

void frmSongs_SongCard::FillCombos() {
    // Row 0 of the lists filled below is a prompt with the value 0, and selectByKey and listValue
    // both treat row 0 as no choice. These four kinds of list come from FillCombo, the other three
    // are built here.
    for (QComboBox* list : cboCat1) FillCombo(list, 5, 2, false);
    FillCombo(cboCat2, 8, 2, false);
    FillCombo(cboCat3, 9, 2, false);
    FillCombo(cboVocalPresence, 13, 2, false);
    cboYear->clear();
    cboYear->addItem(LangText(QStringLiteral("PleaseSelect")), 0);
    // Both opening rows carry 0, so a year left unspecified and a year not chosen are stored
    // alike. The current year is at row 2, and the rows run down to 1950.
    cboYear->addItem(LangText(QStringLiteral("Unspecified")), 0);
    for (int year = Clock::today().year(); year >= 1950; --year) cboYear->addItem(QString::number(year), year);
    cboVotes->clear();
    cboVotes->addItem(LangText(QStringLiteral("PleaseSelect")), 0);
    // Priority p stands at row p, so the row number is the value itself; SaveRecord depends on
    // this when it stores currentIndex.
    for (int p = 1; p <= 9; ++p)
        cboVotes->addItem(LangText(QStringLiteral("Priority")) + QLatin1Char(' ') + QString::number(p), p);
    cboBPM->clear();
    cboBPM->addItem(LangText(QStringLiteral("PleaseSelect")), 0);
    // Whole numbers only, with 40 at row 1, so a tempo stands at its value minus 39: 120 is at row
    // 81. Tempos outside 40 to 200 or with a fraction have no row and go through m_keptValues.
    for (int bpm = 40; bpm <= 200; ++bpm) cboBPM->addItem(QString::number(bpm), bpm);
    for (QComboBox* list : {cboCat1[0], cboCat1[1], cboCat1[2], cboCat2, cboCat3, cboVocalPresence,
                            cboYear, cboVotes, cboBPM}) {
        list->setCurrentIndex(0);
        list->setEnabled(true);
    }
}

// Selects the row whose data equals the key and returns whether the list can express it. The
// search skips the prompt at row 0. With a stored tempo of 205 no row matches: the list shows the
// prompt, 205 is kept for the save, and the result is false. Key 0 means nothing stored, so it
// gives true even without a matching row.
bool frmSongs_SongCard::selectByKey(QComboBox* list, qint64 key) {
    // Drops what an earlier song left for this list first, because listValue would prefer it to
    // the row selected here.
    m_keptValues.remove(list);
    for (int i = 1; i < list->count(); ++i) {
        if (ItemData(list, i) == key) {
            list->setCurrentIndex(i);
            return true;
        }
    }
    list->setCurrentIndex(0);
    if (key != 0) keepStored(list, key);
    return key == 0;
}

// The value is a double since a tempo can have a fraction, such as 128.5. Keys are whole numbers
// and pass through unchanged at ordinary sizes.
void frmSongs_SongCard::keepStored(QComboBox* list, double value) { m_keptValues.insert(list, value); }

// The value to store for a list. A kept value wins over the visible row, which shows only the
// prompt in that case. Without one, row 0 and an empty list both give 0.
qint64 frmSongs_SongCard::listValue(QComboBox* list) const {
    if (m_keptValues.contains(list)) return qint64(m_keptValues.value(list));
    return list->currentIndex() <= 0 ? 0 : ItemData(list, list->currentIndex());
}

// --- Loading ----------------------------------------------------------------------------------

void frmSongs_SongCard::CheckOK() {
    // The one place that decides whether the card can be saved: each of the three texts must be
    // non-empty. It changes no text in those boxes, so it can run from their textChanged signals
    // without calling itself again.
    bool complete = true;
    for (QLineEdit* box : {txtArtistName, txtSongTitle, txtFilename}) {
        const bool empty = box->text().isEmpty();
        QPalette p = box->palette();
        p.setColor(QPalette::Base, empty ? QColor(200, 0, 0) : QColor(255, 255, 255));
        box->setPalette(p);
        box->setProperty("missing", empty);
        if (empty) complete = false;
    }
    cmdOK->setEnabled(complete);
    // The hint about red fields is shown exactly while OK is disabled.
    lblEleBackCorected->setVisible(!complete);
    // The heading follows the two text boxes, so it is right after loading and while the user
    // types.
    lblSonsCardTitle->setText(txtArtistName->text() + QStringLiteral(" - ") + txtSongTitle->text());
}

void frmSongs_SongCard::ClearAll() {
    skipOnError(kSkip, [&] {
        txtArtistName->clear();
        txtSongTitle->clear();
        chkEnabled->setChecked(true);
        chkAutomatic->setChecked(true);
        for (QComboBox* list : {cboCat1[0], cboCat1[1], cboCat1[2], cboCat2, cboCat3, cboYear,
                                cboVocalPresence, cboVotes, cboBPM})
            list->setCurrentIndex(0);
        // Setting the lists to row 0 does not clear these. A value left here would be written into
        // the new song, because listValue looks at kept values first.
        m_keptValues.clear();
        for (QLineEdit* box : {txtAlbum, txtSongWriter, txtComposer, txtCDKey, txtBarCode, txtLabel, txtComments})
            box->clear();
        txtNoRepeatDays->setText(QStringLiteral("0"));
        txtNoRepeatHours->setText(QStringLiteral("0"));
        txtFilename->clear();
        // The links, the automation code and the outside scheduler's code belong to the song
        // shown before: a new song starts without them.
        lstLinkedSongs->clear();
        m_pendingReverseLinks.clear();
        txtAutomationCode->clear();
        txtDiduzudovoCode->clear();
    });
}

// Both boxes are emptied before the query, so an artist that cannot be read leaves the name blank,
// and CheckOK then keeps OK disabled. The key is taken over in any case.
void frmSongs_SongCard::GetArtist(qint32 artist) {
    txtArtistName->clear();
    txtArtistType->clear();
    CurrentArtistID = artist;
    skipOnError(kSkip, [&] {
        db::Query q(MainConnection(), QStringLiteral("SELECT * FROM snArtists WHERE AUID = :id"));
        if (!q.exec({{QStringLiteral(":id"), artist}}) || !q.next()) return;
        txtArtistName->setText(songs::ArtistDisplayName(q.text(QStringLiteral("fldName")),
                                                        q.text(QStringLiteral("fldSurname"))));
        // The type is read as a number at the start of the text and then turned into its name;
        // text without a leading number counts as type 0.
        txtArtistType->setText(GetVocalKindName(qint16(leadingNumber(q.text(QStringLiteral("fldArtistType"))))));
    });
}

// Loads a song for editing; key 0 starts a new one. CurrentSongID is set first because
// GetStatistics, the link commands and SaveRecord all work from it rather than from a parameter.
void frmSongs_SongCard::GetRecord(qint32 song) {
    CurrentSongID = song;
    if (song == 0) {
        ClearAll();
        ChangeScreenTo(3);
        // A new song begins with the choice of its file. If the user cancels that, the file name
        // stays empty and CheckOK leaves OK disabled.
        cmdFind_Click();
        CheckOK();
        return;
    }
    ChangeScreenTo(1);
    db::Query q(MainConnection());
    bool found = false;
    guarded(kGetRecord, [&] {
        if (!q.prepare(QStringLiteral("SELECT * FROM snDatabase WHERE AUID = :id")) ||
            !q.exec({{QStringLiteral(":id"), song}}))
            fail(q.error());
        // A failed query leaves found false as well, so both a database error and a missing row
        // stop the load before any control is filled.
        found = q.next();
    });
    if (!found) {
        Message(QStringLiteral("Record Not Found, Internal Error"));
        return;
    }
    // Leftovers of the song shown before go away before the first lookup. Later they would take
    // the values kept for this song with them.
    m_pendingReverseLinks.clear();
    m_keptValues.clear();
    guarded(kGetRecord, [&] { GetArtist(qint32(q.integer(QStringLiteral("fldArtistCode")))); });
    txtSongTitle->setText(q.text(QStringLiteral("fldTitle")));
    chkRDS->setChecked(q.integer(QStringLiteral("fldNoRDS")) == 1);
    auto lookup = [&](QComboBox* list, const char* column) {
        const qint64 key = q.integer(QLatin1String(column));
        // A key without a row is reported but does not stop the load. selectByKey has already kept
        // it, so the save writes the same key back unless the user picks another row.
        if (!selectByKey(list, key))
            ReportError(QStringLiteral("The list has no entry %1 for %2.\r\n").arg(key).arg(QLatin1String(column)) +
                        QLatin1String(kGetRecord));
    };
    lookup(cboCat1[0], "fldCat1a");
    lookup(cboCat1[1], "fldCat1b");
    lookup(cboCat1[2], "fldCat1c");
    lookup(cboCat2, "fldCat2");
    lookup(cboCat3, "fldCat3");
    const qint64 year = q.integer(QStringLiteral("fldYear"));
    if (year == 0) {
        m_keptValues.remove(cboYear);
        // Row 1 is the entry for an unspecified year. The prompt at row 0 also stands for 0, but
        // would look as if the field still had to be filled.
        cboYear->setCurrentIndex(1);
    } else {
        lookup(cboYear, "fldYear");
    }
    lookup(cboVocalPresence, "fldVocalPresent");
    lstProperties->clear();
    const QString properties = q.text(QStringLiteral("fldProperties"));
    // The names are stored with a bar on each side. From "|Slow|Live|" the first bar is cut off,
    // the split gives "Slow", "Live" and an empty last piece, and the empty piece is dropped.
    if (!properties.isEmpty())
        for (const QString& name : properties.mid(1).split(u'|'))
            if (!name.isEmpty()) lstProperties->addItem(name);

    // From here on failures pass silently.
    const double bpm = q.number(QStringLiteral("fldBeatsPerMinute"));
    // The list holds whole tempos only. 128 selects row 89, while 128.5 leaves the prompt showing
    // and is kept, so that it is not rounded by the save.
    if (bpm == std::floor(bpm)) {
        selectByKey(cboBPM, qint64(bpm));
    } else {
        cboBPM->setCurrentIndex(0);
        keepStored(cboBPM, bpm);
    }
    selectByKey(cboVotes, q.integer(QStringLiteral("fldPriority")));
    chkEnabled->setChecked(q.boolean(QStringLiteral("fldEnabled")));
    chkAutomatic->setChecked(q.boolean(QStringLiteral("fldEnabledAuto")));
    txtAlbum->setText(q.text(QStringLiteral("fldAlbum")));
    txtSongWriter->setText(q.text(QStringLiteral("fldSongWriter")));
    txtComposer->setText(q.text(QStringLiteral("fldComposer")));
    txtCDKey->setText(q.text(QStringLiteral("fldCDKey")));
    txtBarCode->setText(q.text(QStringLiteral("fldBarCode")));
    txtLabel->setText(q.text(QStringLiteral("fldLabel")));
    txtComments->setText(q.text(QStringLiteral("fldComments")));
    txtDiduzudovoCode->setText(q.text(QStringLiteral("fldDiduzudovoCode")));
    // The code shown is the row's own key, read-only on the card.
    txtAutomationCode->setText(QString::number(q.integer(QStringLiteral("AUID"))));
    // The boxes are set to 0 first, so a song whose column is null does not show the time of the
    // song before it.
    txtNoRepeatDays->setText(QStringLiteral("0"));
    txtNoRepeatHours->setText(QStringLiteral("0"));
    if (!q.isNull(QStringLiteral("fldLeastBroadcast"))) {
        // The column holds hours in total: 53 is shown as 2 days and 5 hours, and SaveRecord joins
        // them again as 2 x 24 + 5.
        const qint64 hours = qint64(q.number(QStringLiteral("fldLeastBroadcast")));
        txtNoRepeatDays->setText(QString::number(hours / 24));
        txtNoRepeatHours->setText(QString::number(hours % 24));
    }
    const QString stored = cleanedFileName(q.text(QStringLiteral("fldFilename")));
    skipOnError(kSkip, [&] {
        MM->setFilename(ServerFile(stored));
        MM->setSelStart(q.number(QStringLiteral("fldStartPOS")));
        MM->setSelIntro(q.number(QStringLiteral("fldIntroPos")));
        MM->setSelMixtime(q.number(QStringLiteral("fldMixPos")));
        MM->setSelFadeTime(q.number(QStringLiteral("fldFadePOS")));
        MM->setSelFadeDuration(q.number(QStringLiteral("fldFadeDUR")));
        MM->setVolume(qint32(q.integer(QStringLiteral("fldVolume"))));
    });
    txtFilename->setText(stored);
    // The last two columns are copied before q.finish(), after which the row can no longer be
    // read. Finishing it first closes this result before the link list and the statistics run
    // queries of their own on the same connection.
    const QString timeSlots = q.text(QStringLiteral("fldTimeSlots"));
    const QString linked = q.text(QStringLiteral("fldLinkedSongs"));
    q.finish();
    skipOnError(kSkip, [&] { UC_TimeSlotSelector1->SetInitialTimetable(timeSlots); });
    PopulateSongBlockingList(linked);
    // Filling the card is not a change of file. Only LoadChosenFile sets the flag, and SaveRecord
    // uses it to decide on the playlist check.
    FileChanged = false;
    GetStatistics();
    CheckOK();
}

// --- Saving -----------------------------------------------------------------------------------

bool frmSongs_SongCard::SaveRecord() {
    // Returns true only when the row has been committed. The song's members change only after the
    // commit, so after a failure the card still holds the same edits and the same key, and the
    // next OK can try again.
    db::Connection& c = MainConnection();
    // Leaving the lambda with a plain return is no failure to guarded, so a vanished row needs
    // this flag to be told apart from a successful save.
    bool deleted = false;
    const bool stored = guarded(QStringLiteral("in frmSongs_SongCard.SaveRecord "), [&] {
        db::Transaction transaction(c);
        if (!transaction.isActive()) fail(transaction.error());
        // updateRows reports an error only with a negative result, and an update that matches no
        // row need not be one. The count finds out beforehand whether the song still exists. It
        // runs inside the transaction, like the write that follows.
        if (CurrentSongID != 0 &&
            db::count(c, QStringLiteral("SELECT COUNT(*) FROM snDatabase WHERE AUID = :id"),
                      {{QStringLiteral(":id"), CurrentSongID}}) <= 0) {
            deleted = true;
            return;
        }
        QStringList properties;
        for (int i = 0; i < lstProperties->count(); ++i)
            if (!lstProperties->item(i)->text().isEmpty()) properties << lstProperties->item(i)->text();
        // Writes the form GetRecord reads: "Slow" and "Live" become "|Slow|Live|", and an empty
        // list becomes an empty text rather than a lone bar.
        const QString propertyText =
            properties.isEmpty() ? QString() : QStringLiteral("|") + properties.join(u'|') + QStringLiteral("|");
        // Reads the boxes, not the arrows beside them, so typed values count as they stand: 1 day
        // and 30 hours give 54.
        const double leastBroadcast =
            leadingNumber(txtNoRepeatDays->text()) * 24 + leadingNumber(txtNoRepeatHours->text());
        double bpm = leadingNumber(cboBPM->currentText());
        // Read here as a double and not through listValue, which would cut 128.5 down to 128.
        if (m_keptValues.contains(cboBPM)) bpm = m_keptValues.value(cboBPM);
        // One set of columns serves both the insert and the update. The artist is stored as a key
        // and also as a name, and the lists of linked songs take their text from that name column.
        db::Fields columns = {
            {QStringLiteral("fldArtistCode"), CurrentArtistID},
            {QStringLiteral("fldTitle"), txtSongTitle->text()},
            {QStringLiteral("fldARTISTNAME"), txtArtistName->text()},
            {QStringLiteral("fldNoRDS"), chkRDS->isChecked() ? 1 : 0},
            {QStringLiteral("fldCat1a"), listValue(cboCat1[0])},
            {QStringLiteral("fldCat1b"), listValue(cboCat1[1])},
            {QStringLiteral("fldCat1c"), listValue(cboCat1[2])},
            {QStringLiteral("fldCat2"), listValue(cboCat2)},
            {QStringLiteral("fldCat3"), listValue(cboCat3)},
            {QStringLiteral("fldYear"), listValue(cboYear)},
            {QStringLiteral("fldVocalPresent"), listValue(cboVocalPresence)},
            {QStringLiteral("fldBeatsPerMinute"), bpm},
            {QStringLiteral("fldPriority"), m_keptValues.contains(cboVotes) ? qint64(m_keptValues.value(cboVotes))
                                                                           : qint64(qMax(0, cboVotes->currentIndex()))},
            {QStringLiteral("fldEnabled"), chkEnabled->isChecked()},
            {QStringLiteral("fldEnabledAuto"), chkAutomatic->isChecked()},
            {QStringLiteral("fldProperties"), propertyText},
            {QStringLiteral("fldAlbum"), txtAlbum->text()},
            {QStringLiteral("fldSongWriter"), txtSongWriter->text()},
            {QStringLiteral("fldComposer"), txtComposer->text()},
            {QStringLiteral("fldCDKey"), txtCDKey->text()},
            {QStringLiteral("fldBarCode"), txtBarCode->text()},
            {QStringLiteral("fldLabel"), txtLabel->text()},
            {QStringLiteral("fldComments"), txtComments->text()},
            {QStringLiteral("fldDiduzudovoCode"), txtDiduzudovoCode->text()},
            {QStringLiteral("fldLeastBroadcast"), leastBroadcast},
            {QStringLiteral("fldDuration"), MM->selDuration()},
            {QStringLiteral("fldFilename"), ServerFile(MM->filename())},
            {QStringLiteral("fldStartPOS"), MM->selStart()},
            {QStringLiteral("fldIntroPos"), MM->selIntro()},
            {QStringLiteral("fldMixPos"), MM->selMixtime()},
            {QStringLiteral("fldFadePOS"), MM->selFadeTime().toDouble()},
            {QStringLiteral("fldFadeDUR"), MM->selFadeDuration().toDouble()},
            {QStringLiteral("fldVolume"), MM->volume()},
            {QStringLiteral("fldTimeSlots"), UC_TimeSlotSelector1->GetTimeTable()},
            {QStringLiteral("fldLinkedSongs"), GetSongBlockingList()},
        };
        QString error;
        qint32 key = CurrentSongID;
        if (key == 0) {
            const OleDate now = Clock::nowOle();
            // Both dates are added only for a new row, so an update leaves them alone. They come
            // from one reading of the clock and are therefore equal at the start.
            columns.append({QStringLiteral("fldEntryDate"), now.value()});
            columns.append({QStringLiteral("fldBroadcastsDate"), now.value()});
            qint64 id = 0;
            if (!db::insertRow(c, QStringLiteral("snDatabase"), columns, &id, &error)) fail(error);
            // The new key is held in a local until the commit. CurrentSongID stays 0 meanwhile, so
            // a failure further on does not leave the card pointing at a row that was not stored.
            key = qint32(id);
            // Links picked before the song had a key name it now, in the same transaction.
            for (qint32 linked : m_pendingReverseLinks) AddRemoveSongToBlockList(linked, key, true);
        } else if (db::updateRows(c, QStringLiteral("snDatabase"), columns, QStringLiteral("AUID = :id"),
                                  {{QStringLiteral(":id"), key}}, &error) < 0) {
            fail(error);
        }
        if (!transaction.commit()) fail(transaction.error());
        // This test has to come before the next line, which gives CurrentSongID its key and would
        // make the new song look like an old one. cmdOK_Click passes the result on to the host.
        if (CurrentSongID == 0) IsNewSong = true;
        CurrentSongID = key;
        // The waiting links are cleared only after the commit. If the insert fails they are still
        // there for the next attempt.
        m_pendingReverseLinks.clear();
    });
    if (deleted) {
        Message(LangText(QStringLiteral("RecordWasDeleted")));
        return false;
    }
    if (!stored) return false;
    // Runs only once the song is stored and only if a file was chosen since loading. Its failure
    // is passed over, since the save itself has already succeeded.
    if (FileChanged) {
        skipOnError(kSkip, [&] { CheckIfIsThisTrackIsInPlaylists(1, CurrentSongID); });
        FileChanged = false;
    }
    return true;
}

void frmSongs_SongCard::SetLang() {
    // The general translation runs first. The lines below then set the texts that it does not
    // settle, such as headings with a leading space and the numbered categories.
    skipOnError(kSkip, [&] { ShowLocal(this); });
    auto set = [this](const char* name, const QString& text) {
        // Many labels have no field and are looked up by name; a name that is not found is passed
        // over.
        if (auto* w = findChild<QLabel*>(QLatin1String(name))) w->setText(text);
    };
    const QString category = LangText(QStringLiteral("Category"));
    set("lblCategory1", QStringLiteral(" ") + category + QStringLiteral(" 1"));
    set("lblCategory2", QStringLiteral(" ") + category + QStringLiteral(" 2"));
    set("lblCategory3", QStringLiteral(" ") + category + QStringLiteral(" 3"));
    set("lblPriority", QStringLiteral(" ") + LangText(QStringLiteral("lblPriority")));
    set("lblCharacteristics", QStringLiteral(" ") + LangText(QStringLiteral("Xaraktitrsmoi")));
    set("lblValidity", QStringLiteral(" ") + LangText(QStringLiteral("Enable")));
    chkEnabled->setText(LangText(QStringLiteral("Enabled")));
    set("lblArtistType", LangText(QStringLiteral("ArtistType")));
    set("lblArtistName", LangText(QStringLiteral("Name")));
    set("lblFileName", QStringLiteral(" ") + LangText(QStringLiteral("lblFilename")));
    set("lblMiscInfo2", QStringLiteral(" ") + LangText(QStringLiteral("lblMiscInfo2")));
    set("lblRDS", QStringLiteral(" RDS & Internet"));
    CheckOK();
}

// --- Statistics -------------------------------------------------------------------------------

void frmSongs_SongCard::GetStatistics() {
    // The queries need a key, so a song that has not been saved has no statistics. GetRecord calls
    // this only on its path for stored songs.
    if (CurrentSongID == 0) {
        Message(QStringLiteral("No Song Found !"));
        return;
    }
    // The daily sums are emptied before the first query, and the later exits, by error, missing
    // row or no plays, leave them empty.
    m_sumRows.clear();
    grdSums->setRowCount(0);
    const bool ended = guarded(QStringLiteral("in frmSongs_SongCard.GetStatistics "), [&] {
        db::Query song(MainConnection(), QStringLiteral("SELECT fldEntryDate, fldBroadcastsDate FROM snDatabase WHERE AUID = :id"));
        if (!song.exec({{QStringLiteral(":id"), CurrentSongID}})) fail(song.error());
        if (!song.next()) {
            Message(QStringLiteral("No Song Record Found !"));
            return;
        }
        lblEntryDateDisplay->setText(dateTimeText(song.value(QStringLiteral("fldEntryDate"))));
        lblLogStartDateDisplay->setText(dateTimeText(song.value(QStringLiteral("fldBroadcastsDate"))));
        song.finish();

        QList<QDateTime> plays;
        // The order is needed below: the first and last entries of plays are used as the earliest
        // and latest play.
        db::Query q(MainConnection(), QStringLiteral("SELECT fldDateTime FROM snMusicBroadcasts WHERE SongID = :id "
                                                     "ORDER BY fldDateTime"));
        if (!q.exec({{QStringLiteral(":id"), CurrentSongID}})) fail(q.error());
        while (q.next()) plays << q.date(QStringLiteral("fldDateTime")).toDateTime();
        // The rows are replaced before the grid is told the new count, because its callback reads
        // m_playRows directly.
        m_playRows.clear();
        for (const QDateTime& p : plays) m_playRows << QStringList{p.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))};
        grdBroads->setRowCount(int(m_playRows.size()));
        grdBroads->refreshAll();
        lblBroadcastsDisplay->setText(QString::number(plays.size()));
        m_chartValues.clear();
        m_chartLabels.clear();
        // Without plays there is no first or last day to count between, so the chart is hidden and
        // the method ends here with an empty sum grid.
        if (plays.isEmpty()) {
            lblLastBroadcastDisplay->setText(QStringLiteral("---"));
            MSChart->hide();
            return;
        }
        MSChart->show();
        lblLastBroadcastDisplay->setText(plays.last().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        const QDate first = plays.first().date();
        // Counts calendar days and not hours. Plays on 1 and 3 March give 2, and the chart loop
        // from 0 to 2 makes three bars.
        const qint64 days = first.daysTo(plays.last().date());
        // QMap keeps its keys sorted, so the sum grid lists the days in order of date. It contains
        // only days with at least one play.
        QMap<QDate, int> sums;
        for (const QDateTime& p : plays) ++sums[p.date()];
        for (auto it = sums.begin(); it != sums.end(); ++it)
            m_sumRows << QStringList{it.key().toString(QStringLiteral("dd/MM/yyyy")), QString::number(it.value())};
        grdSums->setRowCount(int(m_sumRows.size()));
        grdSums->refreshAll();

        // One bar per day from the first play to the last, and an empty last row.
        int highest = 0;
        // Thins out the labels for long spans. Up to 24 days each bar has one. For 100 days 100 /
        // 24 is about 4.17, rounded to 4, so the bars 0, 4, 8 and so on to 100 are labelled, 26 in
        // all.
        const qint64 every = days > 24 ? qint64(std::nearbyint(double(days) / 24.0)) : 1;
        for (qint64 i = 0; i <= days; ++i) {
            const QDate day = first.addDays(i);
            SaveDEBUG(QStringLiteral("SEARCHING FOR ") + day.toString(QStringLiteral("dd/MM/yyyy")));
            const auto found = sums.constFind(day);
            // A day without a play gets a bar of height 0, so the distances on the axis stay true
            // to the calendar.
            const int n = found == sums.constEnd() ? 0 : found.value();
            if (found != sums.constEnd()) {
                highest = qMax(highest, n);
                SaveDEBUG(QStringLiteral("CHART: (%1) %2").arg(i).arg(n));
            }
            m_chartValues << n;
            m_chartLabels << (every <= 1 || i % every == 0 ? day.toString(QStringLiteral("dd/MM")) : QString());
        }
        m_chartValues << 0;
        m_chartLabels << QString();
        // The grids and labels are complete by now, so a failure in drawing costs only the chart.
        skipOnError(kSkip, [&] { showChart(m_chartValues, m_chartLabels, highest); });
    });
    Q_UNUSED(ended);
}

// Builds a new chart each time instead of changing the old one. The values and labels must have
// equal length, since both are read with the same index; an empty label marks a bar without text.
// The highest count sets the scale.
void frmSongs_SongCard::showChart(const QList<int>& values, const QStringList& labels, int highest) {
    auto* set = new QBarSet(LangText(QStringLiteral("Songs")));
    QStringList categories;
    for (int i = 0; i < values.size(); ++i) {
        *set << values[i];
        // The axis needs distinct categories: unlabelled rows get distinct invisible ones.
        categories << (labels[i].isEmpty() ? QString(i + 1, QChar(0x200B)) : labels[i]);
    }
    // The chart takes ownership of the series and axes added to it, and the series owns its bar
    // set, so deleting the chart later frees them all.
    auto* series = new QBarSeries;
    series->append(set);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->legend()->hide();
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    x->setLabelsAngle(-90);
    chart->addAxis(x, Qt::AlignBottom);
    // An axis added to the chart does not affect the bars until the series is attached to it.
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // The upper end is at least 1, so the axis does not collapse to a range without height.
    y->setRange(0, qMax(1, highest));
    y->setTickCount(2);
    // With two main ticks at 0 and the top, this gives one line per play: for a highest count of 4
    // there are 3 minor ticks, at 1, 2 and 3.
    y->setMinorTickCount(qMax(0, highest - 1));
    y->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // setChart hands the previous chart back to the caller, so it has to be deleted here. That
    // comes after the exchange, when the view no longer uses it.
    QChart* old = MSChart->chart();
    MSChart->setChart(chart);
    delete old;
}

// --- Linked songs -----------------------------------------------------------------------------

void frmSongs_SongCard::PopulateSongBlockingList(const QString& stored) {
    lstLinkedSongs->clear();
    // A text without a comma is not taken as a list of keys, and the card then shows no links.
    if (stored.isEmpty() || !stored.contains(u',')) return;
    guarded(QStringLiteral("in frmSongs_SongCard.PopulateSongBlockingList"), [&] {
        for (const QString& piece : stored.split(u',')) {
            if (piece.isEmpty()) continue;
            const qint32 key = qint32(leadingNumber(piece));
            Recordset row = GetSongRecord(key);
            // A key whose song cannot be read gets no line. As GetSongBlockingList builds the
            // column from the visible lines, such a key disappears from the text with the next
            // save.
            if (!row.isOpen() || row.recordCount() != 1) continue;
            auto* item = new QListWidgetItem(row.text(QStringLiteral("fldARTISTNAME")) + QStringLiteral(" - ") +
                                                 row.text(QStringLiteral("fldTitle")),
                                             lstLinkedSongs);
            // The key travels with the line as item data. Saving, deleting and the test for
            // duplicates use it and never the visible text.
            item->setData(Qt::UserRole, row.value(QStringLiteral("AUID")).toInt());
        }
    });
}

QString frmSongs_SongCard::GetSongBlockingList() const {
    // Takes the keys in the order of the lines, and is read by SaveRecord for this song's own side
    // of the links.
    QList<qint32> keys;
    for (int i = 0; i < lstLinkedSongs->count(); ++i) keys << lstLinkedSongs->item(i)->data(Qt::UserRole).toInt();
    return songs::ListText(keys, u',');
}

// Changes the other side of a link: song is the row that is rewritten, and linked is the key added
// to its list or taken out. It works on the main connection, so calls from SaveRecord belong to
// that transaction. Failures are passed over here, so they do not stop the save.
void frmSongs_SongCard::AddRemoveSongToBlockList(qint32 song, qint32 linked, bool add) {
    skipOnError(kSkip, [&] {
        Recordset row = GetSongRecord(song);
        if (!row.isOpen() || row.eof()) return;
        const QString links = row.text(QStringLiteral("fldLinkedSongs"));
        const QString changed =
            add ? songs::ListWithKey(links, linked, u',') : songs::ListWithoutKey(links, linked, u',');
        // Adding a key that is already there, or removing one that is not, leaves the text equal
        // and needs no write.
        if (changed == links) return;
        QString error;
        if (db::updateRows(MainConnection(), QStringLiteral("snDatabase"), {{QStringLiteral("fldLinkedSongs"), changed}},
                           QStringLiteral("AUID = :id"), {{QStringLiteral(":id"), song}}, &error) < 0)
            fail(error);
    });
}

void frmSongs_SongCard::cmdAddDeleteSong_Click() {
    skipOnError(kSkip, [&] {
        frmSongs_SongSelector* selector = frmSongs_SongSelector::instance();
        selector->lblSelectSongToLink->setText(LangText(QStringLiteral("lblSelectSongToLink")) + QStringLiteral("\n") +
                                               txtArtistName->text() + QStringLiteral(" - ") + txtSongTitle->text());
        // The song's own title is searched only when the search box is empty. The selector stays
        // loaded while the card is open, so an earlier search by the user is kept.
        if (selector->txtSearch->text().isEmpty()) {
            selector->txtSearch->setText(txtSongTitle->text().trimmed());
            selector->cmdSearch_Click();
        }
        selector->exec();
        // Tag "2" means the selector was cancelled, as on this card.
        if (selector->property("Tag").toString() == QLatin1String("2")) return;
        const qint32 chosen = selector->SelectedSongID;
        if (chosen < 0) return;  // confirmed without a pick
        if (chosen == CurrentSongID) {
            ShowMessageBox(LangText(QStringLiteral("msgCantLinkSongToItself")), App::title(), MsgIcon::Exclamation);
            return;
        }
        // A song already in the list is passed over without a message, so the list holds each
        // chosen key once.
        for (int i = 0; i < lstLinkedSongs->count(); ++i)
            if (lstLinkedSongs->item(i)->data(Qt::UserRole).toInt() == chosen) return;
        Recordset row = GetSongRecord(chosen);
        if (!row.isOpen() || row.eof()) return;
        auto* item = new QListWidgetItem(row.text(QStringLiteral("fldARTISTNAME")) + QStringLiteral(" - ") +
                                             row.text(QStringLiteral("fldTitle")),
                                         lstLinkedSongs);
        item->setData(Qt::UserRole, chosen);
        // A song without a key yet gets its reverse links with its first save.
        if (CurrentSongID == 0) {
            m_pendingReverseLinks << chosen;
        } else {
            // The other song's row is written at once, whereas this song's own list is written by
            // SaveRecord.
            AddRemoveSongToBlockList(chosen, CurrentSongID, true);
        }
    });
}

void frmSongs_SongCard::cmdDeleteLinkedSong_Click() {
    skipOnError(kSkip, [&] {
        QListWidgetItem* item = lstLinkedSongs->currentItem();
        // A list can have a current line that is not selected, for example after the selection was
        // cleared. Only a selected line is removed.
        if (!item || !item->isSelected()) return;
        const qint32 linked = item->data(Qt::UserRole).toInt();
        if (CurrentSongID == 0) {
            // For a new song the other side has not been written yet, so it is enough to take the
            // key off the waiting list.
            m_pendingReverseLinks.removeAll(linked);
        } else {
            AddRemoveSongToBlockList(linked, CurrentSongID, false);
        }
        // Deleting the item also takes it out of the list widget. It comes last because the key is
        // read from it above.
        delete item;
    });
}

// --- Commands ---------------------------------------------------------------------------------

void frmSongs_SongCard::backToIndex() {
    // The host decides which window comes back. Without a host the control panel is shown and
    // raised.
    if (g_host.show) {
        g_host.show();
    } else {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    }
}

// The order matters here: the player stops, the song is saved, and only then is the player's file
// taken away, since SaveRecord reads the file name, the duration and all cue points from MM. The
// steps after the save are guarded one by one, so a failure in one of them still leads to the card
// being hidden.
void frmSongs_SongCard::cmdOK_Click() {
    // Lets waiting paints and other events run while leaving out mouse and keyboard input, so a
    // second click on OK cannot start another save from inside this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    guarded(kOkLocation, [&] { MM->StopPlayer(); });
    // A song that could not be stored keeps the card open with the edits.
    if (!SaveRecord()) {
        // Empties the result of an earlier use. An old "1" or "2" would otherwise look like an
        // answer while the card is still open.
        setProperty("Tag", QString());
        return;
    }
    setProperty("Tag", QStringLiteral("1"));
    guarded(kOkLocation, [&] {
        // The host receives the key of a newly stored song, or 0 when an existing one was changed.
        if (g_host.refreshMSH) g_host.refreshMSH(IsNewSong ? double(CurrentSongID) : 0.0);
    });
    guarded(kOkLocation, [&] { MM->setFilename(QString()); });
    guarded(kOkLocation, [&] {
        if (frmSongs_SongSelector::loaded()) UnloadWindow(frmSongs_SongSelector::instance());
    });
    guarded(kOkLocation, [&] { backToIndex(); });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    hide();
}

// Ends the card without SaveRecord and with Tag "2". It stops the player and releases the file as
// OK does, and each step passes over a failure so that the card is hidden in any case.
void frmSongs_SongCard::cmdCancel_Click() {
    skipOnError(kSkip, [&] { MM->StopPlayer(); });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    skipOnError(kSkip, [&] { MM->setFilename(QString()); });
    setProperty("Tag", QStringLiteral("2"));
    skipOnError(kSkip, [&] {
        if (frmSongs_SongSelector::loaded()) UnloadWindow(frmSongs_SongSelector::instance());
    });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    skipOnError(kSkip, [&] { backToIndex(); });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    hide();
}

void frmSongs_SongCard::closeEvent(QCloseEvent* event) {
    // A spontaneous event comes from the window system, that is, from the user's close box. A
    // close called by the program takes this branch and really closes the card, which unloading it
    // depends on.
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    // The close box is Cancel, and the card stays loaded; the selector stays too.
    event->ignore();
    skipOnError(kSkip, [&] {
        MM->StopPlayer();
        MM->setFilename(QString());
    });
    setProperty("Tag", QStringLiteral("2"));
    skipOnError(kSkip, [&] { backToIndex(); });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    hide();
}

void frmSongs_SongCard::cmdFind_Click() {
    // The folder is remembered under "SONGS", the same name LoadChosenFile saves it under, so the
    // next choice starts where the last one ended.
    const QString folder = RetrieveLastDir(QStringLiteral("SONGS"));
    QString path;
    if (g_filePicker) {
        path = g_filePicker(this, audioFileFilter(), folder);
    } else {
        ui::FileDialogOptions options;
        options.filter = audioFileFilter();
        options.initialFolder = folder;
        path = ui::askOpenFileName(this, options);
    }
    // A cancelled dialog returns an empty path, and the card keeps the file it had.
    if (path.isEmpty()) return;
    LoadChosenFile(path);
}

// Puts a chosen file on the card: the name, the player, the default volume and, depending on a
// setting, cue points and tempo found by a scan. The song's row is untouched until SaveRecord.
void frmSongs_SongCard::LoadChosenFile(const QString& path) {
    skipOnError(kSkip, [&] {
        SaveLastDir(QStringLiteral("SONGS"), QFileInfo(path).absolutePath());
        txtFilename->setText(ServerFile(path));
        MM->setFilename(ServerFile(txtFilename->text()));
        MM->setVolume(GenProperties.DefaultVolume);
        const QVariant setting = SettingsRegistry().GetValue(RegistryRootKey() + QStringLiteral("\\General Properties"),
                                                             QStringLiteral("AutoCueNewTracks"), QStringLiteral("2"));
        // 2 scans without asking and is also the value used when the setting is absent, 1 asks
        // first, and any other number, including 0 for text without one, does not scan.
        const int mode = int(leadingNumber(setting.toString()));
        bool detect = mode == 2;
        if (mode == 1) detect = YesNo(LangText(QStringLiteral("msgQuesWannaAutoCue"))).toInt() == kMsgYes;
        if (detect) {
            // The scan is a function that may be unset, so it is tested before the call; the other
            // two branches deal with its absence.
            if (const auto& cues = libraryServices().GetFileCues) {
                float start = 0, mix = 0, length = 0;
                qint16 bpm = -1;
                // 0 scanned, 2 no usable cue (start 0, mix at the end); any other code opened
                // nothing and must not move the points.
                const int code = cues(MM->filename(), start, mix, length, bpm, 0);
                if (code == 0 || code == 2) {
                    MM->setSelStart(double(start));
                    MM->setSelMixtime(double(mix));
                    // The text must match a row exactly. A tempo of -1, the starting value, or one
                    // outside 40 to 200 gives an index of -1, and the list stays as it is.
                    const int index = cboBPM->findText(QString::number(bpm));
                    if (index > 0) {
                        cboBPM->setCurrentIndex(index);
                        // A selection by code does not emit activated, so the kept value has to be
                        // dropped here. SaveRecord would otherwise store the old tempo instead of
                        // the one found.
                        m_keptValues.remove(cboBPM);
                    }
                }
            } else if (!g_toldNoAutoCue) {
                g_toldNoAutoCue = true;
                tellAbsentCommand(QStringLiteral("Automatic cueing"));
            } else {
                noteAbsentStep(QStringLiteral("Automatic cueing"));
            }
        }
        // Tells SaveRecord to run the playlist check for this song after it has been stored.
        FileChanged = true;
    });
    CheckOK();
}

// Opens the artist card for a new entry and takes over the artist stored there. After a cancel,
// with Tag "2", the song keeps the artist it had.
void frmSongs_SongCard::cmdNewArtist_Click() {
    constexpr const char* kLocation = "in frmSongs_SongCard.cmdNewArtist_Click ";
    frmSongs_ArtistCard* card = frmSongs_ArtistCard::instance();
    guarded(kLocation, [&] {
        // The flag is set and the fields are emptied before exec, because the artist card is one
        // shared instance and may still hold the artist it showed last.
        card->NewArtist = true;
        card->ClearFields();
        card->exec();
    });
    if (card->property("Tag").toString() == QLatin1String("2")) return;
    guarded(kLocation, [&] { GetArtist(card->storedArtist()); });
    guarded(kLocation, [&] {
        frmSongs_ArtistIndex* list = frmSongs_ArtistIndex::instance();
        // The artist list is a separate window that stays loaded, so it is filled again to include
        // the new entry.
        list->FillList();
        list->chkBySurname->setVisible(true);
    });
    CheckOK();
}

void frmSongs_SongCard::FindArtist_Click() {
    constexpr const char* kLocation = "in frmSongs_SongCard.FindArtist_Click ";
    frmSongs_ArtistIndex* list = frmSongs_ArtistIndex::instance();
    guarded(kLocation, [&] {
        // Opens the list at the song's present artist, so that the user starts from the current
        // choice.
        list->GoToArtist(CurrentArtistID);
        list->ManageMode = false;
        list->exec();
    });
    guarded(kLocation, [&] {
        if (list->property("Tag").toString() == QLatin1String("2")) {
            GetArtist(CurrentArtistID);  // an artist edited in the list shows its new name
        } else {
            GetArtist(list->chosenArtist());
        }
    });
    guarded(kLocation, [&] { list->chkBySurname->setVisible(true); });
    CheckOK();
}

// Lets the user pick one property name and adds it to the list on the card; it reaches the
// database with SaveRecord. An empty name means nothing was picked.
void frmSongs_SongCard::cmdAddProperty_Click() {
    skipOnError(kSkip, [&] {
        frmGen_AddProperty* picker = frmGen_AddProperty::instance();
        FillCombo(picker->lstProperties, 14, 2, false);
        picker->exec();
        const QString name = picker->chosenName();
        if (!name.isEmpty()) lstProperties->addItem(name);
        // Comes last: the chosen name has to be read before its window is unloaded.
        UnloadWindow(picker);
    });
}

void frmSongs_SongCard::cmdDeleteProperty_Click() {
    QListWidgetItem* item = lstProperties->currentItem();
    // Removes only a line that is really selected. The stored text changes with the next save,
    // which is built from the lines that remain.
    if (item && item->isSelected()) delete item;
}

// Answers a key press in the artist type box with a message. Returning true ends the event there;
// everything else goes on to the normal handling.
bool frmSongs_SongCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtArtistType && event->type() == QEvent::KeyPress) {
        Message(LangText(QStringLiteral("CannotEditArtist")));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- Scrolling --------------------------------------------------------------------------------

void frmSongs_SongCard::updateScrollRange() {
    // The range is the part of the frame that does not fit, in twips. At the starting size this is
    // 24960 - 7680 = 17280, apart from rounding to pixels, which gives steps of 1728 and pages of
    // 5760. When everything fits it is 0 and the bar has nowhere to go.
    skipOnError(kSkip, [&] {
        const int maximum = qMax(0, ui::pixelsToTwips(frData->height() - mainContainer->height()));
        // A larger distance leaves the earlier range and steps in force.
        if (maximum > 32767) return;  // 16-bit scroll values
        VScroll->setRange(0, maximum);
        VScroll->setSingleStep(maximum / 10);
        VScroll->setPageStep(maximum / 3);
    });
}

// A positive rotation scrolls towards the top, any other towards the bottom, by one single step
// and no further than the ends. Setting the value moves the frame through the valueChanged
// connection, so the bar and the form stay together.
void frmSongs_SongCard::MouseWheel(qint32, qint32 rotation, qint32, qint32) {
    const int step = VScroll->singleStep();
    int value = VScroll->value();
    if (rotation > 0) {
        value = qMax(VScroll->minimum(), value - step);
    } else {
        value = qMin(VScroll->maximum(), value + step);
    }
    VScroll->setValue(value);
}

void frmSongs_SongCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    skipOnError(kSkip, [&] {
        // Centres the container in the width left of the scroll bar. At the starting size, in
        // twips, (12000 - 255 - 11520) / 2 gives a margin of 112.
        mainContainer->move((width() - VScroll->width() - mainContainer->width()) / 2, mainContainer->y());
        // A change of height changes how much of the frame is hidden, so the range has to follow
        // each resize.
        updateScrollRange();
        lblSonsCardTitle->setFixedWidth(width());
    });
}

void frmSongs_SongCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Works the range out once more with the sizes the window has when it appears.
    updateScrollRange();
}

void frmSongs_SongCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange is sent both when the window gains and when it loses the focus; the second
    // test limits the redraw to gaining it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The week grid redraws itself only when shown again.
        UC_TimeSlotSelector1->hide();
        // Lets the hiding take effect before the grid is shown again. User input is left out, so
        // no click is handled while the grid is away.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        UC_TimeSlotSelector1->show();
    }
}

}  // namespace brivon
