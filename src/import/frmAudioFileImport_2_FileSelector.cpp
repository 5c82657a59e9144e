/*
 * Searches a folder for audio files not yet in the database and lets the user tick, preview or
 * delete them before going on to the settings step. SearchForNewFiles prepares the search
 * parameters and the lookup statement, and SearchForFiles then walks the folders and hands each
 * new file to addFound. The results live in the shared ImportFileList; the grid reads its cells
 * from there and writes ticks back. Changes to that list must therefore be followed by a matching
 * row count or a refresh. The search pumps events as it runs, so the wait window can repaint and a
 * cancel can be noticed.
 */
#include "import/frmAudioFileImport_2_FileSelector.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <memory>

#include "audio/bnStudioPlayer.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmWait_Alone.h"
#include "data/Connections.h"
#include "import/frmAudioFileImport_1_Finder.h"
#include "import/frmAudioFileImport_3_Settings.h"
#include "import/frmAudioFileImport_4_Importer.h"
#include "import/frmWait_Import.h"
#include "platform/db/Query.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "shell/BrivonTaskBar.h"
#include "shell/frmGen_PleaseWait.h"

namespace brivon {

using namespace frmAudioFileImport_4_Importer;

namespace {

// Becomes null by itself when the window is deleted, for instance after Cancel.
QPointer<frmAudioFileImport_2_FileSelector> g_instance;
constexpr char kSkip[] = "frmAudioFileImport_2_FileSelector ";
constexpr char kSearchLocation[] = "in frmAudioFileImport_2_FileSelector.SearchForFiles";

// Left, top, width and height in twips for the window's starting size of 11400 by 7680, followed
// by the horizontal and the vertical anchor. The names must match the object names set in the
// constructor.
constexpr ControlPlace kPlaces[] = {
    {"BrivonTaskBar1", {0, 0, 11400, 1035}, kAnchorSize, kAnchorNone},
    {"lblNewFilesFound", {240, 1140, 10920, 300}, kAnchorSize, kAnchorNone},
    {"grdFoundFiles", {240, 1500, 10920, 4380}, kAnchorSize, kAnchorSize},
    {"bnIndexPreviewer1", {240, 6000, 6000, 900}, kAnchorNone, kAnchorFar},
    {"cmdSelectAll", {6480, 6000, 1500, 420}, kAnchorNone, kAnchorFar},
    {"cmdDelesectAll", {8100, 6000, 1500, 420}, kAnchorNone, kAnchorFar},
    {"CMDQANEXT1DEL", {6480, 6480, 3120, 420}, kAnchorNone, kAnchorFar},
    {"CMDQABACK1", {6480, 7080, 1500, 420}, kAnchorFar, kAnchorFar},
    {"CMDQANEXT1", {8100, 7080, 1500, 420}, kAnchorFar, kAnchorFar},
    {"cmdCancel", {9720, 7080, 1440, 420}, kAnchorFar, kAnchorFar},
};

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The search joins folder and file name by plain concatenation and compares roots by prefix; both
// need the closing separator.
QString withSeparator(const QString& folder) {
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

}  // namespace

// Separated by semicolons, as SearchForNewFiles splits them. A new type also needs its leading
// "*.", since a mask must match the whole file name.
const QString frmAudioFileImport_2_FileSelector::kAudioMasks = QStringLiteral(
    "*.mp3;*.mp2;*.wav;*.mpg;*.aiff;*.asf;*.ogg;*.wma;*.aac;*.mp4;*.ac3;*.flac;*.m4a");

frmAudioFileImport_2_FileSelector* frmAudioFileImport_2_FileSelector::instance() {
    return windowInstance(g_instance);
}
bool frmAudioFileImport_2_FileSelector::loaded() { return isLoaded(g_instance); }

frmAudioFileImport_2_FileSelector::frmAudioFileImport_2_FileSelector() {
    setObjectName(QStringLiteral("frmAudioFileImport_2_FileSelector"));
    setWindowTitle(QStringLiteral("Import Audio Files"));
    BrivonTaskBar1 = new BrivonTaskBar(this);
    BrivonTaskBar1->setObjectName(QStringLiteral("BrivonTaskBar1"));
    lblNewFilesFound = new QLabel(QStringLiteral("Brivon found x new audio files"), this);
    lblNewFilesFound->setObjectName(QStringLiteral("lblNewFilesFound"));
    grdFoundFiles = new ui::DataGrid(this);
    grdFoundFiles->setObjectName(QStringLiteral("grdFoundFiles"));
    bnIndexPreviewer1 = new bnStudioPlayer(this);
    bnIndexPreviewer1->setObjectName(QStringLiteral("bnIndexPreviewer1"));
    cmdSelectAll = button(this, "cmdSelectAll", QStringLiteral("Select All"));
    cmdDelesectAll = button(this, "cmdDelesectAll", QStringLiteral("Deselect All"));
    CMDQANEXT1DEL = button(this, "CMDQANEXT1DEL", QStringLiteral("Delete Selected Files"));
    CMDQABACK1 = button(this, "CMDQABACK1", QStringLiteral("<< Back"));
    CMDQANEXT1 = button(this, "CMDQANEXT1", QStringLiteral("Next >>"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Cancel"));
    resizeToTwips(this, 11400, 7680);
    placeControls(this, kPlaces);

    // Column numbers in the calls below start at 1: the tick, the name and the path. Only the tick
    // can be edited.
    grdFoundFiles->clearColumns();
    grdFoundFiles->addColumn(QString(), QStringLiteral("chosen"), 28);
    grdFoundFiles->addColumn(QStringLiteral("AudioFilename"), QStringLiteral("name"), 300);
    grdFoundFiles->addColumn(QStringLiteral("Path"), QStringLiteral("path"), 400);
    grdFoundFiles->setEditable(true);
    grdFoundFiles->setColumnCheckBox(1, true);
    grdFoundFiles->setColumnEditable(2, false);
    grdFoundFiles->setColumnEditable(3, false);
    // Grid positions start at 1 and the list at 0, so position 3 shows list[2]. The bounds test
    // matters because the list can briefly be shorter than the grid, as when a new search clears
    // it before the row count is reset.
    grdFoundFiles->setRowValues([](int position, ui::GridRowValues& values) {
        const QList<ImportFileRow>& list = ImportFileList();
        if (position < 1 || position > list.size()) return;
        const ImportFileRow& row = list[position - 1];
        // The tick is kept as text, which may be "True", "1", "0" or whatever the grid writes
        // back, so it is read through readsTrue. The checkbox column gets -1 for ticked and 0 for
        // unticked.
        values.set(1, readsTrue(row.chosen) ? -1 : 0);
        values.set(2, row.displayName);
        values.set(3, row.path);
    });
    // Stores a changed tick straight in the shared list, where deletion later reads it. Returning
    // false refuses a write to another column or to a row outside the list.
    grdFoundFiles->setCellWriter([](int position, int column, const QVariant& value) {
        QList<ImportFileRow>& list = ImportFileList();
        if (column != 1 || position < 1 || position > list.size()) return false;
        list[position - 1].chosen = value.toString();
        return true;
    });
    // Clicking a row loads its file into the previewer; positions outside the list are ignored.
    connect(grdFoundFiles, &ui::DataGrid::clicked, this, [this](int position, int) {
        skipOnError(kSkip, [&] {
            const QList<ImportFileRow>& list = ImportFileList();
            if (position >= 1 && position <= list.size())
                bnIndexPreviewer1->PreLoadFile(ServerFile(list[position - 1].path));
        });
    });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(true); });
    connect(cmdDelesectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(false); });
    connect(CMDQANEXT1, &QPushButton::clicked, this, [this] { CMDQANEXT1_Click(); });
    connect(CMDQABACK1, &QPushButton::clicked, this, [this] { CMDQABACK1_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(CMDQANEXT1DEL, &QPushButton::clicked, this, [this] { CMDQANEXT1DEL_Click(); });

    skipOnError(kSkip, [&] {
        BrivonTaskBar1->setTitleText(LangText(QStringLiteral("cmdImportLotsOfSongs")));
    });
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] {
        grdFoundFiles->setColumnCaption(2, LangText(QStringLiteral("AudioFilename")));
        grdFoundFiles->setColumnCaption(3, LangText(QStringLiteral("Path")));
    });
    skipOnError(kSkip, [&] { SetColors(this, false); });
    skipOnError(kSkip, [&] { bnIndexPreviewer1->initSound(); });
    // The list is shared and can outlive a window, so rows from an earlier import are dropped
    // here.
    ImportFileList().clear();
}

frmAudioFileImport_2_FileSelector::~frmAudioFileImport_2_FileSelector() = default;

// The close box does nothing; the window is left through Back, Next or Cancel, which empty the
// previewer and show what comes next.
void frmAudioFileImport_2_FileSelector::closeEvent(QCloseEvent* event) { event->ignore(); }

int frmAudioFileImport_2_FileSelector::foundCount() const { return int(ImportFileList().size()); }

// True as soon as one mask fits, whatever the case. The generated pattern is anchored, so "*.mp3"
// accepts "Song.MP3" but not "song.mp3.txt".
bool frmAudioFileImport_2_FileSelector::FileMatchesMasks(const QString& fileName,
                                                         const QStringList& masks) {
    for (const QString& mask : masks) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask.trimmed()),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(fileName).hasMatch()) return true;
    }
    return false;
}

// Starts a fresh search and replaces the earlier results, including the user's ticks. The wait
// window is shown here but not hidden; that is left to the caller, as the delete handler does.
void frmAudioFileImport_2_FileSelector::SearchForNewFiles(const QString& folder, bool subfolders,
                                                          qint32 section) {
    m_section = section;
    ImportFileList().clear();
    grdFoundFiles->setRowCount(0);
    // The search processes events, so without this a click could start another action on the
    // half-filled list.
    setEnabled(false);
    frmWait_Import* wait = frmWait_Import::instance();
    // Clears a cancel left from before; otherwise the walk would stop at its first entry.
    wait->ImportCancelled = false;
    wait->show();
    QApplication::processEvents();
    m_params.root = withSeparator(folder);
    m_params.masks = kAudioMasks.split(u';');
    m_params.subfolders = subfolders;
    // The real path of the root, with links resolved, against which SearchForFiles checks linked
    // files.
    m_canonicalRoot = withSeparator(QFileInfo(m_params.root).canonicalFilePath());
    // One prepared statement for every file of the search, each path bound to it.
    db::Query lookup(MainConnection());
    const bool prepared = guarded(kSearchLocation, [&] {
        if (!lookup.prepare(
                QStringLiteral("SELECT 1 FROM snDatabase WHERE fldFilename = :f LIMIT 1")))
            throw std::runtime_error(lookup.error().toStdString());
    });
    // Points at a local object, so it must be reset before this method returns. If preparing
    // failed it stays null and alreadyStored answers false, so matching files are listed without a
    // database check.
    m_lookup = prepared ? &lookup : nullptr;
    SearchForFiles(m_params.root);
    m_lookup = nullptr;
    // Reset only after the whole recursion has returned, since each level relies on the flag to
    // stop.
    wait->ImportCancelled = false;
    setEnabled(true);
}

// Expects the path in its ServerFile form. A failed query throws, and the guarded block in
// SearchForFiles catches it, so that one file is left out and the walk goes on.
bool frmAudioFileImport_2_FileSelector::alreadyStored(const QString& storedPath) {
    if (!m_lookup) return false;
    m_lookup->bind(QStringLiteral(":f"), storedPath);
    if (!m_lookup->exec()) throw std::runtime_error(m_lookup->error().toStdString());
    const bool found = m_lookup->next();
    // Closes the result so that the same statement can be bound and run for the next file.
    m_lookup->finish();
    return found;
}

// Appends first and then grows the grid, because the grid fetches the cells from the list. New
// files start out ticked.
void frmAudioFileImport_2_FileSelector::addFound(const QString& path) {
    QList<ImportFileRow>& list = ImportFileList();
    list.append(
        {QStringLiteral("True"), StringManipulation::ExtractNameFromFile(path), ServerFile(path)});
    const int rows = int(list.size());
    grdFoundFiles->setRowCount(rows);
    // The row count is also the position of the newest row: after the third file it is 3, which
    // the grid callback reads as list[2].
    grdFoundFiles->refreshRow(rows);
    lblNewFilesFound->setText(LangText(QStringLiteral("msgFilesfound")) + QStringLiteral(" = ") +
                              QString::number(rows));
}

// Walks one folder in name order and calls itself for subfolders. The root must end with a
// separator. An unreadable folder is logged and skipped, so its neighbours are still searched.
void frmAudioFileImport_2_FileSelector::SearchForFiles(const QString& root) {
    QDir dir(root);
    if (!dir.exists() || !dir.isReadable()) {
        SaveDEBUG(QStringLiteral("Import search: cannot read the folder ") + root);
        return;
    }
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    frmWait_Import* wait = frmWait_Import::instance();
    for (const QFileInfo& entry : entries) {
        // After a cancel the inner call returns, and the outer loop stops here at its next entry,
        // and so on up to the top. Files found so far stay in the list.
        if (wait->ImportCancelled) return;
        const QString name = entry.fileName();
        if (name.startsWith(u'.')) continue;  // hidden entries, as the file tests count them
        if (entry.isDir()) {
            // A linked folder may lead out of the root or back into it: never followed.
            if (entry.isSymLink() || !m_params.subfolders) continue;
            SearchForFiles(withSeparator(root + name));
            // Lets a cancel click reach the flag before the next entry is looked at.
            QApplication::processEvents();
            continue;
        }
        if (!entry.isFile() || !FileMatchesMasks(name, m_params.masks)) continue;
        // Compares the real folder of the link's target with the real root. For the root
        // "/music/", a target in "/music2" becomes "/music2/" and fails; without the separators,
        // "/music2" would pass as a prefix match.
        if (entry.isSymLink() && !withSeparator(entry.canonicalPath()).startsWith(m_canonicalRoot))
            continue;  // a linked file outside the root
        if (wait->ImportCancelled) return;
        // The guard is per file, so an error on one does not end the search.
        guarded(kSearchLocation, [&] {
            const QString path = root + name;
            // The lookup uses the same ServerFile form that addFound stores in the row.
            if (m_section == 1 && !alreadyStored(ServerFile(path))) addFound(path);
        });
        QApplication::processEvents();
    }
}

// Changes the list directly and then redraws the grid, which keeps no ticks of its own to update.
void frmAudioFileImport_2_FileSelector::cmdSelectAll_Click(bool choose) {
    skipOnError(kSkip, [&] {
        for (ImportFileRow& row : ImportFileList())
            row.chosen = choose ? QStringLiteral("1") : QStringLiteral("0");
        grdFoundFiles->refreshAll();
    });
}

// Shows the settings window before hiding this one, with a wait window covering the change. The
// list is left as it is, ticks included.
void frmAudioFileImport_2_FileSelector::CMDQANEXT1_Click() {
    skipOnError(kSkip, [&] { bnIndexPreviewer1->PreLoadFile(QString()); });
    frmWait_Alone* wait = nullptr;
    skipOnError(kSkip, [&] {
        wait = frmWait_Alone::instance();
        wait->show();
    });
    QApplication::processEvents();
    if (m_section == 1)
        skipOnError(kSkip, [&] { frmAudioFileImport_3_Settings::instance()->show(); });
    QApplication::processEvents();
    hide();
    // The pointer stays null if the wait window could not be created.
    if (wait) skipOnError(kSkip, [&] { UnloadWindow(wait); });
}

// Hides this window and starts the import again with the same section and caller.
void frmAudioFileImport_2_FileSelector::CMDQABACK1_Click() {
    skipOnError(kSkip, [&] { bnIndexPreviewer1->PreLoadFile(QString()); });
    hide();
    StartSongImport(m_section, ImportCaller);
}

void frmAudioFileImport_2_FileSelector::cmdCancel_Click() {
    skipOnError(kSkip, [&] { bnIndexPreviewer1->PreLoadFile(QString()); });
    skipOnError(kSkip, [&] {
        if (ImportCaller) ImportCaller->show();
    });
    QApplication::processEvents();
    // Asks loaded first, so that instance is not called for a finder that is not there.
    if (frmAudioFileImport_1_Finder::loaded())
        UnloadWindow(frmAudioFileImport_1_Finder::instance());
    // Has to be the last statement, because the window may not exist any more afterwards.
    UnloadWindow(this);
}

// Deletes the ticked files from disk after a confirmation, then repeats the search so the list
// matches the folder again.
void frmAudioFileImport_2_FileSelector::CMDQANEXT1DEL_Click() {
    const QString location = QStringLiteral(" @ CMDQANEXT1DEL - AudioFileImport2 - FileSelector");
    // Reports a failure and carries on, so that trouble with the previewer or the progress window
    // does not stop the deletion halfway.
    auto step = [&](auto&& body) {
        try {
            body();
        } catch (const std::exception& e) {
            ReportError(QString::fromUtf8(e.what()) + location);
        }
    };
    // The paths are copied because the repeated search clears the list, and because events
    // processed during the deletion could change its ticks.
    QStringList chosen;
    for (const ImportFileRow& row : ImportFileList())
        if (readsTrue(row.chosen)) chosen << row.path;
    if (chosen.isEmpty()) {
        Message(LangText(QStringLiteral("msgThereAreNoFilesToDelete")));
        return;
    }
    // On Windows a file that is still open often cannot be deleted, so the previewer lets go of
    // its file first. This happens before the question, so answering No also leaves the previewer
    // empty.
    step([&] { bnIndexPreviewer1->PreLoadFile(QString()); });
    QString question = LangText(QStringLiteral("msgAboutToDelete"));
    // The message holds a backslash followed by the letter f as its placeholder; with 3 ticked
    // files that pair becomes "3".
    question.replace(QStringLiteral("\\f"), QString::number(chosen.size()));
    // Both No and Cancel stop here, before anything has been deleted.
    if (ShowMessageBox(question, QString(), MsgIcon::Exclamation, MsgButtons::YesNoCancel) !=
        kMsgYes)
        return;
    frmGen_PleaseWait* progress = nullptr;
    step([&] {
        progress = frmGen_PleaseWait::instance();
        progress->ProgressBar->setRange(0, int(chosen.size()));
        progress->ProgressBar->setValue(0);
        progress->ShowModeless(this);
    });
    QApplication::processEvents();
    QString failures;
    int done = 0;
    for (const QString& path : chosen) {
        const QString file = ServerFile(path);
        // Adds the owner's write permission to the existing ones; on Windows a read-only file
        // could not be removed otherwise.
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
        // A file that cannot be removed is noted and the loop continues; the collected names are
        // shown once the new search is done.
        if (!QFile::remove(file)) failures += path + QStringLiteral("\r\n");
        step([&] {
            if (progress) progress->ProgressBar->setValue(++done);
        });
        QApplication::processEvents();
    }
    step([&] {
        if (progress) progress->hide();
    });
    frmWait_Import::instance()->show();
    QApplication::processEvents();
    step([&] {
        // The finder was only hidden by its answer, so its folder and checkbox still hold the
        // values of the first search.
        frmAudioFileImport_1_Finder* finder = frmAudioFileImport_1_Finder::instance();
        SearchForNewFiles(ServerFile(finder->txtSearchFolder->text()),
                          finder->chkSearchSubfolders->isChecked(), m_section);
    });
    frmWait_Import::instance()->hide();
    // A file named here is still on disk, so the new search can list it again, ticked.
    if (!failures.isEmpty())
        ShowMessageBox(LangText(QStringLiteral("msgProblemDeletingFiles")) +
                           QStringLiteral("\r\n\r\n") + failures,
                       QString(), MsgIcon::None);
}

}  // namespace brivon
