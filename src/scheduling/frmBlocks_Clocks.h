#pragma once
// The clock editor: one clock's title, comment, "Spots Enabled" flag and ordered entries, each a
// kind and a filter string described on the tabbed filter panel below the entry grid, written to
// Clocks_Names and Clocks_Schedule as the scheduler reads them. Shown (not modal) by the day-plan
// editor on one clock; OK and the close box save the clock and hand back to it. One window for
// the whole run: the panel and the pickers keep their state between openings. UI thread only.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <array>
#include <memory>

#include "core/CAnchors.h"

namespace brivon {

class BrivonTaskBar;
class CFormSizeConstraint;
namespace ui {
class DataGrid;
}

class frmBlocks_Clocks : public QWidget {
    Q_OBJECT
public:
    // Columns of an entry row: 1 position, 2 marks ("005 > 009"), 3 caption, 4 kind, 5 filter.
    using EntryRow = std::array<QVariant, 6>;
    enum EntryColumn { kPosition = 1, kMarks = 2, kCaption = 3, kKind = 4, kFilter = 5 };

    frmBlocks_Clocks();
    ~frmBlocks_Clocks() override;
    static frmBlocks_Clocks* instance();
    static bool loaded();

    QList<EntryRow> ClockEntries;  // rows 1..n; row 0 holds nothing
    qint32 CurrentClockID = 0;
    qint16 AverageSongSeconds = 0;

    void FillCombos();
    void GetClock(qint32 clockId);
    QString GetCurrentFilterString();
    void MoveDown(int first, int count);
    void PreviewSongs();
    bool PutEntryToGrid(int row);
    void ReconfigurePositions();
    // False when the clock could not be written (reported; nothing of it changed).
    bool SaveClock();
    void SetLang();
    void RunSQL_Commercial();
    void RunSQL_SpecificArtist();
    void RunSQL_SpecificEvent();
    void RunSQL_SpecificJingle();
    void RunSQL_SpecificSong();
    void RunSQL_SpecificSweeper();
    void RunSQL_SpecificVT();

    void cmdAdd_Click();
    void cmdInsert_Click();
    void cmdChange_Click();
    void cmdDelete_Click();
    void cmdOK_Click();
    void cmdReset_Click();
    void cmdPreviewSongs_Click();

    int entryCount() const { return static_cast<int>(ClockEntries.size()) - 1; }
    QString entryText(int row, int column) const;
    // The marks of a marks text, read at " > " (a missing mark is nullopt).
    static std::optional<int> startMark(const QString& marks);
    static std::optional<int> endMark(const QString& marks);
    static QString marksText(int start, int end);

    BrivonTaskBar* BrivonTaskBar1;
    QFrame* shLeft;
    QLabel* lblClockTitle;
    QLineEdit* txtClockTitle;
    QLabel* lblComments;
    QLineEdit* txtComments;
    QCheckBox* chkSpotsEnabled;
    QPushButton* cmdAdd;
    QPushButton* cmdInsert;
    QPushButton* cmdChange;
    QPushButton* cmdDelete;
    ui::DataGrid* grdSchedule;
    QPushButton* cmdOK;
    QTabWidget* tabGeneral;
    // Songs
    QTabWidget* tabSongs;
    QLabel *lblCategory1, *lblCategory2, *lblCategory3, *lblDating, *lblVote, *lblBPM,
        *lblVocalPresence, *lblProperties;
    QComboBox *cboCat1, *cboCat2, *cboCat3, *cboDating, *cboDating2, *cboVote, *cboVote2, *cboBPM1,
        *cboBPM2, *cboVocalPresence, *cboProperties;
    QLabel* lblSongsFound;
    QLabel* lblAverageTime;
    QPushButton* cmdReset;
    QPushButton* cmdPreviewSongs;
    QLineEdit* txtFindSpecificSong;
    QPushButton* cmdFindSpecificSong;
    ui::DataGrid* gridSongs;
    QLineEdit* txtFindSpecificArtist;
    QPushButton* cmdFindSpecificArtist;
    ui::DataGrid* gridArtists;
    // Jingles
    QRadioButton* optJingleCat;
    QRadioButton* optSpecificJingle;
    QComboBox* cboJinCategoriesForList;
    ui::DataGrid* gridJingles;
    // Spots
    QComboBox* cboCommercialCategories;
    ui::DataGrid* gridCommercials;
    // Sweepers and voice tracks
    QTabWidget* tabSweeper;
    QRadioButton* optGeneralSweeper;
    QRadioButton* optSpecificSweeper;
    QComboBox* cboSpecificSweeper;
    ui::DataGrid* grdSpecificSweeper;
    QRadioButton* optGenVoice;
    QRadioButton* optSpecificVoice;
    QComboBox* cboSpecificVoice;
    ui::DataGrid* grdSpecificVoice;
    QLabel* lblSweeperPlace;
    QComboBox* cboSweeperPlace;
    // Events
    QComboBox* cboEventCategoriesForList;
    ui::DataGrid* gridEvents;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectLists();
    void dispatch(const QString& button);
    int newEntryLength();
    int startAfter(int row) const;
    void shiftMarks(int from, int to, int by);
    void refreshEntries();
    bool leave(bool letEventsRun);
    bool bindPicker(ui::DataGrid* grid, const QString& sql, const QVariantMap& binds);
    void yearFromClicked();
    void yearToClicked();
    void voteFromClicked();
    void voteToClicked();
    void bpmFromClicked();
    void bpmToClicked();

    CAnchors m_anchors;
    std::unique_ptr<CFormSizeConstraint> m_constraint;
};

}  // namespace brivon
