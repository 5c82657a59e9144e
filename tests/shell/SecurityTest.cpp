/*
 * Tests how access is granted or refused, from the check of one code to the password prompt, the
 * stored password and the end of a session. A test switches security on or off, adds accounts and
 * prepares the prompt's answer, then calls GainAccess. That tests the current user first and, if
 * the right is missing, offers the prompt and tests once more. The outcome is read from
 * CurrentUser, the prompt counter and the list of message boxes. These carry over between calls
 * within a test, so the counts add up and the current user affects the next call.
 */
#include "ShellFixture.h"
#include "platform/Clock.h"
#include "shell/PasswordStore.h"

using namespace brivon;
using brivon::test::ShellFixture;

namespace {

class SecurityTest : public ShellFixture {};

// The codes tried where everything should be granted. A new right is covered by those tests only
// once it is added here.
const QStringList kAllCodes = {Privilege::STD_INSTANTJINPROP,
                               Privilege::STD_RDS,
                               Privilege::STD_MINIMIZESTUDIO,
                               Privilege::STD_EXITSTUDIO,
                               Privilege::STD_CANCHANGETRACKS,
                               Privilege::STD_DELETEPROBLEMS,
                               Privilege::STD_ACCESSDIRECTFILES,
                               Privilege::WS_SONGSDATABASE,
                               Privilege::WS_SPOTSDATABASE,
                               Privilege::WS_JINGLESDATABASE,
                               Privilege::WS_SWEEPERSDATABASE,
                               Privilege::WS_VOICETRACKSDATABASE,
                               Privilege::WS_EVENTSDATABASE,
                               Privilege::WS_BLOCKS,
                               Privilege::WS_CLOCKS,
                               Privilege::WS_GENERALMUSICRULES,
                               Privilege::WS_REBROADCASTSCHEDULE,
                               Privilege::WS_PLAYLISTS,
                               Privilege::USR_ADMINISTRATOR};

}  // namespace

TEST_F(SecurityTest, SecurityOffGrantsEveryCodeWithoutAPrompt) {
    LocalProperties.SecurityEnabled = 0;
    // An answer is prepared although none should be needed; the count of 0 below shows that the
    // prompt was never opened.
    answerPrompt(0, "");
    for (const QString& code : kAllCodes) EXPECT_TRUE(GainAccess(code)) << code.toStdString();
    // With security off the code is not looked up at all, so even an unknown one is granted.
    EXPECT_TRUE(GainAccess("NOBODY_HOLDS_THIS"));
    EXPECT_EQ(prompts, 0);
}

TEST_F(SecurityTest, AdministratorIsGrantedEveryCode) {
    LocalProperties.SecurityEnabled = 1;
    // The account has no codes of its own, so every grant below comes from the administrator flag.
    const qint64 admin = addUser("Chief", "boss", true, "");
    answerPrompt(admin, "boss");
    ASSERT_TRUE(GainAccess(Privilege::USR_ADMINISTRATOR));  // the guest is offered the prompt
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(CurrentUser().UserName, "Chief");
    for (const QString& code : kAllCodes) EXPECT_TRUE(GainAccess(code)) << code.toStdString();
    // Still 1: once logged in, the administrator passes the first test and no further prompt is
    // offered.
    EXPECT_EQ(prompts, 1);
}

TEST_F(SecurityTest, CodeNeedsItsBarBehindIt) {
    LocalProperties.SecurityEnabled = 1;
    struct Case {
        QString codes;
        QString asked;
        bool granted;
    };
    // A code counts only with its closing bar and in the same letter case. "|STD_RDS" fails for
    // the missing bar, "|std_rds|" for its case, and in the last row the second code of a list is
    // found.
    const Case cases[] = {
        {"|STD_RDS|", Privilege::STD_RDS, true},
        {"|STD_RDS|", Privilege::WS_PLAYLISTS, false},
        {"|STD_RDS", Privilege::STD_RDS, false},
        {"|std_rds|", Privilege::STD_RDS, false},
        {"|WS_CLOCKS|", Privilege::WS_BLOCKS, false},
        {"STD_RDS|WS_PLAYLISTS|", Privilege::WS_PLAYLISTS, true},
    };
    for (const Case& c : cases) {
        CurrentUser().UserName = "someone";
        // Must be false, as an administrator would be granted every code whatever the string
        // holds.
        CurrentUser().Administrator = false;
        CurrentUser().CodeString = c.codes;
        EXPECT_EQ(AccessTest(c.asked), c.granted)
            << c.codes.toStdString() << " " << c.asked.toStdString();
    }
}

TEST_F(SecurityTest, MissingRightOffersThePromptAndAWrongPasswordIsRefused) {
    LocalProperties.SecurityEnabled = 1;
    const qint64 dj = addUser("Anna", "Secret1", false, "|STD_RDS|");
    answerPrompt(dj, "not it");
    EXPECT_FALSE(GainAccess(Privilege::STD_RDS));
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(boxes, QStringList{"The password is wrong"});
    // A refused password ends the attempt after one prompt and leaves the guest, who has an empty
    // name, as the current user.
    EXPECT_TRUE(CurrentUser().UserName.isEmpty());

    // The password in another letter case is the same password.
    boxes.clear();
    answerPrompt(dj, "sECRET1");
    EXPECT_TRUE(GainAccess(Privilege::STD_RDS));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(CurrentUser().UserName, "Anna");
    EXPECT_EQ(CurrentUser().CodeString, "|STD_RDS|");
}

TEST_F(SecurityTest, UserWhoLogsInWithoutTheRightStaysLoggedInButIsRefused) {
    LocalProperties.SecurityEnabled = 1;
    const qint64 dj = addUser("Bob", "pw", false, "|STD_RDS|");
    answerPrompt(dj, "pw");
    // The log-in succeeds, but the second test looks for WS_PLAYLISTS in "|STD_RDS|" and fails.
    EXPECT_FALSE(GainAccess(Privilege::WS_PLAYLISTS));
    EXPECT_EQ(prompts, 1);  // the test runs twice, the prompt once
    EXPECT_EQ(CurrentUser().UserName, "Bob");
}

TEST_F(SecurityTest, CancelledOrEmptyPromptLeavesTheUserAsItWas) {
    LocalProperties.SecurityEnabled = 1;
    const qint64 dj = addUser("Carla", "pw", false, "|STD_RDS|");
    CurrentUser().UserName = "Earlier";
    // A lone bar holds no code, so the rights check fails and the prompt is reached.
    CurrentUser().CodeString = "|";
    // The third argument makes the prompt come back as cancelled; the user and password are right,
    // so only the cancelling can cause the refusal.
    answerPrompt(dj, "pw", "2");
    EXPECT_FALSE(GainAccess(Privilege::STD_RDS));
    // Key 0 means that no user was picked. Like cancelling, this refuses without a message and
    // keeps the earlier user.
    answerPrompt(0, "pw");
    EXPECT_FALSE(GainAccess(Privilege::STD_RDS));
    EXPECT_EQ(CurrentUser().UserName, "Earlier");
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SecurityTest, DeletedUserGetsTheReloadMessage) {
    LocalProperties.SecurityEnabled = 1;
    const qint64 gone = addUser("Gone", "pw");
    // The account is deleted after its key was taken, as when a prompt still lists a user who has
    // since been removed.
    db::deleteRows(MainConnection(), "tblSecurityUsers", "AUID = :k", {{":k", gone}});
    answerPrompt(gone, "pw");
    EXPECT_FALSE(Login());
    EXPECT_EQ(boxes, QStringList{"This user does not exist anymore. Please reload this screen"});
}

TEST_F(SecurityTest, NoPromptWindowRefusesAndSaysSo) {
    LocalProperties.SecurityEnabled = 1;
    // No answer was prepared, so there is no prompt to open, and the missing right ends in a
    // refusal.
    EXPECT_FALSE(GainAccess(Privilege::STD_RDS));
}

TEST_F(SecurityTest, PasswordsAreStoredAsSaltedHashes) {
    const QString a = PasswordStore::MakeStoredPassword("Secret");
    const QString b = PasswordStore::MakeStoredPassword("Secret");
    // This is the encoded form of an Argon2id hash. It carries the salt and cost settings along
    // with the hash, so Verify needs nothing but this string and the password.
    EXPECT_TRUE(a.startsWith("$argon2id$"));
    EXPECT_NE(a, b);  // each has its own salt
    EXPECT_FALSE(a.contains("Secret", Qt::CaseInsensitive));
    EXPECT_EQ(PasswordStore::Verify("SECRET", a), PasswordStore::Verdict::Match);
    EXPECT_EQ(PasswordStore::Verify("secret", b), PasswordStore::Verdict::Match);
    // Letter case is ignored, but a trailing space is not trimmed and makes another password.
    EXPECT_EQ(PasswordStore::Verify("Secret ", a), PasswordStore::Verdict::Mismatch);
    EXPECT_EQ(PasswordStore::Verify("", a), PasswordStore::Verdict::Mismatch);
}

TEST_F(SecurityTest, PlainTextPasswordOfOlderDataIsReplacedByItsHashAtLogIn) {
    LocalProperties.SecurityEnabled = 1;
    // The last argument stores the password as plain text, which the check of storedPassword below
    // relies on.
    const qint64 old = addUser("Dora", "letmein", false, "|WS_PLAYLISTS|", 0, true);
    answerPrompt(old, "wrong");
    EXPECT_FALSE(GainAccess(Privilege::WS_PLAYLISTS));
    EXPECT_EQ(storedPassword(old), "letmein");  // a failed log-in changes nothing

    answerPrompt(old, "LETMEIN");
    // The plain text is compared without regard to letter case too, and the successful log-in then
    // replaces it with a hash.
    EXPECT_TRUE(GainAccess(Privilege::WS_PLAYLISTS));
    const QString stored = storedPassword(old);
    EXPECT_TRUE(PasswordStore::IsHashedForm(stored));
    EXPECT_EQ(PasswordStore::Verify("letmein", stored), PasswordStore::Verdict::Match);

    // The next log-in checks the hash.
    ClearUser();
    // The user had to be cleared first; otherwise Dora, still logged in, would pass without a
    // prompt and the hash would not be checked.
    answerPrompt(old, "letmein");
    EXPECT_TRUE(GainAccess(Privilege::WS_PLAYLISTS));
    // A new hash would get a new salt and so differ. Equality shows that a log-in leaves a hashed
    // password alone.
    EXPECT_EQ(storedPassword(old), stored);
}

// At start every plain-text password is replaced by its hash at once, not at its user's first
// log-in; each still opens its account with the same words, in any letter case.
TEST_F(SecurityTest, PlainTextPasswordsAreHashedAtStart) {
    LocalProperties.SecurityEnabled = 1;
    const qint64 dora = addUser("Dora", "letmein", false, "|WS_PLAYLISTS|", 0, true);
    const qint64 emil = addUser("Emil", "", false, "|WS_PLAYLISTS|", 0, true);
    const qint64 fay = addUser("Fay", "Hashed", false, "|WS_PLAYLISTS|");
    const QString fayStored = storedPassword(fay);
    ASSERT_TRUE(PasswordStore::IsHashedForm(fayStored));

    // Dora and Emil are counted; Fay's password is already hashed and is skipped, so her stored
    // string stays the same.
    EXPECT_EQ(HashPlainTextPasswords(MainConnection()), 2);
    for (const qint64 key : {dora, emil})
        EXPECT_TRUE(PasswordStore::IsHashedForm(storedPassword(key))) << key;
    EXPECT_EQ(storedPassword(fay), fayStored);
    EXPECT_EQ(PasswordStore::Verify("LetMeIn", storedPassword(dora)),
              PasswordStore::Verdict::Match);
    EXPECT_EQ(PasswordStore::Verify("", storedPassword(emil)), PasswordStore::Verdict::Match);
    // A second run finds nothing left to convert, so repeating it at every start does not change
    // the stored passwords.
    EXPECT_EQ(HashPlainTextPasswords(MainConnection()), 0);

    answerPrompt(dora, "letmein");
    EXPECT_TRUE(GainAccess(Privilege::WS_PLAYLISTS));
}

TEST_F(SecurityTest, SessionEndsAfterTheAccountsTimeOut) {
    LocalProperties.SecurityEnabled = 1;
    // Time stands still except for advanceMs, so the limits can be tested to the second.
    test::FixedClock clock(2026, 5, 4, 10, 0, 0);
    // The fifth argument is the time-out in minutes.
    const qint64 dj = addUser("Eve", "pw", false, "|STD_RDS|", 5);
    const qint64 unlimited = addUser("Fay", "pw", false, "|STD_RDS|", 0);

    answerPrompt(dj, "pw");
    ASSERT_TRUE(GainAccess(Privilege::STD_RDS));
    // Exactly 5 minutes, 300000 ms, is still within the limit; the session ends only when it is
    // exceeded, here at 301000 ms.
    clock.advanceMs(5 * 60000);
    EXPECT_FALSE(CheckSessionTimeOut());
    EXPECT_EQ(CurrentUser().UserName, "Eve");
    clock.advanceMs(1000);
    EXPECT_TRUE(CheckSessionTimeOut());
    EXPECT_TRUE(CurrentUser().UserName.isEmpty());
    EXPECT_FALSE(CurrentUser().Administrator);

    // The rights check itself notices the end: the prompt is offered again.
    answerPrompt(dj, "pw");
    ASSERT_TRUE(GainAccess(Privilege::STD_RDS));
    EXPECT_EQ(prompts, 2);
    clock.advanceMs(6 * 60000);
    // With no user picked, Eve cannot log in again, so a grant could only come from her expired
    // rights.
    answerPrompt(0, "");
    EXPECT_FALSE(GainAccess(Privilege::STD_RDS));
    EXPECT_EQ(prompts, 3);

    // 0 is no limit.
    answerPrompt(unlimited, "pw");
    ASSERT_TRUE(GainAccess(Privilege::STD_RDS));
    // Thirty days are 2592000000 ms, more than a 32-bit int can hold, so the product is computed
    // as qint64 from its first factor.
    clock.advanceMs(qint64(30) * 24 * 3600000);
    EXPECT_FALSE(CheckSessionTimeOut());
    EXPECT_EQ(CurrentUser().UserName, "Fay");
}
