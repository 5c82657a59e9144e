/*
 * Fills one modal grid window from an AdvertiserKind record, so ad companies and clients share
 * layout, queries and buttons. The constructor builds the controls and ends in RunSQL, whose
 * SELECT order fixes the column numbers used elsewhere: 1 is the hidden AUID, 6 the hidden default
 * flag. Clicks reach command() by button name, which runs a handler or deletes the current row.
 * Grid positions count from 1; 0 means no row. OK and Cancel store their answer in SelectedAUID
 * and Tag before they hide the window.
 */
#include "commercials/frmSpots_AdvertiserList.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>

#include "commercials/frmSpots_AdvertiserCard.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/DbAccess.h"
#include "platform/db/Query.h"

namespace brivon {

namespace {

// QPointer turns null when its window is destroyed, so these globals cannot dangle.
QPointer<frmSpots_AdCompanies> g_adCompanies;
QPointer<frmSpots_Clients> g_clients;

// AdvertiserKind::card needs a function that returns the base card. A pointer to instance(), which
// returns the derived type, would not convert, hence these two wrappers.
frmSpots_AdvertiserCard* adCoCard() { return frmSpots_AdCompanyCard::instance(); }
frmSpots_AdvertiserCard* clientCard() { return frmSpots_ClientCard::instance(); }

// An ad company is also a media shop: both keep it from being deleted.
const AdvertiserKind kAdCompanies = {"frmSpots_AdCompanies",
                                     "grdAdCos",
                                     "Com_AddCompanies",
                                     "fldCompanyName",
                                     "fldRefName1",
                                     "cmdAdCompanies",
                                     {"fldAddCompanyRef", "fldMediaShopRef"},
                                     adCoCard};
// Clients are named by one Com_List column; the nullptr fills the second place and UsageCount
// skips it.
const AdvertiserKind kClients = {"frmSpots_Clients",        "grdClients",       "Com_Clients",
                                 "fldClientCompanyName",    "fldReferenceName", "Clients",
                                 {"fldClientRef", nullptr}, clientCard};

// The grid's objectName differs per list; the table holds it under "grid".
constexpr ControlPlace kPlaces[] = {
    {"BrivonSmallTaskBar1", {0, 0, 9600, 585}, kAnchorSize, kAnchorNone},
    {"grid", {120, 705, 7740, 5175}, kAnchorSize, kAnchorSize},
    {"cmdAdd", {7980, 705, 1500, 420}, kAnchorFar, kAnchorNone},
    {"cmdEdit", {7980, 1185, 1500, 420}, kAnchorFar, kAnchorNone},
    {"cmdDelete", {7980, 1665, 1500, 420}, kAnchorFar, kAnchorNone},
    {"cmdSetDefCateg", {7980, 2145, 1500, 420}, kAnchorFar, kAnchorNone},
    {"cmdOK", {7980, 4980, 1500, 420}, kAnchorFar, kAnchorFar},
    {"cmdCancel", {7980, 5460, 1500, 420}, kAnchorFar, kAnchorFar},
};

// The buttons and what each runs.
struct Command {
    const char* button;
    // Null for cmdDelete, which command() carries out on the grid itself.
    void (frmSpots_AdvertiserList::*run)();
};

}  // namespace

// m_kind is a reference, so the record must outlive the window; the two used here are namespace
// constants.
frmSpots_AdvertiserList::frmSpots_AdvertiserList(const AdvertiserKind& kind) : m_kind(kind) {
    setObjectName(QLatin1String(kind.window));
    setModal(true);
    BrivonSmallTaskBar1 = new BrivonSmallTaskBar(this);
    BrivonSmallTaskBar1->setObjectName(QStringLiteral("BrivonSmallTaskBar1"));
    BrivonSmallTaskBar1->setMinimizeEnabled(false);
    grid = new ui::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    auto button = [this](const char* name, const char* caption) {
        auto* b = new ui::EnhancedButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        // The lambda keeps the bare name pointer, which stays valid because button() is called
        // with string literals.
        connect(b, &QAbstractButton::clicked, this, [this, name] { command(QLatin1String(name)); });
        return b;
    };
    cmdAdd = button("cmdAdd", "Add");
    cmdEdit = button("cmdEdit", "Edit");
    cmdDelete = button("cmdDelete", "Delete");
    cmdSetDefCateg = button("cmdSetDefCateg", "Set Default");
    cmdOK = button("cmdOK", "OK");
    cmdCancel = button("cmdCancel", "Cancel");

    resizeToTwips(this, 9600, 6000);
    placeControls(this, kPlaces, &m_anchors);
    // The per-list name may come only after placeControls, which needs to find the grid under its
    // table name "grid".
    grid->setObjectName(QLatin1String(kind.grid));

    grid->setEditable(false);
    grid->setAllowDelete(true);
    grid->setSortable(false);
    grid->view()->header()->hide();
    grid->view()->header()->setSectionResizeMode(QHeaderView::Stretch);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSize(9);
    grid->setFont(verdana);
    grid->addStyle(QStringLiteral("Bolder"), {Qt::black, QColor(232, 232, 232), true, {}});
    grid->addStyle(QStringLiteral("Def"), {QColor(255, 0, 0), QColor(255, 255, 0), {}, {}});
    // Column 2 is the name, 3 the reference name. The row whose fldDefault is true gets Def on
    // both, set after Bolder on the name.
    grid->setRowFormat([](ui::GridRowFormat& row) {
        row.setCellStyle(2, QStringLiteral("Bolder"));
        if (db::fromJetBool(row.value(6))) {
            row.setCellStyle(2, QStringLiteral("Def"));
            row.setCellStyle(3, QStringLiteral("Def"));
        }
    });
    grid->setBeforeDelete([this](ui::GridDeleteRequest& r) { beforeDelete(r); });
    // EditMode is read at the moment of the double click, so the caller can still set it after
    // construction.
    connect(grid, &ui::DataGrid::doubleClicked, this, [this](int position, int) {
        if (position <= 0) return;
        EditMode ? cmdEdit_Click() : cmdOK_Click();
    });

    SetColors(this, true);
    ShowLocal(this);
    BrivonSmallTaskBar1->setCaption(LangText(QLatin1String(kind.titleKey)));
    RunSQL();
}

void frmSpots_AdvertiserList::command(const QString& name) {
    static const Command kCommands[] = {
        {"cmdAdd", &frmSpots_AdvertiserList::cmdAdd_Click},
        {"cmdEdit", &frmSpots_AdvertiserList::cmdEdit_Click},
        {"cmdDelete", nullptr},
        {"cmdSetDefCateg", &frmSpots_AdvertiserList::cmdSetDefCateg_Click},
        {"cmdOK", &frmSpots_AdvertiserList::cmdOK_Click},
        {"cmdCancel", &frmSpots_AdvertiserList::cmdCancel_Click},
    };
    for (const Command& c : kCommands) {
        if (name != QLatin1String(c.button)) continue;
        // Delete has no handler: the current row is made the selection first, because the grid
        // deletes selected rows. With no current row nothing happens.
        if (c.run)
            (this->*c.run)();
        else if (const int current = grid->currentPosition(); current > 0) {
            grid->selectPosition(current);
            grid->deleteSelectedRows();
        }
        return;
    }
}

// Binding, hiding columns and choosing a row are three separate steps, so a failure in one does
// not keep the next from running. The text thrown from bind carries its error to skipOnError.
void frmSpots_AdvertiserList::RunSQL() {
    const QString location = objectName() + QStringLiteral(".RunSQL ");
    skipOnError(location, [&] {
        ui::GridQuery query;
        // For clients this becomes SELECT AUID, fldClientCompanyName, fldReferenceName,
        // fldAddress, fldPhone1, fldDefault FROM Com_Clients ORDER BY fldClientCompanyName. A
        // change of the column order must be followed wherever columns 1, 2, 3 and 6 are used by
        // number.
        query.sql = QStringLiteral(
                        "SELECT AUID, %1, %2, fldAddress, fldPhone1, fldDefault FROM %3 "
                        "ORDER BY %1")
                        .arg(QLatin1String(m_kind.nameField), QLatin1String(m_kind.refNameField),
                             QLatin1String(m_kind.table));
        query.updateTable = QLatin1String(m_kind.table);
        query.keyField = QStringLiteral("AUID");
        QString error;
        if (!grid->bind(MainConnection().database(), query, &error))
            throw std::runtime_error(error.toStdString());
    });
    skipOnError(location, [&] {
        grid->setColumnVisible(1, false);
        grid->setColumnVisible(6, false);
    });
    skipOnError(location, [&] {
        // Gives Edit, Set Default and OK a row to work on right after opening, without moving a
        // position that already exists.
        if (grid->rowCount() > 0 && grid->currentPosition() == 0) grid->setCurrentPosition(1);
    });
}

void frmSpots_AdvertiserList::FindRecord(const QVariant& ID) {
    if (!ID.isValid() || ID.isNull()) return;
    // The variant is reduced to its leading number, which is then looked up in the hidden AUID
    // column.
    const double id = dbaccess::leadingNumber(ID);
    if (id == 0) return;
    grid->moveToValue(1, id);
}

qint64 frmSpots_AdvertiserList::UsageCount(qint64 auid) const {
    QStringList conditions;
    // Ad companies give "fldAddCompanyRef = :id OR fldMediaShopRef = :id". A campaign that names
    // the company in both columns is still one row of Com_List and counts once.
    for (const char* column : m_kind.usedBy)
        if (column) conditions << QStringLiteral("%1 = :id").arg(QLatin1String(column));
    return db::count(MainConnection(),
                     QStringLiteral("SELECT COUNT(*) FROM Com_List WHERE ") +
                         conditions.join(QStringLiteral(" OR ")),
                     {{QStringLiteral("id"), auid}});
}

// The first row in use cancels the whole request: with three rows selected and the second used by
// 4 campaigns, the message says 4 and the third is not checked. A failed count (-1) cancels too,
// but without a message. Group rows carry no record and are passed over.
void frmSpots_AdvertiserList::beforeDelete(ui::GridDeleteRequest& request) {
    for (const ui::GridSelectedRow& row : request.rows) {
        if (row.isGroupRow) continue;
        const qint64 used = UsageCount(grid->value(row.position, 1).toLongLong());
        if (used != 0) {
            if (used > 0)
                Message(LangText(QStringLiteral("YouHave")) + QString::number(used) +
                        LangText(QStringLiteral("TracksUsedPleaseDelete")));
            request.cancel = true;
            return;
        }
    }
}

void frmSpots_AdvertiserList::cmdAdd_Click() {
    frmSpots_AdvertiserCard* card = m_kind.card();
    card->GetRecord(0);
    card->exec();
    QApplication::processEvents();
    // Binds again instead of refreshing, since a new row is not yet part of the bound result.
    RunSQL();
}

void frmSpots_AdvertiserList::cmdEdit_Click() {
    const int position = grid->currentPosition();
    if (position <= 0) return;
    frmSpots_AdvertiserCard* card = m_kind.card();
    card->GetRecord(grid->value(position, 1).toLongLong());
    card->exec();
    grid->refreshAll();
    // The row is found again by its position number, not by its AUID.
    grid->setCurrentPosition(position);
}

void frmSpots_AdvertiserList::cmdSetDefCateg_Click() {
    const int current = grid->currentPosition();
    if (current <= 0) return;
    const QString location = objectName() + QStringLiteral(".cmdSetDefCateg_Click ");
    // Every row is written, so exactly one row is the default afterwards.
    guarded(location, [&] {
        // -1 is Jet's true. With three rows and the second current, the values written are 0, -1,
        // 0.
        for (int p = 1; p <= grid->rowCount(); ++p) {
            QString error;
            if (!grid->writeField(grid->bookmark(p), QStringLiteral("fldDefault"),
                                  p == current ? -1 : 0, &error))
                throw std::runtime_error(error.toStdString());
        }
    });
    // Stands outside the guarded step, so the grid is redrawn after a failed write as well.
    grid->refreshAll();
    grid->setCurrentPosition(current);
}

void frmSpots_AdvertiserList::cmdOK_Click() {
    skipOnError("frmSpots_AdvertiserList.cmdOK_Click ", [&] {
        const int position = grid->currentPosition();
        SelectedAUID = position > 0 ? grid->value(position, 1).toLongLong() : 0;
    });
    // Hiding a dialog ends its exec(), so Tag and SelectedAUID have to be set before hide().
    setProperty("Tag", QStringLiteral("1"));
    hide();
}

void frmSpots_AdvertiserList::cmdCancel_Click() {
    SelectedAUID = 0;
    setProperty("Tag", QStringLiteral("2"));
    hide();
}

// Escape and the title bar reach the dialog through reject(), not through the Cancel button.
// Without this override Tag and SelectedAUID would keep their former values.
void frmSpots_AdvertiserList::reject() {
    cmdCancel_Click();
    QDialog::reject();
}

frmSpots_AdCompanies::frmSpots_AdCompanies() : frmSpots_AdvertiserList(kAdCompanies) {
    setWindowTitle(QStringLiteral("Ad Companies"));
}
frmSpots_AdCompanies* frmSpots_AdCompanies::instance() { return windowInstance(g_adCompanies); }
bool frmSpots_AdCompanies::loaded() { return isLoaded(g_adCompanies); }

frmSpots_Clients::frmSpots_Clients() : frmSpots_AdvertiserList(kClients) {
    setWindowTitle(QStringLiteral("Clients"));
}
frmSpots_Clients* frmSpots_Clients::instance() { return windowInstance(g_clients); }
bool frmSpots_Clients::loaded() { return isLoaded(g_clients); }

}  // namespace brivon
