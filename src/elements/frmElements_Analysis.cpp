/*
 * Edits one row of Elements_List in a modal card. GetAnalysis reads the row into the controls,
 * CheckData decides whether the contents can be stored, and cmdOK_Click writes them back through
 * SaveAnalysis; Cancel, Esc and the window's close button all end in cmdCancel_Click. m_key names
 * the row, with 0 for none, and m_provisional marks a row that Cancel has to delete again.
 * openNewElement takes a row just added through the same steps, starting with the choice of a
 * file. The cue points live in MixMarker, which is given its file whenever txtFilename changes.
 */
#include "elements/frmElements_Analysis.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include "audio/bnMixMarker.h"
#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "elements/ElementsModule.h"
#include "elements/frmElements_Index.h"
#include "elements/frmGen_AddProperty.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/ui/CommonControls.h"
#include "shell/LibraryServices.h"

namespace brivon {

namespace {

// A QPointer turns null by itself when the dialog is destroyed, so instance() and loaded() are not
// left with a dangling pointer.
QPointer<frmElements_Analysis> g_instance;
frmElements_Analysis::FilePicker g_filePicker;
// Set by cueFile at its first message and not reset, so it outlives the single card.
bool g_toldNoAutoCue = false;

constexpr const char* kSkip = "frmElements_Analysis";
constexpr const char* kFindLocation = "in BrivonTessaron.frmElements_Analysis.OpenFindFile ";
constexpr const char* kAddNewLocation = "in frmElements_Analysis.cmdAddNew ";
constexpr const char* kSaveLocation = "in frmElements_Analysis.SaveAnalysis ";
constexpr const char* kLoadLocation = "in frmElements_Analysis.GetAnalysis ";

// The names must equal the object names set in the constructor. Places are relative to the parent:
// lblCategory at 60 inside frCategoryShow at 1500 lands at 1560, the height of lblProperties,
// whose place it takes for voice tracks.
constexpr ControlPlace kPlaces[] = {
    {"lblElementTitle", {120, 120, 9960, 540}, kAnchorSize, kAnchorNone},
    {"SSTab1", {120, 780, 9960, 6000}, kAnchorSize, kAnchorSize},
    // Tab 0: the description.
    {"lblTitle", {120, 262, 1800, 300}},
    {"txtTitle", {2040, 240, 7560, 345}},
    {"lblArtist", {120, 682, 1800, 300}},
    {"txtAuthor", {2040, 660, 7560, 345}},
    {"lblDiduzudovoCode", {120, 1102, 1800, 300}},
    {"txtDiduzudovoCode", {2040, 1080, 3600, 345}},
    {"chkEnabled", {6960, 1102, 2640, 300}},
    {"lblProperties", {120, 1560, 1800, 300}},
    {"lstProperties", {2040, 1560, 6120, 2520}},
    {"cmdAdd", {8280, 1560, 1320, 375}},
    {"cmdDelete", {8280, 2010, 1320, 375}},
    {"frCategoryShow", {0, 1500, 9720, 420}},
    {"lblCategory", {120, 60, 1800, 300}},
    {"cboCategory", {2040, 40, 6120, 345}},
    {"lblComments", {120, 4282, 1800, 300}},
    {"txtComments", {2040, 4260, 7560, 345}},
    // Tab 1: the file and its cue points.
    {"txtFilename", {120, 180, 8400, 345}},
    {"cmdFind", {8640, 180, 1080, 345}},
    {"MixMarker", {120, 660, 9600, 4260}},
    {"cmdRecordAudio", {120, 5040, 1920, 375}},
    {"chkMetavalomeno", {2280, 5077, 2760, 300}},
    // Below the tabs.
    {"lblMessageBoardTitle", {120, 6900, 4800, 300}, kAnchorNone, kAnchorFar},
    {"lblMessageBoard", {120, 7200, 7200, 1080}, kAnchorSize, kAnchorFar},
    {"cmdOK", {7560, 7860, 1200, 420}, kAnchorFar, kAnchorFar},
    {"cmdCancel", {8880, 7860, 1200, 420}, kAnchorFar, kAnchorFar},
};

// Key 0 stands for no row: GetAnalysis then leaves a blank card and SaveAnalysis writes nothing.
bool isEmptyKey(qint64 key) { return key == 0; }

double number(const QVariant& v) { return StringManipulation::NoNullNumber(v).toDouble(); }

}  // namespace

// Descriptions and their patterns alternate between bars, so a new format needs both parts, or the
// later pairs shift. Its patterns also belong in the first entry if the default choice is to show
// them.
const QString& frmElements_Analysis::audioFileFilter() {
    static const QString filter = QStringLiteral(
        "All Brivon Supported Audio "
        "Files|*.mp3;*.mp2;*.wav;*.mpg;*.aiff;*.asf;*.ogg;*.wma;*.aac;*.mp4;"
        "*.ac3;*.flac;*.m4a|MP3 and MP2 audio (*.mp3;*.mp2)|*.mp3;*.mp2|AAC and MP4 audio "
        "(*.aac;*.mp4)|*.aac;*.mp4|WAV audio (*.wav)|*.wav|OGG Vorbis audio (*.ogg)|*.ogg|AIFF "
        "audio "
        "(*.aiff)|*.aiff|Windows Media audio (*.wma;*.wmv;*.asx;*.asf)|*.wma;*.wmv;*.asx;*.asf|AC3 "
        "audio (*.ac3)|*.ac3|ALAC audio (*.m4a)|*.m4a|FLAC audio (*.flac)|*.flac|WavPack audio "
        "(*.wv)|*.wv|All files (*.*)|*.*");
    return filter;
}

frmElements_Analysis* frmElements_Analysis::instance() { return windowInstance(g_instance); }
bool frmElements_Analysis::loaded() { return isLoaded(g_instance); }
// A picker set here replaces the file dialog in OpenFindFile; an empty one brings the dialog back.
void frmElements_Analysis::setFilePicker(FilePicker picker) { g_filePicker = std::move(picker); }

// Builds all controls before connecting any signal, because CheckData reads and writes controls on
// both tabs and below them. The texts, colors and combos are loaded last.
frmElements_Analysis::frmElements_Analysis() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmElements_Analysis"));
    setWindowTitle(QStringLiteral("Element"));
    setModal(true);
    // Names the control and returns it with its own type, so that creating, naming and assigning
    // stay one expression.
    auto make = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    lblElementTitle = make(new QLabel(QStringLiteral("TITLE"), this), "lblElementTitle");
    QFont big = lblElementTitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.8);
    lblElementTitle->setFont(big);
    SSTab1 = make(new QTabWidget(this), "SSTab1");
    QWidget* tab0 = new QWidget;
    QWidget* tab1 = new QWidget;
    SSTab1->addTab(tab0, QStringLiteral("Analysis"));
    SSTab1->addTab(tab1, QStringLiteral("File Adjustment"));

    lblTitle = make(new QLabel(QStringLiteral("Title"), tab0), "lblTitle");
    txtTitle = make(new QLineEdit(tab0), "txtTitle");
    lblArtist = make(new QLabel(QStringLiteral("Author/Artist"), tab0), "lblArtist");
    txtAuthor = make(new QLineEdit(tab0), "txtAuthor");
    lblDiduzudovoCode =
        make(new QLabel(QStringLiteral("Automation code"), tab0), "lblDiduzudovoCode");
    txtDiduzudovoCode = make(new QLineEdit(tab0), "txtDiduzudovoCode");
    chkEnabled = make(new QCheckBox(QStringLiteral("Enabled"), tab0), "chkEnabled");
    lblProperties = make(new QLabel(QStringLiteral("Category"), tab0), "lblProperties");
    lstProperties = make(new QListWidget(tab0), "lstProperties");
    cmdAdd = make(new QPushButton(QStringLiteral("New"), tab0), "cmdAdd");
    cmdDelete = make(new QPushButton(QStringLiteral("Delete"), tab0), "cmdDelete");
    // The voice of a voice track takes the place of the category list and its buttons.
    frCategoryShow = make(new QFrame(tab0), "frCategoryShow");
    lblCategory = make(new QLabel(QStringLiteral("Category"), frCategoryShow), "lblCategory");
    cboCategory = make(new QComboBox(frCategoryShow), "cboCategory");
    lblComments = make(new QLabel(QStringLiteral("Comments"), tab0), "lblComments");
    txtComments = make(new QLineEdit(tab0), "txtComments");

    txtFilename = make(new QLineEdit(tab1), "txtFilename");
    cmdFind = make(new QPushButton(QStringLiteral("Find"), tab1), "cmdFind");
    MixMarker = make(new bnMixMarker(tab1), "MixMarker");
    cmdRecordAudio = make(new QPushButton(QStringLiteral("Record Voice"), tab1), "cmdRecordAudio");
    chkMetavalomeno =
        make(new QCheckBox(QStringLiteral("Varied Duration"), tab1), "chkMetavalomeno");

    lblMessageBoardTitle =
        make(new QLabel(QStringLiteral("Message Board"), this), "lblMessageBoardTitle");
    QFont bold = lblMessageBoardTitle->font();
    bold.setBold(true);
    lblMessageBoardTitle->setFont(bold);
    lblMessageBoard =
        make(new QLabel(QStringLiteral("Fields Not Adjusted:"), this), "lblMessageBoard");
    lblMessageBoard->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMessageBoard->setWordWrap(true);
    cmdOK = make(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = make(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    // Buttons in a QDialog are auto-default, so Enter in a text box would press one of them; with
    // this off, Enter does not store or cancel the card.
    for (QPushButton* b : {cmdAdd, cmdDelete, cmdFind, cmdRecordAudio, cmdOK, cmdCancel})
        b->setAutoDefault(false);

    // The size that kPlaces is laid out for: cmdCancel ends at 8880 + 1200 = 10080, which leaves a
    // margin of 120 at the right.
    resizeToTwips(this, 10200, 8460);
    placeControls(this, kPlaces);

    struct Command {
        QPushButton* button;
        void (frmElements_Analysis::*run)();
    };
    const Command commands[] = {
        {cmdOK, &frmElements_Analysis::cmdOK_Click},
        {cmdCancel, &frmElements_Analysis::cmdCancel_Click},
        {cmdFind, &frmElements_Analysis::cmdFind_Click},
        {cmdAdd, &frmElements_Analysis::cmdAdd_Click},
        {cmdDelete, &frmElements_Analysis::cmdDelete_Click},
        {cmdRecordAudio, &frmElements_Analysis::cmdRecordAudio_Click},
    };
    // The member pointer is copied into the lambda, since the table is a local array and is gone
    // when a button is clicked.
    for (const Command& c : commands)
        connect(c.button, &QPushButton::clicked, this, [this, run = c.run] { (this->*run)(); });
    // Only boxes that CheckData reads are connected; the automation code has no part in the check.
    // txtFilename has its own handler because the cue editor must follow it too.
    for (QLineEdit* box : {txtTitle, txtAuthor, txtComments})
        connect(box, &QLineEdit::textChanged, this, [this] { CheckData(); });
    connect(txtFilename, &QLineEdit::textChanged, this, [this] { filenameChanged(); });
    connect(MixMarker, &bnMixMarker::UserChangedSomething, this, [this] { CheckData(); });

    // Load: errors are passed over.
    skipOnError(kSkip, [&] { ShowLocal(this); });
    // Separate steps, so that a failure in one does not keep the next from running.
    skipOnError(kSkip, [&] { SetColors(this, true); });
    skipOnError(kSkip, [&] {
        SSTab1->setTabText(0, LangText(QStringLiteral("cmdAnalysis")));
        SSTab1->setTabText(1, LangText(QStringLiteral("lblAudioProperties")));
    });
    FillCombos();
    skipOnError(kSkip, [&] {
        MixMarker->InitializeControl();
        ShowLocal(MixMarker);
    });
}

// GetAnalysis makes no check of its own, and textChanged stays silent when a text is set to what
// it already was. Checking here makes the message board and the OK button fit the card as it
// appears.
void frmElements_Analysis::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CheckData();
}

// Loads the element into the card, after clearing what the previous one left, and picks the
// controls for its kind. A failed load ends with m_key at 0, by which openNewElement knows not to
// open the card and SaveAnalysis not to write.
void frmElements_Analysis::GetAnalysis(double key, qint32 kind) {
    m_key = qint64(key);
    m_kind = kind;
    m_fileChanged = false;
    // Reset with every load, so that Cancel does not delete a row that was there before;
    // openNewElement sets it again after the load.
    m_provisional = false;
    txtTitle->clear();
    txtAuthor->clear();
    lstProperties->clear();
    txtComments->clear();
    // Clearing the name first makes any stored name a change, so the file is loaded anew even when
    // two elements share it.
    txtFilename->clear();
    chkEnabled->setChecked(true);
    if (isEmptyKey(m_key)) return;

    db::Query q(MainConnection(), QStringLiteral("SELECT * FROM Elements_List WHERE AUID = :id"));
    // Two failures meet here and are told apart by q.ok(): a query that failed reports its own
    // error, one that ran but found no row reports the element as gone.
    if (!q.exec({{QStringLiteral(":id"), m_key}}) || !q.next()) {
        ReportError((q.ok()
                         ? QStringLiteral("The element %1 is not in the list any more.").arg(m_key)
                         : q.error()) +
                    QStringLiteral("\r\n") + kLoadLocation);
        m_key = 0;
        return;
    }
    using StringManipulation::NoQuotesText;
    txtTitle->setText(NoQuotesText(q.value(QStringLiteral("fldTitle"))));
    txtAuthor->setText(NoQuotesText(q.value(QStringLiteral("fldAuthor"))));
    // A failure on this column is passed over, and the rest of the row still loads.
    skipOnError(kSkip, [&] {
        txtDiduzudovoCode->setText(NoQuotesText(q.value(QStringLiteral("fldDiduzudovoCode"))));
    });
    // These kinds carry a list of categories; any other kind gets the voice combo and the record
    // button instead.
    if (kind == ElementsModule::kJingle || kind == ElementsModule::kSweeper ||
        kind == ElementsModule::kEvent) {
        frCategoryShow->hide();
        for (QWidget* w :
             std::initializer_list<QWidget*>{lblProperties, lstProperties, cmdAdd, cmdDelete})
            w->show();
        // |A|B| gives A and B.
        lstProperties->addItems(
            ElementsModule::properties(q.text(QStringLiteral("fldProperties"))));
        cmdRecordAudio->hide();
    } else {
        skipOnError(kSkip, [&] {
            // Entry 0 keeps the stored voice; the voices follow with their keys.
            FillCombo(cboCategory, 15, 2, false);
            const qint64 voice = q.integer(QStringLiteral("fldGenCategory"));
            int at = 0;
            // The search starts at 1 and stops at the first match. A voice that is not in the
            // combo leaves entry 0 chosen, and SaveAnalysis then does not touch the stored voice.
            for (int i = 1; i < cboCategory->count() && at == 0; ++i)
                if (ItemData(cboCategory, i) == voice) at = i;
            cboCategory->setCurrentIndex(at);
        });
        for (QWidget* w :
             std::initializer_list<QWidget*>{lblProperties, lstProperties, cmdAdd, cmdDelete})
            w->hide();
        frCategoryShow->show();
        cmdRecordAudio->show();
    }
    skipOnError(kSkip, [&] { MixMarker->setDisplayType(kind); });
    chkMetavalomeno->setVisible(kind == ElementsModule::kEvent);
    txtComments->setText(NoQuotesText(q.value(QStringLiteral("fldComments"))));
    chkEnabled->setChecked(q.integer(QStringLiteral("fldStatus")) != 0);
    // Setting the name runs filenameChanged, which gives the file to MixMarker. The stored cue
    // points are set after that, so that they are the last values the editor receives.
    txtFilename->setText(NoQuotesText(q.value(QStringLiteral("fldFilename"))));
    // The cue values are set one by one under their own skipOnError, so that one that fails does
    // not hold back the others.
    skipOnError(kSkip, [&] { MixMarker->setSelStart(q.number(QStringLiteral("fldStartPOS"))); });
    skipOnError(kSkip, [&] { MixMarker->setSelIntro(q.number(QStringLiteral("fldIntroPos"))); });
    skipOnError(kSkip, [&] { MixMarker->setSelMixtime(q.number(QStringLiteral("fldMixPos"))); });
    skipOnError(kSkip,
                [&] { MixMarker->setVolume(qint32(q.integer(QStringLiteral("fldVolume")))); });
    skipOnError(kSkip, [&] { MixMarker->setSelFadeTime(q.number(QStringLiteral("fldFadePOS"))); });
    skipOnError(kSkip,
                [&] { MixMarker->setSelFadeDuration(q.number(QStringLiteral("fldFadeDUR"))); });
    chkMetavalomeno->setChecked(q.integer(QStringLiteral("fldVariedDuration")) != 0);
    // Loading the file into the cue editor is not a change of file.
    m_fileChanged = false;
}

// Runs for typed names as well as chosen ones. An error from the cue editor is passed over, so the
// check still follows.
void frmElements_Analysis::filenameChanged() {
    skipOnError(kSkip, [&] { MixMarker->setFilename(ServerFile(txtFilename->text())); });
    CheckData();
}

// Returns whether the card can be stored, and refreshes the title, the message board and the OK
// button on the way. Two results are kept apart: a missing title or file blocks storing, while a
// missing author or end is only listed. With a title and a file but no author, the board shows one
// line and OK stays enabled.
bool frmElements_Analysis::CheckData() {
    lblElementTitle->setText(txtTitle->text());
    bool savable = true;
    bool complete = true;
    QString message;
    auto missing = [&](const char* key, bool blocks) {
        complete = false;
        if (blocks) savable = false;
        message += LangText(QLatin1String(key)) + QStringLiteral("\r\n");
    };
    // A box of blanks is as empty as an empty one: no element is stored without a title or file.
    if (txtTitle->text().trimmed().isEmpty()) missing("msgMissingTitle", true);
    if (txtAuthor->text().trimmed().isEmpty()) missing("msgMissingAuthor", false);
    if (txtFilename->text().trimmed().isEmpty()) {
        missing("msgMissingFile", true);
    } else if (MixMarker->FileDuration() == MixMarker->selDuration()) {
        missing("MissingEnd", false);
    }
    QFont f = lblMessageBoard->font();
    f.setBold(complete);
    lblMessageBoard->setFont(f);
    lblMessageBoard->setText(complete ? LangText(QStringLiteral("msgAllFilled")) : message);
    cmdOK->setEnabled(savable);
    return savable;
}

bool frmElements_Analysis::SaveAnalysis() {
    // Having no row to write counts as success, so cmdOK_Click goes on to close the card.
    if (isEmptyKey(m_key)) return true;
    using StringManipulation::NoQuotesText;
    db::Fields columns{{QStringLiteral("fldTitle"), NoQuotesText(txtTitle->text())},
                       {QStringLiteral("fldAuthor"), NoQuotesText(txtAuthor->text())}};
    if (m_kind == ElementsModule::kVoiceTrack) {
        // No voice chosen: the stored voice stays.
        if (cboCategory->currentIndex() > 0) {
            columns.append({QStringLiteral("fldGenCategory"),
                            ItemData(cboCategory, cboCategory->currentIndex())});
            // The name goes in without bars, the form elementsWithCategory compares for voice
            // tracks.
            columns.append({QStringLiteral("fldProperties"), cboCategory->currentText()});
        }
    } else {
        QStringList names;
        for (int i = 0; i < lstProperties->count(); ++i) names << lstProperties->item(i)->text();
        columns.append({QStringLiteral("fldProperties"), ElementsModule::propertyList(names)});
    }
    columns.append({QStringLiteral("fldDiduzudovoCode"), NoQuotesText(txtDiduzudovoCode->text())});
    columns.append({QStringLiteral("fldComments"), NoQuotesText(txtComments->text())});
    columns.append({QStringLiteral("fldFilename"), txtFilename->text()});
    columns.append({QStringLiteral("fldStatus"), chkEnabled->isChecked() ? 1 : 0});
    // The cue columns are collected in full before they are appended: if reading one of them
    // fails, none is written, and the row keeps its old set of cue points instead of a mixture.
    skipOnError(kSkip, [&] {
        const db::Fields cues{{QStringLiteral("fldStartPOS"), number(MixMarker->selStart())},
                              {QStringLiteral("fldIntroPos"), number(MixMarker->selIntro())},
                              {QStringLiteral("fldMixPos"), number(MixMarker->selMixtime())},
                              {QStringLiteral("fldDuration"), number(MixMarker->selDuration())},
                              {QStringLiteral("fldVolume"), MixMarker->volume()},
                              {QStringLiteral("fldFadePOS"), number(MixMarker->selFadeTime())},
                              {QStringLiteral("fldFadeDUR"), number(MixMarker->selFadeDuration())}};
        columns.append(cues);
    });
    columns.append({QStringLiteral("fldVariedDuration"), chkMetavalomeno->isChecked() ? 1 : 0});
    QString error;
    const int n =
        db::updateRows(MainConnection(), QStringLiteral("Elements_List"), columns,
                       QStringLiteral("AUID = :id"), {{QStringLiteral(":id"), m_key}}, &error);
    // AUID picks a single row, so a result of 0 means that it was deleted meanwhile, and a
    // negative one that the update failed. Both keep the card open.
    if (n != 1) {
        ReportError(
            (n < 0 ? error
                   : QStringLiteral("The element %1 is not in the list any more.").arg(m_key)) +
            QStringLiteral("\r\n") + kSaveLocation);
        return false;
    }
    // Cleared only after the row is stored: when the update fails, a later Cancel still deletes
    // the added row.
    m_provisional = false;
    // The playlist check follows only a file chosen through OpenFindFile, which sets the flag, and
    // runs after the row is stored. An error in it does not undo the save.
    if (m_fileChanged) {
        skipOnError(kSkip, [&] { CheckIfIsThisTrackIsInPlaylists(m_kind, qint32(m_key)); });
        m_fileChanged = false;
    }
    return true;
}

// Both ways out of the card call this, so that a closed card neither plays on nor keeps its file
// in the editor. The name is emptied on MixMarker alone; txtFilename keeps its text.
void frmElements_Analysis::release() {
    skipOnError(kSkip, [&] {
        MixMarker->StopPlayer();
        MixMarker->setFilename(QString());
    });
}

void frmElements_Analysis::cmdOK_Click() {
    if (!CheckData()) return;
    // A row that could not be stored keeps the card open with the user's edits.
    if (!SaveAnalysis()) return;
    // The Tag tells how the card was left: "1" after storing, "2" after Cancel.
    setProperty("Tag", QStringLiteral("1"));
    const qint64 saved = m_key;
    // The index is told only when it is loaded, and an error there does not keep the card open,
    // since the row is already stored.
    skipOnError(kSkip, [&] {
        if (frmElements_Index::loaded()) frmElements_Index::instance()->elementSaved(saved);
    });
    release();
    accept();
}

// Leaves the card without storing, and deletes the row again if it was added for this card. A
// delete that fails is reported, but the card closes all the same.
void frmElements_Analysis::cmdCancel_Click() {
    setProperty("Tag", QStringLiteral("2"));
    release();
    if (m_provisional) {
        // The row the index added for this card: nothing refers to it yet.
        QString error;
        if (db::deleteRows(MainConnection(), QStringLiteral("Elements_List"),
                           QStringLiteral("AUID = :id"), {{QStringLiteral(":id"), m_key}},
                           &error) < 0)
            ReportError(error + QStringLiteral("\r\nin frmElements_Analysis.cmdCancel_Click "));
        m_provisional = false;
        m_key = 0;
    }
    // The base class is named on purpose: a plain reject() would call the override below, which
    // comes back here without end.
    QDialog::reject();
}

// QDialog calls reject for Esc; sending it through the Cancel command makes that way out delete an
// added row too.
void frmElements_Analysis::reject() { cmdCancel_Click(); }

void frmElements_Analysis::closeEvent(QCloseEvent* event) {
    // The event itself is refused because cmdCancel_Click closes the dialog through
    // QDialog::reject.
    event->ignore();
    cmdCancel_Click();
}

// Opens the card for a row that was just added and returns when the user has closed it. The file
// is asked for before the card appears; giving up that choice still shows the card, where Cancel
// removes the row.
void frmElements_Analysis::openNewElement(qint64 key, qint32 kind) {
    GetAnalysis(double(key), kind);
    if (isEmptyKey(m_key)) return;
    m_provisional = true;
    // The title must be empty before OpenFindFile, which fills it from the file name only then.
    txtTitle->clear();
    lstProperties->clear();
    SSTab1->setCurrentIndex(1);
    OpenFindFile();
    CheckData();
    exec();
}

void frmElements_Analysis::cmdFind_Click() {
    OpenFindFile();
    CheckData();
}

// Asks for an audio file and takes it into the card: name, title if there is none, and cue points
// if the setting allows. The steps are guarded one by one, so a folder that cannot be remembered
// does not lose the chosen file.
void frmElements_Analysis::OpenFindFile() {
    const QString folder = RetrieveLastDir(QStringLiteral("ELEMENTS"));
    QString path;
    guarded(kFindLocation, [&] {
        if (g_filePicker) {
            path = g_filePicker(this, audioFileFilter(), folder);
        } else {
            ui::FileDialogOptions options;
            options.filter = audioFileFilter();
            options.initialFolder = folder;
            path = ui::askOpenFileName(this, options);
        }
    });
    // No choice leaves the card as it was, with m_fileChanged unset by this call.
    if (path.isEmpty()) return;
    guarded(kFindLocation,
            [&] { SaveLastDir(QStringLiteral("ELEMENTS"), QFileInfo(path).absolutePath()); });
    // The text change loads the file into MixMarker through filenameChanged, which has to happen
    // before cueFile sets its points.
    guarded(kFindLocation, [&] { txtFilename->setText(ServerFile(path)); });
    if (txtTitle->text().isEmpty())
        guarded(kFindLocation, [&] {
            txtTitle->setText(StringManipulation::ExtractNameFromFile(txtFilename->text()));
        });
    m_fileChanged = true;
    guarded(kFindLocation, [&] {
        const QVariant setting =
            SettingsRegistry().GetValue(RegistryRootKey() + QStringLiteral("\\General Properties"),
                                        QStringLiteral("AutoCueNewTracks"), QStringLiteral("2"));
        bool ok = false;
        // Mode 2 cues at once, mode 1 asks first, and any other value or a text that is no number
        // does not cue. A missing setting is read as "2".
        const int mode = setting.toString().trimmed().toInt(&ok);
        bool cue = ok && mode == 2;
        if (ok && mode == 1)
            cue = YesNo(LangText(QStringLiteral("msgQuesWannaAutoCue"))).toInt() == kMsgYes;
        if (cue) cueFile();
    });
}

// Lets the library find the start and mix points of the current file and puts them into the cue
// editor. Without that service the card works on, and the points are set by hand.
void frmElements_Analysis::cueFile() {
    const auto& cues = libraryServices().GetFileCues;
    if (!cues) {
        // Once per run in a box; after that in the debug file only.
        if (!g_toldNoAutoCue) {
            g_toldNoAutoCue = true;
            tellAbsentCommand(QStringLiteral("Automatic cueing"));
        } else {
            noteAbsentStep(QStringLiteral("Automatic cueing"));
        }
        return;
    }
    float start = 0, mix = 0, length = 0;
    qint16 bpm = 0;
    const qint16 mode = m_kind == ElementsModule::kVoiceTrack ? 2 : 0;
    // A result other than 0 is a failure; the function leaves before the setters, so the points
    // already in the editor stay.
    if (cues(ServerFile(txtFilename->text()), start, mix, length, bpm, mode) != 0) return;
    MixMarker->setSelStart(double(start));
    MixMarker->setSelMixtime(double(mix));
    MixMarker->Refresh();
}

void frmElements_Analysis::cmdAdd_Click() {
    const std::optional<ElementKind> k = ElementsModule::kind(m_kind);
    // A voice track has one voice from the combo and no category list, and an unknown kind has no
    // table to choose from.
    if (!k || m_kind == ElementsModule::kVoiceTrack) return;
    frmGen_AddProperty* picker = frmGen_AddProperty::instance();
    guarded(kAddNewLocation, [&] {
        // The list is filled before exec, which blocks until the user has chosen.
        FillCombo(picker->lstProperties, k->comboKind, 1, false);
        picker->exec();
        // A name already in the list is added again.
        const QString name = picker->chosenName();
        if (!name.isEmpty()) lstProperties->addItem(name);
    });
    // Outside the guarded block, so that the picker is unloaded even after an error, and only once
    // chosenName has been read.
    skipOnError(kSkip, [&] { UnloadWindow(picker); });
}

void frmElements_Analysis::cmdDelete_Click() {
    const int row = lstProperties->currentRow();
    // A list can have a current row that is not selected, so both are tested. takeItem hands the
    // item over to the caller, which must delete it.
    if (row >= 0 && lstProperties->item(row)->isSelected()) delete lstProperties->takeItem(row);
}

// Records a voice track through the library's recorder and fills the card from the result. Nothing
// is stored here: the new file, comment and title reach the row only with OK.
void frmElements_Analysis::cmdRecordAudio_Click() {
    const auto& record = libraryServices().RecordNewVT;
    if (!record) {
        tellAbsentCommand(QStringLiteral("Voice recording"));
        return;
    }
    constexpr const char* kRecordError =
        "Error in Record Voice Track button in Elements Card Editor: ";
    // Reports an error under the button's own prefix and lets the following steps run.
    const auto step = [&](auto&& body) {
        runStep(kRecordError, body, [](const QString& description, QAnyStringView prefix) {
            ReportError(prefix.toString() + description);
        });
    };
    QString file = ServerFile(txtFilename->text());
    // Kept apart from the voice passed to the recorder, so that the combo can be set back to the
    // voice chosen before the recording.
    const qint32 voiceKey =
        cboCategory->currentIndex() >= 0 ? ItemData(cboCategory, cboCategory->currentIndex()) : 0;
    double voice = voiceKey;
    QString title = txtTitle->text();
    QVariant unused;
    step([&] { MixMarker->StopPlayer(); });
    bool recorded = false;
    // If the recorder throws, recorded stays false and the card's fields are left alone.
    step([&] { recorded = record(file, voice, title, unused); });
    if (recorded) {
        step([&] { txtFilename->setText(ServerFile(file)); });
        step([&] {
            // Replaces any earlier comment with the time of the recording in the system's short
            // format.
            txtComments->setText(
                QStringLiteral("REC@") +
                QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
        });
        step([&] {
            for (int i = 0; i < cboCategory->count(); ++i)
                if (ItemData(cboCategory, i) == voiceKey) {
                    cboCategory->setCurrentIndex(i);
                    break;
                }
        });
        step([&] {
            const QDateTime now = QDateTime::currentDateTime();
            // The title held by the local variable after the recording wins; when it is empty, the
            // voice's name with date and time takes its place. This step follows the one that sets
            // the combo back, since it reads the combo's text.
            txtTitle->setText(
                !title.isEmpty()
                    ? title
                    : cboCategory->currentText() + QStringLiteral("@") +
                          QLocale::system().toString(now.date(), QLocale::ShortFormat) +
                          QStringLiteral(" ") +
                          QLocale::system().toString(now.time(), QLocale::ShortFormat));
        });
    }
    step([&] { cueFile(); });
}

}  // namespace brivon
