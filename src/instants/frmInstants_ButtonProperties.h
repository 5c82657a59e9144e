#pragma once
// The button editor of the instant jingle palette: title, audio file, colour, volume and the part
// of the file a button plays (start and mix point on the mix marker), stored as one PalleteData
// row, or the row deleted. One window for the run, hidden when it closes; GetButton refills it
// before each showing. UI thread only.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>

#include "audio/bnMixMarker.h"
#include "core/CAnchors.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

class frmInstants_ButtonProperties : public QDialog {
    Q_OBJECT
public:
    frmInstants_ButtonProperties();
    static frmInstants_ButtonProperties* instance();
    static bool isLoaded();

    // The open-file dialog of cmdBrowse; empty: the platform's dialog. Answers "" on cancel.
    using FileChooser = std::function<QString(QWidget*, const ui::FileDialogOptions&)>;
    static void setFileChooser(FileChooser chooser);

    void GetButton(const QVariant& buttonKey, qint32 paletteKey, qint16 position);
    void CheckIfOK();
    void cmdBrowse_Click();
    void optColor_Click(int index);
    void cmdDemoColor_Click(int index);
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();

    // Red + 256 * green + 65536 * blue of swatch i.
    static qint32 swatch(int index);
    // The title a browsed file suggests: its name without the last four characters, in capitals.
    static QString titleFromFile(const QString& path);
    static constexpr int kTitleLength = 50;
    static constexpr const char* kAudioFilter =
        "All Brivon Supported Audio "
        "Files|*.mp3;*.mp2;*.wav;*.mpg;*.aiff;*.asf;*.ogg;*.wma;*.aac;*.mp4;*.ac3;*.flac;*.m4a|"
        "MP3 and MP2 audio (*.mp3;*.mp2)|*.mp3;*.mp2|AAC and MP4 audio (*.aac;*.mp4)|*.aac;*.mp4|"
        "WAV audio (*.wav)|*.wav|OGG Vorbis audio (*.ogg)|*.ogg|AIFF audio (*.aiff)|*.aiff|"
        "Windows Media audio (*.wma;*.wmv;*.asx;*.asf)|*.wma;*.wmv;*.asx;*.asf|"
        "AC3 audio (*.ac3)|*.ac3|ALAC audio (*.m4a)|*.m4a|FLAC audio (*.flac)|*.flac|"
        "WavPack audio (*.wv)|*.wv|All files (*.*)|*.*";

    // Edit state
    QVariant buttonKey() const { return m_key; }
    qint32 paletteKey() const { return m_paletteKey; }
    qint16 position() const { return m_position; }
    qint32 color() const { return m_color; }

    ui::EnhancedButton* HotCom;
    QLabel* lblTitle;
    QLineEdit* txtTitle;
    QLabel* lblFilename;
    QLineEdit* txtFilename;
    QPushButton* cmdBrowse;
    QFrame* frColor;
    std::array<QRadioButton*, 10> optColor{};
    std::array<ui::EnhancedButton*, 10> cmdDemoColor{};
    bnMixMarker* bnMixMarker1;
    ui::EnhancedButton* cmdDelete;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void setPreviewColor(qint32 color);
    QVariant m_key = -1;
    qint32 m_paletteKey = 0;
    qint16 m_position = 0;
    qint32 m_color = 0xFFFFFF;
    CAnchors m_anchors;
};

}  // namespace brivon
