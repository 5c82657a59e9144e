/*
 * Lets the user search snDatabase by artist or title and pick one song for the caller. RunSQL
 * binds the query to the grid, a click on a row goes through pickRow into SelectedSongID, and OK,
 * Cancel, Escape and the close box write the answer into Tag before hiding the window.
 * SelectedSongID and Tag together are the result, readable until the window is unloaded.
 */
#include "songs/frmSongs_SongSelector.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPointer>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "platform/ui/DataGrid.h"

namespace brivon {

namespace {

QPointer<frmSongs_SongSelector> g_instance;

// Left, top, width and height in twips, inside the 7500 by 6240 set in the constructor. Each name
// must equal an object name given there, so rename both together.
constexpr ControlPlace kPlaces[] = {
    {"lblSelectSongToLink", {240, 120, 7020, 300}},
    {"txtSearch", {240, 540, 5640, 360}},
    {"cmdSearch", {6000, 540, 1260, 360}},
    {"gridPreviewSongs", {240, 1020, 7020, 4380}},
    {"Image1", {240, 5520, 480, 480}},
    {"cmdOK", {4680, 5580, 1200, 420}},
    {"cmdCancel", {6060, 5580, 1200, 420}},
};

// A QPixmap needs a QGuiApplication, so the picture is drawn while the window is built and must
// not become the initialiser of a file-level constant.
QPixmap notePicture() {
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 96, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4, 20, 11, 9));
    p.drawEllipse(QRectF(17, 17, 11, 9));
    p.setPen(QPen(QColor(40, 96, 160), 2.5));
    p.drawLine(QPointF(14, 24), QPointF(14, 5));
    p.drawLine(QPointF(27, 21), QPointF(27, 3));
    p.drawLine(QPointF(14, 5), QPointF(27, 3));
    return pix;
}

}  // namespace

frmSongs_SongSelector::frmSongs_SongSelector() {
    setObjectName(QStringLiteral("frmSongs_SongSelector"));
    setWindowTitle(QStringLiteral("Songs Selector"));
    setModal(true);
    auto make = [this]<class W>(W* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    lblSelectSongToLink = make(new QLabel(QStringLiteral("Select a song to be linked with"), this),
                               "lblSelectSongToLink");
    txtSearch = make(new QLineEdit(this), "txtSearch");
    cmdSearch = make(new QPushButton(QStringLiteral("Search"), this), "cmdSearch");
    gridPreviewSongs = make(new ui::DataGrid(this), "gridPreviewSongs");
    Image1 = make(new QLabel(this), "Image1");
    Image1->setProperty("TypeName", QStringLiteral("Image"));
    Image1->setPixmap(notePicture());
    cmdOK = make(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel = make(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    resizeToTwips(this, 7500, 6240);
    setFixedSize(size());
    placeControls(this, kPlaces);

    struct Command {
        QPushButton* button;
        void (frmSongs_SongSelector::*run)();
    };
    const Command commands[] = {
        {cmdSearch, &frmSongs_SongSelector::cmdSearch_Click},
        {cmdOK, &frmSongs_SongSelector::cmdOK_Click},
        {cmdCancel, &frmSongs_SongSelector::cmdCancel_Click},
    };
    for (const Command& c : commands) {
        // Push buttons in a QDialog are auto-default, so Enter in txtSearch would also press one
        // of them. With this off, Enter just runs the search through returnPressed.
        c.button->setAutoDefault(false);
        connect(c.button, &QPushButton::clicked, this, [this, run = c.run] { (this->*run)(); });
    }
    connect(txtSearch, &QLineEdit::returnPressed, this, &frmSongs_SongSelector::cmdSearch_Click);
    gridPreviewSongs->setEditable(false);
    connect(gridPreviewSongs, &ui::DataGrid::clicked, this, [this](int position, int) { pickRow(position); });
    connect(gridPreviewSongs, &ui::DataGrid::doubleClicked, this, [this](int position, int) {
        // Without this a double-click off the data rows would close the window as OK with whatever
        // was picked before.
        if (position < 1) return;
        pickRow(position);
        cmdOK_Click();
    });

    skipOnError("frmSongs_SongSelector.Form_Load ", [&] { SetColors(this, false); });
    skipOnError("frmSongs_SongSelector.Form_Load ", [&] { ShowLocal(this); });
    SelectedSongID = -1;
}

frmSongs_SongSelector* frmSongs_SongSelector::instance() { return windowInstance(g_instance); }
bool frmSongs_SongSelector::loaded() { return isLoaded(g_instance); }

// Positions count from 1, and column 1 is the hidden AUID. A position below 1 or a key that is not
// a number keeps the earlier pick.
void frmSongs_SongSelector::pickRow(int position) {
    if (position < 1) return;
    bool ok = false;
    const qint32 key = gridPreviewSongs->value(position, 1).toInt(&ok);
    if (ok) SelectedSongID = key;
}

void frmSongs_SongSelector::cmdSearch_Click() { RunSQL(txtSearch->text()); }

void frmSongs_SongSelector::RunSQL(const QString& searchText) {
    skipOnError("frmSongs_SongSelector.RunSQL ", [&] {
        const QString text = searchText.trimmed();
        ui::GridQuery query;
        // The order of the fields fixes the column numbers used below and in pickRow: 1 AUID, 2
        // artist, 3 title.
        query.sql = QStringLiteral("SELECT AUID, fldARTISTNAME, fldTitle FROM snDatabase");
        if (!text.isEmpty()) {
            // The text is a bound value: quotes are plain characters, "%" and "_" stay wildcards.
            query.sql += QStringLiteral(" WHERE fldARTISTNAME LIKE :artist OR fldTitle LIKE :title");
            // " night " is trimmed and becomes "%night%", so the text may stand anywhere in either
            // field; a blank text gets no WHERE and lists every song.
            const QString pattern = QStringLiteral("%") + text + QStringLiteral("%");
            query.binds.insert(QStringLiteral(":artist"), pattern);
            query.binds.insert(QStringLiteral(":title"), pattern);
        }
        query.sql += QStringLiteral(" ORDER BY fldARTISTNAME");
        query.keyField = QStringLiteral("AUID");
        QString error;
        // A failed query leaves the grid as it was.
        if (!gridPreviewSongs->bind(MainConnection().database(), query, &error)) {
            SaveDEBUG(QStringLiteral("frmSongs_SongSelector.RunSQL: ") + error);
            return;
        }
        gridPreviewSongs->setColumnVisible(1, false);
        gridPreviewSongs->setColumnCaption(2, LangText(QStringLiteral("Artist")));
        gridPreviewSongs->setColumnCaption(3, LangText(QStringLiteral("Title")));
        gridPreviewSongs->setColumnWidth(2, gridPreviewSongs->width() * 2 / 5);
    });
}

// Hiding ends a running exec() without accept(), so exec() returns the same value for OK and
// Cancel and the caller has to go by Tag. No pick is required here: Tag "1" can come with
// SelectedSongID still -1.
void frmSongs_SongSelector::cmdOK_Click() {
    setProperty("Tag", QStringLiteral("1"));
    hide();
}

void frmSongs_SongSelector::cmdCancel_Click() {
    setProperty("Tag", QStringLiteral("2"));
    hide();
}

// QDialog turns Escape into reject(). Sending it to Cancel makes sure that Tag is written and not
// left at an older answer.
void frmSongs_SongSelector::reject() { cmdCancel_Click(); }

void frmSongs_SongSelector::closeEvent(QCloseEvent* event) {
    // The close box is Cancel, and the window stays loaded for its caller.
    if (event->spontaneous()) {
        event->ignore();
        cmdCancel_Click();
        return;
    }
    // A close() from code is not spontaneous and lands here. UnloadWindow stays last, so nothing
    // touches the members after it.
    QDialog::closeEvent(event);
    UnloadWindow(this);
}

}  // namespace brivon
