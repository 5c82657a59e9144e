/*
 * Asks whether one song or many are to be added and leaves the answer in the dialog's own fields.
 * Both choice buttons end in choose(), while Cancel, Escape and the close box all end in
 * cmdCancel_Click, so there is one way out for each outcome. The answer is stored before the
 * dialog finishes, because a caller waiting in exec() goes on from there.
 */
#include "songs/frmSongs_ImportWizard.h"

#include <QCloseEvent>
#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"

namespace brivon {

namespace {

QPointer<frmSongs_ImportWizard> g_instance;

constexpr const char* kSkip = "frmSongs_ImportWizard";

// Twips on the 7320 x 4080 form. Image1 takes the full height of 4080 at the left, and the other
// controls start right of its width of 1440.
constexpr ControlPlace kPlaces[] = {
    {"Image1", {0, 0, 1440, 4080}},
    {"lblImportNewSongsTitle", {1680, 180, 5400, 420}},
    {"cmdImportOneSong", {1680, 840, 2400, 480}},
    {"lblImportOneSong", {4200, 840, 2880, 600}},
    {"cmdImportLotsOfSongs", {1680, 1800, 2400, 480}},
    {"lblImportLotsOfSongs", {4200, 1800, 2880, 1500}},
    {"cmdCancel", {5760, 3480, 1320, 420}},
};

}  // namespace

frmSongs_ImportWizard* frmSongs_ImportWizard::instance() { return windowInstance(g_instance); }
bool frmSongs_ImportWizard::loaded() { return isLoaded(g_instance); }

frmSongs_ImportWizard::frmSongs_ImportWizard() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmSongs_ImportWizard"));
    setWindowTitle(QStringLiteral("Import New Song(s) Wizard"));
    setModal(true);
    // Ownership goes to the dialog, and the object name is what ties a widget to its kPlaces
    // entry.
    auto make = [this](auto* w, const char* name) {
        w->setParent(this);
        w->setObjectName(QLatin1String(name));
        return w;
    };
    // The form's picture: a band in the program's blue.
    Image1 = make(new QLabel, "Image1");
    Image1->setStyleSheet(
        QStringLiteral("background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 #28609f, stop:1 #0f2f55);"));
    lblImportNewSongsTitle =
        make(new QLabel(QStringLiteral("Import New Song(s) Wizard")), "lblImportNewSongsTitle");
    QFont big = lblImportNewSongsTitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblImportNewSongsTitle->setFont(big);
    cmdImportOneSong = make(new QPushButton(QStringLiteral("Import one song")), "cmdImportOneSong");
    lblImportOneSong =
        make(new QLabel(QStringLiteral("Import only one song and add it to the database")),
             "lblImportOneSong");
    cmdImportLotsOfSongs =
        make(new QPushButton(QStringLiteral("Import lots of songs")), "cmdImportLotsOfSongs");
    lblImportLotsOfSongs = make(
        new QLabel(QStringLiteral(
            "Click here if you want to mass import lots of songs (like a folder) and add them to "
            "the database. If the songs are already in the database, Brivon will not add them.")),
        "lblImportLotsOfSongs");
    cmdCancel = make(new QPushButton(QStringLiteral("Cancel")), "cmdCancel");
    for (QLabel* l : {lblImportOneSong, lblImportLotsOfSongs}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // A QDialog lets Enter press an auto-default button. Switched off, a stray Enter does not
    // choose an import.
    for (QPushButton* b : {cmdImportOneSong, cmdImportLotsOfSongs, cmdCancel})
        b->setAutoDefault(false);
    resizeToTwips(this, 7320, 4080);
    placeControls(this, kPlaces, &m_anchors);
    connect(cmdImportOneSong, &QPushButton::clicked, this, [this] { cmdImportOneSong_Click(); });
    connect(cmdImportLotsOfSongs, &QPushButton::clicked, this,
            [this] { cmdImportLotsOfSongs_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    skipOnError(kSkip, [&] { SetColors(this, true); });
    skipOnError(kSkip, [&] { ShowLocal(this); });
}

// ImportKind and Tag are set before accept(), which ends a running exec() and lets the caller read
// them.
void frmSongs_ImportWizard::choose(qint16 kind) {
    ImportKind = kind;
    setProperty("Tag", QStringLiteral("1"));
    hide();
    accept();
}

void frmSongs_ImportWizard::cmdImportOneSong_Click() { choose(1); }
void frmSongs_ImportWizard::cmdImportLotsOfSongs_Click() { choose(2); }

void frmSongs_ImportWizard::cmdCancel_Click() {
    setProperty("Tag", QStringLiteral("2"));
    hide();
    // The base class is named on purpose: a plain reject() would call the override below, which
    // calls this method again without end.
    QDialog::reject();
}

// QDialog calls this for the Escape key, so Escape leaves the same Tag as the Cancel button.
void frmSongs_ImportWizard::reject() { cmdCancel_Click(); }

void frmSongs_ImportWizard::closeEvent(QCloseEvent* event) {
    // The event is refused and the dialog hidden through the cancel path instead, so Tag is set
    // here as well.
    event->ignore();
    cmdCancel_Click();
}

}  // namespace brivon
