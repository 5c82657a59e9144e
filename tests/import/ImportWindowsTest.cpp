#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "import/ImportDatabases.h"
#include "import/ImportFixture.h"
#include "import/frmImportDatabaseWizard_Select.h"
#include "import/frmImport_OldVersionProgress.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

using namespace ImportDatabases;

class ImportWindows : public ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        for (qint16* f : AreaFlags()) *f = 0;
        ReplaceDatabases = 0;
    }
    void TearDown() override {
        deleteTopLevelWindows();
        ImportFixture::TearDown();
    }
    // Shown modally as the wizard does; `act` runs once it shows. Its tag afterwards.
    static QString runModal(frmImportDatabaseWizard_Select& w,
                            std::function<void(frmImportDatabaseWizard_Select*)> act) {
        whenShown<frmImportDatabaseWizard_Select>(std::move(act));
        w.exec();
        return w.tag();
    }
};

// A click on the box itself (a box's centre can lie right of its text).
void tick(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QList<QCheckBox*> areaBoxes(frmImportDatabaseWizard_Select& w) {
    return {w.chkSongs,
            w.chkJingles,
            w.chkSpots,
            w.chkPlaylists,
            w.chkSweepers,
            w.chkForceClocks,
            w.chkVoiceTracks,
            w.chkInstantJingles,
            w.chkRDSText,
            w.chkEvents,
            w.chkAutoProgramScheduler,
            w.chkRebroadcastScheduler,
            w.chkMiscData};
}

TEST_F(ImportWindows, AFreshSelectionOffersEveryFoundAreaAndOkReplaces) {
    {
        frmImportDatabaseWizard_Select fresh;
        for (QCheckBox* b : areaBoxes(fresh))
            EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
        EXPECT_TRUE(fresh.chkReplaceDatabases->isChecked());
        EXPECT_TRUE(fresh.chkReplaceDatabases->isEnabled());
        EXPECT_TRUE(fresh.tag().isEmpty());
    }
    // A data set of songs and jingles only.
    AreaSongs = 1;
    AreaJingles = 1;
    frmImportDatabaseWizard_Select w;
    const QString tag = runModal(w, [](frmImportDatabaseWizard_Select* s) {
        for (QCheckBox* b : areaBoxes(*s)) {
            const bool found = b == s->chkSongs || b == s->chkJingles;
            EXPECT_EQ(b->isEnabled(), found) << b->objectName().toStdString();
            EXPECT_EQ(b->isChecked(), found) << b->objectName().toStdString();
        }
        QTest::mouseClick(s->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(tag, QStringLiteral("1"));
    EXPECT_EQ(ReplaceDatabases, 1);
    EXPECT_EQ(AreaSongs, 1);
    EXPECT_EQ(AreaJingles, 1);
    EXPECT_EQ(AreaSpots, 0);
}

TEST_F(ImportWindows, BoxesSetTheirFlagsAndAClearedBoxCanBeTickedAgain) {
    for (qint16* f : AreaFlags()) *f = 1;
    frmImportDatabaseWizard_Select w;
    w.show();
    tick(w.chkVoiceTracks);
    EXPECT_EQ(AreaVoiceTracks, 0);
    tick(w.chkSongs);
    EXPECT_EQ(AreaSongs, 0);
    // Another activation greys only what the data set lacks.
    w.Form_Activate();
    EXPECT_TRUE(w.chkSongs->isEnabled());
    tick(w.chkSongs);
    EXPECT_EQ(AreaSongs, 1);
    tick(w.chkReplaceDatabases);
    EXPECT_EQ(ReplaceDatabases, 0);
    tick(w.chkReplaceDatabases);
    EXPECT_EQ(ReplaceDatabases, 1);
}

TEST_F(ImportWindows, CancelAndTheCloseBoxAnswerTwoAndKeepTheFlags) {
    AreaSongs = 1;
    AreaEvents = 1;
    for (const bool closeBox : {false, true}) {
        frmImportDatabaseWizard_Select w;
        const QString tag = runModal(w, [closeBox](frmImportDatabaseWizard_Select* s) {
            if (closeBox)
                s->close();
            else
                QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
        });
        EXPECT_EQ(tag, QStringLiteral("2")) << closeBox;
        EXPECT_EQ(ReplaceDatabases, 0);
        EXPECT_EQ(AreaSongs, 1);
        EXPECT_EQ(AreaEvents, 1);
        EXPECT_EQ(AreaJingles, 0);
    }
}

// Under the shipped language pack every text of both windows has its key and shows whole.
TEST_F(ImportWindows, BothWindowsShowTheirPackTextsWhole) {
    LoadLanguage(QStringLiteral("English"));
    // The colours of the shipped general properties (0x00BBGGRR).
    GenProperties.ClrGeneralScreensButtons = 0xE0E0E0;
    GenProperties.ClrGeneralScreensBackground = 0xF0F0F0;
    GenProperties.ClrGeneralScreensTextColor = 0x000000;
    GenProperties.ClrGroupTitle = 0x800000;
    AreaSongs = 1;
    frmImportDatabaseWizard_Select select;
    select.show();
    auto* progress = frmImport_OldVersionProgress::instance();
    progress->setStatus(QStringLiteral("Song 100/120"));
    progress->showProgress();
    for (QWidget* window : {static_cast<QWidget*>(&select), static_cast<QWidget*>(progress)}) {
        for (QWidget* c : window->findChildren<QWidget*>()) {
            QString text;
            bool wraps = false;
            if (auto* l = qobject_cast<QLabel*>(c)) {
                text = l->text();
                wraps = l->wordWrap();
            } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
                text = b->text();
            } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
                text = g->title();
            } else {
                continue;
            }
            const QString key = window->objectName() + u'.' + c->objectName();
            if (c != progress->lblImportProgress) {
                EXPECT_TRUE(LanguageDictionary::instance().contains(key) ||
                            LanguageDictionary::instance().contains(c->objectName()))
                    << key.toStdString();
            }
            EXPECT_FALSE(text.isEmpty()) << key.toStdString();
            const int room = c->width() - (qobject_cast<QCheckBox*>(c) ? 24 : 4);
            if (!wraps && !qobject_cast<QGroupBox*>(c)) {
                EXPECT_LE(c->fontMetrics().horizontalAdvance(text), room) << key.toStdString();
            }
        }
        const QString shots = qEnvironmentVariable("BRIVON_WINDOW_SHOTS");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(window->objectName() + ".png"));
    }
}

}  // namespace
}  // namespace brivon::test
