// The users screens as a person sees them, under the shipped English pack: every text they show
// comes from the pack, fits its control and the windows open on the screen. Pictures are written
// when BRIVON_PICTURES_DIR names a folder.
#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QScreen>

#include "settings/SecurityScreensFixture.h"
#include "settings/frmAccRights.h"
#include "settings/frmSecurity_LogIn_Small.h"
#include "settings/frmSecurity_NewUser.h"

namespace brivon::test {
namespace {

class SecurityWindowsLook : public SecurityScreensFixture {
protected:
    // The problems of one window's texts: a text without its pack key, or one cut by its control.
    QStringList problems(QWidget* window, const QStringList& fixedTexts = {}) {
        QStringList found;
        const LanguageDictionary& pack = LanguageDictionary::instance();
        for (QWidget* c : window->findChildren<QWidget*>()) {
            QString text;
            if (auto* l = qobject_cast<QLabel*>(c))
                text = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(c))
                text = b->text();
            else
                continue;
            if (text.isEmpty() || !c->isVisibleTo(window)) continue;
            const QString name = c->objectName();
            if (!fixedTexts.contains(text) && !pack.find(window->objectName() + '.' + name) &&
                !pack.find(name))
                found << name + ": no pack key for \"" + text + '"';
            const QSize need = c->sizeHint();
            if (need.width() > c->width() || need.height() > c->height())
                found << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                             .arg(name, text)
                             .arg(need.width())
                             .arg(need.height())
                             .arg(c->width())
                             .arg(c->height());
        }
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (!screen.contains(window->frameGeometry()))
            found << window->objectName() + " is not inside the screen";
        return found;
    }
    void picture(QWidget* w, const char* name) {
        const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        EXPECT_TRUE(w->grab().save(dir + '/' + name + ".png")) << name;
    }
};

TEST_F(SecurityWindowsLook, TextsComeFromThePackAndFit) {
    addUser("chief", "pw", true);
    addUser("Μαρία Παπαδοπούλου", "pw");
    addUser("dj night shift", "pw");

    ASSERT_TRUE(ShellJumps::open(QStringLiteral("frmAccRights")));
    frmAccRights* users = frmAccRights::instance();
    EXPECT_EQ(problems(users), QStringList{});
    picture(users, "frmAccRights");

    frmSecurity_NewUser* add = frmSecurity_NewUser::instance();
    add->show();
    add->txtUserName->setText("anna");
    add->txtPassword->setText("secret");
    add->txtPassword2->setText("secret");
    EXPECT_EQ(add->txtPassword->displayText(), "******");
    EXPECT_EQ(add->txtPassword2->displayText(), "******");
    EXPECT_EQ(problems(add), QStringList{});
    picture(add, "frmSecurity_NewUser");
    add->hide();

    // The indicator's captions are fixed texts; the longest must fit.
    setKeyboardLayoutProvider([] { return QStringLiteral("gb"); });
    actWhenSecurityWindowShows<frmSecurity_LogIn_Small>([&](frmSecurity_LogIn_Small* p) {
        waitForSecurityCondition([p] { return !p->lblEN->text().isEmpty(); });
        p->cboUserName->setCurrentIndex(1);
        p->txtPassword->setText("pw");
        EXPECT_EQ(p->txtPassword->displayText(), "**");
        EXPECT_EQ(problems(p, {"Other Language"}), QStringList{});
        picture(p, "frmSecurity_LogIn_Small");
        p->cmdCancel->click();
    });
    EXPECT_FALSE(Login());
}

}  // namespace
}  // namespace brivon::test
