/*
 * Lets the user pick a key for each of eight studio commands and keeps the choice in the settings
 * registry. One table row per command ties together the stored value, its default key, the label
 * button and the list with the same index. The constructor builds the controls, fills the lists
 * and then reads the stored keys; CheckKeys colours the lists that clash, after loading and after
 * a pick. Storing happens only on OK. OK, Cancel and the close event go back through
 * backToProperties, and m_leaving keeps that to a single opening.
 */
#include "onair/panels/frmGen_Properties_FunctionKeys.h"

#include <QCloseEvent>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/ShellJumps.h"

namespace brivon::onair {

namespace {

// The row index is shared by labels, cboFkeys and the names cboFkeys_0 to cboFkeys_7, so moving a
// row also needs a change in kPlaces. Row 2, for example, is Pause: cmdPause starts at 1860 and is
// 540 high, so it ends at 2400, and cboFkeys_2 follows at 2430. The defaults F2 to F9 all differ,
// so with nothing stored no list starts out red.
constexpr std::array<StudioKeyAssignment, frmGen_Properties_FunctionKeys::kCount> kAssignments{{
    {"Restart", "F2", "cmdRestart", "RESTART"},
    {"Stop Next", "F3", "cmdStopNext", "STOP NEXT"},
    {"Pause", "F4", "cmdPause", "PAUSE"},
    {"Loop", "F5", "cmdLoop", "LOOP"},
    {"Auto Pilot", "F6", "cmdAutoPilot", "AUTO PILOT"},
    {"Live Assist", "F7", "cmdLiveAssist", "LIVE ASSIST"},
    {"Rebroadcast", "F8", "cmdRebroadcast", "REBROADCAST"},
    {"Next", "F9", "cmdSkipTrack", "Next"},
}};

// Two columns of four: each command's label button with its list below it.
constexpr ControlPlace kPlaces[] = {
    {"lblStudioFunctionKeys", {240, 120, 6480, 420}},
    {"cmdRestart", {240, 720, 3120, 540}},
    {"cboFkeys_0", {240, 1290, 3120, 330}},
    {"cmdStopNext", {3600, 720, 3120, 540}},
    {"cboFkeys_1", {3600, 1290, 3120, 330}},
    {"cmdPause", {240, 1860, 3120, 540}},
    {"cboFkeys_2", {240, 2430, 3120, 330}},
    {"cmdLoop", {3600, 1860, 3120, 540}},
    {"cboFkeys_3", {3600, 2430, 3120, 330}},
    {"cmdAutoPilot", {240, 3000, 3120, 540}},
    {"cboFkeys_4", {240, 3570, 3120, 330}},
    {"cmdLiveAssist", {3600, 3000, 3120, 540}},
    {"cboFkeys_5", {3600, 3570, 3120, 330}},
    {"cmdRebroadcast", {240, 4140, 3120, 540}},
    {"cboFkeys_6", {240, 4710, 3120, 330}},
    {"cmdSkipTrack", {3600, 4140, 3120, 540}},
    {"cboFkeys_7", {3600, 4710, 3120, 330}},
    {"cmdOK", {2400, 5400, 2100, 540}},
    {"cmdCancelGraphic", {4620, 5400, 2100, 540}},
};

// Sets both palette roles, because the style and the editable state decide which of them a combo
// box paints its face with.
void paint(QComboBox* list, const QColor& color) {
    QPalette p = list->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    list->setPalette(p);
    // Keeps the colour readable as a property too, without going through the palette.
    list->setProperty("BackColor", color);
}

}  // namespace

const std::array<StudioKeyAssignment, frmGen_Properties_FunctionKeys::kCount>&
frmGen_Properties_FunctionKeys::assignments() {
    return kAssignments;
}

// Loading and storing both take the section from here, so they cannot drift apart.
QString frmGen_Properties_FunctionKeys::sectionKey() {
    return RegistryRootKey() + QStringLiteral("\\Studio Keys");
}

frmGen_Properties_FunctionKeys::frmGen_Properties_FunctionKeys(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGen_Properties_FunctionKeys"));
    setWindowTitle(QStringLiteral("TN1 Studio Function Keys"));
    // Closing leaves the object and its controls alive; the parent or the creator deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    lblStudioFunctionKeys = new QLabel(QStringLiteral("Studio Function Keys Edit"), this);
    lblStudioFunctionKeys->setObjectName(QStringLiteral("lblStudioFunctionKeys"));
    for (int i = 0; i < kCount; ++i) {
        labels[size_t(i)] = new ui::EnhancedButton(QString::fromLatin1(kAssignments[size_t(i)].caption), this);
        labels[size_t(i)]->setObjectName(QString::fromLatin1(kAssignments[size_t(i)].button));
        // The buttons only serve as captions and have no click handler here, so Tab skips them and
        // moves between the lists.
        labels[size_t(i)]->setFocusPolicy(Qt::NoFocus);
        cboFkeys[size_t(i)] = new QComboBox(this);
        cboFkeys[size_t(i)]->setObjectName(QStringLiteral("cboFkeys_%1").arg(i));
        // The text is set directly, so a stored value that is no list item still shows.
        cboFkeys[size_t(i)]->setEditable(true);
        // The activated signal comes from a choice by the user, not from setCurrentText, which is
        // why GetProperties calls CheckKeys itself.
        connect(cboFkeys[size_t(i)], &QComboBox::activated, this, [this] { CheckKeys(); });
    }
    cmdOK = new ui::EnhancedButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancelGraphic = new ui::EnhancedButton(QStringLiteral("Cancel"), this);
    cmdCancelGraphic->setObjectName(QStringLiteral("cmdCancelGraphic"));
    resizeToTwips(this, 6960, 6180);
    placeControls(this, kPlaces);
    connect(cmdOK, &QAbstractButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancelGraphic, &QAbstractButton::clicked, this, [this] { cmdCancelGraphic_Click(); });
    skipOnError("frmGen_Properties_FunctionKeys.Form_Load ", [&] { ShowLocal(this); });
    // Must run before GetProperties: it clears the lists and selects "-", which would wipe out the
    // loaded keys.
    skipOnError("frmGen_Properties_FunctionKeys.Form_Load ", [&] { FillCombos(); });
    skipOnError("frmGen_Properties_FunctionKeys.Form_Load ", [&] { GetProperties(); });
}

void frmGen_Properties_FunctionKeys::FillCombos() {
    for (QComboBox* list : cboFkeys) {
        list->clear();
        list->addItem(QStringLiteral("-"));
        for (int k = 1; k <= 12; ++k) list->addItem(QStringLiteral("F%1").arg(k));
        list->setCurrentIndex(0);
    }
}

void frmGen_Properties_FunctionKeys::GetProperties() {
    for (int i = 0; i < kCount; ++i) {
        const StudioKeyAssignment& a = kAssignments[size_t(i)];
        // Each list has its own error scope, so a value that cannot be read leaves that list on
        // "-" and the others still load.
        skipOnError("frmGen_Properties_FunctionKeys.GetProperties ", [&] {
            cboFkeys[size_t(i)]->setCurrentText(
                SettingsRegistry()
                    .GetValue(sectionKey(), QString::fromLatin1(a.valueName),
                              QString::fromLatin1(a.defaultKey))
                    .toString());
        });
    }
    CheckKeys();
}

void frmGen_Properties_FunctionKeys::CheckKeys() {
    // From the last list to the first: each list turns white and turns red every other list with
    // its key, so only the lists that share a key with a lower one stay red.
    for (int i = kCount - 1; i >= 0; --i) {
        // With F5 in lists 2 and 5, i = 5 turns list 5 white and list 2 red, then i = 2 turns list
        // 2 white and list 5 red. Counting upwards would leave list 2 red instead.
        paint(cboFkeys[size_t(i)], Qt::white);
        const QString key = cboFkeys[size_t(i)]->currentText();
        // "-" stands for no key, so several lists may hold it without a clash; the list has
        // already been turned white above.
        if (key == QLatin1String("-")) continue;
        for (int j = 0; j < kCount; ++j)
            if (j != i && cboFkeys[size_t(j)]->currentText() == key)
                paint(cboFkeys[size_t(j)], QColor(255, 0, 0));
    }
}

// Stores the text of each list as it stands, red or not: the colours only inform the user.
void frmGen_Properties_FunctionKeys::ApplyChanges() {
    skipOnError("frmGen_Properties_FunctionKeys.ApplyChanges ",
                [&] { SettingsRegistry().CreateKey(sectionKey()); });
    for (int i = 0; i < kCount; ++i) {
        skipOnError("frmGen_Properties_FunctionKeys.ApplyChanges ", [&] {
            SettingsRegistry().SetValue(sectionKey(),
                                        QString::fromLatin1(kAssignments[size_t(i)].valueName),
                                        cboFkeys[size_t(i)]->currentText());
        });
    }
}

void frmGen_Properties_FunctionKeys::backToProperties() {
    // The properties window opened this one; a build without it has nowhere to go back to.
    if (ShellJumps::hasOpener(QStringLiteral("frmGen_Properties")))
        skipOnError("frmGen_Properties_FunctionKeys.back ",
                    [] { ShellJumps::open(QStringLiteral("frmGen_Properties")); });
}

void frmGen_Properties_FunctionKeys::cmdOK_Click() {
    ApplyChanges();
    // Set before the way back, so that a close event during backToProperties or accept does not
    // open the properties window a second time.
    m_leaving = true;
    backToProperties();
    accept();
}

void frmGen_Properties_FunctionKeys::cmdCancelGraphic_Click() {
    m_leaving = true;
    backToProperties();
    reject();
}

void frmGen_Properties_FunctionKeys::closeEvent(QCloseEvent* event) {
    // Still false when the window is closed without OK or Cancel; nothing is stored on this path.
    if (!m_leaving) {
        m_leaving = true;
        backToProperties();
    }
    QDialog::closeEvent(event);
}

}  // namespace brivon::onair
