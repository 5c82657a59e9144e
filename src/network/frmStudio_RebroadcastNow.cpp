/*
 * Asks for the source of a rebroadcast started by hand and gives the studio the answer as an
 * optional choice. One dialog is made on first use and held in g_dialog. Showing or activating it
 * runs ActivateButtons, which sets the buttons from the general properties; start and cancel write
 * Tag and hide the dialog, which ends exec(). The function installed for the studio then reads Tag
 * and the buttons' values.
 */
#include "network/frmStudio_RebroadcastNow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QVBoxLayout>

#include "audio/RebroadcastSources.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "onair/panels/StudioCommandServices.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

using ui::EnhancedButton;

namespace {

constexpr const char* kSkip = "frmStudio_RebroadcastNow ";
// Goes null by itself when the dialog is deleted, so the next instance() after unload() makes a
// new dialog instead of using a dangling pointer.
QPointer<frmStudio_RebroadcastNow> g_dialog;

EnhancedButton* button(QWidget* parent, QVBoxLayout* layout, const char* name, const char* caption,
                       EnhancedButton::Kind kind) {
    auto* b = new EnhancedButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setKind(kind);
    b->setShowsState(kind != EnhancedButton::Kind::Push);
    b->setMinimumSize(240, 44);
    layout->addWidget(b);
    return b;
}

}  // namespace

frmStudio_RebroadcastNow::frmStudio_RebroadcastNow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmStudio_RebroadcastNow"));
    setWindowTitle(QStringLiteral("REBROADCAST"));
    auto* layout = new QVBoxLayout(this);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* sources = new QVBoxLayout(Frame1);
    cmdPlayLine1 = button(Frame1, sources, "cmdPlayLine1", "LINE 1", EnhancedButton::Kind::Option);
    cmdPlayLine2 = button(Frame1, sources, "cmdPlayLine2", "LINE 2", EnhancedButton::Kind::Option);
    cmdPlayLine3 = button(Frame1, sources, "cmdPlayLine3", "LINE 3", EnhancedButton::Kind::Option);
    cmdInternetStream =
        button(Frame1, sources, "cmdInternetStream", "Internet Stream", EnhancedButton::Kind::Option);
    layout->addWidget(Frame1);
    cmdPlayProgrammedSpots = button(this, layout, "cmdPlayProgrammedSpots", "PLAY PROGRAMMED SPOTS",
                                    EnhancedButton::Kind::Toggle);
    cmdRebroadcastNow = button(this, layout, "cmdRebroadcastNow", "START REBROADCAST NOW",
                               EnhancedButton::Kind::Push);
    cmdCancel = button(this, layout, "cmdCancel", "CANCEL", EnhancedButton::Kind::Push);
    // t is a copy of the tag, because the loop's variables are gone by the time of a click. The
    // answer travels in Tag; the result of exec() is not used.
    for (auto [b, tag] : {std::pair{cmdRebroadcastNow, "1"}, std::pair{cmdCancel, "2"}})
        connect(b, &QAbstractButton::clicked, this, [this, t = QString::fromLatin1(tag)] {
            Tag = t;
            hide();
        });
    skipOnError(kSkip, [&] { ShowLocal(this); });
}

frmStudio_RebroadcastNow* frmStudio_RebroadcastNow::instance() {
    if (!g_dialog) g_dialog = new frmStudio_RebroadcastNow();
    return g_dialog;
}

void frmStudio_RebroadcastNow::unload() { delete g_dialog.data(); }

void frmStudio_RebroadcastNow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ActivateButtons();
}

void frmStudio_RebroadcastNow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Qt sends ActivationChange on gaining and on losing activation, and only the gain counts
    // here. A source picked before switching to another window is replaced by the configured one
    // on return.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ActivateButtons();
}

void frmStudio_RebroadcastNow::ActivateButtons() {
    SaveDEBUG(QStringLiteral("ACTEVATEBUTTONS STARTED"));
    SelectFirstActiveOutput();
    cmdPlayProgrammedSpots->setValue(StudioProperties.ManualRebroadcastSpotsOn() == 1 ? 1 : 0);
    cmdPlayLine1->setCaption(GenProperties.Card1Title);
    cmdPlayLine2->setCaption(GenProperties.Card2Title);
    cmdPlayLine3->setCaption(GenProperties.Card3Title);
    cmdInternetStream->setCaption(GenProperties.StreamTitle);
    EnhancedButton* const sources[] = {cmdPlayLine1, cmdPlayLine2, cmdPlayLine3, cmdInternetStream};
    const int pressed = GenProperties.RebroadcastSource >= 2 && GenProperties.RebroadcastSource <= 4
                            ? GenProperties.RebroadcastSource - 1
                            : 0;
    for (int i = 0; i < 4; ++i) sources[i]->setValue(i == pressed ? 1 : 0);
    const bool userMay = GenProperties.UserChangeRebroadcast == 1;
    const bool enabled[] = {GenProperties.Card1Enabled == 1, GenProperties.Card2Enabled == 1,
                            GenProperties.Card3Enabled == 1, GenProperties.StreamEnabled == 1};
    cmdPlayProgrammedSpots->setEnabled(userMay);
    // A source needs both the user's right to change it and its own enabling. Without the right
    // all four are disabled, but the values set above are not touched here, so the configured
    // source still shows.
    for (int i = 0; i < 4; ++i) sources[i]->setEnabled(userMay && enabled[i]);
    SaveDEBUG(QStringLiteral("ACTEVATEBUTTONS ENDED"));
}

void InstallRebroadcastNow() {
    onair::studioCommandServices().askRebroadcastNow =
        []() -> std::optional<onair::RebroadcastNowChoice> {
        frmStudio_RebroadcastNow* dialog = frmStudio_RebroadcastNow::instance();
        // The dialog outlives a start, so Tag could still hold "1" from the last one, and the
        // close box would then count as a start.
        dialog->Tag.clear();
        dialog->exec();
        // Only the start button starts: a cancel, the close box or Escape keep the mode.
        if (dialog->Tag != QLatin1String("1")) {
            frmStudio_RebroadcastNow::unload();
            return std::nullopt;
        }
        // After a start the dialog is only hidden, so its buttons can still be read; it stays in
        // g_dialog for the next question.
        onair::RebroadcastNowChoice choice;
        choice.playProgrammedSpots = dialog->cmdPlayProgrammedSpots->value() == 1;
        choice.sources = {dialog->cmdPlayLine1->value() == 1, dialog->cmdPlayLine2->value() == 1,
                          dialog->cmdPlayLine3->value() == 1,
                          dialog->cmdInternetStream->value() == 1};
        return choice;
    };
}

}  // namespace brivon
