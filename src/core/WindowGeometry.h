#pragma once
// Design geometry of a window: each window lists its controls once, with the rectangle of the
// design in twips (15 twips a pixel) relative to the control's container and the anchor modes of
// CAnchors, and places them with placeControls. Resizing is CAnchors' work from then on, so no
// window computes a control's place twice.
//
//   static constexpr ControlPlace kPlaces[] = {
//       {"cboServers", {300, 690, 4500, 390}, kAnchorNone, kAnchorNone},
//       {"grdList", {120, 120, 9000, 5000}, kAnchorSize, kAnchorSize},
//   };
//   resizeToTwips(this, 12750, 9750);
//   placeControls(this, kPlaces, &m_anchors);   // sets the window as the anchors' form last

#include <QWidget>
#include <span>

namespace brivon {

class CAnchors;

// CAnchors' modes per direction.
enum AnchorMode : qint8 {
    kAnchorNone = 0,  // keeps its design place
    kAnchorFar = 1,   // keeps its distance to the container's right or bottom edge
    kAnchorSize = 2,  // grows with the container, its far edge keeping its distance
};

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ControlPlace {
    const char* name;  // the control's objectName, a descendant of the window
    TwipsRect twips;
    qint8 anchorX = kAnchorNone;
    qint8 anchorY = kAnchorNone;
};

QRect twipsRectToPixels(const TwipsRect& twips);

// The window's client area at the design's size.
void resizeToTwips(QWidget* window, int widthTwips, int heightTwips);

// Places every control of `places` at its design rectangle, in table order (containers first, as
// the table lists them). With `anchors`, each control with a mode other than kAnchorNone gets its
// anchor from its place, and the window becomes the anchors' form. A name the window has no
// control for is a programming error: raises VbError 91 naming it.
void placeControls(QWidget* window, std::span<const ControlPlace> places,
                   CAnchors* anchors = nullptr);

// Moves a window that would show partly off its screen inside the screen's available area
// (shrinking it where it is larger, a design minimum too): windows placed at a design's
// coordinates, made for another screen, never open with their buttons out of reach.
void keepOnScreen(QWidget* window);
// The largest client area the window's screen left it when it last showed, its frame taken off
// (kept by keepOnScreen; unbounded before): the size limits of CFormSizeConstraint give way to it.
QSize screenRoomOf(const QWidget* window);
// Does so for every window of the program as it shows (an application-wide watch; once), and
// centres a window that asks for no place of its own when it first shows, so that it opens
// where it stood the last time rather than wherever a window manager puts it.
void InstallWindowPlacementGuard();

}  // namespace brivon
