#include "onair/panels/frmWait_Studio.h"

#include <QResizeEvent>
#include <QTimer>

#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"

namespace brivon::onair {

namespace {

// The design, in twips.
constexpr ControlPlace kPlaces[] = {
    {"frWait", {0, 0, 4800, 1440}},
    {"lblPleaseWait", {180, 390, 4440, 660}},
};

}  // namespace

frmWait_Studio::frmWait_Studio() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmWait_Studio"));
    setWindowTitle(QStringLiteral("Please Wait"));
    resizeToTwips(this, 4800, 1440);
    frWait = new QFrame(this);
    frWait->setObjectName(QStringLiteral("frWait"));
    frWait->setFrameShape(QFrame::Box);
    lblPleaseWait = new QLabel(QStringLiteral("Please Wait"), frWait);
    lblPleaseWait->setObjectName(QStringLiteral("lblPleaseWait"));
    lblPleaseWait->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(12);
    f.setBold(true);
    lblPleaseWait->setFont(f);
    placeControls(this, kPlaces);
    SetColors(this, false);
    ShowLocal(this);
}

void frmWait_Studio::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    frWait->move((width() - frWait->width()) / 2, (height() - frWait->height()) / 2);
}

void frmWait_Studio::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The notice covers the studio's whole place, and its window and image would stay while it
    // is hidden (most of the studio's life); they are made again when it is shown.
    QTimer::singleShot(0, this, [this] {
        if (isHidden()) destroy();
    });
}

}  // namespace brivon::onair
