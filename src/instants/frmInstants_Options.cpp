/*
 * Edits the instant jingle settings held in GenProperties and maintains the rows of the Pallettes
 * table. The constructor builds three pages, lists the sound cards and loads the controls through
 * GetProperties; BB_ItemClick then shows one page at a time. Settings travel back only in
 * cmdOK_Click, by ApplyProperties and then SaveProperties, so cmdCancel_Click leaves GenProperties
 * as it was. The palette buttons work differently: they write to the database at once and refill
 * the grid, and Cancel does not take that back.
 */
#include "instants/frmInstants_Options.h"

#include "audio/BASS_BrivonEngine.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "instants/InstantsServices.h"
#include "instants/frmInstants_ChangeBanks.h"
#include "instants/frmInstants_NewBank.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "shell/DialogRoutines.h"

namespace brivon {

namespace {
QPointer<frmInstants_Options> g_instance;

// The three pages share one place beside the side bar.
constexpr ControlPlace kPlaces[] = {
    {"lblInstantJinglesOptions", {120, 120, 8760, 420}, kAnchorSize, kAnchorNone},
    {"BB", {120, 660, 2040, 4740}, kAnchorNone, kAnchorSize},
    {"frGeneral", {2280, 660, 6600, 4740}, kAnchorSize, kAnchorSize},
    {"lblTitleGeneral", {120, 60, 6000, 360}},
    {"frRestrictions", {120, 480, 6360, 2160}, kAnchorSize, kAnchorNone},
    {"chkDisableRightClick", {180, 300, 6000, 480}},
    {"chkDontPlayIfPlaying", {180, 840, 6000, 480}},
    {"chkEnableNoPlayTwice", {480, 1380, 5700, 600}},
    {"frPlayback", {2280, 660, 6600, 4740}, kAnchorSize, kAnchorSize},
    {"lblTitlePlayback", {120, 60, 6000, 360}},
    {"frBufferingPlayback", {120, 480, 6360, 3000}, kAnchorSize, kAnchorNone},
    {"lblSoundCards", {180, 300, 6000, 300}},
    {"cboSoundCards", {180, 630, 5400, 345}},
    {"lblCrossfade", {180, 1200, 3600, 300}},
    {"txtCrossfade", {3900, 1170, 900, 345}},
    {"updCrossfade", {4800, 1170, 300, 345}},
    {"lblPlayers", {180, 1740, 3600, 300}},
    {"txtPlayers", {3900, 1710, 900, 345}},
    {"updPlayers", {4800, 1710, 300, 345}},
    {"frBanks", {2280, 660, 6600, 4740}, kAnchorSize, kAnchorSize},
    {"lblBanks", {120, 60, 6000, 360}},
    {"grGeneral", {120, 480, 4800, 4140}, kAnchorSize, kAnchorSize},
    {"cmdGenAdd", {5040, 480, 1440, 420}, kAnchorFar, kAnchorNone},
    {"cmdGenDel", {5040, 1020, 1440, 420}, kAnchorFar, kAnchorNone},
    {"cmdChange", {5040, 1560, 1440, 420}, kAnchorFar, kAnchorNone},
    {"cmdOK", {5940, 5520, 1380, 420}, kAnchorFar, kAnchorFar},
    {"cmdCancel", {7500, 5520, 1380, 420}, kAnchorFar, kAnchorFar},
};

QString location(const char* procedure) {
    return QStringLiteral("in Brivon01_Studio.frmInstants_Options.%1 ").arg(procedure);
}

// The parent owns the new widget. The object name has to match a row of kPlaces, because
// placeControls is given the window and the table but no widget pointers.
template <class W>
W* make(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}
QLabel* label(QWidget* parent, const char* name, const char* text) {
    auto* l = make<QLabel>(parent, name);
    l->setText(QString::fromUtf8(text));
    return l;
}
QCheckBox* check(QWidget* parent, const char* name, const char* text) {
    auto* c = make<QCheckBox>(parent, name);
    c->setText(QString::fromUtf8(text));
    return c;
}
QPushButton* button(QWidget* parent, const char* name, const char* text) {
    auto* b = make<QPushButton>(parent, name);
    b->setText(QString::fromUtf8(text));
    // Keeps Enter elsewhere in the dialog from pressing one of these buttons.
    b->setAutoDefault(false);
    return b;
}
QFrame* frame(QWidget* parent, const char* name) {
    auto* f = make<QFrame>(parent, name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}
}  // namespace

frmInstants_Options* frmInstants_Options::instance() { return windowInstance(g_instance); }

frmInstants_Options::frmInstants_Options() : QDialog(nullptr), m_list(nullptr) {
    setObjectName(QStringLiteral("frmInstants_Options"));
    setWindowTitle(QStringLiteral("Instant Jingles Options"));
    lblInstantJinglesOptions = label(this, "lblInstantJinglesOptions", "Instant Jingles Options");
    QFont big = lblInstantJinglesOptions->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblInstantJinglesOptions->setFont(big);
    BB = make<QListWidget>(this, "BB");
    BB->addItems({QStringLiteral("General"), QStringLiteral("Playback"), QStringLiteral("Banks")});

    frGeneral = frame(this, "frGeneral");
    lblTitleGeneral = label(frGeneral, "lblTitleGeneral", "General");
    frRestrictions = frame(frGeneral, "frRestrictions");
    chkDisableRightClick = check(frRestrictions, "chkDisableRightClick",
                                 "Disable right mouse click to access button properties");
    chkDontPlayIfPlaying = check(frRestrictions, "chkDontPlayIfPlaying",
                                 "Do not play a file if it is allready playing");
    chkEnableNoPlayTwice = check(frRestrictions, "chkEnableNoPlayTwice",
                                 "Do not play a file if the first 300ms havn't been played "
                                 "(accidental double-push)");
    // This option depends on chkDontPlayIfPlaying, whose click handler takes over the enabled
    // state from here on.
    chkEnableNoPlayTwice->setEnabled(false);

    frPlayback = frame(this, "frPlayback");
    lblTitlePlayback = label(frPlayback, "lblTitlePlayback", "Playback");
    frBufferingPlayback = frame(frPlayback, "frBufferingPlayback");
    lblSoundCards = label(frBufferingPlayback, "lblSoundCards", "Select your master soundcard");
    cboSoundCards = make<QComboBox>(frBufferingPlayback, "cboSoundCards");
    lblCrossfade = label(frBufferingPlayback, "lblCrossfade", "Crossfade time (in milliseconds)");
    txtCrossfade = make<QLineEdit>(frBufferingPlayback, "txtCrossfade");
    // The user cannot type here and changes the number through updCrossfade, yet ApplyProperties
    // reads the value back from this text. The players box works the same way.
    txtCrossfade->setReadOnly(true);
    updCrossfade = make<ui::UpDown>(frBufferingPlayback, "updCrossfade");
    updCrossfade->setBuddy(txtCrossfade);
    updCrossfade->setRange(100, 3000);
    updCrossfade->setIncrement(100);
    lblPlayers = label(frBufferingPlayback, "lblPlayers", "Simultaneous playing tracks");
    txtPlayers = make<QLineEdit>(frBufferingPlayback, "txtPlayers");
    txtPlayers->setReadOnly(true);
    updPlayers = make<ui::UpDown>(frBufferingPlayback, "updPlayers");
    updPlayers->setBuddy(txtPlayers);
    updPlayers->setRange(1, 4);

    frBanks = frame(this, "frBanks");
    lblBanks = label(frBanks, "lblBanks", "Banks");
    grGeneral = make<ui::DataGrid>(frBanks, "grGeneral");
    // m_list began with a null grid because grGeneral could not exist before its page did. It must
    // get the real grid before the Banks page is opened and GetPalletteTitles fills it.
    m_list = PaletteListGrid(grGeneral);
    cmdGenAdd = button(frBanks, "cmdGenAdd", "Add");
    cmdGenDel = button(frBanks, "cmdGenDel", "Delete");
    cmdChange = button(frBanks, "cmdChange", "Change");
    cmdOK = button(this, "cmdOK", "OK");
    cmdCancel = button(this, "cmdCancel", "Cancel");

    resizeToTwips(this, 9000, 6060);
    placeControls(this, kPlaces, &m_anchors);

    // List rows count from 0 and BB_ItemClick from 1, so row 2, Banks, arrives as item 3. When no
    // row is current the signal carries -1, which becomes item 0 and shows no page.
    connect(BB, &QListWidget::currentRowChanged, this, [this](int row) { BB_ItemClick(row + 1); });
    connect(chkDontPlayIfPlaying, &QCheckBox::toggled, this,
            [this] { chkDontPlayIfPlaying_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdGenAdd, &QPushButton::clicked, this, [this] { cmdGenAdd_Click(); });
    connect(cmdGenDel, &QPushButton::clicked, this, [this] { cmdGenDel_Click(); });
    connect(cmdChange, &QPushButton::clicked, this, [this] { cmdChange_Click(); });

    // Form_Load
    guarded(location("Form_Load"), [&] {
        SetColors(this, false);
        ShowLocal(this);
    });
    guarded(location("Form_Load"), [&] {
        // The order must match the items added to BB, since the index links the two. A text that
        // comes back empty leaves the English caption in place.
        const char* keys[] = {"GeneralOptions", "Playback", "lblBanks"};
        for (int i = 0; i < 3; ++i) {
            const QString text = LangText(QLatin1String(keys[i]));
            if (!text.isEmpty()) BB->item(i)->setText(text);
        }
    });
    // Has to run before GetProperties, which checks the stored card against the number of entries;
    // with the box still empty no card could be selected.
    guarded(location("Form_Load"), [&] { SearchForSoundCards(); });
    GetProperties();
    // Moving from no row to row 0 emits currentRowChanged, which reaches BB_ItemClick(1) and
    // brings up the General page. The connection above must already exist for this to work.
    BB->setCurrentRow(0);
}

// The position of an entry in this box is the value kept in InstSoundCard.
void frmInstants_Options::SearchForSoundCards() { BASS_BrivonEngine::ListOutputDevices(cboSoundCards, false); }

void frmInstants_Options::GetProperties() {
    skipOnError("frmInstants_Options.GetProperties ", [&] {
        chkDisableRightClick->setChecked(GenProperties.InstDisableRightClick == 1);
        chkEnableNoPlayTwice->setChecked(GenProperties.InstNoPlayTwice() == 1);
        chkDontPlayIfPlaying->setChecked(GenProperties.InstDontPlayIfPlaying == 1);
        // setChecked emits toggled only when the state changes, so a stored 0 on a box that is
        // already clear would emit nothing. The direct call sets chkEnableNoPlayTwice in either
        // case.
        chkDontPlayIfPlaying_Click();
        // A stored index past the end of the list selects nothing: with two cards, a stored 3
        // gives -1. ApplyProperties then refuses the -1 and leaves the stored 3 alone.
        cboSoundCards->setCurrentIndex(
            GenProperties.InstSoundCard < cboSoundCards->count() ? GenProperties.InstSoundCard : -1);
        txtCrossfade->setText(QString::number(GenProperties.InstCrossfadeTime()));
        txtPlayers->setText(QString::number(GenProperties.InstPlayers));
    });
}

// Copies the controls into GenProperties without saving them. The card, the crossfade time and the
// player count each have their own guarded block and are checked before they are assigned, so a
// value that is refused leaves its old setting standing.
void frmInstants_Options::ApplyProperties() {
    GenProperties.InstDisableRightClick = chkDisableRightClick->isChecked() ? 1 : 0;
    GenProperties.InstNoPlayTwice() = chkEnableNoPlayTwice->isChecked() ? 1 : 0;
    GenProperties.InstDontPlayIfPlaying = chkDontPlayIfPlaying->isChecked() ? 1 : 0;
    guarded(location("ApplyProperties"), [&] {
        const int card = cboSoundCards->currentIndex();
        // The upper limit is that of quint8, the type stored below; index 256 would wrap round to
        // 0. The lower one catches a box with no selection.
        if (card < 0 || card > 255) throw VbError(380, objectName(), "No sound card selected");
        // Must come before the assignment, after which the two would be equal. Going from card 0
        // to card 2 sets the tag, while keeping card 0 does not touch it.
        if (GenProperties.InstSoundCard != card) resultTag = QStringLiteral("CHANGESOUNDCARD");
        GenProperties.InstSoundCard = quint8(card);
    });
    guarded(location("ApplyProperties"), [&] {
        // Val turns the text into a number and CInt narrows it. No value from CInt means the
        // number did not fit, which is raised as Visual Basic's error 6 before the stored time is
        // changed.
        const auto fade = vb::CInt(vb::Val(txtCrossfade->text()));
        if (!fade) throw VbError(6, objectName(), "Overflow");
        GenProperties.InstCrossfadeTime() = *fade;
    });
    guarded(location("ApplyProperties"), [&] {
        const auto players = vb::CInt(vb::Val(txtPlayers->text()));
        if (!players) throw VbError(6, objectName(), "Overflow");
        GenProperties.InstPlayers = *players;
    });
}

// Runs when the Banks page opens and after a palette is added, deleted or renamed, so the grid is
// read from the database again and not patched by hand. If no palettes could be had, fill gets an
// empty list.
void frmInstants_Options::GetPalletteTitles() {
    const auto palettes = PalettesModule::OpenGeneralPalettes();
    m_list.fill(palettes ? *palettes : QList<GeneralPalette>{});
}

// Takes the page number from 1 to 3; another number leaves all three pages hidden.
void frmInstants_Options::BB_ItemClick(int item) {
    guarded(location("BB_ItemClick"), [&] {
        // When the list itself made the call its row is already current and this is skipped. For a
        // direct call the list is brought into line, and the blocker stops setCurrentRow from
        // emitting the signal that would enter this method again.
        if (BB->currentRow() != item - 1) {
            const QSignalBlocker quiet(BB);
            BB->setCurrentRow(item - 1);
        }
        frGeneral->hide();
        frPlayback->hide();
        frBanks->hide();
        // Both pages take over the present place of frGeneral, so a change of page does not shift
        // the contents, whatever size the window has by now.
        frPlayback->setGeometry(frGeneral->geometry());
        frBanks->setGeometry(frGeneral->geometry());
        switch (item) {
            case 1:
                frGeneral->show();
                break;
            case 2:
                frPlayback->show();
                break;
            case 3:
                GetPalletteTitles();
                frBanks->show();
                break;
            default:
                break;
        }
    });
}

// Only the enabled state follows; the tick itself stays. Clearing and setting the first box brings
// the earlier choice back, and ApplyProperties stores the tick even while the box is disabled.
void frmInstants_Options::chkDontPlayIfPlaying_Click() {
    chkEnableNoPlayTwice->setEnabled(chkDontPlayIfPlaying->isChecked());
}

// SaveProperties takes no arguments, so the controls must have been copied into GenProperties
// before it is called.
void frmInstants_Options::cmdOK_Click() {
    ApplyProperties();
    guarded(location("cmdOK_Click"), [&] { SaveProperties(); });
    accept();
}

void frmInstants_Options::cmdCancel_Click() { reject(); }

void frmInstants_Options::cmdGenAdd_Click() {
    guarded(location("cmdGenAdd_Click"), [&] {
        frmInstants_NewBank* w = frmInstants_NewBank::instance();
        RunModal(w);
        // The title is tested as well as the tag, because Enter in an empty title box also ends
        // with "1".
        if (w->resultTag == QLatin1String("2") || w->txtInput->text().isEmpty()) return;
        // An empty comment is stored as "-". The dash is written into the box itself, so it stays
        // there after the row is created.
        if (w->txtComments->text().isEmpty()) w->txtComments->setText(QStringLiteral("-"));
        QString error;
        if (!db::insertRow(MainConnection(), QStringLiteral("Pallettes"),
                           {{QStringLiteral("palTitle"), w->txtInput->text()},
                            {QStringLiteral("comment"), w->txtComments->text()}},
                           nullptr, &error))
            throw VbError(int(0x80004005u), objectName(), error);
        GetPalletteTitles();
    });
}

void frmInstants_Options::cmdGenDel_Click() {
    guarded(location("cmdGenDel_Click"), [&] {
        if (ShowMessageBox(LangText(QStringLiteral("SureDeleteBank")), QStringLiteral("Delete"),
                           MsgIcon::Question, MsgButtons::YesNo) != kMsgYes)
            return;
        // The last palette may not be deleted: with two rows in the grid the delete goes on, with
        // one it stops here. The count is that of the grid as last filled.
        if (m_list.rowCount() == 1) {
            ShowMessageBox(LangText(QStringLiteral("MustHaveOnePaleteActive")),
                           QStringLiteral("Brivon"), MsgIcon::Critical);
            return;
        }
        const std::optional<GeneralPalette> current = m_list.currentPalette();
        if (!current) return;
        QString error;
        // The PALNO condition limits the delete to rows holding 0 there. A row that does not match
        // gives a count of 0, which passes as success; only a negative result is raised as an
        // error.
        if (db::deleteRows(MainConnection(), QStringLiteral("Pallettes"),
                           QStringLiteral("AUID = :id AND PALNO = 0"),
                           {{QStringLiteral(":id"), current->AUID}}, &error) < 0)
            throw VbError(int(0x80004005u), objectName(), error);
        GetPalletteTitles();
    });
}

void frmInstants_Options::cmdChange_Click() {
    guarded(location("cmdChange_Click"), [&] {
        const std::optional<GeneralPalette> current = m_list.currentPalette();
        if (!current) return;
        const QString title = AskInput(LangText(QStringLiteral("Title")), current->palTitle, {});
        // An empty answer ends the method before the update, so a palette cannot lose its title
        // here.
        if (title.isEmpty()) return;
        QString error;
        if (db::updateRows(MainConnection(), QStringLiteral("Pallettes"),
                           {{QStringLiteral("palTitle"), title}}, QStringLiteral("AUID = :id"),
                           {{QStringLiteral(":id"), current->AUID}}, &error) < 0)
            throw VbError(int(0x80004005u), objectName(), error);
        GetPalletteTitles();
        // Only a palette window that is already loaded is refreshed, so that it does not go on
        // showing the old title. One loaded later reads the new title in its own Form_Activate.
        if (frmInstants_ChangeBanks::isLoaded())
            frmInstants_ChangeBanks::instance()->GetPalletteTitles();
    });
}

}  // namespace brivon
