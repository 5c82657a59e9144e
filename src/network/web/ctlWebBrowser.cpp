/*
 * Runs the studio's web panel: a browser view with an address box, navigation buttons, a status
 * line and a list of favourites. Clicks go to the view WB, and its load signals come back to set
 * the status and progress. Between the two, m_requested, m_stopped, m_refused and m_showingText
 * record why a load ran, so that loaded() can tell a finished page from a refused, stopped or
 * failed one. Favourites live in m_store, are merged from the database by InitBrowser, change in
 * memory only, and are written back when OK is clicked.
 */
#include "network/web/ctlWebBrowser.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/VbError.h"
#include "core/WindowGeometry.h"
#include "data/Connections.h"
#include "network/web/WebEngineFrame.h"
#include "onair/panels/StudioCommandServices.h"
#include "onair/window/frmStudio.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/DialogRoutines.h"

namespace brivon {

namespace {

constexpr const char* kSkip = "ctlWebBrowser ";
constexpr const char* kHomePageValue = "Web Panel Home Page";

// The controls' frame, at the panel's lower right; its own controls inside it.
constexpr int kControlsW = 9900, kControlsH = 2280;
// Left, top, width and height in twips, inside the controls' frame. The names must equal the
// object names given in the constructor. The rightmost controls end at 9840 (cmdOK: 8760 + 1080)
// and the lowest at 2220 (1875 + 345), which leaves a margin of 60 within 9900 by 2280.
constexpr ControlPlace kPlaces[] = {
    {"lblAddress", {60, 90, 840, 285}},
    {"txtAddress", {900, 60, 6960, 315}},
    {"cmdGo", {7920, 45, 900, 345}},
    {"cmdBack", {60, 450, 900, 345}},
    {"cmdFront", {1020, 450, 900, 345}},
    {"cmdHome", {1980, 450, 900, 345}},
    {"cmdReload", {2940, 450, 900, 345}},
    {"cmdStop", {3900, 450, 900, 345}},
    {"lblStatus", {4920, 480, 4920, 285}},
    {"ProgressBar1", {60, 870, 9780, 240}},
    {"Line1", {60, 1200, 9780, 15}},
    {"Label2", {60, 1290, 1200, 285}},
    {"lstSavedURLs", {1320, 1260, 5400, 960}},
    {"cmdSave", {6840, 1260, 900, 345}},
    {"cmdDelete", {7800, 1260, 900, 345}},
    {"cmdOK", {8760, 1875, 1080, 345}},
};
// The browser's place: its left edge and top in the panel.
constexpr int kBrowserLeft = 30, kBrowserTop = 30;

// Gives the English text when the lookup returns nothing or merely the key itself, so a missing
// translation never shows a raw key.
QString langOr(const char* key, const char* english) {
    const QString t = LangText(QString::fromLatin1(key));
    return t.isEmpty() || t == QLatin1String(key) ? QString::fromUtf8(english) : t;
}

// The test is made at compile time because types such as QFrame and QListWidget have no setText();
// for types other than buttons and labels a given text is ignored.
template <class T>
T* make(QWidget* parent, const char* name, const char* text = nullptr) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>)
        if (text) w->setText(QString::fromUtf8(text));
    return w;
}

// Turns a failed statement into an exception, which leaves the caller's guarded block at once and
// so skips any commit still to come.
[[noreturn]] void databaseFailure(const QString& text) {
    throw VbError(3146, QStringLiteral("DAO.Database"), text);
}

}  // namespace

ctlWebBrowser::ctlWebBrowser(QWidget* parent, BrowserFrame* frame) : QWidget(parent) {
    setObjectName(QStringLiteral("ctlWebBrowser"));
    // A frame passed in replaces the web engine, whose module is then not loaded from here. Either
    // way setParent() makes the panel the owner, so the caller must not delete the frame.
    WB = frame ? frame : new WebEngineFrame;
    WB->setParent(this);
    WB->setObjectName(QStringLiteral("WB"));
    frControls = make<QFrame>(this, "frControls");
    lblAddress = make<QLabel>(frControls, "lblAddress", "Address:");
    txtAddress = make<QLineEdit>(frControls, "txtAddress");
    cmdGo = make<QPushButton>(frControls, "cmdGo", "Go");
    cmdBack = make<QPushButton>(frControls, "cmdBack", "Back");
    cmdFront = make<QPushButton>(frControls, "cmdFront", "Forward");
    cmdHome = make<QPushButton>(frControls, "cmdHome", "Home");
    cmdReload = make<QPushButton>(frControls, "cmdReload", "Reload");
    cmdStop = make<QPushButton>(frControls, "cmdStop", "Stop");
    lblStatus = make<QLabel>(frControls, "lblStatus", "Brivon Browser Status");
    // The status line also shows hovered links, so its proper text is kept apart in m_status to be
    // put back afterwards.
    m_status = lblStatus->text();
    ProgressBar1 = make<QProgressBar>(frControls, "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Line1 = make<QFrame>(frControls, "Line1");
    Line1->setFrameShape(QFrame::HLine);
    Label2 = make<QLabel>(frControls, "Label2", "Favourites");
    lstSavedURLs = make<QListWidget>(frControls, "lstSavedURLs");
    cmdSave = make<QPushButton>(frControls, "cmdSave", "Save");
    cmdDelete = make<QPushButton>(frControls, "cmdDelete", "Delete");
    cmdOK = make<QPushButton>(frControls, "cmdOK", "OK");
    // In a dialog, Qt lets Enter press an auto-default button; with that off, Enter in the address
    // box cannot also set off one of these.
    for (QPushButton* b : {cmdGo, cmdBack, cmdFront, cmdHome, cmdReload, cmdStop, cmdSave,
                           cmdDelete, cmdOK})
        b->setAutoDefault(false);
    frControls->resize(twipsRectToPixels({0, 0, kControlsW, kControlsH}).size());
    placeControls(this, kPlaces);

    // The buttons and their handlers in one table, one dispatcher.
    const std::pair<QPushButton*, void (ctlWebBrowser::*)()> buttons[] = {
        {cmdGo, &ctlWebBrowser::cmdGo_Click},         {cmdBack, &ctlWebBrowser::cmdBack_Click},
        {cmdFront, &ctlWebBrowser::cmdFront_Click},   {cmdHome, &ctlWebBrowser::cmdHome_Click},
        {cmdReload, &ctlWebBrowser::cmdReload_Click}, {cmdStop, &ctlWebBrowser::cmdStop_Click},
        {cmdSave, &ctlWebBrowser::cmdSave_Click},     {cmdDelete, &ctlWebBrowser::cmdDelete_Click},
        {cmdOK, &ctlWebBrowser::cmdOK_Click},
    };
    // h is a copy of the member pointer, because the table is local and gone before the first
    // click.
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
    // Enter in the address box is Go; the key goes no further.
    connect(txtAddress, &QLineEdit::returnPressed, this, [this] { cmdGo_Click(); });
    connect(lstSavedURLs, &QListWidget::itemDoubleClicked, this,
            [this] { lstSavedURLs_DblClick(); });

    // The view's own error text is a load too. Returning early for it keeps "Loading" from
    // overwriting the failure message in the status line.
    connect(WB, &BrowserFrame::loadStarted, this, [this] {
        m_stopped = false;  // a Stop from here on ends this load
        if (m_showingText) return;
        setStatus(langOr("msgWebLoading", "Loading"));
        ProgressBar1->setValue(0);
    });
    connect(WB, &BrowserFrame::loadProgress, this, [this](int p) { progress(p); });
    connect(WB, &BrowserFrame::loadFinished, this, [this](bool ok) { loaded(ok); });
    // Writes to the label only, not through setStatus(), so m_status survives the hover and an
    // empty link brings it back.
    connect(WB, &BrowserFrame::linkHovered, this, [this](const QString& link) {
        lblStatus->setText(link.isEmpty() ? m_status : link);
    });
    connect(WB, &BrowserFrame::refused, this, [this](const QUrl& address) {
        m_refused = true;
        setStatus(langOr("msgWebAddressRefused", "Only http and https addresses can be opened "
                                                 "here:") +
                  u' ' + address.toDisplayString());
    });
    // A starting size of 9960 by 6280 twips, which leaves 4000 in height above the controls until
    // a layout sizes the panel.
    resize(twipsRectToPixels({0, 0, kControlsW + 60, kControlsH + 4000}).size());
}

void ctlWebBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The browser fills the panel above the controls, which keep their size at its lower right.
    const int left = twipsRectToPixels({kBrowserLeft, kBrowserTop, 0, 0}).left();
    const int top = twipsRectToPixels({kBrowserLeft, kBrowserTop, 0, 0}).top();
    // The view ends where the controls begin: with a panel 600 pixels high, controls of 152 and a
    // top of 2, it gets 446. In a panel smaller than the controls the limits at 0 keep its size
    // from going negative.
    frControls->move(width() - frControls->width(), height() - frControls->height());
    WB->setGeometry(left, top, std::max(0, width() - 2 * left),
                    std::max(0, height() - frControls->height() - top));
}

void ctlWebBrowser::setStatus(const QString& text) {
    m_status = text;
    lblStatus->setText(text);
    lblStatus->setToolTip(text);
}

void ctlWebBrowser::progress(int percent) {
    // Values the bar cannot show (the -1 that ends a download) leave its last value.
    if (percent < ProgressBar1->minimum() || percent > ProgressBar1->maximum()) return;
    ProgressBar1->setValue(percent);
}

// Ends each load. The checks run in a fixed order: the view's own text, success, refusal, stop,
// and only what is left counts as a failed page.
void ctlWebBrowser::loaded(bool ok) {
    if (m_showingText) {
        // The view's own text of a failed page: the failure stays in the status line.
        m_showingText = false;
        return;
    }
    // The flags describe this load alone, so they are copied and cleared before the first return
    // below; one left set would give the next load a wrong outcome.
    const bool stopped = m_stopped, refused = m_refused;
    m_stopped = m_refused = false;
    const QUrl shown = WB->url();
    // The address asked for by the panel, or the one the page went to (a link, back, forward).
    const QUrl failed = m_requested.isEmpty() ? shown : m_requested;
    m_requested.clear();
    if (ok) {
        // The blank page is no web address, so it leaves the address box as the user had it.
        if (BrowserFrame::isWebAddress(shown)) txtAddress->setText(shown.toString());
        setStatus(langOr("msgWebDone", "Done"));
        return;
    }
    // A refused address keeps its own status; a stopped load is no failure of the page.
    if (refused) return;
    if (stopped) {
        setStatus(langOr("msgWebStopped", "Stopped"));
        return;
    }
    QString text = langOr("msgWebLoadFailed", "The page could not be loaded:");
    if (BrowserFrame::isWebAddress(failed)) text += u' ' + failed.toDisplayString();
    setStatus(text);
    // Set before the text is shown, since its load may report back during the call. Without the
    // flag, that load would count as a page's: a success would replace the failure message with
    // "Done", and a failure would show the text again.
    m_showingText = true;
    skipOnError(kSkip, [&] { WB->showText(text); });
}

QUrl ctlWebBrowser::webAddressOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // A bare host ("example.com:8080") is a web address; a path or another scheme is not.
    const QUrl url = QUrl::fromUserInput(t);
    return BrowserFrame::isWebAddress(url) ? url : QUrl();
}

// Passes the stored value through the same check as typed text, so a missing, empty or unsuitable
// setting gives an empty address and Home opens the blank page.
QUrl ctlWebBrowser::homePage() {
    const QString value =
        SettingsRegistry()
            .GetValue(RegistryRootKey() + QStringLiteral("\\General Properties"),
                      QString::fromLatin1(kHomePageValue), QString())
            .toString();
    return webAddressOf(value);
}

// Runs at each opening of the panel, not just the first, so each opening returns to the home page.
void ctlWebBrowser::InitBrowser() {
    LoadURLList();
    UpdateSavedList();
    cmdHome_Click();
}

// Merges the rows into m_store without clearing it. On a second opening, a name already held keeps
// its address in memory, and favourites not yet saved stay.
void ctlWebBrowser::LoadURLList() {
    guarded("in ctlWebBrowser.LoadURLList ", [&] {
        db::Query rows(MainConnection());
        if (!rows.prepare(QStringLiteral("SELECT FLDURLALIAS, FLDURL FROM URL_HISTORY ORDER BY "
                                         "rowid")) ||
            !rows.exec())
            databaseFailure(rows.error());
        while (rows.next()) {
            const QString name = rows.text(QStringLiteral("FLDURLALIAS"));
            const QString address = rows.text(QStringLiteral("FLDURL"));
            bool known = false;
            for (const auto& [n, a] : m_store) known |= n == name;
            if (!known) m_store.append({name, address});  // the first of a name stays
        }
    });
}

bool ctlWebBrowser::SaveURLList() {
    // All rows go and come back in one transaction: a failure half-way leaves the old rows.
    return guarded("in ctlWebBrowser.SaveURLList ", [&] {
        db::Transaction t(MainConnection());
        if (!t.isActive()) databaseFailure(t.error());
        db::Query clear(MainConnection());
        if (!clear.prepare(QStringLiteral("DELETE FROM URL_HISTORY")) || !clear.exec())
            databaseFailure(clear.error());
        // Rows go in by store order because LoadURLList reads them back by rowid; this is what
        // keeps the favourites in their order.
        for (const auto& [name, address] : m_store) {
            QString error;
            if (!db::insertRow(MainConnection(), QStringLiteral("URL_HISTORY"),
                               {{QStringLiteral("FLDURLALIAS"), name},
                                {QStringLiteral("FLDURL"), address}},
                               nullptr, &error))
                databaseFailure(error);
        }
        if (!t.commit()) databaseFailure(t.error());
    });
}

void ctlWebBrowser::UpdateSavedList() {
    // An empty store leaves the list as it is.
    if (m_store.isEmpty()) return;
    lstSavedURLs->clear();
    for (const auto& [name, address] : m_store) lstSavedURLs->addItem(name);
}

void ctlWebBrowser::cmdGo_Click() {
    const QUrl url = webAddressOf(txtAddress->text());
    if (url.isEmpty()) {
        const QString text =
            langOr("msgWebAddressRefused", "Only http and https addresses can be opened here:") +
            u' ' + txtAddress->text();
        setStatus(text);
        ShowMessageBox(text, App::title(), MsgIcon::Exclamation);
        return;
    }
    // Recorded before open(), whose signals may arrive during the call; loaded() needs the address
    // to name the page that failed. Refused text returned above, so it leaves the running load's
    // record alone.
    m_requested = url;
    m_stopped = false;
    skipOnError(kSkip, [&] { WB->open(url); });
}

void ctlWebBrowser::cmdBack_Click() {
    skipOnError(kSkip, [&] {
        // The panel does not know which page the history leads to, so with this empty loaded()
        // takes the view's own address if the load fails.
        m_requested.clear();
        m_stopped = false;
        WB->back();
    });
}

void ctlWebBrowser::cmdFront_Click() {
    skipOnError(kSkip, [&] {
        m_requested.clear();
        m_stopped = false;
        WB->forward();
    });
}

void ctlWebBrowser::cmdHome_Click() {
    skipOnError(kSkip, [&] {
        const QUrl home = homePage();
        m_requested = home;
        if (home.isEmpty())
            WB->openBlank();
        else
            WB->open(home);
    });
}

void ctlWebBrowser::cmdReload_Click() {
    skipOnError(kSkip, [&] {
        m_requested = WB->url();
        // After the blank page or the panel's own error text there may be no web address to name,
        // and a failure is then reported without one.
        if (!BrowserFrame::isWebAddress(m_requested)) m_requested.clear();
        WB->reload();
    });
}

void ctlWebBrowser::cmdStop_Click() {
    skipOnError(kSkip, [&] {
        // Set before stop(), because the end of the load may be reported during that call;
        // loaded() then says "Stopped" instead of showing the failure text.
        m_stopped = true;
        WB->stop();
    });
}

// Names are the key of the favourites, since the list shows nothing else. They are compared
// exactly, so "News" and "news" are two entries. Returns false and changes nothing for a name
// already there.
bool ctlWebBrowser::addFavourite(const QString& name, const QString& address) {
    for (const auto& [n, a] : m_store)
        if (n == name) return false;
    m_store.append({name, address});
    return true;
}

void ctlWebBrowser::cmdSave_Click() {
    skipOnError(kSkip, [&] {
        const QUrl shown = WB->url();
        if (!BrowserFrame::isWebAddress(shown)) return;  // no page to keep
        QString name;
        // An answer of 2 is taken as cancel and ends without a message, as does an empty name
        // below.
        if (AskInputWithCancel(WB->title(), langOr("msgPleaseEnterPageName",
                                                   "Please enter a name for this page"),
                               name) == 2)
            return;
        if (name.isEmpty()) return;
        if (!addFavourite(name, shown.toString())) {
            ShowMessageBox(langOr("msgWebDuplicateName", "A favourite of this name already "
                                                         "exists:") +
                               u' ' + name,
                           App::title(), MsgIcon::Exclamation);
            return;
        }
        UpdateSavedList();
    });
}

// Removes the selected favourite from the store and the list; the database keeps its row until the
// next successful save. Names are unique in the store, so the search stops at the first match.
void ctlWebBrowser::cmdDelete_Click() {
    QListWidgetItem* item = lstSavedURLs->currentItem();
    if (!item) return;
    const QString name = item->text();
    for (int i = 0; i < m_store.size(); ++i)
        if (m_store.at(i).first == name) {
            m_store.removeAt(i);
            break;
        }
    // The row is taken out directly because UpdateSavedList() does nothing for an empty store, and
    // the last favourite would stay visible. takeItem() hands over ownership, hence the delete.
    delete lstSavedURLs->takeItem(lstSavedURLs->row(item));
}

void ctlWebBrowser::cmdOK_Click() {
    // Directly connected slots run inside the emit, so the studio takes its place back before the
    // database is written.
    emit ExitClicked();
    SaveURLList();
}

// The list holds names only, so the address is looked up in the store. It then goes through the
// address box and cmdGo_Click(), which puts a stored address to the same check as a typed one.
void ctlWebBrowser::lstSavedURLs_DblClick() {
    QListWidgetItem* item = lstSavedURLs->currentItem();
    if (!item) return;
    // A name no longer in the favourites is passed over.
    for (const auto& [name, address] : m_store)
        if (name == item->text()) {
            txtAddress->setText(address);
            cmdGo_Click();
            return;
        }
}

void InstallWebPanel() {
    onair::studioCommandServices().InitBrowser = [](QWidget* panel) {
        // Later openings find the browser made by the first and skip the block below, so the
        // layout is set and ExitClicked connected just once per panel.
        auto* browser = panel->findChild<ctlWebBrowser*>(QString(), Qt::FindDirectChildrenOnly);
        if (!browser) {
            browser = new ctlWebBrowser(panel);
            auto* layout = new QVBoxLayout(panel);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(browser);
            skipOnError(kSkip, [&] { ShowLocal(browser); });
            // OK gives the panel's place back to the studio's main frame.
            QObject::connect(browser, &ctlWebBrowser::ExitClicked, panel, [] {
                if (onair::frmStudio::loaded()) onair::frmStudio::instance()->WB1_ExitClicked();
            });
        }
        browser->InitBrowser();
    };
}

}  // namespace brivon
