#pragma once
// The instant jingle palette as its hosts see it: the studio window (its centre panel and its
// front hot-instant buttons), the extra studio panel and the instant-jingles editor window.
//
// A host creates a palette with CreateInstantPalette, places widget() in its window, sets the
// events it handles and calls InitializeInstantJingles once its window has its size (a second
// call after a new log-in or a database import reloads everything and rebinds the players).
//
//   InstantPalette* palette = CreateInstantPalette(centrePanel);
//   palette->events().playStateChange = [this](bool playing) { duckMainPlayers(playing); };
//   palette->events().progrBarValueChange = [this](qint32 hundredths, const QString& text) {...};
//   palette->InitializeInstantJingles();
//
// External jingles: general button n (0-19, the rows of palette 0 that every palette shows) is
// played on the palette's own four players, with its crossmix rule and player choice, and never
// drawn on a palette button; IsExternalJinglePlaying stays true until 0.3 s before the item's mix
// point, STOP or a fade. The studio blinks its front buttons from it.
//
// Events (all on the UI thread, raised from inside the palette's handlers and timers):
//   userClickedExit      the EXIT button (normal palettes only)
//   playStateChange      true: palette playback started while auto gain is down; false: STOP,
//                        the followed item ran out, or auto gain released
//   buttonUpdated        a button of this palette was edited (argument: its palette ID); the
//                        studio reloads its other palette
//   presetsUpdated       a preset button was reassigned and the presets file rewritten; the
//                        studio makes its other palette reload the file (LoadJProperties +
//                        RefreshPresets)
//   progrBarValueChange  remaining time of the longest item in hundredths of a second, with its
//                        text ("07.3"); (0, "00.0") after STOP and when playback ends
//   progrBarMaxChange    the progress maximum in hundredths (1 when idle)
//
// UI thread only.

#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

namespace brivon {

struct InstantPaletteEvents {
    std::function<void()> userClickedExit;
    std::function<void(bool playing)> playStateChange;
    std::function<void(qint32 paletteId)> buttonUpdated;
    std::function<void()> presetsUpdated;
    std::function<void(qint32 hundredths, const QString& timeText)> progrBarValueChange;
    std::function<void(qint32 maximum)> progrBarMaxChange;
};

class InstantPalette {
public:
    virtual ~InstantPalette() = default;

    virtual QWidget* widget() = 0;
    virtual InstantPaletteEvents& events() = 0;

    // extra = true: the extra studio panel's palette (presets 8-15, no Options and EXIT).
    virtual void InitializeInstantJingles(bool extra = false) = 0;
    virtual qint32 CurrentPaletteID() const = 0;
    // Loads a palette (0: the first general palette by title); follow it with
    // DisplayActivePallete.
    virtual void LoadPalletteData(qint32 paletteId) = 0;
    virtual void DisplayActivePallete() = 0;
    // Rereads the presets file; follow it with RefreshPresets.
    virtual void LoadJProperties() = 0;
    virtual void RefreshPresets() = 0;

    // False (and nothing plays) when general button n has no playable file or n is not 0-19.
    virtual bool LoadAndPlayExternalJingle(qint32 n) = 0;
    // Why the last LoadAndPlayExternalJingle played nothing although its file is there ("not an
    // audio file", as its problem row says); empty when the file is missing or it played.
    virtual QString ExternalJingleRefusal() const { return {}; }
    virtual bool IsExternalJinglePlaying(qint32 n) const = 0;
    // Fades general button n out (0.3 s) on every player that holds it.
    virtual void StopExternalJingle(qint32 n) = 0;
    // The STOP button: every palette player stops.
    virtual void PushSTOP() = 0;
};

// A new palette control inside `parent` (owned by it). Not yet initialised.
InstantPalette* CreateInstantPalette(QWidget* parent);

// The studio window's own palette, which the button editor reloads after a delete; the studio
// sets it when it builds its centre panel and clears it when it goes. Empty while there is none.
void setStudioPalette(InstantPalette* palette);
InstantPalette* studioPalette();

}  // namespace brivon
