/*
 * Lays out the window once in the constructor, then fills its texts through refresh(), which reads
 * the start-up report and station state afresh on each call. Restart and Exit both lead to
 * TerminateProgram, differing only in its second argument. The flag m_ending links the two routes:
 * once it is set, closeEvent lets the window go instead of asking for another end.
 */
#include "StartupSummaryWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/AppInfo.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "core/Windows.h"
#include "shell/Startup.h"
#include "shell/StartupServices.h"

namespace brivon {

namespace {
// Becomes null by itself when the window is destroyed, so it never dangles.
QPointer<StartupSummaryWindow> g_instance;
}

StartupSummaryWindow::StartupSummaryWindow() {
    setObjectName(QStringLiteral("frmStartupSummary"));
    setWindowTitle(App::caption());
    resize(720, 520);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Brivon Tessaron is up"), this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    heading->setFont(f);
    m_station = new QLabel(this);
    m_station->setWordWrap(true);
    m_station->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* stepsTitle = new QLabel(QStringLiteral("Start-up steps:"), this);
    m_steps = new QListWidget(this);
    m_absent = new QLabel(this);
    m_absent->setWordWrap(true);
    m_restart = new QPushButton(QStringLiteral("Restart"), this);
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_restart);
    buttons->addWidget(m_exit);
    layout->addWidget(heading);
    layout->addWidget(m_station);
    layout->addWidget(stepsTitle);
    layout->addWidget(m_steps, 1);
    layout->addWidget(m_absent);
    layout->addLayout(buttons);
    connect(m_exit, &QPushButton::clicked, this, [this] { close(); });
    connect(m_restart, &QPushButton::clicked, this, [this] {
        // Set before the call, so that a close event arriving during the restart is accepted and
        // does not queue a plain exit.
        m_ending = true;
        TerminateProgram(true, true);
    });
    refresh();
}

void StartupSummaryWindow::refresh() {
    // The texts are replaced in one pass, so a "%1" inside a station name or path stays as it is.
    m_station->setText(
        QStringLiteral("Station: %1\nData folder: %2\nComputer: %3\nLanguage pack: %4")
            .arg(CurrentStationName(), CurrentStationPath(),
                 CurrentStationComputer().isEmpty() ? QStringLiteral("this computer")
                                                    : CurrentStationComputer(),
                 GenProperties.LanguagePack));
    m_steps->clear();
    m_steps->addItems(StartupReport());
    QStringList absent = AbsentSubsystems();
    // Removing before prepending leaves one studio entry, at the front, whether or not the list
    // already held it.
    absent.removeAll(QStringLiteral("Studio window"));
    absent.prepend(QStringLiteral("Studio window (this summary stands in for it)"));
    m_absent->setText(QStringLiteral("Not in this build yet: ") +
                      absent.join(QStringLiteral(", ")));
}

void StartupSummaryWindow::closeEvent(QCloseEvent* event) {
    if (m_ending || IsUnloaded(this)) {
        event->accept();
        return;
    }
    event->ignore();
    m_ending = true;
    // Runs from the event loop after this handler has returned; the lambda captures nothing, so it
    // does not depend on the window still existing.
    QTimer::singleShot(0, [] { TerminateProgram(true, false); });
}

StartupSummaryWindow* StartupSummaryWindow::instance() { return windowInstance(g_instance); }
bool StartupSummaryWindow::loaded() { return isLoaded(g_instance); }

}  // namespace brivon
