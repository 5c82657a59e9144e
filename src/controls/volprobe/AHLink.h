#pragma once
// The hyperlink label of the disk-information library: a blue underlined text whose size the
// control follows, opening its address when clicked. Only web and mail addresses (http, https,
// mailto) are handed to the desktop; any other address is not opened, and Click is raised all
// the same, as it is when the desktop fails to open one. Mouse coordinates are twips. UI thread
// only.

#include <QLabel>

#include "controls/Control.h"

namespace brivon::controls {

class AHLink : public Control {
    Q_OBJECT
public:
    static constexpr char kBareWebPrefix[] = "http://";

    explicit AHLink(QWidget* parent = nullptr);

    QString HyperLink() const { return m_hyperLink; }
    void setHyperLink(const QString& address);  // nothing is redrawn
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);  // the control takes the new text's size at once

    // A new instance: the host's font, the bare web prefix and the host's name for it.
    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) override;

    // Whether an address is one the link hands to the desktop.
    static bool opensAddress(const QString& address);

    QLabel* lblMain;

signals:
    void Click();
    void DblClick();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void update();
    void clicked();

    QString m_hyperLink = QLatin1String(kBareWebPrefix);
    QString m_caption;
    bool m_leftPressed = false;
};

}  // namespace brivon::controls
