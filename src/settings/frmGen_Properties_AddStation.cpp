/*
 * Asks for a station's name and network path and lets OK through only after a connection check
 * passes. The constructor builds and wires the controls, then sizes, places, colours and
 * translates them, and ends with CheckIfOK so that the buttons match the still empty name. Each
 * later change of the name runs CheckIfOK again, while the path is examined only when Test
 * Connection or OK asks for it. Both buttons go through connectionOK, which reads the path box
 * afresh. The outcome stays on the hidden dialog for its caller to read.
 */
#include "settings/frmGen_Properties_AddStation.h"

#include <QRegularExpression>

#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/Stations.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

namespace {

// A QPointer turns null by itself when the dialog is deleted, so no dangling address is left
// behind.
QPointer<frmGen_Properties_AddStation> g_instance;

QString location(const char* procedure) {
    return QStringLiteral("in Brivon01_Studio.frmGen_Properties_AddStation.") +
           QLatin1String(procedure) + QLatin1Char(' ');
}

// Left, top, width and height under the object names set in the constructor, in the units of the
// 7440 by 3480 window: cmdCancel ends at 5640 + 1560 = 7200, which leaves a 240 margin.
constexpr ControlPlace kPlaces[] = {
    {"lblConfigureServerMachine", {240, 120, 6960, 420}},
    {"lblStationDisplayName", {240, 720, 2400, 330}},
    {"txtDisplayName", {2760, 690, 4440, 330}},
    {"lblStationDisplayNameHelp", {2760, 1050, 4440, 480}},
    {"lblStationName", {240, 1680, 2400, 330}},
    {"txtBrivonShare", {2760, 1650, 3240, 330}},
    {"cmdBrowseNetShare", {6060, 1620, 1140, 390}},
    {"lblStationNameHelp", {2760, 2010, 4440, 480}},
    {"cmdTestConnection", {240, 2760, 2400, 450}},
    {"cmdOK", {3960, 2760, 1560, 450}},
    {"cmdCancel", {5640, 2760, 1560, 450}},
};

}  // namespace

frmGen_Properties_AddStation* frmGen_Properties_AddStation::instance() {
    return windowInstance(g_instance);
}
bool frmGen_Properties_AddStation::loaded() { return isLoaded(g_instance); }

frmGen_Properties_AddStation::frmGen_Properties_AddStation() {
    setObjectName(QStringLiteral("frmGen_Properties_AddStation"));
    setWindowTitle(QStringLiteral("Add Station"));
    setModal(true);
    // The dialog is the parent and owns the label, so callers may drop the returned pointer.
    auto label = [this](const char* name, const char* text, bool wrap = false) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(wrap);
        return l;
    };
    auto button = [this](const char* name, const char* caption) {
        auto* b = new ui::EnhancedButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QLabel* heading = label("lblConfigureServerMachine", "Configure Server Machine");
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);
    label("lblStationDisplayName", "Station Display Name");
    txtDisplayName = new QLineEdit(this);
    txtDisplayName->setObjectName(QStringLiteral("txtDisplayName"));
    label("lblStationDisplayNameHelp", "The name the station lists show for this station.", true);
    label("lblStationName", "Station Computer Name");
    txtBrivonShare = new QLineEdit(this);
    txtBrivonShare->setObjectName(QStringLiteral("txtBrivonShare"));
    cmdBrowseNetShare = button("cmdBrowseNetShare", "Browse");
    label("lblStationNameHelp", "The network share of the station's folder on its computer.", true);
    cmdTestConnection = button("cmdTestConnection", "Test Connection");
    cmdOK = button("cmdOK", "OK");
    cmdCancel = button("cmdCancel", "Cancel");

    // textChanged also fires when code sets the text, so a name filled in by the program updates
    // the buttons too.
    connect(txtDisplayName, &QLineEdit::textChanged, this,
            [this] { guarded(location("txtDisplayName_Change"), [&] { CheckIfOK(); }); });
    connect(cmdOK, &QAbstractButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QAbstractButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdBrowseNetShare, &QAbstractButton::clicked, this,
            [this] { cmdBrowseNetShare_Click(); });
    connect(cmdTestConnection, &QAbstractButton::clicked, this,
            [this] { guarded(location("cmdTestConnection_Click"), [&] { TestConnection(); }); });

    // The controls must exist by now, because the steps below work on them. Each has its own
    // guarded call, so an error handled in one leaves the next to run.
    const QString here = location("Form_Load");
    guarded(here, [&] {
        resizeToTwips(this, 7440, 3480);
        // Freezes the size just set; before the resize it would freeze the wrong one.
        setFixedSize(size());
        placeControls(this, kPlaces);
    });
    guarded(here, [&] { SetColors(this, false); });
    guarded(here, [&] { ShowLocal(this); });
    // No text has changed yet, so no signal has run this. Coming after SetColors, its yellow or
    // white name box is the colour that stays.
    guarded(here, [&] { CheckIfOK(); });
}

// Looks at the name alone: empty gives a yellow box, a hidden OK and a disabled test button. A
// blank counts as a name, since the text is not trimmed.
void frmGen_Properties_AddStation::CheckIfOK() {
    guarded(location("CheckIfOK"), [&] {
        const bool named = !txtDisplayName->text().isEmpty();
        QPalette p = txtDisplayName->palette();
        p.setColor(QPalette::Base, named ? QColor(255, 255, 255) : QColor(255, 255, 0));
        txtDisplayName->setPalette(p);
        txtDisplayName->setProperty("BackColor", p.color(QPalette::Base));
        cmdOK->setVisible(named);
        cmdTestConnection->setEnabled(named);
    });
}

QString frmGen_Properties_AddStation::ComputerNameFromPath(const QString& path) {
    // Only a network path ("\\computer\share...") names a computer.
    if (!path.startsWith(QLatin1String("\\\\")) && !path.startsWith(QLatin1String("//")))
        return QString();
    // Both accepted prefixes are two characters long. "\\SERVER\RadioData" leaves
    // "SERVER\RadioData", the cut falls at 6 and "SERVER" remains.
    const QString rest = path.mid(2);
    const qsizetype cut = rest.indexOf(QRegularExpression(QStringLiteral("[\\\\/]")));
    // Without a further separator, as in "\\SERVER", the whole rest is the computer name.
    return cut < 0 ? rest : rest.left(cut);
}

// A drive path passes an empty computer name along with the full path.
bool frmGen_Properties_AddStation::connectionOK() {
    const QString path = txtBrivonShare->text();
    return ConnectionOK(false, ComputerNameFromPath(path), path);
}

bool frmGen_Properties_AddStation::TestConnection() {
    // Stays false if the body fails before the check has answered.
    bool ok = false;
    guarded(location("TestConnection"), [&] {
        ok = connectionOK();
        Message(LangText(ok ? QStringLiteral("ConnectionOK") : QStringLiteral("ConnectionFalse")));
    });
    return ok;
}

void frmGen_Properties_AddStation::cmdOK_Click() {
    guarded(location("cmdOK_Click"), [&] {
        // Checks again even after a successful test, because the path may have been edited since.
        // On failure the dialog stays open and its tag is untouched.
        if (!connectionOK()) {
            Message(LangText(QStringLiteral("ConnectionFalse")));
            return;
        }
        // Set before hide(), which ends a running exec() without accept or reject; the caller then
        // finds the outcome in the tag.
        setProperty("Tag", QStringLiteral("1"));
        hide();
    });
}

void frmGen_Properties_AddStation::cmdCancel_Click() {
    guarded(location("cmdCancel_Click"), [&] {
        setProperty("Tag", QStringLiteral("2"));
        hide();
    });
}

void frmGen_Properties_AddStation::cmdBrowseNetShare_Click() {
    skipOnError("frmGen_Properties_AddStation.cmdBrowseNetShare_Click ", [&] {
        // The chosen folder is only put in the box; its connection is checked later, by the test
        // button or OK.
        txtBrivonShare->setText(
            BrowseForFolder(0, QStringLiteral("Please find a network share of Brivon"), QString()));
    });
}

}  // namespace brivon
