#pragma once
// The folder tree of audio files beside the decks: one root folder and everything below it, only
// audio files kept, with the search progress and a stop button while the walk runs. The host
// starts a walk with LoadDirectory and hears the presenter's clicks through the two callbacks.
//
// The walk runs on the UI thread and lets window events run at each progress update, so the stop
// button and the host stay usable. A LoadDirectory that arrives during a walk (another preset
// picked) ends the older walk: the tree always shows the folder of the last call.
//
// What may be browsed: the root the host gives (a preset's folder, resolved by the host) and what
// lies below it. Links that lead out of the root are not followed, so the tree never shows a file
// outside it. UI thread only.

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QTreeWidget>
#include <functional>

namespace brivon::ui {
class EnhancedButton;
}

namespace brivon::onair {

class ctlFileBrowser : public QWidget {
    Q_OBJECT
public:
    explicit ctlFileBrowser(QWidget* parent = nullptr);

    // The accepted file types, in their order.
    static QStringList audioExtensions();
    // Whether the walk lists a file (or a click selects a node key): one of the types anywhere in
    // the name, any case, and the trimmed search text anywhere in it when there is one.
    static bool FileMatchesFilter(const QString& name, const QString& searchText);
    // A folder on another machine: one beginning with "//" or lying under a network mount.
    static bool isNetworkFolder(const QString& folder);

    // Shows the folder and what lies below it; an empty folder asks for one.
    void LoadDirectory(const QString& folder, const QString& searchText);
    // The "Stop Searching" button.
    void cmdStopSearch_Click();

    // The full path of the audio file selected last; empty when the selected node is none.
    QString SelectedFile;

    // Events to the host: every click on a node (with SelectedFile), a double click on a file.
    std::function<void(const QString& file)> FileSelected;
    std::function<void(const QString& file)> FileEntered;

    // The walk's counters, as lblFilesCount shows them.
    int AudioFilesFound = 0;
    int FilesSeen = 0;
    int FoldersFound = 0;
    bool searching() const { return m_depth > 0; }

    // Tree rows by key (the full path; folders end in "/"), for the host and the tests.
    QTreeWidgetItem* nodeOf(const QString& key) const;
    static QString keyOf(const QTreeWidgetItem* node);

    QTreeWidget* TreeView1;
    QFrame* frSearching;
    ui::EnhancedButton* cmdStopSearch;
    QProgressBar* ProgressBar1;
    QLabel* lblFilesCount;
    QLabel* lblDirDisplay;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Image { kFolderImage = 1, kAudioImage = 2, kMessageImage = 3 };
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                             int image);
    void messageLine(const char* key);
    // Walks one folder below its node; false when the walk was ended (stop or a newer walk).
    bool RecurseFiles2(const QString& folder, QTreeWidgetItem* node, quint64 walk);
    void showProgress(const QString& entry);
    void node_Click(QTreeWidgetItem* node);
    void node_DblClick();

    QString m_searchText;
    QString m_root;  // the canonical root of the current walk
    bool m_stop = false;
    quint64 m_walk = 0;
    int m_depth = 0;
};

}  // namespace brivon::onair
