/*
 * Lets the user choose a folder and two options for moving files, and leaves the answers in its
 * controls for the caller. The folder travels from pickerStart to the installed picker or
 * BrowseForFolder, then through ServerFile into the text box. All ways out set the Tag property
 * first and then hide the window, so the caller can read the controls after exec returns.
 */
#include "songs/frmInteractive_ChangeDirectory.h"

#include <QCloseEvent>
#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/ServerFile.h"
#include "core/Stations.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "platform/StoredPath.h"

namespace brivon {

namespace {

QPointer<frmInteractive_ChangeDirectory> g_instance;
// Empty until setPicker is called; while it is empty, BrowseForFolder is used. Setting an empty
// function brings that back.
frmInteractive_ChangeDirectory::Picker g_picker;

constexpr const char* kSkip = "frmInteractive_ChangeDirectory";

// Controls inside Frame1 are placed relative to it: txtDirectory ends at 120 + 5160 = 5280 and
// cmdFindDir starts at 5340, a gap of 60. The delete box is indented by 240 because it depends on
// the copy box above it.
constexpr ControlPlace kPlaces[] = {
    {"lblChangeFileLocation", {240, 180, 6000, 360}},
    {"Frame1", {240, 660, 6000, 900}},
    {"txtDirectory", {120, 360, 5160, 345}},
    {"cmdFindDir", {5340, 360, 540, 345}},
    {"chkCopyFilesToThisDir", {240, 1680, 6000, 300}},
    {"chkDeleteOldFiles", {480, 2040, 5760, 300}},
    {"cmdOK", {3540, 2520, 1300, 420}},
    {"cmdCancel", {4940, 2520, 1300, 420}},
};

}  // namespace

frmInteractive_ChangeDirectory* frmInteractive_ChangeDirectory::instance() {
    return windowInstance(g_instance);
}
bool frmInteractive_ChangeDirectory::loaded() { return isLoaded(g_instance); }
void frmInteractive_ChangeDirectory::setPicker(Picker picker) { g_picker = std::move(picker); }

frmInteractive_ChangeDirectory::frmInteractive_ChangeDirectory() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmInteractive_ChangeDirectory"));
    setWindowTitle(QStringLiteral("Change file location"));
    setModal(true);
    auto make = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    lblChangeFileLocation =
        make(new QLabel(QStringLiteral("Change file location"), this), "lblChangeFileLocation");
    QFont big = lblChangeFileLocation->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblChangeFileLocation->setFont(big);
    Frame1 = make(new QGroupBox(this), "Frame1");
    txtDirectory = make(new QLineEdit(Frame1), "txtDirectory");
    cmdFindDir = make(new QPushButton(QStringLiteral("..."), Frame1), "cmdFindDir");
    chkCopyFilesToThisDir =
        make(new QCheckBox(QStringLiteral("Copy the files to this folder"), this),
             "chkCopyFilesToThisDir");
    chkDeleteOldFiles =
        make(new QCheckBox(QStringLiteral("Delete the files from their old folder"), this),
             "chkDeleteOldFiles");
    // The copy box starts unticked and toggled fires only on a change, so the first state has to
    // be set by hand.
    chkDeleteOldFiles->hide();
    cmdOK = make(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = make(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    // Enter in the folder box presses OK.
    cmdOK->setDefault(true);
    resizeToTwips(this, 6480, 3120);
    placeControls(this, kPlaces, &m_anchors);

    // Hiding the delete box does not clear its tick, so its state has a meaning only while the
    // copy box is ticked.
    connect(chkCopyFilesToThisDir, &QCheckBox::toggled, this,
            [this](bool on) { chkDeleteOldFiles->setVisible(on); });
    connect(cmdFindDir, &QPushButton::clicked, this, [this] { cmdFindDir_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetColors(this, true); });
    // Frame1 was made without a title; it takes the same text that cmdFindDir_Click shows as the
    // picker's prompt.
    skipOnError(kSkip, [&] { Frame1->setTitle(LangText(QStringLiteral("NewDir"))); });
}

// The first mapping that lies on the station's computer wins; if none does, the station's own path
// is resolved instead.
QString frmInteractive_ChangeDirectory::pickerStart() {
    const QString computer = CurrentStationComputer();
    if (computer.isEmpty()) return QString();
    // Linux has no network root of a computer: the folder mapped for its first share serves.
    const QString root = QStringLiteral("\\\\") + computer;
    for (const StoredPath::Mapping& m : StoredPath::mappings()) {
        // Mappings may be written with either slash, so they are brought to backslashes before the
        // comparison.
        const QString prefix = QString(m.first).replace(u'/', u'\\');
        // The prefix must end at a separator. For a computer STUDIO1, \\studio1\music matches
        // whatever its case, while \\STUDIO10\music does not, as a 0 stands where the backslash is
        // wanted.
        if (prefix.compare(root, Qt::CaseInsensitive) == 0 ||
            prefix.startsWith(root + u'\\', Qt::CaseInsensitive))
            return m.second;
    }
    return StoredPath::resolve(CurrentStationPath());
}

void frmInteractive_ChangeDirectory::cmdFindDir_Click() {
    // A failing picker leaves the box as it was.
    skipOnError(kSkip, [&] {
        const QString prompt = LangText(QStringLiteral("NewDir"));
        const QString start = pickerStart();
        const QString chosen =
            g_picker ? g_picker(this, prompt, start) : BrowseForFolder(0, prompt, start);
        // An empty result means that the user cancelled, and the box keeps its folder.
        if (chosen.isEmpty()) return;
        // The box gets the path as ServerFile returns it, not as it was picked; an empty result
        // leaves the old folder standing.
        const QString stored = ServerFile(chosen);
        if (!stored.isEmpty()) txtDirectory->setText(stored);
    });
}

// The folder is not checked here, so the caller has to reckon with an empty txtDirectory.
void frmInteractive_ChangeDirectory::cmdOK_Click() {
    setProperty("Tag", QStringLiteral("1"));
    hide();
    accept();
}

void frmInteractive_ChangeDirectory::cmdCancel_Click() {
    setProperty("Tag", QStringLiteral("2"));
    hide();
    // Must name QDialog: the class's own reject() leads back to this handler and would recurse
    // without end.
    QDialog::reject();
}

// Escape takes the same way as Cancel, so that Tag does not keep the value of an earlier run.
void frmInteractive_ChangeDirectory::reject() { cmdCancel_Click(); }

// The event is refused whoever sent it; the window is hidden by the cancel handler and keeps its
// controls for the next use.
void frmInteractive_ChangeDirectory::closeEvent(QCloseEvent* event) {
    event->ignore();
    cmdCancel_Click();
}

}  // namespace brivon
