#include "core/frmGen_Exit.h"

#include <QCloseEvent>
#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Windows.h"

namespace brivon {

namespace {
QPointer<frmGen_Exit> g_instance;
}

frmGen_Exit::frmGen_Exit() {
    setObjectName(QStringLiteral("frmGen_Exit"));
    setModal(true);
    setFixedSize(360, 130);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setProperty("TypeName", QStringLiteral("Shape"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(8, 8, 344, 68);
    lblReallyLeave = new QLabel(QStringLiteral("The studio is still running. Are you sure?"), this);
    lblReallyLeave->setObjectName(QStringLiteral("lblReallyLeave"));
    lblReallyLeave->setAlignment(Qt::AlignCenter);
    lblReallyLeave->setWordWrap(true);
    lblReallyLeave->setGeometry(16, 14, 328, 56);
    QFont f = lblReallyLeave->font();
    f.setBold(true);
    lblReallyLeave->setFont(f);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("Tag", QStringLiteral("1000"));
    cmdOK->setGeometry(96, 88, 80, 28);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setProperty("Tag", QStringLiteral("1000"));
    cmdCancel->setGeometry(184, 88, 80, 28);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        setProperty("Tag", QStringLiteral("1"));
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        setProperty("Tag", QStringLiteral("2"));
        hide();
    });
    try {
        SetColors(this, true);
        ShowLocal(this);
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()) + "\r\nin Brivon01_Studio.frmGen_Exit.Form_Load ");
    }
}

void frmGen_Exit::closeEvent(QCloseEvent* event) {
    // The close box gives no answer: the window hides with its tag cleared.
    setProperty("Tag", QString());
    event->accept();
}

frmGen_Exit* frmGen_Exit::instance() { return windowInstance(g_instance); }
bool frmGen_Exit::loaded() { return isLoaded(g_instance); }

QString frmGen_Exit::ask() {
    frmGen_Exit* w = instance();
    w->setProperty("Tag", QString());
    w->exec();
    return w->property("Tag").toString();
}

}  // namespace brivon
