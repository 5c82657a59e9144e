#include "core/frmErrorList.h"

#include <QHeaderView>
#include <QPointer>

#include "core/AccessHook.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Windows.h"
#include "platform/DateFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace brivon {

namespace {

QPointer<frmErrorList> g_instance;
frmErrorList::DatabaseProvider g_database;

const QString kNotConnected = QStringLiteral("The station's main database is not connected");

db::Connection* database() {
    db::Connection* c = g_database ? g_database() : nullptr;
    return c && c->isOpen() ? c : nullptr;
}

QStandardItem* cell(const QVariant& value, const QString& shown) {
    auto* item = new QStandardItem(shown);
    // The time column is narrow: the whole text shows on hovering.
    item->setToolTip(shown);
    item->setData(value, Qt::UserRole);
    item->setEditable(false);
    return item;
}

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
    lblErrorList->setGeometry(16, 10, 608, 30);

    m_rows = new QStandardItemModel(0, 6, this);
    grdErrors = new QTableView(this);
    grdErrors->setObjectName(QStringLiteral("grdErrors"));
    grdErrors->setProperty("TypeName", QStringLiteral("GridEX"));
    grdErrors->setModel(m_rows);
    grdErrors->setGeometry(16, 46, 608, 246);
    grdErrors->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdErrors->setSelectionMode(QAbstractItemView::SingleSelection);
    grdErrors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdErrors->verticalHeader()->hide();
    grdErrors->verticalHeader()->setDefaultSectionSize(20);
    grdErrors->horizontalHeader()->setStretchLastSection(true);
    grdErrors->horizontalHeader()->setHighlightSections(false);
    connect(grdErrors->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { GetDescription(); });

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setProperty("TypeName", QStringLiteral("Shape"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(16, 302, 608, 112);

    lblErrorTit = new QLabel(QStringLiteral("Error Title"), this);
    lblErrorTit->setObjectName(QStringLiteral("lblErrorTit"));
    QFont bold = lblErrorTit->font();
    bold.setBold(true);
    lblErrorTit->setFont(bold);
    lblErrorTit->setGeometry(28, 310, 584, 22);
    lblErrorDesc = new QLabel(QStringLiteral("Error Description"), this);
    lblErrorDesc->setObjectName(QStringLiteral("lblErrorDesc"));
    lblErrorDesc->setWordWrap(true);
    lblErrorDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblErrorDesc->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblErrorDesc->setGeometry(28, 336, 584, 70);

    cmdDeleteErrorList = new QPushButton(QStringLiteral("Delete Error List"), this);
    cmdDeleteErrorList->setObjectName(QStringLiteral("cmdDeleteErrorList"));
    cmdDeleteErrorList->setGeometry(16, 430, 160, 34);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("Tag", QStringLiteral("1000"));
    cmdOK->setGeometry(504, 430, 120, 34);
    cmdOK->setDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdDeleteErrorList, &QPushButton::clicked, this,
            &frmErrorList::cmdDeleteErrorList_Click);
    connect(this, &QDialog::finished, this, [this] { UnloadWindow(this); });

    RunSQL();
    SetColors(this, false);
    ShowLocal(this);
    GetDescription();
}

frmErrorList* frmErrorList::instance() { return windowInstance(g_instance); }
bool frmErrorList::loaded() { return isLoaded(g_instance); }
void frmErrorList::showModal() { instance()->exec(); }
void frmErrorList::setDatabase(DatabaseProvider provider) { g_database = std::move(provider); }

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
    if (!q.ok()) {
        for (auto& row : rows) qDeleteAll(row);
        throw VbError(static_cast<int>(0x80004005u), objectName(), q.error());
    }
    m_rows->removeRows(0, m_rows->rowCount());
    for (auto& row : rows) m_rows->appendRow(row);
}

void frmErrorList::RunSQL() {
    try {
        db::Connection* connection = database();
        if (!connection) throw VbError(static_cast<int>(0x80004005u), objectName(), kNotConnected);
        loadRows(*connection);
    } catch (const VbError& e) {
        ReportError(e.description + QStringLiteral(" @ Problems List Loader"));
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()) + QStringLiteral(" @ Problems List Loader"));
    } catch (...) {
        ReportError(QStringLiteral("Unknown error @ Problems List Loader"));
    }
    for (int c : {colCount, colID, colErrorPriority, colErrorDescription})
        grdErrors->setColumnHidden(c, true);
    m_rows->setHeaderData(colErrorTime, Qt::Horizontal, LangText(QStringLiteral("DateTime")));
    m_rows->setHeaderData(colErrorTitle, Qt::Horizontal,
                          LangText(QStringLiteral("msgDescription")));
    grdErrors->setColumnWidth(colErrorTime, grdErrors->width() / 20);
    if (m_rows->rowCount() > 0) grdErrors->setCurrentIndex(m_rows->index(0, colErrorTime));
}

void frmErrorList::GetDescription() {
    if (m_rows->rowCount() > 0) {
        int row = grdErrors->currentIndex().row();
        if (row < 0) row = 0;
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
        db::Query q(*connection, QStringLiteral("DELETE FROM tblErrors"));
        if (!q.exec()) throw VbError(static_cast<int>(0x80004005u), objectName(), q.error());
        LoggingModuleStudio::SaveLogERROR(QStringLiteral("USER DELETED PROBLEMS LIST"));
    });
    RunSQL();
    GetDescription();
    if (connection)
        RefreshProblemsIndicator(*connection);
    else
        RefreshProblemsIndicator();
}

}  // namespace brivon
