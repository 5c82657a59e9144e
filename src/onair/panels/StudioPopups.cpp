// The live-assist pop-ups: the commercials notice with its two answers and the
// end-of-commercials notice.
#include "onair/panels/StudioPopups.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/frmWait_Alone.h"
#include "data/Connections.h"
#include "onair/engine/EventSql.h"
#include "onair/engine/OnAirInstall.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/StudioEngine.h"
#include "onair/engine/StudioEvents.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"

namespace brivon::onair {

namespace {

constexpr const char* kNotify = "@NotifyCommercials";
constexpr const char* kBroadcastHere = "in Brivon01_Studio.plfrmSplash.lblOK_Click ";
constexpr const char* kCancelHere = "in Brivon01_Studio.plfrmSplash.lblCancel_Click ";
constexpr const char* kKeyHere = "in Brivon01_Studio.plfrmSplash.Form_KeyDown ";
constexpr const char* kSplashLoad = "in Brivon01_Studio.plfrmSplash.Form_Load ";
constexpr const char* kInsertHere = "in frmStudio.InsertEventsFromSpotSplash ";
constexpr const char* kSpotEndOk = "in Brivon01_Studio.frmStudio_SpotEnd.cmdOK_Click ";
constexpr const char* kSpotEndActivate = "in Brivon01_Studio.frmStudio_SpotEnd.Form_Activate ";
constexpr const char* kSpotEndLoad = "in Brivon01_Studio.frmStudio_SpotEnd.Form_Load ";
constexpr const char* kQuiet = "plfrmSplash.Timer ";

const QString kSeparator = QString(59, u'-');

// Runs the events that are waiting, so that a hide() reaches the screen before the long work that
// follows; other slots can run inside this call.
void yield() { QCoreApplication::processEvents(); }

// Grey and white of the 16-colour palette.
constexpr const char* kGrey = "color: #808080;";
constexpr const char* kWhite = "color: #FFFFFF;";

// Left, top, width and height in twips on a form of 7200 by 5400, then the anchors across and
// down. The rightmost controls end at 7080 (3600 + 3480, 3720 + 3360), which leaves the same
// margin of 120 as on the left.
constexpr ControlPlace kSplashPlaces[] = {
    {"lblYouGotAdds", {120, 120, 6960, 600}, kAnchorSize, kAnchorNone},
    {"lblHowLong", {120, 780, 3360, 1800}, kAnchorNone, kAnchorNone},
    {"lstEvents", {3600, 780, 3480, 1800}, kAnchorSize, kAnchorNone},
    {"lstPlayList", {120, 2700, 6960, 1500}, kAnchorSize, kAnchorSize},
    {"lstNewComWait", {120, 2700, 60, 60}, kAnchorNone, kAnchorNone},
    {"lblPressDesiredButton", {120, 4300, 4200, 420}, kAnchorNone, kAnchorFar},
    {"lblTimeDisplay", {4440, 4300, 2640, 420}, kAnchorFar, kAnchorFar},
    {"cmdBroadcast", {120, 4800, 3360, 480}, kAnchorNone, kAnchorFar},
    {"lblCancel", {3720, 4800, 3360, 480}, kAnchorFar, kAnchorFar},
};

constexpr ControlPlace kSpotEndPlaces[] = {
    {"lblSpotsAreEndingAt", {120, 120, 4560, 420}, kAnchorSize, kAnchorNone},
    {"Label3", {120, 600, 3000, 900}, kAnchorNone, kAnchorNone},
    {"lblMinutes", {3240, 900, 1440, 420}, kAnchorNone, kAnchorNone},
    {"cmdOK", {1800, 1680, 1200, 480}, kAnchorNone, kAnchorFar},
};

// The parent owns the new widget. The object name is what ties it to its row in the place tables.
template <class W>
W* named(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    QLabel* l = named<QLabel>(parent, name);
    l->setText(text);
    l->setWordWrap(true);
    return l;
}

}  // namespace

// ---------------------------------------------------------------------------------- plfrmSplash

plfrmSplash::plfrmSplash(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("plfrmSplash"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setStyleSheet(QStringLiteral(
        "QDialog#plfrmSplash { background-color: #202830; } QLabel { color: #FFFFFF; }"));
    lstNewComWait = named<QListWidget>(this, "lstNewComWait");
    lstNewComWait->setVisible(false);
    lstPlayList = named<QListWidget>(this, "lstPlayList");
    lstEvents = named<QListWidget>(this, "lstEvents");
    lblHowLong = label(this, "lblHowLong", QStringLiteral("Commercial Packet Information"));
    lblYouGotAdds = label(this, "lblYouGotAdds", QStringLiteral("- - - - - - -"));
    lblYouGotAdds->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    lblPressDesiredButton =
        label(this, "lblPressDesiredButton",
              QStringLiteral("Press the desired button or SPACEBAR to start the ad'.s"));
    lblTimeDisplay = label(this, "lblTimeDisplay", QStringLiteral("00:00:00"));
    lblTimeDisplay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmdBroadcast = named<QPushButton>(this, "cmdBroadcast");
    cmdBroadcast->setText(QStringLiteral("Broadcast"));
    cmdBroadcast->setDefault(true);
    lblCancel = named<QPushButton>(this, "lblCancel");
    lblCancel->setText(QStringLiteral("Cancel"));
    guarded(kSplashLoad, [&] {
        resizeToTwips(this, 7200, 5400);
        placeControls(this, kSplashPlaces, &m_anchors);
        ShowLocal(this);
    });
    connect(cmdBroadcast, &QPushButton::clicked, this, [this] { cmdBroadcast_Click(); });
    connect(lblCancel, &QPushButton::clicked, this, [this] { lblCancel_Click(); });
    Timer1.setInterval(300);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        skipOnError(kQuiet, [&] {
            m_grey = !m_grey;
            // setStyleSheet replaces the whole sheet, so the font is repeated with each colour;
            // without it the text would lose its size and weight at the first blink.
            lblYouGotAdds->setStyleSheet(QString::fromLatin1(m_grey ? kGrey : kWhite) +
                                         QStringLiteral("font-size: 16px; font-weight: bold;"));
        });
    });
    tmrTimeDisplay.setInterval(100);
    connect(&tmrTimeDisplay, &QTimer::timeout, this, [this] {
        skipOnError(kQuiet, [&] {
            lblTimeDisplay->setText(Clock::now().time().toString(QStringLiteral("hh:mm:ss")));
        });
    });
    // Both timers start with the dialog, not with its showing, so they also tick while it is
    // hidden between two notices.
    Timer1.start();
    tmrTimeDisplay.start();
}

// hide() ends the modal loop that exec() runs in NotifyEventsComing, but exec() can return only
// after this click has been handled. The insertion done by onBroadcast is therefore over before
// NotifyEventsComing goes on.
void plfrmSplash::cmdBroadcast_Click() {
    guarded(kBroadcastHere, [&] {
        hide();
        yield();
    });
    if (onBroadcast) onBroadcast();
}

void plfrmSplash::lblCancel_Click() {
    guarded(kCancelHere, [&] {
        hide();
        yield();
    });
    if (onCancel) onCancel();
}

void plfrmSplash::keyPressEvent(QKeyEvent* event) {
    // The space bar answers Broadcast; no key answers Cancel (Escape included).
    if (event->key() == Qt::Key_Space) {
        guarded(kKeyHere, [&] { cmdBroadcast_Click(); });
        return;
    }
    // The base class would turn Escape into reject(), closing the notice with neither answer run:
    // the entries would stay unanswered and SplashPending would not be cleared.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

// ----------------------------------------------------------------------------- frmStudio_SpotEnd

frmStudio_SpotEnd::frmStudio_SpotEnd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmStudio_SpotEnd"));
    setWindowTitle(QStringLiteral("Brivon"));
    lblSpotsAreEndingAt = label(this, "lblSpotsAreEndingAt", QStringLiteral("Spots are ending in"));
    Label3 = label(this, "Label3", QStringLiteral("00:00"));
    Label3->setStyleSheet(QStringLiteral("font-size: 36px; font-weight: bold;"));
    lblMinutes = label(this, "lblMinutes", QStringLiteral("minutes"));
    cmdOK = named<QPushButton>(this, "cmdOK");
    cmdOK->setText(QStringLiteral("OK"));
    guarded(kSpotEndLoad, [&] {
        resizeToTwips(this, 4800, 2400);
        placeControls(this, kSpotEndPlaces, &m_anchors);
        ShowLocal(this);
        m_form.Init(this);
        m_form.setOnTop(true);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

// Each showing starts the countdown timer and locks the studio; Timer1_Timer and cmdOK_Click are
// the counterparts that unlock it.
void frmStudio_SpotEnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded(kSpotEndActivate, [&] {
        // It closes at "00:00" of the programme's clock, which may run faster than the wall.
        Timer1.start(Clock::scaledInterval(250));
        if (setStudioEnabled) setStudioEnabled(false);
    });
}

// Polls the studio's countdown text. "00:07" is only copied to Label3; "00:00", or an empty text
// as when timeLeft is not set, hides the notice, unlocks the studio and stops the timer. The end
// is found by comparing text, so it depends on the countdown being written in just this form.
void frmStudio_SpotEnd::Timer1_Timer() {
    skipOnError(kQuiet, [&] {
        const QString left = timeLeft ? timeLeft() : QString();
        if (left.isEmpty() || left == QLatin1String("00:00")) {
            hide();
            if (setStudioEnabled) setStudioEnabled(true);
            Timer1.stop();
        }
        Label3->setText(left);
    });
}

void frmStudio_SpotEnd::cmdOK_Click() {
    guarded(kSpotEndOk, [&] {
        hide();
        if (setStudioEnabled) setStudioEnabled(true);
    });
}

// ------------------------------------------------------------------------------ the procedures

StudioPopups::StudioPopups(StudioEngine& engine, StudioEvents& events)
    : m_engine(engine), m_events(events) {}

// Both dialogs are created without a parent, so they are deleted here, and their callbacks, which
// hold this object, go with them. A QPointer is null for a dialog never created or already gone,
// and deleting null does nothing.
StudioPopups::~StudioPopups() {
    delete m_splash.data();
    delete m_spotEnd.data();
}

// Creates the notice at first use and returns the same one afterwards, or a new one if it has been
// destroyed meanwhile. Because it is reused, NotifyEventsComing has to clear its lists before
// filling them.
plfrmSplash* StudioPopups::splash() {
    if (!m_splash) {
        m_splash = new plfrmSplash;
        m_splash->onBroadcast = [this] { broadcastAnswer(); };
        m_splash->onCancel = [this] { cancelAnswer(); };
    }
    return m_splash;
}

frmStudio_SpotEnd* StudioPopups::spotEnd() {
    if (!m_spotEnd) {
        m_spotEnd = new frmStudio_SpotEnd;
        m_spotEnd->timeLeft = [this] { return m_engine.view().timeLeftText(); };
        m_spotEnd->setStudioEnabled = [this](bool on) { m_engine.view().setStudioEnabled(on); };
    }
    return m_spotEnd;
}

void StudioPopups::showSpotEnd() {
    frmStudio_SpotEnd* w = spotEnd();
    w->show();
    w->raise();
}

// Each entry of m_engine.lstComWait is a text divided by "|" into time, insertion number and kind,
// with the record number under Qt::UserRole. An entry ending in "|57|4" is insertion 57 of kind 4,
// a break; kind 5 is a forced clock. One pass fills lstNewComWait with copies for the answers,
// lstEvents with a line per break or clock and lstPlayList with the titles. The parts run in
// separate reportOnError steps, so trouble with one entry does not keep the others from the
// notice.
void StudioPopups::NotifyEventsComing() {
    plfrmSplash* w = splash();
    auto step = [](auto&& body) { reportOnError(kNotify, body); };
    step([&] {
        w->lstEvents->clear();
        w->lstPlayList->clear();
        w->lstNewComWait->clear();
        w->lstPlayList->addItem(kSeparator);
    });
    // Starts as the due time of the first row; each break that can be read replaces it with its
    // own on-air time, so with several breaks the last one gives the time in the heading.
    OleDate breakTime;
    const QStandardItemModel& waiting = m_engine.lstComWait;
    for (int i = 0; i < waiting.rowCount(); ++i) {
        const QStandardItem* entry = waiting.item(i);
        if (!entry) continue;
        const QString text = entry->text();
        const QStringList parts = text.split(u'|');
        const QVariant info = entry->data(Qt::UserRole);
        OleDate t;
        qint32 kind = 0;
        step([&] {
            // value() gives an empty string for a part that is not there, so a text with too few
            // parts ends up as kind 0 and gets no line in lstEvents.
            t = DateFormat::parse(parts.value(0)).value_or(OleDate());
            kind = qint32(vb::toNumber(parts.value(2)).value_or(0));
        });
        // Copied before the kind is looked at, so an entry whose details cannot be read is still
        // there for the answer. Both answers work from this list, not from the engine's, and so
        // handle what was waiting when the notice was filled.
        step([&] {
            auto* copy = new QListWidgetItem(text);
            copy->setData(Qt::UserRole, info);
            w->lstNewComWait->addItem(copy);
        });
        if (i == 0) breakTime = t;
        if (kind == 4) {
            step([&] {
                const BreakAssemblyServices& assembly = breakAssembly();
                // An unset function means that break assembly is not linked in. The return leaves
                // only this step: the entry stays in lstNewComWait and its separator is still
                // added.
                if (!assembly.GetSpotBreakRecordset) {
                    noteAbsent(kBreakAssembly);
                    return;
                }
                OleDate onAir;
                bool now = false;
                double length = 0;
                const std::optional<BreakSpots> spots = assembly.GetSpotBreakRecordset(
                    vb::CLng(info).value_or(0), t, onAir, now, length, true, false);
                if (!spots) return;
                breakTime = onAir;
                w->lstEvents->addItem(QString::number(spots->recordCount()) + u' ' +
                                      LangText(QStringLiteral("Commercials")) + u'(' +
                                      StringManipulation::SecondsToText(length) + u')');
                for (int k = 0; k < spots->recordCount(); ++k) {
                    w->lstPlayList->addItem(
                        vb::toText(spots->value(k, BreakSpots::fldSpotTitle)).value_or(QString()));
                    yield();
                }
            });
        } else if (kind == 5) {
            step([&] {
                db::Query q(MainConnection());
                eventsql::run(q,
                              QStringLiteral("SELECT fldForceClockTitle FROM ForceClocks_Query "
                                             "WHERE TimeID = :t"),
                              {{QStringLiteral(":t"), info}});
                if (!q.next()) eventsql::noCurrentRecord();
                const QString title = q.value(0).toString();
                w->lstEvents->addItem(QStringLiteral("ForceClock: ") + title);
                w->lstPlayList->addItem(title);
            });
        }
        // With the line written before the loop, this puts each entry between two separators; two
        // entries give three of them.
        step([&] { w->lstPlayList->addItem(kSeparator); });
    }
    // Numbers the collected lines from 1, so two of them become "(1) ..." and "(2) ...". An entry
    // of another kind added nothing to lstEvents and takes no number.
    step([&] {
        QString summary;
        for (int j = 0; j < w->lstEvents->count(); ++j)
            summary += u'(' + QString::number(j + 1) + QStringLiteral(") ") +
                       w->lstEvents->item(j)->text() + QStringLiteral("\r\n");
        w->lblHowLong->setText(summary);
    });
    step([&] {
        const QString shortTime =
            DateFormat::format(breakTime, QString::fromLatin1(DateFormat::kShortTime));
        w->lblYouGotAdds->setText(LangText(QStringLiteral("lblPacketTime")) +
                                  QStringLiteral("\r\n> ") + shortTime);
        // Kept for cancelAnswer, which names this time in its message.
        w->SplashTimeText = shortTime;
    });
    skipOnError(kQuiet, [&] { w->exec(); });
}

// The events are inserted first, since UpdateDecks and PrepaireNextDeck are to work on decks that
// already hold them.
void StudioPopups::broadcastAnswer() {
    skipOnError(kQuiet, [&] {
        frmWait_Alone::instance()->show();
        InsertEventsFromSpotSplash();
        m_engine.view().UpdateDecks(true);
        yield();
        m_engine.PrepaireNextDeck();
        frmWait_Alone::instance()->hide();
    });
    // Placed after the guarded body, so an error that cuts the insertion short does not leave the
    // notice pending.
    m_engine.SplashPending = false;
}

// Marking the entries and noting the cancellation are guarded apart, so the message is still
// written when the marking fails.
void StudioPopups::cancelAnswer() {
    guarded(kCancelHere, [&] { CancelEventsFromSpotSplash(); });
    guarded(kCancelHere, [&] {
        AddProblem(LangText(QStringLiteral("SpotsCanceled1")) + u' ' + splash()->SplashTimeText +
                       u' ' + LangText(QStringLiteral("SpotsCanceled2")),
                   QString(), 2);
    });
    m_engine.SplashPending = false;
}

// Puts the copied entries on air one by one, each under its own guard, so one that fails does not
// hold back the next. A break passes its record as it is, a forced clock as a number; other kinds
// are passed over.
void StudioPopups::InsertEventsFromSpotSplash() {
    QListWidget* list = splash()->lstNewComWait;
    for (int i = 0; i < list->count(); ++i) {
        const QStringList parts = list->item(i)->text().split(u'|');
        const QVariant record = list->item(i)->data(Qt::UserRole);
        guarded(kInsertHere, [&] {
            const OleDate due = DateFormat::parse(parts.value(0)).value_or(OleDate());
            const double insertion = vb::toNumber(parts.value(1)).value_or(0);
            const qint32 kind = qint32(vb::toNumber(parts.value(2)).value_or(0));
            // The insertion deck is asked anew for each event, so they enter in list order.
            if (kind == 4) {
                m_events.InsertSpotsList(record, due, m_engine.GetFirstDeckToInsertEvents(),
                                         insertion);
            } else if (kind == 5) {
                qint32 count = 0;
                m_events.InsertForceClock(vb::toNumber(record).value_or(0),
                                          m_engine.GetFirstDeckToInsertEvents(), count, insertion);
            }
        });
    }
    // Emptied so that a second answer finds nothing to insert again.
    list->clear();
}

// Here the insertion number in the second part is the key, not the record number: "|57|4" marks
// the row with AUID 57 in Com_BreakInsertionInfo, "|57|5" the row with ID 57 in
// tblForceClocks_InsertionInfo. The rows are marked as cancelled, not deleted. An error goes up to
// the caller; cancelAnswer guards the call.
void StudioPopups::CancelEventsFromSpotSplash() {
    QListWidget* list = splash()->lstNewComWait;
    for (int i = 0; i < list->count(); ++i) {
        const QStringList parts = list->item(i)->text().split(u'|');
        const double insertion = vb::toNumber(parts.value(1)).value_or(0);
        const qint32 kind = qint32(vb::toNumber(parts.value(2)).value_or(0));
        if (kind == 4)
            eventsql::run(QStringLiteral("UPDATE Com_BreakInsertionInfo SET fldCanceled = -1 "
                                         "WHERE AUID = :id"),
                          {{QStringLiteral(":id"), insertion}});
        else if (kind == 5)
            eventsql::run(QStringLiteral("UPDATE tblForceClocks_InsertionInfo SET fldCanceled = -1 "
                                         "WHERE ID = :id"),
                          {{QStringLiteral(":id"), insertion}});
    }
    list->clear();
}

// Built at the first call, over the engine and events that the two other accessors return.
StudioPopups& studioPopups() {
    static StudioPopups popups(studioEngine(), studioEvents());
    return popups;
}

}  // namespace brivon::onair
