/*
 * Frames a palette widget built by a wired-in factory and goes back to the control panel when that
 * palette reports its exit. The factory and the panel's shower are process-wide functions; the
 * factory is read only in the constructor, so it must be set before the window is created. The
 * constructor gives the palette a callback into ctlInstantJingles_UserClickedExit, which shows the
 * panel and then unloads the window.
 */
#include "audio/frmStudio_InstantJinglesEditor.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Windows.h"

namespace brivon {

namespace {
// QPointer turns null when the window is destroyed, so no dangling pointer stays here after an
// unload.
QPointer<frmStudio_InstantJinglesEditor> g_instance;
InstantJinglesPaletteFactory g_factory;
std::function<void()> g_showControlPanel;

}  // namespace

frmStudio_InstantJinglesEditor* frmStudio_InstantJinglesEditor::instance() {
    return windowInstance(g_instance);
}
bool frmStudio_InstantJinglesEditor::isLoaded() { return brivon::isLoaded(g_instance); }
void frmStudio_InstantJinglesEditor::setPaletteFactory(InstantJinglesPaletteFactory factory) {
    g_factory = std::move(factory);
}
void frmStudio_InstantJinglesEditor::setControlPanelShower(std::function<void()> shower) {
    g_showControlPanel = std::move(shower);
}

frmStudio_InstantJinglesEditor::frmStudio_InstantJinglesEditor() {
    static constexpr char kHere[] = "in frmStudio_InstantJinglesEditor.frmStudio_InstantJinglesEditor ";
    setObjectName("frmStudio_InstantJinglesEditor");
    setWindowTitle(kCaption);
    resize(760, 560);
    lblInstantJinglesHelp = new QLabel("Edit the studios instant jingles", this);
    lblInstantJinglesHelp->setObjectName("lblInstantJinglesHelp");
    QFont heading = lblInstantJinglesHelp->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblInstantJinglesHelp->setFont(heading);
    lblInstantJinglesEditorReminder = new QLabel(
        "Please keep in mind that your changes will be visible in the studio after you refresh the "
        "palette, by "
        "clicking on the desired palette button again.",
        this);
    lblInstantJinglesEditorReminder->setObjectName("lblInstantJinglesEditorReminder");
    lblInstantJinglesEditorReminder->setWordWrap(true);
    Line1 = new QFrame(this);
    Line1->setObjectName("Line1");
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInstantJinglesHelp);
    layout->addWidget(lblInstantJinglesEditorReminder);
    layout->addWidget(Line1);

    InstantJinglesPalette palette;
    skipOnError(kHere, [&] {
        // With no factory set, palette.control stays null and the branches below do without it.
        // The callback captures this, so it must not be called once the window is gone.
        if (g_factory) palette = g_factory(this, [this] { ctlInstantJingles_UserClickedExit(); });
    });
    ctlInstantJingles = palette.control;
    if (ctlInstantJingles) {
        ctlInstantJingles->setObjectName("ctlInstantJingles");
        layout->addWidget(ctlInstantJingles, 1);
    } else {
        layout->addStretch(1);
    }

    skipOnError(kHere, [&] { ShowLocal(this); });
    // Written after ShowLocal(this), so that this caption is the last one set.
    if (!ctlInstantJingles) setWindowTitle(kNoPaletteCaption);
    if (ctlInstantJingles) {
        skipOnError(kHere, [&] { ShowLocal(ctlInstantJingles); });
        // Optional, and run last: by now the control has its name, its place in the layout and its
        // ShowLocal pass.
        skipOnError(kHere, [&] {
            if (palette.initialize) palette.initialize();
        });
    }
}

void frmStudio_InstantJinglesEditor::ctlInstantJingles_UserClickedExit() {
    static constexpr char kHere[] = "in frmStudio_InstantJinglesEditor.ctlInstantJingles_UserClickedExit ";
    skipOnError(kHere, [&] {
        if (g_showControlPanel) g_showControlPanel();
    });
    // Lets events already queued, such as the panel's painting, run while this window still
    // exists.
    skipOnError(kHere, [&] { QCoreApplication::processEvents(); });
    UnloadWindow(this);
}

}  // namespace brivon
