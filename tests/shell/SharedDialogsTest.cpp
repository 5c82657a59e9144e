/*
 * Drives the small shared windows for text, dates, times, errors and waiting through their real
 * buttons. The asking calls return only once their window is answered, so each test first hands
 * whenShown a callback that fills in and clicks the window, then makes the call and checks its
 * answer. The error and wait windows are worked directly, without a callback. The windows come
 * from instance() and outlive a call, so several checks look at what one call leaves behind for
 * the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/ErrorReporter.h"
#include "core/Properties.h"
#include "platform/Clock.h"
#include "shell/DialogRoutines.h"
#include "shell/SharedDialogs.h"
#include "shell/frmError.h"
#include "shell/frmGen_InputSmall.h"
#include "shell/frmGen_SelectDate.h"
#include "shell/frmGen_SelectTime.h"
#include "shell/frmWait_Prog2.h"
#include "support/TestEnvironment.h"
#include "support/TopWindows.h"

using namespace brivon;

namespace {

using test::whenShown;

// GenProperties is a global, so it goes back to its defaults before each test; a value one test
// sets, such as SuppressErrors, does not reach the next.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override { setGeneralDefaults(GenProperties); }
};

OleDate day(int y, int m, int d, int h = 0, int n = 0) { return OleDate::fromParts(y, m, d, h, n); }

}  // namespace

// Three ways out of the input box: the OK button, Enter in the text box and Cancel.
TEST_F(DialogsTest, InputOkEnterCancelAndPasswordMasking) {
    whenShown<frmGen_InputSmall>([](frmGen_InputSmall* w) {
        EXPECT_EQ(w->lblInputText->text(), "Name?");
        EXPECT_EQ(w->txtInput->text(), "old");
        w->txtInput->setText("typed");
        w->cmdOK1->click();
    });
    EXPECT_EQ(AskInput("Name?", "old"), "typed");

    whenShown<frmGen_InputSmall>([](frmGen_InputSmall* w) {
        w->txtInput->setText("by enter");
        QTest::keyClick(w->txtInput, Qt::Key_Return);
    });
    EXPECT_EQ(AskInput("Again", ""), "by enter");

    QLineEdit::EchoMode seen = QLineEdit::Normal;
    whenShown<frmGen_InputSmall>([&seen](frmGen_InputSmall* w) {
        // The echo mode has to be read while the window is up, because by the time AskInput has
        // returned the box is back to Normal.
        seen = w->txtInput->echoMode();
        w->txtInput->setText("secret");
        w->cmdOK1->click();
    });
    EXPECT_EQ(AskInput("Password", "", "*"), "secret");
    EXPECT_EQ(seen, QLineEdit::Password);
    EXPECT_TRUE(frmGen_InputSmall::instance()->txtInput->text().isEmpty())
        << "a password never stays in the box";
    EXPECT_EQ(frmGen_InputSmall::instance()->txtInput->echoMode(), QLineEdit::Normal);

    // The preset text shows whether the call wrote to its output: Cancel answers 2 and leaves it
    // alone, while OK answers 0 and overwrites it, here with an empty string.
    QString answer = "unchanged";
    whenShown<frmGen_InputSmall>([](frmGen_InputSmall* w) { w->cmdCancel1->click(); });
    EXPECT_EQ(AskInputWithCancel("x", "Prompt", answer), 2);
    EXPECT_EQ(answer, "unchanged");
    whenShown<frmGen_InputSmall>([](frmGen_InputSmall* w) { w->cmdOK1->click(); });
    EXPECT_EQ(AskInputWithCancel("", "Prompt", answer), 0);
    EXPECT_EQ(answer, "") << "a confirmed empty input is told apart from Cancel";
}

TEST_F(DialogsTest, PickDateModesTimesAndLeastDate) {
    // Pins today to 10 March 2026, which the cmdToday case depends on.
    test::FixedClock clock(2026, 3, 10, 9, 0);
    struct Case {
        int mode;
        bool withTime;
        const char* button;  // pressed before OK; empty: none
        OleDate expected;
    };
    const OleDate initial = day(2026, 5, 20, 14, 30);
    // Mode 0 without time drops the 14:30 of the initial date, and mode 1 moves the answer to the
    // day's last minute, 23:59, even with time on. The one-month button counts from the least date
    // passed below, not from today: 5 March plus 30 days is 4 April.
    const Case cases[] = {
        {0, false, "", day(2026, 5, 20)},
        {1, false, "", day(2026, 5, 20, 23, 59)},
        {0, true, "", day(2026, 5, 20, 14, 30)},
        {1, true, "cmdToday", day(2026, 3, 10, 23, 59)},
        {2, false, "cmdInOneMonth", day(2026, 4, 4)},
        {2, false, "cmdNever", day(9999, 12, 31)},
    };
    for (const Case& c : cases) {
        bool neverEnabled = false;
        whenShown<frmGen_SelectDate>([&c, &neverEnabled](frmGen_SelectDate* w) {
            neverEnabled = w->cmdNever->isEnabled();
            if (*c.button) w->findChild<QPushButton*>(c.button)->click();
            w->cmdOK->click();
        });
        EXPECT_EQ(PickDate(initial, c.mode, c.withTime, day(2026, 3, 5, 18, 0)), c.expected)
            << c.mode << c.withTime << c.button;
        EXPECT_EQ(neverEnabled, c.mode == 2);
    }

    // A date before the least date is refused and the window stays open, red.
    int okClicks = 0;
    QColor refused;
    whenShown<frmGen_SelectDate>([&okClicks, &refused](frmGen_SelectDate* w) {
        // 1 March lies before the least date of 15 March, so the first OK leaves the window open;
        // 20 March then passes. A count of two clicks shows that the callback ran to its end.
        w->setCalendarDate(day(2026, 3, 1));
        w->cmdOK->click();
        ++okClicks;
        EXPECT_TRUE(w->isVisible());
        // Read between the two attempts, while the refusal still shows.
        refused = w->lblLeastDateDisplay->palette().color(QPalette::WindowText);
        w->setCalendarDate(day(2026, 3, 20));
        w->cmdOK->click();
        ++okClicks;
    });
    EXPECT_EQ(PickDate(initial, 0, false, day(2026, 3, 15), "Expiry"), day(2026, 3, 20));
    EXPECT_EQ(okClicks, 2);
    EXPECT_EQ(refused, QColor(255, 100, 100));
    EXPECT_EQ(frmGen_SelectDate::instance()->cmdPLSelectDateTime->text(), "Expiry");

    // The least date shows; where there is none, nothing shows (not the day zero, 30-Dec-99).
    for (const OleDate least : {day(2026, 1, 1), OleDate()}) {
        // The marker text tells a label that was read and found empty from a callback that did not
        // run.
        QString shown = "unread";
        whenShown<frmGen_SelectDate>([&shown](frmGen_SelectDate* w) {
            shown = w->lblLeastDateDisplay->text();
            // The window as it then stands, to be looked at.
            if (const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR"); !dir.isEmpty())
                w->grab().save(QString("%1/frmGen_SelectDate-%2.png")
                                   .arg(dir, shown.isEmpty() ? "no-least-date" : "least-date"));
            w->cmdCancel->click();
        });
        // Cancel answers the empty date, not the initial one.
        EXPECT_EQ(PickDate(initial, 0, false, least), OleDate());
        EXPECT_EQ(shown, least.isEmpty() ? QString() : QString("01-Jan-26"));
    }

    // PickDay keeps the previous call's buttons and answers the day alone.
    bool neverStill = false;
    whenShown<frmGen_SelectDate>([&neverStill](frmGen_SelectDate* w) {
        neverStill = w->cmdNever->isEnabled();
        w->cmdOK->click();
    });
    // The answer is a QVariant so that Cancel can be told from a day: OK holds an OleDate with the
    // 8:00 cut off, Cancel gives an invalid variant.
    const QVariant picked = PickDay(day(2026, 6, 1, 8, 0), day(2026, 1, 1), true);
    ASSERT_TRUE(picked.canConvert<OleDate>());
    EXPECT_EQ(picked.value<OleDate>(), day(2026, 6, 1));
    EXPECT_FALSE(neverStill) << "the last PickDate was mode 0";
    whenShown<frmGen_SelectDate>([](frmGen_SelectDate* w) { w->cmdCancel->click(); });
    EXPECT_FALSE(PickDay(day(2026, 6, 1), day(2026, 1, 1), false).isValid());
}

// The OK button follows the text as it changes: "1" is incomplete and "25:00" has no such hour, so
// both hide it, and "13:30" brings it back.
TEST_F(DialogsTest, TimePickerOffersOkOnlyForAValidTime) {
    whenShown<frmGen_SelectTime>([](frmGen_SelectTime* w) {
        EXPECT_TRUE(w->cmdOK->isVisible()) << "the initial time is valid";
        w->mskTimeBox->setText("1");
        EXPECT_FALSE(w->cmdOK->isVisible());
        w->mskTimeBox->setText("25:00");
        EXPECT_FALSE(w->cmdOK->isVisible());
        w->mskTimeBox->setText("13:30");
        EXPECT_TRUE(w->cmdOK->isVisible());
        w->cmdOK->click();
    });
    // A bare time is the fraction of a day on day zero, 30 December 1899: 13:30 is 810 minutes,
    // and 810 / 1440 = 0.5625.
    EXPECT_EQ(PickTime(OleDate::fromParts(1899, 12, 30, 7, 5)), OleDate((13 * 60 + 30) / 1440.0));
    whenShown<frmGen_SelectTime>([](frmGen_SelectTime* w) { w->cmdCancel->click(); });
    EXPECT_EQ(PickTime(OleDate(0.5)), OleDate());
}

TEST_F(DialogsTest, ErrorWindowListsEveryShownErrorAndIgnoreKeepsThem) {
    // Connects ReportError to the error window; the handler is taken out again at the end of the
    // test so that later errors do not open it.
    InstallSharedDialogs();
    GenProperties.SuppressErrors = 0;
    ReportError("first failure\r\nin Brivon01_Studio.Test.One ");
    ReportError("second failure\r\nin Brivon01_Studio.Test.Two ");
    frmError* w = frmError::instance();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(w->lstErrors->count(), 2);
    // The newest error is the selected one, so the text box shows the second message. Its line
    // break comes back as a single newline although it was reported as a carriage return and a
    // newline.
    EXPECT_EQ(w->lstErrors->currentRow(), 1);
    EXPECT_EQ(w->txtError->toPlainText(), "second failure\nin Brivon01_Studio.Test.Two ");
    EXPECT_FALSE(w->cmdDebug->isVisible());
    w->lstErrors->setCurrentRow(0);
    EXPECT_TRUE(w->txtError->toPlainText().startsWith("first failure"));
    w->cmdOK->click();
    EXPECT_FALSE(w->isVisible());

    // A suppressed error is neither listed nor shown. OK only hid the window, so the next error
    // that is let through becomes the third entry, not the first.
    GenProperties.SuppressErrors = 1;
    ReportError("suppressed\r\nin x ");
    EXPECT_EQ(w->lstErrors->count(), 2);
    EXPECT_FALSE(w->isVisible());
    GenProperties.SuppressErrors = 0;
    ReportError("third\r\nin x ");
    EXPECT_EQ(w->lstErrors->count(), 3);
    EXPECT_TRUE(w->isVisible());
    w->hide();
    setErrorWindowHandler({});
}

TEST_F(DialogsTest, WaitWindowCancelOnlyAsksToStop) {
    frmWait_Prog2* w = frmWait_Prog2::instance();
    // The window instance is shared, so a request left from earlier use has to be cleared before
    // the click.
    w->CancelRequested = false;
    w->show();
    // Cancel raises the flag and leaves the window up; hiding it is left to whoever showed it.
    w->cmdCancel->click();
    EXPECT_TRUE(w->CancelRequested);
    EXPECT_TRUE(w->isVisible());
    w->hide();
}
