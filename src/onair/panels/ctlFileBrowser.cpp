/*
 * Fills a tree with the folders and audio files below a chosen root and reports which file the
 * user picks. LoadDirectory starts a walk and RecurseFiles2 adds the nodes level by level, on the
 * interface thread. showProgress runs waiting events during the walk, so the Stop button or a new
 * LoadDirectory can cut in; m_stop and the walk number in m_walk tell the running walk to end.
 * Clicks on the tree set SelectedFile, which a double click then hands to FileEntered.
 */
#include "onair/panels/ctlFileBrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResizeEvent>
#include <QStyle>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon::onair {

namespace {

constexpr const char* kTypes = ".mp3;.mp2;.wav;.mpg;.aiff;.asf;.ogg;.wma;.aac;.mp4;.ac3;.flac;.m4a";
// The key is the full path, with a closing "/" for a folder and none for a file, and empty for a
// message line; the image number tells the three sorts of node apart.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

// The search frame at its design size; the tree fills the control, the frame is centred.
constexpr ControlPlace kPlaces[] = {
    {"frSearching", {0, 0, 4500, 1650}},
    {"lblDirDisplay", {120, 120, 4260, 300}},
    {"lblFilesCount", {120, 450, 4260, 300}},
    {"ProgressBar1", {120, 780, 4260, 240}},
    {"cmdStopSearch", {1200, 1110, 2100, 420}},
};

QString withSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

// True when `path` is the root or lies below it (both canonical, the root ending in "/").
bool inside(const QString& path, const QString& root) {
    // The closing slash keeps a mere name prefix out: with the root "/music/", "/music2" becomes
    // "/music2/" and fails, while "/music" itself passes.
    return withSlash(path).startsWith(root);
}

}  // namespace

ctlFileBrowser::ctlFileBrowser(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctlFileBrowser"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    frSearching = new QFrame(this);
    frSearching->setObjectName(QStringLiteral("frSearching"));
    frSearching->setFrameShape(QFrame::Box);
    frSearching->setAutoFillBackground(true);
    lblDirDisplay = new QLabel(frSearching);
    lblDirDisplay->setObjectName(QStringLiteral("lblDirDisplay"));
    lblFilesCount = new QLabel(frSearching);
    lblFilesCount->setObjectName(QStringLiteral("lblFilesCount"));
    ProgressBar1 = new QProgressBar(frSearching);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 0);  // a walk has no known end
    ProgressBar1->setTextVisible(false);
    cmdStopSearch = new ui::EnhancedButton(QStringLiteral("Stop Searching"), frSearching);
    cmdStopSearch->setObjectName(QStringLiteral("cmdStopSearch"));
    placeControls(this, kPlaces);
    frSearching->hide();
    connect(cmdStopSearch, &QAbstractButton::clicked, this, [this] { cmdStopSearch_Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { node_Click(node); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { node_DblClick(); });
    resize(twipsRectToPixels({0, 0, 4800, 6000}).size());
}

QStringList ctlFileBrowser::audioExtensions() {
    return QString::fromLatin1(kTypes).split(QLatin1Char(';'));
}

// The audio test looks for an extension anywhere in the name; a blank search text then lets each
// audio file through. The walk passes a bare name and node_Click a full path, which contains that
// name and so passes again.
bool ctlFileBrowser::FileMatchesFilter(const QString& name, const QString& searchText) {
    static const QStringList types = audioExtensions();
    bool audio = false;
    for (const QString& t : types) audio = audio || name.contains(t, Qt::CaseInsensitive);
    if (!audio) return false;
    const QString text = searchText.trimmed();
    return text.isEmpty() || name.contains(text, Qt::CaseInsensitive);
}

bool ctlFileBrowser::isNetworkFolder(const QString& folder) {
    if (folder.startsWith(QLatin1String("//")) || folder.startsWith(QLatin1String("\\\\")))
        return true;
    static const QStringList netTypes = {"nfs",  "nfs4",  "cifs",        "smb3",  "smbfs",
                                         "9p",   "afs",   "fuse.sshfs",  "sshfs", "ncpfs",
                                         "davfs", "fuse.davfs2", "glusterfs", "ceph"};
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly)) return false;
    const QString path = withSlash(QDir::cleanPath(QDir(folder).absolutePath()));
    QString best;
    bool network = false;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 3) continue;
        // Mount points escape blanks as \040.
        const QString point = withSlash(QString::fromUtf8(f[1]).replace("\\040", " "));
        // The longest mount point that the path lies below decides: with "/" on ext4 and
        // "/mnt/nas" on nfs4, a folder under "/mnt/nas" matches both and counts as network. At
        // equal length the later line wins, as a later mount covers an earlier one on the same
        // point.
        if (!path.startsWith(point) || point.size() < best.size()) continue;
        best = point;
        network = netTypes.contains(QString::fromLatin1(f[2]));
    }
    return network;
}

QTreeWidgetItem* ctlFileBrowser::addNode(QTreeWidgetItem* parent, const QString& key,
                                         const QString& text, int image) {
    auto* node = new QTreeWidgetItem({text});
    node->setData(0, kKeyRole, key);
    node->setData(0, kImageRole, image);
    QStyle* s = style();
    node->setIcon(0, s->standardIcon(image == kFolderImage  ? QStyle::SP_DirIcon
                                     : image == kAudioImage ? QStyle::SP_MediaVolume
                                                            : QStyle::SP_MessageBoxInformation));
    if (parent)
        parent->addChild(node);
    else
        TreeView1->addTopLevelItem(node);
    return node;
}

void ctlFileBrowser::messageLine(const char* key) {
    addNode(nullptr, QString(), LangText(QString::fromLatin1(key)), kMessageImage);
}

// Compares whole keys, so a folder is found only with its closing "/"; the result is null when no
// node has the key.
QTreeWidgetItem* ctlFileBrowser::nodeOf(const QString& key) const {
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if (keyOf(*it) == key) return *it;
    return nullptr;
}

QString ctlFileBrowser::keyOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, kKeyRole).toString() : QString();
}

void ctlFileBrowser::LoadDirectory(const QString& folder, const QString& searchText) {
    // A newer walk ends the one that is running: it sees the walk number change and unwinds
    // without touching the tree again.
    const quint64 walk = ++m_walk;
    AudioFilesFound = FilesSeen = FoldersFound = 0;
    m_stop = false;
    m_searchText = searchText;
    if (folder.trimmed().isEmpty()) {
        TreeView1->clear();
        messageLine("msgPleaseSelectFolder");
        frSearching->hide();
        return;
    }
    TreeView1->hide();
    TreeView1->clear();
    const QString path = withSlash(QDir::fromNativeSeparators(folder));
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable()) {
        messageLine("msgDirectoryDoesNotExist");
        TreeView1->show();
        frSearching->hide();
        return;
    }
    // Canonical, because the walk compares the resolved targets of entries with it; the keys in
    // the tree keep the path as it was given.
    m_root = withSlash(info.canonicalFilePath());
    frSearching->show();
    frSearching->raise();
    QTreeWidgetItem* root = addNode(nullptr, path, path, kFolderImage);
    root->setExpanded(true);
    ++m_depth;
    const bool finished = RecurseFiles2(path, root, walk);
    --m_depth;
    // An unfinished walk whose number still holds was stopped by the button, and what it found
    // until then is shown.
    if (!finished && walk != m_walk) return;  // the newer walk owns the tree
    frSearching->hide();
    TreeView1->show();
}

// Adds one folder's entries under node, going down into each subfolder as it is met. False means
// stopped or replaced, and each level hands it up at once.
bool ctlFileBrowser::RecurseFiles2(const QString& folder, QTreeWidgetItem* node, quint64 walk) {
    const QString path = withSlash(folder);
    // One listing per level; an unreadable folder lists nothing and is passed over.
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                 QDir::System, QDir::Name | QDir::DirsFirst | QDir::IgnoreCase);
    bool anything = false;
    for (const QFileInfo& entry : entries) {
        if (m_stop || walk != m_walk) return false;
        const QString name = entry.fileName();
        if (entry.isDir()) {
            // A link out of the root (or back up into it, a loop) is not followed.
            const QString target = entry.canonicalFilePath();
            // An empty target is a broken link. As for the loop: in "/music/a/", a link to
            // "/music" has a target that contains the current folder, and following it would lead
            // back here again and again.
            if (target.isEmpty() || !inside(target, m_root) ||
                (entry.isSymLink() && inside(withSlash(path), withSlash(target))))
                continue;
            QTreeWidgetItem* sub = addNode(node, path + name + QLatin1Char('/'), name,
                                           kFolderImage);
            ++FoldersFound;
            anything = true;
            if (!RecurseFiles2(path + name, sub, walk)) return false;
        } else if (FileMatchesFilter(name, m_searchText)) {
            const QString target = entry.canonicalFilePath();
            if (target.isEmpty() || !inside(QFileInfo(target).path(), m_root)) {
                ++FilesSeen;
            } else {
                ++AudioFilesFound;
                anything = true;
                QTreeWidgetItem* file = addNode(node, path + name, name, kAudioImage);
                // Scrolling to a hit also opens the folders above it, so search results are not
                // left inside closed folders.
                if (!m_searchText.isEmpty()) TreeView1->scrollToItem(file);
            }
        } else {
            ++FilesSeen;
        }
        // Progress comes when the sum reaches a multiple of ten, and again for each non-matching
        // file while it stays there. showProgress is also where the walk lets a click on the Stop
        // button through.
        if ((AudioFilesFound + FoldersFound) % 10 == 0) showProgress(path + name);
        // Must come after showProgress and before node is used again: a newer walk started there
        // has cleared the tree, and node with it.
        if (m_stop || walk != m_walk) return false;
    }
    // FoldersFound is raised before a subfolder is entered, so this can be true only at the root,
    // when the whole walk found nothing.
    if (!anything && AudioFilesFound == 0 && FoldersFound == 0) {
        QTreeWidgetItem* none = addNode(node, QString(), LangText(QStringLiteral("msgNoAudioFilesFound")),
                                        kMessageImage);
        if (!m_searchText.isEmpty()) TreeView1->scrollToItem(none);
    }
    return true;
}

void ctlFileBrowser::showProgress(const QString& entry) {
    lblDirDisplay->setText(entry);
    lblFilesCount->setText(QStringLiteral("%1/%2 files found, %3 directories")
                               .arg(AudioFilesFound)
                               .arg(FilesSeen)
                               .arg(FoldersFound));
    // Runs clicks and other waiting events inside the walk; a new LoadDirectory can start and
    // finish here.
    QCoreApplication::processEvents();
}

void ctlFileBrowser::cmdStopSearch_Click() {
    // Only asks for the end; the walk stops at its next check and LoadDirectory then shows the
    // tree again.
    m_stop = true;
    frSearching->hide();
}

void ctlFileBrowser::node_Click(QTreeWidgetItem* node) {
    skipOnError("ctlFileBrowser.TreeView1_NodeClick ", [&] {
        const QString key = keyOf(node);
        const bool audio = node && node->data(0, kImageRole).toInt() == kAudioImage;
        // A folder or message line clears the selection, and FileSelected is told so with an empty
        // string.
        SelectedFile = audio && FileMatchesFilter(key, m_searchText) ? key : QString();
        if (FileSelected) FileSelected(SelectedFile);
    });
}

void ctlFileBrowser::node_DblClick() {
    skipOnError("ctlFileBrowser.TreeView1_DblClick ", [&] {
        // The click that precedes a double click has set SelectedFile already, so a folder or
        // message line does nothing here.
        if (!SelectedFile.isEmpty() && FileEntered) FileEntered(SelectedFile);
    });
}

void ctlFileBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    TreeView1->setGeometry(rect());
    frSearching->move((width() - frSearching->width()) / 2, (height() - frSearching->height()) / 2);
}

}  // namespace brivon::onair
