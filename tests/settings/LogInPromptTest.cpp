// The small log-in prompt through the real rights check: GainAccess -> Login -> the prompt shown
// modally and answered as a user does, over a copy of the shipped database, offscreen; and its
// keyboard layout indicator.
#include "settings/SecurityScreensFixture.h"
#include "settings/frmSecurity_LogIn_Small.h"

namespace brivon::test {
namespace {

// Two accounts stand beside the desk user: "boss" holds the right the tests ask for, "anna" does
// not. The prompt runs modally inside GainAccess or Login, so a test first arms an action, with
// answer() or actWhenSecurityWindowShows, and then makes the call that blocks until the action has
// ended the prompt. Armed after the call, the action would come too late.
class LogInPrompt : public SecurityScreensFixture {
protected:
    void SetUp() override {
        SecurityScreensFixture::SetUp();
        LocalProperties.SecurityEnabled = 1;
        m_boss = addUser("boss", "Boss-PW", false, "|WS_SPOTSDATABASE|");
        addUser("anna", "pw", false, "|STD_RDS|");
        // The user at the desk holds no right to the commercials.
        CurrentUser().UserName = "dj";
        // Without the commercials right GainAccess has to go to the prompt; with it the checks
        // would pass and nothing would be shown.
        CurrentUser().CodeString = "|STD_RDS|";
    }

    enum class Finish { OK, Enter, Cancel, CloseBox };
    // Answers the next prompt: picks `name` ("" none), types the password and finishes.
    void answer(const QString& name, const QString& password, Finish finish) {
        // The arguments are captured by copy because the action runs after answer() has returned.
        // What the prompt shows is recorded before the first input, so the seen* members describe
        // its opening state.
        actWhenSecurityWindowShows<frmSecurity_LogIn_Small>([=, this](frmSecurity_LogIn_Small* p) {
            ++shown;
            seenNames.clear();
            for (int i = 0; i < p->cboUserName->count(); ++i)
                seenNames << p->cboUserName->itemText(i);
            seenIndex = p->cboUserName->currentIndex();
            seenPassword = p->txtPassword->text();
            seenIndicator = p->lblEN->text();
            if (!name.isEmpty()) p->cboUserName->setCurrentIndex(p->cboUserName->findText(name));
            QTest::keyClicks(p->txtPassword, password);
            switch (finish) {
                case Finish::OK:
                    p->cmdOK->click();
                    break;
                case Finish::Enter:
                    QTest::keyClick(p->txtPassword, Qt::Key_Return);
                    break;
                case Finish::Cancel:
                    p->cmdCancel->click();
                    break;
                case Finish::CloseBox:
                    p->close();
                    break;
            }
        });
    }

    qint64 m_boss = 0;
    int shown = 0;
    QStringList seenNames;
    // Starts at -2 so that a prompt that did not open is not mistaken for -1, a list with no
    // choice.
    int seenIndex = -2;
    QString seenPassword;
    QString seenIndicator;
};

TEST_F(LogInPrompt, AnotherUsersLogInGrantsTheMissingRight) {
    struct Case {
        const char* what;
        const char* name;
        const char* password;
        Finish finish;
        bool granted;
        const char* messageKey;
    };
    // The wrong password is the one case with a message box. A missing name, Cancel and the close
    // box end in silence, and so does anna, whose log-in succeeds but whose rights do not reach.
    const Case cases[] = {
        {"OK with the right password in another case", "boss", "boss-pw", Finish::OK, true,
         nullptr},
        {"Enter with the right password", "boss", "Boss-PW", Finish::Enter, true, nullptr},
        {"a wrong password", "boss", "Boss-PW2", Finish::OK, false, "WrongPassword"},
        {"OK without a name", "", "Boss-PW", Finish::OK, false, nullptr},
        {"Enter without a name", "", "Boss-PW", Finish::Enter, false, nullptr},
        {"Cancel", "boss", "Boss-PW", Finish::Cancel, false, nullptr},
        {"the close box", "boss", "Boss-PW", Finish::CloseBox, false, nullptr},
        {"a user without the right", "anna", "pw", Finish::OK, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again in every round, since a granted case leaves boss logged in and the next check
        // would then pass without a prompt.
        CurrentUser().UserName = "dj";
        CurrentUser().CodeString = "|STD_RDS|";
        boxes.clear();
        shown = 0;
        answer(c.name, c.password, c.finish);
        EXPECT_EQ(GainAccess(Privilege::WS_SPOTSDATABASE), c.granted);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(boxes, c.messageKey ? QStringList{pack(c.messageKey)} : QStringList{});
        // Logging in and being granted are separate results: anna's correct password makes her the
        // current user although GainAccess still answers false.
        const bool loggedIn = c.granted || QLatin1String(c.name) == QLatin1String("anna");
        EXPECT_EQ(CurrentUser().UserName, loggedIn ? QString::fromLatin1(c.name) : "dj");
        // The typed password is gone from the box however the prompt ended.
        if (frmSecurity_LogIn_Small::loaded()) {
            EXPECT_TRUE(frmSecurity_LogIn_Small::instance()->txtPassword->text().isEmpty());
        }
        EXPECT_FALSE(frmSecurity_LogIn_Small::loaded() &&
                     frmSecurity_LogIn_Small::instance()->isVisible());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    // Searched without regard to case because the first case types "boss-pw"; the wrong "Boss-PW2"
    // would be found as well, as it contains the text.
    EXPECT_FALSE(logText().contains("Boss-PW", Qt::CaseInsensitive));
    // With the right granted, the next check asks nobody.
    shown = 0;
    CurrentUser().UserName = "boss";
    CurrentUser().CodeString = "|WS_SPOTSDATABASE|";
    EXPECT_TRUE(GainAccess(Privilege::WS_SPOTSDATABASE));
    QTest::qWait(20);
    EXPECT_EQ(shown, 0);
}

TEST_F(LogInPrompt, ListIsReadAgainAtEveryShowingWithAnEmptyPasswordBox) {
    // A wrong password comes first so that there is something to be left behind in the box. The
    // refusal also keeps dj as the user, so the second GainAccess asks again.
    answer("boss", "wrong", Finish::OK);
    EXPECT_FALSE(GainAccess(Privilege::WS_SPOTSDATABASE));
    EXPECT_EQ(seenNames, (QStringList{"anna", "boss"}));
    EXPECT_EQ(seenIndex, -1);
    EXPECT_TRUE(seenPassword.isEmpty());
    frmSecurity_LogIn_Small* first = frmSecurity_LogIn_Small::instance();

    addUser("Carla", "pw");
    answer("boss", "Boss-PW", Finish::OK);
    EXPECT_TRUE(GainAccess(Privilege::WS_SPOTSDATABASE));
    // Carla after boss shows an order that ignores case; by character code the capital C would
    // come before both other names.
    EXPECT_EQ(seenNames, (QStringList{"anna", "boss", "Carla"}));
    EXPECT_EQ(seenIndex, -1);
    EXPECT_TRUE(seenPassword.isEmpty());                    // even after the wrong password
    EXPECT_EQ(frmSecurity_LogIn_Small::instance(), first);  // one instance for every prompt
    // The items carry the accounts' keys.
    EXPECT_EQ(first->cboUserName->itemData(first->cboUserName->findText("boss")).toLongLong(),
              m_boss);

    // After the close box the next prompt is a fresh window.
    answer("", "", Finish::CloseBox);
    // Login() asks without a rights check. By now boss is the current user, and GainAccess would
    // grant the right without a prompt.
    EXPECT_FALSE(Login());
    QApplication::processEvents(QEventLoop::AllEvents);
    // processEvents() can leave deferred deletions pending, so they are sent explicitly. The
    // window behind `first` may be gone from here on, and the pointer must not be used further
    // down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    answer("anna", "pw", Finish::OK);
    EXPECT_TRUE(Login());
    EXPECT_EQ(CurrentUser().UserName, "anna");
}

TEST_F(LogInPrompt, AccountDeletedWhileThePromptIsOpenGetsTheReloadMessage) {
    actWhenSecurityWindowShows<frmSecurity_LogIn_Small>([this](frmSecurity_LogIn_Small* p) {
        p->cboUserName->setCurrentIndex(p->cboUserName->findText("boss"));
        QTest::keyClicks(p->txtPassword, "Boss-PW");
        // The row goes after the name is picked, so the list still offers boss with a key that
        // matches no account. answer() has no step between typing and finishing, hence the action
        // written out here.
        db::deleteRows(MainConnection(), "tblSecurityUsers", "AUID = :k", {{":k", m_boss}});
        p->cmdOK->click();
    });
    EXPECT_FALSE(GainAccess(Privilege::WS_SPOTSDATABASE));
    EXPECT_EQ(boxes, QStringList{"This user does not exist anymore. Please reload this screen"});
    EXPECT_EQ(CurrentUser().UserName, "dj");
}

TEST_F(LogInPrompt, IndicatorNamesTheActiveLayout) {
    struct Case {
        const char* xkb;
        const char* caption;
    };
    // Two conversions in a row are checked: "fr" becomes "0000040C", which is captioned "FR",
    // while "gb" passes through the first unchanged and ends as "Other Language". An empty layout
    // gives an empty caption.
    const Case cases[] = {{"us", "EN"},
                          {"gr", "EL"},
                          {"nl", "NL"},
                          {"de", "DU"},
                          {"fr", "FR"},
                          {"gb", "Other Language"},
                          {"us(intl)", "Other Language"},
                          {"", ""}};
    QString layout;
    // The provider reads `layout` by reference, so a plain assignment to it acts as a layout
    // switch.
    setKeyboardLayoutProvider([&layout] { return layout; });
    for (const Case& c : cases) {
        layout = QString::fromLatin1(c.xkb);
        EXPECT_EQ(frmSecurity_LogIn_Small::LayoutCaption(KeyboardLayoutName()), c.caption) << c.xkb;
    }
    EXPECT_EQ(KeyboardLayoutNameOfXkb("fr"), "0000040C");
    EXPECT_EQ(KeyboardLayoutNameOfXkb("gb"), "gb");
    // Offscreen there is no keyboard layout to be known.
    setKeyboardLayoutProvider({});
    EXPECT_EQ(KeyboardLayoutName(), "");

    // On the prompt: empty until the first tick, then the layout, following a switch.
    layout = "de";
    setKeyboardLayoutProvider([&layout] { return layout; });
    QString atFirstTick;
    QString afterSwitch;
    actWhenSecurityWindowShows<frmSecurity_LogIn_Small>([&](frmSecurity_LogIn_Small* p) {
        EXPECT_TRUE(p->lblEN->text().isEmpty());
        EXPECT_TRUE(p->Timer1->isActive());
        EXPECT_EQ(p->Timer1->interval(), 500);
        waitForSecurityCondition([p] { return !p->lblEN->text().isEmpty(); });
        atFirstTick = p->lblEN->text();
        layout = "us";
        waitForSecurityCondition([p] { return p->lblEN->text() == "EN"; });
        afterSwitch = p->lblEN->text();
        p->cmdCancel->click();
        // Cancel has to stop the timer, or the hidden window would go on polling the layout.
        EXPECT_FALSE(p->Timer1->isActive());
    });
    EXPECT_FALSE(Login());
    EXPECT_EQ(atFirstTick, "DU");
    EXPECT_EQ(afterSwitch, "EN");
    // A layout nothing is known of leaves the label empty.
    layout.clear();
    actWhenSecurityWindowShows<frmSecurity_LogIn_Small>([&](frmSecurity_LogIn_Small* p) {
        // Longer than the 500 ms interval, so that a tick has passed; read at once, the label
        // would be empty whatever the layout.
        QTest::qWait(600);
        atFirstTick = p->lblEN->text();
        p->cmdCancel->click();
    });
    EXPECT_FALSE(Login());
    EXPECT_EQ(atFirstTick, "");
}

TEST_F(LogInPrompt, PromptOpenIsNotOpenedTwice) {
    // Starts as true so that the test fails unless the inner call really runs and answers false.
    // That call is made while the outer prompt is open and has to return at once; a nested prompt
    // would wait for input that nobody gives.
    bool second = true;
    actWhenSecurityWindowShows<frmSecurity_LogIn_Small>([&](frmSecurity_LogIn_Small* p) {
        LoginPromptOutcome inner;
        second = frmSecurity_LogIn_Small::Prompt(inner);
        p->cmdCancel->click();
    });
    EXPECT_FALSE(GainAccess(Privilege::WS_SPOTSDATABASE));
    EXPECT_FALSE(second);
}

}  // namespace
}  // namespace brivon::test
