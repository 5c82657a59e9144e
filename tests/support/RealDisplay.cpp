/*
 * Runs a test case on a private X server and gives it real pointer input. expectInnerRunPasses()
 * builds a RealDisplay, starts this same executable with that display in its environment, and
 * judges the child by its exit and its gtest output. In the child onRealDisplay() is true; the
 * case shows a window, calls waitUntilActive() and then realClick(), which needs the window at its
 * final place. A RealDisplay that cannot start keeps the reason in m_problem, which the outer case
 * turns into a skip.
 */
#include "support/RealDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace brivon::test {

namespace {

// Set in the child's environment by expectInnerRunPasses(); this is how a case tells the inner run
// from an ordinary one.
constexpr const char* kInnerRunVariable = "BRIVON_TEST_REAL_DISPLAY";

// Whether openbox has taken the screen: a window manager names its check window on the root.
bool windowManagerRuns(const QString& display) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-display"), display, QStringLiteral("-root"),
                 QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    // An xprop that does not end in time counts as "not yet"; the constructor asks again until its
    // own deadline.
    if (!xprop.waitForFinished(10000)) {
        xprop.kill();
        xprop.waitForFinished(2000);
        return false;
    }
    // xprop also answers when the property is absent, so the text decides: only a property that is
    // set yields a window id.
    return xprop.readAllStandardOutput().contains("window id");
}

}  // namespace

QStringList missingRealDisplayTools() {
    QStringList missing;
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            missing << QLatin1String(tool);
    return missing;
}

RealDisplay::RealDisplay(QSize screen, bool windowManager) {
    // Checked before anything starts, so that the message names every missing tool at once.
    const QStringList missing = missingRealDisplayTools();
    if (!missing.isEmpty()) {
        m_problem = QStringLiteral("not installed: ") + missing.join(QStringLiteral(", "));
        return;
    }
    // With -displayfd the server picks a free number itself and writes it to standard output, so
    // test programs running side by side do not collide. -noreset keeps the server from resetting
    // when its last client leaves, as each short xprop call may be.
    m_server.start(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
         QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
         QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
    if (!m_server.waitForStarted(10000)) {
        m_problem = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        return;
    }
    QByteArray said;
    // The number may arrive in pieces and is complete only at the line end: "1" followed by "02\n"
    // is display 102, not 1.
    while (!said.contains('\n') && m_server.waitForReadyRead(15000))
        said += m_server.readAllStandardOutput();
    bool ok = false;
    const int number = said.trimmed().toInt(&ok);
    if (!ok) {
        m_problem = QStringLiteral("Xvfb gave no display: ") +
                    QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    m_display = QStringLiteral(":%1").arg(number);
    if (!windowManager) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    m_manager.setProcessEnvironment(env);
    m_manager.setProcessChannelMode(QProcess::MergedChannels);
    m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_manager.waitForStarted(10000)) {
        m_problem = QStringLiteral("openbox did not start: ") + m_manager.errorString();
        return;
    }
    const QDeadlineTimer deadline(30000);
    // A started openbox process does not yet manage the screen, and a window shown too early would
    // have no frame. The loop also gives up at once when openbox has exited, without using up the
    // 30 seconds.
    while (!windowManagerRuns(m_display)) {
        if (deadline.hasExpired() || m_manager.state() == QProcess::NotRunning) {
            m_problem = QStringLiteral("openbox did not take the screen: ") +
                        QString::fromLocal8Bit(m_manager.readAll());
            return;
        }
        QThread::msleep(50);
    }
}

RealDisplay::~RealDisplay() {
    // The manager is a client of the server, so it ends first, while its connection still stands.
    stop(m_manager);
    stop(m_server);
}

void RealDisplay::stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    // Asked to end before being killed: a terminated Xvfb removes its lock file and socket, a
    // killed one leaves them behind.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

bool onRealDisplay() {
    return !qEnvironmentVariableIsEmpty(kInnerRunVariable) &&
           QCoreApplication::instance() != nullptr;
}

void expectInnerRunPasses(const QString& filter, QSize screen) {
    RealDisplay display(screen);
    // The skip, like ASSERT_TRUE below, returns from this function only; the calling case goes on
    // after it.
    if (!display.isUp()) GTEST_SKIP() << "no real X display: " << display.problem().toStdString();
    QProcess inner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kInnerRunVariable), QStringLiteral("1"));
    // Qt reads this when the child makes its QApplication. The test programs' main() falls back to
    // offscreen only when the variable is empty, so xcb stands.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display.display());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The X11 platform's libraries (xcb, fontconfig) keep what they allocate to the end: the
    // leak check stays with the offscreen runs of the same cases.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    inner.setProcessEnvironment(env);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter});
    // It does not hang: a few seconds' work, given minutes on a loaded machine.
    const bool ended = inner.waitForFinished(240000);
    if (!ended) {
        inner.kill();
        inner.waitForFinished(5000);
    }
    const QString output = QString::fromLocal8Bit(inner.readAll());
    ASSERT_TRUE(ended) << "the run on the real display did not end:\n" << output.toStdString();
    EXPECT_EQ(inner.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not enough, as a filter that matches nothing and a skipped case both give it.
    // The filter must pick exactly one case: twelve passes print "] 12 tests", which does not
    // match.
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test")) &&
                !output.contains(QLatin1String("[  SKIPPED ]")))
        << "the case did not run on the real display:\n"
        << output.toStdString();
}

bool realClick(const QPoint& global) {
    QProcess xdotool;
    xdotool.setProcessChannelMode(QProcess::MergedChannels);
    // The pause lets the window under the pointer see it come, as a hand's move does.
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QString::number(global.x()),
                   QString::number(global.y()), QStringLiteral("sleep"), QStringLiteral("0.3"),
                   QStringLiteral("click"), QStringLiteral("1")});
    if (!xdotool.waitForStarted(10000)) return false;
    const QDeadlineTimer deadline(30000);
    while (xdotool.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        // Events are handled while xdotool runs, because the window clicked belongs to this thread
        // and must see the pointer arrive before the press. The short wait below lets QProcess
        // notice that the tool has ended.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        xdotool.waitForFinished(10);
    }
    if (xdotool.state() != QProcess::NotRunning) {
        xdotool.kill();
        xdotool.waitForFinished(2000);
        return false;
    }
    // The press and the release the server sent reach their widgets.
    const QDeadlineTimer settle(300);
    while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

bool realClick(const QWidget* w) { return realClick(w->mapToGlobal(w->rect().center())); }

namespace {
// The widget's own frame is what it last heard with a move; the platform window asks the server,
// so a frame put round it after that counts too.
bool framed(const QWidget* w) {
    // Before the native window exists windowHandle() is null, and only the first comparison
    // counts.
    return w->frameGeometry() != w->geometry() ||
           (w->windowHandle() && !w->windowHandle()->frameMargins().isNull());
}
}  // namespace

bool waitUntilActive(QWidget* w, int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // All three must hold in the same turn, as a window can be visible before it is framed or
        // active.
        if (w->isVisible() && w->isActiveWindow() && framed(w)) {
            // The window manager's own placing settles before the pointer goes there.
            const QDeadlineTimer settle(300);
            while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return true;
        }
        QThread::msleep(5);
    }
    // Tells which condition was missing, as the caller gets only false.
    std::fprintf(stderr, "%s: visible %d, active %d (the active window: %s), framed %d\n",
                 qPrintable(w->objectName()), int(w->isVisible()), int(w->isActiveWindow()),
                 QApplication::activeWindow()
                     ? qPrintable(QApplication::activeWindow()->objectName())
                     : "none",
                 int(framed(w)));
    return false;
}

}  // namespace brivon::test
