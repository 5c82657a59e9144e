#pragma once
// The studio's "Please Wait" notice, shown over the studio's place while its layout is built.

#include <QFrame>
#include <QLabel>
#include <QWidget>

namespace brivon::onair {

class frmWait_Studio : public QWidget {
    Q_OBJECT
public:
    frmWait_Studio();

    QFrame* frWait;
    QLabel* lblPleaseWait;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

}  // namespace brivon::onair
