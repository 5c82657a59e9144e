#pragma once
// "Brivon Stitcher": fills the gap of a music bed with an opening vocal, as many song vocals as
// fit and a closing vocal, optionally ended by a closing stinger. Player1 plays the bed, Player2
// the vocals and the stinger; a 10 ms timer moves from clip to clip. The beds and vocals are rows
// of Stitcher_Beds and Stitcher_SongVocals, the longest-unplayed five of a kind being the
// candidates. The studio polls the public fields. UI thread only.

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

#include "audio/bnStudioPlayer.h"

namespace brivon {

class frmStudio_StitcherPlayer : public QWidget {
    Q_OBJECT
public:
    frmStudio_StitcherPlayer();
    static frmStudio_StitcherPlayer* instance();

    bool PlaybackFinished = false;
    float TotalDuration = 0;
    float CurrentPosition = 0;
    QString CurrentStitching;
    QString StitcherSystemTitle;
    float BedStoppedPlayingAtPosition = 0;

    void Initialize();
    // True when a stitch is ready to play.
    bool Load_NextSongVocals(const QString& VocalPlaylist);
    // 1 when more than two song vocals fit, else 0.
    qint16 PrepaireSongStitcher(const QString& OpeningVocal, const QString& ClosingVocal,
                                const QString& VocalPlaylist, const QString& OpeningBED,
                                float StartOffset, float EndOffset, float OpeningBedMixPoint,
                                const QString& ClosingStinger, float ClosingStingerMixPoint,
                                QString& ReturnSuccessComments);
    void cmdPlay_Click();
    void cmdAbort_Click();
    void AddAction(const QString& ActionText);
    // The 10 ms tick, callable directly.
    void Timer1_Timer();

    // A number from 0 up to but not including 1 for the choice among the candidate rows.
    static void setRandomSource(std::function<double()> source);

    struct StitchRow {
        QString file;
        float duration = 0;
    };
    static constexpr int kRows = 21;
    const std::array<StitchRow, kRows>& StitchList() const { return m_stitchList; }
    float VocalsStart() const { return m_vocalsStart; }
    bool HasClosingStinger() const { return m_hasClosingStinger; }

    QLabel* lblTitle;
    QListWidget* lstActions;
    QListWidget* lstPlaylist;
    QLabel* Label5;
    QPushButton* cmdPlay;
    QPushButton* cmdAbort;
    QPushButton* cmdPrepaire;
    bnStudioPlayer* Player1;
    bnStudioPlayer* Player2;
    bnStudioPlayer* Player3;
    QTimer* Timer1;

signals:
    // The stitch has ended or was aborted.
    void StitcherEvent();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    float loadedDuration(bnStudioPlayer* player, const QString& stored);
    void finish(const QString& action);

    std::array<StitchRow, kRows> m_stitchList;
    qint16 m_stitchIndex = -1;
    float m_vocalsStart = 0;
    float m_bedMixPoint = 0;
    bool m_hasClosingStinger = false;
    QString m_closingStingerFile;
    float m_stingerMixPoint = 0;
};

}  // namespace brivon
