#pragma once
// A real X server of a test's own: Xvfb on the first free display, with a window manager
// (openbox) that frames, places and activates windows as on a station's desktop, and real input
// through the server's test extension (xdotool). The offscreen platform has no window manager:
// a click that only activates a window, a title bar placed above the screen, show only here.
//
// A case runs its windows in a second run of its own test program on the xcb platform of that
// display (Qt's platform is chosen once per process): the outer case starts the display and
// the inner run, the inner case (onRealDisplay()) shows the windows and clicks.
//
//   TEST(Clicks, Outer) { expectInnerRunPasses("Clicks.Inner", {1024, 768}); }
//   TEST(Clicks, Inner) { if (!onRealDisplay()) GTEST_SKIP() << kInnerRunOnly; ... }

#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace brivon::test {

inline constexpr const char* kInnerRunOnly = "runs inside its real-display case only";

class RealDisplay {
public:
    // Starts Xvfb at `screen` and, with `windowManager`, openbox on it, waiting until openbox
    // manages the screen. problem() says what did not start.
    explicit RealDisplay(QSize screen, bool windowManager = true);
    ~RealDisplay();
    RealDisplay(const RealDisplay&) = delete;
    RealDisplay& operator=(const RealDisplay&) = delete;

    bool isUp() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }
    QString display() const { return m_display; }

private:
    void stop(QProcess& process);
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
    QString m_problem;
};

// The tools a real display needs that this machine lacks (empty when all are there).
QStringList missingRealDisplayTools();

// True in the inner run, on the xcb platform of a RealDisplay.
bool onRealDisplay();

// Runs the inner case `filter` of this test program on a real display at `screen`, and fails
// with the inner run's output when it fails. Skips, naming what is missing, where no display
// can be started.
void expectInnerRunPasses(const QString& filter, QSize screen);

// A real click at `global` (screen coordinates): the pointer moved there and its left button
// pressed and released by the X server, as a hand on a mouse does, while this thread goes on
// handling events. False when xdotool failed.
bool realClick(const QPoint& global);
// The same at the centre of `w` as it stands on the screen.
bool realClick(const QWidget* w);

// Handles events until the window manager has mapped and framed `w` and it is the active
// window, or `waitMs` passed. False when it never became active.
bool waitUntilActive(QWidget* w, int waitMs = 20000);

}  // namespace brivon::test
