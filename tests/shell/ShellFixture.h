#pragma once
// A program folder with the shipped databases, the station's main database and the station list
// open on the named connections, boxes recorded instead of shown, and user accounts made the way
// the user editors make them.

#include <gtest/gtest.h>

#include <QStringList>

#include "core/AppInfo.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "shell/PasswordStore.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "support/ShellGlobals.h"
#include "support/TestEnvironment.h"

namespace brivon::test {

class ShellFixture : public ::testing::Test {
protected:
    ShellGlobals m_globals;  // first: put back after everything else is gone

    void SetUp() override {
        TestEnvironment::clearSettings();
        App::setPath(folder.path());
        ASSERT_TRUE(MainConnection().open(mainDatabasePath(folder.path()), uiConnectionOptions()));
        ASSERT_TRUE(
            StationsConnection().open(stationsListPath(folder.path()), uiConnectionOptions()));
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return kMsgOk;
        });
        setProgramEndHandler([this](int) { ++ends; });
        auto& dict = LanguageDictionary::instance();
        dict.clear();
        dict.add("WrongPassword", "The password is wrong");
        dict.add("MustEnterUserPass", "Please choose a user and type the password");
        dict.add("ThisComputer", "This Computer");
        dict.add("lblGuest", "Guest");
        dict.add("cmdControlPanel", "Control Panel");
        LocalProperties = LocalPropertiesRecord{};
        setGeneralDefaults(GenProperties);
        ClearUser();
        setLoginPrompt({});
        ShellJumps::clear();
    }
    void TearDown() override {
        ClearUser();
        closeAllConnections();
    }

    // An account as the user editors store it; `storedPassword` as is when given (older data).
    qint64 addUser(const QString& name, const QString& password, bool administrator = false,
                   const QString& codes = "|", int maxSession = 0, bool plainText = false) {
        qint64 id = 0;
        EXPECT_TRUE(db::insertRow(
            MainConnection(), "tblSecurityUsers",
            {{"fldUserName", name},
             {"fldPassword", plainText ? password : PasswordStore::MakeStoredPassword(password)},
             {"fldAdministrator", administrator},
             {"fldCodeString", codes},
             {"fldMaxSessionTime", maxSession}},
            &id));
        return id;
    }
    QString storedPassword(qint64 id) {
        return db::scalar(MainConnection(),
                          "SELECT fldPassword FROM tblSecurityUsers WHERE AUID = :k", {{":k", id}})
            .value_or(QVariant())
            .toString();
    }
    // The small prompt as a user answers it.
    void answerPrompt(qint64 userKey, const QString& password, const QString& tag = "1") {
        setLoginPrompt([=, this](LoginPromptOutcome& o) {
            ++prompts;
            o.tag = tag;
            o.listIndex = userKey == 0 ? -1 : 0;
            o.userKey = userKey;
            o.password = password;
            return true;
        });
    }

    TempProgramFolder folder;
    QStringList boxes;
    int ends = 0;
    int prompts = 0;
};

}  // namespace brivon::test
