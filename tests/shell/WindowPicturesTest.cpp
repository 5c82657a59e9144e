// Pictures of the start-up window and the shared dialogs for a person to look at: written when
// BRIVON_PICTURES_DIR names a folder, skipped otherwise.
#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

#include "core/AppInfo.h"
#include "core/Properties.h"
#include "core/StepLine.h"
#include "core/frmGen_About.h"
#include "core/frmGen_DateTimeFormatWarning.h"
#include "core/frmGen_Exit.h"
#include "core/frmGen_IntroScreen.h"
#include "core/frmWait_Alone.h"
#include "core/frmWait_Progress.h"
#include "platform/Clock.h"
#include "shell/frmError.h"
#include "shell/frmGen_InputSmall.h"
#include "shell/frmGen_SelectDate.h"
#include "shell/frmGen_SelectTime.h"
#include "shell/frmWait_Prog2.h"

using namespace brivon;

TEST(WindowPictures, SharedWindows) {
    const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR");
    // GTEST_SKIP returns from the test, so without the variable no window is created.
    if (dir.isEmpty()) GTEST_SKIP() << "BRIVON_PICTURES_DIR not set";
    QDir().mkpath(dir);
    // No start has loaded a record here, so the global one is given its defaults before windows
    // are made.
    setGeneralDefaults(GenProperties);
    // The window is shown before it is sized and grabbed, so its layout is in effect. EXPECT lets
    // the remaining pictures be written after one fails.
    auto save = [&dir](QWidget* w, const char* name) {
        w->show();
        w->adjustSize();
        EXPECT_TRUE(w->grab().save(dir + "/" + name + ".png")) << name;
        w->hide();
    };

    // Gives the intro screen a long step line to show, one step with two results.
    ReportStep("Compacting Database");
    ReportStepResult("Unexpected Closing Detected..");
    ReportStepResult("Done");
    save(frmGen_IntroScreen::instance(), "frmGen_IntroScreen");

    frmError* error = frmError::instance();
    // Two entries, so that the picture shows a list and not a single message.
    error->AddError("Division by zero\r\nin Brivon01_Studio.frmRDS.AddInsert ");
    error->AddError("File not found\r\nin Brivon01_Studio.General.Main ");
    save(error, "frmError");

    frmGen_InputSmall* input = frmGen_InputSmall::instance();
    input->lblInputText->setText("Please give the new playlist name");
    input->txtInput->setText("Morning show");
    save(input, "frmGen_InputSmall");

    frmGen_SelectDate* date = frmGen_SelectDate::instance();
    // The earliest date lies before the chosen 16 December.
    date->LeastDate = OleDate::fromParts(2026, 12, 1);
    date->setCalendarDate(OleDate::fromParts(2026, 12, 16));
    date->mskTimeBox->setText("18:30");
    save(date, "frmGen_SelectDate");

    frmGen_SelectTime* time = frmGen_SelectTime::instance();
    time->mskTimeBox->setText("07:45");
    save(time, "frmGen_SelectTime");

    frmWait_Prog2* prog = frmWait_Prog2::instance();
    prog->Label1->setText("12 / 40");
    // The maximum is set before the value; 12 of 40 fills 30 percent of the bar and agrees with
    // the label.
    prog->ProgressBar1->setMaximum(40);
    prog->ProgressBar1->setValue(12);
    save(prog, "frmWait_Prog2");

    save(frmWait_Alone::instance(), "frmWait_Alone");
    save(frmWait_Progress::instance(), "frmWait_Progress");
    save(frmGen_About::instance(), "frmGen_About");
    save(frmGen_Exit::instance(), "frmGen_Exit");
    // Built on the stack with its own texts, unlike the shared instances above, and destroyed as
    // the test returns.
    frmGen_DateTimeFormatWarning warning("dd.mm.yyyy", ":");
    save(&warning, "frmGen_DateTimeFormatWarning");
}
