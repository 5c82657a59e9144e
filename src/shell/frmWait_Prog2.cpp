#include "shell/frmWait_Prog2.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include "core/LanguageAndColors.h"
#include "core/Windows.h"

namespace brivon {

namespace {
QPointer<frmWait_Prog2> g_instance;
}

frmWait_Prog2::frmWait_Prog2() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmWait_Prog2"));
    setFixedSize(360, 130);
    ShortcutCaption1 = new QLabel(QStringLiteral("Brivon Tessaron"), this);
    ShortcutCaption1->setObjectName(QStringLiteral("ShortcutCaption1"));
    ShortcutCaption1->setProperty("Tag", QStringLiteral("GRDCOLOR"));
    ShortcutCaption1->setAutoFillBackground(true);
    ShortcutCaption1->setContentsMargins(8, 0, 0, 0);
    ShortcutCaption1->setGeometry(0, 0, 360, 24);
    Label1 = new QLabel(QStringLiteral("Please Wait"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 32, 336, 22);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(12, 60, 336, 20);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(268, 92, 80, 28);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelRequested = true; });

    SetColors(this, false);
    ShowLocal(this);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

frmWait_Prog2* frmWait_Prog2::instance() { return windowInstance(g_instance); }
bool frmWait_Prog2::loaded() { return isLoaded(g_instance); }

}  // namespace brivon
