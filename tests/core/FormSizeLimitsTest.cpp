/*
 * Checks that CFormSizeConstraint holds a window between its minimum and maximum size, refuses
 * contradictory limits and gives the window its own limits back when it lets go. Limits may be set
 * before or after Init attaches the limiter to a window. Refusals arrive as VbError, which a
 * helper turns into a plain code, and SubclassModule's attachment count shows whether a limiter
 * still hangs on a window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

#include "core/CFormSizeConstraint.h"
#include "core/SubclassModule.h"
#include "core/VbError.h"

using namespace brivon;

namespace {

// The number and description of what the call raised; 0 when it raised nothing.
int raised(const std::function<void()>& f, QString* description = nullptr,
           QString* source = nullptr) {
    try {
        f();
    } catch (const VbError& e) {
        // The optional outputs are written only when something was raised, so they stay empty
        // after an accepted call.
        if (description) *description = e.description;
        if (source) *source = e.source;
        // The base is taken off so that the tests can compare with the small codes, such as 17585.
        // Exceptions of other types pass through and fail the test.
        return e.number - kObjectErrorBase;
    }
    return 0;
}

// Delivers the pending events, such as the layout requests that follow showing a window or adding
// a widget.
void settle() { QApplication::processEvents(); }

}  // namespace

TEST(FormSizeLimitsTest, MinimumHoldsAndLargerSizesStayFree) {
    QWidget window;
    window.resize(1000, 800);
    CFormSizeConstraint limits;
    limits.Init(&window);
    limits.setMinWidth(850);
    limits.setMinHeight(650);
    window.show();
    settle();

    window.resize(400, 300);
    // Both sides are below the minimum, so 400x300 becomes 850x650 at once, without waiting for
    // events.
    EXPECT_EQ(window.size(), QSize(850, 650));
    window.resize(1600, 1200);
    EXPECT_EQ(window.size(), QSize(1600, 1200));
    EXPECT_EQ(window.minimumSize(), QSize(850, 650));
    // QWIDGETSIZE_MAX is Qt's value for no maximum; setting only minimums must leave it in place.
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST(FormSizeLimitsTest, EqualMinimumAndMaximumFixTheSize) {
    // The control panel's limits.
    QWidget window;
    window.resize(850, 650);
    CFormSizeConstraint limits;
    limits.Init(&window);
    limits.setMinWidth(850);
    limits.setMinHeight(650);
    limits.setMaxWidth(850);
    limits.setMaxHeight(650);
    window.show();
    settle();
    // Too large, too small, and right in width but too high: each request must end at the one
    // permitted size.
    for (const QSize& asked : {QSize(1000, 1000), QSize(200, 200), QSize(850, 900)}) {
        window.resize(asked);
        EXPECT_EQ(window.size(), QSize(850, 650));
    }
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

TEST(FormSizeLimitsTest, WritesAreCheckedAgainstTheOppositeLimit) {
    struct Case {
        const char* what;
        // `prepare` sets up the opposite limit and must succeed; only `write` runs inside raised()
        // and is judged by its code.
        std::function<void(CFormSizeConstraint&)> prepare;
        std::function<void(CFormSizeConstraint&)> write;
        int code;  // 0: accepted
        const char* description;
    };
    // A limit may equal its opposite but not cross it: with a minimum width of 850, a maximum of
    // 849 is refused. A limit that was never set blocks nothing, so a minimum of 900 passes
    // without a maximum. Zero and negative values are refused whatever the other limit is.
    const Case cases[] = {
        {"min width above max width", [](auto& c) { c.setMaxWidth(800); },
         [](auto& c) { c.setMinWidth(900); }, 17585, "Invalid minimum width"},
        {"min width without max width", [](auto&) {}, [](auto& c) { c.setMinWidth(900); }, 0, ""},
        {"min width equal to max width", [](auto& c) { c.setMaxWidth(900); },
         [](auto& c) { c.setMinWidth(900); }, 0, ""},
        {"max height zero", [](auto&) {}, [](auto& c) { c.setMaxHeight(0); }, 17582,
         "Invalid maximum height"},
        {"max height negative", [](auto&) {}, [](auto& c) { c.setMaxHeight(-5); }, 17582,
         "Invalid maximum height"},
        {"max height below min height", [](auto& c) { c.setMinHeight(600); },
         [](auto& c) { c.setMaxHeight(599); }, 17582, "Invalid maximum height"},
        {"max width below min width", [](auto& c) { c.setMinWidth(850); },
         [](auto& c) { c.setMaxWidth(849); }, 17583, "Invalid maximum width"},
        {"min height above max height", [](auto& c) { c.setMaxHeight(650); },
         [](auto& c) { c.setMinHeight(651); }, 17584, "Invalid minimum height"},
        {"min height zero", [](auto&) {}, [](auto& c) { c.setMinHeight(0); }, 17584,
         "Invalid minimum height"},
        {"min width negative", [](auto&) {}, [](auto& c) { c.setMinWidth(-1); }, 17585,
         "Invalid minimum width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFormSizeConstraint limits;
        c.prepare(limits);
        // Taken after `prepare`, so that a refused write can be shown to change none of the four
        // limits.
        const auto before = std::make_tuple(limits.MinWidth(), limits.MinHeight(),
                                            limits.MaxWidth(), limits.MaxHeight());
        QString description, source;
        EXPECT_EQ(raised([&] { c.write(limits); }, &description, &source), c.code);
        if (c.code != 0) {
            EXPECT_EQ(description, c.description);
            // Only the class name at the end of the source is fixed; the part before it is left
            // open.
            EXPECT_TRUE(source.endsWith(".CFormSizeConstraint")) << source.toStdString();
            EXPECT_EQ(before, std::make_tuple(limits.MinWidth(), limits.MinHeight(),
                                              limits.MaxWidth(), limits.MaxHeight()));
        }
    }
}

TEST(FormSizeLimitsTest, InitNeedsAWindow) {
    CFormSizeConstraint limits;
    QString description;
    EXPECT_EQ(raised([&] { limits.Init(nullptr); }, &description), 17581);
    EXPECT_EQ(description, "Invalid window handle");
    auto* gone = new QWidget;
    delete gone;
    EXPECT_EQ(raised([&] { limits.setHwnd(gone); }), 17581);
    // A refused window leaves the limiter attached to nothing.
    EXPECT_EQ(limits.hwnd(), nullptr);
}

TEST(FormSizeLimitsTest, SecondInitMovesTheLimiterAndGivesTheFirstWindowItsOwnLimitsBack) {
    QWidget first, second;
    // The window's own minimum, different from zero, so that restoring it can be told from merely
    // clearing the limit.
    first.setMinimumSize(100, 80);
    CFormSizeConstraint limits;
    limits.setMinWidth(850);
    limits.setMinHeight(650);
    limits.Init(&first);
    // Limits set before Init take effect as soon as the window is attached.
    EXPECT_EQ(first.minimumSize(), QSize(850, 650));
    limits.Init(&second);
    EXPECT_EQ(limits.hwnd(), &second);
    // Moving to another window restores what the first one had before, 100x80, and not the
    // limiter's 850x650.
    EXPECT_EQ(first.minimumSize(), QSize(100, 80));
    EXPECT_EQ(second.minimumSize(), QSize(850, 650));
    EXPECT_EQ(SubclassModule::AttachmentCount(&first), 0);
    EXPECT_EQ(SubclassModule::AttachmentCount(&second), 1);
}

TEST(FormSizeLimitsTest, ReleaseDetachesOnceAndTheLimiterSurvivesItsWindow) {
    QWidget window;
    {
        CFormSizeConstraint limits;
        limits.Init(&window);
        limits.setMinWidth(500);
        limits.Release();
        EXPECT_EQ(SubclassModule::AttachmentCount(&window), 0);
        // The window had no minimum of its own, so Release brings it back to 0.
        EXPECT_EQ(window.minimumWidth(), 0);
        limits.Release();  // nothing left to detach
        // A second limiter on the window is not disturbed by the first one's end.
    }
    CFormSizeConstraint other;
    other.Init(&window);
    other.setMinWidth(300);
    // Exactly one attachment: the first limiter, already released, has left nothing behind when
    // its scope ended.
    EXPECT_EQ(SubclassModule::AttachmentCount(&window), 1);

    auto* shortLived = new QWidget;
    CFormSizeConstraint orphan;
    orphan.Init(shortLived);
    orphan.setMinHeight(200);
    // The window dies while the limiter is still attached. The limiter has to forget it, so that
    // hwnd() gives null and the later Release touches no deleted object.
    delete shortLived;
    EXPECT_EQ(orphan.hwnd(), nullptr);
    orphan.Release();
}

TEST(FormSizeLimitsTest, LimitsOutlastTheWindowsOwnLayout) {
    // A window whose layout asks for less than the limits: each time the layout recomputes the
    // window's minimum, the limiter's comes back over it.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel("content", &window);
    label->setMinimumSize(300, 200);
    layout->addWidget(label);
    CFormSizeConstraint limits;
    limits.Init(&window);
    limits.setMinWidth(850);
    limits.setMinHeight(650);
    window.show();
    settle();
    // Adding a second label makes the layout compute a new window minimum, which would replace the
    // limiter's if that were not put back.
    auto* more = new QLabel("more", &window);
    more->setMinimumSize(320, 100);
    layout->addWidget(more);
    settle();
    EXPECT_EQ(window.minimumSize(), QSize(850, 650));
    window.resize(100, 100);
    EXPECT_EQ(window.size(), QSize(850, 650));

    // Released, the window's own layout decides again.
    limits.Release();
    // Makes the layout compute its minimum afresh now that the limiter no longer overrides it.
    layout->invalidate();
    settle();
    // The stacked labels need about 320x300 plus margins and spacing. Those depend on the style,
    // so the test only asks for less than the old limits.
    EXPECT_LT(window.minimumWidth(), 850);
    EXPECT_LT(window.minimumHeight(), 650);
}
