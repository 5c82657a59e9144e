#pragma once
// The file path change window: after the station's audio files were moved, the stored file names
// of the chosen areas that begin with the old folder get the new folder instead. No file is
// moved. UI thread only.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace brivon {

namespace FilePaths {

// `stored` with a leading `from` folder (letter case ignored, "\" and "/" alike) replaced by `to`;
// the rest keeps its letters and takes the separator kind of `to`. Empty when `from` does not
// lead `stored`.
QString rewritten(const QString& stored, const QString& from, const QString& to);

// The most result lines the list keeps; the area's title line always stays first.
inline constexpr int kMaxResultLines = 16000;

}  // namespace FilePaths

class frmGen_ChangeFilePaths : public QWidget {
    Q_OBJECT
public:
    frmGen_ChangeFilePaths();
    static frmGen_ChangeFilePaths* instance();
    static bool loaded();
    static void open();

    // Rewrites the stored names of one area (1 songs, 2 jingles, 3 instant-jingle buttons,
    // 4 commercial files, 6 sweepers, 8 voice tracks, 10 events) from txtPathFrom to txtPathTo,
    // in one transaction; the number of rows saved. A row refused for itself is reported and
    // left; a fault of the storage leaves the whole area as it was (0).
    int MakeNewPath(int kind);
    // The Start command; false when a folder box was refused. The ticked areas change in one
    // transaction: a fault of the storage, or the database ending the change, in any of them
    // leaves every stored name as it was, and the list says so.
    bool startConversion();
    void cmdOK_Click();

    QLabel* lblChangeFilePaths;
    QLabel* lblWarningNote;
    QLabel* lblPathInstrFrom;
    QLineEdit* txtPathFrom;
    QPushButton* cmdGetPathFrom;
    QLabel* lblPathInstrTo;
    QLineEdit* txtPathTo;
    QPushButton* cmdGetPathTo;
    QLabel* lblSelectForDBChanges;
    QCheckBox* chkSongs;
    QCheckBox* chkJingles;
    QCheckBox* chkCommercials;
    QCheckBox* chkSweepers;
    QCheckBox* chkVoiceTracks;
    QCheckBox* chkEvents;
    QCheckBox* chkInstantJingles;
    QPushButton* cmdFix;
    QGroupBox* frProcess;
    QLabel* lblDatabaseProcess;
    QLabel* lblRecord;
    QLabel* lblRecordsProcessed;
    QProgressBar* PB1;
    QLabel* lblResults;
    QListWidget* lstResults;
    QPushButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addResult(const QString& line);
    // The fault that ends the running Start's transaction; empty while it holds.
    QString m_runFault;
    bool m_inRun = false;
    bool takeFolder(QLineEdit* box, const char* refusal);
};

}  // namespace brivon
