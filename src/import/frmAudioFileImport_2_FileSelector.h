#pragma once
// The import wizard's second step: the search of a folder (and optionally its subfolders) for
// audio files whose path the songs table does not hold yet, a grid in which the user ticks the
// files to import and pre-listens to one, and the deletion of the ticked files from the disk.
// The search never leaves its root through a link, and passes each path to the database as a
// bound value.

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace brivon {

class BrivonTaskBar;
class bnStudioPlayer;
namespace db {
class Query;
}
namespace ui {
class DataGrid;
}

class frmAudioFileImport_2_FileSelector : public QWidget {
    Q_OBJECT
public:
    struct FileSearchParams {
        QString root;  // with a trailing separator
        QStringList masks;
        bool subfolders = false;
    };
    static const QString kAudioMasks;

    frmAudioFileImport_2_FileSelector();
    ~frmAudioFileImport_2_FileSelector() override;
    static frmAudioFileImport_2_FileSelector* instance();
    static bool loaded();

    void SearchForNewFiles(const QString& folder, bool subfolders, qint32 section);
    static bool FileMatchesMasks(const QString& fileName, const QStringList& masks);
    int foundCount() const;

    BrivonTaskBar* BrivonTaskBar1;
    QLabel* lblNewFilesFound;
    ui::DataGrid* grdFoundFiles;
    bnStudioPlayer* bnIndexPreviewer1;
    QPushButton* cmdSelectAll;
    QPushButton* cmdDelesectAll;
    QPushButton* CMDQANEXT1DEL;
    QPushButton* CMDQABACK1;
    QPushButton* CMDQANEXT1;
    QPushButton* cmdCancel;

    void cmdSelectAll_Click(bool choose);
    void CMDQANEXT1_Click();
    void CMDQABACK1_Click();
    void cmdCancel_Click();
    void CMDQANEXT1DEL_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SearchForFiles(const QString& root);
    bool alreadyStored(const QString& storedPath);
    void addFound(const QString& path);

    qint32 m_section = 1;
    FileSearchParams m_params;
    QString m_canonicalRoot;
    db::Query* m_lookup = nullptr;
};

}  // namespace brivon
