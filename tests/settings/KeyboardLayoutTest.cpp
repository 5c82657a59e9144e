// The keyboard layout indicator on a real X server: an Xvfb display of this test's own with the
// layouts us,de set by setxkbmap, XKB's group switched over xcb-xkb, read by the layout reader,
// by the program's own X11 connection (a second run of this program on the xcb platform) and on
// the prompt's label.
#include <xcb/xcb.h>
// The C header names a member `explicit`, a C++ keyword.
#define explicit explicit_member
#include <xcb/xkb.h>
#undef explicit

#include <QGuiApplication>
#include <QProcess>
#include <cstdio>
#include <cstdlib>

#include "settings/SecurityScreensFixture.h"
#include "settings/frmSecurity_LogIn_Small.h"

namespace brivon::test {
namespace {

// The second run: with BRIVON_TEST_XKB_PROGRAM_DISPLAY set, this program starts on the xcb
// platform of $DISPLAY, prints what KeyboardLayoutName answers there and ends before the tests.
const bool kProgramDisplayRan = [] {
    if (qEnvironmentVariableIsEmpty("BRIVON_TEST_XKB_PROGRAM_DISPLAY")) return false;
    static int argc = 1;
    static char name[] = "layout";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    std::printf("layout=%s\n", KeyboardLayoutName().toLatin1().constData());
    std::fflush(stdout);
    std::_Exit(0);
}();

// An Xvfb server on the first free display, ended with the object.
class XvfbServer {
public:
    XvfbServer() {
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                         // Without it the server starts afresh, dropping the keymap, whenever
                         // its last client (setxkbmap) leaves.
                         QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("640x480x24")});
        if (!m_process.waitForStarted(10000)) return;
        QByteArray said;
        while (!said.contains('\n') && m_process.waitForReadyRead(15000))
            said += m_process.readAllStandardOutput();
        bool ok = false;
        const int number = said.trimmed().toInt(&ok);
        if (ok) m_display = QStringLiteral(":%1").arg(number);
    }
    ~XvfbServer() { stop(); }
    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    QString display() const { return m_display; }
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    QString m_display;
};

int setxkbmap(const QString& display, const QString& layouts) {
    return QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-display"), display,
                                                           QStringLiteral("-layout"), layouts});
}

// Locks XKB's group of the core keyboard, as a group-switch key does.
bool lockGroup(const QString& display, int group) {
    const QByteArray name = display.toLatin1();
    xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
    bool ok = xcb_connection_has_error(c) == 0;
    if (ok) {
        xcb_xkb_use_extension_reply_t* use =
            xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr);
        ok = use && use->supported;
        std::free(use);
    }
    if (ok) {
        xcb_generic_error_t* error = xcb_request_check(
            c, xcb_xkb_latch_lock_state_checked(c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1,
                                                static_cast<uint8_t>(group), 0, 0, 0));
        ok = error == nullptr;
        std::free(error);
    }
    xcb_disconnect(c);
    return ok;
}

// What the program's own X11 connection answers on the display.
QString programDisplayAnswer(const QString& display) {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRIVON_TEST_XKB_PROGRAM_DISPLAY"), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    run.setProcessEnvironment(env);
    run.start(QCoreApplication::applicationFilePath(), {});
    if (!run.waitForFinished(30000)) return QStringLiteral("(no answer)");
    for (const QByteArray& line : run.readAllStandardOutput().split('\n'))
        if (line.startsWith("layout=")) return QString::fromLatin1(line.mid(7));
    return QStringLiteral("(no answer)");
}

class KeyboardLayoutOnX11 : public SecurityScreensFixture {};

TEST_F(KeyboardLayoutOnX11, FollowsXkbsEffectiveGroup) {
    XvfbServer server;
    ASSERT_FALSE(server.display().isEmpty())
        << "Xvfb did not start: " << server.errors().toStdString();
    ASSERT_EQ(setxkbmap(server.display(), QStringLiteral("us,de")), 0);

    XkbLayoutReader reader(server.display());
    ASSERT_TRUE(reader.isConnected());
    EXPECT_EQ(reader.activeLayout(), "us");
    ASSERT_TRUE(lockGroup(server.display(), 1));
    EXPECT_EQ(reader.activeLayout(), "de");
    EXPECT_EQ(programDisplayAnswer(server.display()), "00000407");

    // The prompt's label follows the switches while it is open.
    setKeyboardLayoutProvider([&reader] { return reader.activeLayout(); });
    QStringList captions;
    actWhenSecurityWindowShows<frmSecurity_LogIn_Small>([&](frmSecurity_LogIn_Small* p) {
        captions << p->lblEN->text();
        waitForSecurityCondition([p] { return !p->lblEN->text().isEmpty(); });
        captions << p->lblEN->text();
        lockGroup(server.display(), 0);
        waitForSecurityCondition([p] { return p->lblEN->text() == "EN"; });
        captions << p->lblEN->text();
        // Another layout list compiles a new keymap; a layout the indicator does not name.
        setxkbmap(server.display(), QStringLiteral("gb"));
        waitForSecurityCondition([p] { return p->lblEN->text() == "Other Language"; });
        captions << p->lblEN->text();
        p->cmdCancel->click();
    });
    EXPECT_FALSE(Login());
    EXPECT_EQ(captions, (QStringList{"", "DU", "EN", "Other Language"}));
    EXPECT_EQ(reader.activeLayout(), "gb");
    EXPECT_EQ(programDisplayAnswer(server.display()), "gb");

    // A display that went away, or never was, answers nothing.
    server.stop();
    EXPECT_EQ(reader.activeLayout(), "");
    XkbLayoutReader nowhere(server.display());
    EXPECT_FALSE(nowhere.isConnected());
    EXPECT_EQ(nowhere.activeLayout(), "");
}

}  // namespace
}  // namespace brivon::test
