/*
 * Builds the framed "Please Wait" window with a picture and a bar that stands still. The
 * constructor does all the work: it creates the controls inside Frame1, places them from kPlaces,
 * applies colours and language settings, and centres the window.
 */
#include "core/frmWait_Progress.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"

namespace brivon {

namespace {
QPointer<frmWait_Progress> g_instance;
}

namespace {

// The design, in twips.
constexpr ControlPlace kPlaces[] = {
    {"Frame1", {60, 60, 4980, 1530}},
    {"Image2", {210, 270, 600, 600}},
    {"lblPleaseWait", {990, 270, 3750, 600}},
    {"ProgressBar1", {210, 1020, 4530, 240}},
};

}  // namespace

frmWait_Progress::frmWait_Progress() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
    static constexpr char kHere[] = "in frmWait_Progress.frmWait_Progress ";
    setObjectName(QStringLiteral("frmWait_Progress"));
    setProperty("Tag", QStringLiteral("NOBAR"));
    setWindowTitle(QStringLiteral("Please Wait"));
    // Leaves a margin of 4 pixels around Frame1: at 15 twips to the pixel it starts at 4, 4 and
    // measures 332 by 102.
    setFixedSize(340, 110);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Image2 = new QLabel(Frame1);
    Image2->setObjectName(QStringLiteral("Image2"));
    // The 40 pixels asked for equal the 600 twips that kPlaces gives Image2.
    Image2->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(40, 40));
    lblPleaseWait = new QLabel(QStringLiteral("Please Wait"), Frame1);
    lblPleaseWait->setObjectName(QStringLiteral("lblPleaseWait"));
    QFont f = lblPleaseWait->font();
    f.setBold(true);
    lblPleaseWait->setFont(f);
    ProgressBar1 = new QProgressBar(Frame1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range stays at Qt's default of 0 to 100, which is what makes the value 20 below a fifth.
    ProgressBar1->setTextVisible(false);
    placeControls(this, kPlaces);

    // An exception from either call skips the rest of this block, so the bar would then keep its
    // starting state.
    skipOnError(kHere, [&] {
        SetColors(this, false);
        ShowLocal(this);
        // Nobody drives the bar: it stands at a fifth to show that work is under way.
        ProgressBar1->setValue(20);
    });
    // Uses the fixed size set above, so it works before the window is first shown.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

frmWait_Progress* frmWait_Progress::instance() { return windowInstance(g_instance); }
bool frmWait_Progress::loaded() { return isLoaded(g_instance); }

}  // namespace brivon
