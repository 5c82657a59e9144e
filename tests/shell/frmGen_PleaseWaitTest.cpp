// The generic wait box: what callers write stays while it is hidden; closing unloads it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "core/Windows.h"
#include "shell/frmGen_PleaseWait.h"

namespace brivon {

TEST(PleaseWait, CallersDriveTheBox) {
    frmGen_PleaseWait* box = frmGen_PleaseWait::instance();
    EXPECT_EQ(box->MainLabel->text(), "Please Wait");
    EXPECT_EQ(box->size(), QSize(360, 94));

    QWidget owner;
    owner.setObjectName("frmOwner");
    owner.resize(400, 300);
    owner.show();
    box->ShowModeless(&owner);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->parentWidget(), &owner);
    EXPECT_TRUE(box->isWindow());
    box->MainLabel->setText("Saving the programme");
    box->ProgressBar->setRange(0, 7);
    box->ProgressBar->setValue(3);
    const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        box->grab().save(dir + "/frmGen_PleaseWait.png");
    }

    // A second caller finds what the first left.
    box->hide();
    frmGen_PleaseWait* again = frmGen_PleaseWait::instance();
    ASSERT_EQ(again, box);
    again->ShowModeless();
    EXPECT_EQ(again->parentWidget(), nullptr);
    EXPECT_EQ(again->MainLabel->text(), "Saving the programme");
    EXPECT_EQ(again->ProgressBar->maximum(), 7);
    EXPECT_EQ(again->ProgressBar->value(), 3);

    // Closing unloads; the next use starts from the design captions.
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmGen_PleaseWait::loaded());
    frmGen_PleaseWait* fresh = frmGen_PleaseWait::instance();
    EXPECT_EQ(fresh->MainLabel->text(), "Please Wait");
    EXPECT_EQ(fresh->ProgressBar->value(), 0);
    UnloadWindow(fresh);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace brivon
