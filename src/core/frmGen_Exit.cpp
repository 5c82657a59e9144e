/*
 * Asks whether to leave while the studio is still running and returns the answer as text. The
 * buttons write their answer into the window's "Tag" property and hide it, which ends the exec()
 * in ask(); ask() then reads the property back. "1" means OK, "2" means Cancel, and an empty text
 * means the window was closed without an answer.
 */
#include "core/frmGen_Exit.h"

#include <QCloseEvent>
#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"

namespace brivon {

namespace {
QPointer<frmGen_Exit> g_instance;
}

namespace {

// The design, in twips.
constexpr ControlPlace kPlaces[] = {
    {"Shape1", {120, 120, 5160, 1020}},
    {"lblReallyLeave", {240, 210, 4920, 840}},
    {"cmdOK", {1440, 1320, 1200, 420}},
    {"cmdCancel", {2760, 1320, 1200, 420}},
};

}  // namespace

frmGen_Exit::frmGen_Exit() {
    setObjectName(QStringLiteral("frmGen_Exit"));
    setModal(true);
    setFixedSize(360, 130);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setProperty("TypeName", QStringLiteral("Shape"));
    Shape1->setFrameShape(QFrame::Box);
    lblReallyLeave = new QLabel(QStringLiteral("The studio is still running. Are you sure?"), this);
    lblReallyLeave->setObjectName(QStringLiteral("lblReallyLeave"));
    lblReallyLeave->setAlignment(Qt::AlignCenter);
    lblReallyLeave->setWordWrap(true);
    QFont f = lblReallyLeave->font();
    f.setBold(true);
    lblReallyLeave->setFont(f);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("Tag", QStringLiteral("1000"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setProperty("Tag", QStringLiteral("1000"));
    placeControls(this, kPlaces);
    // Only hides the window: ask() still has to read the tag from it, and the same instance serves
    // the next question.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        setProperty("Tag", QStringLiteral("1"));
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        setProperty("Tag", QStringLiteral("2"));
        hide();
    });
    // A failure in colouring or translating is reported and goes no further, so the question can
    // still be asked with the texts set above.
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
    // Cleared before each showing, because the instance keeps its tag between questions. Escape
    // hides the window without setting a tag, so an earlier "1" would otherwise be returned as a
    // fresh OK.
    w->setProperty("Tag", QString());
    w->exec();
    return w->property("Tag").toString();
}

}  // namespace brivon
