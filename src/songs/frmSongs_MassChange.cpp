/*
 * Shows a modal dialog of nine lists plus an optional no-repeat time, and turns the user's choices
 * into one flat value list for other code to apply. The constructor creates the controls, places
 * them from a table, ties each scroll bar to its text box and then fills the lists. OK reads the
 * controls into a fresh value list and replaces the shared one in a single assignment. Cancel, the
 * Escape key and the close box share one path that leaves the shared list alone.
 */
#include "songs/frmSongs_MassChange.h"

#include <QCloseEvent>
#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/DatabaseRetrieval.h"
#include "songs/SongsShared.h"

namespace brivon {

namespace {

// QPointer goes back to null by itself if the dialog is ever deleted, so instance() and loaded()
// do not see a dangling pointer.
QPointer<frmSongs_MassChange> g_instance;

constexpr const char* kSkip = "frmSongs_MassChange";

// Each entry is an object name with left, top, width and height in twips. The names must match
// those the constructor gives the controls. The columns line up on the right: a list ends at 2700
// + 4500 = 7200, as does a full-width row at 240 + 6960, which leaves 240 of the window's 7440.
constexpr ControlPlace kPlaces[] = {
    {"lblChangeToCategory", {240, 120, 6960, 420}},
    {"SelectMassChange", {240, 540, 6960, 300}},
    {"lblCat1", {240, 960, 2400, 300}},
    {"cboCat1", {2700, 900, 4500, 345}},
    {"lblCat1b", {240, 1380, 2400, 300}},
    {"cboCat1b", {2700, 1320, 4500, 345}},
    {"lblCat1c", {240, 1800, 2400, 300}},
    {"cboCat1c", {2700, 1740, 4500, 345}},
    {"lblCat2", {240, 2220, 2400, 300}},
    {"cboCat2", {2700, 2160, 4500, 345}},
    {"lblCat3", {240, 2640, 2400, 300}},
    {"cboCat3", {2700, 2580, 4500, 345}},
    {"lblVocalPresence", {240, 3060, 2400, 300}},
    {"cboVocalPresence", {2700, 3000, 4500, 345}},
    {"lblDating", {240, 3480, 2400, 300}},
    {"cboDating", {2700, 3420, 4500, 345}},
    {"lblVotes", {240, 3900, 2400, 300}},
    {"cboVotes", {2700, 3840, 4500, 345}},
    {"lblBPM", {240, 4320, 2400, 300}},
    {"cboBPM", {2700, 4260, 4500, 345}},
    {"chkMe", {240, 4800, 6960, 300}},
    {"lblLeastRepetition", {480, 5160, 6720, 300}},
    {"lblSongBlockingInstructions", {480, 5460, 6720, 480}},
    {"txtNoRepeatHours", {480, 6000, 900, 345}},
    {"updNRepeatHours", {1380, 6000, 240, 345}},
    {"lblHours", {1740, 6045, 1200, 300}},
    {"txtNoRepeatDays", {3000, 6000, 900, 345}},
    {"updNoRepeatDays", {3900, 6000, 240, 345}},
    {"lblDays", {4260, 6045, 1200, 300}},
    {"lblZeroDisablesFunction", {480, 6420, 6720, 300}},
    {"cmdReset", {240, 6900, 1300, 420}},
    {"cmdOK", {4500, 6900, 1300, 420}},
    {"cmdCancel", {5900, 6900, 1300, 420}},
};

// The numeric value of a text box; text that is no number counts as 0.
double numberOf(const QLineEdit* box) {
    // The whole trimmed text must be a number, in the C locale: " 12 " gives 12 and "1.5" gives
    // 1.5, while "12h", "1,5" and an empty box give 0.
    bool ok = false;
    const double v = box->text().trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

}  // namespace

frmSongs_MassChange* frmSongs_MassChange::instance() { return windowInstance(g_instance); }
bool frmSongs_MassChange::loaded() { return isLoaded(g_instance); }

frmSongs_MassChange::frmSongs_MassChange() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmSongs_MassChange"));
    setWindowTitle(QStringLiteral("Change to category"));
    setModal(true);
    // Gives each control this dialog as its parent, so Qt deletes them together, and the object
    // name that the placement table refers to.
    auto make = [this](auto* w, const char* name) {
        w->setParent(this);
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto label = [&](const char* name, const QString& text) {
        return make(new QLabel(text), name);
    };
    lblChangeToCategory = label("lblChangeToCategory", QStringLiteral("Change to category"));
    QFont big = lblChangeToCategory->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblChangeToCategory->setFont(big);
    SelectMassChange =
        label("SelectMassChange", QStringLiteral("Choose the values to give the selected songs"));
    lblCat1 = label("lblCat1", QStringLiteral("Category 1a"));
    lblCat1b = label("lblCat1b", QStringLiteral("Category 1b"));
    lblCat1c = label("lblCat1c", QStringLiteral("Category 1c"));
    lblCat2 = label("lblCat2", QStringLiteral("Category 2"));
    lblCat3 = label("lblCat3", QStringLiteral("Category 3"));
    lblVocalPresence = label("lblVocalPresence", QStringLiteral("Vocal Presence"));
    lblDating = label("lblDating", QStringLiteral("Year"));
    lblVotes = label("lblVotes", QStringLiteral("Priority"));
    lblBPM = label("lblBPM", QStringLiteral("BPM"));
    cboCat1 = make(new QComboBox, "cboCat1");
    cboCat1b = make(new QComboBox, "cboCat1b");
    cboCat1c = make(new QComboBox, "cboCat1c");
    cboCat2 = make(new QComboBox, "cboCat2");
    cboCat3 = make(new QComboBox, "cboCat3");
    cboVocalPresence = make(new QComboBox, "cboVocalPresence");
    cboDating = make(new QComboBox, "cboDating");
    cboVotes = make(new QComboBox, "cboVotes");
    cboBPM = make(new QComboBox, "cboBPM");
    chkMe = make(new QCheckBox(QStringLiteral("Change the no-repeat rule")), "chkMe");
    lblLeastRepetition = label("lblLeastRepetition", QStringLiteral("Least repetition time"));
    lblSongBlockingInstructions =
        label("lblSongBlockingInstructions",
              QStringLiteral("The song is not played again before this time has passed"));
    lblSongBlockingInstructions->setWordWrap(true);
    txtNoRepeatHours = make(new QLineEdit(QStringLiteral("0")), "txtNoRepeatHours");
    updNRepeatHours = make(new QScrollBar(Qt::Vertical), "updNRepeatHours");
    lblHours = label("lblHours", QStringLiteral("Hours"));
    txtNoRepeatDays = make(new QLineEdit(QStringLiteral("0")), "txtNoRepeatDays");
    updNoRepeatDays = make(new QScrollBar(Qt::Vertical), "updNoRepeatDays");
    lblDays = label("lblDays", QStringLiteral("Days"));
    lblZeroDisablesFunction =
        label("lblZeroDisablesFunction", QStringLiteral("0 switches the rule off"));
    cmdReset = make(new QPushButton(QStringLiteral("Reset")), "cmdReset");
    cmdOK = make(new QPushButton(QStringLiteral("OK")), "cmdOK");
    cmdCancel = make(new QPushButton(QStringLiteral("Cancel")), "cmdCancel");
    // QDialog makes its push buttons auto-default. Without this, pressing Enter while typing in a
    // text box could click one of them.
    for (QPushButton* b : {cmdReset, cmdOK, cmdCancel}) b->setAutoDefault(false);

    // The up-down controls step their text box; the up arrow counts up.
    struct UpDown {
        QScrollBar* bar;
        QLineEdit* box;
        int maximum;
    };
    for (const UpDown& u : {UpDown{updNRepeatHours, txtNoRepeatHours, 23},
                            UpDown{updNoRepeatDays, txtNoRepeatDays, 365}}) {
        u.bar->setRange(0, u.maximum);
        u.bar->setInvertedAppearance(true);
        u.bar->setInvertedControls(true);
        // Moving the bar uses setText, which does not emit textEdited, so this handler does not
        // set off the one below it.
        connect(u.bar, &QScrollBar::valueChanged, this,
                [box = u.box](int v) { box->setText(QString::number(v)); });
        // Typing moves the bar to the nearest value in its range while its signals are blocked.
        // Unblocked, the bar would write its own value back over the text being typed. With 40 in
        // the hours box the bar stands at 23 and the text stays 40; cmdOK_Click reads the text,
        // not the bar.
        connect(u.box, &QLineEdit::textEdited, this, [bar = u.bar, box = u.box] {
            const QSignalBlocker block(bar);
            bar->setValue(qBound(0, int(numberOf(box)), bar->maximum()));
        });
    }

    resizeToTwips(this, 7440, 7500);
    placeControls(this, kPlaces, &m_anchors);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });

    // Every step of the load goes on after a failure.
    skipOnError(kSkip, [&] { SetColors(this, true); });
    // The lists can only be filled once all nine exist. Each of these steps has its own
    // skipOnError, so a failed colour step still leaves filled lists.
    skipOnError(kSkip, [&] { FillCombos(); });
    skipOnError(kSkip, [&] { ShowLocal(this); });
}

void frmSongs_MassChange::FillCombos() {
    struct List {
        QComboBox* list;
        qint32 kind;
    };
    // Kind 5 feeds the three lists of category 1, whose results go to entries 5, 6 and 7 in
    // cmdOK_Click. For the other six lists the kind equals the entry number there.
    const List lists[] = {{cboCat1, 5},   {cboCat1b, 5}, {cboCat1c, 5},
                          {cboCat2, 8},   {cboCat3, 9},  {cboDating, 10},
                          {cboVotes, 11}, {cboBPM, 12},  {cboVocalPresence, 13}};
    for (const List& l : lists)
        skipOnError(kSkip, [&] { FillCombo(l.list, l.kind, 0, false, false); });
}

void frmSongs_MassChange::cmdOK_Click() {
    QVariantList values;
    // Starts with every entry at -1, so whatever is not set below stays unchanged for the reader
    // of the list.
    for (int i = 0; i < songs::kMassChangeEntries; ++i) values << -1;
    struct Entry {
        QComboBox* list;
        int index;
        int source;  // 0 item data, 1 position, 2 the number in the text
    };
    // The three sources exist because the lists hold their values differently: most carry a key as
    // item data, cboVotes counts by row, and cboBPM has its value in the visible text.
    const Entry entries[] = {{cboCat1, 5, 0},   {cboCat1b, 6, 0}, {cboCat1c, 7, 0},
                             {cboCat2, 8, 0},   {cboCat3, 9, 0},  {cboDating, 10, 0},
                             {cboVotes, 11, 1}, {cboBPM, 12, 2},  {cboVocalPresence, 13, 0}};
    for (const Entry& e : entries) {
        skipOnError(kSkip, [&] {
            const int at = e.list->currentIndex();
            // Covers both the first row and -1, which a list without entries reports. Either way
            // the entry keeps its -1.
            if (at <= 0) return;
            if (e.source == 0) values[e.index] = ItemData(e.list, at);
            if (e.source == 1) values[e.index] = at;
            // Row text "120" is passed on as the number 120. Text that is no number would give 0,
            // not -1.
            if (e.source == 2) values[e.index] = e.list->itemText(at).trimmed().toDouble();
        });
    }
    // Example: 5 hours and 2 days give 5 + 24 x 2 = 53. With the box ticked and both fields empty
    // the entry is 0, which is a value to store and differs from the -1 of an unticked box.
    if (chkMe->isChecked())
        values[30] = numberOf(txtNoRepeatHours) + 24.0 * numberOf(txtNoRepeatDays);
    songs::MassChangeValues() = values;
    // Tag is set before the dialog closes, so a caller that waited for it can already tell OK from
    // Cancel.
    setProperty("Tag", QStringLiteral("1"));
    hide();
    accept();
}

void frmSongs_MassChange::cmdCancel_Click() {
    setProperty("Tag", QStringLiteral("2"));
    hide();
    // The call must name QDialog. A plain reject() would reach the override below, which calls
    // this method again without end.
    QDialog::reject();
}

void frmSongs_MassChange::cmdReset_Click() {
    for (QComboBox* list : {cboCat1, cboCat1b, cboCat1c, cboCat2, cboCat3, cboDating, cboVotes,
                            cboBPM, cboVocalPresence})
        if (list->count() > 0) list->setCurrentIndex(0);
}

// QDialog calls reject() for the Escape key, so this override gives that key the same Tag and
// hiding as the Cancel button.
void frmSongs_MassChange::reject() { cmdCancel_Click(); }

void frmSongs_MassChange::closeEvent(QCloseEvent* event) {
    // The event is refused so that Qt does not carry out the close itself; cmdCancel_Click then
    // hides the dialog, and its object and choices remain for the next use.
    event->ignore();
    cmdCancel_Click();
}

}  // namespace brivon
