#pragma once
// The two levels of one auto-cue threshold set: the start setting (how loud the sound must be
// where an item starts) and the mix setting (how loud it must still be at the mix point), kept
// as "AutoCue StartTimeVol"/"AutoCue MixTimeVol" + the set under "\General Properties". The
// caller names the set with LoadValues and shows the window modally; OK stores, Cancel forgets.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace brivon {

class frmAudioFileImport_CueThresholds : public QDialog {
    Q_OBJECT
public:
    frmAudioFileImport_CueThresholds();
    static frmAudioFileImport_CueThresholds* instance();
    // Loads the set's values and shows the window modally (the openers of the callers).
    static void openForSet(qint16 thresholdSet);

    void LoadValues(qint16 thresholdSet);
    void SaveValues();
    void UpdateLabels();
    static double LogNum(double x, double base);
    // Where an arrow stands for a slider value, in twips from the window's left.
    static double arrowTwips(int value);
    double startArrowTwips() const { return m_startArrow; }
    double mixArrowTwips() const { return m_mixArrow; }

    float StartLevel = 0;
    float MixLevel = 0;

    QLabel* lblAutoCueAdjustments;
    QLabel* Image1;
    QLabel* picStartArrow;
    QLabel* picMixArrow;
    QLabel* lblMarkStartTime;
    QSlider* slStartDB;
    QLabel* lblStartDB;
    QLabel* lblMarkMixTime;
    QSlider* slMixDB;
    QLabel* lblMixDB;
    QPushButton* cmdOK1;
    QPushButton* cmdCancel1;

private:
    void cmdOK1_Click();
    void placeArrow(QLabel* arrow, double twips);

    qint16 m_set = 0;
    double m_startArrow = 0;
    double m_mixArrow = 0;
};

}  // namespace brivon
