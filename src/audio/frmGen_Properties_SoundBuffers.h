/*
 * Declares a dialog whose two sliders are the only place the edited values live until Apply or OK
 * writes them to the settings.
 */
#pragma once
// "Set Buffers": the playback engine's buffer length and update period.

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

namespace brivon {

class frmGen_Properties_SoundBuffers : public QDialog {
    Q_OBJECT
public:
    frmGen_Properties_SoundBuffers();
    static frmGen_Properties_SoundBuffers* instance();

    void GetBufferLengths();
    void UpdateControlValues();
    void SaveBufferLengths();

    // The constructor creates the widgets as children of the dialog, which deletes them with
    // itself.
    QLabel* lblHeading;
    QLabel* lblBufferLength;
    QSlider* slBufferLength;
    QLabel* lblBufferLengthMS;
    QLabel* lblBufferLengthHelp;
    QLabel* lblSystemPlaybackUpdate;
    QSlider* slUpdatePeriod;
    QLabel* lblUpdatePeriodMS;
    QLabel* lblSystemPlaybackUpdateHelp;
    QLabel* lblBuffersHelp;
    QPushButton* cmdApply;
    QPushButton* cmdOK;

private:
    void cmdApply_Click();
    void cmdOK_Click();
};

}  // namespace brivon
