/*
 * Presents a GridSource to Qt views as a flat table or as a two-level tree of groups and rows.
 * Most work is done in source row numbers: sourceRow() and indexOfSourceRow() translate between
 * them and model indexes, and data() passes the number on to displayText() and resolvedStyle().
 * Formatter results are cached by row number in m_formats, so operations that renumber rows have
 * to clear that cache, and do so before buildGroups() reads display texts again. m_generation lets
 * a column of another grid that looks up texts here notice that its copy is out of date.
 */
#include "platform/ui/GridModel.h"

#include <QCollator>
#include <algorithm>

#include "platform/ui/DataGrid.h"

namespace brivon::ui {

namespace {

// Text that parses as a number counts too, so "12" is numeric while an empty string is not. out is
// written only on success.
bool numeric(const QVariant& v, double* out) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && out) *out = d;
    return ok;
}

// Also serves as the key for value lists and drop-down lookups, so equal values of different types
// must give equal text: integer 3 and double 3.0 both become "3". Fifteen digits hide binary
// rounding, so 0.1 + 0.2 gives "0.3". Null and invalid values become the empty string.
QString plainText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

}  // namespace

GridModel::GridModel(QObject* parent) : QAbstractItemModel(parent) {}
GridModel::~GridModel() = default;

// Null when there is no source or it is of another kind; the same holds for unboundSource().
SqlGridSource* GridModel::sqlSource() const { return dynamic_cast<SqlGridSource*>(m_source.get()); }

UnboundGridSource* GridModel::unboundSource() const {
    return dynamic_cast<UnboundGridSource*>(m_source.get());
}

void GridModel::setSource(std::unique_ptr<GridSource> source, bool freshColumns) {
    beginResetModel();
    m_source = std::move(source);
    if (freshColumns) m_columns.clear();
    // Columns must fit the new source before the group column is checked against their number and
    // before buildGroups() asks for display texts. Without freshColumns, existing settings stay
    // with their position, whatever field now stands there.
    syncColumnsToSource();
    m_formats.clear();
    m_groupColumn = m_groupColumn < columns() ? m_groupColumn : -1;
    buildGroups();
    ++m_generation;
    endResetModel();
    // Sent after the reset has ended, so listeners can already use the new indexes.
    emit regrouped();
}

// Trims or extends at the right end only. With 5 settings and a source of 3 columns, the last 2
// go; with 2 settings, the third is added with its field name as caption, and the first two keep
// theirs.
void GridModel::syncColumnsToSource() {
    const int n = m_source ? m_source->columnCount() : 0;
    while (m_columns.size() > n) m_columns.removeLast();
    while (m_columns.size() < n) {
        Column c;
        c.caption = m_source->fieldName(int(m_columns.size()));
        m_columns.append(c);
    }
}

void GridModel::addColumnSetting(const QString& caption) {
    Column c;
    c.caption = caption;
    m_columns.append(c);
}

void GridModel::columnChanged(int c) {
    ++m_generation;
    emit headerDataChanged(Qt::Horizontal, c, c);
    const int rows = rowCount();
    if (rows > 0) emit dataChanged(index(0, c), index(rows - 1, c));
}

void GridModel::setRowFormatter(RowFormatter f) {
    m_formatter = std::move(f);
    invalidateFormats();
}

// Needed whenever something the formatter depends on changes outside the model, since a cached row
// is not formatted again by itself.
void GridModel::invalidateFormats() {
    m_formats.clear();
    ++m_generation;
    const int rows = rowCount();
    if (rows > 0 && columns() > 0) emit dataChanged(index(0, 0), index(rows - 1, columns() - 1));
}

void GridModel::setAlternatingColors(const QColor& odd, const QColor& even) {
    m_oddColor = odd;
    m_evenColor = even;
    invalidateFormats();
}

// Runs the formatter at most once per row until the entry is dropped. Its column numbers were
// already lowered to count from 0 by GridRowFormat. The reference points into m_formats, so it
// must not be held across another call that may insert or clear entries.
const GridModel::Format& GridModel::formatOf(int row) const {
    auto it = m_formats.find(row);
    if (it != m_formats.end()) return *it;
    Format f;
    if (m_formatter && m_source) {
        GridRowFormat rf(m_source.get(), row);
        m_formatter(rf);
        f.rowStyle = rf.m_rowStyle;
        f.cellStyles = rf.m_cellStyles;
        f.cellImages = rf.m_cellImages;
        f.cellTexts = rf.m_cellTexts;
    }
    return *m_formats.insert(row, f);
}

GridStyle GridModel::resolvedStyle(int row, int column) const {
    GridStyle out;
    // Row 0 is the first row and so takes the odd colour. Parity follows the source row number,
    // not the position inside a group.
    if (row % 2 == 0 && m_oddColor.isValid()) out.backColor = m_oddColor;
    if (row % 2 == 1 && m_evenColor.isValid()) out.backColor = m_evenColor;
    const Format& f = formatOf(row);
    auto apply = [&](const QString& name) {
        auto it = m_styles.constFind(name);
        if (name.isEmpty() || it == m_styles.cend()) return;
        if (it->foreColor.isValid()) out.foreColor = it->foreColor;
        if (it->backColor.isValid()) out.backColor = it->backColor;
        if (it->bold) out.bold = it->bold;
        if (it->italic) out.italic = it->italic;
        if (it->strikeOut) out.strikeOut = it->strikeOut;
    };
    // Later layers win attribute by attribute: alternating colour, then row style, then cell
    // style. A row style with a red background and a cell style that sets only bold give bold on
    // red. An unset attribute leaves the earlier layer alone, while bold set to false switches it
    // off. Names without a registered style are ignored.
    apply(f.rowStyle);
    apply(f.cellStyles.value(column));
    return out;
}

// The first rule that applies decides: check box columns show no text, then come the formatter's
// text, the value list, the drop-down grid and finally the plain value. Grouping uses this text as
// well.
QString GridModel::displayText(int row, int column) const {
    if (!m_source || column < 0 || column >= columns()) return {};
    const QVariant raw = m_source->value(row, column);
    const Column& c = m_columns[column];
    if (c.checkBox) return {};
    if (m_formatter) {
        const Format& f = formatOf(row);
        auto text = f.cellTexts.constFind(column);
        if (text != f.cellTexts.cend()) return *text;
    }
    if (!c.valueList.isEmpty()) {
        const QString key = plainText(raw);
        for (const auto& item : c.valueList) {
            if (plainText(item.value) == key) return item.text;
        }
        // A value missing from the list shows as itself; the drop-down lookup below falls back the
        // same way.
        return key;
    }
    // The pointer turns null when the other grid is destroyed, and the column then shows its plain
    // value.
    if (c.dropDown) {
        GridModel* dm = c.dropDown->gridModel();
        // The lookup is copied once per generation of the other model, not per cell. The initial
        // generation is the largest possible number, so the first use fills it. If two rows share
        // a key, the later row's text wins.
        if (c.lookupGeneration != dm->generation()) {
            c.lookup.clear();
            GridSource* ds = dm->source();
            for (int r = 0; ds && r < ds->rowCount(); ++r) {
                c.lookup.insert(plainText(ds->value(r, c.dropValueColumn)),
                                plainText(ds->value(r, c.dropDisplayColumn)));
            }
            c.lookupGeneration = dm->generation();
        }
        const QString key = plainText(raw);
        return c.lookup.value(key, key);
    }
    return plainText(raw);
}

// ---------------------------------------------------------------------------------------------
// Rows under groups: a top-level index with internal id 0 is a group row (or, ungrouped, a
// source row); a child's internal id is its group's number plus one.

void GridModel::buildGroups() {
    m_groups.clear();
    m_groupOfRow.clear();
    if (m_groupColumn < 0 || !m_source) return;
    QHash<QString, int> byText;
    const int rows = m_source->rowCount();
    m_groupOfRow.resize(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        const QString text = displayText(r, m_groupColumn);
        // Rows belong together when their display texts are equal, even if the stored values
        // differ. The group keeps the value of its first row, which is used for ordering.
        auto it = byText.find(text);
        if (it == byText.end()) {
            it = byText.insert(text, int(m_groups.size()));
            m_groups.push_back({m_source->value(r, m_groupColumn), text, {}});
        }
        m_groups[size_t(*it)].rows.push_back(r);
    }
    QCollator collator;
    collator.setNumericMode(true);
    // Two numeric values compare as numbers, so 9 comes before 10. Otherwise the texts are
    // compared with digit runs read as numbers, so "Item 2" comes before "Item 10".
    std::stable_sort(m_groups.begin(), m_groups.end(), [&](const Group& a, const Group& b) {
        double x = 0, y = 0;
        if (numeric(a.value, &x) && numeric(b.value, &y)) return x < y;
        return collator.compare(a.text, b.text) < 0;
    });
    // Sorting has changed the group numbers, so the reverse map can only be built now; the numbers
    // in byText no longer hold.
    for (size_t g = 0; g < m_groups.size(); ++g) {
        for (size_t i = 0; i < m_groups[g].rows.size(); ++i) {
            m_groupOfRow[size_t(m_groups[g].rows[i])] = {int(g), int(i)};
        }
    }
}

void GridModel::setGroupColumn(int column) {
    beginResetModel();
    // Any column out of range, such as -1, turns grouping off.
    m_groupColumn = column >= 0 && column < columns() ? column : -1;
    buildGroups();
    ++m_generation;
    endResetModel();
    emit regrouped();
}

// Rebuilds groups and formats from the rows the source holds now; unlike reloadAll(), it does not
// ask the source to read them again.
void GridModel::resetView() {
    beginResetModel();
    m_formats.clear();
    buildGroups();
    ++m_generation;
    endResetModel();
    emit regrouped();
}

int GridModel::sourceRow(const QModelIndex& index) const {
    if (!index.isValid() || !m_source) return -1;
    if (m_groupColumn < 0) return index.row();
    if (index.internalId() == 0) return -1;
    // Internal id 1 with row 2 means the third row of group 0, and the answer is the source row
    // stored there.
    const auto& g = m_groups[size_t(index.internalId() - 1)];
    return index.row() < int(g.rows.size()) ? g.rows[size_t(index.row())] : -1;
}

bool GridModel::isGroupRow(const QModelIndex& index) const {
    // Flat rows also carry id 0, so the id alone does not tell a group row.
    return index.isValid() && m_groupColumn >= 0 && index.internalId() == 0;
}

// The inverse of sourceRow(). A row outside the source gives an invalid index.
QModelIndex GridModel::indexOfSourceRow(int row, int column) const {
    if (!m_source || row < 0 || row >= m_source->rowCount()) return {};
    if (m_groupColumn < 0) return createIndex(row, column, quintptr(0));
    const auto [g, i] = m_groupOfRow[size_t(row)];
    return createIndex(i, column, quintptr(g + 1));
}

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columns()) return {};
    if (!parent.isValid()) {
        if (row >= rowCount()) return {};
        return createIndex(row, column, quintptr(0));
    }
    if (m_groupColumn < 0 || parent.internalId() != 0) return {};
    if (parent.row() >= int(m_groups.size()) ||
        row >= int(m_groups[size_t(parent.row())].rows.size())) {
        return {};
    }
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex GridModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || m_groupColumn < 0 || child.internalId() == 0) return {};
    // Parents are given in column 0, the only column for which rowCount() reports children.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (!m_source) return 0;
    if (m_groupColumn < 0) return parent.isValid() ? 0 : m_source->rowCount();
    if (!parent.isValid()) return int(m_groups.size());
    if (parent.internalId() != 0 || parent.column() != 0) return 0;
    return int(m_groups[size_t(parent.row())].rows.size());
}

int GridModel::columnCount(const QModelIndex&) const { return columns(); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_source) return {};
    if (isGroupRow(index)) {
        const Group& g = m_groups[size_t(index.row())];
        if (role == Qt::DisplayRole && index.column() == 0) {
            // Reads like "City: Oslo (3)", with the number of rows in the group at the end.
            return QStringLiteral("%1: %2 (%3)")
                .arg(m_columns[m_groupColumn].caption, g.text)
                .arg(g.rows.size());
        }
        if (role == Qt::FontRole) {
            QFont f = m_font;
            f.setBold(true);
            return f;
        }
        return {};
    }
    const int row = sourceRow(index);
    const int col = index.column();
    if (row < 0) return {};
    const Column& c = m_columns[col];
    switch (role) {
        case Qt::DisplayRole:
            return displayText(row, col);
        case Qt::EditRole:
            // Editors receive the stored value, not the text a value list or formatter shows.
            return m_source->value(row, col);
        case Qt::CheckStateRole: {
            if (!c.checkBox) return {};
            // Any non-zero number is checked, so -1 and 1 look alike. Null, or text that is not a
            // number, converts to 0 and is unchecked.
            return m_source->value(row, col).toDouble() != 0 ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::ForegroundRole: {
            const GridStyle s = resolvedStyle(row, col);
            return s.foreColor.isValid() ? QVariant(s.foreColor) : QVariant();
        }
        case Qt::BackgroundRole: {
            const GridStyle s = resolvedStyle(row, col);
            return s.backColor.isValid() ? QVariant(s.backColor) : QVariant();
        }
        case Qt::FontRole: {
            const GridStyle s = resolvedStyle(row, col);
            // Without a font attribute nothing is returned, so the view uses its own font instead
            // of a copy of m_font.
            if (!s.bold && !s.italic && !s.strikeOut) return {};
            QFont f = m_font;
            if (s.bold) f.setBold(*s.bold);
            if (s.italic) f.setItalic(*s.italic);
            if (s.strikeOut) f.setStrikeOut(*s.strikeOut);
            return f;
        }
        case Qt::DecorationRole: {
            const int image = formatOf(row).cellImages.value(col);
            // Image numbers count from 1. A cell without an entry yields 0 and so shows none, as
            // does a number beyond the list.
            return image >= 1 && image <= m_images.size() ? QVariant(m_images[image - 1])
                                                          : QVariant();
        }
        default:
            return {};
    }
}

// Needs a source. A refused write leaves formats, groups and generation as they were.
bool GridModel::writeCell(int row, int column, const QVariant& value, QString* error) {
    if (!m_source->setValue(row, column, value, error)) return false;
    m_formats.remove(row);
    ++m_generation;
    // A new value in the group column can move the row to another group, or open or empty one, so
    // the groups are rebuilt. Otherwise the whole row is announced, since the formatter may style
    // any cell by the one that changed.
    if (column == m_groupColumn) {
        resetView();
    } else {
        emit dataChanged(indexOfSourceRow(row, 0), indexOfSourceRow(row, columns() - 1));
    }
    return true;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int row = sourceRow(index);
    // Group rows, and a model without a source, end here, so writeCell() always has a source when
    // called from this method.
    if (row < 0) return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole) {
        // Stored as the files hold booleans: -1 and 0.
        v = value.toInt() == Qt::Checked ? -1 : 0;
    } else if (role != Qt::EditRole) {
        return false;
    }
    QString error;
    if (!writeCell(row, index.column(), v, &error)) {
        emit writeFailed(error);
        return false;
    }
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isGroupRow(index)) return f;
    // A data row holds no rows (only group rows do): the view need not ask each one whether it
    // is expanded as it lays out the rows.
    f |= Qt::ItemNeverHasChildren;
    const Column& c = m_columns[index.column()];
    const bool canEdit = m_editable && c.editable && m_source && m_source->canEdit();
    // A check box column is never marked editable, so the view offers the box instead of a text
    // editor.
    if (c.checkBox) {
        if (canEdit) f |= Qt::ItemIsUserCheckable;
    } else if (canEdit) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns()) return {};
    if (role == Qt::DisplayRole) return m_columns[section].caption;
    return {};
}

void GridModel::sort(int column, Qt::SortOrder order) {
    if (!m_source || column < 0 || column >= columns()) return;
    beginResetModel();
    QString error;
    // The source reorders its own rows. Under grouping this decides the order inside each group,
    // while the groups keep the ascending order of buildGroups() even for a descending sort.
    m_source->sort(column, order, m_columns[column].numericSort, &error);
    m_formats.clear();
    buildGroups();
    ++m_generation;
    endResetModel();
    emit regrouped();
}

void GridModel::refreshSourceRow(int row) {
    QString error;
    m_source->refreshRow(row, &error);
    m_formats.remove(row);
    ++m_generation;
    const QModelIndex first = indexOfSourceRow(row, 0);
    // The index is invalid if the source no longer has this row, and then nothing is announced.
    if (first.isValid()) emit dataChanged(first, indexOfSourceRow(row, columns() - 1));
}

void GridModel::reloadAll() {
    // The reset is opened before the source reloads, because the number of rows may change and old
    // indexes must not outlive it.
    beginResetModel();
    QString error;
    if (m_source) m_source->reload(&error);
    m_formats.clear();
    buildGroups();
    ++m_generation;
    endResetModel();
    emit regrouped();
}

QList<int> GridModel::removeSourceRows(QList<int> rows, QString* error) {
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // A repeated number would otherwise delete the neighbour that moved into its place. Rows 2, 5,
    // 2 are handled as 5, then 2.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<int> removed;
    const bool flat = m_groupColumn < 0;
    // Groups store source row numbers, which go stale with the first deletion, so the grouped case
    // is one reset around the whole loop. Flat rows are announced singly, which lets views keep
    // their state.
    if (!flat) beginResetModel();
    // From the last row up, so that the rows still to go keep their numbers.
    for (int row : rows) {
        if (flat) beginRemoveRows({}, row, row);
        const bool ok = m_source->deleteRow(row, error);
        if (flat) endRemoveRows();
        // Stops at the first failure. If 5 was deleted and 2 is refused, the answer is just 5.
        if (!ok) break;
        removed << row;
    }
    m_formats.clear();
    ++m_generation;
    if (flat && removed.size() < rows.size()) {
        resetView();  // the failed row was announced as removed
    } else if (!flat) {
        buildGroups();
        endResetModel();
        emit regrouped();
    }
    return removed;
}

// Call after the source has taken the new row as its last one. With 5 rows now present, row 4 is
// announced. Under grouping the row may belong anywhere or open a new group, so everything is
// rebuilt.
void GridModel::appendedSourceRow() {
    if (m_groupColumn >= 0) {
        resetView();
        return;
    }
    const int row = m_source->rowCount() - 1;
    beginInsertRows({}, row, row);
    endInsertRows();
}

}  // namespace brivon::ui
