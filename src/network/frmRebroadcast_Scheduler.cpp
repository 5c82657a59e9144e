#include "network/frmRebroadcast_Scheduler.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "network/RebroadcastWeek.h"
#include "network/frmRebroadcast_Analysis.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"

namespace brivon {

namespace {

QPointer<frmRebroadcast_Scheduler> g_instance;

constexpr const char* kSkip = "frmRebroadcast_Scheduler ";

constexpr ControlPlace kPlaces[] = {
    {"lblRebroadcastScheduler", {120, 120, 8400, 420}},
    {"lstRebList", {120, 660, 8400, 3600}, kAnchorSize, kAnchorSize},
    {"cmdAdd", {120, 4380, 1440, 420}, kAnchorNone, kAnchorFar},
    {"cmdDelete", {1680, 4380, 1440, 420}, kAnchorNone, kAnchorFar},
    {"lblRebAttention", {120, 4920, 8400, 660}, kAnchorSize, kAnchorFar},
    {"lblUsefulLinks", {120, 5700, 1500, 285}, kAnchorNone, kAnchorFar},
    {"lblRebroadcastHardware", {1680, 5700, 3600, 285}, kAnchorNone, kAnchorFar},
    {"cmdOK", {7320, 5640, 1200, 420}, kAnchorFar, kAnchorFar},
};

template <class T>
T* make(QWidget* parent, const char* name, const char* text = nullptr) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (!std::is_same_v<T, QListWidget>)
        if (text) w->setText(QString::fromUtf8(text));
    return w;
}

}  // namespace

frmRebroadcast_Scheduler::frmRebroadcast_Scheduler() {
    setObjectName(QStringLiteral("frmRebroadcast_Scheduler"));
    setWindowTitle(QStringLiteral("Brivon Tessaron"));
    lblRebroadcastScheduler =
        make<QLabel>(this, "lblRebroadcastScheduler", "Rebroadcast Scheduler");
    QFont bold = lblRebroadcastScheduler->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lblRebroadcastScheduler->setFont(bold);
    lstRebList = make<QListWidget>(this, "lstRebList");
    cmdAdd = make<QPushButton>(this, "cmdAdd", "Add");
    cmdDelete = make<QPushButton>(this, "cmdDelete", "Delete");
    lblRebAttention = make<QLabel>(
        this, "lblRebAttention",
        "ATTENTION: Brivon has no mechanism to check if rebroadcasts overlap each other. In case "
        "that you do this by mistake, there will be undesirable unexplainable side-effects.");
    lblRebAttention->setWordWrap(true);
    lblUsefulLinks = make<QLabel>(this, "lblUsefulLinks", "Useful Links:");
    lblRebroadcastHardware =
        make<QLabel>(this, "lblRebroadcastHardware", "Rebroadcast Hardware Adjust");
    lblRebroadcastHardware->setCursor(Qt::PointingHandCursor);
    lblRebroadcastHardware->installEventFilter(this);
    cmdOK = make<QPushButton>(this, "cmdOK", "OK");

    // The buttons and their handlers in one table, one dispatcher.
    const std::pair<QPushButton*, void (frmRebroadcast_Scheduler::*)()> buttons[] = {
        {cmdAdd, &frmRebroadcast_Scheduler::cmdAdd_Click},
        {cmdDelete, &frmRebroadcast_Scheduler::cmdDelete_Click},
        {cmdOK, &frmRebroadcast_Scheduler::cmdOK_Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
    connect(lstRebList, &QListWidget::itemDoubleClicked, this, [this] { lstRebList_DblClick(); });

    resizeToTwips(this, 8640, 6240);
    placeControls(this, kPlaces, &m_anchors);
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetColors(this, false); });
    // A placeholder row that an Add left behind (the program ended while the editor was open)
    // has no start; the event scheduler would read it as Saturday midnight.
    guarded("in frmRebroadcast_Scheduler.Form_Load ", [] {
        db::Query q(MainConnection());
        rebroadcast::run(q,
                         QStringLiteral("DELETE FROM Rebroadcast_ScheduleV2 WHERE "
                                        "fldRebroadcastText = :t AND fldTimeDayStart IS NULL"),
                         {{QStringLiteral(":t"), QString::fromLatin1(rebroadcast::kTempRowText)}});
    });
    guarded("in frmRebroadcast_Scheduler.Form_Load ", [&] { RunSQL(0); });
}

frmRebroadcast_Scheduler* frmRebroadcast_Scheduler::instance() {
    return windowInstance(g_instance);
}

bool frmRebroadcast_Scheduler::loaded() { return isLoaded(g_instance); }

frmRebroadcast_Analysis* frmRebroadcast_Scheduler::editor() {
    return frmRebroadcast_Analysis::instance();
}

void frmRebroadcast_Scheduler::RunSQL(qint64 key) {
    lstRebList->clear();
    db::Query rows(MainConnection());
    rebroadcast::run(rows, QStringLiteral("SELECT AUID, fldTimeDayStart, fldDuration, fldCardNo, "
                                          "fldRebroadcastText FROM Rebroadcast_ScheduleV2 "
                                          "ORDER BY fldTimeDayStart"));
    while (rows.next()) {
        auto* item = new QListWidgetItem(rebroadcast::slotLine(
            rows.date(QStringLiteral("fldTimeDayStart")),
            rows.number(QStringLiteral("fldDuration")), rows.integer(QStringLiteral("fldCardNo")),
            rows.text(QStringLiteral("fldRebroadcastText"))));
        item->setData(Qt::UserRole, rows.integer(QStringLiteral("AUID")));
        lstRebList->addItem(item);
    }
    if (key == 0) return;
    for (int i = 0; i < lstRebList->count(); ++i)
        if (lstRebList->item(i)->data(Qt::UserRole).toLongLong() == key) {
            lstRebList->setCurrentRow(i);
            return;
        }
}

void frmRebroadcast_Scheduler::openEditor(bool newRecord, qint64 key) {
    frmRebroadcast_Analysis* e = editor();
    e->NewRecord = newRecord;
    if (key != 0) e->GetAnalysis(key);
    e->show();
    e->raise();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    hide();
}

void frmRebroadcast_Scheduler::cmdAdd_Click() {
    // The editor works on a row of the table: a placeholder is added first, and the editor's
    // Cancel deletes it again.
    qint64 key = 0;
    const bool added = guarded("in frmRebroadcast_Scheduler.cmdAdd_Click ", [&] {
        QString error;
        if (!db::insertRow(MainConnection(), QStringLiteral("Rebroadcast_ScheduleV2"),
                           {{QStringLiteral("fldRebroadcastText"),
                             QString::fromLatin1(rebroadcast::kTempRowText)}},
                           &key, &error))
            throw VbError(3146, QStringLiteral("DAO.Database"), error);
    });
    if (!added || key == 0) return;
    skipOnError(kSkip, [&] { openEditor(true, key); });
}

void frmRebroadcast_Scheduler::lstRebList_DblClick() {
    skipOnError(kSkip, [&] {
        QListWidgetItem* item = lstRebList->currentItem();
        openEditor(false, item ? item->data(Qt::UserRole).toLongLong() : 0);
    });
}

void frmRebroadcast_Scheduler::cmdDelete_Click() {
    const int position = lstRebList->currentRow();
    if (position < 0 || !lstRebList->currentItem()) return;
    const qint64 key = lstRebList->currentItem()->data(Qt::UserRole).toLongLong();
    // As the schedule always did, without a question: the list shows what goes.
    const bool deleted = guarded("in frmRebroadcast_Scheduler.cmdDelete_Click ", [&] {
        db::Query q(MainConnection());
        rebroadcast::run(q, QStringLiteral("DELETE FROM Rebroadcast_ScheduleV2 WHERE AUID = :id"),
                         {{QStringLiteral(":id"), key}});
    });
    if (!deleted) return;  // the row is still there: so is its line
    delete lstRebList->takeItem(position);
    if (lstRebList->count() > 0) lstRebList->setCurrentRow(std::max(0, position - 1));
}

void frmRebroadcast_Scheduler::unloadEditor() {
    if (!frmRebroadcast_Analysis::loaded()) return;
    frmRebroadcast_Analysis* e = frmRebroadcast_Analysis::instance();
    // A placeholder row the editor still holds goes with it.
    e->discardNewRow();
    UnloadWindow(e);
}

void frmRebroadcast_Scheduler::cmdOK_Click() {
    skipOnError(kSkip, [] {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    });
    skipOnError(kSkip, [&] { unloadEditor(); });
    UnloadWindow(this);
}

void frmRebroadcast_Scheduler::lblRebroadcastHardware_Click() {
    // The sources window is the administrator's, as on the control panel.
    if (!GainAccess(Privilege::USR_ADMINISTRATOR)) return;
    skipOnError(kSkip, [] { ShellJumps::open(QStringLiteral("frmRebroadcast_SelectCards")); });
    skipOnError(kSkip, [&] { unloadEditor(); });
    UnloadWindow(this);
}

bool frmRebroadcast_Scheduler::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblRebroadcastHardware && event->type() == QEvent::MouseButtonRelease) {
        lblRebroadcastHardware_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmRebroadcast_Scheduler::closeEvent(QCloseEvent* event) {
    // The title bar's close leaves as OK does, so the editor never stays behind. A hidden list
    // closed with the program just goes.
    if (!isVisible()) {
        event->accept();
        return;
    }
    event->ignore();
    cmdOK_Click();
}

void InstallRebroadcastSchedule() {
    ShellJumps::setOpener(QStringLiteral("frmRebroadcast_Scheduler"), [](const QVariant&) {
        frmRebroadcast_Scheduler* w = frmRebroadcast_Scheduler::instance();
        w->show();
        w->raise();
    });
}

}  // namespace brivon
