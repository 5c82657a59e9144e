#include "controls/volprobe/AHLink.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include "controls/MouseArgs.h"
#include "platform/ui/Conversions.h"

namespace brivon::controls {

namespace {
QFont designFont() {
    QFont f = ui::mappedFont(QStringLiteral("MS Sans Serif"), 7.8);
    f.setUnderline(true);
    return f;
}
}  // namespace

AHLink::AHLink(QWidget* parent) : Control(parent) {
    setCursor(Qt::PointingHandCursor);
    lblMain = new QLabel(this);
    lblMain->setObjectName(QStringLiteral("lblMain"));
    lblMain->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblMain->setFont(designFont());
    QPalette p = lblMain->palette();
    p.setColor(QPalette::WindowText, ui::colorFromOle(0x00FF0000));
    lblMain->setPalette(p);
    lblMain->move(0, 0);
    resize(ui::twipsToPixels(QSize(840, 336)));
}

void AHLink::setHyperLink(const QString& address) {
    m_hyperLink = address;
    PropertyChanged(QStringLiteral("HyperLink"));
}

void AHLink::setCaption(const QString& caption) {
    m_caption = caption;
    PropertyChanged(QStringLiteral("Caption"));
    update();
}

void AHLink::InitProperties() {
    QFont f = ambientFont();
    f.setUnderline(true);
    lblMain->setFont(f);
    setHyperLink(QLatin1String(kBareWebPrefix));
    setCaption(ambientDisplayName());
}

void AHLink::ReadProperties(const PropertyBag& b) {
    m_hyperLink = bag::readString(b, QStringLiteral("HyperLink"), QLatin1String(kBareWebPrefix));
    m_caption = bag::readString(b, QStringLiteral("Caption"), ambientDisplayName());
    update();
}

void AHLink::WriteProperties(PropertyBag& b) {
    bag::write(b, QStringLiteral("HyperLink"), m_hyperLink, QLatin1String(kBareWebPrefix));
    bag::write(b, QStringLiteral("Caption"), m_caption, ambientDisplayName());
    update();
}

void AHLink::update() {
    lblMain->setText(m_caption);
    lblMain->adjustSize();
    resize(lblMain->size());
}

bool AHLink::opensAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid()) return false;
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

void AHLink::clicked() {
    if (m_hyperLink.isEmpty()) return;
    // Only web and mail addresses leave the program: a stored file name or command address
    // would run whatever program the desktop associates with it.
    if (opensAddress(m_hyperLink)) QDesktopServices::openUrl(QUrl(m_hyperLink));
    emit Click();
}

void AHLink::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) m_leftPressed = true;
    const MouseArgs a(e, e->button());
    emit MouseDown(a.button, a.shift, a.x, a.y);
}

void AHLink::mouseMoveEvent(QMouseEvent* e) {
    const MouseArgs a(e, e->buttons());
    emit MouseMove(a.button, a.shift, a.x, a.y);
}

void AHLink::mouseReleaseEvent(QMouseEvent* e) {
    const bool click =
        e->button() == Qt::LeftButton && m_leftPressed && rect().contains(e->position().toPoint());
    if (e->button() == Qt::LeftButton) m_leftPressed = false;
    const MouseArgs a(e, e->button());
    emit MouseUp(a.button, a.shift, a.x, a.y);
    if (click) clicked();
}

void AHLink::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit DblClick();
}

}  // namespace brivon::controls
