// The tray icon class against a recording shell (what it asks of the notification area and when),
// and against the real one offscreen, where there is no notification area.

#include <gtest/gtest.h>

#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QWidget>

#include "companions/shared/CSysTrayIcon.h"
#include "core/VbError.h"

namespace {

using brivon::CSysTrayIcon;
using brivon::TrayIconRecord;
using brivon::TrayShell;
using brivon::VbError;

// Checks which requests the tray icon class sends to the notification area, in what order, and how
// it reacts when one is refused. RecordingTrayShell stands in for the real shell: it appends a
// TrayCall for each add, modify or remove and answers false for names in the refuse list. The
// fixture owns both lists and the shell holds pointers to them, so a test can change the refusals
// after the icon is made and read the calls after it is gone. Mouse messages are fed straight into
// shellEvent. The last test uses the real shell on the offscreen platform.
struct TrayCall {
    QString what;  // "add", "modify", "remove"
    QString tip;
    int flags = 0;
};

// Records every call; `refuse` names the calls the shell refuses.
class RecordingTrayShell : public TrayShell {
public:
    // Both lists are borrowed, not owned, and must outlive the icon that owns this shell; as
    // fixture members they do.
    explicit RecordingTrayShell(QList<TrayCall>* calls, QStringList* refuse)
        : m_calls(calls), m_refuse(refuse) {}
    bool add(const TrayIconRecord& r) override { return note("add", r, 0); }
    bool modify(const TrayIconRecord& r, int flags) override { return note("modify", r, flags); }
    bool remove(const TrayIconRecord& r) override { return note("remove", r, 0); }
    void setListener(CSysTrayIcon*) override {}

private:
    // The call is recorded before the answer is worked out, so refused calls appear in the list
    // too.
    bool note(const char* what, const TrayIconRecord& r, int flags) {
        m_calls->append({QString::fromLatin1(what), r.tip, flags});
        return !m_refuse->contains(QString::fromLatin1(what));
    }
    QList<TrayCall>* m_calls;
    QStringList* m_refuse;
};

// The icon is made from a filled pixmap so that it is not null, since ShowIcon demands one.
QIcon someIcon() {
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return QIcon(p);
}

// Returns 0 when nothing is thrown, so a missing error shows up as a wrong number.
int errorNumber(const std::function<void()>& body) {
    try {
        body();
    } catch (const VbError& e) {
        EXPECT_EQ(e.source, CSysTrayIcon::errorSource());
        EXPECT_TRUE(e.source.endsWith(QLatin1String(".CSysTrayIcon")));
        return e.number;
    }
    return 0;
}

class TrayIconRules : public ::testing::Test {
protected:
    std::unique_ptr<CSysTrayIcon> makeIcon() {
        return std::make_unique<CSysTrayIcon>(
            std::make_unique<RecordingTrayShell>(&calls, &refuse));
    }
    QWidget owner;
    QList<TrayCall> calls;
    QStringList refuse;
};

TEST_F(TrayIconRules, ShowNeedsOwnerAndIconAndHidingAndShowingAgainWorks) {
    auto tray = makeIcon();
    EXPECT_EQ(errorNumber([&] { tray->ShowIcon(); }), CSysTrayIcon::kErrNotInitialized);
    tray->Init(&owner);
    // The defaults after an Init with just an owner: 516 is the right-button-down message, as the
    // mouse test below shows.
    EXPECT_EQ(tray->DisplayEvent(), 516);
    EXPECT_EQ(tray->PopupFlags(), 2);
    // The owner alone is not enough; without an icon the same error comes, and the shell has not
    // been asked for anything.
    EXPECT_EQ(errorNumber([&] { tray->ShowIcon(); }), CSysTrayIcon::kErrNotInitialized);
    EXPECT_TRUE(calls.isEmpty());

    tray->setIcon(someIcon());
    tray->setToolTip(QStringLiteral("Brivon Internet File Updater"));
    EXPECT_TRUE(calls.isEmpty()) << "setters while hidden make no shell call";
    tray->ShowIcon();
    tray->ShowIcon();  // already shown: nothing
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].what, "add");
    EXPECT_EQ(calls[0].tip, "Brivon Internet File Updater");
    tray->HideIcon();
    // Hiding twice sends one removal, so the whole sequence is add, remove, add: three calls.
    tray->HideIcon();
    tray->ShowIcon();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[1].what, "remove");
    EXPECT_EQ(calls[2].what, "add");
    EXPECT_TRUE(tray->shown());

    // The recorded list belongs to the fixture, so it can still be read after the icon is
    // destroyed.
    tray.reset();  // release removes the shown icon
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[3].what, "remove");
}

TEST_F(TrayIconRules, TooltipShowsSixtyThreeCharactersAndKeepsTheWholeText) {
    auto tray = makeIcon();
    tray->Init(&owner);
    tray->setIcon(someIcon());
    // The text is 73 characters long. The cut at 63 falls within the 70 x's, so neither END nor
    // the later "!" reaches the shell.
    const QString longTip = QString(70, QChar('x')) + QStringLiteral("END");
    tray->setToolTip(longTip);
    tray->ShowIcon();
    // The added "!" lies beyond the cut, yet the changed text still sends a modify for the tip.
    tray->setToolTip(longTip + QStringLiteral("!"));
    tray->setIcon(someIcon());
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].tip, QString(63, QChar('x')));
    EXPECT_EQ(calls[1].what, "modify");
    EXPECT_EQ(calls[1].flags, TrayShell::kModifyTip);
    EXPECT_EQ(calls[2].flags, TrayShell::kModifyIcon);
    EXPECT_EQ(tray->ToolTip(), longTip + QStringLiteral("!"));
}

// Each refusal of the shell, the error it raises and the state it leaves.
TEST_F(TrayIconRules, RefusedShellCallsRaiseTheirErrorsAndKeepTheState) {
    struct Case {
        const char* refused;
        int number;
        bool shownAfter;
    };
    // A refused add leaves the icon hidden, and a refused remove leaves it shown: the state
    // changes only when the shell agrees.
    for (const Case c :
         {Case{"add", CSysTrayIcon::kErrShow, false}, Case{"remove", CSysTrayIcon::kErrHide, true},
          Case{"modify", CSysTrayIcon::kErrModifyTip, true}}) {
        SCOPED_TRACE(c.refused);
        calls.clear();
        refuse.clear();
        auto tray = makeIcon();
        tray->Init(&owner);
        tray->setIcon(someIcon());
        // For the other two cases the icon must already be shown before the refusal is set; for
        // "add" the show itself is the refused call.
        if (QLatin1String(c.refused) != QLatin1String("add")) tray->ShowIcon();
        refuse << QString::fromLatin1(c.refused);
        const int number = errorNumber([&] {
            if (QLatin1String(c.refused) == QLatin1String("add")) tray->ShowIcon();
            if (QLatin1String(c.refused) == QLatin1String("remove")) tray->HideIcon();
            if (QLatin1String(c.refused) == QLatin1String("modify"))
                tray->setToolTip(QStringLiteral("new"));
        });
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(tray->shown(), c.shownAfter);
        if (QLatin1String(c.refused) == QLatin1String("modify")) {
            EXPECT_EQ(tray->ToolTip(), "new") << "a failed setter keeps the new value";
        }
        refuse << QStringLiteral("remove");
        // The release ignores the refused removal.
    }
    refuse.clear();
    calls.clear();
    auto tray = makeIcon();
    tray->Init(&owner);
    tray->setIcon(someIcon());
    tray->ShowIcon();
    refuse << QStringLiteral("modify");
    // The shell's modify serves both setters, but each has its own error number; the loop covered
    // the tooltip and this covers the icon.
    EXPECT_EQ(errorNumber([&] { tray->setIcon(someIcon()); }), CSysTrayIcon::kErrModifyIcon);
}

TEST_F(TrayIconRules, MouseMessagesRaiseIconEventAndTheDisplayEventOpensTheMenu) {
    auto tray = makeIcon();
    tray->Init(&owner);
    QSignalSpy events(tray.get(), &CSysTrayIcon::IconEvent);
    tray->shellEvent(brivon::kTrayRightButtonDown);  // no menu: nothing opens
    tray->shellEvent(brivon::kTrayLeftButtonDown);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0][0].toInt(), 516);
    EXPECT_EQ(events[1][0].toInt(), 513);

    QMenu menu;
    QAction* item = menu.addAction(QStringLiteral("Restore"));
    // A second Init on the same object supplies the menu, the popup flags and the default item.
    tray->Init(&owner, &menu, 2, item);
    // A double click is not the display event, so the menu stays closed, though the click is still
    // reported.
    tray->shellEvent(brivon::kTrayLeftDoubleClick);
    EXPECT_FALSE(menu.isVisible());
    tray->shellEvent(brivon::kTrayRightButtonDown);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.defaultAction(), item);
    menu.hide();
    // Two events came before the menu was set and two after: opening the menu does not swallow the
    // event.
    EXPECT_EQ(events.size(), 4);
}

TEST(TrayIconOffscreen, TheRealNotificationAreaIsMissingAndShowRaisesCouldNotShowIcon) {
    QWidget owner;
    CSysTrayIcon tray;
    tray.Init(&owner);
    tray.setIcon(someIcon());
    // Caught here rather than through errorNumber because the description is checked as well as
    // the number.
    try {
        tray.ShowIcon();
        FAIL() << "the offscreen platform has a notification area";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, CSysTrayIcon::kErrShow);
        EXPECT_EQ(e.description, "Could not show icon");
    }
    EXPECT_FALSE(tray.shown());
}

}  // namespace
