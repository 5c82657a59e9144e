// One real click is enough, under a window manager on a real X server: the X server's own press
// and release on the button where it stands on the screen, the window manager framing, placing
// and activating the windows as on a station's desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include "core/WindowGeometry.h"
#include "shell/MBrowseForFolder.h"
#include "support/RealDisplay.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

// The folder dialog's Choose takes the folder on the first click, as the dialog opens from a
// wizard that is itself on top of the program's windows.
TEST(RealClicks, TheFolderDialogsChooseTakesTheFolderAtTheFirstClick) {
    expectInnerRunPasses("RealClicks.OnRealDisplay_TheFolderDialogsChoose", QSize(1024, 768));
}

TEST(RealClicks, OnRealDisplay_TheFolderDialogsChoose) {
    if (!onRealDisplay()) GTEST_SKIP() << kInnerRunOnly;
    InstallWindowPlacementGuard();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString chosen = QDir(folder.path()).filePath("Old Data");
    ASSERT_TRUE(QDir().mkpath(chosen));

    QWidget wizard(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    wizard.setObjectName("frmWizard");
    wizard.resize(560, 250);
    wizard.show();
    ASSERT_TRUE(waitUntilActive(&wizard));

    int clicks = 0;
    bool stillOpen = false;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        // A failed step closes the dialog, so that the run ends instead of waiting on it.
        const auto closeLeftOpen = qScopeGuard([dialog] {
            if (dialog->isVisible()) dialog->reject();
        });
        ASSERT_TRUE(waitUntilActive(dialog)) << "the folder dialog never became active";
        auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(box, nullptr);
        QPushButton* choose = box->button(QDialogButtonBox::Open);
        ASSERT_NE(choose, nullptr);
        EXPECT_EQ(choose->text().remove('&'), "Choose");
        ++clicks;
        EXPECT_TRUE(realClick(choose));
        // The dialog closes at the click; a lost click leaves it open, closed here by hand.
        const QDeadlineTimer deadline(10000);
        while (dialog->isVisible() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        stillOpen = dialog->isVisible();
    });
    CBrowseForFolder browser;
    browser.Init(chosen, &wizard, "Import Database", 0);
    const bool accepted = browser.Browse();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(stillOpen) << "the first click on Choose did nothing";
    EXPECT_TRUE(accepted);
    EXPECT_EQ(QDir::cleanPath(browser.SelectedPath()), QDir::cleanPath(chosen));
}

}  // namespace
}  // namespace brivon::test
