/*
 * Builds the settings window and carries its choices between three places: the controls, numbered
 * text values in the registry, and the record the import reads. The constructor creates and places
 * the controls, fills the lists, then restores stored values; that order matters because stored
 * list choices are row positions, checked against the filled lists. Next refuses to go on until a
 * first category and a priority are chosen, then saves, publishes the record and shows the final
 * stage. Back only hides the window, while Cancel unloads it together with the earlier steps that
 * are loaded. The list of characteristics is not written to the registry and reaches the import
 * through the record alone.
 */
#include "import/frmAudioFileImport_3_Settings.h"

#include <QApplication>
#include <QPointer>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/DatabaseRetrieval.h"
#include "elements/frmGen_AddProperty.h"
#include "import/frmAudioFileImport_1_Finder.h"
#include "import/frmAudioFileImport_2_FileSelector.h"
#include "import/frmAudioFileImport_4_FinalStage.h"
#include "platform/VbRuntime.h"
#include "platform/ui/Conversions.h"

namespace brivon {

using namespace frmAudioFileImport_4_Importer;

namespace {

// QPointer turns null by itself when the window is destroyed, so instance() and loaded() are not
// left with a dangling pointer.
QPointer<frmAudioFileImport_3_Settings> g_instance;
constexpr char kSkip[] = "frmAudioFileImport_3_Settings ";

// Each row is an object name, then left, top, width and height in the unit of the resizeToTwips
// call below. For example cboCat1 spans 240 to 2640, and cboCat1b starts 120 further on at 2760.
// The names must match those given to make() letter for letter.
constexpr ControlPlace kPlaces[] = {
    {"lblCategory1", {240, 240, 2400, 285}},
    {"cboCat1", {240, 540, 2400, 330}},
    {"cboCat1b", {2760, 540, 2400, 330}},
    {"cboCat1c", {5280, 540, 2400, 330}},
    {"lblCategory2", {240, 960, 2400, 285}},
    {"cboCat2", {240, 1260, 2400, 330}},
    {"lblCategory3", {2760, 960, 2400, 285}},
    {"cboCat3", {2760, 1260, 2400, 330}},
    {"lblPriority", {5280, 960, 2400, 285}},
    {"cboVotes", {5280, 1260, 2400, 330}},
    {"lblDating", {240, 1680, 2400, 285}},
    {"cboDating", {240, 1980, 2400, 330}},
    {"lblVocalPresence", {2760, 1680, 2400, 285}},
    {"cboVocalPresence", {2760, 1980, 2400, 330}},
    {"lblBPM", {5280, 1680, 2400, 285}},
    {"cboBPM", {5280, 1980, 2400, 330}},
    {"lblCharacteristics", {240, 2460, 3000, 285}},
    {"lstProperties", {240, 2760, 3000, 1500}},
    {"cmdAdd", {3360, 2760, 1080, 375}},
    {"cmdDelete", {3360, 3180, 1080, 375}},
    {"chkEnabled", {4440, 2460, 3480, 285}},
    {"chkAutomatic", {4440, 2760, 3480, 285}},
    {"chkRDS", {4440, 3060, 3480, 285}},
    {"chkDetermineBPM", {4440, 3360, 3480, 285}},
    {"chkID3ExtractNames", {240, 4440, 7440, 285}},
    {"chkID3ExtractGenre", {480, 4740, 7200, 285}},
    {"chkID3ExtractYear", {480, 5040, 7200, 285}},
    {"lblFilenameFormat", {240, 5400, 7440, 285}},
    {"cboFilenameFormat", {240, 5700, 5400, 330}},
    {"cmdReset", {240, 6360, 1200, 420}},
    {"CMDQABACK1", {3600, 6360, 1320, 420}},
    {"CMDQANEXT1", {5040, 6360, 1320, 420}},
    {"cmdCancel", {6480, 6360, 1200, 420}},
};

struct Stored {
    const char* value;
    int fallback;
};

// Keeps the sign column of Basic's Str: 3 becomes " 3" and -1 becomes "-1". Both the writer and
// the fallback of readNumber go through here, so the two have the same form.
QString storedNumber(int value) {
    return value >= 0 ? QStringLiteral(" ") + QString::number(value) : QString::number(value);
}

// The fallback is passed as text in the stored form, so a stored value and a fallback take the
// same way through Val. The int conversion drops a fraction: 1.9 gives 1.
int readNumber(const char* name, int fallback) {
    const QVariant v = SettingsRegistry().GetValue(RegistryRootKey(), QString::fromLatin1(name),
                                                   storedNumber(fallback));
    return int(vb::Val(v.toString()));
}

// Counterpart of readNumber: same root key, same value names, and a text value rather than a
// binary number, since the reader parses text.
void store(const char* name, int value) {
    SettingsRegistry().SetValue(RegistryRootKey(), QString::fromLatin1(name), storedNumber(value),
                                REG_SZ);
}

// The object name is what ties a control to its row in kPlaces. The parent owns the control, so
// nothing here has to delete it.
template <class W>
W* make(QWidget* parent, const char* name, const QString& text = QString()) {
    W* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    // Combo boxes and list widgets have no setText, and a plain if would not compile for them.
    // Check boxes and push buttons qualify through QAbstractButton; QLabel does not derive from it
    // and is named separately.
    if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_same_v<W, QLabel>)
        w->setText(text);
    return w;
}

}  // namespace

frmAudioFileImport_3_Settings* frmAudioFileImport_3_Settings::instance() {
    return windowInstance(g_instance);
}
bool frmAudioFileImport_3_Settings::loaded() { return isLoaded(g_instance); }

// Signals are connected before the lists are filled and the values restored, so restoreColour and
// updateExtractBoxes can already run during construction. Every control they touch must therefore
// exist before the connections are made.
frmAudioFileImport_3_Settings::frmAudioFileImport_3_Settings() {
    setObjectName(QStringLiteral("frmAudioFileImport_3_Settings"));
    setWindowTitle(QStringLiteral("Import Settings"));
    // These five labels start without text; their captions are set from LangText further down.
    lblCategory1 = make<QLabel>(this, "lblCategory1");
    lblCategory2 = make<QLabel>(this, "lblCategory2");
    lblCategory3 = make<QLabel>(this, "lblCategory3");
    lblPriority = make<QLabel>(this, "lblPriority");
    lblCharacteristics = make<QLabel>(this, "lblCharacteristics");
    lblDating = make<QLabel>(this, "lblDating", QStringLiteral("Dating"));
    lblVocalPresence = make<QLabel>(this, "lblVocalPresence", QStringLiteral("Vocal presence"));
    lblBPM = make<QLabel>(this, "lblBPM", QStringLiteral("BPM"));
    lblFilenameFormat = make<QLabel>(this, "lblFilenameFormat",
                                     QStringLiteral("Filename format for automatic extraction"));
    cboCat1 = make<QComboBox>(this, "cboCat1");
    cboCat1b = make<QComboBox>(this, "cboCat1b");
    cboCat1c = make<QComboBox>(this, "cboCat1c");
    cboCat2 = make<QComboBox>(this, "cboCat2");
    cboCat3 = make<QComboBox>(this, "cboCat3");
    cboDating = make<QComboBox>(this, "cboDating");
    cboVocalPresence = make<QComboBox>(this, "cboVocalPresence");
    cboBPM = make<QComboBox>(this, "cboBPM");
    cboVotes = make<QComboBox>(this, "cboVotes");
    cboFilenameFormat = make<QComboBox>(this, "cboFilenameFormat");
    chkEnabled = make<QCheckBox>(this, "chkEnabled", QStringLiteral("Enabled"));
    chkAutomatic =
        make<QCheckBox>(this, "chkAutomatic", QStringLiteral("Selected in auto program"));
    chkRDS = make<QCheckBox>(this, "chkRDS", QStringLiteral("Do not announce to the rds"));
    chkDetermineBPM =
        make<QCheckBox>(this, "chkDetermineBPM", QStringLiteral("Try to determine the songs BPM"));
    chkID3ExtractNames =
        make<QCheckBox>(this, "chkID3ExtractNames",
                        QStringLiteral("Extract artist and title information from the ID3 tag"));
    chkID3ExtractGenre = make<QCheckBox>(this, "chkID3ExtractGenre",
                                         QStringLiteral("Extract Genre and put it to Category1"));
    chkID3ExtractYear = make<QCheckBox>(this, "chkID3ExtractYear", QStringLiteral("Extract Year"));
    lstProperties = make<QListWidget>(this, "lstProperties");
    cmdAdd = make<QPushButton>(this, "cmdAdd", QStringLiteral("New"));
    cmdDelete = make<QPushButton>(this, "cmdDelete", QStringLiteral("Delete"));
    cmdReset = make<QPushButton>(this, "cmdReset", QStringLiteral("Reset"));
    CMDQABACK1 = make<QPushButton>(this, "CMDQABACK1", QStringLiteral("<< Back"));
    CMDQANEXT1 = make<QPushButton>(this, "CMDQANEXT1", QStringLiteral("Next >>"));
    cmdCancel = make<QPushButton>(this, "cmdCancel", QStringLiteral("Cancel"));
    resizeToTwips(this, 8160, 7020);
    // Takes the size just set as both minimum and maximum, so it has to follow the resize.
    setFixedSize(size());
    placeControls(this, kPlaces);

    connect(chkID3ExtractNames, &QCheckBox::stateChanged, this, [this] { updateExtractBoxes(); });
    // Only the two lists that Next insists on are watched, because only they are ever given the
    // warning colour. The pointer is captured by value, as the loop variable is gone when the
    // signal fires.
    for (QComboBox* list : {cboCat1, cboVotes})
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] { restoreColour(list); });
    connect(CMDQANEXT1, &QPushButton::clicked, this, [this] { CMDQANEXT1_Click(); });
    connect(CMDQABACK1, &QPushButton::clicked, this, [this] { CMDQABACK1_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });

    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] {
        const QString category = LangText(QStringLiteral("Category"));
        lblCategory1->setText(u' ' + category + QStringLiteral(" 1"));
        lblCategory2->setText(u' ' + category + QStringLiteral(" 2"));
        lblCategory3->setText(u' ' + category + QStringLiteral(" 3"));
        lblPriority->setText(u' ' + LangText(QStringLiteral("lblPriority")));
        lblCharacteristics->setText(u' ' + LangText(QStringLiteral("Xaraktitrsmoi")));
    });
    skipOnError(kSkip, [&] { SetColors(this, false); });
    FillCombos();
    GetSelectionSettings();
    // Needed although stateChanged is connected: a box that starts unchecked and is restored as
    // unchecked emits no signal, and the genre and year boxes would stay enabled.
    updateExtractBoxes();
}

// Runs at construction and again on Reset, so each step must tolerate lists that already hold
// rows. The three lists of the first category share kind 5.
void frmAudioFileImport_3_Settings::FillCombos() {
    const struct {
        QComboBox* list;
        qint32 kind;
    } lists[] = {{cboCat1, 5},           {cboCat1b, 5}, {cboCat1c, 5},
                 {cboCat2, 8},           {cboCat3, 9},  {cboDating, 10},
                 {cboVocalPresence, 13}, {cboBPM, 12},  {cboVotes, 11}};
    for (const auto& l : lists) skipOnError(kSkip, [&] { FillCombo(l.list, l.kind, 2, false); });
    // The dating list's second row is "Unspecified" (year 0); stored positions count it, the
    // list filler adds it only to lists that lead with their heading.
    skipOnError(kSkip, [&] {
        const QString unspecified = LangText(QStringLiteral("Unspecified"));
        // The text test keeps a second call from adding the row twice. Its place matters: a stored
        // position of 2 means the first row after "Unspecified", and without the inserted row it
        // would select the one after that. On an empty list Qt appends, so the row lands at 0.
        if (cboDating->count() < 2 || cboDating->itemText(1) != unspecified)
            cboDating->insertItem(1, unspecified, 0);
        cboDating->setCurrentIndex(0);
    });
    // The row number is what gets stored and what the import receives as filenameFormat, so the
    // order is fixed: 0 is name, surname, title; 1 is surname, name, title; 2 and 3 put the title
    // first with the same two name orders. Inserting a row in between would change the meaning of
    // saved settings.
    skipOnError(kSkip, [&] {
        const QString name = LangText(QStringLiteral("Name"));
        const QString surname = LangText(QStringLiteral("Surname"));
        const QString title = LangText(QStringLiteral("Title"));
        const QString tail = QStringLiteral(" - ") + LangText(QStringLiteral("lblAlbum")) +
                             QStringLiteral(" - ") + LangText(QStringLiteral("lblLabel"));
        const QString nameFirst = name + u' ' + surname;
        const QString surnameFirst = surname + u' ' + name;
        // Without this a Reset would leave eight rows instead of four.
        cboFilenameFormat->clear();
        cboFilenameFormat->addItems({nameFirst + QStringLiteral(" - ") + title + tail,
                                     surnameFirst + QStringLiteral(" - ") + title + tail,
                                     title + QStringLiteral(" - ") + nameFirst + tail,
                                     title + QStringLiteral(" - ") + surnameFirst + tail});
        cboFilenameFormat->setCurrentIndex(0);
    });
}

// Must run after FillCombos, since a position is accepted only if the list already has that row.
// The value names have to agree with those in SaveTheseSettings.
void frmAudioFileImport_3_Settings::GetSelectionSettings() {
    const struct {
        QCheckBox* box;
        const char* value;
        int fallback;
    } boxes[] = {{chkEnabled, "SongImport Enabled", 1},
                 {chkAutomatic, "SongImport SelectInAuto", 1},
                 {chkRDS, "SongImport DontDisplayRDS", 0},
                 {chkDetermineBPM, "SongImport DetermineBPM", 0},
                 {chkID3ExtractNames, "SongImport ExtractID3", 1},
                 {chkID3ExtractGenre, "SongImport ExtractGenre", 0},
                 {chkID3ExtractYear, "SongImport ExtractYear", 0}};
    for (const auto& b : boxes) {
        skipOnError(kSkip, [&] {
            const int v = readNumber(b.value, b.fallback);
            // The stored number is a check state: 0 off, 1 on, 2 partial. Anything else leaves the
            // box as it is.
            if (v == 0 || v == 1) b.box->setChecked(v == 1);
            if (v == 2) b.box->setCheckState(Qt::PartiallyChecked);
        });
    }
    // With nothing stored, the first category falls back to row 0, which Next refuses, so the user
    // has to choose one. The priority falls back to row 3, which passes if the list has at least
    // four rows.
    const struct {
        QComboBox* list;
        const char* value;
        int fallback;
    } lists[] = {{cboFilenameFormat, "SongImport FilenameFormat", 0},
                 {cboCat1, "SongImport Cat1a", 0},
                 {cboCat1b, "SongImport Cat1b", 0},
                 {cboCat1c, "SongImport Cat1c", 0},
                 {cboCat2, "SongImport Cat2", 0},
                 {cboCat3, "SongImport Cat3", 0},
                 {cboDating, "SongImport Dating", 0},
                 {cboVocalPresence, "SongImport VPresence", 0},
                 {cboBPM, "SongImport BPM", 0},
                 {cboVotes, "SongImport Votes", 3}};
    for (const auto& l : lists) {
        skipOnError(kSkip, [&] {
            // A list without a selection is saved as -1; the lower bound turns that away and the
            // list keeps its present row.
            const int position = readNumber(l.value, l.fallback);
            // A position past the end of the list (a category deleted since) is refused.
            if (position >= 0 && position < l.list->count()) l.list->setCurrentIndex(position);
        });
    }
}

// Saves row positions, not the keys behind the rows, so a stored choice follows the order of the
// list. Called from Next only: Back, Cancel and Reset leave the registry as it was.
void frmAudioFileImport_3_Settings::SaveTheseSettings() {
    // Inverse of the mapping in GetSelectionSettings, so a partial state survives saving and
    // loading as 2.
    auto check = [](const QCheckBox* box) {
        return box->checkState() == Qt::Checked            ? 1
               : box->checkState() == Qt::PartiallyChecked ? 2
                                                           : 0;
    };
    skipOnError(kSkip, [&] {
        store("SongImport Enabled", check(chkEnabled));
        store("SongImport SelectInAuto", check(chkAutomatic));
        store("SongImport DontDisplayRDS", check(chkRDS));
        store("SongImport DetermineBPM", check(chkDetermineBPM));
        store("SongImport ExtractID3", check(chkID3ExtractNames));
        store("SongImport ExtractGenre", check(chkID3ExtractGenre));
        store("SongImport ExtractYear", check(chkID3ExtractYear));
        store("SongImport FilenameFormat", cboFilenameFormat->currentIndex());
        store("SongImport Cat1a", cboCat1->currentIndex());
        store("SongImport Cat1b", cboCat1b->currentIndex());
        store("SongImport Cat1c", cboCat1c->currentIndex());
        store("SongImport Cat2", cboCat2->currentIndex());
        store("SongImport Cat3", cboCat3->currentIndex());
        store("SongImport Dating", cboDating->currentIndex());
        store("SongImport VPresence", cboVocalPresence->currentIndex());
        store("SongImport BPM", cboBPM->currentIndex());
        store("SongImport Votes", cboVotes->currentIndex());
    });
}

// Each list is read in the form its field takes: the categories and vocal presence by item data,
// dating by its caption, BPM as a number parsed from the caption, and file name format and
// priority by row position. A partially checked box counts as checked here, because isChecked is
// false only for the unchecked state.
SongImportSettings frmAudioFileImport_3_Settings::selectionSettings() const {
    SongImportSettings s;
    // With no current row the data is an invalid QVariant, which converts to 0.
    auto item = [](const QComboBox* list) { return qint32(list->currentData().toLongLong()); };
    s.extractNames = chkID3ExtractNames->isChecked();
    s.extractYear = chkID3ExtractYear->isChecked();
    s.extractGenre = chkID3ExtractGenre->isChecked();
    // Turns the -1 of a list without a selection into the first format.
    s.filenameFormat = std::max(0, cboFilenameFormat->currentIndex());
    s.cat1a = item(cboCat1);
    s.cat1b = item(cboCat1b);
    s.cat1c = item(cboCat1c);
    s.cat2 = item(cboCat2);
    s.cat3 = item(cboCat3);
    s.vocalPresent = item(cboVocalPresence);
    s.dating = cboDating->currentText();
    s.bpm = vb::Val(cboBPM->currentText());
    s.priority = std::max(0, cboVotes->currentIndex());
    s.enabled = chkEnabled->isChecked();
    s.automatic = chkAutomatic->isChecked();
    s.noRds = chkRDS->isChecked();
    s.determineBpm = chkDetermineBPM->isChecked();
    // Names are passed on in list order, including repeats, since cmdAdd_Click does not filter
    // them.
    for (int i = 0; i < lstProperties->count(); ++i) s.properties << lstProperties->item(i)->text();
    return s;
}

// Disabling does not clear a tick: genre and year keep their state, come back with it when names
// are enabled again, and are still saved and read as they stand.
void frmAudioFileImport_3_Settings::updateExtractBoxes() {
    const bool on = chkID3ExtractNames->isChecked();
    chkID3ExtractGenre->setEnabled(on);
    chkID3ExtractYear->setEnabled(on);
}

// Undoes the warning colour set by CMDQANEXT1_Click. Row 0 does not count as a choice, so the
// colour stays until another row is picked. cboCat2 serves as the model for the normal palette
// because it is never tinted; colouring it would break this.
void frmAudioFileImport_3_Settings::restoreColour(QComboBox* list) {
    if (!list->isEnabled() || list->currentIndex() == 0) return;
    list->setPalette(cboCat2->palette());
}

void frmAudioFileImport_3_Settings::CMDQANEXT1_Click() {
    // Both row 0 and -1 count as not chosen.
    if (cboCat1->currentIndex() <= 0 || cboVotes->currentIndex() <= 0) {
        for (QComboBox* list : {cboCat1, cboVotes}) {
            // Tints only the list at fault: with the category on row 4 and the priority on row 0,
            // the category keeps its colour.
            if (list->currentIndex() > 0) continue;
            QPalette warn = list->palette();
            // Both roles are set because some styles paint a combo box with the Base colour and
            // others with Button.
            warn.setColor(QPalette::Base, QColor(255, 100, 100));
            warn.setColor(QPalette::Button, QColor(255, 100, 100));
            list->setPalette(warn);
        }
        Message(LangText(QStringLiteral("msgAtLeastTwoSelections")));
        return;
    }
    SaveTheseSettings();
    // Filled before the final stage is shown and its start button enabled, so that a start finds
    // the current choices.
    ImportSettings() = selectionSettings();
    frmAudioFileImport_4_FinalStage* stage = frmAudioFileImport_4_FinalStage::instance();
    skipOnError(kSkip, [&] {
        stage->show();
        stage->cmdStartImport->setEnabled(true);
    });
    // Lets the new window handle its pending show and paint events before this one disappears.
    // Other queued events are handled here too, so handlers may run in the middle of this method.
    QApplication::processEvents();
    hide();
}

// Hiding keeps the controls and their choices for when the user comes forward again; nothing is
// saved at this point.
void frmAudioFileImport_3_Settings::CMDQABACK1_Click() {
    hide();
    skipOnError(kSkip, [&] { frmAudioFileImport_2_FileSelector::instance()->show(); });
}

// Brings back the window the import was started from, if one is set, before the wizard's windows
// go.
void frmAudioFileImport_3_Settings::cmdCancel_Click() {
    skipOnError(kSkip, [&] {
        if (ImportCaller) ImportCaller->show();
    });
    QApplication::processEvents();
    // loaded() is asked first, so instance() is called only for a step that already has a window.
    if (frmAudioFileImport_1_Finder::loaded())
        UnloadWindow(frmAudioFileImport_1_Finder::instance());
    if (frmAudioFileImport_2_FileSelector::loaded())
        UnloadWindow(frmAudioFileImport_2_FileSelector::instance());
    // Comes last because this handler runs on the very window being unloaded; no member may be
    // touched after it.
    UnloadWindow(this);
}

// Changes the controls only. The stored settings remain until Next saves, so leaving by Cancel
// after a Reset keeps them.
void frmAudioFileImport_3_Settings::cmdReset_Click() {
    FillCombos();
    lstProperties->clear();
    for (QCheckBox* on : {chkEnabled, chkAutomatic, chkRDS, chkID3ExtractNames})
        on->setChecked(true);
    for (QCheckBox* off : {chkDetermineBPM, chkID3ExtractGenre, chkID3ExtractYear})
        off->setChecked(false);
    updateExtractBoxes();
}

// The dialog's exec result is not looked at: chosenName alone decides, and an empty name adds
// nothing. The name has to be read before the picker is unloaded, and the unloading stands in its
// own block so that it is not part of the steps above.
void frmAudioFileImport_3_Settings::cmdAdd_Click() {
    frmGen_AddProperty* picker = frmGen_AddProperty::instance();
    skipOnError(kSkip, [&] {
        FillCombo(picker->lstProperties, 14, 2, false);
        picker->exec();
        const QString name = picker->chosenName();
        if (!name.isEmpty()) lstProperties->addItem(name);
    });
    skipOnError(kSkip, [&] { UnloadWindow(picker); });
}

void frmAudioFileImport_3_Settings::cmdDelete_Click() {
    const int row = lstProperties->currentRow();
    // Qt keeps the current row apart from the selection, so a row can be current without being
    // selected; such a row is left alone, as is -1 for no row. takeItem hands ownership to the
    // caller, hence the delete.
    if (row >= 0 && lstProperties->item(row)->isSelected()) delete lstProperties->takeItem(row);
}

}  // namespace brivon
