#pragma once
// The instant jingle palette control: banks of jingle buttons of the palette shown, fired on four
// players of output group 4, with eight preset buttons (palette shortcuts kept in the presets
// file), palette choice, options, STOP, auto gain, crossmix and EXIT, and the remaining-time
// display of the longest item. Hosts reach it through InstantPalette (InstantPalette.h).
//
// Player slots: what each of the four players plays (bank, page index or 501 + n for an external
// jingle, colour, palette, mix and start point). A slot's button is "on view" when its bank and
// palette are the ones shown. The blink tick (200 ms) alternates playing buttons red and white
// and frees a slot 0.3 s before its mix point while the audio runs on; the time tick (50 ms)
// follows the player whose item ends last.
//
// UI thread only: pushes, ticks and host calls never overlap.

#include <QDateTime>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <array>
#include <optional>

#include "audio/bnStudioPlayer.h"
#include "instants/InstantPalette.h"
#include "instants/PaletteLayout.h"
#include "instants/PalettesModule.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

struct PlayerSlot {
    qint16 Bank = 0;           // -1 for an external jingle
    qint16 ButtonIndex = -1;   // page index, 501 + n for an external jingle; -1 when free
    qint32 Color = 0;
    qint32 PaletteID = 0;
    double MixTime = 0;
    double StartTime = 0;
};

class ctlInstantJingles : public QWidget, public InstantPalette {
    Q_OBJECT
public:
    // One button of the bottom row with the right it asks for (the table in the .cpp).
    struct Command;

    explicit ctlInstantJingles(QWidget* parent = nullptr);
    ~ctlInstantJingles() override;

    // InstantPalette
    QWidget* widget() override { return this; }
    InstantPaletteEvents& events() override { return m_events; }
    void InitializeInstantJingles(bool extra = false) override;
    qint32 CurrentPaletteID() const override { return m_currentPaletteId; }
    void LoadPalletteData(qint32 paletteId) override;
    void DisplayActivePallete() override;
    void LoadJProperties() override;
    void RefreshPresets() override;
    bool LoadAndPlayExternalJingle(qint32 n) override;
    QString ExternalJingleRefusal() const override { return m_refusal; }
    bool IsExternalJinglePlaying(qint32 n) const override;
    void StopExternalJingle(qint32 n) override;
    void PushSTOP() override;

    // Palette data
    void EmptyPallette();
    void SaveJProperties();
    void shResetData();
    void setCurrentPaletteID(qint32 id) { m_currentPaletteId = id; }

    // Playback
    void InitBuffers();
    void ResetSoundCard();
    void JustPushed(qint16 Index);
    bool MustNotBePushed(qint16 Index);
    bool Broadcast(int Position, int unused = 0);
    void FileDoesNotExist(qint16 Index);
    // A file that is there but that the player refuses (damaged, a folder, a pipe): its button
    // names the reason, as its problem row does.
    void FileCannotBePlayed(qint16 Index, const QString& reason);
    QDateTime FindEndTime();
    void PleaseFadeOut(qint16 Except);
    void MsgError(const QString& Text);

    // Layout and display
    void ResizeSystem(int mode);
    void Refresh() {}

    // Design-time properties of the hosts' forms: kept and returned only, nothing on screen.
    qint32 BackColor() const { return m_backColorProp; }
    void setBackColor(qint32 value) { m_backColorProp = value; }
    qint32 ForeColor() const { return m_foreColorProp; }
    void setForeColor(qint32 value) { m_foreColorProp = value; }
    bool Enabled() const { return m_enabledProp; }
    void setEnabledFlag(bool value) { m_enabledProp = value; }
    QFont Font() const { return m_fontProp; }
    void setFontObject(const QFont& value) { m_fontProp = value; }
    qint16 BackStyle() const { return m_backStyleProp; }
    void setBackStyle(qint16 value) { m_backStyleProp = value; }
    qint16 BorderStyle() const { return m_borderStyleProp; }
    void setBorderStyle(qint16 value) { m_borderStyleProp = value; }
    QList<QWidget*> Controls() const { return findChildren<QWidget*>(); }

    // Handlers, callable directly.
    void HotCom_MouseUp(int Index, Qt::MouseButton button);
    void cmdBanks_MouseUp(int Index, Qt::MouseButton button);
    void cmdBankUp_Click();
    void cmdBankDown_Click();
    void cmdSTOP_Click();
    void cmdAutoGain_Click();
    void cmdCrossMix_Click();
    void cmdChangeBanks_Click();
    void cmdShowOptions_Click();
    void cmdExitInstants_Click();
    void tmrPLAYblink_Timer();
    void tmrTIMEdisplay_Timer();
    void MixBlink_Timer();

    // State (names as the hosts and the editor know them)
    PalettesModule::PaletteButtons PaletteButtons{};
    PalettesModule::PalettePresets PalettePresets{};
    std::optional<QList<GeneralPalette>> GeneralPalettes;
    QString PaletteTitle;
    std::array<PlayerSlot, 4> PlayerSlots{};
    qint16 CurrentPlayer = 1;
    quint8 LastEndingPlayer = 0;
    QDateTime EndTime;
    bool CrossMix = false;
    qint16 CurrentBank = 0;
    qint16 ButtonsPerBank = 0;
    qint16 PresetOffset = 0;
    qint32 progressValue() const { return m_pbarValue; }
    qint32 progressMaximum() const { return m_pbarMax; }
    const PaletteLayout& layout() const { return m_layout; }

    // Controls
    QVector<ui::EnhancedButton*> HotCom;
    std::array<bnStudioPlayer*, 4> MMA{};
    std::array<ui::EnhancedButton*, 8> cmdBanks{};
    ui::EnhancedButton* cmdBankUp;
    ui::EnhancedButton* cmdBankDown;
    ui::EnhancedButton* cmdSTOP;
    ui::EnhancedButton* cmdAutoGain;
    ui::EnhancedButton* cmdCrossMix;
    ui::EnhancedButton* cmdChangeBanks;
    ui::EnhancedButton* cmdShowOptions;
    ui::EnhancedButton* cmdExitInstants;
    QProgressBar* PBar;
    QLabel* lblTimeCNT;
    QLabel* lblPalletteTitle;
    QLabel* lblDate;
    QTimer* tmrTIMEdisplay;
    QTimer* tmrPLAYblink;
    QTimer* MixBlink;
    QTimer* tmrFader;
    // Set by whoever ticks tmrPLAYblink and MixBlink itself: the control then never starts them.
    bool blinkersByHand = false;

    static constexpr qint32 kRed = 0x0000FF;
    static constexpr qint32 kWhite = 0xFFFFFF;
    static constexpr qint32 kEmptyGrey = 100 + 100 * 256 + 100 * 65536;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void runCommand(const Command& command);
    static void reportPresetsProblem(const QString& title, const QString& text);
    QString m_refusal;  // why the last Broadcast's file, which is there, did not play
    // Audio shorter than this is no jingle: it is refused with its reason.
    static constexpr double kLeastAudioSeconds = 0.1;
    int playerCount() const;
    bool onView(const PlayerSlot& slot) const;
    void restoreButton(const PlayerSlot& slot);
    static void clearSlot(PlayerSlot& slot) { slot = PlayerSlot{}; }
    bool anyButtonPlaying() const;
    bool mixButtonsBlink() const;
    void wakeBlinkers();
    void setProgress(qint32 value, qint32 maximum);
    void paintButton(int index, qint32 color);
    qint32 buttonColor(int index) const;
    void choosePaletteWindow(bool fromPreset, int entry);
    void raisePlayState(bool playing);
    void raiseValue(qint32 value, const QString& text);
    void raiseMax(qint32 maximum);
    void playbackFailed(int Position, const QString& description);

    InstantPaletteEvents m_events;
    qint32 m_currentPaletteId = 0;
    int m_generalRow = -1;  // the row of GeneralPalettes found by the last search
    qint32 m_pbarValue = 0;
    qint32 m_pbarMax = 1;
    int m_mode = 0;
    bool m_initialised = false;
    bool m_blinkOn = false;
    PaletteLayout m_layout;
    qint32 m_backColorProp = 0;
    qint32 m_foreColorProp = 0;
    bool m_enabledProp = false;
    QFont m_fontProp;
    qint16 m_backStyleProp = 0;
    qint16 m_borderStyleProp = 0;
};

}  // namespace brivon
