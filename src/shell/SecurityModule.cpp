/*
 * Holds one current-user record for the whole process and answers access questions from it. A
 * request runs from GainAccess to AccessTest; when that refuses, Login passes the prompt's outcome
 * to VerifyUser, which fills the record, and AccessTest decides again. The same record drives the
 * session limit: VerifyUser starts a timer that calls CheckSessionTimeOut, and ClearUser empties
 * the record and stops it. Record, prompt, listener and timer are function statics without a lock,
 * shared by all of these functions.
 */
#include "shell/SecurityModule.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "shell/PasswordStore.h"

namespace brivon {

namespace {

constexpr const char* kGainAccess = "in Brivon01_Studio.General.GainAccess ";
constexpr const char* kLogin = "in Brivon01_Studio.General.Login ";
constexpr const char* kClearUser = "in Brivon01_Studio.General.ClearUser ";

LoginPrompt& loginPrompt() {
    static LoginPrompt prompt;
    return prompt;
}

std::function<void()>& userListener() {
    static std::function<void()> listener;
    return listener;
}

void tellListener() {
    if (userListener()) userListener()();
}

// The QPointer turns null when the application object deletes the timer, its child, so
// watchSession then makes a new one instead of touching a dead one.
QPointer<QTimer>& sessionTimer() {
    static QPointer<QTimer> timer;
    return timer;
}

// One timer is made on first need and then only stopped and restarted, so its timeout is connected
// once. Without an application object nothing is started, and the limit is then applied only where
// CheckSessionTimeOut is called directly, as AccessTest does.
void watchSession(bool on) {
    QPointer<QTimer>& timer = sessionTimer();
    if (!on) {
        if (timer) timer->stop();
        return;
    }
    if (!timer) {
        if (!QCoreApplication::instance()) return;
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, [] { CheckSessionTimeOut(); });
    }
    timer->start();
}

}  // namespace

CurrentUserRecord& CurrentUser() {
    static CurrentUserRecord user;
    return user;
}

bool AccessTest(const QString& code) {
    // Comes before the record is read, so a log-in that ran out since the last timer tick no
    // longer grants anything.
    CheckSessionTimeOut();
    if (LocalProperties.SecurityEnabled == 0) return true;
    const CurrentUserRecord& user = CurrentUser();
    if (user.Administrator) return true;
    // The bar ends the code, so a code that merely begins a longer one does not match it. The text
    // "WS_BLOCKS|STD_RDS|" grants STD_RDS; without the last bar it would not, so the rights text
    // must end every code with one.
    return user.CodeString.contains(code + QLatin1Char('|'), Qt::CaseSensitive);
}

bool GainAccess(QString code) {
    // Stays false when something inside guarded fails, so an error counts as a refusal.
    bool granted = false;
    guarded(kGainAccess, [&] {
        if (AccessTest(code)) {
            granted = true;
            return;
        }
        if (!Login()) return;
        // A good log-in is not yet a grant: the new user may lack the code too. That user stays
        // the current one even when this second test refuses.
        granted = AccessTest(code);
    });
    return granted;
}

bool Login() {
    bool result = false;
    // Declared outside the guarded block so that the wipe at the end reaches the password on every
    // path, including a cancelled prompt that never gets to VerifyUser.
    LoginPromptOutcome outcome;
    guarded(kLogin, [&] {
        if (!loginPrompt()) throw std::runtime_error("The log-in window is not there");
        if (!loginPrompt()(outcome)) return;
        // No chosen name counts as a cancel: both leave without a message and keep the current
        // user.
        if (outcome.listIndex < 0 || outcome.tag == QLatin1String("2")) return;
        switch (VerifyUser(MainConnection(), outcome.userKey, outcome.password)) {
            case UserCheck::NoSuchUser:
                Message(
                    QStringLiteral("This user does not exist anymore. Please reload this screen"));
                return;
            case UserCheck::WrongPassword:
                Message(LangText(QStringLiteral("WrongPassword")));
                return;
            case UserCheck::Accepted:
                result = true;
                return;
        }
    });
    PasswordStore::Wipe(outcome.password);
    return result;
}

void ClearUser() {
    guarded(kClearUser, [] {
        CurrentUserRecord& user = CurrentUser();
        user.UserName.clear();
        user.CodeString.clear();
        user.Administrator = false;
        // Zero marks that nobody is logged in; CheckSessionTimeOut then returns at once, so a
        // listener that tests access after a time-out does not start a second log-out.
        user.LoginMs = 0;
        user.MaxSessionMinutes = 0;
        watchSession(false);
    });
    // Told last, so the listener reads the emptied record.
    tellListener();
}

UserCheck VerifyUser(db::Connection& connection, const QVariant& userKey, QString& typedPassword) {
    // The destructor wipes the caller's own string on each way out, the thrown errors included.
    // Callers cannot use the password again after this call.
    struct WipeOnExit {
        QString& text;
        ~WipeOnExit() { PasswordStore::Wipe(text); }
    } wipe{typedPassword};

    db::Query q(connection);
    if (!q.prepare(QStringLiteral("SELECT AUID, fldUserName, fldPassword, fldAdministrator, "
                                  "fldCodeString, fldMaxSessionTime FROM tblSecurityUsers "
                                  "WHERE AUID = :key")) ||
        !q.exec({{QStringLiteral(":key"), userKey}}))
        throw std::runtime_error(q.error().toStdString());
    if (!q.next()) return UserCheck::NoSuchUser;

    const qint64 key = q.integer(QStringLiteral("AUID"));
    const QString userName = q.text(QStringLiteral("fldUserName"));
    const QString stored = q.text(QStringLiteral("fldPassword"));
    const bool administrator = q.boolean(QStringLiteral("fldAdministrator"));
    const QString codes = q.text(QStringLiteral("fldCodeString"));
    const qint64 limit = q.integer(QStringLiteral("fldMaxSessionTime"));
    // Every column is already copied, so the read is closed before the same table may be updated
    // below.
    q.finish();

    const PasswordStore::Verdict verdict = PasswordStore::Verify(typedPassword, stored);
    if (verdict == PasswordStore::Verdict::Mismatch) return UserCheck::WrongPassword;
    if (verdict == PasswordStore::Verdict::MatchLegacy) {
        // The plain text of older data is replaced at its first good use.
        guarded("in Brivon01_Studio.General.VerifyUser ", [&] {
            QString error;
            if (db::updateRows(connection, QStringLiteral("tblSecurityUsers"),
                               {{QStringLiteral("fldPassword"),
                                 PasswordStore::MakeStoredPassword(typedPassword)}},
                               QStringLiteral("AUID = :key"), {{QStringLiteral(":key"), key}},
                               &error) < 0)
                throw std::runtime_error(
                    QStringLiteral("The password of user %1 could not be stored in its hashed "
                                   "form: %2")
                        .arg(userName, error)
                        .toStdString());
        });
    }

    // Reached only after a match, so a failed attempt leaves the previous user logged in.
    CurrentUserRecord& user = CurrentUser();
    user.UserName = userName;
    user.Administrator = administrator;
    user.CodeString = codes;
    user.LoginMs = Clock::msecsSinceEpoch();
    // Clamped in 64 bits before the narrowing, so a huge stored value cannot wrap. A limit of -5
    // becomes 0, which means no limit; 30 stays 30.
    user.MaxSessionMinutes = static_cast<qint32>(std::clamp<qint64>(limit, 0, 5256000));
    // The record is complete before the timer and the listener, since both read it.
    watchSession(user.MaxSessionMinutes > 0);
    tellListener();
    return UserCheck::Accepted;
}

int HashPlainTextPasswords(db::Connection& connection) {
    // The rows are collected first and updated after the query's block has closed, so the table is
    // not changed while it is being read. Values already in hashed form are left out, which makes
    // a repeated run harmless.
    QList<std::pair<qint64, QString>> plain;
    {
        db::Query q(connection);
        if (!q.prepare(QStringLiteral("SELECT AUID, fldPassword FROM tblSecurityUsers")) ||
            !q.exec())
            throw std::runtime_error(q.error().toStdString());
        while (q.next()) {
            QString stored = q.text(QStringLiteral("fldPassword"));
            if (!PasswordStore::IsHashedForm(stored))
                plain.append({q.integer(QStringLiteral("AUID")), stored});
        }
    }
    int changed = 0;
    for (auto& [key, stored] : plain) {
        // Verify compares a plain value in capitals, and the hash is of the capitals: any text
        // that matched the plain value matches its hash.
        const QString hashed = PasswordStore::MakeStoredPassword(stored);
        PasswordStore::Wipe(stored);
        QString error;
        // A failure stops the loop at this account. Those before it keep their new hashes, and a
        // later run picks up the others.
        if (db::updateRows(connection, QStringLiteral("tblSecurityUsers"),
                           {{QStringLiteral("fldPassword"), hashed}}, QStringLiteral("AUID = :key"),
                           {{QStringLiteral(":key"), key}}, &error) < 0)
            throw std::runtime_error(
                QStringLiteral("The plain-text password of account %1 could not be replaced by "
                               "its hash: %2")
                    .arg(key)
                    .arg(error)
                    .toStdString());
        ++changed;
    }
    return changed;
}

// With a limit of 30 minutes the log-in may last 1800000 ms: at exactly that age it still holds,
// one millisecond later it is cleared. The product is taken in 64 bits because the largest limit,
// 5256000 minutes, gives 315360000000 ms.
bool CheckSessionTimeOut() {
    const CurrentUserRecord& user = CurrentUser();
    if (user.MaxSessionMinutes <= 0 || user.LoginMs == 0) return false;
    const qint64 limitMs = qint64(user.MaxSessionMinutes) * 60000;
    if (Clock::msecsSinceEpoch() - user.LoginMs <= limitMs) return false;
    ClearUser();
    return true;
}

// An empty function is accepted and takes the prompt away again.
void setLoginPrompt(LoginPrompt prompt) { loginPrompt() = std::move(prompt); }

void setCurrentUserListener(std::function<void()> listener) {
    userListener() = std::move(listener);
}

}  // namespace brivon
