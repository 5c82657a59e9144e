#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QWheelEvent>
#include <functional>
#include <memory>

#include "core/MouseWheelModule.h"
#include "core/SubclassModule.h"
#include "core/VbError.h"

using namespace brivon;
using namespace brivon::SubclassModule;

namespace {

// The event a test sends; its normal handling is the window's own event().
const QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::User + 7);

QStringList g_trace;

class Window : public QWidget {
public:
    bool answer = true;

protected:
    bool event(QEvent* e) override {
        if (e->type() == kProbe) {
            g_trace << QStringLiteral("window");
            return answer;
        }
        return QWidget::event(e);
    }
};

class Client : public ISubclass {
public:
    Client(QString name, int response, bool answer)
        : name(std::move(name)), response(response), answer(answer) {}
    bool WindowProc(QWidget*, QEvent*) override {
        g_trace << name;
        if (onCall) onCall();
        return answer;
    }
    int MsgResponse() const override { return response; }
    QString name;
    int response;
    bool answer;
    std::function<void()> onCall;
};

bool probe(QWidget* w) {
    QEvent e(kProbe);
    return SubclassWindowProc(w, &e);
}

int errorCode(const std::function<void()>& f, QString* source = nullptr, QString* text = nullptr) {
    try {
        f();
    } catch (const VbError& e) {
        if (source) *source = e.source;
        if (text) *text = e.description;
        return e.number - kObjectErrorBase;
    }
    return 0;
}

class WindowSubclassTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace.clear(); }
    Window window;
};

}  // namespace

TEST_F(WindowSubclassTest, OneClientRunsBeforeAfterOrInsteadOfTheWindow) {
    struct Case {
        int response;
        QStringList order;
        bool result;  // window answers false, client true
    };
    const Case cases[] = {
        {0, {"client"}, true},
        {1, {"window", "client"}, true},
        {2, {"client", "window"}, false},
        {7, {"client"}, true},
    };
    window.answer = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response);
        g_trace.clear();
        Client client("client", c.response, true);
        AttachMessage(&client, &window, kProbe);
        EXPECT_EQ(probe(&window), c.result);
        EXPECT_EQ(g_trace, c.order);
        // Delivered the ordinary way, the event takes the same road exactly once.
        g_trace.clear();
        QEvent e(kProbe);
        QCoreApplication::sendEvent(&window, &e);
        EXPECT_EQ(g_trace, c.order);
        DetachMessage(&client, &window, kProbe);
    }
}

TEST_F(WindowSubclassTest, FirstClientDecidesBeforeAndLastClientAfter) {
    Client first("first", 1, true), second("second", 0, false), last("last", 2, true);
    AttachMessage(&first, &window, kProbe);
    AttachMessage(&second, &window, kProbe);
    AttachMessage(&last, &window, kProbe);
    window.answer = false;
    // The window runs first (asked of the first client) and not again after the last.
    EXPECT_TRUE(probe(&window));
    EXPECT_EQ(g_trace, (QStringList{"window", "first", "second", "last"}));

    DetachMessage(&first, &window, kProbe);
    g_trace.clear();
    // Now "second" (answering 0) is first and "last" (2) brings the window in at the end.
    EXPECT_FALSE(probe(&window));
    EXPECT_EQ(g_trace, (QStringList{"second", "last", "window"}));
    EXPECT_EQ(AttachedClients(&window, kProbe), (QList<ISubclass*>{&second, &last}));
    EXPECT_EQ(AttachmentCount(&window), 2);
}

TEST_F(WindowSubclassTest, LastDetachmentLeavesNothingOnTheWindow) {
    Client a("a", 0, true), b("b", 0, true);
    AttachMessage(&a, &window, kProbe);
    AttachMessage(&b, &window, QEvent::Resize);
    EXPECT_EQ(AttachmentCount(&window), 2);
    DetachMessage(&a, &window, kProbe);
    // Detaching what is not attached changes nothing.
    DetachMessage(&a, &window, QEvent::Resize);
    EXPECT_EQ(AttachmentCount(&window), 1);
    DetachMessage(&b, &window, QEvent::Resize);
    EXPECT_EQ(AttachmentCount(&window), 0);
    EXPECT_TRUE(window.findChildren<QObject*>().isEmpty());
    g_trace.clear();
    QEvent e(kProbe);
    QCoreApplication::sendEvent(&window, &e);
    EXPECT_EQ(g_trace, QStringList{"window"});
}

TEST_F(WindowSubclassTest, EventsWithoutClientsPassUnchanged) {
    Client a("a", 0, false);
    AttachMessage(&a, &window, QEvent::Resize);
    window.answer = true;
    EXPECT_TRUE(probe(&window));
    EXPECT_EQ(g_trace, QStringList{"window"});
    DetachMessage(&a, &window, QEvent::Resize);
}

TEST_F(WindowSubclassTest, AttachRaisesItsErrors) {
    Client a("a", 0, true);
    QString source, text;
    EXPECT_EQ(errorCode([&] { AttachMessage(&a, nullptr, kProbe); }, &source, &text), 18503);
    EXPECT_EQ(source, "AttachMessage");
    EXPECT_EQ(text, "Invalid window");

    auto* gone = new QWidget;
    delete gone;
    EXPECT_EQ(errorCode([&] { AttachMessage(&a, gone, kProbe); }), 18503);

    AttachMessage(&a, &window, kProbe);
    EXPECT_EQ(errorCode([&] { AttachMessage(&a, &window, kProbe); }, nullptr, &text), 18502);
    EXPECT_EQ(text, "Message already handled by another class");
    EXPECT_EQ(AttachmentCount(&window), 1);
    DetachMessage(&a, &window, kProbe);
}

TEST_F(WindowSubclassTest, ClientMayDetachWhileItRuns) {
    Client a("a", 0, true), b("b", 2, true);
    a.onCall = [&] {
        DetachMessage(&a, &window, kProbe);
        DetachMessage(&b, &window, kProbe);
    };
    AttachMessage(&a, &window, kProbe);
    AttachMessage(&b, &window, kProbe);
    window.answer = false;
    // b's place is empty by the time it comes: the window's own handling stands in.
    EXPECT_FALSE(probe(&window));
    EXPECT_EQ(g_trace, (QStringList{"a", "window"}));
    EXPECT_EQ(AttachmentCount(&window), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WindowSubclassTest, DestroyedWindowDropsItsClients) {
    Client a("a", 0, true);
    auto* w = new Window;
    AttachMessage(&a, w, kProbe);
    delete w;
    DetachMessage(&a, w, kProbe);  // the window is gone: nothing to do, nothing touched
    EXPECT_EQ(AttachmentCount(w), 0);
}

// --- The song card's wheel --------------------------------------------------------------------

namespace {

class SongCard : public QWidget {
public:
    SongCard() {
        edit = new QLineEdit(this);
        edit->setGeometry(10, 10, 100, 24);
        list = new QListWidget(this);
        list->setGeometry(10, 50, 120, 60);
        for (int i = 0; i < 50; ++i) list->addItem(QString::number(i));
        combo = new QComboBox(this);
        combo->setGeometry(150, 10, 100, 24);
        for (int i = 0; i < 6; ++i) combo->addItem(QString::number(i));
        spin = new QSpinBox(this);
        spin->setGeometry(150, 50, 100, 24);
        spin->setValue(5);
        slider = new QSlider(Qt::Horizontal, this);
        slider->setGeometry(150, 90, 100, 24);
        slider->setValue(50);
        resize(300, 200);
    }
    void MouseWheel(qint32 a, qint32 b, qint32 c, qint32 d) { calls.append({a, b, c, d}); }
    QList<QList<qint32>> calls;
    int ownWheel = 0;
    QLineEdit* edit;
    QListWidget* list;
    QComboBox* combo;
    QSpinBox* spin;
    QSlider* slider;

protected:
    void wheelEvent(QWheelEvent* e) override {
        ++ownWheel;
        e->accept();
    }
};

void turn(QWidget* target, int distance, Qt::Orientation orientation = Qt::Vertical) {
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    const QPoint delta = orientation == Qt::Vertical ? QPoint(0, distance) : QPoint(distance, 0);
    QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // As the window system delivers it: a turn that a control leaves goes on to its parents.
    // (sendEvent would mark it as the program's own; Qt Test delivers input the same way.)
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(target, &e);
}

}  // namespace

TEST(MouseWheelTest, TurnsBecomeOneStepInTheirDirection) {
    SongCard card;
    HookMouseWheel(&card);
    card.show();
    turn(&card, 120);   // one notch away from the user
    turn(&card, -120);  // one notch towards the user
    turn(&card, 360);   // three notches at once: still one step, same direction
    turn(&card, -480);
    const QList<QList<qint32>> expected = {
        {0, -1, 0, 0}, {0, 1, 0, 0}, {0, -1, 0, 0}, {0, 1, 0, 0}};
    EXPECT_EQ(card.calls, expected);
    // The turns end with the forwarder: the card's own wheel handling never sees them.
    EXPECT_EQ(card.ownWheel, 0);
}

TEST(MouseWheelTest, ControlsThatUseTheWheelKeepIt) {
    SongCard card;
    HookMouseWheel(&card);
    card.show();
    turn(card.edit, -120);  // a text box has no use for the wheel: it reaches the card
    EXPECT_EQ(card.calls.size(), 1);
    const int before = card.list->verticalScrollBar()->value();
    turn(card.list->viewport(), -120);  // the list scrolls itself
    EXPECT_EQ(card.calls.size(), 1);
    EXPECT_GT(card.list->verticalScrollBar()->value(), before);
    // A sideways tilt is not a turn.
    turn(&card, 120, Qt::Horizontal);
    EXPECT_EQ(card.calls.size(), 1);
    EXPECT_TRUE(MouseWheelModule::IsMouseWheelHooked(&card));
}

// A turn of the wheel while scrolling the card never changes a value under the pointer: a
// combo, spin box or slider without the focus leaves it to the card; with the focus it takes it.
TEST(MouseWheelTest, ValueControlsTakeTheWheelOnlyWithTheFocus) {
    SongCard card;
    HookMouseWheel(&card);
    card.show();
    card.activateWindow();
    QApplication::processEvents();
    struct Case {
        const char* name;
        QWidget* control;
        std::function<int()> value;
    } const cases[] = {
        {"combo", card.combo, [&] { return card.combo->currentIndex(); }},
        {"spin box", card.spin, [&] { return card.spin->value(); }},
        {"slider", card.slider, [&] { return card.slider->value(); }},
    };
    for (const Case& c : cases) {
        card.edit->setFocus();
        const int before = c.value();
        const qsizetype calls = card.calls.size();
        turn(c.control, -120);
        EXPECT_EQ(c.value(), before) << c.name << ": unchanged without the focus";
        EXPECT_EQ(card.calls.size(), calls + 1) << c.name << ": the card scrolled instead";
        c.control->setFocus();
        ASSERT_TRUE(c.control->hasFocus()) << c.name;
        turn(c.control, -120);
        EXPECT_NE(c.value(), before) << c.name << ": the focused control takes the turn";
        EXPECT_EQ(card.calls.size(), calls + 1) << c.name;
    }
}
