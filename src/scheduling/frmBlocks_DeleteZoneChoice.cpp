/*
 * Builds a small fixed-size modal dialog and turns whichever way the user leaves it into a Tag
 * string on the dialog itself. The button clicks and reject() all end in answer(), which sets the
 * Tag before hiding the window. The dialog is hidden, not destroyed, so the caller can read the
 * Tag afterwards.
 */
#include "scheduling/frmBlocks_DeleteZoneChoice.h"

#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"

namespace brivon {

namespace {

QPointer<frmBlocks_DeleteZoneChoice> g_instance;

constexpr ControlPlace kPlaces[] = {
    {"cmdDelete", {120, 120, 1200, 420}},
    {"cmdClear", {1440, 120, 1200, 420}},
    {"cmdCancel", {2760, 120, 1200, 420}},
};

}  // namespace

frmBlocks_DeleteZoneChoice* frmBlocks_DeleteZoneChoice::instance() {
    return windowInstance(g_instance);
}
bool frmBlocks_DeleteZoneChoice::loaded() { return isLoaded(g_instance); }

frmBlocks_DeleteZoneChoice::frmBlocks_DeleteZoneChoice() {
    setObjectName(QStringLiteral("frmBlocks_DeleteZoneChoice"));
    setWindowTitle(QStringLiteral("Delete"));
    setModal(true);
    struct Button {
        QPushButton** member;
        const char* name;
        const char* caption;
        const char* tag;
    };
    const Button buttons[] = {
        {&cmdDelete, "cmdDelete", "Delete", "1"},
        {&cmdClear, "cmdClear", "Clear", "2"},
        {&cmdCancel, "cmdCancel", "Cancel", "0"},
    };
    for (const Button& b : buttons) {
        *b.member = new QPushButton(QLatin1String(b.caption), this);
        (*b.member)->setObjectName(QLatin1String(b.name));
        (*b.member)->setAutoDefault(false);
        // The lambda copies the tag pointer, not b, because buttons[] is gone once the constructor
        // returns; the string literals live on.
        connect(*b.member, &QPushButton::clicked, this, [this, tag = b.tag] { answer(tag); });
    }
    resizeToTwips(this, 4080, 660);
    placeControls(this, kPlaces);
    setFixedSize(size());
    skipOnError("frmBlocks_DeleteZoneChoice.Form_Load ", [&] { SetColors(this, false); });
    skipOnError("frmBlocks_DeleteZoneChoice.Form_Load ", [&] { ShowLocal(this); });
}

void frmBlocks_DeleteZoneChoice::answer(const char* tag) {
    setProperty("Tag", QLatin1String(tag));
    hide();
}

// QDialog comes here on Escape too, so an answer from an earlier showing cannot linger.
void frmBlocks_DeleteZoneChoice::reject() { answer("0"); }

}  // namespace brivon
