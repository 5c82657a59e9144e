// The studio's loading sequence at each connection: fresh deck tables, the players bound to the
// sound engine, the stitcher and compressor windows, the palette's texts and colours, the browser
// and RDS, each step on the start-up line (and in the debug file) with the wait window's progress.
#include <QCoreApplication>

#include "audio/frmStudio_Compressor.h"
#include "audio/frmStudio_StitcherPlayer.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/StepLine.h"
#include "core/frmGen_IntroScreen.h"
#include "instants/InstantPalette.h"
#include "onair/engine/StudioEngine.h"
#include "onair/window/frmStudio.h"
#include "shell/StartupServices.h"
#include "shell/frmGen_PleaseWait.h"

namespace brivon::onair {

namespace {

constexpr const char* kLoadFile = "in Brivon01_Studio.frmStudio.LoadFile ";

void yieldToEvents(int times = 1) {
    for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

}  // namespace

void frmStudio::setLoadProgress(double value) {
    m_loadProgress << value;
    frmGen_PleaseWait* wait = frmGen_PleaseWait::instance();
    wait->ProgressBar->setMaximum(100);
    wait->ProgressBar->setValue(static_cast<int>(value));
}

void frmStudio::LoadFile() {
    auto step = [](auto&& body) { guarded(kLoadFile, body); };
    // A step's line and its result; the result is written only when the step went through.
    auto report = [](const QString& line, const QString& result) {
        ReportStepResult(result);
        SaveDEBUG(QStringLiteral("Studio loading: ") + line + QLatin1Char(' ') + result);
    };
    m_loadProgress.clear();

    QString line = QStringLiteral("Clearing Memory");
    step([&] {
        ReportStep(line);
        m_engine.Decks() = DeckTable(kDeckRows);
        m_engine.SweeperDecks() = DeckTable(kSweeperRows);
    });
    step([&] {
        const bool introShown =
            frmGen_IntroScreen::loaded() && frmGen_IntroScreen::instance()->isVisible();
        if (!introShown) {
            setLoadProgress(0.1);
            frmGen_PleaseWait::instance()->ShowModeless(this);
        }
    });
    step([&] {
        yieldToEvents(2);
        report(line, QStringLiteral("Memory Clear"));
    });

    // The players are bound at every connection: the sound engine may have been set up again
    // since the last one, and the stitcher's players belong to a window loaded anew.
    step([&] {
        m_engine.InitPlayers();
        SaveDEBUG(QStringLiteral("Studio loading: players bound to output group 3 of sound card %1")
                      .arg(GenProperties.MainSoundCard));
    });
    step([&] { m_engine.SetMonitorBuffers(); });
    step([&] { frmStudio_StitcherPlayer::instance()->Initialize(); });
    step([&] { frmStudio_Compressor::instance(); });

    step([&] {
        setLoadProgress(40);
        yieldToEvents();
    });
    line = QStringLiteral("Pending Events");
    step([&] {
        ReportStep(line);
        m_engine.ClearPendingEvents();
        report(line, QStringLiteral("Events Cleared"));
    });
    step([&] {
        setLoadProgress(60);
        yieldToEvents();
    });

    line = QStringLiteral("Establishing Localization For Studio");
    step([&] {
        ReportStep(line);
        InstantPalette* palette = studioPalette();
        if (!palette) {
            report(line, kSubsystemAbsent);
            return;
        }
        ShowLocal(palette->widget());
        SetStudioColors(palette->widget());
        report(line, QStringLiteral("Established"));
    });
    step([&] {
        yieldToEvents();
        setLoadProgress(85);
    });

    line = QStringLiteral("Loading Databases Browser");
    step([&] {
        ReportStep(line);
        yieldToEvents();
        auto& browser = onAirServices().browser.InitializeControl;
        if (!browser) {
            report(line, kSubsystemAbsent);
            return;
        }
        browser();
        report(line, QStringLiteral("Done"));
    });
    step([&] {
        setLoadProgress(90);
        yieldToEvents();
    });

    line = QStringLiteral("Loading RDS System");
    step([&] {
        ReportStep(line);
        auto& load = onAirServices().rds.LoadRDS;
        if (!load) {
            report(line, kSubsystemAbsent);
            return;
        }
        load();
        report(line, QStringLiteral("Done"));
    });
    step([&] {
        setLoadProgress(90);
        yieldToEvents();
    });
    step([&] {
        if (frmGen_PleaseWait::loaded()) frmGen_PleaseWait::instance()->hide();
    });
}

}  // namespace brivon::onair
