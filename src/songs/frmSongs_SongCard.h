#pragma once
// The song card: one song of snDatabase with every field, its audio file and cue points, its
// rotation rules (minimum time between plays, blocked hours of the week, linked songs) and its
// play statistics. The songs index loads it once and shows it per song (GetRecord, 0 for a new
// song); OK stores the song and Cancel drops the edits, both hiding the card. The content is
// taller than the window and scrolls with the bar and the mouse wheel. UI thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <functional>

#include "core/CAnchors.h"
#include "core/RecordIds.h"

class QChartView;

namespace brivon {

class bnMixMarker;
class UC_TimeSlotSelector;
namespace ui {
class DataGrid;
class UpDown;
}  // namespace ui

// What the card asks of the songs index; set by the index when it loads. Until then OK and
// Cancel bring back the control panel.
struct SongCardHost {
    std::function<void(SongId song)> refreshMSH;  // 0: refresh the current row only
    std::function<void()> show;
};

class frmSongs_SongCard : public QWidget {
    Q_OBJECT
public:
    frmSongs_SongCard();
    ~frmSongs_SongCard() override;
    static frmSongs_SongCard* instance();
    static bool loaded();
    static void setHost(SongCardHost host);

    // The file dialog of the audio-file command (tests answer it); empty = cancelled.
    using FilePicker = std::function<QString(QWidget* parent, const QString& filter,
                                             const QString& folder)>;
    static void setFilePicker(FilePicker picker);
    // The pipe filter of the file dialog, with upper-case patterns beside the lower-case ones.
    static QString audioFileFilter();

    // --- Fields, loading and saving ---------------------------------------------------------
    void ChangeScreenTo(int screen) { Q_UNUSED(screen); }
    void CheckOK();
    void ClearAll();
    void FillCombos();
    void GetArtist(qint32 artist);
    void GetRecord(qint32 song);
    // Writes the card into snDatabase, all or nothing; false (reported) when nothing was stored.
    bool SaveRecord();
    void SetLang();
    void GetStatistics();

    // --- Linked songs -------------------------------------------------------------------------
    void PopulateSongBlockingList(const QString& stored);
    QString GetSongBlockingList() const;
    static void AddRemoveSongToBlockList(qint32 song, qint32 linked, bool add);
    void cmdAddDeleteSong_Click();
    void cmdDeleteLinkedSong_Click();

    // --- Commands -----------------------------------------------------------------------------
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdFind_Click();
    // The audio-file command after the dialog: loads the file, sets the volume, detects the cue
    // points as AutoCueNewTracks says, and marks the file as changed.
    void LoadChosenFile(const QString& path);
    void cmdNewArtist_Click();
    void FindArtist_Click();
    void cmdAddProperty_Click();
    void cmdDeleteProperty_Click();
    void MouseWheel(qint32 keyState, qint32 rotation, qint32 x, qint32 y);
    void updateScrollRange();

    qint32 CurrentSongID = 0;
    qint32 CurrentArtistID = 0;
    bool IsNewSong = false;
    bool FileChanged = false;

    // The chart's rows as last computed (tests): counts and labels, days + 2 rows.
    QList<int> chartValues() const { return m_chartValues; }
    QStringList chartLabels() const { return m_chartLabels; }

    QLabel* lblSonsCardTitle;
    QFrame* mainContainer;
    QFrame* frData;
    QScrollBar* VScroll;
    QLabel* lblEleBackCorected;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    QLineEdit* txtArtistName;
    QLineEdit* txtArtistType;
    QPushButton* FindArtist;
    QPushButton* cmdNewArtist;
    QLineEdit* txtSongTitle;
    QLineEdit* txtFilename;
    QPushButton* cmdFind;
    bnMixMarker* MM;
    QLineEdit* txtAutomationCode;
    QComboBox* cboCat1[3];
    QComboBox* cboCat2;
    QComboBox* cboCat3;
    QComboBox* cboVocalPresence;
    QComboBox* cboYear;
    QComboBox* cboBPM;
    QComboBox* cboVotes;
    QListWidget* lstProperties;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QCheckBox* chkEnabled;
    QCheckBox* chkAutomatic;
    QCheckBox* chkRDS;
    QLineEdit* txtNoRepeatDays;
    ui::UpDown* updNoRepeatDays;
    QLineEdit* txtNoRepeatHours;
    ui::UpDown* updNRepeatHours;
    UC_TimeSlotSelector* UC_TimeSlotSelector1;
    QListWidget* lstLinkedSongs;
    QPushButton* cmdAddDeleteSong;
    QPushButton* cmdDeleteLinkedSong;
    QLineEdit* txtAlbum;
    QLineEdit* txtSongWriter;
    QLineEdit* txtComposer;
    QLineEdit* txtCDKey;
    QLineEdit* txtBarCode;
    QLineEdit* txtLabel;
    QLineEdit* txtDiduzudovoCode;
    QLineEdit* txtComments;

    QFrame* frStatistics;
    QLabel* lblEntryDateDisplay;
    QLabel* lblLogStartDateDisplay;
    QLabel* lblBroadcastsDisplay;
    QLabel* lblLastBroadcastDisplay;
    QPushButton* cmdResetBroadcasts;
    ui::DataGrid* grdBroads;
    ui::DataGrid* grdSums;
    QChartView* MSChart;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void dispatch(const QString& button);
    void backToIndex();
    // Selects the entry whose item data is `key` (entries after the first); false when the
    // list holds none, which leaves it on its first entry and keeps the stored value for the
    // next save unless the user picks another entry.
    bool selectByKey(QComboBox* list, qint64 key);
    qint64 listValue(QComboBox* list) const;
    void keepStored(QComboBox* list, double value);
    void showChart(const QList<int>& values, const QStringList& labels, int highest);

    CAnchors m_anchors;
    QHash<QComboBox*, double> m_keptValues;   // stored values the lists lack
    QList<qint32> m_pendingReverseLinks;      // links added before the song had a key
    QList<int> m_chartValues;
    QStringList m_chartLabels;
    QList<QStringList> m_playRows;
    QList<QStringList> m_sumRows;
};

}  // namespace brivon
