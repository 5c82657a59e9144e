#pragma once
// The cue-marker editor: an editing window sets the start point, the end of the intro, the mix
// point, the fade-out mode and length and the playback volume of one audio item while listening
// to it on the control's own player. Points are seconds from the beginning of the file, kept to
// hundredths. It stores nothing itself: the host loads the item into it and reads the points
// back. UI thread only.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "audio/bnStudioPlayer.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

class bnMixMarker : public QWidget {
    Q_OBJECT
public:
    explicit bnMixMarker(QWidget* parent = nullptr);

    void InitializeControl();
    QVariant InitializeFile();
    void MakeProperDisplay();
    void Refresh() { repaint(); }
    void RestartPlayer();
    QVariant SetIntroCaption(const QString& IntroName);
    void StopPlayer();
    void StopPlayerInternal();
    void UpdateData();
    void UpdateVolumedB();

    qint16 BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint16 value);
    QList<QWidget*> Controls() const { return findChildren<QWidget*>(); }
    qint32 DisplayType() const { return m_displayType; }
    void setDisplayType(qint32 value);
    bool Enabled() const { return m_enabled; }
    void setEnabledFlag(bool value);
    double FileDuration() const { return m_fileDuration; }
    void setFileDuration(double value);  // read-only: raises run-time error 382
    QString filename() const { return m_filename; }
    void setFilename(const QString& path);
    qint32 PlaceOfSweeper() const { return m_placeOfSweeper; }
    void setPlaceOfSweeper(qint32 value);  // settable at design time only: raises 382
    double selDuration() const { return m_selDuration; }
    void setSelDuration(double value);  // read-only: raises run-time error 382
    QVariant selFadeDuration() const { return m_selFadeDuration; }
    void setSelFadeDuration(const QVariant& value);
    QVariant selFadeTime() const { return m_selFadeTime; }
    void setSelFadeTime(const QVariant& value);
    // Raise a type mismatch when the stored value is no number.
    double selIntro() const;
    void setSelIntro(const QVariant& value);
    double selMixtime() const;
    void setSelMixtime(const QVariant& value);
    double selStart() const;
    void setSelStart(const QVariant& value);
    qint32 volume() const;
    void setVolume(qint32 value);

    // The supervision tick (Timer1), callable directly.
    void Timer1_Timer();
    // The volume slider released at its current value.
    void VolumeSlider_MouseUp();

    bnStudioPlayer* bnPlayer;
    QLabel* lblStart;
    QLabel* lblIntro;
    QLabel* lblMixTime;
    ui::EnhancedButton* cmdMarkStart;
    ui::EnhancedButton* cmdMarkIntro;
    ui::EnhancedButton* cmdMarkMixTime;
    ui::EnhancedButton* cmdMarkStartBack;
    ui::EnhancedButton* smdMarkIntroBack;
    ui::EnhancedButton* cmdMarkMixTimeBack;
    ui::EnhancedButton* cmdMarkStartFront;
    ui::EnhancedButton* smdMarkIntroFront;
    ui::EnhancedButton* cmdMarkMixTimeFront;
    ui::EnhancedButton* cmdPreviewStart;
    ui::EnhancedButton* cmdPreviewIntro;
    ui::EnhancedButton* cmdPreviewMixTime;
    QFrame* frIntroControls;
    QFrame* frFadeControls;
    QRadioButton* optFadeAtStart;
    QRadioButton* optFadeAtMiddle;
    QRadioButton* optFadeAtEnd;
    QRadioButton* optFadeOFF;
    QLabel* lblFadeOutTitle;
    QLineEdit* txtFadeOut;
    ui::UpDown* UpDown1;
    QLabel* lblFadeOutSec;
    QLabel* lblVolume;
    QSlider* VolumeSlider;
    QLabel* lblVolumeValue;
    QLabel* lblTotTime;
    QLabel* lblTotTimeDisplay;
    QLabel* lblTotTimeSec;
    QLabel* lblTotTimeSecDisplay;
    QLabel* lblPosition;
    QLabel* lblPositionDisplay;
    QFrame* picNoFile;
    QLabel* lblNoFileLoaded;
    QTimer* Timer1;

signals:
    void UserChangedSomething();
    void PropertyChanged(const QString& name);

private:
    enum class Point { Start, Intro, Mix };
    double point(Point which) const;
    void setPoint(Point which, double value);
    void mark(Point which);
    void nudge(Point which, double step);
    void preview(Point which);
    double fadeDuration() const;
    double fadeMode() const;
    void fadeOptionClicked(int mode);
    void fadeLengthEdited();

    QVariant m_selStart = 0;
    QVariant m_selIntro = 0;
    QVariant m_selMixtime = 0;
    QVariant m_selFadeDuration = 0;
    QVariant m_selFadeTime = 0;
    double m_fileDuration = 0;
    double m_selDuration = 0;
    QString m_filename;
    qint32 m_displayType = 0;
    qint32 m_placeOfSweeper = 0;
    qint16 m_borderStyle = 0;
    bool m_enabled = true;
    bool m_mixButtonGrey = false;
};

}  // namespace brivon
