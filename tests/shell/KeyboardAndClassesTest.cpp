/*
 * Tests four parts of the shell code against live Qt objects: a keyboard hook shared by its
 * listeners, the mapping of Qt keys to numeric codes, a password cipher for text, and a wrapper
 * that changes a window's flags. The keyboard tests send key events to two shown windows and
 * record what the KeyDown and KeyUp signals deliver. Both signals pass the code and shift state by
 * reference, so a slot can act on the key and not merely watch it. The cipher and window tests
 * also fix the VbError raised on bad input or a missing window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "core/VbError.h"
#include "shell/CEncryptEx.h"
#include "shell/CFormEx.h"
#include "shell/CKeyboardEvents.h"

using namespace brivon;

namespace {

// One key signal as it was delivered. It is copied before the slot may zero the code, so a
// swallowed key is still recorded with its own code.
struct SeenKey {
    int code;
    int shift;
    bool down;
};

// Two windows with an edit box each; the listener is in neither.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& w : windows) {
            w = std::make_unique<QWidget>();
            // The window is the parent of the edit box and the layout, so destroying the window
            // frees both.
            auto* edit = new QLineEdit(w.get());
            edit->setObjectName("edit");
            (void)new QVBoxLayout(w.get());
            w->layout()->addWidget(edit);
            w->show();
        }
    }
    QLineEdit* edit(int i) { return windows[i]->findChild<QLineEdit*>("edit"); }
    // The slots keep a reference to seen, which must stay alive as long as events can still
    // signal. The default swallow of -1 equals none of the key codes in these tests, so nothing is
    // swallowed.
    void listen(CKeyboardEvents& events, QList<SeenKey>& seen, int swallow = -1) {
        QObject::connect(&events, &CKeyboardEvents::KeyDown,
                         [&seen, swallow](int& code, int& shift) {
                             seen.append({code, shift, true});
                             if (code == swallow) code = 0;
                         });
        QObject::connect(&events, &CKeyboardEvents::KeyUp, [&seen](int& code, int& shift) {
            seen.append({code, shift, false});
        });
    }
    std::unique_ptr<QWidget> windows[2];
};

}  // namespace

TEST_F(KeyboardTest, HookIsCountedOverItsListeners) {
    EXPECT_FALSE(MKeyboardHook::KeyboardHookInstalled());
    auto first = std::make_unique<CKeyboardEvents>();
    auto second = std::make_unique<CKeyboardEvents>();
    EXPECT_TRUE(MKeyboardHook::KeyboardHookInstalled());
    EXPECT_EQ(MKeyboardHook::KeyboardHookUsers(), 2);
    // Destroying a listener gives up its share of the hook; only the last one to go removes it, so
    // the count runs 2, 1, 0.
    first.reset();
    EXPECT_TRUE(MKeyboardHook::KeyboardHookInstalled());
    EXPECT_EQ(MKeyboardHook::KeyboardHookUsers(), 1);
    second.reset();
    EXPECT_FALSE(MKeyboardHook::KeyboardHookInstalled());
    EXPECT_EQ(MKeyboardHook::KeyboardHookUsers(), 0);
}

TEST_F(KeyboardTest, FunctionKeysOfAnyWindowReachTheListenerWithTheirCodes) {
    CKeyboardEvents events;
    QList<SeenKey> seen;
    listen(events, seen);
    // F1 gives 2 signals. F12 gives 6, as Shift and Control are each pressed and released around
    // it, and F5 with Alt gives 4: 12 in all.
    QTest::keyClick(edit(0), Qt::Key_F1);
    QTest::keyClick(edit(1), Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(windows[1].get(), Qt::Key_F5, Qt::AltModifier);
    // The modifier keys are keys too.
    EXPECT_EQ(seen.size(), 12);
    EXPECT_EQ(seen[2].code, 16);
    // Codes 16 to 18 are Shift, Control and Alt. Without them each function key leaves a press and
    // a release side by side: F1 at 0 and 1, F12 at 2 and 3, F5 at 4 and 5.
    seen.removeIf([](const SeenKey& k) { return k.code >= 16 && k.code <= 18; });
    ASSERT_EQ(seen.size(), 6);
    EXPECT_EQ(seen[0].code, 112);
    EXPECT_TRUE(seen[0].down);
    EXPECT_FALSE(seen[1].down);
    EXPECT_EQ(seen[2].code, 123);
    // The shift state is a bit mask: Shift and Control together give 3, Alt alone gives 4.
    EXPECT_EQ(seen[2].shift, 3);
    EXPECT_EQ(seen[3].shift, 3);  // the shift state at release
    EXPECT_EQ(seen[4].code, 116);
    EXPECT_EQ(seen[4].shift, 4);
}

TEST_F(KeyboardTest, KeyCodeZeroSwallowsTheKey) {
    CKeyboardEvents events;
    QList<SeenKey> seen;
    listen(events, seen, 65);  // "A"
    QTest::keyClicks(edit(0), "abc");
    EXPECT_EQ(edit(0)->text(), "bc");
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen[0].code, 65);
    // Three letters, a press and a release each: swallowing the press of "a" does not hold back
    // the signal for its release.
    EXPECT_EQ(seen.size(), 6);
}

TEST_F(KeyboardTest, KeysDuringADispatchPassWithoutEvents) {
    CKeyboardEvents events;
    int inner = 0;
    int outer = 0;
    QObject::connect(&events, &CKeyboardEvents::KeyDown, [&](int& code, int&) {
        ++outer;
        if (code == 112) {
            QTest::keyClick(edit(1), Qt::Key_X);  // as if typed in a window the handler opened
            inner = edit(1)->text() == "x" ? 1 : 0;
        }
    });
    QTest::keyClick(edit(0), Qt::Key_F1);
    // A signal for the inner X would have raised this to 2. The X still reaches its edit box, so
    // it is passed on and not dropped.
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
}

TEST(VirtualKeyCodes, QtKeysMapToThePlatformCodes) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int code;
    };
    // Letters and digits have their ASCII codes, and F10 is 112 + 9 = 121. The keypad modifier
    // selects other codes: 5 gives 101 there instead of 53.
    const Case cases[] = {{Qt::Key_F1, {}, 112},    {Qt::Key_F10, {}, 121},
                          {Qt::Key_A, {}, 65},      {Qt::Key_Z, {}, 90},
                          {Qt::Key_0, {}, 48},      {Qt::Key_5, Qt::KeypadModifier, 101},
                          {Qt::Key_Return, {}, 13}, {Qt::Key_Escape, {}, 27},
                          {Qt::Key_Space, {}, 32},  {Qt::Key_Delete, {}, 46},
                          {Qt::Key_Up, {}, 38},     {Qt::Key_Plus, Qt::KeypadModifier, 107}};
    for (const Case& c : cases) {
        // The event is built but never sent, so the mapping is tested without a window or an
        // installed hook.
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(MKeyboardHook::VirtualKeyCode(e), c.code) << c.key;
    }
}

TEST(CEncryptExTest, RoundTripsAndKeepsTheLetterForm) {
    CEncryptEx c;
    c.setPassword("Radio");
    c.setPlainText("Studio One: 24/7");
    c.Encrypt();
    const QString cipher = c.CipherText();
    // Each of the 16 characters becomes two letters. With 16 letters from a to p, a pair can hold
    // 256 values.
    EXPECT_EQ(cipher.size(), 32);
    for (QChar ch : cipher) EXPECT_TRUE(ch >= 'a' && ch <= 'p');
    EXPECT_NE(cipher.left(2), cipher.mid(2, 2));

    CEncryptEx d;
    d.setPassword("Radio");
    d.setCipherText(cipher);
    d.Decrypt();
    EXPECT_EQ(d.PlainText(), "Studio One: 24/7");

    // A wrong password raises no error; Decrypt just yields another text, so a caller cannot
    // detect it by catching VbError.
    d.setPassword("Other");
    d.Decrypt();
    EXPECT_NE(d.PlainText(), "Studio One: 24/7");
}

TEST(CEncryptExTest, PasswordEdgeCases) {
    const auto encrypt = [](const QString& password, const QString& text) {
        CEncryptEx c;
        c.setPassword(password);
        c.setPlainText(text);
        c.Encrypt();
        return c.CipherText();
    };
    // Characters after the tenth do not change the result, while the tenth does. Equal results
    // from two separate objects also show that nothing random goes into the cipher text.
    EXPECT_EQ(encrypt("0123456789abc", "hello"), encrypt("0123456789", "hello"));
    EXPECT_NE(encrypt("0123456789", "hello"), encrypt("012345678", "hello"));
    EXPECT_EQ(encrypt("pw", ""), "");
    CEncryptEx empty;
    empty.setPlainText("no key");
    empty.Encrypt();
    // Overwriting the plain text makes sure that the final value comes from Decrypt, working on
    // the cipher text the object kept.
    empty.setPlainText("");
    empty.Decrypt();
    EXPECT_EQ(empty.PlainText(), "no key");

    CEncryptEx bad;
    bad.setCipherText("abc");
    EXPECT_THROW(bad.Decrypt(), VbError);
    // "abc" fails with an odd number of letters; "zz" has an even number, but z lies outside a to
    // p.
    bad.setCipherText("zz");
    try {
        bad.Decrypt();
        ADD_FAILURE();
    } catch (const VbError& e) {
        EXPECT_EQ(e.description, "CEncryptEx component failure");
        // 0x800443d1 is beyond the range of a signed 32-bit int, so the numbers are compared as
        // unsigned.
        EXPECT_EQ(static_cast<quint32>(e.number), 0x800443d1u);
    }
}

TEST(CFormExTest, OnTopAndStylesOnALiveWindowOnly) {
    CFormEx form;
    // Init accepts a null window and the error comes at the first use, whereas setHwnd below
    // refuses null at once.
    form.Init(nullptr);
    try {
        form.AddStyle(0);
        ADD_FAILURE();
    } catch (const VbError& e) {
        EXPECT_EQ(e.description, "Object not properly initialized");
        EXPECT_EQ(static_cast<quint32>(e.number), 0x80044485u);
    }
    EXPECT_THROW(form.setHwnd(nullptr), VbError);

    auto window = std::make_unique<QWidget>();
    window->show();
    form.Init(window.get());
    form.setOnTop(true);
    EXPECT_TRUE(form.OnTop());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a widget when its window flags are changed, so setOnTop has to show the window
    // again.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(form.ExStyle() & CFormEx::WS_EX_TOPMOST, CFormEx::WS_EX_TOPMOST);
    form.setOnTop(false);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);

    EXPECT_TRUE(form.AddStyle(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);

    QWidget parent;
    form.setParent(&parent);
    EXPECT_EQ(form.Parent(), &parent);
    EXPECT_THROW(form.setParent(nullptr), VbError);
    // A Qt parent deletes its children. Detaching the window leaves the unique_ptr as its only
    // owner before the reset.
    window->setParent(nullptr);

    window.reset();  // the window is gone
    EXPECT_THROW(form.Style(), VbError);
    EXPECT_THROW(form.setOnTop(true), VbError);
    // The earlier setOnTop(false) makes this meaningful: true can only come from the call that
    // threw. OnTop reads the stored value and needs no live window.
    EXPECT_TRUE(form.OnTop());  // stored before the window was tested
}
