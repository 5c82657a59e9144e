/*
 * Edits one row of snArtists, or collects a new one, and keeps the links between artists.
 * NewArtist and m_shownArtist decide what OK does: insert a row, update the shown row, or store
 * nothing when no artist was loaded. The caller sets NewArtist before it clears or loads the card,
 * because ClearFields reads it. A link is held in fldF1 of both artists: the other artist's row is
 * written as soon as a link is added or deleted, this artist's with the rest of the card on OK.
 * The outcome is left in Tag and the window is hidden.
 */
#include "songs/frmSongs_ArtistCard.h"

#include <QCloseEvent>
#include <QPointer>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "songs/SongRecord.h"
#include "songs/frmSongs_ArtistIndex.h"

namespace brivon {

namespace {

QPointer<frmSongs_ArtistCard> g_instance;

// No anchors are given, since the window has a fixed size. The names must match the object names
// set in the constructor.
constexpr ControlPlace kPlaces[] = {
    {"lblArtistCard", {240, 120, 7320, 420}},
    {"lblArtistName", {240, 720, 1680, 300}},
    {"txtArtistName", {1980, 690, 3000, 345}},
    {"lblArtistSurname", {240, 1140, 1680, 300}},
    {"txtArtistSurname", {1980, 1110, 3000, 345}},
    {"lblArtistBorn", {240, 1560, 1680, 300}},
    {"dtArtistBorn", {1980, 1530, 1800, 345}},
    {"lblArtistBornLocal", {240, 1980, 1680, 300}},
    {"txtArtistBornLocal", {1980, 1950, 3000, 345}},
    {"lblArtistType", {240, 2400, 1680, 300}},
    {"cboArtistType", {1980, 2370, 1800, 345}},
    {"lblArtistHistory", {240, 2820, 1680, 300}},
    {"txtArtistHistory", {1980, 2820, 3000, 1500}},
    {"lblComment", {240, 4440, 1680, 300}},
    {"txtComment", {1980, 4440, 3000, 1200}},
    {"lblLinkedArtists", {5280, 720, 2280, 300}},
    {"lstLinkedArtists", {5280, 1020, 2280, 3900}},
    {"cmdAdd", {5280, 5040, 1080, 360}},
    {"cmdDelete", {6480, 5040, 1080, 360}},
    {"cmdOK", {5040, 5880, 1200, 420}},
    {"cmdCancel", {6360, 5880, 1200, 420}},
};

constexpr const char* kLocation = "in frmSongs_ArtistCard.";

// Builds the place named in error reports: location("SaveRecord") gives "in
// frmSongs_ArtistCard.SaveRecord " with a space at the end.
QString location(const char* procedure) {
    return QLatin1String(kLocation) + QLatin1String(procedure) + QLatin1Char(' ');
}

// A QDateEdit cannot be empty, so this date stands for an unknown birthday. writeColumns stores it
// like any other date, as day number 2.
const OleDate kNoBirthDate = OleDate::fromParts(1900, 1, 1);

}  // namespace

frmSongs_ArtistCard::frmSongs_ArtistCard() {
    setObjectName(QStringLiteral("frmSongs_ArtistCard"));
    setWindowTitle(QStringLiteral("Artist Card"));
    setModal(true);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // A template, so that each control comes back with its own type and fits its member without a
    // cast.
    auto make = [this]<class W>(W* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    lblArtistCard = label("lblArtistCard", QStringLiteral("Artist Card"));
    QFont title = lblArtistCard->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.4);
    lblArtistCard->setFont(title);
    lblArtistName = label("lblArtistName", QStringLiteral("Name"));
    lblArtistSurname = label("lblArtistSurname", QStringLiteral("Surname"));
    lblArtistBorn = label("lblArtistBorn", QStringLiteral("Born"));
    lblArtistBornLocal = label("lblArtistBornLocal", QStringLiteral("Born at"));
    lblArtistType = label("lblArtistType", QStringLiteral("Kind"));
    lblArtistHistory = label("lblArtistHistory", QStringLiteral("History"));
    lblComment = label("lblComment", QStringLiteral("Comments"));
    lblLinkedArtists = label("lblLinkedArtists", QStringLiteral("Linked Artists:"));
    txtArtistName = make(new QLineEdit(this), "txtArtistName");
    txtArtistSurname = make(new QLineEdit(this), "txtArtistSurname");
    dtArtistBorn = make(new QDateEdit(this), "dtArtistBorn");
    dtArtistBorn->setCalendarPopup(true);
    dtArtistBorn->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The default minimum of a QDateEdit lies in 1752; an earlier birthday would be moved up to it
    // without this line.
    dtArtistBorn->setMinimumDate(QDate(100, 1, 1));
    txtArtistBornLocal = make(new QLineEdit(this), "txtArtistBornLocal");
    cboArtistType = make(new QComboBox(this), "cboArtistType");
    txtArtistHistory = make(new QPlainTextEdit(this), "txtArtistHistory");
    txtComment = make(new QPlainTextEdit(this), "txtComment");
    lstLinkedArtists = make(new QListWidget(this), "lstLinkedArtists");
    cmdAdd = make(new QPushButton(QStringLiteral("Add"), this), "cmdAdd");
    cmdDelete = make(new QPushButton(QStringLiteral("Delete"), this), "cmdDelete");
    cmdOK = make(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = make(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    resizeToTwips(this, 7800, 6540);
    setFixedSize(size());
    placeControls(this, kPlaces);

    // Has to run after the buttons are made, as it wires those it finds. Auto-default is turned
    // off so that Enter in a text field does not press one.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, b] { dispatch(b->objectName()); });
    }
    // textChanged also fires when the program sets the text, so loading or clearing the card
    // brings cmdOK up to date as well.
    connect(txtArtistName, &QLineEdit::textChanged, this, [this] { CheckValid(); });
    connect(txtArtistSurname, &QLineEdit::textChanged, this, [this] { CheckValid(); });
    connect(cboArtistType, &QComboBox::activated, this, [this] { CheckValid(); });

    skipOnError("frmSongs_ArtistCard.Form_Load ", [&] { SetColors(this, false); });
    skipOnError("frmSongs_ArtistCard.Form_Load ", [&] { ShowLocal(this); });
    // The kinds must be in the list before ClearFields selects index 1, which an empty list could
    // not do.
    FillCombos();
    ClearFields();
    enableLinks();
}

frmSongs_ArtistCard* frmSongs_ArtistCard::instance() { return windowInstance(g_instance); }
bool frmSongs_ArtistCard::loaded() { return isLoaded(g_instance); }

// Finds the handler by the button's object name; a button without an entry in the table does
// nothing when clicked.
void frmSongs_ArtistCard::dispatch(const QString& button) {
    struct Command {
        const char* button;
        void (frmSongs_ArtistCard::*run)();
    };
    static constexpr Command kCommands[] = {
        {"cmdAdd", &frmSongs_ArtistCard::cmdAdd_Click},
        {"cmdDelete", &frmSongs_ArtistCard::cmdDelete_Click},
        {"cmdOK", &frmSongs_ArtistCard::cmdOK_Click},
        {"cmdCancel", &frmSongs_ArtistCard::cmdCancel_Click},
    };
    for (const Command& c : kCommands)
        if (button == QLatin1String(c.button)) (this->*c.run)();
}

void frmSongs_ArtistCard::FillCombos() {
    cboArtistType->clear();
    // The position in the list is the kind itself, 0 to 4. GetRecord selects by it and
    // writeColumns stores it, so the order must not change.
    for (qint16 kind = 0; kind <= 4; ++kind) cboArtistType->addItem(GetVocalKindName(kind));
}

// While NewArtist is off, comment, links and m_shownArtist are left alone here; GetRecord then
// replaces them or clears them itself.
void frmSongs_ArtistCard::ClearFields() {
    txtArtistName->clear();
    txtArtistSurname->clear();
    dtArtistBorn->setDate(kNoBirthDate.toDateTime().date());
    txtArtistBornLocal->clear();
    txtArtistHistory->clear();
    cboArtistType->setCurrentIndex(1);
    // A new artist starts with nothing of the artist shown before: its comment and links would
    // otherwise be stored with it, and a link made now would land on that other artist.
    if (NewArtist) {
        txtComment->clear();
        lstLinkedArtists->clear();
        m_storedLinks.clear();
        m_shownArtist = 0;
    }
    enableLinks();
}

// A link writes this artist's key into another row, so the artist must already be stored and have
// a key.
void frmSongs_ArtistCard::enableLinks() {
    const bool stored = !NewArtist && m_shownArtist != 0;
    cmdAdd->setEnabled(stored);
    cmdDelete->setEnabled(stored);
}

// Fills the card from the artist's row. With clearOnly it stops after ClearFields, so how much is
// emptied then depends on NewArtist.
void frmSongs_ArtistCard::GetRecord(qint32 artist, bool clearOnly) {
    ClearFields();
    if (clearOnly) return;
    // Declared outside the guarded block because the fields are read from it further down.
    db::Query q(MainConnection());
    bool found = false;
    guarded(location("GetRecord"), [&] {
        if (!q.prepare(QStringLiteral("SELECT * FROM snArtists WHERE AUID = :id")) ||
            !q.exec({{QStringLiteral(":id"), artist}}))
            throw VbError(static_cast<int>(0x80004005u), objectName(), q.error());
        // Stays false both when the query fails and when there is no such row, so both end with
        // the emptied card.
        found = q.next();
    });
    if (!found) {
        // No such artist: the cleared card, with nothing of another artist left on it.
        txtComment->clear();
        lstLinkedArtists->clear();
        m_storedLinks.clear();
        m_shownArtist = 0;
        m_linkSearch.clear();
        enableLinks();
        return;
    }
    txtArtistName->setText(q.text(QStringLiteral("fldName")));
    txtArtistSurname->setText(q.text(QStringLiteral("fldSurname")));
    // A null birthday leaves the date that ClearFields has put in.
    if (!q.isNull(QStringLiteral("fldBirthDate")))
        dtArtistBorn->setDate(q.date(QStringLiteral("fldBirthDate")).toDateTime().date());
    txtArtistBornLocal->setText(q.text(QStringLiteral("fldBornAt")));
    txtArtistHistory->setPlainText(q.text(QStringLiteral("fldHistory")));
    if (!q.isNull(QStringLiteral("fldArtistType"))) {
        const qint64 kind = q.integer(QStringLiteral("fldArtistType"));
        // A kind outside the list, say 7, is passed over and the default 1 stays selected.
        if (kind >= 0 && kind < cboArtistType->count()) cboArtistType->setCurrentIndex(int(kind));
    }
    txtComment->setPlainText(q.text(QStringLiteral("fldComments")));
    // Set only once a row has been found. From here on SaveRecord and the link buttons work on
    // this artist.
    m_shownArtist = artist;
    m_storedLinks = q.text(QStringLiteral("fldF1"));
    // Nothing below reads q, so its result is released before the names of the linked artists are
    // looked up. GetArtistLinks reads m_storedLinks, which therefore has to be set first.
    q.finish();
    GetArtistLinks();
    // Forgets the search made for the artist shown before; the next Add starts from this one's
    // name.
    m_linkSearch.clear();
    enableLinks();
}

void frmSongs_ArtistCard::GetArtistLinks() {
    guarded(location("GetArtistLinks"), [&] {
        lstLinkedArtists->clear();
        for (qint32 key : songs::ListKeys(m_storedLinks, QLatin1Char('|'))) {
            auto* item = new QListWidgetItem(GetArtistName(key), lstLinkedArtists);
            // The key travels with the item, as names need not be unique; saving, deleting and the
            // duplicate check go by the key.
            item->setData(Qt::UserRole, key);
        }
    });
}

// Reads the list and not m_storedLinks, so links added or deleted since loading are included, in
// the order shown.
QString frmSongs_ArtistCard::ArtistLinks() const {
    QList<qint32> keys;
    for (int i = 0; i < lstLinkedArtists->count(); ++i)
        keys << lstLinkedArtists->item(i)->data(Qt::UserRole).toInt();
    return songs::ListText(keys, QLatin1Char('|'));
}

// Serves both the insert and the update, so a new field has to be added only here to be saved, and
// in GetRecord to be shown.
void frmSongs_ArtistCard::writeColumns(QVariantMap& c) const {
    c[QStringLiteral("fldName")] = txtArtistName->text();
    c[QStringLiteral("fldSurname")] = txtArtistSurname->text();
    // Stored as a day number: 1 January 1900 becomes 2.
    c[QStringLiteral("fldBirthDate")] = OleDate::fromDate(dtArtistBorn->date()).value();
    c[QStringLiteral("fldBornAt")] = txtArtistBornLocal->text();
    c[QStringLiteral("fldHistory")] = txtArtistHistory->toPlainText();
    c[QStringLiteral("fldArtistType")] = cboArtistType->currentIndex();
    c[QStringLiteral("fldComments")] = txtComment->toPlainText();
    c[QStringLiteral("fldF1")] = ArtistLinks();
}

namespace {
// A QVariantMap is walked in key order, so the fields come out alphabetically, fldArtistType
// first, and not as writeColumns set them.
db::Fields toFields(const QVariantMap& map) {
    db::Fields f;
    for (auto it = map.begin(); it != map.end(); ++it) f.append({it.key(), it.value()});
    return f;
}
}  // namespace

// Returns the key of the new row, or 0 after an error, which cmdOK_Click takes as the sign to stay
// open.
qint32 frmSongs_ArtistCard::SaveNewRecord() {
    return guardedOr(location("SaveNewRecord"), qint32(0), [&] {
        QVariantMap columns;
        writeColumns(columns);
        qint64 id = 0;
        QString error;
        if (!db::insertRow(MainConnection(), QStringLiteral("snArtists"), toFields(columns), &id,
                           &error))
            throw VbError(static_cast<int>(0x80004005u), objectName(), error);
        return qint32(id);
    });
}

// True only when the commit went through. Each failure throws out of the block, so the transaction
// is left uncommitted.
bool frmSongs_ArtistCard::SaveRecord() {
    return guarded(location("SaveRecord"), [&] {
        db::Connection& c = MainConnection();
        auto fail = [&](const QString& error) {
            throw VbError(static_cast<int>(0x80004005u), objectName(), error);
        };
        // The artist and the name its songs carry change together or not at all.
        db::Transaction transaction(c);
        if (!transaction.isActive()) fail(transaction.error());
        // Reads the name from the row inside the transaction, so the names before and after the
        // update are compared as stored, not as typed. A missing row is an error here; the update
        // alone would not show it, as only a negative result counts as failure there.
        auto displayName = [&]() {
            db::Query q(c, QStringLiteral("SELECT fldName, fldSurname FROM snArtists WHERE AUID = :id"));
            if (!q.exec({{QStringLiteral(":id"), m_shownArtist}})) fail(q.error());
            if (!q.next()) fail(QStringLiteral("The artist %1 is no longer there.").arg(m_shownArtist));
            return songs::ArtistDisplayName(q.text(QStringLiteral("fldName")),
                                            q.text(QStringLiteral("fldSurname")));
        };
        const QString oldName = displayName();
        QVariantMap columns;
        writeColumns(columns);
        QString error;
        if (db::updateRows(c, QStringLiteral("snArtists"), toFields(columns),
                           QStringLiteral("AUID = :id"), {{QStringLiteral(":id"), m_shownArtist}},
                           &error) < 0)
            fail(error);
        const QString newName = displayName();
        // Songs carry a copy of the artist's name in fldARTISTNAME. An edit of the history, for
        // example, leaves both names equal and no song is touched.
        if (newName != oldName) {
            db::Query rename(c, QStringLiteral("UPDATE snDatabase SET fldARTISTNAME = :name "
                                               "WHERE fldArtistCode = :id"));
            if (!rename.exec({{QStringLiteral(":name"), newName}, {QStringLiteral(":id"), m_shownArtist}}))
                fail(rename.error());
        }
        if (!transaction.commit()) fail(transaction.error());
    });
}

// Keeps the far side of a link: it puts thisArtist into the other artist's fldF1 or takes it out.
// The card's own list is not touched.
void frmSongs_ArtistCard::AddRemoveArtistToBlockList(qint32 otherArtist, qint32 thisArtist, bool add) {
    guarded(location("AddRemoveArtistToBlockList"), [&] {
        Recordset other = GetArtistRecord(otherArtist);
        // The other artist may be gone; then there is nothing to change.
        if (!other.isOpen() || other.eof()) return;
        const QString links = other.text(QStringLiteral("fldF1"));
        const QString changed = add ? songs::ListWithKey(links, thisArtist, QLatin1Char('|'))
                                    : songs::ListWithoutKey(links, thisArtist, QLatin1Char('|'));
        // Saves a write when the text stays the same, as when the key to be removed was not in it.
        if (changed == links) return;
        QString error;
        // Only the links are written, so the other artist's remaining fields stay as they are.
        if (db::updateRows(MainConnection(), QStringLiteral("snArtists"),
                           {{QStringLiteral("fldF1"), changed}}, QStringLiteral("AUID = :id"),
                           {{QStringLiteral(":id"), otherArtist}}, &error) < 0)
            throw VbError(static_cast<int>(0x80004005u), QStringLiteral("frmSongs_ArtistCard"), error);
    });
}

// OK is hidden while the name is empty. The text is not trimmed, so a single space counts as a
// name.
void frmSongs_ArtistCard::CheckValid() {
    skipOnError("frmSongs_ArtistCard.CheckValid ",
                [&] { cmdOK->setVisible(!txtArtistName->text().isEmpty()); });
}

// Covers a call of cmdOK_Click made while the button is hidden: the artist is then stored under
// the name "-".
void frmSongs_ArtistCard::CheckNullFields() {
    if (txtArtistName->text().isEmpty()) txtArtistName->setText(QStringLiteral("-"));
}

void frmSongs_ArtistCard::cmdAdd_Click() {
    // The same condition as in enableLinks, for calls that do not come through the button.
    if (NewArtist || m_shownArtist == 0) return;
    guarded(location("cmdAdd_Click"), [&] {
        // A window of its own, apart from any index already open. It has no parent, so it is
        // deleted by hand below, after its answers have been read.
        auto* picker = new frmSongs_ArtistIndex();
        picker->makePicker();
        picker->ManageMode = false;
        // The first Add starts from the shown artist's own name, later ones from the search that
        // led to the last pick.
        if (m_linkSearch.isEmpty()) m_linkSearch = GetArtistName(m_shownArtist);
        picker->txtSearch->setText(m_linkSearch);
        picker->FillList();
        picker->GoToArtist(m_shownArtist);
        picker->exec();
        // Every Tag except "2" counts as a pick.
        const bool picked = picker->property("Tag").toString() != QLatin1String("2");
        const qint32 artist = picker->chosenArtist();
        if (picked) m_linkSearch = picker->txtSearch->text();
        delete picker;
        if (!picked) return;
        if (artist == m_shownArtist) {
            ShowMessageBox(LangText(QStringLiteral("YouCantLinkArtistItself")), App::title(),
                           MsgIcon::Exclamation);
            return;
        }
        // An artist already in the list is passed over silently, and its row is not written again.
        for (int i = 0; i < lstLinkedArtists->count(); ++i)
            if (lstLinkedArtists->item(i)->data(Qt::UserRole).toInt() == artist) return;
        auto* item = new QListWidgetItem(GetArtistName(artist), lstLinkedArtists);
        item->setData(Qt::UserRole, artist);
        // With artist 12 on the card and 40 picked, the list gets 40 here and fldF1 of artist 40
        // gets 12; fldF1 of artist 12 follows with OK.
        AddRemoveArtistToBlockList(artist, m_shownArtist, true);
    });
}

void frmSongs_ArtistCard::cmdDelete_Click() {
    if (NewArtist || m_shownArtist == 0) return;
    guarded(location("cmdDelete_Click"), [&] {
        QListWidgetItem* item = lstLinkedArtists->currentItem();
        // In a list widget the current item need not be selected; only a visible selection may be
        // deleted.
        if (!item || !item->isSelected()) return;
        // Reads the key from the item, so it must come before the delete, which also takes the row
        // out of the list.
        AddRemoveArtistToBlockList(item->data(Qt::UserRole).toInt(), m_shownArtist, false);
        delete item;
    });
}

// Tag is set only after a successful save. A failed one returns early, with the window still open
// and Tag unchanged.
void frmSongs_ArtistCard::cmdOK_Click() {
    CheckNullFields();
    QString tag = QStringLiteral("1");
    if (NewArtist) {
        const qint32 id = SaveNewRecord();
        if (id == 0) return;  // reported; the card stays open with the edits
        // Gives the caller the key of the stored artist, for a new row as well as a changed one.
        m_storedArtist = id;
    } else if (m_shownArtist == 0) {
        tag = QStringLiteral("2");  // nothing was loaded: nothing to store
    } else {
        if (!SaveRecord()) return;  // reported; the card stays open with the edits
        m_storedArtist = m_shownArtist;
    }
    setProperty("Tag", tag);
    // Dropped after each use, so the caller has to set it again for every new artist.
    NewArtist = false;
    enableLinks();
    hide();
}

// Leaves m_storedArtist as it was, so the caller has to look at Tag before using it.
void frmSongs_ArtistCard::cmdCancel_Click() {
    setProperty("Tag", QStringLiteral("2"));
    NewArtist = false;
    enableLinks();
    hide();
}

// Escape would otherwise hide the card without setting Tag or dropping NewArtist.
void frmSongs_ArtistCard::reject() { cmdCancel_Click(); }

void frmSongs_ArtistCard::closeEvent(QCloseEvent* event) {
    // Refused so that the window is only hidden and can be shown again.
    event->ignore();
    guarded(location("Form_QueryUnload"), [&] { cmdCancel_Click(); });
}

}  // namespace brivon
