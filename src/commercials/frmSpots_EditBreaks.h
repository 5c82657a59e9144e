#pragma once
// The break editor: for one date, the running order of each commercial break as the break
// assembly lists it, with the diduzudovo block (the spots an outside scheduler places, one date
// at a time) editable from a search pane of diduzudovo spot files, and the block written back to
// the programming when the user moves to another break or date or leaves. One long-lived window:
// leaving hides it and shows the commercials index. UI thread only.

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QVector>
#include <QWidget>
#include <array>

#include "core/CAnchors.h"
#include "platform/OleDate.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

class BrivonTaskBar;
class bnStudioPlayer;

// A row of the running order: 0 priority position (-1 the blank marker), 1 display text,
// 2 programming basis, 3 file key, 4 duration, 5 activity or category, 6 conflicts, 7 added
// here, 8 diduzudovo order, 9 campaign key, 10 stored file name.
using BreakDeck = std::array<QVariant, 11>;

class frmSpots_EditBreaks : public QWidget {
    Q_OBJECT
public:
    frmSpots_EditBreaks();
    ~frmSpots_EditBreaks() override;
    static frmSpots_EditBreaks* instance();
    static bool loaded();

    static constexpr int kMaxDecks = 999;

    void LoadBreaks();
    void UpdateBreakBoxList();
    void UpdateBreakBox();
    void ShowBlankDeckIfNoDiduzudovoFileVisible();
    qint16 CurrentDecksCount() const;
    void MoveBoxesDown(int row, int count);
    void RemoveTrack(int row);
    void PutToPlaylistSelectedTrack(int row);
    void UpdateEnterStatus();
    void RunSQL();
    void FillCombos();
    // False when the block could not be written (reported; BreakChanged stays set).
    bool SaveCurrentBreak();

    // Commands (public for the commercials' own tests).
    void selectBreak(qint32 breakId);
    void setViewDate(OleDate day);
    void cmdEnter_Click();
    void cmdDelete_Click();
    void cmdMoveUp_Click();
    void cmdMoveDown_Click();
    void setEnterMode(int mode);  // 0 Add, 1 Replace, 2 Insert
    void cmdOK_Click();

    OleDate ViewDate;
    qint32 CurrentBreakID = 0;
    qint16 DiduzudovoPriority = -1;
    int FirstDeckForDiduZudovo = 0;
    int EnterMode = 0;
    bool BreakChanged = false;
    QVector<BreakDeck> BreakDecks;

    BrivonTaskBar* BrivonTaskBar1;
    QDateEdit* pDatePicker;
    ui::DataGrid* grdBreaks;
    QLabel* lblCOAnalysis;
    ui::DataGrid* grdPlaylist;
    QLabel* lblBreaksResult;
    QLabel* lblSpotsOnlyForDiduzudovo;
    ui::EnhancedButton* cmdEnter;
    ui::EnhancedButton* cmdAdd;
    ui::EnhancedButton* cmdReplace;
    ui::EnhancedButton* cmdInsert;
    ui::EnhancedButton* cmdDelete;
    ui::EnhancedButton* cmdMoveUp;
    ui::EnhancedButton* cmdMoveDown;
    ui::EnhancedButton* cmdImportSpotsPlaylist;
    QLineEdit* txtSearch;
    ui::EnhancedButton* cmdFind;
    QComboBox* cboAdCategories;
    QComboBox* cboAdCompanies;
    QComboBox* cboOccupations;
    ui::DataGrid* grdSpots;
    QLabel* lblRecordCount;
    bnStudioPlayer* bnIndexPreviewer1;
    ui::EnhancedButton* cmdOK;

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void buildControls();
    void command(const QString& name);
    bool isBlock(int row) const;
    int usedRows() const;
    void leave();

    CAnchors m_anchors;
    bool m_loading = false;
};

}  // namespace brivon
