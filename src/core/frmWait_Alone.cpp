/*
 * Builds the small "Please Wait" window with a busy bar, entirely in its constructor. The controls
 * are created and named first, then placed from the kPlaces table, then coloured, and the window
 * is centred last.
 */
#include "core/frmWait_Alone.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"

namespace brivon {

namespace {
QPointer<frmWait_Alone> g_instance;
}

namespace {

// The design, in twips.
constexpr ControlPlace kPlaces[] = {
    {"Shape1", {0, 0, 4800, 1440}},
    {"lblPleaseWait", {180, 150, 4440, 660}},
    {"ProgressBar1", {360, 930, 4080, 240}},
};

}  // namespace

frmWait_Alone::frmWait_Alone() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmWait_Alone"));
    setProperty("Tag", QStringLiteral("NOBAR"));
    setWindowTitle(QStringLiteral("Please Wait"));
    // Matches Shape1 in kPlaces: at 15 twips to the pixel, 4800 by 1440 twips is 320 by 96 pixels.
    setFixedSize(320, 96);
    // The controls have the window as parent, so Qt deletes them with it.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setProperty("TypeName", QStringLiteral("Shape"));
    Shape1->setProperty("Tag", QStringLiteral("COLOR"));
    Shape1->setFrameShape(QFrame::Box);
    lblPleaseWait = new QLabel(QStringLiteral("Please Wait"), this);
    lblPleaseWait->setObjectName(QStringLiteral("lblPleaseWait"));
    lblPleaseWait->setAlignment(Qt::AlignCenter);
    lblPleaseWait->setWordWrap(true);
    QFont f = lblPleaseWait->font();
    f.setBold(true);
    lblPleaseWait->setFont(f);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 0);  // nothing drives it: a busy bar
    ProgressBar1->setTextVisible(false);
    // Needs the controls to exist already; their object names are the names used in kPlaces.
    placeControls(this, kPlaces);

    SetColors(this, false);
    ShowLocal(this);
    // There may be no primary screen, and then the position is left alone. On a free area of 1920
    // by 1040 at the origin the centres are (959, 519) and (159, 47), so the window moves to (800,
    // 472).
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

frmWait_Alone* frmWait_Alone::instance() { return windowInstance(g_instance); }
bool frmWait_Alone::loaded() { return isLoaded(g_instance); }

}  // namespace brivon
