/*
 * Builds the import window in code and feeds a text playlist to RunPlaylistImport. The index of
 * the chosen import type selects a set of defaults, which cboImportType_Click writes into the
 * option fields. StartImport copies those fields into ImportOptions and hands the run a set of
 * callbacks that fill the progress and error lists while it works. The options lie in a frame
 * stacked over the two lists, and two labels act as tabs between them. Leaving by OK or the close
 * box reloads the playlist index and stores the type, which FillCombos reads back when the window
 * is next built.
 */
#include "playlists/import/frmPlaylistImport.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <cmath>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/CodePage.h"
#include "platform/DateFormat.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/EnhancedButton.h"
#include "playlists/frmPlaylistIndex.h"
#include "shell/DialogRoutines.h"

namespace brivon::playlists {

namespace {

// Context texts for the guarded calls below. Several blocks of one method share a text, so it
// names the method and not the step. The skipOnError calls spell theirs in place.
constexpr const char* kLoad = "in Brivon01_Studio.frmPlaylistImport.Form_Load ";
constexpr const char* kFindFile = "in Brivon01_Studio.frmPlaylistImport.cmdFindFile_Click ";
constexpr const char* kImport = "in Brivon01_Studio.frmPlaylistImport.cmdImport_Click ";
constexpr const char* kOK = "in Brivon01_Studio.frmPlaylistImport.cmdOK_Click ";
constexpr const char* kStartEnd = "in Brivon01_Studio.frmPlaylistImport.cmdStartEndTime_Click ";
constexpr const char* kStartImport = "in Brivon01_Studio.frmPlaylistImport.StartImport ";
constexpr const char* kClear = "in Brivon01_Studio.frmPlaylistImport.ClearPlaylist ";
constexpr const char* kFill = "in Brivon01_Studio.frmPlaylistImport.FillCombos ";
constexpr const char* kTypeClick = "in Brivon01_Studio.frmPlaylistImport.cboImportType_Click ";

// FillCombos reads the default import type under these three names and storeImportType writes it.
// Changing one of them makes the window lose the stored choice and start with type 2.
const QString kSettingApp = QStringLiteral("Brivon");
const QString kSettingSection = QStringLiteral("Playlists");
const QString kSettingKey = QStringLiteral("Default Playlist Import");

QString T(const char* key) { return LangText(QString::fromLatin1(key)); }

// The frame's page covers the procedure page's lists while it shows.
constexpr ControlPlace kPlaces[] = {
    {"lblPlaylistImportTit", {210, 120, 6000, 420}},
    {"lblImportProperties", {210, 720, 2400, 330}},
    {"lblImportProcedure", {2700, 720, 2400, 330}},
    {"lblImportProcess", {210, 1260, 4400, 300}},
    {"lstImportProcess", {210, 1590, 4400, 5370}, kAnchorNone, kAnchorSize},
    {"lblErrorsWhileImporting", {4800, 1260, 4590, 300}},
    {"lstImportErrors", {4800, 1590, 4590, 4860}, kAnchorSize, kAnchorSize},
    {"cmdClearDecks", {4800, 6570, 1200, 390}, kAnchorNone, kAnchorFar},
    {"Save", {6120, 6570, 1200, 390}, kAnchorNone, kAnchorFar},
    {"frImportProperties", {210, 1260, 9180, 5700}},
    {"lblASCIIfile", {120, 240, 1800, 300}},
    {"txtFilename", {1980, 210, 6300, 330}},
    {"cmdFindFile", {8400, 195, 600, 360}},
    {"lblAsciiType", {120, 690, 1800, 300}},
    {"cboImportType", {1980, 660, 4800, 330}},
    {"lblComments", {120, 1140, 1800, 300}},
    {"txtFilter", {1980, 1110, 7020, 1230}},
    {"lblStartTime", {120, 2490, 1800, 300}},
    {"barStartDateTims", {1980, 2490, 2900, 300}},
    {"txtStartDateTime", {4950, 2460, 3330, 330}},
    {"cmdStartEndTime", {8400, 2445, 600, 360}},
    {"chkMyOwnDate", {1980, 2880, 7020, 300}},
    {"lblBrowseJingles", {120, 3330, 1800, 300}},
    {"lblEnter0NoJin", {1980, 3300, 7020, 600}},
    {"cboJingleTypes", {1980, 3960, 2700, 330}},
    {"lblAutoJingleEvery", {4800, 3990, 2250, 300}},
    {"txtJinglesEvery", {7080, 3960, 600, 330}},
    {"UpDown2", {7680, 3960, 255, 330}},
    {"lblBrowseSongs", {8010, 3990, 1000, 300}},
    {"lblBrowseSweepers", {120, 4470, 1800, 300}},
    {"lblAutoSweeperEvery", {4800, 4470, 2250, 300}},
    {"txtSweepersEvery", {7080, 4440, 600, 330}},
    {"UpDown1", {7680, 4440, 255, 330}},
    {"Songs", {8010, 4470, 1000, 300}},
    {"frRDSOptions", {120, 4950, 1800, 300}},
    {"chkSeperatePlaylists", {1980, 4920, 7020, 300}},
    {"chkAnalyzePlaylist", {1980, 5280, 7020, 300}},
    {"cmdImport", {210, 7140, 3000, 450}, kAnchorNone, kAnchorFar},
    {"lblWait", {3400, 7200, 2400, 330}, kAnchorNone, kAnchorFar},
    {"cmdOK", {8190, 7140, 1200, 450}, kAnchorFar, kAnchorFar},
};

// A QPointer turns null by itself when the window is destroyed, so instance() and isLoaded() are
// not left with a dangling address after an unload.
QPointer<frmPlaylistImport> g_import;

}  // namespace

frmPlaylistImport* frmPlaylistImport::instance() { return windowInstance(g_import); }
bool frmPlaylistImport::isLoaded() { return brivon::isLoaded(g_import); }

// Creates the controls, places them, connects them and then loads the lists, in that order:
// placement needs the controls to exist, and FillCombos ends in cboImportType_Click, which writes
// to most of the option fields. The object names given here are the same as the names in kPlaces,
// so a control that is renamed must be renamed in both.
frmPlaylistImport::frmPlaylistImport() : QWidget(nullptr, Qt::Window), PlaylistRows(makePlaylistTable()) {
    setObjectName(QStringLiteral("frmPlaylistImport"));
    setWindowTitle(QStringLiteral("Brivon Import Playlists"));
    auto label = [this](const char* name, const char* text, QWidget* parent) {
        auto* l = new QLabel(QString::fromLatin1(text), parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto button = [](const char* name, const char* text, QWidget* parent) {
        auto* b = new ui::EnhancedButton(QString::fromLatin1(text), parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto line = [](const char* name, const char* text, QWidget* parent) {
        auto* e = new QLineEdit(QString::fromLatin1(text), parent);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto check = [](const char* name, const char* text, bool on, QWidget* parent) {
        auto* c = new QCheckBox(QString::fromLatin1(text), parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        return c;
    };
    lblPlaylistImportTit = label("lblPlaylistImportTit", "Playlist Import", this);
    QFont title = lblPlaylistImportTit->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.4);
    lblPlaylistImportTit->setFont(title);
    lblImportProperties = label("lblImportProperties", "Import Properties", this);
    lblImportProcedure = label("lblImportProcedure", "Import Procedure", this);
    // A QLabel has no clicked signal. The two tab labels therefore send their events through
    // eventFilter, which turns a mouse release into a page change.
    for (QLabel* l : {lblImportProperties, lblImportProcedure}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }

    lblImportProcess = label("lblImportProcess", "Import Proccess:", this);
    lstImportProcess = new QListWidget(this);
    lstImportProcess->setObjectName(QStringLiteral("lstImportProcess"));
    lblErrorsWhileImporting = label("lblErrorsWhileImporting", "Errors While Importing:", this);
    lstImportErrors = new QListWidget(this);
    lstImportErrors->setObjectName(QStringLiteral("lstImportErrors"));
    // One line per item: the lists grow by a line per file line without laying out every line again.
    for (QListWidget* list : {lstImportProcess, lstImportErrors}) list->setUniformItemSizes(true);
    cmdClearDecks = button("cmdClearDecks", "Clear", this);
    Save = button("Save", "Save", this);

    // Created after the two lists and filled with its own background, so that it hides them while
    // it shows. Its children have coordinates in kPlaces that count from the frame's corner, not
    // the window's.
    frImportProperties = new QFrame(this);
    frImportProperties->setObjectName(QStringLiteral("frImportProperties"));
    frImportProperties->setFrameShape(QFrame::StyledPanel);
    frImportProperties->setAutoFillBackground(true);
    QWidget* f = frImportProperties;
    lblASCIIfile = label("lblASCIIfile", "ASCII File", f);
    txtFilename = line("txtFilename", "", f);
    cmdFindFile = button("cmdFindFile", "...", f);
    lblAsciiType = label("lblAsciiType", "ASCII File Type:", f);
    cboImportType = new QComboBox(f);
    cboImportType->setObjectName(QStringLiteral("cboImportType"));
    lblComments = label("lblComments", "Comments:", f);
    txtFilter = new QPlainTextEdit(f);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setReadOnly(true);
    lblStartTime = label("lblStartTime", "Start Time", f);
    barStartDateTims = label("barStartDateTims", "Playlist Start Date & Time:", f);
    txtStartDateTime = line("txtStartDateTime", "", f);
    cmdStartEndTime = button("cmdStartEndTime", "...", f);
    chkMyOwnDate = check("chkMyOwnDate", "No thanks. I will take the Playlist Time from the ASCII file", false, f);
    lblBrowseJingles = label("lblBrowseJingles", "Jingles", f);
    lblEnter0NoJin = label("lblEnter0NoJin",
                           "If your text playlist contains the keyword JINGLES, select the appropriate category "
                           "to select randomly. Otherwise select the auto Jingles insert property.",
                           f);
    lblEnter0NoJin->setWordWrap(true);
    cboJingleTypes = new QComboBox(f);
    cboJingleTypes->setObjectName(QStringLiteral("cboJingleTypes"));
    lblAutoJingleEvery = label("lblAutoJingleEvery", "Auto Jingle Every....", f);
    txtJinglesEvery = line("txtJinglesEvery", "0", f);
    UpDown2 = new ui::UpDown(f);
    UpDown2->setObjectName(QStringLiteral("UpDown2"));
    lblBrowseSongs = label("lblBrowseSongs", "songs", f);
    lblBrowseSweepers = label("lblBrowseSweepers", "Sweepers", f);
    lblAutoSweeperEvery = label("lblAutoSweeperEvery", "Auto Sweeper Every...", f);
    txtSweepersEvery = line("txtSweepersEvery", "0", f);
    UpDown1 = new ui::UpDown(f);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    Songs = label("Songs", "songs", f);
    frRDSOptions = label("frRDSOptions", "Misc", f);
    // The starting values of both check boxes and of the two "0" fields do not outlast the
    // constructor: FillCombos calls cboImportType_Click, which resets them and then applies the
    // stored type.
    chkSeperatePlaylists = check("chkSeperatePlaylists", "Cut playlist into hours (recommended)", true, f);
    chkAnalyzePlaylist = check("chkAnalyzePlaylist", "Show playlist after import", true, f);
    // Limits both spin controls to 0 to 99. The text fields they belong to can still be typed
    // into, which is why StartImport checks the number again.
    for (ui::UpDown* u : {UpDown1, UpDown2}) u->setRange(0, 99);
    UpDown2->setBuddy(txtJinglesEvery);
    UpDown1->setBuddy(txtSweepersEvery);

    cmdImport = button("cmdImport", "Read/Proccess Playlist", this);
    cmdOK = button("cmdOK", "OK", this);
    lblWait = label("lblWait", "Please Wait", this);
    QFont bold = lblWait->font();
    bold.setBold(true);
    lblWait->setFont(bold);
    lblWait->hide();

    // The layout is given in twips, 1440 to the inch. At 15 twips to a pixel, 9600 x 7800 is 640 x
    // 520 pixels. That size then becomes the minimum, so the anchored controls can grow but not
    // shrink below their design places.
    resizeToTwips(this, 9600, 7800);
    placeControls(this, kPlaces, &m_anchors);
    setMinimumSize(size());

    struct Command {
        ui::EnhancedButton* button;
        void (frmPlaylistImport::*handler)();
    };
    const Command commands[] = {
        {cmdFindFile, &frmPlaylistImport::cmdFindFile_Click},
        {cmdStartEndTime, &frmPlaylistImport::cmdStartEndTime_Click},
        {cmdImport, &frmPlaylistImport::cmdImport_Click},
        {cmdOK, &frmPlaylistImport::cmdOK_Click},
        {cmdClearDecks, &frmPlaylistImport::cmdClearDecks_Click},
        {Save, &frmPlaylistImport::Save_Click},
    };
    // The handler is copied into the lambda because the table is a local array that is gone by the
    // time a button is clicked.
    for (const Command& c : commands)
        connect(c.button, &QAbstractButton::clicked, this, [this, h = c.handler] { (this->*h)(); });
    // Only the user's choice applies a type; the lists are disabled while they are filled.
    connect(cboImportType, &QComboBox::currentIndexChanged, this, [this] {
        if (cboImportType->isEnabled()) cboImportType_Click();
    });
    connect(lstImportErrors, &QListWidget::itemDoubleClicked, this, [this] { lstImportErrors_DblClick(); });

    // The steps of loading have guards of their own, so that trouble with the colours, for
    // example, does not keep the type list from being filled or the options page from being
    // brought up.
    guarded(kLoad, [&] {
        SetColors(this, false);
        ShowLocal(this);
    });
    guarded(kLoad, [&] { FillCombos(); });
    guarded(kLoad, [&] { lblImportProperties_Click(); });
}

// Reacts to the release of the left button on one of the two tab labels. The event is not
// swallowed: it goes on to the base class, so the label still gets it.
bool frmPlaylistImport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lblImportProperties) lblImportProperties_Click();
        if (watched == lblImportProcedure) lblImportProcedure_Click();
    }
    return QWidget::eventFilter(watched, event);
}

// Brings the options page to the front and marks its label red. The frame is moved back to its
// place from kPlaces, shown and then raised, because showing alone would not change its order
// among the window's children.
void frmPlaylistImport::lblImportProperties_Click() {
    skipOnError("frmPlaylistImport.lblImportProperties_Click ", [&] {
        lblImportProperties->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
        lblImportProcedure->setStyleSheet(QStringLiteral("color: rgb(0, 0, 0);"));
        frImportProperties->move(twipsRectToPixels({210, 1260, 0, 0}).topLeft());
        frImportProperties->show();
        frImportProperties->raise();
    });
}

// Nothing has to be shown for this page: the lists lie under the frame at all times, so hiding the
// frame uncovers them.
void frmPlaylistImport::lblImportProcedure_Click() {
    skipOnError("frmPlaylistImport.lblImportProcedure_Click ", [&] {
        lblImportProperties->setStyleSheet(QStringLiteral("color: rgb(0, 0, 0);"));
        lblImportProcedure->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
        frImportProperties->hide();
    });
}

// isVisibleTo asks whether the frame would show if the window did. A plain isVisible would answer
// false while the window itself is hidden, for instance after OK.
bool frmPlaylistImport::propertiesPageShown() const { return frImportProperties->isVisibleTo(this); }

// Fills both lists and selects the stored type. The lists are disabled meanwhile because adding
// the first item to an empty combo box already changes its current index, and the connected
// handler would then apply type 0. As that handler is held back, cboImportType_Click is called
// directly at the end.
void frmPlaylistImport::FillCombos() {
    guarded(kFill, [&] {
        cboJingleTypes->setEnabled(false);
        FillCombo(cboJingleTypes, 0, 1, false);
        cboJingleTypes->setEnabled(true);
    });
    guarded(kFill, [&] {
        cboImportType->setEnabled(false);
        cboImportType->clear();
        // The position in the list is the type number itself. StartImport and importTypeSettings
        // rely on this, so the items must not be sorted or filtered.
        for (int t = 0; t < kImportTypeCount; ++t)
            cboImportType->addItem(QString::fromLatin1(importTypeSettings(t).caption));
        cboImportType->setEnabled(true);
    });
    guarded(kFill, [&] {
        bool ok = false;
        // The stored text has a leading blank for types from 0 up, hence the trim: " 3" becomes 3.
        // Text that is no number, or a number outside the range such as "-1", selects nothing. A
        // missing setting counts as type 2.
        const int type =
            int(ProgramSettings::getSetting(kSettingApp, kSettingSection, kSettingKey, QStringLiteral("2"))
                    .trimmed()
                    .toDouble(&ok));
        cboImportType->setEnabled(false);
        cboImportType->setCurrentIndex(ok && type >= 0 && type < kImportTypeCount ? type : -1);
        cboImportType->setEnabled(true);
        cboImportType_Click();
    });
}

// Applies the chosen type in two passes: first a neutral state, then the type's own settings over
// it. Option values the user had entered are overwritten, but the file name stays. With no type
// chosen the method stops after the first pass, leaving both counts at 0, the boxes unchecked and
// the filter on all files.
void frmPlaylistImport::cboImportType_Click() {
    guarded(kTypeClick, [&] {
        for (QWidget* w : {static_cast<QWidget*>(txtStartDateTime), static_cast<QWidget*>(cmdStartEndTime),
                           static_cast<QWidget*>(chkMyOwnDate)})
            w->setEnabled(true);
        chkMyOwnDate->setChecked(false);
        txtSweepersEvery->setText(QStringLiteral("0"));
        txtJinglesEvery->setText(QStringLiteral("0"));
        chkSeperatePlaylists->setChecked(false);
        chkAnalyzePlaylist->setChecked(false);
        // The filter is kept until cmdFindFile_Click opens its dialog. It needs a usable value
        // before the early return below, for the case that no type is chosen.
        m_filter = QStringLiteral("All Files|*.*");
        const int type = cboImportType->currentIndex();
        if (type < 0 || type >= kImportTypeCount) return;
        const ImportTypeSettings& s = importTypeSettings(type);
        m_filter = QString::fromLatin1(s.filter);
        txtFilter->setPlainText(importTypeDescription(type));
        txtStartDateTime->setEnabled(s.startEnabled);
        cmdStartEndTime->setEnabled(s.startEnabled);
        // Once a type is chosen this box displays that type's setting and can't be changed by the
        // user.
        chkMyOwnDate->setEnabled(false);
        chkMyOwnDate->setChecked(s.myOwnDate);
        txtSweepersEvery->setText(QString::fromLatin1(s.sweepersEvery));
        txtJinglesEvery->setText(QString::fromLatin1(s.jinglesEvery));
        chkSeperatePlaylists->setChecked(s.separate);
        chkAnalyzePlaylist->setChecked(s.analyze);
    });
}

// The rows and the total time are reset together because an import run is given both and they have
// to describe the same playlist.
void frmPlaylistImport::ClearPlaylist() {
    guarded(kClear, [&] {
        ClearImportRows(PlaylistRows);
        ImportedTotalTime = 0;
    });
}

// Runs one import from the values in the window. The checks come first, then the fields are copied
// into the options, then the run reports through the sinks, and at the end the index may open on
// the result. The window is disabled during the run so that its fields and buttons can't be used
// while events are processed.
void frmPlaylistImport::StartImport() {
    guarded(kStartImport, [&] {
        const int type = cboImportType->currentIndex();
        // The plain file type needs a start that parses as a date. This is tested before the
        // window is disabled and the lists change, so the early return has nothing to undo.
        if (type == kPlainFiles && !DateFormat::parse(txtStartDateTime->text().trimmed())) {
            ShowMessageBox(T("NoDateTimeEntered"), QString(), MsgIcon::Exclamation);
            return;
        }
        lstImportProcess->clear();
        lblWait->show();
        setEnabled(false);
        lblImportProcedure_Click();
        // By now the window is disabled and the waiting label shows, so this exit has to take both
        // back. It also returns to the options page, where the file is chosen.
        if (txtFilename->text().isEmpty()) {
            ShowMessageBox(T("SelectImportFile"), QString(), MsgIcon::Information);
            setEnabled(true);
            lblWait->hide();
            raise();
            activateWindow();
            lblImportProperties_Click();
            return;
        }
        const QString path = txtFilename->text();
        FileNameDateText = FileNameDate(path);
        ImportOptions options;
        options.type = type;
        options.startText = txtStartDateTime->text();
        bool numeric = false;
        const double every = txtJinglesEvery->text().trimmed().toDouble(&numeric);
        // Text that is no number, zero and negative values all give 0. Other values are rounded
        // and capped before the cast, since converting a double too large for an int is undefined.
        // "2.5" gives 3 and "40000" gives 32767.
        options.jinglesEvery = numeric && every > 0 ? int(std::min(std::round(every), 32767.0)) : 0;
        options.jingleCategory = cboJingleTypes->currentData().toDouble();
        options.separate = chkSeperatePlaylists->isChecked();
        // The sinks let the import code report without knowing the window. They capture this and
        // write straight into the widgets, so they have to be called on the UI thread.
        ImportSinks sinks;
        sinks.progress = [this](const QString& t) { lstImportProcess->addItem(t); };
        sinks.error = [this](const QString& t) { lstImportErrors->addItem(t); };
        sinks.startShown = [this](const QString& t) { txtStartDateTime->setText(t); };
        // Selects the last line of both lists, which scrolls them along with the import, and then
        // lets the window repaint. On an empty list the row is -1, which means no selection. User
        // input is left out of the event processing so that a click or key can't start something
        // else in the middle of the run.
        sinks.events = [this] {
            skipOnError("frmPlaylistImport.StartImport ", [&] {
                lstImportProcess->setCurrentRow(lstImportProcess->count() - 1);
                lstImportErrors->setCurrentRow(lstImportErrors->count() - 1);
            });
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        sinks.front = [this] { raise(); };
        const ImportRunResult run = RunPlaylistImport(MainConnection(), path, options, PlaylistRows,
                                                      ImportedTotalTime, sinks, QDateTime::currentDateTime());
        // Set before the test of run.read, so a file that could not be read also replaces the list
        // of the previous run.
        LastImported = run.stored;
        setEnabled(true);
        lblWait->hide();
        if (!run.read) return;
        // The index opens by itself if the option is checked and the error list is empty. With
        // entries in the list the window stays up on the procedure page, so that they can be read
        // and saved.
        if (chkAnalyzePlaylist->isChecked() && lstImportErrors->count() == 0) {
            hide();
            frmPlaylistIndex* index = frmPlaylistIndex::instance();
            const auto start = DateFormat::parse(run.startText.trimmed());
            // A start that parses is cut down to its date, so the index is searched by day and not
            // by minute. Text that does not parse is searched as it stands, and an empty start
            // remains empty whatever the parser makes of it.
            const QString find = start && !run.startText.trimmed().isEmpty()
                                     ? DateFormat::format(*start, QStringLiteral("Short Date"))
                                     : run.startText;
            index->txtFind->setText(find);
            index->GetConnected(find);
            index->show();
            index->raise();
        }
    });
}

// The chosen name is declared outside the guards because three steps share it. If the dialog step
// fails it stays empty, and the method ends as it does after a cancel. The name is set before the
// folder is remembered, so the choice holds even if the folder can't be saved.
void frmPlaylistImport::cmdFindFile_Click() {
    QString chosen;
    guarded(kFindFile, [&] {
        ui::FileDialogOptions o;
        o.filter = m_filter;
        o.initialFolder = RetrieveLastDir(QStringLiteral("PLAYLISTS"));
        chosen = ui::askOpenFileName(this, o);
    });
    // A cancelled dialog keeps the file chosen before.
    if (chosen.isEmpty()) return;
    guarded(kFindFile, [&] { txtFilename->setText(chosen); });
    guarded(kFindFile, [&] { SaveLastDir(QStringLiteral("PLAYLISTS"), QFileInfo(chosen).absolutePath()); });
}

// Offers today as the starting value. A result of 0 counts as no choice and leaves the field as it
// was. The window is brought to the front afterwards in either case, in a guard of its own.
void frmPlaylistImport::cmdStartEndTime_Click() {
    guarded(kStartEnd, [&] {
        const OleDate today = OleDate::fromDate(QDate::currentDate());
        const OleDate chosen = PickDate(today, 0, true, today, QString());
        if (chosen.value() != 0)
            txtStartDateTime->setText(DateFormat::format(chosen, QStringLiteral("General Date")));
    });
    guarded(kStartEnd, [&] {
        raise();
        activateWindow();
    });
}

void frmPlaylistImport::cmdImport_Click() {
    guarded(kImport, [&] { StartImport(); });
}

// Passes the index the search text it already has, so its list is loaded again under the same
// search before it is shown.
void frmPlaylistImport::backToIndex() {
    frmPlaylistIndex* index = frmPlaylistIndex::instance();
    index->GetConnected(index->txtFind->text());
    index->show();
    index->raise();
}

// FillCombos trims the blank away again and treats "-1" as no type, so what is written here comes
// back as the same selection.
void frmPlaylistImport::storeImportType() {
    // Written as the number's text: " 0" to " 4", "-1" when none is chosen.
    const int type = cboImportType->currentIndex();
    ProgramSettings::saveSetting(kSettingApp, kSettingSection, kSettingKey,
                                 (type >= 0 ? QStringLiteral(" ") : QString()) + QString::number(type));
}

// Hides the window instead of closing it, so the fields and lists are still there when it is shown
// again. Events are processed straight after hiding so that the window leaves the screen before
// the index starts to load. The type is stored in a separate step and does not depend on the index
// having loaded.
void frmPlaylistImport::cmdOK_Click() {
    guarded(kOK, [&] {
        hide();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    guarded(kOK, [&] { backToIndex(); });
    guarded(kOK, [&] { storeImportType(); });
}

void frmPlaylistImport::closeEvent(QCloseEvent* event) {
    event->accept();
    // An event is spontaneous when it comes from the window system, as with the close box. A
    // close() called by the program ends here, without opening the index or unloading.
    if (!event->spontaneous()) return;
    skipOnError("frmPlaylistImport.Form_QueryUnload ", [&] { backToIndex(); });
    skipOnError("frmPlaylistImport.Form_QueryUnload ", [&] { storeImportType(); });
    // Comes last because storeImportType still reads the type list, which belongs to the window
    // being unloaded.
    UnloadWindow(this);
}

// Empties the error list, and no decks in spite of its name. StartImport clears the progress list
// but not this one, so its entries stay until this button is used or the window goes.
void frmPlaylistImport::cmdClearDecks_Click() {
    skipOnError("frmPlaylistImport.cmdClearDecks_Click ", [&] { lstImportErrors->clear(); });
}

// Shows the entry in a message box, where a text wider than the list can be read whole. Without a
// current item the text is empty.
void frmPlaylistImport::lstImportErrors_DblClick() {
    skipOnError("frmPlaylistImport.lstImportErrors_DblClick ", [&] {
        const QListWidgetItem* item = lstImportErrors->currentItem();
        ShowMessageBox(item ? item->text() : QString(), QString(), MsgIcon::Information);
    });
}

// Gives one CR LF after every entry, the last one included, so a later append starts on a new
// line: entries "a" and "b" become six bytes. An empty list still opens the file, and so creates
// it if there was none.
bool frmPlaylistImport::SaveErrorList(const QString& path) {
    if (path.isEmpty()) return false;
    QStringList lines;
    for (int i = 0; i < lstImportErrors->count(); ++i) lines << lstImportErrors->item(i)->text();
    QString text;
    for (const QString& l : lines) text += l + QStringLiteral("\r\n");
    QFile file(path);
    // Append creates a missing file and keeps the contents of an existing one. The Text flag is
    // left out on purpose of the line ends: on Windows it would turn the LF of each CR LF into
    // another CR LF.
    if (!file.open(QIODevice::Append)) return false;
    const QByteArray bytes = CodePage::toSystem(text);
    // A write that took fewer bytes than given, or data that could not be flushed, counts as a
    // failure.
    return file.write(bytes) == bytes.size() && file.flush();
}

// Starts in the folder that cmdFindFile_Click remembered and proposes a fixed file name. A
// cancelled dialog writes nothing.
void frmPlaylistImport::Save_Click() {
    skipOnError("frmPlaylistImport.Save_Click ", [&] {
        QFileDialog dialog(this, QString(), QString(), ui::fileDialogFilter(QStringLiteral("Text Files|*.txt|All Files|*.*")));
        dialog.setObjectName(QStringLiteral("CD1"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The list is appended to a file that exists: no question about replacing it.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const QString folder = RetrieveLastDir(QStringLiteral("PLAYLISTS"));
        if (!folder.isEmpty()) dialog.setDirectory(folder);
        dialog.selectFile(QStringLiteral("BrivonImportErrors.txt"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        SaveErrorList(dialog.selectedFiles().constFirst());
    });
}

}  // namespace brivon::playlists
