/*
 * Checks how controls follow their window when it is resized, and how a design table places them.
 * CAnchors holds one anchor per control; setting the modes records the control's distances to its
 * container, and a later resize computes the new position or size from them. Geometry therefore
 * has to be final before the modes are set. Mode 0 leaves a direction alone, 1 moves the control
 * with the far edge and 2 stretches it. The last test goes through placeControls, which converts
 * twips to pixels and creates the anchors itself.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeWidget>

#include "core/CAnchors.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"

using namespace brivon;

namespace {

// Delivers the events still queued after show() or a resize, so layouts and first sizes are in
// place before anything is measured.
void settle() { QApplication::processEvents(); }

class AnchoringTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 600);
        control = new QPushButton("control", &window);
        control->setGeometry(100, 80, 200, 150);
    }
    QWidget window;
    // Owned by the window as its child; the fixture never deletes it.
    QPushButton* control;
};

}  // namespace

TEST_F(AnchoringTest, EachPairOfModesFollowsTheGrowingAndShrinkingWindow) {
    struct Case {
        int h, v;
        QRect grown;  // after +300 in both directions
    };
    // Mode 1 adds the 300 to the position (x 100 becomes 400), mode 2 to the size (width 200
    // becomes 500). The pair 0,0 is not among the cases.
    const Case cases[] = {
        {2, 2, {100, 80, 500, 450}},  {1, 1, {400, 380, 200, 150}}, {1, 0, {400, 80, 200, 150}},
        {0, 1, {100, 380, 200, 150}}, {2, 0, {100, 80, 500, 150}},  {0, 2, {100, 80, 200, 450}},
        {1, 2, {400, 80, 200, 450}},  {2, 1, {100, 380, 500, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
        QWidget w;
        w.resize(800, 600);
        auto* b = new QPushButton(&w);
        b->setGeometry(100, 80, 200, 150);
        CAnchors anchors;
        // Records the distances in the 800 by 600 window: 700 from x to the right edge in mode 1,
        // 600 between the two widths in mode 2.
        anchors.Item(b)->SetAnchors(c.h, c.v);
        anchors.setParentForm(&w);
        w.show();
        settle();
        // A visible widget gets its resize event within this call, so the anchors have run by the
        // next line without another settle().
        w.resize(1100, 900);
        EXPECT_EQ(b->geometry(), c.grown);
        // The way back must land exactly on the start, which shows that the result comes from the
        // recorded distances and does not drift.
        w.resize(800, 600);
        EXPECT_EQ(b->geometry(), QRect(100, 80, 200, 150));
    }
}

TEST_F(AnchoringTest, MinimumAndMaximumBoundTheResult) {
    CAnchors anchors;
    CAnchor* a = anchors.Item(control);
    // Width follows as window width less 600, and y as window height less 520. At 700 by 900 that
    // gives 100, raised to the minimum 117, and 380, lowered to the maximum 200.
    a->SetAnchors(2, 1);
    a->x().Min = 117;  // 1755 twips
    a->y().Max = 200;
    anchors.setParentForm(&window);
    window.show();
    settle();
    window.resize(700, 900);  // the width would be 100
    EXPECT_EQ(control->width(), 117);
    EXPECT_EQ(control->y(), 200);  // would be 380
    window.resize(300, 300);       // a width of -300 is refused: the control keeps its 117
    EXPECT_EQ(control->width(), 117);
    // Only a size is refused for being negative. A position may leave the window: 300 - 520 =
    // -220, and no minimum is set for y.
    EXPECT_EQ(control->y(), -220);
}

// No minimum is set here, so the width of 100 can stay only because the impossible size is
// refused.
TEST_F(AnchoringTest, ASizeTheControlCannotTakeLeavesItAsItWas) {
    CAnchors anchors;
    anchors.Item(control)->SetAnchors(2, 0);  // offset 600: the window's width less 600
    anchors.setParentForm(&window);
    window.show();
    settle();
    window.resize(700, 600);
    EXPECT_EQ(control->width(), 100);
    window.resize(500, 600);  // -100: refused
    EXPECT_EQ(control->width(), 100);
}

TEST_F(AnchoringTest, OneAnchorPerControl) {
    CAnchors anchors;
    QPushButton other("other", &window);
    CAnchor* a = anchors.Item(control);
    // Item creates the anchor on first use and hands back the same one afterwards.
    EXPECT_EQ(anchors.Item(control), a);
    EXPECT_EQ(anchors.count(), 1);
    anchors.Item(&other);
    EXPECT_EQ(anchors.count(), 2);
    // Indexes start at 1, and 0 means the control has no anchor. After a removal the later ones
    // move up, so an index must not be kept across Remove.
    EXPECT_EQ(anchors.IndexOf(&other), 2);
    EXPECT_EQ(anchors.IndexOf(&window), 0);
    anchors.Remove(control);
    EXPECT_EQ(anchors.IndexOf(&other), 1);
    try {
        anchors.Remove(control);
        ADD_FAILURE() << "removing a control without an anchor must fail";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, 5);
        EXPECT_EQ(e.description, "Invalid procedure call or argument");
    }
}

TEST_F(AnchoringTest, WithoutParentFormOnlyADirectCallApplies) {
    CAnchors anchors;
    anchors.Item(control)->SetAnchors(1, 1);
    window.show();
    settle();
    window.resize(900, 700);
    EXPECT_EQ(control->pos(), QPoint(100, 80));
    anchors.DoAnchors();
    // 900 - 700 = 200 across and 700 - 520 = 180 down, computed from the distances recorded at the
    // first size.
    EXPECT_EQ(control->pos(), QPoint(200, 180));
    // Switched off, the anchors keep their distances but move nothing.
    anchors.SetAnchors();
    anchors.setParentForm(&window);
    window.resize(1000, 800);
    EXPECT_EQ(control->pos(), QPoint(200, 180));
    // Still 900 - 200 = 700. Had the distance been taken again in the window now 1000 wide, it
    // would be 800.
    EXPECT_EQ(anchors.Item(control)->x().Offset, 700);
}

TEST(AnchoringWindowsTest, NestedContainersAndAMainWindowsCentralArea) {
    // An index window: a frame that stretches, a grid inside it that stretches with the frame,
    // and an OK button in the lower right corner of the central area.
    QMainWindow window;
    auto* central = new QWidget;
    window.setCentralWidget(central);
    window.resize(850, 650);
    window.show();
    // The main window's layout gives the central widget its size, and the geometry below is
    // derived from that size.
    settle();
    auto* frame = new QFrame(central);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(10, 10, central->width() - 20, central->height() - 70);
    auto* grid = new QTreeWidget(frame);
    grid->setHeaderLabels({"Title", "Artist"});
    for (int i = 0; i < 20; ++i)
        grid->addTopLevelItem(new QTreeWidgetItem({QString("Song %1").arg(i), "Artist"}));
    grid->setGeometry(8, 8, frame->width() - 16, frame->height() - 16);
    auto* ok = new QPushButton("OK", central);
    ok->setGeometry(central->width() - 110, central->height() - 48, 100, 34);
    for (QWidget* w :
         {static_cast<QWidget*>(frame), static_cast<QWidget*>(grid), static_cast<QWidget*>(ok)})
        w->show();

    CAnchors anchors;
    anchors.Item(frame)->SetAnchors(2, 2);
    // The grid is measured against the frame it sits in, not against the window, so it stays 16
    // pixels smaller than the frame.
    anchors.Item(grid)->SetAnchors(2, 2);
    anchors.Item(grid)->x().Min = 117;
    anchors.Item(ok)->SetAnchors(1, 1);
    // Minimum and maximum bound whatever the mode changes: the position here in mode 1, the width
    // for the grid in mode 2.
    anchors.Item(ok)->x().Min = 32;
    anchors.Item(ok)->y().Min = 32;
    anchors.setParentForm(&window);

    window.resize(1150, 850);
    settle();
    // The central area has its new size before the anchors run.
    EXPECT_EQ(frame->width(), central->width() - 20);
    EXPECT_EQ(frame->height(), central->height() - 70);
    EXPECT_EQ(grid->width(), frame->width() - 16);
    EXPECT_EQ(grid->height(), frame->height() - 16);
    EXPECT_EQ(ok->x(), central->width() - 110);
    EXPECT_EQ(ok->y(), central->height() - 48);

    // For a look at the arrangement: BRIVON_SHOT_DIR=<folder>.
    if (const QString dir = qEnvironmentVariable("BRIVON_SHOT_DIR"); !dir.isEmpty())
        window.grab().save(QDir(dir).filePath("anchors-grown.png"));

    window.resize(120, 100);  // as small as the window goes
    settle();
    EXPECT_GE(grid->width(), 117);
    // The button keeps its distance to the lower right corner until the minimum takes over: in a
    // central area 120 wide, 120 - 110 = 10 would be raised to 32.
    EXPECT_EQ(ok->pos(),
              QPoint(std::max(32, central->width() - 110), std::max(32, central->height() - 48)));
}

// A window's design table places every control, nested ones in their containers, and the
// anchored ones follow the window from then on.
TEST(WindowGeometryTest, TheDesignTablePlacesAndAnchorsTheControls) {
    QWidget window;
    window.setObjectName("frmSample");
    auto* frame = new QFrame(&window);
    // placeControls finds a control by its object name, so the names here and in the table must
    // agree.
    frame->setObjectName("frRight");
    auto* inner = new QPushButton("ok", frame);
    inner->setObjectName("cmdOK");
    auto* grid = new QTreeWidget(&window);
    grid->setObjectName("grdList");
    // Places are in twips, 15 to the pixel, and relative to the control's own parent: 7500, 300,
    // 3000, 1500 becomes 500, 20, 200, 100. A row without modes leaves its control unanchored.
    static constexpr ControlPlace kPlaces[] = {
        {"frRight", {7500, 300, 3000, 1500}, kAnchorFar, kAnchorNone},
        {"cmdOK", {150, 150, 1200, 450}},
        {"grdList", {300, 2100, 6000, 4500}, kAnchorSize, kAnchorSize},
    };
    CAnchors anchors;
    // The window gets its design size first, because the anchors made by placeControls record
    // their distances against it.
    resizeToTwips(&window, 12000, 9000);
    placeControls(&window, kPlaces, &anchors);
    EXPECT_EQ(window.size(), QSize(800, 600));
    EXPECT_EQ(frame->geometry(), QRect(500, 20, 200, 100));
    EXPECT_EQ(inner->geometry(), QRect(10, 10, 80, 30));
    EXPECT_EQ(grid->geometry(), QRect(20, 140, 400, 300));
    EXPECT_EQ(anchors.count(), 2);  // the unanchored button takes no anchor

    window.show();
    window.resize(900, 700);
    settle();
    EXPECT_EQ(frame->geometry(), QRect(600, 20, 200, 100));
    // Its frame moved by 100, but the button keeps its place inside the frame.
    EXPECT_EQ(inner->geometry(), QRect(10, 10, 80, 30));
    EXPECT_EQ(grid->geometry(), QRect(20, 140, 500, 400));

    static constexpr ControlPlace kMissing[] = {{"cmdNowhere", {0, 0, 150, 150}}};
    try {
        placeControls(&window, kMissing);
        ADD_FAILURE() << "a missing control must be refused";
    } catch (const VbError& e) {
        // The error names the control that was not found, so a wrong row in a table can be traced.
        EXPECT_EQ(e.number, 91);
        EXPECT_TRUE(e.description.contains("cmdNowhere"));
    }
}
