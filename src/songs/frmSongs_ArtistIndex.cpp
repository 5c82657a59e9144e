/*
 * Lists artists in a grid, narrows them by a search text, and either edits them through the artist
 * card or hands one back to the caller. FillList binds the query, and the other methods read keys
 * from the hidden second column of that grid. Button clicks run through dispatch by object name;
 * adding and viewing end in afterCard, which reloads the list and moves to the stored artist. OK,
 * Cancel, Escape and the close box hide the window and leave the outcome in the Tag property.
 */
#include "songs/frmSongs_ArtistIndex.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "songs/SongsShared.h"
#include "songs/frmSongs_ArtistCard.h"

namespace brivon {

namespace {

// A QPointer turns null by itself when the window is destroyed, so no stale address is left here.
QPointer<frmSongs_ArtistIndex> g_instance;

// Left, top, width and height in twips, matched to controls by object name. The grid ends at 240 +
// 5100 = 5340, which leaves 120 twips before the button column at 5460.
constexpr ControlPlace kPlaces[] = {
    {"lblArtists", {240, 120, 3000, 420}},
    {"txtSearch", {240, 660, 3900, 360}},
    {"cmdSearch", {4260, 660, 1080, 360}},
    {"chkBySurname", {240, 1080, 4000, 300}},
    {"grdArtists", {240, 1440, 5100, 4560}},
    {"cmdAdd", {5460, 1440, 900, 420}},
    {"cmdView", {5460, 1920, 900, 420}},
    {"cmdDelete", {5460, 2400, 900, 420}},
    {"lblArtistsCount", {240, 6060, 5100, 255}},
    {"lblSongsRelatedToArtist", {240, 6330, 5100, 255}},
    {"cmdOK", {3780, 6780, 1200, 420}},
    {"cmdCancel", {5100, 6780, 1200, 420}},
};

constexpr const char* kFillLocation = "in frmSongs_ArtistIndex.FillList ";
constexpr const char* kBeforeDeleteLocation = "in frmSongs_ArtistIndex.grdArtists_BeforeDelete ";

// Both the delete question and the count label rely on this number.
qint64 songsOfArtist(qint32 artist) {
    return db::count(MainConnection(),
                     QStringLiteral("SELECT COUNT(*) FROM snDatabase WHERE fldArtistCode = :id"),
                     {{QStringLiteral(":id"), artist}});
}

}  // namespace

frmSongs_ArtistIndex::frmSongs_ArtistIndex() {
    setObjectName(QStringLiteral("frmSongs_ArtistIndex"));
    setWindowTitle(QStringLiteral("Artists"));
    setModal(true);
    // The object names set here are working keys: placeControls finds controls by them and
    // dispatch finds handlers, so renaming a control means changing its table entries too.
    auto make = [this]<class W>(W* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    lblArtists = make(new QLabel(QStringLiteral("Artists"), this), "lblArtists");
    QFont title = lblArtists->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.4);
    lblArtists->setFont(title);
    txtSearch = make(new QLineEdit(this), "txtSearch");
    cmdSearch = make(new QPushButton(QStringLiteral("Search"), this), "cmdSearch");
    chkBySurname = make(new QCheckBox(QStringLiteral("By surname"), this), "chkBySurname");
    grdArtists = make(new ui::DataGrid(this), "grdArtists");
    cmdAdd = make(new QPushButton(QStringLiteral("Add"), this), "cmdAdd");
    cmdView = make(new QPushButton(QStringLiteral("View"), this), "cmdView");
    cmdDelete = make(new QPushButton(QStringLiteral("Delete"), this), "cmdDelete");
    lblArtistsCount = make(new QLabel(QStringLiteral("Artist Count: 0"), this), "lblArtistsCount");
    lblSongsRelatedToArtist = make(
        new QLabel(QStringLiteral("000 Songs related to the selected artist"), this),
        "lblSongsRelatedToArtist");
    cmdOK = make(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = make(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    // 6600 by 7380 twips are 440 by 492 pixels at 96 dots per inch. The size is then frozen, so
    // kPlaces needs no anchors.
    resizeToTwips(this, 6600, 7380);
    setFixedSize(size());
    placeControls(this, kPlaces);

    // Wires the buttons that exist by now, so new ones must be created above this loop. The grid's
    // own buttons are left out because dispatch has no entry for them.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (grdArtists->isAncestorOf(b)) continue;
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, b] { dispatch(b->objectName()); });
    }
    txtSearch->installEventFilter(this);
    // clicked, unlike toggled, stays silent when code changes the box, so the setChecked(false) in
    // afterCard does not load the list twice. A row's position depends on the order, hence the new
    // lookup of m_current.
    connect(chkBySurname, &QCheckBox::clicked, this, [this] {
        FillList();
        GoToArtist(m_current);
    });
    grdArtists->setEditable(false);
    connect(grdArtists, &ui::DataGrid::clicked, this, [this](int, int) { UpdateSongsCount(); });
    connect(grdArtists, &ui::DataGrid::currentRowChanged, this, [this](int) { UpdateSongsCount(); });
    // In managing mode a double click opens the card; as a picker it chooses the artist. Positions
    // count from 1, so anything lower is not a row.
    connect(grdArtists, &ui::DataGrid::doubleClicked, this, [this](int position, int) {
        if (position < 1) return;
        if (ManageMode) {
            cmdView_Click();
        } else {
            cmdOK_Click();
        }
    });
    // Runs before the grid deletes and can stop it. After the general question, each selected
    // artist with songs brings a second one, and a single refusal cancels the whole request,
    // including rows already agreed to.
    grdArtists->setBeforeDelete([this](ui::GridDeleteRequest& request) {
        guarded(kBeforeDeleteLocation, [&] {
            if (YesNo(LangText(QStringLiteral("ReallyDelete?"))).toInt() != kMsgYes) {
                request.cancel = true;
                ReferencedArtistDeleted = false;
                return;
            }
            for (const ui::GridSelectedRow& row : request.rows) {
                if (row.isGroupRow) continue;
                // The bookmark is the row's AUID, the key field named in FillList.
                if (songsOfArtist(row.bookmark.toInt()) <= 0) continue;
                if (ShowMessageBox(LangText(QStringLiteral("SongsReferencedDelete")), App::title(),
                                   MsgIcon::Exclamation, MsgButtons::YesNo) != kMsgYes) {
                    request.cancel = true;
                    return;
                }
                ReferencedArtistDeleted = true;
            }
        });
    });
    connect(grdArtists, &ui::DataGrid::writeFailed, this, [](const QString& message) {
        ReportError(message + QStringLiteral("\r\nin frmSongs_ArtistIndex.cmdDelete_Click "));
    });

    // Colours and texts are guarded separately, so a failure in one still lets the other run and
    // the list fill.
    guarded("in frmSongs_ArtistIndex.Form_Load ", [&] { SetColors(this, false); });
    guarded("in frmSongs_ArtistIndex.Form_Load ", [&] { ShowLocal(this); });
    FillList();
}

frmSongs_ArtistIndex* frmSongs_ArtistIndex::instance() { return windowInstance(g_instance); }
bool frmSongs_ArtistIndex::loaded() { return isLoaded(g_instance); }

void frmSongs_ArtistIndex::makePicker() {
    cmdAdd->hide();
    cmdView->hide();
    cmdDelete->hide();
    ManageMode = false;
}

// Maps a button's object name to its handler; a name missing from the table does nothing.
void frmSongs_ArtistIndex::dispatch(const QString& button) {
    struct Command {
        const char* button;
        void (frmSongs_ArtistIndex::*run)();
    };
    static constexpr Command kCommands[] = {
        {"cmdSearch", &frmSongs_ArtistIndex::FillList},
        {"cmdAdd", &frmSongs_ArtistIndex::cmdAdd_Click},
        {"cmdView", &frmSongs_ArtistIndex::cmdView_Click},
        {"cmdDelete", &frmSongs_ArtistIndex::cmdDelete_Click},
        {"cmdOK", &frmSongs_ArtistIndex::cmdOK_Click},
        {"cmdCancel", &frmSongs_ArtistIndex::cmdCancel_Click},
    };
    for (const Command& c : kCommands)
        if (button == QLatin1String(c.button)) (this->*c.run)();
}

// Return and the keypad's Enter both start the search from the text box; other events go on to
// QDialog.
bool frmSongs_ArtistIndex::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FillList();
            return true;  // consumed: no default button fires
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Rebuilds the grid from the search text and the surname box. If the text cannot be converted or
// the bind fails, it returns early and the count label keeps its earlier number.
void frmSongs_ArtistIndex::FillList() {
    QString pattern;
    if (!guarded(kFillLocation, [&] { pattern = StringManipulation::SQLLikeText(txtSearch->text()); }))
        return;
    skipOnError("frmSongs_ArtistIndex.FillList ", [&] {
        // The search matches anywhere in "name surname", whatever the order shown; the text is
        // a bound value ("*" is a wildcard as everywhere in the program).
        static const QString kNameFirst = QStringLiteral("COALESCE(fldName, '') || ' ' || COALESCE(fldSurname, '')");
        ui::GridQuery query;
        if (chkBySurname->isChecked()) {
            query.sql = QStringLiteral("SELECT trim(COALESCE(fldSurname, '') || ', ' || COALESCE(fldName, '')) "
                                       "AS ArtistShown, AUID FROM snArtists WHERE %1 LIKE :pattern "
                                       "ORDER BY fldSurname, fldName")
                            .arg(kNameFirst);
        } else {
            // One arg() call fills both %1 places. COALESCE matters because a NULL part would make
            // the whole joined name NULL, and LIKE would then drop the artist.
            query.sql = QStringLiteral("SELECT trim(%1) AS ArtistShown, AUID FROM snArtists "
                                       "WHERE %1 LIKE :pattern ORDER BY fldName, fldSurname")
                            .arg(kNameFirst);
        }
        // "Ann S" becomes "%Ann S%" and finds the name "Ann" with the surname "Smith", even while
        // the grid shows "Smith, Ann".
        query.binds.insert(QStringLiteral(":pattern"), QStringLiteral("%") + pattern + QStringLiteral("%"));
        query.updateTable = QStringLiteral("snArtists");
        query.keyField = QStringLiteral("AUID");
        QString error;
        if (!grdArtists->bind(MainConnection().database(), query, &error)) {
            SaveDEBUG(QStringLiteral("frmSongs_ArtistIndex.FillList: ") + error);
            return;
        }
        grdArtists->setColumnCaption(1, LangText(QStringLiteral("Artists")));
        // Column 2 holds the AUID that selectedArtist and GoToArtist read, so it is hidden but
        // must stay second in both SELECTs.
        grdArtists->setColumnVisible(2, false);
        grdArtists->setColumnWidth(1, grdArtists->width() - 24);
        lblArtistsCount->setText(LangText(QStringLiteral("ArtistCount")) + QStringLiteral(" ") +
                                 QString::number(grdArtists->rowCount()));
    });
}

// Makes the artist's row current and selected. The second pass repeats this after pending events
// have run, in case they moved the row; user input is held back meanwhile. An artist the search
// leaves out is not found, but m_current still records it, so the surname box looks for it again
// on its next reload.
void frmSongs_ArtistIndex::GoToArtist(qint32 artist) {
    skipOnError("frmSongs_ArtistIndex.GoToArtist ", [&] {
        for (int pass = 0; pass < 2; ++pass) {
            const int position = grdArtists->findRow(2, artist);
            if (position > 0) {
                grdArtists->setCurrentPosition(position, 1);
                grdArtists->clearSelection();
                grdArtists->selectPosition(position);
            }
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    });
    m_current = artist;
}

qint32 frmSongs_ArtistIndex::selectedArtist() const {
    const int position = grdArtists->currentPosition();
    return position > 0 ? grdArtists->value(position, 2).toInt() : 0;
}

// Runs on each click and row change. Without a current row the label keeps its last text, and a
// negative count shows as 0.
void frmSongs_ArtistIndex::UpdateSongsCount() {
    skipOnError("frmSongs_ArtistIndex.UpdateSongsCount ", [&] {
        if (grdArtists->currentPosition() < 1) return;
        const qint64 n = songsOfArtist(selectedArtist());
        lblSongsRelatedToArtist->setVisible(true);
        lblSongsRelatedToArtist->setText(QString::number(qMax<qint64>(n, 0)) + QStringLiteral(" ") +
                                         LangText(QStringLiteral("lblSongsRelatedToArtist")));
    });
}

// Common end of adding and viewing: back to name order, a fresh list and, unless the card was
// cancelled (Tag "2"), the stored artist selected.
void frmSongs_ArtistIndex::afterCard(const QString& tag, qint32 artist) {
    // The list keeps the order its box shows.
    chkBySurname->setChecked(false);
    FillList();
    if (tag != QLatin1String("2")) GoToArtist(artist);
}

void frmSongs_ArtistIndex::cmdAdd_Click() {
    frmSongs_ArtistCard* card = frmSongs_ArtistCard::instance();
    // The card is one shared window, so mode and fields are set before each exec(); otherwise it
    // would open with what its last use left behind.
    card->NewArtist = true;
    card->ClearFields();
    card->exec();
    afterCard(card->property("Tag").toString(), card->storedArtist());
}

void frmSongs_ArtistIndex::cmdView_Click() {
    const qint32 artist = selectedArtist();
    // A current row whose key is 0 still opens; it takes a missing row to return here.
    if (artist == 0 && grdArtists->currentPosition() < 1) return;
    frmSongs_ArtistCard* card = frmSongs_ArtistCard::instance();
    card->NewArtist = false;
    card->GetRecord(artist, false);
    card->exec();
    afterCard(card->property("Tag").toString(), card->storedArtist());
}

void frmSongs_ArtistIndex::cmdDelete_Click() {
    guarded("in frmSongs_ArtistIndex.cmdDelete_Click ", [&] {
        const int position = grdArtists->currentPosition();
        if (position < 1) return;
        // The grid deletes what is selected, so the selection is first cut down to the current
        // row. The questions come from the before-delete handler set in the constructor.
        grdArtists->clearSelection();
        grdArtists->selectPosition(position);
        if (grdArtists->deleteSelectedRows() > 0)
            lblArtistsCount->setText(LangText(QStringLiteral("ArtistCount")) + QStringLiteral(" ") +
                                     QString::number(grdArtists->rowCount()));
    });
}

void frmSongs_ArtistIndex::cmdOK_Click() {
    // Without a selected row there is nothing to answer: the same as Cancel.
    if (grdArtists->currentPosition() < 1) {
        cmdCancel_Click();
        return;
    }
    // Hiding a QDialog ends its exec(), so the key and Tag must be in place before hide().
    m_chosen = selectedArtist();
    setProperty("Tag", QStringLiteral("1"));
    hide();
}

// m_chosen keeps its earlier value here, so chosenArtist() says nothing about this use of the
// window unless Tag is "1".
void frmSongs_ArtistIndex::cmdCancel_Click() {
    setProperty("Tag", QStringLiteral("2"));
    hide();
}

// QDialog calls this on Escape, which therefore ends like the Cancel button.
void frmSongs_ArtistIndex::reject() { cmdCancel_Click(); }

// Ignoring the event keeps the window loaded; it is hidden instead.
void frmSongs_ArtistIndex::closeEvent(QCloseEvent* event) {
    event->ignore();
    cmdCancel_Click();
}

}  // namespace brivon
