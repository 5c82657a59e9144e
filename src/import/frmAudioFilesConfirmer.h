#pragma once
// The audio files confirmer: a two-step wizard that walks the ticked areas of the main database
// (songs, spots, jingles, events, sweepers, voice tracks, instant-jingle buttons), tests whether
// each item's audio file exists, lists it as found or missing, and removes, disables or keeps the
// missing ones as chosen before the start. Spots are only listed. Opened modally; one sweep per
// window. UI thread only.
//
// Before an area's missing items are removed or disabled, every folder its files lie in must be
// reachable: an area with a folder that is gone or unreadable (a share offline, a drive not
// mounted) is listed but left unchanged, and the folders are reported. Remove and Disable need
// the administrator's right; Remove is confirmed once at the start.

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <deque>

namespace brivon {

// One of the confirmer's lists: plain text lines, appended at the end and dropped from the
// front in constant time whatever their number (a list view lays all its rows out again on every
// change), the newest line selected; only the lines in sight are painted. A double-click on a
// line sends its row.
class ConfirmerList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ConfirmerList(QWidget* parent = nullptr);
    // Appends the line and selects it, scrolled into sight.
    void append(const QString& line);
    void dropOldest();
    int count() const { return int(m_lines.size()); }
    QString line(int row) const;
    QStringList lines() const;
    int currentRow() const { return m_current; }
    // The row under a point of the viewport, -1 for none.
    int rowAt(const QPoint& point) const;

signals:
    void entryDoubleClicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int lineHeight() const;
    int linesInSight() const;
    void updateRange();

    std::deque<QString> m_lines;
    int m_current = -1;
};

class frmAudioFilesConfirmer : public QDialog {
    Q_OBJECT
public:
    frmAudioFilesConfirmer();

    // The openers of the control panel (every area ticked) and of the songs index ("SONGS":
    // songs only): shows a new window modally and returns once it is closed.
    static void openFor(const QVariant& argument);
    // Ticks songs only for "SONGS", every area otherwise.
    void tickAreas(const QVariant& argument);

    // The area checks, in the order a sweep runs them.
    void CheckSongsExist();
    void CheckSpotsIntegrity();
    // 2 jingles, 10 events, 6 sweepers, 8 voice tracks.
    void CheckEventsIntegrity(qint32 elementType);
    void CheckInstantsIntegrity();
    void ResetOptions();

    // The Start command: false when the sweep did not start (the right refused, Remove not
    // confirmed).
    bool startSweep();

    // Lists grow to this many lines, then drop their oldest line per item.
    static constexpr int kMaxListLines = 32700;

    bool CancelRequested = false;
    qint32 FoundCount = 0;
    qint32 MissingCount = 0;
    qint32 CheckedCount = 0;
    qint32 TotalCount = 0;

    QLabel* lblFilesConfirmTitle;
    QLabel* lblFontTest;
    QLabel* imgHeader;
    QFrame* shHeader;
    QGroupBox* frJSFCIntro;
    QLabel* lblWelcomeAudioFilesConfirm;
    QLabel* lblJSFChelp;
    QLabel* lblTo;
    QGroupBox* frConfirmWhatDatabases;
    QCheckBox* chkSongs;
    QCheckBox* chkAdds;
    QCheckBox* chkJingles;
    QCheckBox* chkEvents;
    QCheckBox* chkSweepers;
    QCheckBox* chkVoiceTracks;
    QCheckBox* chkInstantJingles;
    QGroupBox* frConfirmNotFound;
    QRadioButton* optConfirmRemove;
    QRadioButton* optConfirmDisable;
    QRadioButton* optConfirmDoNothing;
    QPushButton* cmdStartSweep;
    QPushButton* cmdStartCancel;
    QLabel* lblQAFilesFound;
    ConfirmerList* List1;
    QLabel* lblFilesNotFound;
    ConfirmerList* List2;
    QLabel* lblProgress;
    QLabel* lblReport;
    QPushButton* cmdCancel;
    QPushButton* cmdFinish;

protected:
    // The window stays while a sweep runs: only Cancel stops it.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct AreaQuery;
    void checkArea(const AreaQuery& area);
    void showEntry(ConfirmerList* list, int row);

    QElapsedTimer m_eventsRun;  // since the sweep's events last ran
    bool m_sweeping = false;
};

}  // namespace brivon
