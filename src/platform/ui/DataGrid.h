#pragma once
// The data grid every list window uses: rows of a query (bound, edits written back to the
// table by key) or rows the window hands over one at a time (unbound), with named styles, value
// lists and drop-down grids as editors, grouping, find, selection with bookmarks, a column
// layout file and printing.
//
// Positions count from 1, as the windows number their columns and rows; 0 means "none".
// A bookmark is the row's key value when the grid has a key column, else its position.
// UI thread only.

#include <QSqlDatabase>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <functional>

#include "platform/ui/GridModel.h"
#include "platform/ui/GridSource.h"

class QPrinter;

namespace brivon::ui {

struct GridSelectedRow {
    bool isGroupRow = false;
    int position = 0;  // 0 for a group row
    QVariant bookmark;
};

// Handed to the before-delete callback; setting `cancel` keeps every row.
struct GridDeleteRequest {
    QList<GridSelectedRow> rows;
    bool cancel = false;
};

class GridView;
class GridDelegate;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // --- Bound mode ---------------------------------------------------------------------
    // Shows the query's rows with fresh columns (captions are the field names).
    bool bind(const QSqlDatabase& db, const GridQuery& query, QString* error = nullptr);
    // Runs the same query again, keeping the columns' settings.
    bool requery(QString* error = nullptr);
    bool isBound() const;
    // Writes one column of the bound table for a row (the column need not be shown) and
    // re-reads that row.
    bool writeField(const QVariant& bookmark, const QString& tableField, const QVariant& value,
                    QString* error = nullptr);
    // Adds a row to the bound table (columns of that table -> values); answers its bookmark.
    QVariant addRow(const QVariantMap& tableValues, QString* error = nullptr);
    // Number of rows of the result (without reading them all).
    int rowCount() const;

    // --- Unbound mode -------------------------------------------------------------------
    void clearColumns();  // switches to unbound mode with no columns and no rows
    int addColumn(const QString& caption, const QString& key = {}, int widthPx = -1);
    void setRowCount(int rows);
    void setRowValues(UnboundGridSource::Provider provider);
    // Edits in an unbound grid go to the window; answering false refuses the value.
    void setCellWriter(UnboundGridSource::Writer writer);

    // --- Columns (position from 1) ------------------------------------------------------
    int columnCount() const;
    int columnOfField(const QString& fieldOrKey) const;  // 0 when there is none
    QString fieldName(int column) const;
    void setColumnCaption(int column, const QString& caption);
    QString columnCaption(int column) const;
    void setColumnWidth(int column, int widthPx);
    int columnWidth(int column) const;
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    void setColumnEditable(int column, bool editable);
    bool isColumnEditable(int column) const;
    void setColumnWordWrap(int column, bool wrap);
    void setColumnCheckBox(int column, bool checkBox);  // -1/0 shown and edited as a box
    void setColumnNumericSort(int column, bool numeric);
    void setColumnValueList(int column, const QVector<GridValueItem>& items);
    void clearColumnValueList(int column);
    // A drop-down grid as the column's editor: the cell stores the drop-down's `valueColumn`
    // and shows its `displayColumn` (both positions in the drop-down).
    void setColumnDropDown(int column, DataGrid* dropDown, int valueColumn, int displayColumn);
    void clearColumnDropDown(int column);
    void fitColumns();  // widths to the contents of the rows on screen

    // --- Rows and values ----------------------------------------------------------------
    QVariant value(int position, int column) const;
    QString text(int position, int column) const;  // as shown
    bool setValue(int position, int column, const QVariant& value, QString* error = nullptr);
    QVariant currentValue(int column) const;
    int currentPosition() const;  // 0 when there is no current row or it is a group row
    int currentColumn() const;
    bool currentRowIsGroup() const;
    void setCurrentPosition(int position, int column = 0);
    // First row whose column holds the value (numbers compare as numbers); 0 when none.
    int findRow(int column, const QVariant& value) const;
    // Finds and makes current; false when not found.
    bool moveToValue(int column, const QVariant& value);
    QVariant bookmark(int position) const;
    // 0 when the grid does not show the bookmark. Bound, neither reads pages (SqlGridSource);
    // cards reach rows by id through KeyedGrid.h.
    int positionOf(const QVariant& bookmark) const;
    void refreshRow(int position);
    // Re-reads the bookmark's row if the grid has read it; a row never read comes fresh anyway.
    void refreshBookmark(const QVariant& bookmark);
    void refreshAll();  // re-reads every row

    // --- Selection ----------------------------------------------------------------------
    void setMultiSelect(bool on);
    void setSelectCells(bool on);  // the current cell instead of whole rows
    QList<GridSelectedRow> selectedRows() const;
    void selectPosition(int position, bool add = false);
    void clearSelection();

    // --- Editing and deleting -----------------------------------------------------------
    void setEditable(bool on);
    bool isEditable() const;
    void setAllowDelete(bool on);  // the Delete key deletes the selected rows
    void setAllowAdd(bool on);     // the Insert key adds an empty row to the bound table
    void setBeforeDelete(std::function<void(GridDeleteRequest&)> callback);
    // Deletes the selected rows (bound: from the table) after the before-delete callback.
    // Answers the number of rows deleted.
    int deleteSelectedRows();

    // --- Grouping and sorting -----------------------------------------------------------
    void setGroupColumn(int column);  // 0: no grouping
    int groupColumn() const;
    void expandAllGroups();
    void collapseAllGroups();
    int groupCount() const;
    void sortByColumn(int column, Qt::SortOrder order = Qt::AscendingOrder);
    void setSortable(bool on);  // clicking a header sorts

    // --- Styles -------------------------------------------------------------------------
    void addStyle(const QString& name, const GridStyle& style);
    void removeStyle(const QString& name);
    void clearStyles();
    bool hasStyle(const QString& name) const;
    GridStyle style(const QString& name) const;
    QStringList styleNames() const;
    void setRowFormat(GridModel::RowFormatter formatter);
    void setImageList(const QVector<QIcon>& images);
    void setRowHeight(int px);
    void setGridLines(bool on);
    void setAlternatingRowColors(const QColor& odd, const QColor& even);
    void setHeaderColor(const QColor& color);
    void setHeaderHeight(int px);

    // --- Layout file and printing -------------------------------------------------------
    bool saveLayout(const QString& path, QString* error = nullptr) const;
    bool loadLayout(const QString& path, QString* error = nullptr);
    void print(QPrinter* printer, const QString& title = {});
    void printPreview(const QString& title = {}, QWidget* parent = nullptr);

    GridModel* gridModel() const { return m_model; }
    QTreeView* view() const;

signals:
    void clicked(int position, int column);
    void doubleClicked(int position, int column);
    void mousePressed(Qt::MouseButton button, int position, int column);
    void mouseReleased(Qt::MouseButton button, int position, int column);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    void currentRowChanged(int position);
    // Unbound: the bookmarks are the positions before the delete; the window drops those rows.
    void rowsDeleted(const QList<QVariant>& bookmarks);
    void rowAdded(const QVariant& bookmark);
    void columnLayoutChanged();  // a column was moved or resized by the user
    void writeFailed(const QString& message);

private:
    friend class GridView;
    void installSource(std::unique_ptr<GridSource> source, bool freshColumns);
    bool validColumn(int column) const { return column >= 1 && column <= columnCount(); }
    void afterRegroup();
    void updateGroupRows();
    void handleKey(class QKeyEvent* event, bool* consumed);
    void positionAt(const QPoint& viewportPos, int* position, int* column) const;

    GridModel* m_model;
    GridView* m_view;
    GridDelegate* m_delegate;
    std::function<void(GridDeleteRequest&)> m_beforeDelete;
    bool m_allowDelete = false;
    bool m_allowAdd = false;
    QSqlDatabase m_db;
    QTimer m_layoutTimer;
    QByteArray m_headerState;
    bool m_keepHeader = false;
};

}  // namespace brivon::ui
