#pragma once
// The preview studio: a playlist of the editor, or one track with its sweepers, played through
// the preview output as the air would play it. The window only draws the state of its
// PreviewEngine (the on-air panel, the running order, the sweeper panel, a clock) and passes its
// three buttons on. Loaded once; closing it by its close box empties it, hides it and shows the
// playlist editor again. UI thread only.

#include <QAbstractTableModel>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "core/CAnchors.h"
#include "playlists/preview/PreviewEngine.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace brivon::playlists {

// grdPlaylist's rows: the decks waiting after deck 0, read on demand.
class PreviewGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PreviewGridModel(PreviewEngine* engine, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return 3; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void refresh();
    // The texts of grid row r (deck r): time, "r - artist - title @place", duration.
    static QString timeText(const onair::DeckTable& decks, int r);
    static QString songText(const onair::DeckTable& decks, int r);

private:
    PreviewEngine* m_engine;
    int m_rows = 0;
};

// grdSweepers' rows: title and start over the song, nine rows.
class PreviewSweeperModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PreviewSweeperModel(PreviewEngine* engine, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void refresh();

private:
    PreviewEngine* m_engine;
};

class frmPlaylists_PreviewStudio : public QWidget {
    Q_OBJECT
public:
    explicit frmPlaylists_PreviewStudio(QWidget* parent = nullptr);
    ~frmPlaylists_PreviewStudio() override;
    static frmPlaylists_PreviewStudio* instance();
    static bool isLoaded();
    static void unload();

    PreviewEngine& preview() { return *m_engine; }

    // The openers: the editor's rows from a start row, or the track editor's two rows.
    void LoadPlaylist(int StartRow) { m_engine->LoadPlaylist(StartRow); }
    void Play() { m_engine->Play(); }
    // Shows the window modally over its opener; returns when it is hidden again.
    void showModal();

    void cmdSkipTrack_Click();
    void cmdNextSWPreview_Click();
    void cmdLast5Sec_Click();
    void tmrDateTime_Timer();

    QTableView* grdPlaylist;
    QTableView* grdSweepers;
    QLabel* lblPreviewTitle;
    QFrame* frMainOnAir;
    QLabel* lblOnAirName;
    QLabel* lblOnAirTitle;
    QLabel* lblThisType;
    QLabel* lblIntro_Remain;
    QLabel* lblTimeLeft;
    QLabel* lblMilli;
    QLabel* lblTotalTime;
    QLabel* lblAllTime;
    QLabel* lblThisLength;
    QLabel* lblThisDuration;
    QLabel* blmetaval;
    QLabel* lblThesi;
    QLabel* lblPosition;
    QLabel* Timet;
    QLabel* lblDayDisplay;
    QLabel* lblDate;
    QProgressBar* ProgressBar1;
    QLabel* Label3;
    QFrame* frSweeper;
    QLabel* lblSweeperWarning;
    QLabel* lblSwPosition;
    QLabel* lblSweeperTit;
    QLabel* lblSweeperProducer;
    QLabel* lblNextSweeper;
    QLabel* lblNextSweeperTitle;
    QLabel* lblNoSweepersScheduled;
    QPushButton* cmdSkipTrack;
    QPushButton* cmdNextSWPreview;
    QPushButton* cmdLast5Sec;
    QTimer* tmrDateTime;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void showDecks();
    void showCountdown();
    void showSweepers();
    void showEnabled();
    void showProgress();

    std::unique_ptr<PreviewEngine> m_engine;
    PreviewGridModel* m_gridModel;
    PreviewSweeperModel* m_sweeperModel;
    CAnchors m_anchors;
    QEventLoop* m_modalLoop = nullptr;
};

}  // namespace brivon::playlists
