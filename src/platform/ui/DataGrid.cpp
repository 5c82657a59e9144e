/*
 * Shows a GridModel in a tree view and turns its 0-based rows and columns into the 1-based
 * positions callers use, with 0 for none. GridView passes keys and mouse events to the grid, while
 * GridDelegate paints cells and carries values between editors and model. Rows come from a source,
 * bound to a query or unbound; replacing it resets the model, and the reset handlers save and
 * restore the header around that. A counter in the view, raised meanwhile, keeps the grid's own
 * header changes from being announced as the user's.
 */
#include "platform/ui/DataGrid.h"
#include "platform/ui/PlainCell.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace brivon::ui {

namespace {

// saveLayout writes this text and loadLayout demands exactly the same, so changing it makes
// existing layout files unreadable.
constexpr auto kLayoutFormat = "Brivon grid layout";

// An unset colour is stored as null, which colorFromJson turns back into an unset colour, so "no
// colour" survives saving and loading. The name has the form #rrggbb, without alpha.
QJsonValue colorJson(const QColor& c) { return c.isValid() ? QJsonValue(c.name()) : QJsonValue(); }

QColor colorFromJson(const QJsonValue& v) { return v.isString() ? QColor(v.toString()) : QColor(); }

// Counts calls of our own that move or resize sections, so that only the user's changes are
// announced as layout changes.
class QuietScope {
public:
    // A count rather than a flag, because a scope may overlap a model reset, which raises the same
    // counter; the grid is quiet until the last of them has ended.
    explicit QuietScope(int& counter) : m_counter(counter) { ++m_counter; }
    ~QuietScope() { --m_counter; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    int& m_counter;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

class GridView final : public QTreeView {
public:
    explicit GridView(DataGrid* grid) : QTreeView(grid), m_grid(grid) {}
    // Above zero while the grid itself or a model reset changes the header. Moves and resizes then
    // do not start the layout timer, and a changed sort indicator does not sort.
    int quiet = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The tree view handles the press first, so the current row and the selection are already
        // up to date when the signal goes out.
        QTreeView::mousePressEvent(event);
        int position = 0, column = 0;
        m_grid->positionAt(event->position().toPoint(), &position, &column);
        emit m_grid->mousePressed(event->button(), position, column);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The base class emits clicked from here, so listeners receive clicked before
        // mouseReleased.
        QTreeView::mouseReleaseEvent(event);
        int position = 0, column = 0;
        m_grid->positionAt(event->position().toPoint(), &position, &column);
        emit m_grid->mouseReleased(event->button(), position, column);
    }
    // A group row draws its text across the whole row, whichever columns are hidden or moved.
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override {
        if (!m_grid->gridModel()->isGroupRow(index)) {
            QTreeView::drawRow(painter, option, index);
            return;
        }
        const QRect r = option.rect;
        const bool selected = selectionModel()->isSelected(index);
        painter->fillRect(r,
                          selected ? palette().color(QPalette::Highlight) : QColor(232, 232, 232));
        // The branch area moves with horizontal scrolling, and the text follows it. With the row
        // at x 0, no scrolling and an indentation of 20, branch.right() is 19 and the text begins
        // at 23.
        const QRect branch(r.left() - header()->offset(), r.top(), indentation(), r.height());
        drawBranches(painter, branch, index);
        QFont f = font();
        f.setBold(true);
        painter->save();
        painter->setFont(f);
        painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(r.adjusted(branch.right() + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.siblingAtColumn(0).data().toString());
        painter->restore();
    }
    void keyPressEvent(QKeyEvent* event) override {
        bool consumed = false;
        // While a cell editor is open the grid's own keys are left out, so Delete pressed during
        // editing cannot delete rows. Otherwise the grid looks first, and a key it consumes does
        // not reach the tree view.
        if (state() != QAbstractItemView::EditingState) m_grid->handleKey(event, &consumed);
        if (!consumed) QTreeView::keyPressEvent(event);
    }

private:
    DataGrid* m_grid;
};

class GridDelegate final : public QStyledItemDelegate {
public:
    GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    // In pixels; 0 leaves the height to the cell's content.
    int rowHeight = 0;
    bool gridLines = false;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (rowHeight > 0) s.setHeight(rowHeight);
        return s;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        const QVariant back = index.data(Qt::BackgroundRole);
        // The model's colour is filled before drawCell so that the content lies on top of it. A
        // selected cell skips the fill, as the selection has its own colour.
        if (back.canConvert<QColor>() && !(opt.state & QStyle::State_Selected)) {
            painter->fillRect(opt.rect, back.value<QColor>());
        }
        initStyleOption(&opt, index);
        drawCell(painter, opt);
        if (gridLines) {
            painter->save();
            painter->setPen(QColor(192, 192, 192));
            // Drawing just the right and bottom edges gives neighbouring cells one line between
            // them instead of two.
            painter->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
            painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
            painter->restore();
        }
    }

    // The base class calls this for sizeHint as well as paint does here, so the wrap flag affects
    // both the measured height and the drawn text. The setting is read from the column each time
    // and not kept in the delegate.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const GridModel* model = m_grid->gridModel();
        if (index.column() < model->columns() && model->column(index.column()).wordWrap) {
            option->features |= QStyleOptionViewItem::WrapText;
        }
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // The first match decides the editor: a value list comes before a drop-down grid, and a
        // column with neither gets a text box. setEditorData and setModelData tell the editors
        // apart by their widget type.
        const GridModel::Column& c = m_grid->gridModel()->column(index.column());
        if (!c.valueList.isEmpty()) {
            auto* combo = new QComboBox(parent);
            for (const auto& item : c.valueList) combo->addItem(item.text, item.value);
            return combo;
        }
        if (c.dropDown) {
            auto* combo = new QComboBox(parent);
            auto* popup = new QTreeView(combo);
            popup->setRootIsDecorated(false);
            popup->setItemsExpandable(false);
            popup->setUniformRowHeights(true);
            combo->setView(popup);
            // The combo box works directly on the other grid's model instead of a copy of its
            // rows. The loop below has to follow this line, because the popup has columns to hide
            // and size only once the model is attached.
            combo->setModel(c.dropDown->gridModel());
            combo->setModelColumn(c.dropDisplayColumn);
            int width = 0;
            for (int col = 0; col < c.dropDown->gridModel()->columns(); ++col) {
                // The loop counts from 0 but the other grid's public methods count columns from 1,
                // hence col + 1.
                const bool hidden = !c.dropDown->isColumnVisible(col + 1);
                popup->setColumnHidden(col, hidden);
                popup->setColumnWidth(col, c.dropDown->columnWidth(col + 1));
                if (!hidden) width += c.dropDown->columnWidth(col + 1);
            }
            // The popup is wide enough for the visible columns and at least as wide as the cell:
            // visible columns of 80 and 120 in a cell of 150 give 200.
            popup->setMinimumWidth(std::max(width, option.rect.width()));
            return combo;
        }
        return new QLineEdit(parent);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QVariant raw = index.data(Qt::EditRole);
        const GridModel::Column& c = m_grid->gridModel()->column(index.column());
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (c.dropDown) {
                GridSource* ds = c.dropDown->gridModel()->source();
                for (int r = 0; ds && r < ds->rowCount(); ++r) {
                    // The first matching row wins. Its number in the source serves directly as the
                    // combo index, and setModelData uses the index as a source row in the same
                    // way, so the two have to change together.
                    if (gridValuesMatch(ds->value(r, c.dropValueColumn), raw)) {
                        combo->setCurrentIndex(r);
                        return;
                    }
                }
                // A value that is not in the list leaves the combo without a choice. setModelData
                // writes nothing in that case, so opening and closing the editor keeps the unknown
                // value.
                combo->setCurrentIndex(-1);
                return;
            }
            for (int i = 0; i < combo->count(); ++i) {
                if (gridValuesMatch(combo->itemData(i), raw)) {
                    combo->setCurrentIndex(i);
                    return;
                }
            }
            combo->setCurrentIndex(-1);
            return;
        }
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(raw.isNull() ? QString() : raw.toString());
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const GridModel::Column& c = m_grid->gridModel()->column(index.column());
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const int r = combo->currentIndex();
            if (r < 0) return;
            QVariant v;
            if (c.dropDown) {
                v = c.dropDown->gridModel()->source()->value(r, c.dropValueColumn);
            } else {
                v = combo->itemData(r);
            }
            // An unchanged choice is not written, so merely closing the editor causes no write to
            // the source.
            if (!gridValuesMatch(v, index.data(Qt::EditRole)))
                model->setData(index, v, Qt::EditRole);
            return;
        }
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const QVariant old = index.data(Qt::EditRole);
            const QString text = line->text();
            // Unchanged text is not written. A null value appears as empty text, so leaving it
            // empty compares "" with "" and returns here, and the null is not replaced by an empty
            // string.
            if (old.toString() == text && !(old.isNull() && !text.isEmpty())) return;
            model->setData(index, text, Qt::EditRole);
        }
    }

private:
    DataGrid* m_grid;
};

// ---------------------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), m_model(new GridModel(this)), m_view(new GridView(this)) {
    m_delegate = new GridDelegate(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setUniformRowHeights(true);
    m_view->setRootIsDecorated(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_view->header()->setSectionsMovable(true);
    m_view->header()->setStretchLastSection(false);
    m_model->setBaseFont(font());
    // The grid begins with an empty unbound source, so columns can be added before a query is
    // bound. The header signals are connected further down and do not see this first reset.
    m_model->setSource(std::make_unique<UnboundGridSource>(), true);

    // Dragging a column edge sends many resize signals, and each one restarts the timer. Changes
    // at 0, 100 and 200 ms therefore end in a single columnLayoutChanged about 250 ms after the
    // last, near 450 ms.
    m_layoutTimer.setSingleShot(true);
    m_layoutTimer.setInterval(250);
    connect(&m_layoutTimer, &QTimer::timeout, this, &DataGrid::columnLayoutChanged);
    auto userLayoutChange = [this] {
        if (m_view->quiet == 0) m_layoutTimer.start();
    };
    connect(m_view->header(), &QHeaderView::sectionMoved, this, userLayoutChange);
    // Group text runs across the columns, so moving one calls for a repaint, also when the grid
    // made the move itself.
    connect(m_view->header(), &QHeaderView::sectionMoved, this, [this] { updateGroupRows(); });
    connect(m_view->header(), &QHeaderView::sectionResized, this, userLayoutChange);

    // A reset makes the header build its sections anew, so its state is saved before and restored
    // after, unless installSource asked for plain columns. The counter goes up here and down in
    // the modelReset handler; the two must stay paired, or user changes would no longer be
    // announced.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        ++m_view->quiet;
        if (m_keepHeader) m_headerState = m_view->header()->saveState();
    });
    // Connected after setModel, so the view's own reset handling has already run when the state is
    // restored.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_keepHeader && !m_headerState.isEmpty()) m_view->header()->restoreState(m_headerState);
        --m_view->quiet;
    });
    // A header click sorts here, not through the tree view's own sorting: the header state that
    // a reset restores announces its sort indicator again, and the view would sort once more from
    // inside that reset, without end. An indicator set while the grid is quiet sorts nothing.
    connect(m_view->header(), &QHeaderView::sortIndicatorChanged, this,
            [this](int section, Qt::SortOrder order) {
                if (m_view->quiet == 0 && m_view->header()->isSortIndicatorShown())
                    m_model->sort(section, order);
            });
    connect(m_model, &GridModel::regrouped, this, &DataGrid::afterRegroup);
    connect(m_model, &GridModel::writeFailed, this, &DataGrid::writeFailed);
    connect(m_view, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        const int row = m_model->sourceRow(index);
        emit clicked(row + 1, index.column() + 1);
    });
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        const int row = m_model->sourceRow(index);
        emit doubleClicked(row + 1, index.column() + 1);
    });
    // setModel gives the view a new selection model, so this connection must be made after it and
    // would be lost if the view were given another model. Moving to another column within the same
    // row does not emit the signal.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex&) {
                emit currentRowChanged(currentPosition());
            });
}

DataGrid::~DataGrid() {
    // The view and its editors ask the grid for column settings while they close, so they go
    // while the grid is still whole.
    delete m_view;
    m_view = nullptr;
}

QTreeView* DataGrid::view() const { return m_view; }

// Hands the source to the model and decides what becomes of the header: fresh columns drop the old
// layout, otherwise the reset handlers carry it over. Goes through m_keepHeader, which those
// handlers read while setSource runs, so it must be set before that call.
void DataGrid::installSource(std::unique_ptr<GridSource> source, bool freshColumns) {
    m_keepHeader = !freshColumns;
    if (freshColumns) {
        // A new result starts from plain columns: all shown, in their own order.
        QuietScope quiet(m_view->quiet);
        for (int c = 0; c < m_model->columns(); ++c) m_view->header()->setSectionHidden(c, false);
    }
    m_model->setSource(std::move(source), freshColumns);
    if (freshColumns) {
        QuietScope quiet(m_view->quiet);
        QHeaderView* h = m_view->header();
        // Going upwards, a move leaves the positions already settled alone. From the visual order
        // 2, 0, 1, column 0 moves to the front giving 0, 2, 1, then column 1 moves to position 1
        // giving 0, 1, 2.
        for (int c = 0; c < h->count(); ++c) {
            const int visual = h->visualIndex(c);
            if (visual != c) h->moveSection(visual, c);
            h->setSectionHidden(c, false);
            h->resizeSection(c, h->defaultSectionSize());
        }
    }
    // Back to the usual state, so that later resets, such as one from sorting or reloading, keep
    // the user's columns.
    m_keepHeader = true;
}

// The new source is opened before it is installed, so a failing query leaves the rows, the columns
// and the stored connection as they were. The stored connection is what requery uses later.
bool DataGrid::bind(const QSqlDatabase& db, const GridQuery& query, QString* error) {
    auto source = std::make_unique<SqlGridSource>(db, query);
    if (SqlGridSource* current = m_model->sqlSource()) source->shareStatements(*current);
    if (!source->open(error)) return false;
    m_db = db;
    installSource(std::move(source), true);
    return true;
}

// Runs the bound query again through a new source and keeps the old one in place if that fails. An
// unbound grid has no query, so it just reloads and answers true.
bool DataGrid::requery(QString* error) {
    SqlGridSource* current = m_model->sqlSource();
    if (!current) {
        m_model->reloadAll();
        return true;
    }
    auto source = std::make_unique<SqlGridSource>(m_db, current->query());
    source->shareStatements(*current);
    if (!source->open(error)) return false;
    // The saved header state suits the same number of columns. With a different number the grid
    // starts from plain columns, as after bind.
    if (source->columnCount() != m_model->columns()) {
        installSource(std::move(source), true);
    } else {
        installSource(std::move(source), false);
    }
    return true;
}

bool DataGrid::isBound() const { return m_model->sqlSource() != nullptr; }

// Writes by bookmark instead of by position. A failure is reported through the return value and
// error alone, without the writeFailed signal, and the row is read again only after a successful
// write.
bool DataGrid::writeField(const QVariant& bookmark, const QString& tableField,
                          const QVariant& value, QString* error) {
    SqlGridSource* s = m_model->sqlSource();
    if (!s) {
        if (error) *error = QStringLiteral("The grid is not bound.");
        return false;
    }
    if (!s->writeField(bookmark, tableField, value, error)) return false;
    refreshBookmark(bookmark);
    return true;
}

// Answers the new row's key, or an invalid value on failure. The model hears of the row before
// rowAdded is emitted, so a handler finds the grid already informed.
QVariant DataGrid::addRow(const QVariantMap& tableValues, QString* error) {
    SqlGridSource* s = m_model->sqlSource();
    if (!s) {
        if (error) *error = QStringLiteral("The grid is not bound.");
        return {};
    }
    const QVariant key = s->insertRow(tableValues, error);
    if (!key.isValid()) return {};
    m_model->appendedSourceRow();
    emit rowAdded(key);
    return key;
}

int DataGrid::rowCount() const { return m_model->source() ? m_model->source()->rowCount() : 0; }

// --- Unbound -----------------------------------------------------------------------------

void DataGrid::clearColumns() {
    auto source = std::make_unique<UnboundGridSource>();
    if (UnboundGridSource* old = m_model->unboundSource()) {
        source->provider = old->provider;
        source->writer = old->writer;
    }
    installSource(std::move(source), true);
}

// Answers the new column's position, counted from 1. A negative width leaves the default width. On
// a bound grid the query is dropped first, because the column goes into an unbound source.
int DataGrid::addColumn(const QString& caption, const QString& key, int widthPx) {
    UnboundGridSource* s = m_model->unboundSource();
    if (!s) {
        clearColumns();
        s = m_model->unboundSource();
    }
    // Rebuilding the model keeps the earlier columns' settings and widths.
    auto next = std::make_unique<UnboundGridSource>();
    next->columns = s->columns;
    next->columns.append({caption, key});
    next->provider = s->provider;
    next->writer = s->writer;
    next->setRowCount(s->rowCount());
    QVector<int> widths;
    // Widths and column settings are copied out before the model is rebuilt and put back by index
    // afterwards. That works because the new column is appended last, so the earlier ones keep
    // their numbers.
    for (int c = 0; c < m_model->columns(); ++c) widths << m_view->columnWidth(c);
    QVector<GridModel::Column> settings;
    for (int c = 0; c < m_model->columns(); ++c) settings << m_model->column(c);
    m_model->setSource(std::move(next), true);
    for (int c = 0; c < settings.size(); ++c) m_model->column(c) = settings[c];
    QuietScope quiet(m_view->quiet);
    for (int c = 0; c < widths.size(); ++c) m_view->setColumnWidth(c, widths[c]);
    const int position = m_model->columns();
    m_model->column(position - 1).caption = caption;
    if (widthPx >= 0) m_view->setColumnWidth(position - 1, widthPx);
    return position;
}

// On a bound grid this drops the query and leaves an unbound grid without columns, as the other
// unbound methods do too.
void DataGrid::setRowCount(int rows) {
    UnboundGridSource* s = m_model->unboundSource();
    if (!s) {
        clearColumns();
        s = m_model->unboundSource();
    }
    s->setRowCount(rows);
    m_model->resetView();
}

// The source keeps the callback, and clearColumns and addColumn pass it on to their new sources,
// so whatever it captures must live as long as the grid may ask for values. Values already
// obtained are invalidated so that the new callback is used.
void DataGrid::setRowValues(UnboundGridSource::Provider provider) {
    UnboundGridSource* s = m_model->unboundSource();
    if (!s) {
        clearColumns();
        s = m_model->unboundSource();
    }
    s->provider = std::move(provider);
    s->invalidate();
    m_model->invalidateFormats();
}

void DataGrid::setCellWriter(UnboundGridSource::Writer writer) {
    UnboundGridSource* s = m_model->unboundSource();
    if (!s) {
        clearColumns();
        s = m_model->unboundSource();
    }
    s->writer = std::move(writer);
}

// --- Columns -----------------------------------------------------------------------------

int DataGrid::columnCount() const { return m_model->columns(); }

// Ignores case and answers the first match, counted from 1, or 0 if there is none.
int DataGrid::columnOfField(const QString& name) const {
    GridSource* s = m_model->source();
    for (int c = 0; s && c < s->columnCount(); ++c) {
        if (s->fieldName(c).compare(name, Qt::CaseInsensitive) == 0) return c + 1;
    }
    return 0;
}

QString DataGrid::fieldName(int column) const {
    return validColumn(column) ? m_model->source()->fieldName(column - 1) : QString();
}

void DataGrid::setColumnCaption(int column, const QString& caption) {
    if (!validColumn(column)) return;
    m_model->column(column - 1).caption = caption;
    // Assigning the caption alone tells the view nothing; this signal makes the header read it
    // again.
    emit m_model->headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

QString DataGrid::columnCaption(int column) const {
    return validColumn(column) ? m_model->column(column - 1).caption : QString();
}

// A negative width becomes 0, and the change is not announced as the user's.
void DataGrid::setColumnWidth(int column, int widthPx) {
    if (!validColumn(column)) return;
    QuietScope quiet(m_view->quiet);
    m_view->setColumnWidth(column - 1, std::max(0, widthPx));
}

int DataGrid::columnWidth(int column) const {
    return validColumn(column) ? m_view->columnWidth(column - 1) : 0;
}

void DataGrid::setColumnVisible(int column, bool visible) {
    if (!validColumn(column)) return;
    QuietScope quiet(m_view->quiet);
    m_view->setColumnHidden(column - 1, !visible);
    updateGroupRows();
}

bool DataGrid::isColumnVisible(int column) const {
    return validColumn(column) && !m_view->isColumnHidden(column - 1);
}

void DataGrid::setColumnEditable(int column, bool editable) {
    if (validColumn(column)) m_model->column(column - 1).editable = editable;
}

bool DataGrid::isColumnEditable(int column) const {
    return validColumn(column) && m_model->column(column - 1).editable;
}

void DataGrid::setColumnWordWrap(int column, bool wrap) {
    if (!validColumn(column)) return;
    m_model->column(column - 1).wordWrap = wrap;
    // Uniform heights let the tree view measure one row for the whole list. That holds with a
    // fixed row height or without wrapped columns; with one wrapped column and rowHeight 0 the
    // rows may differ, so they are measured singly.
    m_view->setUniformRowHeights(m_delegate->rowHeight > 0 || [&] {
        for (int c = 0; c < m_model->columns(); ++c) {
            if (m_model->column(c).wordWrap) return false;
        }
        return true;
    }());
    m_model->columnChanged(column - 1);
}

void DataGrid::setColumnCheckBox(int column, bool checkBox) {
    if (!validColumn(column)) return;
    m_model->column(column - 1).checkBox = checkBox;
    m_model->columnChanged(column - 1);
}

// Only stores the setting; rows already sorted keep their order until the next sort.
void DataGrid::setColumnNumericSort(int column, bool numeric) {
    if (validColumn(column)) m_model->column(column - 1).numericSort = numeric;
}

// An empty list removes the value list, which is how clearColumnValueList works. Otherwise the
// list takes precedence over a drop-down when an editor is created.
void DataGrid::setColumnValueList(int column, const QVector<GridValueItem>& items) {
    if (!validColumn(column)) return;
    m_model->column(column - 1).valueList = items;
    m_model->columnChanged(column - 1);
}

void DataGrid::clearColumnValueList(int column) { setColumnValueList(column, {}); }

void DataGrid::setColumnDropDown(int column, DataGrid* dropDown, int valueColumn,
                                 int displayColumn) {
    if (!validColumn(column)) return;
    GridModel::Column& c = m_model->column(column - 1);
    c.dropDown = dropDown;
    // Converts to counting from 0. The clamp turns the zeros from clearColumnDropDown into 0
    // instead of -1.
    c.dropValueColumn = std::max(0, valueColumn - 1);
    c.dropDisplayColumn = std::max(0, displayColumn - 1);
    c.lookupGeneration = ~quint64(0);
    if (dropDown) {
        // One connection per drop-down, however many columns use it.
        disconnect(dropDown->gridModel(), &QAbstractItemModel::modelReset, this, nullptr);
        // New contents in the other grid can change what these cells show although their own
        // values stay the same, so the drop-down columns are announced as changed.
        connect(dropDown->gridModel(), &QAbstractItemModel::modelReset, this, [this] {
            for (int c = 0; c < m_model->columns(); ++c) {
                if (m_model->column(c).dropDown) m_model->columnChanged(c);
            }
        });
    }
    m_model->columnChanged(column - 1);
}

void DataGrid::clearColumnDropDown(int column) { setColumnDropDown(column, nullptr, 0, 0); }

void DataGrid::fitColumns() {
    QuietScope quiet(m_view->quiet);
    for (int c = 0; c < m_model->columns(); ++c) m_view->resizeColumnToContents(c);
}

// --- Rows ---------------------------------------------------------------------------------

QVariant DataGrid::value(int position, int column) const {
    if (!validColumn(column) || position < 1 || position > rowCount()) return {};
    return m_model->source()->value(position - 1, column - 1);
}

QString DataGrid::text(int position, int column) const {
    if (!validColumn(column) || position < 1 || position > rowCount()) return {};
    return m_model->displayText(position - 1, column - 1);
}

// An invalid position or column answers false without filling in error, so a caller should not
// expect a message in that case.
bool DataGrid::setValue(int position, int column, const QVariant& value, QString* error) {
    if (!validColumn(column) || position < 1 || position > rowCount()) return false;
    return m_model->writeCell(position - 1, column - 1, value, error);
}

QVariant DataGrid::currentValue(int column) const { return value(currentPosition(), column); }

// 0 when the current index has no source row behind it.
int DataGrid::currentPosition() const {
    const int row = m_model->sourceRow(m_view->currentIndex());
    return row >= 0 ? row + 1 : 0;
}

int DataGrid::currentColumn() const {
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

bool DataGrid::currentRowIsGroup() const { return m_model->isGroupRow(m_view->currentIndex()); }

void DataGrid::setCurrentPosition(int position, int column) {
    // Without a valid column the current one is kept, or the first one if there is no current
    // cell.
    const int col = validColumn(column) ? column - 1 : std::max(0, currentColumn() - 1);
    const QModelIndex index = m_model->indexOfSourceRow(position - 1, col);
    if (!index.isValid()) return;
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

int DataGrid::findRow(int column, const QVariant& value) const {
    if (!validColumn(column)) return 0;
    // A row of -1 for "not found" becomes 0, the value moveToValue tests for.
    return m_model->source()->findRow(column - 1, value) + 1;
}

bool DataGrid::moveToValue(int column, const QVariant& value) {
    const int position = findRow(column, value);
    if (position == 0) return false;
    setCurrentPosition(position);
    return true;
}

QVariant DataGrid::bookmark(int position) const {
    if (position < 1 || position > rowCount()) return {};
    return m_model->source()->bookmark(position - 1);
}

int DataGrid::positionOf(const QVariant& bookmark) const {
    const int row = m_model->source()->rowOfBookmark(bookmark);
    return row >= 0 ? row + 1 : 0;
}

void DataGrid::refreshRow(int position) {
    if (position >= 1 && position <= rowCount()) m_model->refreshSourceRow(position - 1);
}

// A row that was never read has nothing to refresh: it is read fresh when it comes on screen.
void DataGrid::refreshBookmark(const QVariant& bookmark) {
    // The answer -1 becomes position 0, which refreshRow ignores.
    refreshRow(m_model->source()->rowOfReadBookmark(bookmark) + 1);
}

// The current row is remembered by position, not by bookmark, so after a reload the same place may
// hold another row. If 10 rows shrink to 7, a current position of 10 becomes 7.
void DataGrid::refreshAll() {
    const int position = currentPosition();
    const int column = currentColumn();
    m_model->reloadAll();
    if (position > 0) setCurrentPosition(std::min(position, rowCount()), column);
}

// --- Selection ----------------------------------------------------------------------------

void DataGrid::setMultiSelect(bool on) {
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                                : QAbstractItemView::SingleSelection);
}

void DataGrid::setSelectCells(bool on) {
    m_view->setSelectionBehavior(on ? QAbstractItemView::SelectItems
                                    : QAbstractItemView::SelectRows);
    m_view->setAllColumnsShowFocus(!on);
}

// Answers one entry per selected row, although the selection model lists cells. Group rows are
// included with their flag set but without a position or bookmark being filled in, so callers have
// to check isGroupRow first.
QList<GridSelectedRow> DataGrid::selectedRows() const {
    QList<GridSelectedRow> out;
    QSet<QPair<quintptr, int>> seen;
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    // The bookmarks of a selection spread over a long list, read in one pass.
    if (m_model->source()) {
        QList<int> rows;
        for (const QModelIndex& index : selected)
            if (!m_model->isGroupRow(index)) rows << m_model->sourceRow(index);
        m_model->source()->prefetchRows(rows);
    }
    for (const QModelIndex& index : selected) {
        // The row number alone is not enough, as the first row under one group and the first under
        // another are both row 0; the internal id tells them apart.
        if (seen.contains({index.internalId(), index.row()})) continue;
        seen.insert({index.internalId(), index.row()});
        GridSelectedRow r;
        r.isGroupRow = m_model->isGroupRow(index);
        if (!r.isGroupRow) {
            const int row = m_model->sourceRow(index);
            r.position = row + 1;
            r.bookmark = m_model->source()->bookmark(row);
        }
        out << r;
    }
    return out;
}

void DataGrid::selectPosition(int position, bool add) {
    const QModelIndex index = m_model->indexOfSourceRow(position - 1, 0);
    if (!index.isValid()) return;
    // Whole rows are selected here even when the user selects single cells.
    auto flags = QItemSelectionModel::Rows |
                 (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
    m_view->selectionModel()->select(index, flags);
    // NoUpdate moves the current row without touching the selection just made. When adding, the
    // current row stays where it was.
    if (!add) m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void DataGrid::clearSelection() { m_view->clearSelection(); }

// --- Editing and deleting ------------------------------------------------------------------

void DataGrid::setEditable(bool on) {
    m_model->setEditable(on);
    m_view->viewport()->update();
}

bool DataGrid::isEditable() const { return m_model->editable(); }
void DataGrid::setAllowDelete(bool on) { m_allowDelete = on; }
void DataGrid::setAllowAdd(bool on) { m_allowAdd = on; }

void DataGrid::setBeforeDelete(std::function<void(GridDeleteRequest&)> callback) {
    m_beforeDelete = std::move(callback);
}

// Answers the number of rows really removed. Without a selected data row it returns before the
// callback is asked.
int DataGrid::deleteSelectedRows() {
    GridDeleteRequest request;
    request.rows = selectedRows();
    QList<int> rows;
    QHash<int, QVariant> bookmarks;
    for (const auto& r : request.rows) {
        if (!r.isGroupRow) {
            rows << r.position - 1;
            // Bookmarks are noted now, because once rows are gone the old row numbers no longer
            // lead to them.
            bookmarks.insert(r.position - 1, r.bookmark);
        }
    }
    if (rows.isEmpty()) return 0;
    // The callback can stop the deletion through cancel. The row numbers were collected
    // beforehand, so changing request.rows has no effect on what is deleted.
    if (m_beforeDelete) m_beforeDelete(request);
    if (request.cancel) return 0;
    QString error;
    const QList<int> removed = m_model->removeSourceRows(rows, &error);
    // Success may be partial. If 2 of 3 rows are removed, writeFailed carries the error,
    // rowsDeleted lists the 2 bookmarks, and the answer is 2.
    if (removed.size() < rows.size()) emit writeFailed(error);
    QList<QVariant> gone;
    for (int row : removed) gone << bookmarks.value(row);
    if (!gone.isEmpty()) emit rowsDeleted(gone);
    return int(gone.size());
}

void DataGrid::handleKey(QKeyEvent* event, bool* consumed) {
    // Listeners hear of the key before the grid acts on it, including keys the grid then consumes.
    emit keyPressed(event->key(), event->modifiers(), event->text());
    // Delete needs both the permission and a source that can be edited. The key counts as consumed
    // even when no row was removed.
    if (event->key() == Qt::Key_Delete && m_allowDelete && m_model->source()->canEdit()) {
        deleteSelectedRows();
        *consumed = true;
    } else if (event->key() == Qt::Key_Insert && m_allowAdd && isBound()) {
        // Inserts a row without given values. The key press has no caller to hand an error to, so
        // it goes out through writeFailed.
        QString error;
        if (!addRow({}, &error).isValid()) emit writeFailed(error);
        *consumed = true;
    }
}

void DataGrid::positionAt(const QPoint& pos, int* position, int* column) const {
    const QModelIndex index = m_view->indexAt(pos);
    *position = index.isValid() ? m_model->sourceRow(index) + 1 : 0;
    *column = index.isValid() ? index.column() + 1 : 0;
}

// --- Grouping and sorting ------------------------------------------------------------------

void DataGrid::setGroupColumn(int column) {
    // An invalid column, such as 0, becomes -1 and removes the grouping; groupColumn() turns -1
    // back into 0.
    m_model->setGroupColumn(validColumn(column) ? column - 1 : -1);
}

int DataGrid::groupColumn() const { return m_model->groupColumn() + 1; }

void DataGrid::afterRegroup() {
    const bool grouped = m_model->groupColumn() >= 0;
    m_view->setRootIsDecorated(grouped);
    if (!grouped) return;
    updateGroupRows();
    // Expanding here means that groups the user had collapsed are open again after regrouping.
    m_view->expandAll();
}

void DataGrid::updateGroupRows() { m_view->viewport()->update(); }

void DataGrid::expandAllGroups() { m_view->expandAll(); }
void DataGrid::collapseAllGroups() { m_view->collapseAll(); }
int DataGrid::groupCount() const { return m_model->groupCount(); }

// Sorts directly, then sets the arrow while quiet; otherwise the header's signal would sort a
// second time. This works even if setSortable has switched off sorting by the user.
void DataGrid::sortByColumn(int column, Qt::SortOrder order) {
    if (!validColumn(column)) return;
    m_model->sort(column - 1, order);
    QuietScope quiet(m_view->quiet);
    m_view->header()->setSortIndicator(column - 1, order);
}

// The indicator is more than decoration: the handler for header clicks sorts only while it is
// shown.
void DataGrid::setSortable(bool on) {
    m_view->header()->setSectionsClickable(on);
    m_view->header()->setSortIndicatorShown(on);
}

// --- Styles ---------------------------------------------------------------------------------

void DataGrid::addStyle(const QString& name, const GridStyle& style) {
    m_model->styles().insert(name, style);
    m_model->invalidateFormats();
}

void DataGrid::removeStyle(const QString& name) {
    m_model->styles().remove(name);
    m_model->invalidateFormats();
}

void DataGrid::clearStyles() {
    m_model->styles().clear();
    m_model->invalidateFormats();
}

bool DataGrid::hasStyle(const QString& name) const { return m_model->styles().contains(name); }
// An unknown name gives a default style; hasStyle tells the two cases apart.
GridStyle DataGrid::style(const QString& name) const { return m_model->styles().value(name); }
QStringList DataGrid::styleNames() const { return m_model->styles().keys(); }

void DataGrid::setRowFormat(GridModel::RowFormatter formatter) {
    m_model->setRowFormatter(std::move(formatter));
}

void DataGrid::setImageList(const QVector<QIcon>& images) {
    m_model->setImages(images);
    m_model->invalidateFormats();
}

// The view does not notice a changed delegate field, so it is told to lay out its rows again.
void DataGrid::setRowHeight(int px) {
    m_delegate->rowHeight = px;
    m_model->invalidateFormats();
    m_view->doItemsLayout();
}

void DataGrid::setGridLines(bool on) {
    m_delegate->gridLines = on;
    m_view->viewport()->update();
}

void DataGrid::setAlternatingRowColors(const QColor& odd, const QColor& even) {
    m_model->setAlternatingColors(odd, even);
}

void DataGrid::setHeaderColor(const QColor& color) {
    // An invalid colour clears the style sheet and gives the header its normal look back.
    m_view->header()->setStyleSheet(
        color.isValid()
            ? QStringLiteral("QHeaderView::section { background-color: %1; }").arg(color.name())
            : QString());
}

void DataGrid::setHeaderHeight(int px) { m_view->header()->setFixedHeight(px); }

// --- Layout file ------------------------------------------------------------------------------

bool DataGrid::saveLayout(const QString& path, QString* error) const {
    QJsonObject root;
    root[QStringLiteral("format")] = QLatin1String(kLayoutFormat);
    root[QStringLiteral("version")] = 1;
    QJsonArray columns;
    const QHeaderView* h = m_view->header();
    for (int c = 0; c < m_model->columns(); ++c) {
        QJsonObject col;
        col[QStringLiteral("field")] = m_model->source()->fieldName(c);
        col[QStringLiteral("caption")] = m_model->column(c).caption;
        col[QStringLiteral("width")] = h->sectionSize(c);
        col[QStringLiteral("hidden")] = h->isSectionHidden(c);
        col[QStringLiteral("order")] = h->visualIndex(c);
        columns.append(col);
    }
    root[QStringLiteral("columns")] = columns;
    root[QStringLiteral("group")] = m_model->groupColumn() >= 0
                                        ? m_model->source()->fieldName(m_model->groupColumn())
                                        : QString();
    root[QStringLiteral("rowHeight")] = m_delegate->rowHeight;
    QJsonObject styles;
    for (auto it = m_model->styles().cbegin(); it != m_model->styles().cend(); ++it) {
        QJsonObject s;
        s[QStringLiteral("fore")] = colorJson(it->foreColor);
        s[QStringLiteral("back")] = colorJson(it->backColor);
        // A missing key means the style leaves bold undecided, which differs from a stored false;
        // loadLayout relies on the same distinction.
        if (it->bold) s[QStringLiteral("bold")] = *it->bold;
        if (it->italic) s[QStringLiteral("italic")] = *it->italic;
        styles[it.key()] = s;
    }
    root[QStringLiteral("styles")] = styles;

    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves the earlier layout intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    file.write(QJsonDocument(root).toJson());
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool DataGrid::loadLayout(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    const QJsonObject root = doc.object();
    // A file that cannot be parsed or has another format is refused before the grid is touched.
    if (parse.error != QJsonParseError::NoError ||
        root.value(QStringLiteral("format")).toString() != QLatin1String(kLayoutFormat)) {
        if (error) *error = QStringLiteral("\"%1\" is not a grid layout file.").arg(path);
        return false;
    }
    QuietScope quiet(m_view->quiet);
    QHeaderView* h = m_view->header();
    // Columns are matched by field name, so a layout survives a query that adds columns.
    std::vector<std::pair<int, int>> order;  // (saved order, logical column)
    // Keeps a column from being matched twice. If two columns are named "Name", the first saved
    // entry goes to the first and the second entry to the second.
    QSet<int> used;
    for (const QJsonValue& v : root.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject col = v.toObject();
        const QString field = col.value(QStringLiteral("field")).toString();
        int logical = -1;
        for (int c = 0; c < m_model->columns(); ++c) {
            if (!used.contains(c) &&
                m_model->source()->fieldName(c).compare(field, Qt::CaseInsensitive) == 0) {
                logical = c;
                break;
            }
        }
        // Saved columns that the present query lacks are skipped.
        if (logical < 0) continue;
        used.insert(logical);
        if (col.contains(QStringLiteral("caption"))) {
            m_model->column(logical).caption = col.value(QStringLiteral("caption")).toString();
        }
        h->resizeSection(logical,
                         col.value(QStringLiteral("width")).toInt(h->sectionSize(logical)));
        h->setSectionHidden(logical, col.value(QStringLiteral("hidden")).toBool());
        order.emplace_back(col.value(QStringLiteral("order")).toInt(logical), logical);
    }
    // Sorted by saved order; equal orders fall back to the logical column.
    std::sort(order.begin(), order.end());
    int visual = 0;
    // Matched columns fill the positions from the left and new ones end up behind them. With
    // columns A, B, C and a file that puts B before A but lacks C, B moves to 0, A then already
    // stands at 1, and C stays at 2.
    for (const auto& [saved, logical] : order) {
        (void)saved;
        const int from = h->visualIndex(logical);
        if (from != visual) h->moveSection(from, visual);
        ++visual;
    }
    emit m_model->headerDataChanged(Qt::Horizontal, 0, std::max(0, m_model->columns() - 1));
    const QJsonObject styles = root.value(QStringLiteral("styles")).toObject();
    // Styles are merged: a name in the file replaces the present style, and names missing from the
    // file are kept.
    for (auto it = styles.begin(); it != styles.end(); ++it) {
        const QJsonObject s = it.value().toObject();
        GridStyle style;
        style.foreColor = colorFromJson(s.value(QStringLiteral("fore")));
        style.backColor = colorFromJson(s.value(QStringLiteral("back")));
        if (s.contains(QStringLiteral("bold")))
            style.bold = s.value(QStringLiteral("bold")).toBool();
        if (s.contains(QStringLiteral("italic"))) {
            style.italic = s.value(QStringLiteral("italic")).toBool();
        }
        m_model->styles().insert(it.key(), style);
    }
    const int rowHeight = root.value(QStringLiteral("rowHeight")).toInt(m_delegate->rowHeight);
    if (rowHeight != m_delegate->rowHeight) setRowHeight(rowHeight);
    const QString group = root.value(QStringLiteral("group")).toString();
    // A group field that no longer exists gives 0, which removes the grouping. Comparing first
    // avoids a needless regrouping, which would expand collapsed groups.
    const int groupColumn = group.isEmpty() ? 0 : columnOfField(group);
    if (groupColumn != this->groupColumn()) setGroupColumn(groupColumn);
    updateGroupRows();
    m_model->invalidateFormats();
    return true;
}

// --- Printing ---------------------------------------------------------------------------------

void DataGrid::print(QPrinter* printer, const QString& title) {
    QPainter p(printer);
    if (!p.isActive()) return;
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    // Section widths are taken as pixels at 96 per inch. At 600 per inch the scale is 6.25, so a
    // column of 80 becomes 500 printer units.
    const double scale = printer->resolution() / 96.0;
    const QFont base = font();
    p.setFont(base);
    const double lineH = p.fontMetrics().height() * 1.4;

    QVector<int> cols;
    double totalW = 0;
    const QHeaderView* h = m_view->header();
    // Walks the visual order, so the print follows moved columns and leaves hidden ones out.
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical)) continue;
        cols << logical;
        totalW += h->sectionSize(logical) * scale;
    }
    // Columns shrink together to the page width but are not stretched. A total of 6000 on a page
    // of 4800 gives 0.8, so a column of 500 becomes 400; the font keeps its size and long text is
    // elided.
    const double fit = totalW > page.width() ? page.width() / totalW : 1.0;

    // Every row in display order, group rows included.
    QVector<QModelIndex> rows;
    // Reads two levels from the model and not from the view, so rows in collapsed groups are
    // printed too.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex top = m_model->index(r, 0);
        rows << top;
        for (int c = 0; c < m_model->rowCount(top); ++c) rows << m_model->index(c, 0, top);
    }

    int pageNo = 1;
    double y = 0;
    // Starts a page: sets y back to the top, leaves it just below the captions and restores the
    // base font for the rows.
    auto header = [&] {
        y = 0;
        if (!title.isEmpty()) {
            QFont tf = base;
            tf.setBold(true);
            tf.setPointSizeF(base.pointSizeF() * 1.3);
            p.setFont(tf);
            p.drawText(QRectF(0, y, page.width(), lineH * 1.3), Qt::AlignLeft | Qt::AlignVCenter,
                       title);
            y += lineH * 1.5;
        }
        QFont hf = base;
        hf.setBold(true);
        p.setFont(hf);
        double x = 0;
        for (int c : cols) {
            const double w = h->sectionSize(c) * scale * fit;
            p.fillRect(QRectF(x, y, w, lineH), QColor(224, 224, 224));
            p.drawText(QRectF(x + 4, y, w - 8, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                       m_model->column(c).caption);
            x += w;
        }
        y += lineH;
        p.setFont(base);
    };
    auto footer = [&] {
        p.drawText(QRectF(0, page.height() - lineH, page.width(), lineH), Qt::AlignCenter,
                   QString::number(pageNo));
    };
    header();
    for (const QModelIndex& rowIndex : rows) {
        // The last line of the page is kept for the page number. With a height of 100 and lines of
        // 10, a row at 80 still fits, while one at 90 starts a new page.
        if (y + lineH > page.height() - lineH) {
            footer();
            printer->newPage();
            ++pageNo;
            header();
        }
        double x = 0;
        if (m_model->isGroupRow(rowIndex)) {
            QFont gf = base;
            gf.setBold(true);
            p.setFont(gf);
            p.drawText(QRectF(4, y, page.width() - 8, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                       rowIndex.siblingAtColumn(0).data().toString());
            // Makes the line under a group row run across the whole page.
            x = page.width();
        }
        for (int c : cols) {
            if (m_model->isGroupRow(rowIndex)) break;
            const double w = h->sectionSize(c) * scale * fit;
            const QModelIndex cell = rowIndex.siblingAtColumn(c);
            const QVariant back = cell.data(Qt::BackgroundRole);
            if (back.canConvert<QColor>()) p.fillRect(QRectF(x, y, w, lineH), back.value<QColor>());
            const QVariant fore = cell.data(Qt::ForegroundRole);
            p.setPen(fore.canConvert<QColor>() ? fore.value<QColor>() : QColor(Qt::black));
            const QVariant f = cell.data(Qt::FontRole);
            p.setFont(f.canConvert<QFont>() ? f.value<QFont>() : base);
            QString text = cell.data(Qt::DisplayRole).toString();
            // A check box cannot be drawn as text, so its state replaces the cell's own text.
            if (cell.data(Qt::CheckStateRole).isValid()) {
                text = cell.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("[x]")
                                                                            : QStringLiteral("[ ]");
            }
            if (!text.isEmpty()) {
                p.drawText(QRectF(x + 4, y, w - 8, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                           p.fontMetrics().elidedText(text, Qt::ElideRight, int(w - 8)));
            }
            x += w;
        }
        p.setPen(QColor(200, 200, 200));
        p.drawLine(QPointF(0, y + lineH), QPointF(x > 0 ? x : page.width(), y + lineH));
        // A cell may have changed the pen and font; both are reset so that the next row, header or
        // footer does not inherit them.
        p.setPen(Qt::black);
        p.setFont(base);
        y += lineH;
    }
    // The loop writes a footer only when a page is full, so the last page gets its number here. An
    // empty grid still prints one page with captions.
    footer();
}

void DataGrid::printPreview(const QString& title, QWidget* parent) {
    QPrintPreviewDialog dialog(parent ? parent : this);
    dialog.setWindowTitle(title.isEmpty() ? QStringLiteral("Print Preview") : title);
    // The preview can ask for painting more than once, for example after a changed page setup, and
    // each request prints the grid's present state from the start.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this, title](QPrinter* printer) { print(printer, title); });
    dialog.exec();
}

}  // namespace brivon::ui
