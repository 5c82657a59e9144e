#pragma once
// "Instant Jingles Editor": frames its own instance of the instant jingle palette, which does all
// the editing, and brings the control panel back when the palette's exit command is used. The
// palette and the control panel live in areas above this one and are wired in by the program's
// entry point; without a palette the window frames nothing and says so in its caption.
// UI thread only.

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace brivon {

// What the window needs of a palette control.
struct InstantJinglesPalette {
    QWidget* control = nullptr;        // placed in the window, owned by it
    std::function<void()> initialize;  // InitializeInstantJingles
};
// Builds a palette inside `parent`; `userClickedExit` is to be called on the palette's exit.
using InstantJinglesPaletteFactory =
    std::function<InstantJinglesPalette(QWidget* parent, std::function<void()> userClickedExit)>;

class frmStudio_InstantJinglesEditor : public QWidget {
    Q_OBJECT
public:
    frmStudio_InstantJinglesEditor();
    static frmStudio_InstantJinglesEditor* instance();
    static bool isLoaded();

    static void setPaletteFactory(InstantJinglesPaletteFactory factory);
    // Shows the control panel window (frmGen_ControlPanel), creating it when needed.
    static void setControlPanelShower(std::function<void()> shower);

    void ctlInstantJingles_UserClickedExit();

    static constexpr const char* kCaption = "Instant Jingles Editor";
    static constexpr const char* kNoPaletteCaption =
        "Instant Jingles Editor - the instant jingle palette is not available";

    QWidget* ctlInstantJingles = nullptr;
    QLabel* lblInstantJinglesHelp;
    QLabel* lblInstantJinglesEditorReminder;
    QFrame* Line1;
};

}  // namespace brivon
