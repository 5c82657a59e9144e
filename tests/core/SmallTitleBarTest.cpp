#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/BrivonSmallTaskBar.h"
#include "core/LanguageAndColors.h"
#include "platform/Clock.h"
#include "support/CoreGlobals.h"
#include "support/TestEnvironment.h"

using namespace brivon;

namespace {

void shot(QWidget* w, const char* name) {
    if (const QString dir = qEnvironmentVariable("BRIVON_SHOT_DIR"); !dir.isEmpty())
        w->grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
}

// An advertising-companies list with the bar at its top.
class Host : public QWidget {
public:
    Host() {
        setObjectName("frmSpots_AdCompanies");
        resize(900, 500);
        bar = new BrivonSmallTaskBar(this);
        bar->setObjectName("BrivonSmallTaskBar1");
        bar->setGeometry(0, 0, width(), 100);
    }
    BrivonSmallTaskBar* bar;
};

class SmallTitleBarTest : public ::testing::Test {
protected:
    test::CoreGlobals m_globals;
    test::FixedClock clock{2009, 6, 5, 17, 4, 3};
};

}  // namespace

TEST_F(SmallTitleBarTest, BarIsAlwaysItsOwnHeightAndItsButtonsFollowTheRightEdge) {
    Host host;
    host.show();
    QApplication::processEvents();
    BrivonSmallTaskBar* bar = host.bar;
    EXPECT_EQ(bar->height(), 39);  // 585 twips
    for (int w : {600, 1000}) {
        bar->resize(w, 200);
        EXPECT_EQ(bar->height(), 39);
        EXPECT_EQ(bar->cmdMinimize->x(), w - 36);                  // W - 535 twips
        EXPECT_EQ(bar->cmdHelpMe->x(), w - 98);                    // W - 1465 twips
        EXPECT_EQ(bar->lblTime->geometry().right() + 1, w - 104);  // ends at W - 1565 twips
        EXPECT_EQ(bar->lblDate->geometry().right() + 1, w - 104);
    }
    shot(bar, "small-title-bar.png");
}

TEST_F(SmallTitleBarTest, CaptionAndClock) {
    BrivonSmallTaskBar bar;
    EXPECT_EQ(bar.Caption(), "Playlists");
    EXPECT_EQ(bar.lblTime->text(), "17:04:03");
    EXPECT_EQ(bar.lblDate->text(), "Friday, 5 June 2009");
    EXPECT_EQ(bar.tmrTimeDisplay->interval(), 1000);
    EXPECT_TRUE(bar.tmrTimeDisplay->isActive());

    clock.advanceMs(61000);
    bar.setCaption("Advertising Companies");
    EXPECT_EQ(bar.lblTitle->text(), "Advertising Companies");
    EXPECT_EQ(bar.lblTitleShadow->text(), "Advertising Companies");
    EXPECT_TRUE(bar.lblTitle->font().bold());
    EXPECT_EQ(bar.lblTitle->font().pointSize(), 12);
    // The shadow is drawn in the title's own font, whatever sets it, so that it reads as one
    // title and not as the title written twice.
    EXPECT_EQ(bar.lblTitleShadow->font(), bar.lblTitle->font());
    QFont skin("DejaVu Serif", 14, QFont::Bold);
    bar.lblTitle->setFont(skin);
    EXPECT_EQ(bar.lblTitleShadow->font(), bar.lblTitle->font());
    EXPECT_EQ(bar.lblTime->text(), "17:05:04");  // refreshed at once

    bar.setShowDateTime(false);
    EXPECT_FALSE(bar.ShowDateTime());
    EXPECT_TRUE(bar.lblTime->isHidden());
    EXPECT_TRUE(bar.lblDate->isHidden());
    clock.advanceMs(2000);
    QMetaObject::invokeMethod(bar.tmrTimeDisplay, "timeout");
    EXPECT_EQ(bar.lblTime->text(), "17:05:06");  // the clock goes on unseen

    bar.setMinimizeEnabled(false);
    EXPECT_FALSE(bar.cmdMinimize->isEnabled());
}

TEST_F(SmallTitleBarTest, TranslationAndSkinsOfTheHost) {
    auto& d = LanguageDictionary::instance();
    d.add("lblTitle", "Titre");
    d.add("cmdHelpMe", "Aide");
    d.add("cmdMinimize", "Réduire");
    d.add("cmdAdCompanies", "Annonceurs");
    Host host;
    SkinSettings skin;
    skin.clrGeneralScreensTextColor = 0x0000FF;  // red
    skin.clrGeneralScreensButtons = 0x00FF00;
    SetColors(&host, false, skin);
    ShowLocal(&host, skin);
    // Translation reaches the inner controls, but leaves the minimise button alone...
    EXPECT_EQ(host.bar->lblTitle->text(), "Titre");
    EXPECT_EQ(host.bar->lblTitleShadow->text(), "Titre");
    EXPECT_EQ(host.bar->cmdHelpMe->text(), "Aide");
    EXPECT_TRUE(host.bar->cmdMinimize->text().isEmpty());
    // ...and the host's own caption has the last word.
    host.bar->setCaption(LangText("cmdAdCompanies"));
    EXPECT_EQ(host.bar->lblTitleShadow->text(), "Annonceurs");
    // The bar keeps its designed colours under the host's skin.
    EXPECT_EQ(host.bar->lblTitle->foreColor(), QColor(255, 255, 255));
    EXPECT_EQ(host.bar->lblTitleShadow->foreColor(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_FALSE(host.bar->cmdHelpMe->autoFillBackground());
}

TEST_F(SmallTitleBarTest, EventsOfTheBar) {
    Host host;
    host.show();
    QApplication::processEvents();
    BrivonSmallTaskBar* bar = host.bar;
    QSignalSpy minimize(bar, &BrivonSmallTaskBar::UserClickedMinimize);
    QSignalSpy down(bar, &BrivonSmallTaskBar::MouseDown);
    QTest::mouseClick(bar->cmdMinimize, Qt::LeftButton);
    EXPECT_EQ(minimize.count(), 1);
    EXPECT_EQ(down.count(), 0);

    // A press on the bar's surface, in twips; a press on the title is the title's.
    const QPoint free(bar->cmdHelpMe->x() - 120, 30);
    ASSERT_EQ(bar->childAt(free), nullptr);
    QTest::mousePress(bar, Qt::RightButton, Qt::ShiftModifier, free);
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down[0][0].value<qint16>(), 2);
    EXPECT_EQ(down[0][1].value<qint16>(), 1);
    EXPECT_FLOAT_EQ(down[0][2].toFloat(), free.x() * 15.0f);
    EXPECT_FLOAT_EQ(down[0][3].toFloat(), 450.0f);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, bar->lblTitle->geometry().center());
    EXPECT_EQ(down.count(), 1);
}

TEST_F(SmallTitleBarTest, RepaintShadesFromTopToBottom) {
    EXPECT_EQ(BrivonSmallTaskBar::bandColor(0), QColor(100, 150, 150));
    EXPECT_EQ(BrivonSmallTaskBar::bandColor(1), QColor(100, 150, 150));  // 0.5 to even: 0
    EXPECT_EQ(BrivonSmallTaskBar::bandColor(3), QColor(100, 148, 148));  // 1.5 to even: 2
    EXPECT_EQ(BrivonSmallTaskBar::bandColor(255), QColor(100, 22, 22));
    BrivonSmallTaskBar bar;
    bar.resize(400, 39);
    bar.show();
    QApplication::processEvents();
    bar.RepaintCtrl();
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(150, 0)), QColor(100, 150, 150));
    // The last row above the bottom line is one of the darkest bands.
    const QColor bottom(image.pixel(150, 37));
    EXPECT_EQ(bottom.red(), 100);
    EXPECT_EQ(bottom.green(), bottom.blue());
    EXPECT_LT(bottom.green(), 30);
    // The next resize tiles the background again.
    bar.resize(500, 39);
    EXPECT_NE(QColor(bar.grab().toImage().pixel(150, 0)), QColor(100, 150, 150));
    shot(&bar, "small-title-bar-repainted.png");
}
