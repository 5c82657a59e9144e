#include <QCoreApplication>
#include <QPushButton>

#include "AudioTestSupport.h"
#include "audio/frmStudio_InstantJinglesEditor.h"
#include "core/Windows.h"

namespace brivon::test {
namespace {

TEST(InstantJinglesEditorTest, WithoutAPaletteItSaysSo) {
    QPointer<frmStudio_InstantJinglesEditor> editor = frmStudio_InstantJinglesEditor::instance();
    EXPECT_EQ(editor->windowTitle(), QString(frmStudio_InstantJinglesEditor::kNoPaletteCaption));
    EXPECT_EQ(editor->ctlInstantJingles, nullptr);
    EXPECT_EQ(editor->lblInstantJinglesHelp->text(), "Edit the studios instant jingles");
    UnloadWindow(editor);
    QCoreApplication::processEvents();
}

TEST(InstantJinglesEditorTest, FramesThePaletteAndExitsToTheControlPanel) {
    int initialised = 0;
    int panelShown = 0;
    frmStudio_InstantJinglesEditor::setPaletteFactory(
        [&](QWidget* parent, std::function<void()> exit) {
            auto* palette = new QPushButton("Exit", parent);
            QObject::connect(palette, &QPushButton::clicked, palette, exit);
            return InstantJinglesPalette{palette, [&] { ++initialised; }};
        });
    frmStudio_InstantJinglesEditor::setControlPanelShower([&] { ++panelShown; });
    for (int round = 1; round <= 2; ++round) {
        QPointer<frmStudio_InstantJinglesEditor> editor =
            frmStudio_InstantJinglesEditor::instance();
        EXPECT_NE(editor->windowTitle(),
                  QString(frmStudio_InstantJinglesEditor::kNoPaletteCaption));
        ASSERT_NE(editor->ctlInstantJingles, nullptr);
        EXPECT_EQ(editor->ctlInstantJingles->objectName(), "ctlInstantJingles");
        EXPECT_EQ(initialised, round) << "every load starts a new palette";
        static_cast<QPushButton*>(editor->ctlInstantJingles)->click();
        EXPECT_EQ(panelShown, round);
        EXPECT_TRUE(IsUnloaded(editor));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(editor.isNull());
    }
    frmStudio_InstantJinglesEditor::setPaletteFactory({});
    frmStudio_InstantJinglesEditor::setControlPanelShower({});
}

}  // namespace
}  // namespace brivon::test
