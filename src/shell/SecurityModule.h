#pragma once
// The rights check and the logged-in user. Every protected action asks GainAccess for its
// privilege code first; with user security off for the station every code is granted, an
// administrator is granted every code, anybody else needs the code in the rights text of the
// account. A refused code offers the small log-in prompt, through which a user who holds the
// right steps in on the spot.
//
// A log-in lasts at most fldMaxSessionTime minutes of the account (0: no limit); once that has
// passed the user is logged out (ClearUser), checked every second and before each access test.
// UI thread only.

#include <QString>
#include <QVariant>
#include <functional>

namespace brivon::db {
class Connection;
}

namespace brivon {

struct CurrentUserRecord {
    QString UserName;
    bool Administrator = false;
    QString CodeString;
    // The log-in's moment (Clock::msecsSinceEpoch) and its limit in minutes, 0 for none.
    qint64 LoginMs = 0;
    qint32 MaxSessionMinutes = 0;
};
CurrentUserRecord& CurrentUser();

// The privilege codes, in the order the privileges editor writes them.
namespace Privilege {
inline const QString STD_INSTANTJINPROP = QStringLiteral("STD_INSTANTJINPROP");
inline const QString STD_RDS = QStringLiteral("STD_RDS");
inline const QString STD_MINIMIZESTUDIO = QStringLiteral("STD_MINIMIZESTUDIO");
inline const QString STD_EXITSTUDIO = QStringLiteral("STD_EXITSTUDIO");
inline const QString STD_CANCHANGETRACKS = QStringLiteral("STD_CANCHANGETRACKS");
inline const QString STD_DELETEPROBLEMS = QStringLiteral("STD_DELETEPROBLEMS");
inline const QString STD_ACCESSDIRECTFILES = QStringLiteral("STD_ACCESSDIRECTFILES");
inline const QString WS_SONGSDATABASE = QStringLiteral("WS_SONGSDATABASE");
inline const QString WS_SPOTSDATABASE = QStringLiteral("WS_SPOTSDATABASE");
inline const QString WS_JINGLESDATABASE = QStringLiteral("WS_JINGLESDATABASE");
inline const QString WS_SWEEPERSDATABASE = QStringLiteral("WS_SWEEPERSDATABASE");
inline const QString WS_VOICETRACKSDATABASE = QStringLiteral("WS_VOICETRACKSDATABASE");
inline const QString WS_EVENTSDATABASE = QStringLiteral("WS_EVENTSDATABASE");
inline const QString WS_BLOCKS = QStringLiteral("WS_BLOCKS");
inline const QString WS_CLOCKS = QStringLiteral("WS_CLOCKS");
inline const QString WS_GENERALMUSICRULES = QStringLiteral("WS_GENERALMUSICRULES");
inline const QString WS_REBROADCASTSCHEDULE = QStringLiteral("WS_REBROADCASTSCHEDULE");
inline const QString WS_PLAYLISTS = QStringLiteral("WS_PLAYLISTS");
inline const QString USR_ADMINISTRATOR = QStringLiteral("USR_ADMINISTRATOR");
}  // namespace Privilege

bool GainAccess(QString code);
bool Login();
void ClearUser();

// The test of GainAccess without the log-in offer.
bool AccessTest(const QString& code);

// What the small log-in prompt hands back once it is hidden: its tag ("1" OK, "2" Cancel), the
// position of the chosen name (-1 for none), that account's AUID and the typed password (which
// the prompt has already removed from its box; Login wipes this copy after use).
struct LoginPromptOutcome {
    QString tag;
    int listIndex = -1;
    QVariant userKey;
    QString password;
};
// Shows the prompt modally and fills the outcome; false when there is no prompt to show.
using LoginPrompt = std::function<bool(LoginPromptOutcome& outcome)>;
// The prompt window of the users area, wired in by the program's entry point. Without one,
// Login reports that the window is not there and refuses.
void setLoginPrompt(LoginPrompt prompt);

// The password check of both log-ins (the prompt's and the login window's). On a match the
// account becomes the current user and a plain-text password of older data is replaced by its
// hash. The typed password is wiped.
enum class UserCheck { Accepted, NoSuchUser, WrongPassword };
UserCheck VerifyUser(db::Connection& connection, const QVariant& userKey, QString& typedPassword);

// Replaces every plain-text password of older data by its hash, so that none stays readable in
// the database until its user logs in; a log-in checks the hash just as it checked the text. The
// number of accounts changed; a failure is raised (std::runtime_error) and leaves the rest as
// they were.
int HashPlainTextPasswords(db::Connection& connection);

// The session limit: true (and the user logged out) when the current log-in has lasted longer
// than its account allows.
bool CheckSessionTimeOut();

// Told after every change of the current user (log-in, log-out, time-out).
void setCurrentUserListener(std::function<void()> listener);

}  // namespace brivon
