// Windows placed at a design's coordinates open inside the screen's available area.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "core/CFormSizeConstraint.h"
#include "core/WindowGeometry.h"
#include "support/RealDisplay.h"

using namespace brivon;

namespace {

TEST(WindowPlacement, AWindowShowsInsideTheScreen) {
    InstallWindowPlacementGuard();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QRect placed;
    } const cases[] = {
        {"runs off the right (a date dialog at x=780, 520 wide)",
         QRect(area.right() - 200, 40, 520, 300)},
        {"runs off the bottom", QRect(20, area.bottom() - 100, 300, 400)},
        {"starts left of and above the screen", QRect(-300, -200, 300, 200)},
        {"taller than the screen (a card of 900 px)", QRect(10, 0, 400, area.height() + 140)},
        {"already inside: stays", QRect(area.left() + 30, area.top() + 30, 200, 150)},
    };
    for (const Case& c : cases) {
        QDialog w;
        w.setObjectName("frmPlaced");
        // OK keeps to the bottom edge, as the windows' anchors keep it.
        auto* layout = new QVBoxLayout(&w);
        layout->addStretch(1);
        auto* ok = new QPushButton("OK", &w);
        layout->addWidget(ok);
        w.setGeometry(c.placed);
        w.show();
        EXPECT_TRUE(area.contains(w.frameGeometry())) << c.what;
        EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())))
            << c.what << ": its OK is within reach";
        if (area.contains(c.placed)) {
            EXPECT_EQ(w.geometry(), c.placed) << c.what;
        }
    }
    // A card whose size limiter asks more height than the screen has (the spot card's 760 px on
    // a 768 px screen under a title bar): the screen wins, and stays won after a relayout.
    {
        QWidget card;
        card.setObjectName("frmCard");
        auto* layout = new QVBoxLayout(&card);
        layout->addStretch(1);
        auto* ok = new QPushButton("OK", &card);
        layout->addWidget(ok);
        CFormSizeConstraint limits;
        limits.Init(&card);
        limits.setMinWidth(area.width() / 2);
        limits.setMinHeight(area.height() + 40);
        card.move(area.topLeft() + QPoint(0, 20));
        card.show();
        card.updateGeometry();
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(area.contains(card.frameGeometry()));
        EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
        EXPECT_EQ(card.minimumWidth(), area.width() / 2) << "a limit that fits holds";
    }
    // A window that asks for no place opens centred, and where it stood when shown again.
    {
        QWidget panel;
        panel.setObjectName("frmPanel");
        panel.resize(300, 200);
        panel.show();
        EXPECT_LE((panel.frameGeometry().center() - area.center()).manhattanLength(), 2);
        const QPoint first = panel.pos();
        panel.hide();
        panel.show();
        EXPECT_EQ(panel.pos(), first);
    }
    // A maximised window is the window system's to place.
    QWidget big;
    big.setObjectName("frmBig");
    big.showMaximized();
    EXPECT_EQ(big.windowState() & Qt::WindowMaximized, Qt::WindowMaximized);
}

// Under a window manager at 1024x768 a window of nearly the screen's height (the playlist
// editor's 1000x720) opens centred with its title bar on the screen, from the first place the
// window manager gives its frame on: a window made but not framed yet takes a move as its client
// area's, and would go on the screen with its title bar above the top.
TEST(WindowPlacement, ATallWindowOpensWithItsTitleBarOnAFramedScreen) {
    test::expectInnerRunPasses("WindowPlacement.OnRealDisplay_ATallWindowOpensWithItsTitleBar",
                               QSize(1024, 768));
}

TEST(WindowPlacement, OnRealDisplay_ATallWindowOpensWithItsTitleBar) {
    if (!test::onRealDisplay()) GTEST_SKIP() << test::kInnerRunOnly;
    InstallWindowPlacementGuard();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(area.size(), QSize(1024, 768));
    // The program's first window, from which the frame's size is learnt.
    QWidget first;
    first.setObjectName("frmFirst");
    first.resize(300, 200);
    first.show();
    ASSERT_TRUE(test::waitUntilActive(&first));

    QWidget editor;
    editor.setObjectName("frmEditor");
    editor.resize(1000, 720);
    editor.show();
    // The widget's frame is the one it last heard with a move; its platform window asks the
    // server, and so sees a frame put round it after that too.
    const auto frameOf = [&editor] {
        const QWindow* w = editor.windowHandle();
        return editor.frameGeometry() != editor.geometry() || !w ? editor.frameGeometry()
                                                                 : w->frameGeometry();
    };
    // Every place the window manager gives the editor's frame, until the guard's second look,
    // once framed, has come and gone.
    QList<QRect> frames;
    QDeadlineTimer settle(1500);
    // A window manager starved by a loaded machine may be slow to frame it, but not forever.
    QDeadlineTimer framedBy(60000);
    while ((!settle.hasExpired() || frames.isEmpty()) && !framedBy.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QRect frame = frameOf();
        if (frame != editor.geometry() && (frames.isEmpty() || frames.last() != frame))
            frames << frame;
        if (settle.hasExpired() && !test::waitUntilActive(&editor)) break;
    }
    ASSERT_FALSE(frames.isEmpty()) << "never framed";
    for (const QRect& frame : frames)
        EXPECT_TRUE(area.contains(frame)) << "framed at " << frame.x() << "," << frame.y() << " "
                                          << frame.width() << "x" << frame.height();
    const QRect frame = frameOf();
    EXPECT_LE((frame.center() - area.center()).manhattanLength(), 3)
        << "framed at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height();
}

}  // namespace
