/*
 * Builds the modal folder dialog and keeps its presets in tblAudioFilePresets and its last answers
 * in the settings. The caller runs InitFinder first, because the remembered folder and the preset
 * list both depend on the section it sets. Typing, browsing and choosing a preset all end in
 * txtSearchFolder, whose change signal decides whether Start Search is enabled. Leaving the dialog
 * goes through answer, which records the outcome in the Tag and hides the window. The controls
 * therefore keep their values, and the file selector reads the folder and the checkbox again after
 * deleting files.
 */
#include "import/frmAudioFileImport_1_Finder.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPointer>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ServerFile.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/DbAccess.h"
#include "platform/VbRuntime.h"
#include "platform/ui/Conversions.h"
#include "shell/DialogRoutines.h"

namespace brivon {

namespace {

// A QPointer turns null by itself once the window is deleted, so no dangling pointer is left
// behind here.
QPointer<frmAudioFileImport_1_Finder> g_instance;
constexpr char kSkip[] = "frmAudioFileImport_1_Finder ";

// Left, top, width and height in twips, the unit of the window size set in the constructor. The
// names must equal the object names given there. The outer margin is 240: cmdCancel ends at 6120 +
// 1320 = 7440 in a window 7680 wide.
constexpr ControlPlace kPlaces[] = {
    {"lblQAdefineFolder", {240, 240, 7200, 480}}, {"txtSearchFolder", {240, 780, 6600, 330}},
    {"cmdBrowse", {6900, 780, 540, 330}},         {"chkSearchSubfolders", {240, 1200, 7200, 300}},
    {"lblFolderPresets", {240, 1680, 7200, 300}}, {"cboPresets", {240, 2040, 4800, 330}},
    {"cmdAdd", {5160, 2040, 1080, 330}},          {"cmdRemove", {6360, 2040, 1080, 330}},
    {"cmdStartSearch", {4440, 2760, 1560, 420}},  {"cmdCancel", {6120, 2760, 1320, 420}},
};

// Creates a child owned by its parent and names it for the placement table. The text is used for
// buttons, check boxes and labels and ignored for other types; the compile-time test is needed
// because QComboBox has no setText.
template <class W>
W* make(QWidget* parent, const char* name, const QString& text = QString()) {
    W* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_same_v<W, QLabel>)
        w->setText(text);
    return w;
}

// Accepts either kind of slash as an ending and adds a forward one otherwise, so "D:\Audio"
// becomes "D:\Audio/" and "D:\Audio\" stays as it is.
QString withSlash(const QString& folder) {
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

}  // namespace

frmAudioFileImport_1_Finder* frmAudioFileImport_1_Finder::instance() {
    return windowInstance(g_instance);
}
bool frmAudioFileImport_1_Finder::loaded() { return isLoaded(g_instance); }

frmAudioFileImport_1_Finder::frmAudioFileImport_1_Finder() {
    setObjectName(QStringLiteral("frmAudioFileImport_1_Finder"));
    setWindowTitle(QStringLiteral("Locate Folder"));
    setModal(true);
    lblQAdefineFolder = make<QLabel>(
        this, "lblQAdefineFolder",
        QStringLiteral("Please define the folder you want to search for new audio files...."));
    lblQAdefineFolder->setWordWrap(true);
    txtSearchFolder = make<QLineEdit>(this, "txtSearchFolder");
    cmdBrowse = make<QPushButton>(this, "cmdBrowse", QStringLiteral("..."));
    chkSearchSubfolders =
        make<QCheckBox>(this, "chkSearchSubfolders", QStringLiteral("Search subfolders too"));
    lblFolderPresets =
        make<QLabel>(this, "lblFolderPresets", QStringLiteral("...or select a preset folder."));
    cboPresets = make<QComboBox>(this, "cboPresets");
    cmdAdd = make<QPushButton>(this, "cmdAdd", QStringLiteral("Add"));
    cmdRemove = make<QPushButton>(this, "cmdRemove", QStringLiteral("Remove"));
    cmdStartSearch = make<QPushButton>(this, "cmdStartSearch", QStringLiteral("Start Search"));
    cmdCancel = make<QPushButton>(this, "cmdCancel", QStringLiteral("Cancel"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the folder
    // box would then click one of them.
    for (QPushButton* b : {cmdBrowse, cmdAdd, cmdRemove, cmdStartSearch, cmdCancel})
        b->setAutoDefault(false);
    setFixedSize(ui::twipsToPixels(7680), ui::twipsToPixels(3420));
    placeControls(this, kPlaces);
    // Setting an unchanged text emits no textChanged, so the button has to start disabled in case
    // InitFinder finds no remembered folder.
    cmdStartSearch->setEnabled(false);

    // textChanged also fires for setText, so a browsed, remembered or preset folder is tested just
    // like a typed one. The path is tested in its ServerFile form, while the box keeps the text as
    // entered.
    connect(txtSearchFolder, &QLineEdit::textChanged, this, [this] {
        skipOnError(kSkip, [&] {
            cmdStartSearch->setEnabled(QFileInfo(ServerFile(txtSearchFolder->text())).isDir());
        });
    });
    connect(cboPresets, &QComboBox::activated, this, [this] {
        if (cboPresets->isEnabled()) GetPresetFromCombo();
    });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] {
        skipOnError(kSkip, [&] {
            const QString chosen = BrowseForFolder(0, LangText(QStringLiteral("lblQAdefineFolder")),
                                                   ServerFile(txtSearchFolder->text()));
            // An empty result leaves the present folder alone.
            if (!chosen.isEmpty()) txtSearchFolder->setText(ServerFile(chosen));
        });
    });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    // The folder and the checkbox are saved in separate guarded steps, so a failure in one neither
    // prevents the other nor keeps the dialog from answering. The folder is stored per section,
    // under the same "QAFinder " key that InitFinder reads.
    connect(cmdStartSearch, &QPushButton::clicked, this, [this] {
        skipOnError(kSkip, [&] {
            SaveLastDir(QStringLiteral("QAFinder ") + QString::number(m_section),
                        withSlash(txtSearchFolder->text()));
        });
        skipOnError(kSkip, [&] {
            SettingsRegistry().SetValue(
                RegistryRootKey(), QStringLiteral("Search Subfolders"),
                chkSearchSubfolders->isChecked() ? QStringLiteral(" 1") : QStringLiteral(" 0"));
        });
        answer("1");
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { answer("2"); });
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetColors(this, false); });
}

// The Tag is set before hiding, so it is already in place when the hidden window is noticed.
// Hiding instead of closing keeps the controls readable afterwards.
void frmAudioFileImport_1_Finder::answer(const char* tag) {
    setProperty("Tag", QString::fromLatin1(tag));
    hide();
}

// The close box counts as Cancel. The event is ignored so that the window is hidden by answer and
// not closed by Qt.
void frmAudioFileImport_1_Finder::closeEvent(QCloseEvent* event) {
    event->ignore();
    answer("2");
}

// QDialog calls this for the Escape key; without the override the dialog would vanish with no Tag
// set.
void frmAudioFileImport_1_Finder::reject() { answer("2"); }

void frmAudioFileImport_1_Finder::InitFinder(qint32 section) {
    // Must come before LoadFinderPresets, whose query filters by this member.
    m_section = section;
    skipOnError(kSkip, [&] {
        txtSearchFolder->setText(
            RetrieveLastDir(QStringLiteral("QAFinder ") + QString::number(section)));
    });
    LoadFinderPresets();
    skipOnError(kSkip, [&] {
        // With nothing saved the default "1" ticks the box. The saved form is " 1" or " 0", and
        // Val skips the leading blank, so " 1" gives 1.
        const QVariant v = SettingsRegistry().GetValue(
            RegistryRootKey(), QStringLiteral("Search Subfolders"), QStringLiteral("1"));
        chkSearchSubfolders->setChecked(vb::Val(v.toString()) == 1);
    });
}

// Rebuilds the list for the current section and leaves it on the placeholder. If the query fails,
// the error is reported and the placeholder is the sole entry.
void frmAudioFileImport_1_Finder::LoadFinderPresets() {
    const QString location = QStringLiteral(" @ Preset Loader");
    cboPresets->setEnabled(false);
    cboPresets->clear();
    // The placeholder stays at index 0, which is why the other methods treat an index below 1 as
    // no preset; that also covers -1, the index of an empty selection.
    cboPresets->addItem(LangText(QStringLiteral("PleaseSelect")), 0);
    auto q = dbaccess::run(QStringLiteral("SELECT AUID, fldFolderCaption FROM tblAudioFilePresets "
                                          "WHERE fldBrivonSection = :s ORDER BY fldFolderCaption"),
                           {{QStringLiteral("s"), m_section + 10}});
    if (!q->ok()) ReportError(q->error() + location);
    while (q->ok() && q->next())
        cboPresets->addItem(dbaccess::text(q->value(1)), q->value(0).toLongLong());
    cboPresets->setCurrentIndex(0);
    cboPresets->setEnabled(true);
}

// Looks the folder up by the record number held as item data, so two presets with the same caption
// stay distinct. If the row no longer exists, the folder box is left unchanged.
void frmAudioFileImport_1_Finder::GetPresetFromCombo() {
    skipOnError(kSkip, [&] {
        if (cboPresets->currentIndex() < 1) return;
        auto q = dbaccess::run(
            QStringLiteral("SELECT fldFolderRoot FROM tblAudioFilePresets WHERE AUID = :a"),
            {{QStringLiteral("a"), cboPresets->currentData().toLongLong()}});
        if (q->ok() && q->next()) txtSearchFolder->setText(dbaccess::text(q->value(0)));
    });
}

void frmAudioFileImport_1_Finder::cmdAdd_Click() {
    skipOnError(kSkip, [&] {
        const QString folder = txtSearchFolder->text();
        // A folder may be a preset once per section. The comparison takes the text exactly as it
        // stands in the box.
        auto found =
            dbaccess::run(QStringLiteral("SELECT AUID FROM tblAudioFilePresets WHERE "
                                         "fldBrivonSection = :s AND fldFolderRoot = :f"),
                          {{QStringLiteral("s"), m_section + 10}, {QStringLiteral("f"), folder}});
        if (found->ok() && found->next()) {
            ShowMessageBox(LangText(QStringLiteral("msgPresetAlreadyExists")), QString(),
                           MsgIcon::Exclamation);
            return;
        }
        // Ends the SELECT before the name prompt waits for the user and before the INSERT runs.
        found->finish();
        QString proposal = folder;
        // The last path part is proposed as the name: in "D:\Audio\Jingles" the last slash is at
        // 8, so the text from 9 on, "Jingles", is offered. Without a slash the whole text is.
        const qsizetype cut = std::max(folder.lastIndexOf(u'/'), folder.lastIndexOf(u'\\'));
        if (cut >= 0) proposal = folder.mid(cut + 1);
        QString name;
        // A result of 2 means cancelled; an empty name is treated the same way, and nothing is
        // stored.
        if (AskInputWithCancel(proposal, LangText(QStringLiteral("msgGivePresetName")), name) ==
                2 ||
            name.isEmpty())
            return;
        auto added =
            dbaccess::run(QStringLiteral("INSERT INTO tblAudioFilePresets (fldFolderCaption, "
                                         "fldFolderRoot, fldBrivonSection) VALUES (:c, :f, :s)"),
                          {{QStringLiteral("c"), name},
                           {QStringLiteral("f"), folder},
                           {QStringLiteral("s"), m_section + 10}});
        if (!added->ok())
            throw VbError(vb::kErrInvalidCall, QStringLiteral("Finder"), added->error());
        cboPresets->setEnabled(false);
        // Added at the end with its new record number, which makes it usable for Remove at once.
        // It moves to its alphabetical place at the next LoadFinderPresets.
        cboPresets->addItem(name, added->lastInsertId());
        cboPresets->setCurrentIndex(cboPresets->count() - 1);
        cboPresets->setEnabled(true);
    });
}

// Deletes by record number after a confirmation, then reads the list back from the table, which
// returns the selection to the placeholder. The folder box keeps its text.
void frmAudioFileImport_1_Finder::cmdRemove_Click() {
    skipOnError(kSkip, [&] {
        if (cboPresets->currentIndex() < 1) return;
        if (YesNo(LangText(QStringLiteral("ReallyDelete?"))).toInt() != kMsgYes) return;
        dbaccess::run(QStringLiteral("DELETE FROM tblAudioFilePresets WHERE AUID = :a"),
                      {{QStringLiteral("a"), cboPresets->currentData().toLongLong()}});
        LoadFinderPresets();
    });
}

}  // namespace brivon
