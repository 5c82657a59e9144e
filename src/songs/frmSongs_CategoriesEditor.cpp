/*
 * Edits five small lookup tables in one grid: three category tables, vocal presence and song
 * properties. RunSQL loads a section, and m_section then tells the other methods which table, name
 * column and checks apply. Typed names travel from the cell editor through NameCheckDelegate to
 * EditName, which decides whether they are written. The Delete button, and renames of properties,
 * first look for songs that use the entry. An open cell edit must be committed before the section
 * changes or the window closes. Closing goes through cmdOK_Click, which refreshes what depends on
 * the names and shows the next window.
 */
#include "songs/frmSongs_CategoriesEditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QMetaProperty>
#include <QPointer>
#include <QStyledItemDelegate>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "core/frmWait_Alone.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "shell/BrivonTaskBar.h"
#include "shell/LibraryServices.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_ControlPanel.h"
#include "songs/SongRecord.h"
#include "songs/SongsShared.h"

namespace brivon {

namespace {

QPointer<frmSongs_CategoriesEditor> g_instance;
frmSongs_CategoriesEditor::ColorPicker g_colorPicker;

constexpr const char* kLoadLocation = "in frmSongs_CategoriesEditor.Form_Load ";
constexpr const char* kDeleteLocation = "in frmSongs_CategoriesEditor.cmdDelete_Click ";
// Also marks a property that EditName lets the user rename without the song check. It differs from
// the bare "-" that RunSQL filters out, so the new row is listed.
constexpr const char* kNewName = "-- NEW --";
constexpr const char* kNewComments = "No Comments";
constexpr const char* kTooManyCategories =
    "Brivon cannot add a new record. You have too many categories in this section";
// Grid widths without and with the colour frame. From its left edge at 2040 the narrow grid ends
// at 2040 + 4155 = 6195, 120 twips before the frame at 6315. The wide one ends at 2040 + 8055 =
// 10095, the same right edge as the frame's, 6315 + 3780.
constexpr int kGridWidthTwips = 8055;
constexpr int kGridWidthWithColorsTwips = 4155;

// Controls inside ButtonBar1 and frCat1Colors are placed relative to that parent. The grid is
// anchored in height but not in width, because RunSQL fixes its width for each section.
constexpr ControlPlace kPlaces[] = {
    {"BrivonTaskBar1", {0, 0, 10215, 1035}, kAnchorSize, kAnchorNone},
    {"ButtonBar1", {120, 1140, 1800, 4860}, kAnchorNone, kAnchorSize},
    {"cmdSection1", {120, 300, 1560, 600}},
    {"cmdSection2", {120, 1200, 1560, 600}},
    {"cmdSection3", {120, 2100, 1560, 600}},
    {"cmdSection4", {120, 3000, 1560, 600}},
    {"cmdSection5", {120, 3900, 1560, 600}},
    {"MSH", {2040, 1140, kGridWidthTwips, 4860}, kAnchorNone, kAnchorSize},
    {"frCat1Colors", {6315, 1140, 3780, 4860}},
    {"lblColorLabel", {120, 240, 3540, 1500}},
    {"lblCategory", {120, 1860, 3540, 300}},
    {"lblSampleLabel", {120, 2280, 3540, 600}},
    {"cmdSelectColor", {120, 3060, 3540, 420}},
    {"cmdNewStyle", {2040, 6180, 1200, 420}, kAnchorNone, kAnchorFar},
    {"cmdDelete", {3360, 6180, 1200, 420}, kAnchorNone, kAnchorFar},
    {"cmdOK", {8895, 6180, 1200, 420}, kAnchorFar, kAnchorFar},
};

struct Section {
    const char* table;
    const char* nameField;
    const char* captionKey;
    const char* captionSuffix;
    qint32 lookupKind;  // AreThereSongsConnectedTo; 0 for properties (counted by name)
};
// The order is that of the buttons cmdSection1 to cmdSection5. Table and field names are pasted
// into SQL text, so they must stay plain identifiers.
constexpr Section kSections[5] = {
    {"snCat1", "fldMusicType", "Category", " 1", 5},
    {"snCat2", "fldMusicType", "Category", " 2", 8},
    {"snCat3", "fldMusicType", "Category", " 3", 9},
    {"snVocalPresent", "fldVocalPresent", "VocalPresent", "", 13},
    {"snProperties", "fldPropertyName", "Property", "", 0},
};
// Sections count from 1. Numbers out of range are clamped, so 0 gives the first section and 9 the
// fifth instead of reading past the array.
const Section& sectionOf(int section) { return kSections[qBound(1, section, 5) - 1]; }

// NULL, or text that is no number, gives 0. As a key that means the default entry, which the
// before-delete handler refuses to delete; as an OLE colour it is black.
qint64 wholeNumber(const QVariant& value) {
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    return ok ? n : 0;
}

// The name column's editor: the typed name goes through the editor's checks instead of straight
// into the table; everything else is the grid's own delegate.
class NameCheckDelegate final : public QStyledItemDelegate {
public:
    // The grid's general delegate is borrowed, and painting and sizes are forwarded to it so that
    // the name column looks like the others. The grid is the QObject parent and so deletes this
    // object.
    NameCheckDelegate(frmSongs_CategoriesEditor* editor, ui::DataGrid* grid)
        : QStyledItemDelegate(grid), m_editor(editor), m_grid(grid),
          m_inner(grid->view()->itemDelegate()) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        m_inner->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return m_inner->sizeHint(option, index);
    }
    // The view calls this when a cell edit is committed. The model argument stays unused, because
    // EditName decides whether the text is written.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        // Qt item editors expose their value as the user property, for a QLineEdit its text, so
        // this does not depend on the editor's class.
        const QByteArray property = editor->metaObject()->userProperty().name();
        const QString typed = editor->property(property.constData()).toString();
        // Source rows count from 0 and EditName's positions from 1, so source row 0 is passed on
        // as position 1.
        const int row = m_grid->gridModel()->sourceRow(index);
        if (row >= 0) m_editor->EditName(row + 1, typed);
    }

private:
    frmSongs_CategoriesEditor* m_editor;
    ui::DataGrid* m_grid;
    QAbstractItemDelegate* m_inner;
};

}  // namespace

// An empty picker brings QColorDialog back. The setting is shared by all editor windows and stays
// until it is replaced.
void frmSongs_CategoriesEditor::setColorPicker(ColorPicker picker) { g_colorPicker = std::move(picker); }

frmSongs_CategoriesEditor::frmSongs_CategoriesEditor() {
    setObjectName(QStringLiteral("frmSongs_CategoriesEditor"));
    setWindowTitle(QStringLiteral("Categories"));
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    BrivonTaskBar1 = new BrivonTaskBar(this);
    named(BrivonTaskBar1, "BrivonTaskBar1");
    ButtonBar1 = new QGroupBox(QStringLiteral("Categories"), this);
    named(ButtonBar1, "ButtonBar1");
    for (int i = 0; i < 5; ++i) {
        cmdSection[i] = new QPushButton(ButtonBar1);
        cmdSection[i]->setObjectName(QStringLiteral("cmdSection%1").arg(i + 1));
        // autoExclusive works among buttons of the same parent, so pressing one section button
        // inside ButtonBar1 releases the others.
        cmdSection[i]->setCheckable(true);
        cmdSection[i]->setAutoExclusive(true);
    }
    MSH = new ui::DataGrid(this);
    named(MSH, "MSH");
    frCat1Colors = new QFrame(this);
    named(frCat1Colors, "frCat1Colors");
    frCat1Colors->setFrameShape(QFrame::StyledPanel);
    lblColorLabel = new QLabel(frCat1Colors);
    named(lblColorLabel, "lblColorLabel");
    // Without this the label would not paint the Window colour that RefreshColorPanel puts into
    // its palette.
    lblColorLabel->setAutoFillBackground(true);
    lblColorLabel->setFrameShape(QFrame::Box);
    lblCategory = new QLabel(QStringLiteral("Category"), frCat1Colors);
    named(lblCategory, "lblCategory");
    lblSampleLabel = new QLabel(QStringLiteral("Sample"), frCat1Colors);
    named(lblSampleLabel, "lblSampleLabel");
    QFont sample = lblSampleLabel->font();
    sample.setBold(true);
    sample.setPointSizeF(sample.pointSizeF() * 1.5);
    lblSampleLabel->setFont(sample);
    cmdSelectColor = new QPushButton(QStringLiteral("Select Color"), frCat1Colors);
    named(cmdSelectColor, "cmdSelectColor");
    cmdNewStyle = new QPushButton(QStringLiteral("New"), this);
    named(cmdNewStyle, "cmdNewStyle");
    cmdDelete = new QPushButton(QStringLiteral("Delete"), this);
    named(cmdDelete, "cmdDelete");
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    named(cmdOK, "cmdOK");

    resizeToTwips(this, 10215, 6780);
    setMinimumSize(size());
    placeControls(this, kPlaces, &m_anchors);

    // The task bar's own buttons are skipped, since dispatch has no entry for them; its minimize
    // button is answered through the signal below.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (BrivonTaskBar1->isAncestorOf(b)) continue;
        connect(b, &QPushButton::clicked, this, [this, b] { dispatch(b->objectName()); });
    }
    connect(BrivonTaskBar1, &BrivonTaskBar::MinimizeClicked, this, [this] { showMinimized(); });
    BrivonTaskBar1->HideJumpButton();

    MSH->setEditable(true);
    MSH->setAllowDelete(true);
    // The name column is 0 for the Qt view but 1 in DataGrid calls such as value() and setValue().
    MSH->view()->setItemDelegateForColumn(0, new NameCheckDelegate(this, MSH));
    connect(MSH, &ui::DataGrid::clicked, this, [this](int, int) { RefreshColorPanel(); });
    connect(MSH, &ui::DataGrid::currentRowChanged, this, [this](int) { RefreshColorPanel(); });
    // Looks for key 0 in all rows before asking anything, so a request that includes the default
    // entry is refused as a whole. Sections 1 to 4 never list key 0, so in practice this concerns
    // the properties.
    MSH->setBeforeDelete([this](ui::GridDeleteRequest& request) {
        for (const ui::GridSelectedRow& row : request.rows) {
            if (row.isGroupRow) continue;
            if (wholeNumber(row.bookmark) == 0) {
                ShowMessageBox(LangText(QStringLiteral("msgDefaultCannotDelete")), App::title(),
                               MsgIcon::Information);
                request.cancel = true;
                return;
            }
        }
        if (YesNo(LangText(QStringLiteral("ReallyDelete?"))).toInt() != kMsgYes) request.cancel = true;
    });
    // A refused write (a delete the database turned down) is told in the editor's words.
    connect(MSH, &ui::DataGrid::writeFailed, this, [](const QString& message) {
        SaveDEBUG(QStringLiteral("frmSongs_CategoriesEditor write refused: ") + message);
        Message(LangText(QStringLiteral("NoDeleteSongsAttached")));
    });

    // Each step is guarded on its own, so one failure does not stop the rest. RunSQL(1) comes
    // before RefreshColorPanel, which needs a section and a current row.
    guarded(kLoadLocation, [&] { BrivonTaskBar1->RepaintCtrl(); });
    guarded(kLoadLocation, [&] { SetColors(this, false); });
    guarded(kLoadLocation, [&] { ShowLocal(this); });
    guarded(kLoadLocation, [&] { setTexts(); });
    guarded(kLoadLocation, [&] { RunSQL(1); });
    guarded(kLoadLocation, [&] { RefreshColorPanel(); });
}

frmSongs_CategoriesEditor::~frmSongs_CategoriesEditor() = default;

frmSongs_CategoriesEditor* frmSongs_CategoriesEditor::instance() { return windowInstance(g_instance); }
bool frmSongs_CategoriesEditor::loaded() { return isLoaded(g_instance); }

// Runs at load and again on each activation, so texts that changed while another window was in
// front are picked up without reopening this one.
void frmSongs_CategoriesEditor::setTexts() {
    const QString category = LangText(QStringLiteral("Category"));
    ButtonBar1->setTitle(LangText(QStringLiteral("Categories")));
    BrivonTaskBar1->setTitleText(LangText(QStringLiteral("Categories")));
    cmdSection[0]->setText(category + QStringLiteral(" 1"));
    cmdSection[1]->setText(category + QStringLiteral(" 2"));
    cmdSection[2]->setText(category + QStringLiteral(" 3"));
    cmdSection[3]->setText(LangText(QStringLiteral("VocalPresent")));
    cmdSection[4]->setText(LangText(QStringLiteral("MusicProperties")));
    frCat1Colors->setToolTip(LangText(QStringLiteral("Category1Colors")));
    lblCategory->setText(category);
    lblSampleLabel->setText(LangText(QStringLiteral("Sample")));
    cmdDelete->setText(LangText(QStringLiteral("Delete")));
    cmdNewStyle->setText(LangText(QStringLiteral("New")));
}

// ActivationChange arrives both when the window gains and when it loses activation;
// isActiveWindow() lets just the gain through.
void frmSongs_CategoriesEditor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        skipOnError("frmSongs_CategoriesEditor.Form_Activate ", [&] { setTexts(); });
}

// Hiding and unloading are left to cmdOK_Click, which still needs the window while it runs.
void frmSongs_CategoriesEditor::closeEvent(QCloseEvent* event) {
    // There is no cancel: closing is OK.
    event->ignore();
    cmdOK_Click();
}

QString frmSongs_CategoriesEditor::nameField() const {
    return QLatin1String(sectionOf(m_section).nameField);
}
QString frmSongs_CategoriesEditor::table() const { return QLatin1String(sectionOf(m_section).table); }

// Command buttons are looked up in the table first; a name not found there is compared with the
// five section buttons, whose index plus one is the section number.
void frmSongs_CategoriesEditor::dispatch(const QString& button) {
    struct Command {
        const char* button;
        void (frmSongs_CategoriesEditor::*run)();
    };
    static constexpr Command kCommands[] = {
        {"cmdNewStyle", &frmSongs_CategoriesEditor::cmdNewStyle_Click},
        {"cmdDelete", &frmSongs_CategoriesEditor::cmdDelete_Click},
        {"cmdSelectColor", &frmSongs_CategoriesEditor::cmdSelectColor_Click},
        {"cmdOK", &frmSongs_CategoriesEditor::cmdOK_Click},
    };
    for (const Command& c : kCommands) {
        if (button == QLatin1String(c.button)) {
            (this->*c.run)();
            return;
        }
    }
    for (int i = 0; i < 5; ++i) {
        if (button == cmdSection[i]->objectName()) {
            skipOnError("frmSongs_CategoriesEditor.ButtonBar1_Click ", [&] { RefreshColorPanel(); });
            // The open edit must be written first: EditName works on the current m_section and
            // grid rows, and RunSQL replaces both.
            commitPendingEdit();
            RunSQL(i + 1);
            return;
        }
    }
}

void frmSongs_CategoriesEditor::commitPendingEdit() {
    // An open cell editor writes its text when it loses the focus.
    QWidget* focus = QApplication::focusWidget();
    // Focus on the view or its viewport means no cell editor has it. Focus on another child of the
    // grid is taken for an open editor, and moving it to the view makes Qt commit the text through
    // setModelData.
    if (focus && MSH->isAncestorOf(focus) && focus != MSH->view() &&
        focus != MSH->view()->viewport())
        MSH->view()->setFocus();
}

// Loads a section into the grid and makes it current. m_section changes after the bind has
// succeeded, so EditName, the delete and the colour methods keep matching the rows the grid was
// last bound to.
void frmSongs_CategoriesEditor::RunSQL(int section) {
    section = qBound(1, section, 5);
    const Section& s = sectionOf(section);
    // In the query below a NULL name is compared as an empty string and stays listed; a bare
    // comparison with '-' would drop it.
    const QString name = QLatin1String(s.nameField);
    MSH->setFixedWidth(ui::twipsToPixels(section == 1 ? kGridWidthWithColorsTwips : kGridWidthTwips));
    frCat1Colors->setVisible(section == 1);
    // Sections 1-4 leave out their "Not Entered" row (key 0); every section leaves out the
    // placeholder rows named "-".
    QString sql = QStringLiteral("SELECT %1, fldComments, AUID%2 FROM %3 WHERE COALESCE(%1, '') <> '-'")
                      .arg(name, section == 1 ? QStringLiteral(", fldColor") : QString(),
                           QLatin1String(s.table));
    if (section <= 4) sql += QStringLiteral(" AND AUID <> 0");
    sql += QStringLiteral(" ORDER BY %1").arg(name);
    ui::GridQuery query;
    query.sql = sql;
    query.updateTable = QLatin1String(s.table);
    query.keyField = QStringLiteral("AUID");
    QString error;
    if (!MSH->bind(MainConnection().database(), query, &error)) {
        SaveDEBUG(QStringLiteral("frmSongs_CategoriesEditor.RunSQL: ") + error);
        return;
    }
    m_section = section;
    cmdSection[section - 1]->setChecked(true);
    // Column numbers follow the SELECT: 1 name, 2 comments, 3 key and, in section 1 alone, 4
    // colour. Other methods use the same numbers, so a change of order has to reach them too.
    MSH->setColumnCaption(1, LangText(QLatin1String(s.captionKey)) + QLatin1String(s.captionSuffix));
    MSH->setColumnCaption(2, LangText(QStringLiteral("Comments")));
    MSH->setColumnCaption(3, LangText(QStringLiteral("Code")));
    MSH->setColumnVisible(3, false);
    if (section == 1) MSH->setColumnVisible(4, false);
    MSH->setColumnWidth(1, MSH->width() * 2 / 5);
    if (MSH->rowCount() > 0) MSH->setCurrentPosition(1, 1);
}

// Shows the current row's colour twice, as the fill of one label and the text of another, together
// with its name. The other sections have no colour column, so for them nothing happens.
void frmSongs_CategoriesEditor::RefreshColorPanel() {
    if (m_section != 1) return;
    const int position = MSH->currentPosition();
    if (position < 1) return;
    const QColor color = ui::colorFromOle(quint32(wholeNumber(MSH->value(position, 4))));
    QPalette back = lblColorLabel->palette();
    back.setColor(QPalette::Window, color);
    lblColorLabel->setPalette(back);
    QPalette fore = lblSampleLabel->palette();
    fore.setColor(QPalette::WindowText, color);
    lblSampleLabel->setPalette(fore);
    lblCategory->setText(MSH->text(position, 1));
}

// Checks and stores a name typed at a position counted from 1; false means it was not stored. Each
// refusal after the range check refreshes the row, so the cell goes back to the stored name.
bool frmSongs_CategoriesEditor::EditName(int position, const QString& typed) {
    if (position < 1 || position > MSH->rowCount()) return false;
    const QString previous = MSH->value(position, 1).toString();
    // Properties are stored inside "|"-delimited lists, so a name holds no bar.
    const QString proposed = m_section == 5 ? songs::CleanPropertyName(typed) : typed.trimmed();
    if (proposed.isEmpty()) {
        MSH->refreshRow(position);  // the old name shows again
        return false;
    }
    // An unchanged name counts as success and needs neither the song check nor a write.
    if (proposed == previous) return true;
    // A fresh "-- NEW --" property skips the check, so it can be given its first real name.
    if (m_section == 5 && previous != QLatin1String(kNewName)) {
        // Songs carry properties by name: a name in use cannot change.
        double used = 1;
        // If the count fails, used keeps its starting value of 1 and the rename is refused: an
        // unknown use is treated like a use.
        guarded("in frmSongs_CategoriesEditor.MSH_BeforeColUpdate ",
                [&] { used = AreThereSongsWithProperty(previous); });
        if (used > 0) {
            MSH->refreshRow(position);
            ShowMessageBox(LangText(QStringLiteral("msgCannotChangeReference")), App::title(),
                           MsgIcon::Exclamation);
            return false;
        }
    }
    QString error;
    if (!MSH->setValue(position, 1, proposed, &error)) {
        ReportError(error + QStringLiteral("\r\nin frmSongs_CategoriesEditor.MSH_BeforeColUpdate "));
        MSH->refreshRow(position);
        return false;
    }
    return true;
}

// Adds a row with a placeholder name and makes it current. With 7 rows shown the first key tried
// is 8, then 9 and so on, for at most kMaxNewTries attempts.
void frmSongs_CategoriesEditor::cmdNewStyle_Click() {
    skipOnError("frmSongs_CategoriesEditor.cmdNewStyle_Click ", [&] { RefreshColorPanel(); });
    // Committed now, because the reload after a successful add would replace the rows under an
    // open edit.
    commitPendingEdit();
    const int firstKey = MSH->rowCount() + 1;
    QVariantMap row{{QStringLiteral("AUID"), firstKey},
                    {nameField(), QLatin1String(kNewName)},
                    {QStringLiteral("fldComments"), QLatin1String(kNewComments)}};
    // The key rule: the shown rows plus one; a key taken meanwhile (by a hidden row or by another
    // workstation) makes the write fail and the next key is tried.
    for (int attempt = 0; attempt < kMaxNewTries; ++attempt) {
        row[QStringLiteral("AUID")] = firstKey + attempt;
        QString error;
        if (MSH->addRow(row, &error).isValid()) {
            // The reload sorts by name, so the new row can land anywhere and is found again by its
            // key in hidden column 3.
            RunSQL(m_section);
            const int position = MSH->findRow(3, firstKey + attempt);
            if (position > 0) MSH->setCurrentPosition(position, 1);
            RefreshColorPanel();
            return;
        }
        // Lets pending events run between attempts but holds back user input, so a second click
        // cannot start another add in the middle of this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ShowMessageBox(QLatin1String(kTooManyCategories), App::title(), MsgIcon::Critical);
}

void frmSongs_CategoriesEditor::cmdDelete_Click() {
    guarded(kDeleteLocation, [&] {
        const int position = MSH->currentPosition();
        if (position < 1) return;
        double songs = 0;
        // Songs hold properties by name but the other four kinds by key, so the two lookups take
        // different columns.
        if (m_section == 5) {
            songs = AreThereSongsWithProperty(MSH->value(position, 1).toString());
        } else {
            songs = AreThereSongsConnectedTo(double(wholeNumber(MSH->value(position, 3))),
                                             sectionOf(m_section).lookupKind);
        }
        // The selection is reduced to the current row, since the grid deletes whatever is
        // selected. The confirmation then comes from the before-delete handler set in the
        // constructor.
        if (songs == 0) {
            MSH->clearSelection();
            MSH->selectPosition(position);
            MSH->deleteSelectedRows();
            return;
        }
        ShowMessageBox(LangText(QStringLiteral("NoDeleteSongsAttached")) + QStringLiteral("\n") +
                           QString::number(qint64(songs)) + QStringLiteral(" ") +
                           LangText(QStringLiteral("Songs")),
                       App::title(), MsgIcon::Exclamation);
    });
}

// Works in section 1 alone, the one whose query has a colour column.
void frmSongs_CategoriesEditor::cmdSelectColor_Click() {
    if (m_section != 1) return;
    const int position = MSH->currentPosition();
    if (position < 1) return;
    const QColor initial = ui::colorFromOle(quint32(wholeNumber(MSH->value(position, 4))));
    const QColor chosen = g_colorPicker ? g_colorPicker(initial, this)
                                        : QColorDialog::getColor(initial, this);
    // A cancelled dialog leaves the colour as it was.
    if (!chosen.isValid()) return;
    QString error;
    // The bookmark is the row's key, so the colour is written to that record. The panel is
    // refreshed after success and failure alike and shows the value the grid then holds.
    if (!MSH->writeField(MSH->bookmark(position), QStringLiteral("fldColor"),
                         qint64(ui::colorToOle(chosen)), &error))
        ReportError(error + QStringLiteral("\r\nin frmSongs_CategoriesEditor.cmdSelectColor_Click "));
    RefreshColorPanel();
}

void frmSongs_CategoriesEditor::cmdOK_Click() {
    skipOnError("frmSongs_CategoriesEditor.cmdOK_Click ", [&] { RefreshColorPanel(); });
    // A name still being typed has to be stored before the clock descriptions below are rebuilt
    // from the category names.
    commitPendingEdit();
    frmWait_Alone* wait = frmWait_Alone::instance();
    wait->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    hide();
    // Clock entries describe their song filters by category names.
    if (const auto& refresh = libraryServices().scRefreshClockDescriptions) {
        skipOnError("frmSongs_CategoriesEditor.cmdOK_Click ", [&] { refresh(); });
    } else {
        // Without this service the step is noted and closing goes on.
        noteAbsentStep(QStringLiteral("scRefreshClockDescriptions"));
    }
    bool indexShown = false;
    // Goes back to the index window if that one opened the editor and an opener for it is
    // registered. The colour flag is raised before the jump, so it is already set when the index
    // appears.
    if (songs::CategoriesEditorOpener() == QLatin1String("Index") &&
        ShellJumps::hasOpener(QStringLiteral("frmSongs_Index"))) {
        songs::ColorsNeedRefresh() = true;
        indexShown = ShellJumps::open(QStringLiteral("frmSongs_Index"));
    }
    // Any other opener, or an index that did not open, leads to the control panel, so closing the
    // editor does not leave the user without a window.
    if (!indexShown) {
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        panel->raise();
    }
    wait->hide();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Unloading comes last, because nothing may use the window or its members after it.
    UnloadWindow(this);
}

}  // namespace brivon
