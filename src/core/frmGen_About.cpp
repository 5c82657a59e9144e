/*
 * Builds the modal about window, a picture above the program's caption, a short description and an
 * OK button, and keeps it as a single instance that showAbout creates when needed and runs until
 * it is closed.
 */
#include "core/frmGen_About.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/AppInfo.h"
#include "core/ProgramPicture.h"
#include "core/Windows.h"

namespace brivon {

namespace {
// Being a QPointer, it turns null by itself when the unloaded window is destroyed, so instance()
// can then build a new one.
QPointer<frmGen_About> g_instance;

}  // namespace

frmGen_About::frmGen_About() {
    setObjectName(QStringLiteral("frmGen_About"));
    setWindowTitle(QStringLiteral("About Brivon Tessaron"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(programPicture(96));
    Image1->setAlignment(Qt::AlignCenter);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    QFont vf = lblVersion->font();
    vf.setBold(true);
    vf.setPointSize(vf.pointSize() + 3);
    lblVersion->setFont(vf);
    lblText =
        new QLabel(QStringLiteral("On-air automation for radio stations.\n"
                                  "Studio, music scheduling, commercials, RDS and rebroadcast."),
                   this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setAlignment(Qt::AlignCenter);
    lblText->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    layout->addWidget(Image1);
    layout->addWidget(lblVersion);
    layout->addWidget(lblText);
    layout->addWidget(cmdOK, 0, Qt::AlignCenter);
    setFixedSize(420, 270);
    // accept() ends the exec() in showAbout, and UnloadWindow defers the destruction, so the
    // window still exists while this handler runs. Closed by Escape or the close box, it is only
    // hidden, and the next showAbout reuses it.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        accept();
        UnloadWindow(this);
    });
    // Neither skinned nor translated: the version line shows even without a pack.
    lblVersion->setText(App::caption());
}

frmGen_About* frmGen_About::instance() { return windowInstance(g_instance); }
bool frmGen_About::loaded() { return isLoaded(g_instance); }

void frmGen_About::showAbout() { instance()->exec(); }

}  // namespace brivon
