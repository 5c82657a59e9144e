/*
 * Lists the rows of tblErrors in a modal dialog, with the current row's title and description
 * under the grid, and empties the table on request. loadRows copies the query result into m_rows;
 * the grid pulls its cell texts from that model through a callback, and GetDescription fills the
 * labels from the same model. RunSQL therefore renews the model first and the grid's row count
 * after it. A deletion passes the access check, clears the table and then takes the same reload
 * path.
 */
#include "core/frmErrorList.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>

#include "core/AccessHook.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "platform/DateFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace brivon {

namespace {

QPointer<frmErrorList> g_instance;
// Called anew at each use. It has to be set before the first window is built, because the
// constructor already loads the list.
frmErrorList::DatabaseProvider g_database;

const QString kNotConnected = QStringLiteral("The station's main database is not connected");

// An unset provider, a null connection and a closed one all come back as null, so callers need
// only one test.
db::Connection* database() {
    db::Connection* c = g_database ? g_database() : nullptr;
    return c && c->isOpen() ? c : nullptr;
}

// Keeps the raw value under Qt::UserRole beside the shown text, which is what the grid and labels
// read. The caller owns the item until a model takes it.
QStandardItem* cell(const QVariant& value, const QString& shown) {
    auto* item = new QStandardItem(shown);
    item->setData(value, Qt::UserRole);
    item->setEditable(false);
    return item;
}

}  // namespace

namespace {

// The design, in twips.
constexpr ControlPlace kPlaces[] = {
    {"lblErrorList", {240, 150, 9120, 450}},   {"grdErrors", {240, 690, 9120, 3690}},
    {"Shape1", {240, 4530, 9120, 1680}},       {"lblErrorTit", {420, 4650, 8760, 330}},
    {"lblErrorDesc", {420, 5040, 8760, 1050}}, {"cmdDeleteErrorList", {240, 6450, 2400, 510}},
    {"cmdOK", {7560, 6450, 1800, 510}},
};

}  // namespace

frmErrorList::frmErrorList() {
    setObjectName(QStringLiteral("frmErrorList"));
    setWindowTitle(QStringLiteral("Brivon Error List"));
    setModal(true);
    setFixedSize(640, 480);

    lblErrorList = new QLabel(QStringLiteral("Brivon Error List"), this);
    lblErrorList->setObjectName(QStringLiteral("lblErrorList"));
    QFont heading = lblErrorList->font();
    heading.setPointSize(14);
    heading.setBold(true);
    lblErrorList->setFont(heading);

    // The six columns follow the Column enum. The SELECT, the cells built in loadRows and the grid
    // columns below must keep that same order.
    m_rows = new QStandardItemModel(0, 6, this);
    grdErrors = new ui::DataGrid(this);
    grdErrors->setObjectName(QStringLiteral("grdErrors"));
    grdErrors->setProperty("TypeName", QStringLiteral("GridEX"));
    for (const char* field : {"fldCount", "ID", "fldErrorTime", "fldErrorTitle", "fldErrorPriority",
                              "fldErrorDescription"})
        grdErrors->addColumn(QString::fromLatin1(field), QString::fromLatin1(field));
    // The grid counts rows and columns from 1, the model from 0. For position 3 and c = 3 this
    // reads item(2, 3), the third row's title, and sets grid column 4. A position past the last
    // row sets nothing.
    grdErrors->setRowValues([this](int position, ui::GridRowValues& values) {
        for (int c = 0; c < m_rows->columnCount(); ++c)
            if (QStandardItem* item = m_rows->item(position - 1, c))
                values.set(c + 1, item->text());
    });
    grdErrors->setEditable(false);
    grdErrors->setMultiSelect(false);
    grdErrors->setRowHeight(20);
    grdErrors->view()->header()->setStretchLastSection(true);
    grdErrors->view()->header()->setHighlightSections(false);
    // The handler writes to labels created further down, so nothing before them may change the
    // grid's current row.
    connect(grdErrors, &ui::DataGrid::currentRowChanged, this, [this] { GetDescription(); });
    // The time column is narrow: the whole text of a cell shows on hovering.
    grdErrors->view()->viewport()->installEventFilter(this);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setProperty("TypeName", QStringLiteral("Shape"));
    Shape1->setFrameShape(QFrame::Box);

    lblErrorTit = new QLabel(QStringLiteral("Error Title"), this);
    lblErrorTit->setObjectName(QStringLiteral("lblErrorTit"));
    QFont bold = lblErrorTit->font();
    bold.setBold(true);
    lblErrorTit->setFont(bold);
    lblErrorDesc = new QLabel(QStringLiteral("Error Description"), this);
    lblErrorDesc->setObjectName(QStringLiteral("lblErrorDesc"));
    lblErrorDesc->setWordWrap(true);
    lblErrorDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblErrorDesc->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cmdDeleteErrorList = new QPushButton(QStringLiteral("Delete Error List"), this);
    cmdDeleteErrorList->setObjectName(QStringLiteral("cmdDeleteErrorList"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("Tag", QStringLiteral("1000"));
    placeControls(this, kPlaces);
    cmdOK->setDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdDeleteErrorList, &QPushButton::clicked, this,
            &frmErrorList::cmdDeleteErrorList_Click);
    // OK, Escape and the close box all end in finished, so this one connection unloads the window
    // whichever way it closes.
    connect(this, &QDialog::finished, this, [this] { UnloadWindow(this); });

    // Loading waits until the controls are placed, because RunSQL derives the time column's width
    // from the grid's. GetDescription at the end also covers an empty list.
    RunSQL();
    SetColors(this, false);
    ShowLocal(this);
    GetDescription();
}

frmErrorList* frmErrorList::instance() { return windowInstance(g_instance); }
bool frmErrorList::loaded() { return isLoaded(g_instance); }
void frmErrorList::showModal() { instance()->exec(); }
void frmErrorList::setDatabase(DatabaseProvider provider) { g_database = std::move(provider); }

// Reads the whole result before touching the model, so a statement or read that fails leaves the
// rows already held as they were.
void frmErrorList::loadRows(db::Connection& connection) {
    db::Query q(connection, QStringLiteral("SELECT fldCount, ID, fldErrorTime, fldErrorTitle, "
                                           "fldErrorPriority, fldErrorDescription FROM tblErrors "
                                           "ORDER BY fldCount"));
    if (!q.exec()) throw VbError(static_cast<int>(0x80004005u), objectName(), q.error());
    QList<QList<QStandardItem*>> rows;
    while (q.next()) {
        const QVariant time = q.value(colErrorTime);
        const QString timeText = time.isValid()
                                     ? DateFormat::format(q.date(QStringLiteral("fldErrorTime")),
                                                          QStringLiteral("General Date"))
                                     : QString();
        rows.append(
            {cell(q.value(colCount), q.text(QStringLiteral("fldCount"))),
             cell(q.value(colID), q.text(QStringLiteral("ID"))), cell(time, timeText),
             cell(q.value(colErrorTitle), q.text(QStringLiteral("fldErrorTitle"))),
             cell(q.value(colErrorPriority), q.text(QStringLiteral("fldErrorPriority"))),
             cell(q.value(colErrorDescription), q.text(QStringLiteral("fldErrorDescription")))});
    }
    // The loop's end does not tell a complete read from a broken one, so ok() is asked. The
    // collected items belong to no model yet and must be deleted before the throw.
    if (!q.ok()) {
        for (auto& row : rows) qDeleteAll(row);
        throw VbError(static_cast<int>(0x80004005u), objectName(), q.error());
    }
    // removeRows deletes the old items but keeps the columns and their header texts, which clear()
    // would drop. appendRow takes ownership of the new items.
    m_rows->removeRows(0, m_rows->rowCount());
    for (auto& row : rows) m_rows->appendRow(row);
}

void frmErrorList::RunSQL() {
    runStep(
        u" @ Problems List Loader",
        [&] {
            db::Connection* connection = database();
            if (!connection)
                throw VbError(static_cast<int>(0x80004005u), objectName(), kNotConnected);
            loadRows(*connection);
        },
        [](const QString& description, QAnyStringView where) {
            ReportError(description + where.toString());
        });
    grdErrors->setRowCount(m_rows->rowCount());
    grdErrors->refreshAll();
    // Hides grid columns 1, 2, 5 and 6, leaving time and title. The hidden ones must still exist,
    // or the column numbers would shift.
    for (int c : {colCount, colID, colErrorPriority, colErrorDescription})
        grdErrors->setColumnVisible(c + 1, false);
    m_rows->setHeaderData(colErrorTime, Qt::Horizontal, LangText(QStringLiteral("DateTime")));
    m_rows->setHeaderData(colErrorTitle, Qt::Horizontal,
                          LangText(QStringLiteral("msgDescription")));
    for (int c : {colErrorTime, colErrorTitle})
        grdErrors->setColumnCaption(c + 1, m_rows->headerData(c, Qt::Horizontal).toString());
    // Narrow, the cells' whole text shows on hovering; the caption itself shows whole.
    const QFontMetrics header(grdErrors->view()->header()->font());
    // The column gets a twentieth of the grid's width, or the caption plus 12 pixels if that is
    // more. In a grid 608 pixels wide the twentieth is 30, so a 60-pixel caption gives 72.
    const int captionWidth =
        header.horizontalAdvance(m_rows->headerData(colErrorTime, Qt::Horizontal).toString()) + 12;
    grdErrors->setColumnWidth(colErrorTime + 1, std::max(grdErrors->width() / 20, captionWidth));
    if (m_rows->rowCount() > 0) grdErrors->setCurrentPosition(1, colErrorTime + 1);
}

bool frmErrorList::eventFilter(QObject* watched, QEvent* event) {
    // The tip's position is relative to the viewport, as indexAt expects. An empty cell, or the
    // space below the rows, hides a tip still showing.
    if (event->type() == QEvent::ToolTip && watched == grdErrors->view()->viewport()) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = grdErrors->view()->indexAt(help->pos());
        const QString text = index.isValid() ? index.data().toString() : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, grdErrors->view()->viewport());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmErrorList::GetDescription() {
    if (m_rows->rowCount() > 0) {
        // Position 0 gives -1 here; that, or a position past the last row, falls back to the first
        // row. The model still supplies the description although its grid column is hidden.
        int row = grdErrors->currentPosition() - 1;
        if (row < 0 || row >= m_rows->rowCount()) row = 0;
        lblErrorTit->setText(m_rows->item(row, colErrorTitle)->text());
        lblErrorDesc->setText(m_rows->item(row, colErrorDescription)->text());
    } else {
        lblErrorTit->setText(LangText(QStringLiteral("msgNoErrors")));
        lblErrorDesc->setText(QString());
    }
}

void frmErrorList::cmdDeleteErrorList_Click() {
    if (!AskAccess(QStringLiteral("STD_DELETEPROBLEMS"))) {
        LoggingModuleStudio::SaveLogERROR(QStringLiteral(
            ">>> USER TRIED TO DELETE PROBLEMS LIST BUT COULD NOT BECAUSE WAS NOT AUTHORIZED"));
        return;
    }
    db::Connection* connection = database();
    // The clearing is logged only once it has happened; a failure is the user's to know.
    guarded("in Brivon01_Studio.frmErrorList.cmdDeleteErrorList_Click ", [&] {
        if (!connection) throw VbError(static_cast<int>(0x80004005u), objectName(), kNotConnected);
        // Without a condition this also removes rows that were added after the list was loaded.
        db::Query q(*connection, QStringLiteral("DELETE FROM tblErrors"));
        if (!q.exec()) throw VbError(static_cast<int>(0x80004005u), objectName(), q.error());
        LoggingModuleStudio::SaveLogERROR(QStringLiteral("USER DELETED PROBLEMS LIST"));
    });
    // Reads the table again instead of just emptying the grid, so the window shows what the delete
    // really left.
    RunSQL();
    GetDescription();
    if (connection)
        RefreshProblemsIndicator(*connection);
    else
        RefreshProblemsIndicator();
}

}  // namespace brivon
