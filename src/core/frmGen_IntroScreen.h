#pragma once
// The start-up window: a picture, the build label and the one progress line that ReportStep and
// ReportStepResult write while the program starts.

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace brivon {

class frmGen_IntroScreen : public QWidget {
    Q_OBJECT
public:
    frmGen_IntroScreen();

    static frmGen_IntroScreen* instance();
    static bool loaded();

    QLabel* Image2;
    QLabel* lblBuild;
    QLabel* lblProgress;

private:
    void Form_Load();
};

}  // namespace brivon
