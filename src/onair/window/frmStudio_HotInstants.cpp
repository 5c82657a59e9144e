// The studio's front hot-instant buttons: button i shows the row of palette 0 (the buttons every
// palette shares) at button position i and plays general button i of the studio's palette.
#include <QCoreApplication>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "data/Connections.h"
#include "instants/InstantPalette.h"
#include "instants/PalettesModule.h"
#include "onair/engine/StudioEngine.h"
#include "onair/window/frmStudio.h"
#include "platform/VbRuntime.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon::onair {

namespace {

constexpr const char* kDisplay = "in frmStudio.HOT_DisplayActivePallete ";
constexpr qint32 kGeneralPalette = 0;

void yieldToEvents() { QCoreApplication::processEvents(); }

}  // namespace

// Fills m_hotTable, the table that HOT_DisplayActivePallete paints from and cmdHotInstant_Click
// looks its rows up in, so it has to run before either shows or plays current rows. A row count of
// 0 leaves a line in the debug file and nothing more.
void frmStudio::HOT_LoadPalletteData() {
    skipOnError("frmStudio.HOT_LoadPalletteData ", [&] {
        int rows = 0;
        // Palette 0's rows land on the general positions, 501 + their button position.
        PalettesModule::LoadButtons(MainConnection(), kGeneralPalette, GenProperties.DefaultVolume,
                                    m_hotTable, &rows);
        if (rows == 0) SaveDEBUG(QStringLiteral("EMPTY PALLETTE"));
    });
}

void frmStudio::HOT_DisplayActivePallete() {
    auto step = [](auto&& body) { guarded(kDisplay, body); };
    // The smaller of the two counts bounds the loops below: with 8 buttons in the window and room
    // for 10 general rows, i runs from 0 to 7 and neither the buttons nor the rows are overrun.
    const std::size_t count =
        std::min<std::size_t>(m_hotInstants.size(), PalettesModule::kGeneralButtons);
    step([&] {
        for (std::size_t i = 0; i < count; ++i) m_hotInstants[i]->hide();
        // Handling the pending events here lets the hiding reach the screen before the buttons are
        // repainted. Other handlers of the program can also run at this point, in the middle of
        // the method.
        yieldToEvents();
    });
    for (std::size_t i = 0; i < count; ++i) {
        ui::EnhancedButton* b = m_hotInstants[i];
        // The general rows lie behind a palette's own positions in the table, so button 0 reads
        // the entry at kPalettePositions, button 1 the one after it.
        const PaletteButton& r = m_hotTable[std::size_t(PalettesModule::kPalettePositions) + i];
        step([&] {
            // The title decides whether a button is painted as empty; cmdHotInstant_Click goes by
            // the row's AUID instead.
            if (r.Title.isEmpty()) {
                b->setCaption(LangText(QStringLiteral("msgEmpty")));
                b->setBackColor(QColor(150, 150, 150));
                b->setBackColorMouseOver(QColor(170, 170, 170));
                b->setForeColor(Qt::white);
            } else {
                b->setCaption(r.Title + QStringLiteral("\r\n") + r.Duration);
                b->setBackColor(ui::colorFromOle(quint32(r.Color)));
                b->setBackColorMouseOver(ui::colorFromOle(quint32(LighterColor(r.Color, 50))));
                b->setForeColor(Qt::black);
            }
        });
        step([&] {
            // The method runs again whenever the buttons are repainted, but the signals may be
            // connected once only. A second connection would handle one click twice: the first
            // call would start the instant and the second would stop it. The return leaves this
            // step, not the loop.
            if (b->property("HotWired").toBool()) return;
            b->setProperty("HotWired", true);
            connect(b, &QAbstractButton::clicked, this, [this, b] {
                cmdHotInstant_MouseUp(b->property("Index").toInt(), Qt::LeftButton);
            });
            connect(b, &ui::EnhancedButton::mouseUp, this,
                    [this, b](Qt::MouseButton mouse, Qt::KeyboardModifiers, const QPoint&) {
                        // Left clicks already arrive through clicked, so this handler passes on
                        // the right button alone; passing every button would handle a left click
                        // twice.
                        if (mouse == Qt::RightButton)
                            cmdHotInstant_MouseUp(b->property("Index").toInt(), mouse);
                    });
        });
        yieldToEvents();
    }
    step([&] {
        for (std::size_t i = 0; i < count; ++i) m_hotInstants[i]->show();
        yieldToEvents();
    });
}

// Works as a toggle: an instant that is playing is stopped, any other is loaded and started. The
// index counts from 0, and one outside the general buttons is ignored before the table is touched.
void frmStudio::cmdHotInstant_Click(int index) {
    const char* location = "in frmStudio.cmdHotInstant_MouseUp ";
    if (index < 0 || index >= PalettesModule::kGeneralButtons) return;
    const PaletteButton& r = m_hotTable[std::size_t(PalettesModule::kPalettePositions + index)];
    // An empty button does nothing and writes nothing.
    if (vb::CLng(r.AUID).value_or(0) == 0) return;
    InstantPalette* palette = studioPalette();
    if (!palette) {
        noteAbsent("Instant jingle palette");
        return;
    }
    // Starts as false, so a question that brings no answer leads on to an attempt to play.
    bool playing = false;
    guarded(location, [&] { playing = palette->IsExternalJinglePlaying(index); });
    if (playing) {
        // A second click stops the instant.
        guarded(location, [&] { palette->StopExternalJingle(index); });
        return;
    }
    guarded(location, [&] {
        // The return leaves only this step. The rest of the step is the failed start: the button
        // turns red and its caption gives the reason, until HOT_DisplayActivePallete paints it
        // again.
        if (palette->LoadAndPlayExternalJingle(index)) return;
        ui::EnhancedButton* b = m_hotInstants.at(std::size_t(index));
        b->setBackColor(ui::colorFromOle(255));
        b->setBackColorMouseOver(ui::colorFromOle(255));
        // A file that is there but cannot be played says why, as its problem row does.
        const QString refusal = palette->ExternalJingleRefusal();
        b->setCaption(refusal.isEmpty() ? LangText(QStringLiteral("msgFILENOTEXIST")) : refusal);
    });
    // Reached after a start that worked as well as after one that failed, but not after a stop or
    // a click on an empty button, which have returned by now.
    guarded(location, [&] {
        LoggingModuleStudio::SaveLogERROR(
            QStringLiteral("User hit instant jingle button (studio front) ") +
            QString::number(index));
    });
}

}  // namespace brivon::onair
