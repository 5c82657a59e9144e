#pragma once
// The keyboard layout the user types with, for the layout indicator of the small log-in prompt.
//
// On X11 the layout is the entry of the root window's _XKB_RULES_NAMES layout list ("us,de") that
// XKB's effective group selects. KeyboardLayoutName gives the five layouts the indicator knows in
// their 8-digit form (us 00000409, gr 00000408, nl 00000413, de 00000407, fr 0000040C) and any
// other layout by its own XKB name ("gb"). Where nothing is known (the offscreen platform,
// Wayland, a server without XKB) the answer is "".
//
// UI thread only.

#include <QString>
#include <functional>
#include <memory>

namespace brivon {

// Where the XKB layout name ("us", "de"...) comes from; "" when it is not known.
using KeyboardLayoutProvider = std::function<QString()>;
// Replaces the reader (tests); an empty provider restores the reader of the program's own X11
// display, which answers "" on every other platform.
void setKeyboardLayoutProvider(KeyboardLayoutProvider provider);

// The active layout: "00000409" and its kin for the layouts above, the XKB name for any other,
// "" when unknown.
QString KeyboardLayoutName();
// The same naming for a given XKB layout name.
QString KeyboardLayoutNameOfXkb(const QString& xkbLayout);

// Reads the active XKB layout of one X display over a connection of its own (a display name such
// as ":7"; empty for $DISPLAY). The keymap is compiled again only when the layout list changes.
class XkbLayoutReader {
public:
    explicit XkbLayoutReader(const QString& displayName);
    ~XkbLayoutReader();
    XkbLayoutReader(const XkbLayoutReader&) = delete;
    XkbLayoutReader& operator=(const XkbLayoutReader&) = delete;

    bool isConnected() const;
    // The XKB name of the layout of the effective group; "" when it cannot be read.
    QString activeLayout();

    // The reader of the program's own display (the X11 platform's connection), nullptr on any
    // other platform.
    static XkbLayoutReader* programDisplay();

private:
    struct State;
    explicit XkbLayoutReader(std::unique_ptr<State> state);
    std::unique_ptr<State> d;
};

}  // namespace brivon
