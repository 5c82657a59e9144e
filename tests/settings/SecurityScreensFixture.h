#pragma once
// The users screens' cases: the shell's fixture (a program folder with the shipped databases open,
// message boxes recorded) with the shipped English pack loaded, boxes answered with `answer`,
// errors caught from the error window, the users screens installed as the studio installs them,
// and a helper that acts on a modal window once it shows.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Windows.h"
#include "platform/ui/KeyboardLayout.h"
#include "settings/SecurityScreensInstall.h"
#include "shell/ShellFixture.h"
#include "support/TopWindows.h"

namespace brivon::test {

// Acts on the first visible top-level window of type W, polling from the event loop, so that it
// runs inside the modal loop that shows the window.
template <class W>
void actWhenSecurityWindowShows(std::function<void(W*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* w = qobject_cast<W*>(top);
            if (!w || !w->isVisible()) continue;
            poll->stop();
            poll->deleteLater();
            act(w);
            return;
        }
    });
    poll->start();
}

// Waits, running the event loop, until `done` holds or `ms` have passed.
inline bool waitForSecurityCondition(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QTest::qWait(10);
    return done();
}

class SecurityScreensFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        LoadLanguage(QStringLiteral("English"));
        GenProperties.SuppressErrors = 0;
        // The debug file is written too, so that a case can look for what must never be in it.
        GenProperties.KeepBroadcastLog = 1;
        GenProperties.LogDebugInfo = 1;
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return r.buttons == MsgButtons::Ok ? kMsgOk : answer;
        });
        setErrorWindowHandler([this](const QString& text) { errors << text; });
        setKeyboardLayoutProvider({});
        InstallSecurityScreens();
    }
    void TearDown() override {
        setKeyboardLayoutProvider({});
        // A window may own another top-level window, which goes with it.
        deleteTopLevelWindows(isProgramWindow);
        QApplication::processEvents();
        ShellFixture::TearDown();
    }

    QString pack(const char* key) const { return LangText(QLatin1String(key)); }
    qint64 userCount() {
        return db::count(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM tblSecurityUsers"));
    }
    // Everything the day's log files hold, to look for what must never be written.
    QString logText() const {
        QString all;
        for (const QString& path :
             {ErrorsFile(QDate::currentDate()), DebugFile(QDate::currentDate())}) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly)) all += QString::fromUtf8(f.readAll());
        }
        return all;
    }

    int answer = kMsgYes;
    QStringList errors;
};

}  // namespace brivon::test
