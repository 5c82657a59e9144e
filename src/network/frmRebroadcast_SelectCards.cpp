/*
 * Builds the window where an operator picks up to three sound card inputs and one internet stream
 * for rebroadcasting, and tries each of them out. The constructor creates and wires the controls,
 * places them from a table in twips and fills them from GenProperties; SaveAdjustments copies them
 * back when OK, the scheduler link or a card test is clicked. Card and stream tests share one
 * rebroadcaster control, so starting one locks the buttons of the others. A test button is a
 * toggle whose state lives in its "testColour" property: red means playing, and the next click
 * fades out and disconnects. GenProperties is the state shared with the rest of the program, and
 * the studio's line mixer is bound again after a save that closes the window.
 */
#include "network/frmRebroadcast_SelectCards.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QUrl>
#include <utility>

#include "audio/BASS_BrivonEngine.h"
#include "audio/RebroadcastSources.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/WindowGeometry.h"
#include "network/ctlRebroadcaster.h"
#include "network/frmGen_Properties_ExpertSettings.h"
#include "onair/window/frmStudio.h"
#include "platform/VbRuntime.h"
#include "platform/ui/CommonControls.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"

namespace brivon {

namespace {

constexpr const char* kSkip = "frmRebroadcast_SelectCards ";

// Each name is the object name of a control, so renaming one in the constructor means renaming it
// here. The numbers are left, top, width and height in twips, relative to the control's parent:
// txtInternetStream at 1320, 240 is measured inside frInternetStreaming. At 96 dpi 15 twips make a
// pixel, so a card frame of 6000 by 1500 is 400 by 100 pixels. The cards repeat every 1860 twips:
// check boxes at 600, 2460 and 4320.
constexpr ControlPlace kPlaces[] = {
    {"lblHeading", {120, 60, 11160, 420}},
    {"chkEnableCard1", {120, 600, 6000, 300}},
    {"frCard1", {120, 900, 6000, 1500}},
    {"chkEnableCard2", {120, 2460, 6000, 300}},
    {"frCard2", {120, 2760, 6000, 1500}},
    {"chkEnableCard3", {120, 4320, 6000, 300}},
    {"frCard3", {120, 4620, 6000, 1500}},
    {"chkEnableInternetStreaming", {6300, 600, 4980, 300}},
    {"frInternetStreaming", {6300, 900, 4980, 1500}},
    {"txtInternetStream", {1320, 240, 3540, 315}},
    {"txtInternet1Title", {1320, 630, 3540, 315}},
    {"cmdTestStream", {3420, 1020, 1440, 390}},
    {"lblFadeLine", {6300, 2520, 4980, 285}},
    {"optRebStartOfFade", {6300, 2820, 4980, 300}},
    {"optRebEndOfFade", {6300, 3120, 4980, 300}},
    {"lblFadeSpeed", {6300, 3480, 1500, 285}},
    {"txtFadeSpeed", {7860, 3450, 900, 315}},
    {"UpDown1", {8760, 3450, 255, 315}},
    {"lblMs", {9060, 3480, 600, 285}},
    {"ctlRebroadcaster", {6300, 3960, 3000, 810}},
    {"chkWarnInterrupt", {120, 6240, 11160, 300}},
    {"chkNoAudioTurnPilot", {120, 6540, 11160, 300}},
    {"chkEnableComSync", {120, 6840, 4000, 300}},
    {"cmdComSyncProperties", {4200, 6780, 3600, 390}},
    {"cmdExpertSettings", {7860, 6780, 3420, 390}},
    {"lblUsefulLinks", {120, 7320, 1500, 285}},
    {"lblRebroadcastScheduler", {1680, 7320, 3000, 285}},
    {"cmdOK", {10080, 7800, 1200, 420}},
};

// The card frames' own controls, the same in each.
constexpr TwipsRect kCardName{120, 270, 1500, 285}, kCardList{1680, 240, 4200, 315},
    kInputList{1680, 630, 4200, 315}, kSourceLabel{120, 1050, 1500, 285},
    kSourceName{1680, 1020, 2700, 315}, kTestButton{4440, 1000, 1440, 390};

// A language text, or the English one while the pack has none.
QString langOr(const char* key, const char* english) {
    // Both an empty answer and the key itself count as "no translation". For the key "Buffering",
    // whose English text is the same word, the result is identical either way.
    const QString t = LangText(QString::fromLatin1(key));
    return t.isEmpty() || t == QLatin1String(key) ? QString::fromLatin1(english) : t;
}

// Creates a named child widget. The parent owns it, so nothing here deletes controls by hand.
template <class T>
T* make(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* w = new T(parent);
    w->setObjectName(name);
    // Decided at compile time, because types such as QComboBox have no setText. A text passed for
    // a type outside this condition, a QLineEdit for instance, is ignored without a warning.
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>)
        if (!text.isEmpty()) w->setText(text);
    return w;
}

// Polls `done` while keeping the window alive, and gives up after limitMs without telling the
// caller which of the two ended the wait. If `done` holds at the start, it returns at once. Events
// are processed inside the loop, so a click can be delivered during the wait; callers disable the
// clicked button first to keep its handler from being entered again.
void waitUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

}  // namespace

// Accepts an address with a host and one of the three schemes, in upper or lower case. Spaces
// around it are ignored. An empty text has no host and gives false, so a caller that allows "no
// address" has to test for that itself, as SaveAdjustments does.
bool frmRebroadcast_SelectCards::IsNetworkAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
            scheme == QLatin1String("icecast"));
}

// The order matters: all controls must exist before they are placed, coloured and translated, and
// the toggled connections must be in place before LoadAdjustments sets the check boxes, since
// these enable and disable the frames.
frmRebroadcast_SelectCards::frmRebroadcast_SelectCards() {
    setObjectName(QStringLiteral("frmRebroadcast_SelectCards"));
    // The window has no parent and deletes itself after close(), so a pointer to it must not be
    // used once it has been closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Brivon Tessaron"));
    auto* heading = make<QLabel>(this, QStringLiteral("lblHeading"),
                                 QStringLiteral("Rebroadcast Hardware Adjustment"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    for (int i = 0; i < 3; ++i) {
        // Two ways of numbering meet here: the check boxes, frames and titles are named from 1,
        // the lists and test buttons from 0. For i = 0 that gives chkEnableCard1 and frCard1, but
        // cboCard(0) and cmdTestRebroadcast(0).
        const QString n = QString::number(i + 1);
        chkEnableCard[i] = make<QCheckBox>(this, "chkEnableCard" + n, "Enable Card " + n);
        frCard[i] = make<QGroupBox>(this, "frCard" + n);
        // Controls inside a card frame get their place here, relative to the frame, from constants
        // shared by the three cards; kPlaces holds the frames themselves.
        make<QLabel>(frCard[i], "lblCardName" + n, QStringLiteral("Name of card"))
            ->setGeometry(twipsRectToPixels(kCardName));
        cboCard[i] = make<QComboBox>(frCard[i], QStringLiteral("cboCard(%1)").arg(i));
        cboCard[i]->setGeometry(twipsRectToPixels(kCardList));
        cboInputs[i] = make<QComboBox>(frCard[i], QStringLiteral("cboInputs(%1)").arg(i));
        cboInputs[i]->setGeometry(twipsRectToPixels(kInputList));
        make<QLabel>(frCard[i], "lblSourceName" + n, QStringLiteral("Source name"))
            ->setGeometry(twipsRectToPixels(kSourceLabel));
        txtCardTitle[i] = make<QLineEdit>(frCard[i], "txtCard" + n + "Title");
        txtCardTitle[i]->setGeometry(twipsRectToPixels(kSourceName));
        cmdTestRebroadcast[i] =
            make<QPushButton>(frCard[i], QStringLiteral("cmdTestRebroadcast(%1)").arg(i),
                              langOr("cmdTestRebroadcast", "Test Line"));
        cmdTestRebroadcast[i]->setGeometry(twipsRectToPixels(kTestButton));
        connect(chkEnableCard[i], &QCheckBox::toggled, this,
                [this, i](bool on) { frCard[std::size_t(i)]->setEnabled(on); });
        // The activated signal comes from a choice by the user, not from setCurrentIndex, so
        // LoadAdjustments has to call cboCard_Click itself.
        connect(cboCard[i], &QComboBox::activated, this, [this, i] { cboCard_Click(i); });
        connect(cmdTestRebroadcast[i], &QPushButton::clicked, this,
                [this, i] { cmdTestRebroadcast_Click(i); });
    }
    chkEnableInternetStreaming = make<QCheckBox>(this, QStringLiteral("chkEnableInternetStreaming"),
                                                 QStringLiteral("Enable Internet Streaming"));
    frInternetStreaming = make<QGroupBox>(this, QStringLiteral("frInternetStreaming"));
    make<QLabel>(frInternetStreaming, QStringLiteral("lblStreamURL"), QStringLiteral("Stream URL"))
        ->setGeometry(twipsRectToPixels({120, 270, 1200, 285}));
    txtInternetStream = make<QLineEdit>(frInternetStreaming, QStringLiteral("txtInternetStream"));
    make<QLabel>(frInternetStreaming, QStringLiteral("lblStreamSource"), QStringLiteral("Source name"))
        ->setGeometry(twipsRectToPixels({120, 660, 1200, 285}));
    txtInternet1Title = make<QLineEdit>(frInternetStreaming, QStringLiteral("txtInternet1Title"));
    cmdTestStream = make<QPushButton>(frInternetStreaming, QStringLiteral("cmdTestStream"),
                                      langOr("cmdTestStream", "Test Stream"));
    make<QLabel>(this, QStringLiteral("lblFadeLine"), QStringLiteral("Fade In/Out The Line In...."));
    optRebStartOfFade = make<QRadioButton>(this, QStringLiteral("optRebStartOfFade"),
                                           QStringLiteral("At the start of the fade out (recommended)"));
    optRebEndOfFade = make<QRadioButton>(this, QStringLiteral("optRebEndOfFade"),
                                         QStringLiteral("At the end of the fade out"));
    make<QLabel>(this, QStringLiteral("lblFadeSpeed"), QStringLiteral("Fade speed"));
    txtFadeSpeed = make<QLineEdit>(this, QStringLiteral("txtFadeSpeed"));
    txtFadeSpeed->setText(QStringLiteral("1000"));
    UpDown1 = make<ui::UpDown>(this, QStringLiteral("UpDown1"));
    UpDown1->setBuddy(txtFadeSpeed);
    UpDown1->setRange(0, 5000);
    make<QLabel>(this, QStringLiteral("lblMs"), QStringLiteral("ms"));
    // Stays hidden until a test starts; SetInputControlsEnabling shows it while the inputs are
    // locked.
    Rebroadcaster = new ctlRebroadcaster(this);
    Rebroadcaster->hide();
    connect(Rebroadcaster, &ctlRebroadcaster::streamOpened, this, [this](bool opened) {
        // The flag is cleared by the first answer, good or bad, so one start of a test gives at
        // most one message, however often the stream is tried again afterwards.
        if (!std::exchange(m_streamAnswerAwaited, false) || opened) return;
        ShowMessageBox(langOr("msgStreamError",
                              "The stream could not be opened; it is tried "
                              "again until the test is stopped."),
                       App::title(), MsgIcon::Exclamation);
    });
    chkWarnInterrupt = make<QCheckBox>(this, QStringLiteral("chkWarnInterrupt"),
                                       QStringLiteral("Warn me everytime Brivon is going to interrupt for spots"));
    chkNoAudioTurnPilot = make<QCheckBox>(
        this, QStringLiteral("chkNoAudioTurnPilot"),
        QStringLiteral("Turn temporarily to auto-pilot if no audio is present for more than 10 seconds"));
    chkEnableComSync = make<QCheckBox>(this, QStringLiteral("chkEnableComSync"),
                                       QStringLiteral("Enable Commercial Breaks Sync"));
    cmdComSyncProperties = make<QPushButton>(this, QStringLiteral("cmdComSyncProperties"),
                                             QStringLiteral("Commercial Sync Properties"));
    cmdExpertSettings = make<QPushButton>(this, QStringLiteral("cmdExpertSettings"),
                                          QStringLiteral("Expert Settings"));
    make<QLabel>(this, QStringLiteral("lblUsefulLinks"), QStringLiteral("Useful Links:"));
    lblRebroadcastScheduler = make<QLabel>(this, QStringLiteral("lblRebroadcastScheduler"),
                                           QStringLiteral("Rebroadcast Scheduler"));
    lblRebroadcastScheduler->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are caught in eventFilter.
    lblRebroadcastScheduler->installEventFilter(this);
    cmdOK = make<QPushButton>(this, QStringLiteral("cmdOK"), QStringLiteral("OK"));

    connect(chkEnableInternetStreaming, &QCheckBox::toggled, frInternetStreaming,
            &QWidget::setEnabled);
    connect(chkEnableComSync, &QCheckBox::toggled, cmdComSyncProperties, &QWidget::setEnabled);
    // The buttons and their handlers in one table, one dispatcher.
    const std::pair<QPushButton*, void (frmRebroadcast_SelectCards::*)()> buttons[] = {
        {cmdTestStream, &frmRebroadcast_SelectCards::cmdTestStream_Click},
        {cmdOK, &frmRebroadcast_SelectCards::cmdOK_Click},
        {cmdExpertSettings, &frmRebroadcast_SelectCards::cmdExpertSettings_Click},
        {cmdComSyncProperties, &frmRebroadcast_SelectCards::cmdComSyncProperties_Click},
    };
    // The handler is copied into the lambda because the table is a local that is gone by the time
    // a button is clicked.
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });

    // The width leaves a margin of 120 twips on the right: the heading ends at 120 + 11160 =
    // 11280, and so does cmdOK at 10080 + 1200.
    resizeToTwips(this, 11400, 8400);
    placeControls(this, kPlaces, &m_anchors);
    // Colours and language texts are applied in separate blocks, so trouble with one does not hold
    // back the other or the loading of the settings.
    skipOnError(kSkip, [&] { SetColors(this, false); });
    skipOnError(kSkip, [&] { ShowLocal(this); });
    LoadAdjustments();
}

// Makes a new window on each call and does not look for one already open. The returned pointer is
// good until that window closes.
frmRebroadcast_SelectCards* frmRebroadcast_SelectCards::Open() {
    auto* w = new frmRebroadcast_SelectCards();
    w->show();
    w->raise();
    return w;
}

bool frmRebroadcast_SelectCards::eventFilter(QObject* watched, QEvent* event) {
    // The release of any mouse button over the link counts as a click. Returning true ends the
    // event here, so the label does not see it.
    if (watched == lblRebroadcastScheduler && event->type() == QEvent::MouseButtonRelease) {
        lblRebroadcastScheduler_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Refills the card's input list after another card is chosen. The device number is the item data
// of the entry, not its position. With no entry selected the data would convert to 0, a number
// like any other, so LoadAdjustments makes this call only when an entry is selected.
void frmRebroadcast_SelectCards::cboCard_Click(int card) {
    if (!cboCard[card]->isEnabled()) return;
    skipOnError(kSkip, [&] {
        BASS_BrivonEngine::ListRecordInputs(cboInputs[card], cboCard[card]->currentData().toInt());
        cboInputs[card]->setEnabled(true);
    });
}

void frmRebroadcast_SelectCards::LoadAdjustments() {
    const char* where = "in frmRebroadcast_SelectCards.LoadAdjustments ";
    // Stays 0 if listing the devices fails, which leads to the same branch as finding no card.
    int cards = 0;
    guarded(where, [&] {
        for (QComboBox* list : cboCard) BASS_BrivonEngine::ListOutputDevices(list, true);
        // A first entry with the data -1 is taken to mean that there is no card, although the list
        // then has a count of at least 1.
        cards = cboCard[0]->count() == 0 || cboCard[0]->itemData(0).toInt() == -1
                    ? 0
                    : cboCard[0]->count();
    });
    // The saved devices and inputs are positions in the lists, as SaveAdjustments takes them from
    // currentIndex().
    const qint16 devices[] = {GenProperties.Card1Device, GenProperties.Card2Device,
                              GenProperties.Card3Device};
    const qint32 inputs[] = {GenProperties.Card1Input, GenProperties.Card2Input,
                             GenProperties.Card3Input};
    const QString titles[] = {GenProperties.Card1Title, GenProperties.Card2Title,
                              GenProperties.Card3Title};
    const bool enabled[] = {GenProperties.Card1Enabled == 1, GenProperties.Card2Enabled == 1,
                            GenProperties.Card3Enabled == 1};
    if (cards > 0) {
        for (std::size_t i = 0; i < 3; ++i) {
            skipOnError(kSkip, [&] {
                // A position past the end selects nothing: with a saved 3 and a list of two
                // entries the index becomes -1. A saved -1 passes the comparison and selects
                // nothing as well.
                cboCard[i]->setCurrentIndex(devices[i] < cboCard[i]->count() ? devices[i] : -1);
                if (cboCard[i]->currentIndex() >= 0) cboCard_Click(int(i));
            });
            // Must follow the card's block, since cboCard_Click fills the input list whose count
            // is compared here.
            skipOnError(kSkip, [&] {
                cboInputs[i]->setCurrentIndex(inputs[i] < cboInputs[i]->count() ? inputs[i] : -1);
            });
            txtCardTitle[i]->setText(titles[i]);
            chkEnableCard[i]->setChecked(enabled[i]);
            // Set directly as well, because toggled is emitted only on a change: a new check box
            // is already off, so setChecked(false) would leave the frame enabled. The stream frame
            // and the commercial sync button below need the same.
            frCard[i]->setEnabled(enabled[i]);
        }
    } else {
        ShowMessageBox(langOr("msgNoInputFound", "No sound card with an input was found."),
                       App::title(), MsgIcon::Critical);
        for (std::size_t i = 0; i < 3; ++i) {
            txtCardTitle[i]->setText(titles[i]);
            chkEnableCard[i]->setEnabled(false);
            frCard[i]->setEnabled(false);
        }
    }
    txtInternetStream->setText(GenProperties.StreamURL);
    txtInternet1Title->setText(GenProperties.StreamTitle);
    chkEnableInternetStreaming->setChecked(GenProperties.StreamEnabled == 1);
    frInternetStreaming->setEnabled(GenProperties.StreamEnabled == 1);
    // Stored with 1 for "at the start of the fade"; shown as the choice it is.
    optRebStartOfFade->setChecked(GenProperties.RebStartAtFadeStart == 1);
    // A stored value other than 0 or 1 leaves both choices off; unless the user picks one, the
    // next save then writes 0.
    optRebEndOfFade->setChecked(GenProperties.RebStartAtFadeStart == 0);
    chkWarnInterrupt->setChecked(GenProperties.RebWarnInterrupt == 1);
    txtFadeSpeed->setText(QString::number(GenProperties.RebFadeSpeed));
    chkNoAudioTurnPilot->setChecked(GenProperties.NoAudioTurnPilot == 1);
    chkEnableComSync->setChecked(GenProperties.ComSyncEnabled == 1);
    cmdComSyncProperties->setEnabled(GenProperties.ComSyncEnabled == 1);
}

// Works in three guarded blocks, so that a fade speed that cannot be read ends its own block while
// the last one still runs and saves what the first has gathered.
void frmRebroadcast_SelectCards::SaveAdjustments() {
    const char* where = "in frmRebroadcast_SelectCards.SaveAdjustments ";
    guarded(where, [&] {
        // The index is -1 when nothing is selected, and LoadAdjustments reads that back as no
        // selection.
        GenProperties.Card1Device = qint16(cboCard[0]->currentIndex());
        GenProperties.Card2Device = qint16(cboCard[1]->currentIndex());
        GenProperties.Card3Device = qint16(cboCard[2]->currentIndex());
        GenProperties.Card1Input = cboInputs[0]->currentIndex();
        GenProperties.Card2Input = cboInputs[1]->currentIndex();
        GenProperties.Card3Input = cboInputs[2]->currentIndex();
        const QString address = txtInternetStream->text().trimmed();
        // An empty field is a valid choice and clears the stored address. A malformed one leaves
        // the stored address alone, and the field keeps what was typed.
        if (address.isEmpty() || IsNetworkAddress(address))
            GenProperties.StreamURL = address;
        else
            ShowMessageBox(QStringLiteral("The stream address must be an http, https or icecast "
                                          "address; the previous address is kept: ") +
                               GenProperties.StreamURL,
                           App::title(), MsgIcon::Exclamation);
        GenProperties.Card1Title = txtCardTitle[0]->text();
        GenProperties.Card2Title = txtCardTitle[1]->text();
        GenProperties.Card3Title = txtCardTitle[2]->text();
        GenProperties.StreamTitle = txtInternet1Title->text();
        GenProperties.Card1Enabled = chkEnableCard[0]->isChecked() ? 1 : 0;
        GenProperties.Card2Enabled = chkEnableCard[1]->isChecked() ? 1 : 0;
        GenProperties.Card3Enabled = chkEnableCard[2]->isChecked() ? 1 : 0;
        GenProperties.StreamEnabled = chkEnableInternetStreaming->isChecked() ? 1 : 0;
        GenProperties.RebStartAtFadeStart = optRebStartOfFade->isChecked() ? 1 : 0;
        GenProperties.RebWarnInterrupt = chkWarnInterrupt->isChecked() ? 1 : 0;
    });
    guarded(where, [&] {
        // Text that is no number is turned into NaN. When the conversion yields no value, the
        // throw comes before the assignment, so RebFadeSpeed keeps its previous value.
        const auto speed = vb::CInt(vb::toNumber(QVariant(txtFadeSpeed->text())).value_or(NAN));
        if (!speed)
            throw VbError(vb::kErrTypeMismatch, QStringLiteral("frmRebroadcast_SelectCards"),
                          vb::errorDescription(vb::kErrTypeMismatch));
        GenProperties.RebFadeSpeed = *speed;
    });
    guarded(where, [&] {
        GenProperties.NoAudioTurnPilot = chkNoAudioTurnPilot->isChecked() ? 1 : 0;
        GenProperties.ComSyncEnabled = chkEnableComSync->isChecked() ? 1 : 0;
        // Called once the enabled flags are in GenProperties and before SaveProperties, so
        // anything it sets there is stored with the rest.
        SelectFirstActiveOutput();
        SaveProperties();
    });
}

// Called with false when a test starts and with true when it ends, so the source cannot be
// switched under a running test. The input lists, source names and fade speed are not touched.
void frmRebroadcast_SelectCards::SetInputControlsEnabling(bool enabled) {
    for (std::size_t i = 0; i < 3; ++i) {
        cboCard[i]->setEnabled(enabled);
        chkEnableCard[i]->setEnabled(enabled);
    }
    txtInternetStream->setEnabled(enabled);
    chkEnableInternetStreaming->setEnabled(enabled);
    Rebroadcaster->setVisible(!enabled);
}

// Val reads the leading number and gives 0 if there is none: "1500 ms" is 1500, an empty field 0.
// A test can therefore run with a text that SaveAdjustments refuses.
int frmRebroadcast_SelectCards::fadeTime() const { return int(vb::Val(txtFadeSpeed->text())); }

// The property is the state that the click handlers read; the style sheet and the text only show
// it. The text would not do as a state, since it depends on the language. White is idle, yellow
// connecting, red playing.
void frmRebroadcast_SelectCards::paintTest(QPushButton* button, const char* colour,
                                           const QString& text) {
    button->setProperty("testColour", QString::fromLatin1(colour));
    button->setStyleSheet(QStringLiteral("background: %1").arg(QString::fromLatin1(colour)));
    button->setText(text);
}

// The first click connects the card's line and plays it, the second fades it out and disconnects.
void frmRebroadcast_SelectCards::cmdTestRebroadcast_Click(int card) {
    QPushButton* button = cmdTestRebroadcast[std::size_t(card)];
    const auto allTests = [&](bool on) {
        for (QPushButton* b : cmdTestRebroadcast) b->setEnabled(on);
        cmdTestStream->setEnabled(on);
    };
    skipOnError(kSkip, [&] {
        // Saved first because the rebroadcaster is handed just the card's index further down, not
        // the device and input selected in the lists.
        SaveAdjustments();
        allTests(false);
        // The clicked button stays usable, as it is the one that stops the test.
        button->setEnabled(true);
        SetInputControlsEnabling(false);
        if (button->property("testColour").toString() == QLatin1String("red")) {
            button->setEnabled(false);
            Rebroadcaster->StopPlayback(fadeTime());
            // Runs the silence check by hand on each round until the fade has finished. The limit
            // is the fade time plus two seconds: 3000 ms for a fade of 1000. The source is
            // disconnected afterwards in either case.
            waitUntil([&] {
                Rebroadcaster->tmrSilenceDetection_Timer();
                return !Rebroadcaster->FullyPlaying;
            }, fadeTime() + 2000);
            Rebroadcaster->DisconnectFromSource();
            paintTest(button, "white", langOr("cmdTestRebroadcast", "Test Line"));
            allTests(true);
            SetInputControlsEnabling(true);
            return;
        }
        Rebroadcaster->InitControl(MixerStream2);
        // The whole window is disabled before processEvents, which is there to paint the yellow
        // button before the connection is made but would also deliver waiting clicks.
        setEnabled(false);
        paintTest(button, "yellow", langOr("Buffering", "Buffering"));
        QCoreApplication::processEvents();
        const qint16 result = Rebroadcaster->PrepaireForRebroadcast(QStringLiteral("LINE"),
                                                                    QString::number(card));
        // Controls that were disabled one by one stay so when the window is enabled again; the
        // other test buttons and the card lists remain locked.
        setEnabled(true);
        // Zero means the line is ready. The lock then stays on until the second click; any other
        // result undoes it below.
        if (result == 0) {
            Rebroadcaster->StartPlayback(fadeTime());
            paintTest(button, "red", langOr("Playing", "Playing"));
            return;
        }
        ShowMessageBox(QStringLiteral("There was an error connecting to the input source"),
                       App::title(), MsgIcon::Exclamation);
        paintTest(button, "white", langOr("cmdTestRebroadcast", "Test Line"));
        allTests(true);
        SetInputControlsEnabling(true);
    });
}

// Differs from the card test in two ways: it takes the address straight from the field without
// saving, and a failed opening does not end it. The button turns red and playback is started even
// then, since the stream is tried again until the user stops the test.
void frmRebroadcast_SelectCards::cmdTestStream_Click() {
    skipOnError(kSkip, [&] {
        if (cmdTestStream->property("testColour").toString() == QLatin1String("red")) {
            cmdTestStream->setEnabled(false);
            Rebroadcaster->StopPlayback(fadeTime());
            waitUntil([&] {
                Rebroadcaster->tmrSilenceDetection_Timer();
                return !Rebroadcaster->FullyPlaying;
            }, fadeTime() + 2000);
            Rebroadcaster->DisconnectFromSource();
            paintTest(cmdTestStream, "white", langOr("cmdTestStream", "Test Stream"));
            cmdTestStream->setEnabled(true);
            for (QPushButton* b : cmdTestRebroadcast) b->setEnabled(true);
            SetInputControlsEnabling(true);
            return;
        }
        const QString address = txtInternetStream->text().trimmed();
        // Checked before anything is locked, so a refused or empty address can simply return.
        if (!IsNetworkAddress(address)) {
            ShowMessageBox(QStringLiteral("The stream address must be an http, https or icecast "
                                          "address: ") + address,
                           App::title(), MsgIcon::Exclamation);
            return;
        }
        Rebroadcaster->InitControl(MixerStream2);
        setEnabled(false);
        for (QPushButton* b : cmdTestRebroadcast) b->setEnabled(false);
        SetInputControlsEnabling(false);
        paintTest(cmdTestStream, "yellow", langOr("Buffering", "Buffering"));
        // Set before the call, because streamOpened may be emitted while the call is still
        // running.
        m_streamAnswerAwaited = true;
        const qint16 result = Rebroadcaster->PrepaireForRebroadcast(QStringLiteral("STREAM"), address);
        setEnabled(true);
        // Whichever comes first, this line or the streamOpened handler, takes the flag and shows
        // the message, so the user does not see it twice. With a result of 0 the flag is left for
        // an answer that arrives later.
        if (result != 0 && std::exchange(m_streamAnswerAwaited, false))
            ShowMessageBox(langOr("msgStreamError", "The stream could not be opened; it is tried "
                                                    "again until the test is stopped."),
                           App::title(), MsgIcon::Exclamation);
        Rebroadcaster->StartPlayback(fadeTime());
        paintTest(cmdTestStream, "red", langOr("Playing", "Playing"));
    });
}

// A running test is cut off without a fade. The settings are saved before the studio binds its
// line mixer again, so it finds the new values. Each step is guarded, so close() is still reached
// when one of them fails.
void frmRebroadcast_SelectCards::cmdOK_Click() {
    const char* where = "in frmRebroadcast_SelectCards.cmdOK_Click ";
    guarded(where, [&] { Rebroadcaster->DisconnectFromSource(); });
    SaveAdjustments();
    guarded(where, [&] {
        // A studio that is not loaded is left alone; instance() is not called for it.
        if (onair::frmStudio::loaded()) onair::frmStudio::instance()->REB_BindLineMixer();
    });
    guarded(where, [&] {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });
    close();
}

void frmRebroadcast_SelectCards::cmdExpertSettings_Click() {
    // Modal: exec() returns once the dialog has closed, and the dialog, a local, is destroyed
    // before its parent.
    frmGen_Properties_ExpertSettings expert(this);
    expert.exec();
}

void frmRebroadcast_SelectCards::cmdComSyncProperties_Click() {
    ShellJumps::open(QStringLiteral("frmRebroadcast_NetSyncProperties"));
}

// If access is refused, nothing is saved and the window stays open. Otherwise the settings are
// stored as with OK, but the schedule is opened in place of the control panel.
void frmRebroadcast_SelectCards::lblRebroadcastScheduler_Click() {
    const char* where = "in frmRebroadcast_SelectCards.lblRebroadcastScheduler_Click ";
    // The schedule is a protected screen, as on the control panel.
    if (!GainAccess(Privilege::WS_REBROADCASTSCHEDULE)) return;
    SaveAdjustments();
    guarded(where, [&] {
        if (onair::frmStudio::loaded()) onair::frmStudio::instance()->REB_BindLineMixer();
    });
    guarded(where, [&] { ShellJumps::open(QStringLiteral("frmRebroadcast_Scheduler")); });
    // Lets the schedule window appear before this one closes.
    QCoreApplication::processEvents();
    close();
}

// Has to run before anything opens this window by name through ShellJumps. The argument of the
// jump is ignored.
void InstallRebroadcastSources() {
    ShellJumps::setOpener(QStringLiteral("frmRebroadcast_SelectCards"),
                          [](const QVariant&) { frmRebroadcast_SelectCards::Open(); });
}

}  // namespace brivon
