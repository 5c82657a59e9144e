#pragma once
// The stand-by window of a full-screen window that steps aside: Minimize hides the window and
// shows this one minimised in its place on the task bar; restoring it hides it again and brings
// the hidden window back. Closing it leaves the hidden window hidden. UI thread only.

#include <QPointer>
#include <QWidget>

namespace brivon {

class frmMinimized : public QWidget {
    Q_OBJECT
public:
    frmMinimized();
    static frmMinimized* instance();
    static bool loaded();

    QPointer<QWidget> RestoreTarget;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Resize();
};

// Hides the window and stands the minimised frmMinimized in for it.
void Minimize(QWidget* window);

}  // namespace brivon
