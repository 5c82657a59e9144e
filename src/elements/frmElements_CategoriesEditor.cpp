#include "elements/frmElements_CategoriesEditor.h"

#include <QCloseEvent>

#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "elements/ElementsModule.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "shell/DialogRoutines.h"
#include "shell/LibraryServices.h"
#include "shell/StartupServices.h"

namespace brivon {

namespace {
QPointer<frmElements_CategoriesEditor> g_instance;

constexpr ControlPlace kPlaces[] = {
    {"lblCategoriesEditorTitle", {180, 120, 6720, 420}, kAnchorSize, kAnchorNone},
    {"MSH", {180, 600, 6720, 4800}, kAnchorSize, kAnchorSize},
    {"cmdNewStyle", {180, 5580, 1380, 420}, kAnchorNone, kAnchorFar},
    {"cmdDelete", {1680, 5580, 1380, 420}, kAnchorNone, kAnchorFar},
    {"cmdOK", {5520, 5580, 1380, 420}, kAnchorFar, kAnchorFar},
};
constexpr const char* kLoadLocation = "@LoadAndEditCategory@frmElements_CategoriesEditor";
constexpr int kIdColumn = 1;
constexpr int kNameColumn = 2;
}  // namespace

frmElements_CategoriesEditor* frmElements_CategoriesEditor::instance() {
    return windowInstance(g_instance);
}

frmElements_CategoriesEditor::frmElements_CategoriesEditor() : QDialog(nullptr) {
    setObjectName(QStringLiteral("frmElements_CategoriesEditor"));
    setWindowTitle(QStringLiteral("Categories"));
    lblCategoriesEditorTitle = new QLabel(QStringLiteral("Categories Editor"), this);
    lblCategoriesEditorTitle->setObjectName(QStringLiteral("lblCategoriesEditorTitle"));
    QFont big = lblCategoriesEditorTitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblCategoriesEditorTitle->setFont(big);
    MSH = new ui::DataGrid(this);
    MSH->setObjectName(QStringLiteral("MSH"));
    cmdNewStyle = new QPushButton(QStringLiteral("New"), this);
    cmdNewStyle->setObjectName(QStringLiteral("cmdNewStyle"));
    cmdDelete = new QPushButton(QStringLiteral("Delete"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    resizeToTwips(this, 7080, 6180);
    placeControls(this, kPlaces, &m_anchors);
    MSH->setAllowDelete(true);
    MSH->setBeforeDelete([this](ui::GridDeleteRequest& r) { MSH_BeforeDelete(r); });
    connect(cmdNewStyle, &QPushButton::clicked, this, [this] { cmdNewStyle_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    skipOnError("frmElements_CategoriesEditor.Form_Load ", [&] {
        ShowLocal(this);
        SetColors(this, true);
    });
}

void frmElements_CategoriesEditor::LoadAndEditCategory(qint32 kind) {
    const std::optional<ElementKind> k = ElementsModule::kind(kind);
    if (!k) return;
    m_kind = kind;
    auto step = [&](auto&& body) {
        runStep(kLoadLocation, body, [](const QString& description, QAnyStringView where) {
            ReportError(description + where.toString());
        });
    };
    step([&] {
        const QString name = QString::fromLatin1(k->nameColumn);
        ui::GridQuery q;
        q.sql = QStringLiteral(
                    "SELECT AUID, %1, fldComments FROM %2 WHERE %1 <> 'Not Entered' "
                    "ORDER BY %1")
                    .arg(db::quoteIdentifier(name), db::quoteIdentifier(k->table));
        q.updateTable = QString::fromLatin1(k->table);
        q.keyField = QStringLiteral("AUID");
        QString error;
        if (!MSH->bind(MainConnection().database(), q, &error))
            throw VbError(int(0x80004005u), objectName(), error);
    });
    step([&] {
        MSH->setEditable(true);
        MSH->setColumnVisible(kIdColumn, false);
        MSH->setColumnEditable(kIdColumn, false);
        MSH->setColumnCaption(kNameColumn, LangText(QStringLiteral("Category")));
        MSH->setColumnEditable(kNameColumn, false);
        MSH->setColumnCaption(3, LangText(QStringLiteral("Comments")));
        MSH->setColumnWidth(kNameColumn, 200);
    });
}

qint64 frmElements_CategoriesEditor::categoryId(int position) const {
    return vb::CLng(MSH->value(position, kIdColumn)).value_or(0);
}
QString frmElements_CategoriesEditor::categoryName(int position) const {
    return MSH->value(position, kNameColumn).toString();
}
int frmElements_CategoriesEditor::rowOfCategory(qint64 id) const {
    return MSH->findRow(kIdColumn, id);
}

void frmElements_CategoriesEditor::cmdNewStyle_Click() {
    const std::optional<ElementKind> k = ElementsModule::kind(m_kind);
    if (!k) return;
    QString name = AskInput(LangText(QStringLiteral("lblPleaseEnterNewCat")), QString());
    name.remove(QLatin1Char('|'));
    if (name.trimmed().isEmpty()) return;
    // A voice becomes a folder of the voice tracks: a name that cannot be one is refused.
    if (m_kind == ElementsModule::kVoiceTrack && !ElementsModule::voiceNameAllowed(name)) {
        Message(LangText(QStringLiteral("msgInvalidVoiceName")));
        return;
    }
    QString error;
    const QVariant row = MSH->addRow(
        {{QString::fromLatin1(k->nameColumn), name}, {QStringLiteral("fldComments"), QString()}},
        &error);
    if (!row.isValid()) {
        ReportError(error + " at NewStyle add");
        return;
    }
    if (const int at = MSH->positionOf(row)) MSH->setCurrentPosition(at);
}

void frmElements_CategoriesEditor::MSH_BeforeDelete(ui::GridDeleteRequest& request) {
    for (const ui::GridSelectedRow& r : request.rows) {
        if (r.isGroupRow) continue;
        const QString name = categoryName(r.position);
        QString error;
        const qint64 used =
            ElementsModule::elementsWithCategory(m_kind, categoryId(r.position), name, &error);
        if (used < 0) {
            SaveDEBUG("Category use count: " + error);
            request.cancel = true;
            return;
        }
        if (used > 0) {
            Message(LangText(QStringLiteral("msgRefTracks")) + " (" + QString::number(used) + " " +
                    name + ")");
            request.cancel = true;
            return;
        }
    }
}

void frmElements_CategoriesEditor::cmdDelete_Click() {
    skipOnError("frmElements_CategoriesEditor.cmdDelete_Click ", [&] {
        const int at = MSH->currentPosition();
        if (at < 1) return;
        // Only the current row: a row selected before must not go with it.
        MSH->clearSelection();
        MSH->selectPosition(at);
        MSH->deleteSelectedRows();
    });
}

void frmElements_CategoriesEditor::cmdOK_Click() {
    skipOnError("frmElements_CategoriesEditor.cmdOK_Click ", [&] { MSH->clearColumns(); });
    if (m_kind == ElementsModule::kVoiceTrack) {
        skipOnError("frmElements_CategoriesEditor.cmdOK_Click ", [&] {
            if (startupServices().checkVoiceTrackFolders)
                startupServices().checkVoiceTrackFolders();
            else
                noteAbsentStep(QStringLiteral("Voice track folders"));
        });
    }
    skipOnError("frmElements_CategoriesEditor.cmdOK_Click ", [&] {
        if (libraryServices().scRefreshClockDescriptions)
            libraryServices().scRefreshClockDescriptions();
        else
            noteAbsentStep(QStringLiteral("Clock descriptions"));
    });
    accept();
}

void frmElements_CategoriesEditor::closeEvent(QCloseEvent* event) {
    // No cancel: the edits are written already; the close box hides the window as OK does.
    event->ignore();
    cmdOK_Click();
}

}  // namespace brivon
