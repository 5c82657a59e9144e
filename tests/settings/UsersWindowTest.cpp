// The users window and the new-user window over a copy of the shipped database, offscreen: the
// stored form of a new account, the refusals of the addition, the security switch and its
// administrator rule, deletion and the privileges editor, and the way back to the control panel.
#include <QDir>
#include <QSignalSpy>

#include "core/Properties.h"
#include "settings/SecurityScreensFixture.h"
#include "settings/frmAccRights.h"
#include "settings/frmSecurity_LogIn_Small.h"
#include "settings/frmSecurity_NewUser.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/frmSecurity_UserPrivileges.h"
#include "support/DatabaseLock.h"

namespace brivon::test {
namespace {

// The cases drive the real windows and then check two sides: the list as the grid shows it, and
// the table as the database holds it. The helpers only record failures and go on, so a case that
// cannot continue has to assert for itself.
class UsersWindow : public SecurityScreensFixture {
protected:
    // Opens the window as the control panel does.
    frmAccRights* open() {
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so
        // cannot stand in a method that returns a pointer.
        EXPECT_TRUE(ShellJumps::open(QStringLiteral("frmAccRights")));
        frmAccRights* w = frmAccRights::instance();
        EXPECT_TRUE(w->isVisible());
        return w;
    }
    // Add, answered in the new-user window as a user types.
    enum class Finish { OK, EnterInSecondPassword, Cancel, CloseBox };
    // The action on the new-user window is armed first and the click on Add comes last. The click
    // starts the modal loop, and the poll timer fires inside that loop to fill the boxes and
    // finish the window. With the order reversed, nothing would be there to answer the window.
    void add(frmAccRights* w, const QString& name, const QString& password,
             const QString& password2, Finish finish = Finish::OK) {
        // Names and passwords are captured by copy, since the poll timer goes on holding this
        // action until a window shows and so may keep it longer than this call lasts.
        actWhenSecurityWindowShows<frmSecurity_NewUser>([=](frmSecurity_NewUser* n) {
            EXPECT_TRUE(n->txtUserName->text().isEmpty());
            EXPECT_TRUE(n->txtPassword->text().isEmpty());
            EXPECT_TRUE(n->txtPassword2->text().isEmpty());
            // With the three boxes empty OK must be hidden; the typing below is what brings it up.
            EXPECT_FALSE(n->cmdOK->isVisible());
            EXPECT_EQ(n->txtPassword->echoMode(), QLineEdit::Password);
            EXPECT_EQ(n->txtPassword2->echoMode(), QLineEdit::Password);
            // Typed key by key where the test tool has the keys (ASCII), else entered at once.
            bool ascii = true;
            // One character of 128 or above sends the whole name to insert(): "anna" is typed,
            // "ΜΑΡΊΑ" is inserted.
            for (QChar ch : name) ascii = ascii && ch.unicode() < 128;
            if (ascii)
                QTest::keyClicks(n->txtUserName, name);
            else
                n->txtUserName->insert(name);
            QTest::keyClicks(n->txtPassword, password);
            QTest::keyClicks(n->txtPassword2, password2);
            switch (finish) {
                case Finish::OK:
                    n->cmdOK->click();
                    break;
                case Finish::EnterInSecondPassword:
                    QTest::keyClick(n->txtPassword2, Qt::Key_Return);
                    break;
                case Finish::Cancel:
                    n->cmdCancel->click();
                    break;
                case Finish::CloseBox:
                    n->close();
                    break;
            }
        });
        w->cmdAdd->click();
    }
    // Grid rows count from 1, so the loop includes rowCount(). The names come in the order shown,
    // so comparing with a list checks the sorting as well as the content; an empty grid gives an
    // empty list.
    QStringList listedNames(frmAccRights* w) {
        QStringList names;
        for (int i = 1; i <= w->grdUsers->rowCount(); ++i) names << w->userName(i);
        return names;
    }
    // Gives 0 when no account has this name: the missing value becomes an invalid QVariant, which
    // converts to 0. The deletion cases read that 0 as "gone". The name is matched as the SQL
    // comparison does it, so pass it as it was stored.
    qint64 idOf(const QString& name) {
        return db::scalar(MainConnection(),
                          "SELECT AUID FROM tblSecurityUsers WHERE fldUserName = :n",
                          {{":n", name}})
            .value_or(QVariant())
            .toLongLong();
    }
};

TEST_F(UsersWindow, NewAccountIsStoredHashedWithoutRights) {
    // The capital Z makes the order checked below tell something. By character code "Zoe" (90)
    // would come before "anna" (97), so finding anna first shows that the list sorts without
    // regard to case.
    addUser("Zoe", "zz");
    frmAccRights* w = open();
    EXPECT_EQ(w->grdUsers->columnCaption(2), "Users");
    EXPECT_FALSE(w->grdUsers->isColumnVisible(1));

    add(w, "anna", "secret", "secret");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    db::Query q(MainConnection());
    ASSERT_TRUE(q.prepare("SELECT * FROM tblSecurityUsers WHERE fldUserName = 'anna'") && q.exec());
    ASSERT_TRUE(q.next());
    const QString stored = q.text("fldPassword");
    // Only the prefix that names the hash algorithm is compared; whether the rest is right is left
    // to the Verify calls below.
    EXPECT_TRUE(stored.startsWith("$argon2id$")) << stored.toStdString();
    EXPECT_EQ(q.value("fldAdministrator").toInt(), 0);
    EXPECT_EQ(q.integer("fldMaxSessionTime"), 0);
    // A right is stored in a form such as |STD_RDS|, with an underscore, so a code string without
    // one holds no right of that form.
    EXPECT_FALSE(q.text("fldCodeString").contains("_"));  // no right
    // The account was made with "secret", so a match for "SECRET" shows that letter case does not
    // count when a password is verified. The extra character of "secret!" does count.
    EXPECT_EQ(PasswordStore::Verify("SECRET", stored), PasswordStore::Verdict::Match);
    EXPECT_EQ(PasswordStore::Verify("secret!", stored), PasswordStore::Verdict::Mismatch);
    // Ends the SELECT, which still stands on its row, before the same connection is used for the
    // next addition.
    q.finish();

    // The list is read again, by name, with the new account current; the boxes are empty.
    EXPECT_EQ(listedNames(w), (QStringList{"anna", "Zoe"}));
    EXPECT_EQ(w->userName(w->grdUsers->currentPosition()), "anna");
    frmSecurity_NewUser* n = frmSecurity_NewUser::instance();
    EXPECT_TRUE(n->txtPassword->text().isEmpty());
    EXPECT_TRUE(n->txtPassword2->text().isEmpty());
    EXPECT_FALSE(n->isVisible());
    // The fixture turns the debug log on, so this search covers that file as well as the errors
    // file. Ignoring case also finds the password if it was written in capitals.
    EXPECT_FALSE(logText().contains("secret", Qt::CaseInsensitive));

    // Enter in the second password is OK, and the one window serves again.
    add(w, "bob", "pw", "pw", Finish::EnterInSecondPassword);
    EXPECT_EQ(listedNames(w), (QStringList{"anna", "bob", "Zoe"}));
    // The pointer was taken after the first addition, so equality shows that the window was hidden
    // and used again, not built anew.
    EXPECT_EQ(frmSecurity_NewUser::instance(), n);
}

TEST_F(UsersWindow, AdditionIsRefusedForTakenNamesAndMismatchedPasswords) {
    addUser("Anna", "x");
    addUser("Μαρία", "x");
    struct Case {
        const char* name;
        const char* password;
        const char* password2;
        Finish finish;
        const char* messageKey;  // nullptr: no message
    };
    // Names are compared trimmed and without case: "  anna " meets the stored "Anna", and "ΜΑΡΊΑ"
    // meets "Μαρία", which SQLite's built-in case folding, limited to ASCII, would not find. The
    // two passwords are compared exactly: "Secret" and "secret " both differ from "secret",
    // although verifying a stored password ignores case.
    const Case cases[] = {
        {"ANNA", "a", "a", Finish::OK, "UserExists"},
        {"  anna ", "a", "a", Finish::OK, "UserExists"},
        {"ΜΑΡΊΑ", "a", "a", Finish::OK, "UserExists"},
        {"carl", "secret", "Secret", Finish::OK, "WrongSecondPassword"},
        {"carl", "secret", "secret ", Finish::OK, "WrongSecondPassword"},
        {"carl", "secret", "secret", Finish::Cancel, nullptr},
        {"carl", "secret", "secret", Finish::CloseBox, nullptr},
    };
    frmAccRights* w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        add(w, QString::fromUtf8(c.name), c.password, c.password2, c.finish);
        // A null key expects an empty list, so Cancel and the close box must pass without a
        // message. Comparing the whole list also catches a second box.
        EXPECT_EQ(boxes, c.messageKey ? QStringList{pack(c.messageKey)} : QStringList{});
        // The two accounts added at the start; no case may store a third, so the number holds for
        // each round.
        EXPECT_EQ(userCount(), 2);
        // The next opening starts with three empty boxes.
        frmSecurity_NewUser* n = frmSecurity_NewUser::instance();
        EXPECT_TRUE(n->txtPassword->text().isEmpty());
        EXPECT_TRUE(n->txtPassword2->text().isEmpty());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

TEST_F(UsersWindow, OkOfTheNewUserWindowShowsOnlyWithANameAndBothPasswords) {
    frmSecurity_NewUser* n = frmSecurity_NewUser::instance();
    // The window has to be on show, because isVisible() is false for a button in a hidden window
    // whatever the button's own state.
    n->show();
    struct Case {
        const char* name;
        const char* password;
        const char* password2;
        bool ok;
    };
    // A name of blanks counts as empty, but " a" does not. Passwords "p" and "q" still bring OK
    // up: the button asks only that both are filled, and their difference is refused later, when
    // the addition is tried.
    const Case cases[] = {
        {"", "", "", false},    {"a", "", "", false},     {"a", "p", "", false},
        {"", "p", "p", false},  {"   ", "p", "p", false}, {"a", "p", "q", true},
        {" a", "p", "p", true},
    };
    for (const Case& c : cases) {
        n->txtUserName->setText(c.name);
        n->txtPassword->setText(c.password);
        n->txtPassword2->setText(c.password2);
        EXPECT_EQ(n->cmdOK->isVisible(), c.ok) << '"' << c.name << '"' << c.password << c.password2;
    }
    // Enter in the second password with OK hidden does nothing.
    n->txtUserName->setText("   ");
    // The tag is emptied first, so that the check after the key press sees only what that key
    // press wrote.
    n->setProperty("Tag", QString());
    QTest::keyClick(n->txtPassword2, Qt::Key_Return);
    EXPECT_TRUE(n->isVisible());
    EXPECT_TRUE(WindowTag(n).isEmpty());
    // Enter moves on from the name to the password and from there to the second password.
    n->txtUserName->setFocus();
    QTest::keyClick(n->txtUserName, Qt::Key_Return);
    // Asks the window for its focus widget instead of asking the box hasFocus(), which would also
    // need the window to be the active one.
    EXPECT_EQ(n->focusWidget(), n->txtPassword);
    QTest::keyClick(n->txtPassword, Qt::Key_Return);
    EXPECT_EQ(n->focusWidget(), n->txtPassword2);
    n->hide();
}

TEST_F(UsersWindow, FailedInsertIsReportedAndTheListStaysAsItWas) {
    addUser("Zoe", "zz");
    frmAccRights* w = open();
    // RAISE(ABORT) makes SQLite fail the insert with the given text. The trigger is created after
    // Zoe is added, since it would refuse her row too.
    ASSERT_TRUE(db::Query(MainConnection(),
                          "CREATE TRIGGER refuseUsers BEFORE INSERT ON tblSecurityUsers "
                          "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                    .exec());
    QSignalSpy reads(w->grdUsers, &ui::DataGrid::currentRowChanged);
    add(w, "anna", "Secret9", "Secret9");
    // ASSERT, because the lines below read errors[0]. Exactly one entry also shows that the
    // failure is not reported twice.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("database or disk is full")) << errors[0].toStdString();
    // The report ends with the place of the failure, and the trailing blank is part of the text
    // compared.
    EXPECT_TRUE(errors[0].endsWith("\r\nin Brivon01_Studio.frmAccRights.cmdAdd_Click "));
    EXPECT_FALSE(errors[0].contains("Secret9", Qt::CaseInsensitive));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(userCount(), 1);
    EXPECT_EQ(listedNames(w), QStringList{"Zoe"});
    EXPECT_FALSE(logText().contains("Secret9", Qt::CaseInsensitive));
}

TEST_F(UsersWindow, SecurityNeedsAnAdministratorToBeSwitchedOn) {
    const qint64 dj = addUser("dj", "pw");
    frmAccRights* w = open();
    EXPECT_FALSE(w->chkSecurityON->isChecked());
    // Hidden here so that its being visible after the users window closes can only come from that
    // closing.
    frmGen_ControlPanel::instance()->hide();

    // Ticked without an administrator: refused, the window stays.
    w->chkSecurityON->setChecked(true);
    w->cmdOK->click();
    EXPECT_EQ(boxes, QStringList{pack("NoAdministrator")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(LocalProperties.SecurityEnabled, 0);

    // The close box applies nothing and brings the control panel back.
    w->close();
    // The return of the control panel and the unloading of the users window are checked after a
    // turn of the event loop; the other closings in these cases do the same.
    QApplication::processEvents();
    EXPECT_EQ(LocalProperties.SecurityEnabled, 0);
    EXPECT_TRUE(frmGen_ControlPanel::instance()->isVisible());
    EXPECT_FALSE(frmAccRights::loaded());

    // With the box cleared OK closes even without an administrator.
    w = open();
    boxes.clear();
    w->cmdOK->click();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(frmAccRights::loaded());

    // With an administrator it is switched on and saved at once.
    db::updateRows(MainConnection(), "tblSecurityUsers", {{"fldAdministrator", true}}, "AUID = :k",
                   {{":k", dj}});
    w = open();
    w->chkSecurityON->setChecked(true);
    w->cmdOK->click();
    QApplication::processEvents();
    EXPECT_EQ(LocalProperties.SecurityEnabled, 1);
    EXPECT_FALSE(frmAccRights::loaded());
    // The value in memory is cleared before loading, so the 1 found afterwards must come from what
    // OK saved.
    LocalProperties.SecurityEnabled = 0;
    ASSERT_TRUE(LoadProperties());
    EXPECT_EQ(LocalProperties.SecurityEnabled, 1);
    w = open();
    EXPECT_TRUE(w->chkSecurityON->isChecked());
}

TEST_F(UsersWindow, UnknownAdministratorStateKeepsSecurityOffAndIsReported) {
    addUser("chief", "pw", true);
    frmAccRights* w = open();
    w->chkSecurityON->setChecked(true);
    // Taken only after the account is added and the window is open, since both need the database.
    // From here the question whether an administrator exists fails instead of getting an answer.
    DatabaseLock lock(MainConnection().path());
    ASSERT_TRUE(lock.held()) << lock.answer().toStdString();
    w->cmdOK->click();
    lock.release();
    ASSERT_EQ(errors.size(), 1) << errors.join('|').toStdString();
    EXPECT_TRUE(errors[0].endsWith("\r\nin Brivon01_Studio.frmAccRights.AdministratorExists "));
    // A failed query is not the same as "no administrator": the error is reported, and the
    // NoAdministrator message must not appear.
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(LocalProperties.SecurityEnabled, 0);
    // Once the database answers again, OK goes through.
    w->cmdOK->click();
    EXPECT_EQ(LocalProperties.SecurityEnabled, 1);
}

TEST_F(UsersWindow, DeletionAsksAndProtectsTheLastAdministratorOnlyWhileSecurityIsOn) {
    struct Case {
        const char* what;
        bool security;
        bool secondAdministrator;
        const char* deleted;  // the account the current row shows
        int answer;
        bool gone;
        const char* messageKey;  // nullptr: only the question
    };
    // Both refusals apply only with security on: the last administrator and the logged-in user can
    // each be deleted once it is off. A refusal comes in place of the question, so a refused case
    // expects one box although the answer is set to Yes.
    const Case cases[] = {
        {"last administrator, security off", false, false, "chief", kMsgYes, true, nullptr},
        {"last administrator, security on", true, false, "chief", kMsgYes, false,
         "msgLastAdministrator"},
        {"one of two administrators", true, true, "chief", kMsgYes, true, nullptr},
        {"the logged-in user", true, true, "dj", kMsgYes, false, "msgDeleteCurrentUser"},
        {"the logged-in user, security off", false, false, "dj", kMsgYes, true, nullptr},
        {"another user, answered No", true, false, "guest", kMsgNo, false, nullptr},
        {"another user, answered Yes", true, false, "guest", kMsgYes, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the table directly, past the window's own rules, so that each case starts with
        // just the accounts it adds.
        db::deleteRows(MainConnection(), "tblSecurityUsers", "1 = 1");
        addUser("chief", "pw", true);
        if (c.secondAdministrator) addUser("deputy", "pw", true);
        addUser("dj", "pw", false, "|STD_RDS|");
        addUser("guest", "pw");
        LocalProperties.SecurityEnabled = c.security ? 1 : 0;
        // Set in the cases with security off too, which shows that being the current user protects
        // an account only while security is on.
        CurrentUser().UserName = "dj";
        answer = c.answer;
        boxes.clear();
        frmAccRights* w = open();
        const qint64 before = userCount();
        // The row is looked up by AUID, since the list is sorted by name and its positions change
        // with the accounts of the case.
        w->grdUsers->setCurrentPosition(w->rowOfUser(idOf(c.deleted)));
        w->cmdDelete->click();
        QStringList expected;
        if (c.messageKey)
            expected << pack(c.messageKey);
        else
            expected << pack("ReallyDelete?");
        EXPECT_EQ(boxes, expected);
        EXPECT_EQ(userCount(), c.gone ? before - 1 : before);
        // The count alone would also fit if a wrong account had been deleted; this ties the change
        // to the chosen one.
        EXPECT_EQ(idOf(c.deleted) == 0, c.gone);
        EXPECT_EQ(w->grdUsers->rowCount(), userCount());
        w->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

TEST_F(UsersWindow, EditPrivilegesOpensTheEditorForTheCurrentAccount) {
    frmAccRights* w = open();
    // An empty list opens nothing.
    w->cmdEditPrivileges->click();
    EXPECT_FALSE(frmSecurity_UserPrivileges::loaded());
    w->close();
    QApplication::processEvents();

    const qint64 dj = addUser("dj", "pw");
    addUser("zed", "pw");
    w = open();
    w->grdUsers->setCurrentPosition(w->rowOfUser(dj));
    // Armed before the click on Edit, because the editor is answered from inside that click.
    actWhenSecurityWindowShows<frmSecurity_UserPrivileges>([](frmSecurity_UserPrivileges* e) {
        EXPECT_TRUE(e->lblSecurityUsersHelp->text().endsWith("dj"));
        e->chkPrivAdministrator->setChecked(true);
        e->cmdOK->click();
    });
    w->cmdEditPrivileges->click();
    // No events are processed in between, so the flag must already be stored when the click
    // returns.
    EXPECT_TRUE(db::fromJetBool(*db::scalar(
        MainConnection(), "SELECT fldAdministrator FROM tblSecurityUsers WHERE AUID = :k",
        {{":k", dj}})));
    // The administrator now exists, so security can be switched on.
    w->chkSecurityON->setChecked(true);
    // This window was opened before dj became an administrator, so OK has to look at the accounts
    // when it is clicked, not rely on what held at opening.
    w->cmdOK->click();
    EXPECT_EQ(LocalProperties.SecurityEnabled, 1);
}

// The privileges editor keeps the last administrator's flag while passwords are asked for: OK
// says so and keeps the editor open with nothing written; with security off, or with a second
// administrator, the flag goes.
TEST_F(UsersWindow, TheLastAdministratorKeepsTheFlagWhileSecurityIsOn) {
    struct Case {
        const char* what;
        bool security;
        bool secondAdministrator;
        bool keeps;
    };
    const Case cases[] = {
        {"last administrator, security on", true, false, true},
        {"last administrator, security off", false, false, false},
        {"one of two administrators, security on", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::deleteRows(MainConnection(), "tblSecurityUsers", "1 = 1");
        const qint64 chief = addUser("chief", "pw", true);
        if (c.secondAdministrator) addUser("deputy", "pw", true);
        LocalProperties.SecurityEnabled = c.security ? 1 : 0;
        boxes.clear();
        frmSecurity_UserPrivileges* e = frmSecurity_UserPrivileges::instance();
        e->EditUser(double(chief));
        e->show();
        // If the box started unticked, clearing it would change nothing and the case would prove
        // nothing.
        ASSERT_TRUE(e->chkPrivAdministrator->isChecked());
        e->chkPrivAdministrator->setChecked(false);
        // A second change beside the flag. When the editor refuses, this one must not be stored
        // either, which shows that the whole save is held back.
        e->txtLoginTimeOut->setText("15");
        e->cmdOK->click();
        QApplication::processEvents();
        // Reads the database at each call, so it sees the state after OK. The column name is put
        // in with arg() because SQL parameters can stand only for values.
        const auto stored = [&](const char* column) {
            return db::scalar(MainConnection(),
                              QStringLiteral("SELECT %1 FROM tblSecurityUsers WHERE AUID = :k")
                                  .arg(QLatin1String(column)),
                              {{":k", chief}})
                .value_or(QVariant());
        };
        EXPECT_EQ(db::fromJetBool(stored("fldAdministrator")), c.keeps);
        EXPECT_EQ(stored("fldMaxSessionTime").toInt() == 15, !c.keeps);
        EXPECT_EQ(boxes, c.keeps ? QStringList{pack("msgLastAdministratorFlag")} : QStringList{});
        // loaded() is asked first because instance() makes a window when there is none, as it does
        // at the start of the round.
        EXPECT_EQ(frmSecurity_UserPrivileges::loaded() &&
                      frmSecurity_UserPrivileges::instance()->isVisible(),
                  c.keeps);
        if (frmSecurity_UserPrivileges::loaded()) frmSecurity_UserPrivileges::instance()->close();
        QApplication::processEvents();
    }
    LocalProperties.SecurityEnabled = 0;
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

TEST_F(UsersWindow, ControlPanelOpensItAndItsOkLeadsBack) {
    addUser("chief", "pw", true);
    frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
    panel->show();
    panel->clickLink("imgGoToSecurity");
    QApplication::processEvents();
    ASSERT_TRUE(frmAccRights::loaded());
    frmAccRights* w = frmAccRights::instance();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(listedNames(w), QStringList{"chief"});
    w->cmdOK->click();
    QApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(frmAccRights::loaded());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

// With security on, a user without the administrator right gets the log-in prompt first; the
// administrator who logs in there opens the screen.
TEST_F(UsersWindow, WithSecurityOnTheScreenIsUnlockedByAnAdministratorsLogIn) {
    addUser("chief", "Boss", true);
    addUser("dj", "pw", false, "|STD_RDS|");
    LocalProperties.SecurityEnabled = 1;
    // The user is set directly, without a log-in, with the same rights as the stored dj, so the
    // screen meets a known user who is no administrator.
    CurrentUser().UserName = "dj";
    CurrentUser().CodeString = "|STD_RDS|";
    frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
    panel->show();

    // A wrong password keeps the screen closed.
    actWhenSecurityWindowShows<frmSecurity_LogIn_Small>([](frmSecurity_LogIn_Small* p) {
        p->cboUserName->setCurrentIndex(p->cboUserName->findText("chief"));
        QTest::keyClicks(p->txtPassword, "boss?");
        // The action runs once and nothing in it closes the prompt, so a wrong password has to end
        // the prompt by itself for the checks below to be reached.
        QTest::keyClick(p->txtPassword, Qt::Key_Return);
    });
    panel->clickLink("imgGoToSecurity");
    QApplication::processEvents();
    EXPECT_FALSE(frmAccRights::loaded());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(boxes, QStringList{pack("WrongPassword")});

    actWhenSecurityWindowShows<frmSecurity_LogIn_Small>([](frmSecurity_LogIn_Small* p) {
        p->cboUserName->setCurrentIndex(p->cboUserName->findText("chief"));
        // The stored password is "Boss": "BOSS" differs only in case and opens the screen, while
        // "boss?" above has one character too many.
        QTest::keyClicks(p->txtPassword, "BOSS");
        QTest::keyClick(p->txtPassword, Qt::Key_Return);
    });
    panel->clickLink("imgGoToSecurity");
    QApplication::processEvents();
    ASSERT_TRUE(frmAccRights::loaded());
    EXPECT_TRUE(frmAccRights::instance()->isVisible());
    EXPECT_TRUE(frmAccRights::instance()->chkSecurityON->isChecked());
    EXPECT_FALSE(panel->isVisible());
    // The log-in replaces dj as the current user; it does not just unlock the screen for him.
    EXPECT_EQ(CurrentUser().UserName, "chief");
}

}  // namespace
}  // namespace brivon::test
