#pragma once
// The item model behind a DataGrid: the source's rows, flat or under group rows, with each
// column's display (value lists, drop-down texts, check boxes) and the named styles that the
// window's row-format callback chooses. UI thread only.

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/GridSource.h"

namespace brivon::ui {

class DataGrid;

struct GridStyle {
    QColor foreColor;  // invalid: the grid's own
    QColor backColor;  // invalid: the grid's own
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> strikeOut{};  // after the four that callers list
};

struct GridValueItem {
    QVariant value;
    QString text;
};

// Handed to the row-format callback for each row before it is drawn. Columns count from 1.
class GridRowFormat {
public:
    GridRowFormat(GridSource* source, int row) : m_source(source), m_row(row) {}
    int position() const { return m_row + 1; }
    QVariant value(int column) const { return m_source->value(m_row, column - 1); }
    void setRowStyle(const QString& style) { m_rowStyle = style; }
    void setCellStyle(int column, const QString& style) { m_cellStyles.insert(column - 1, style); }
    // An image of the grid's image list (from 1) drawn at the start of the cell; 0 for none.
    void setCellImage(int column, int image) { m_cellImages.insert(column - 1, image); }
    // The text the cell shows in place of its value (and of its value list's text).
    void setCellText(int column, const QString& text) { m_cellTexts.insert(column - 1, text); }

private:
    friend class GridModel;
    GridSource* m_source;
    int m_row;
    QString m_rowStyle;
    QHash<int, QString> m_cellStyles;
    QHash<int, int> m_cellImages;
    QHash<int, QString> m_cellTexts;
};

class GridModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    using RowFormatter = std::function<void(GridRowFormat&)>;

    struct Column {
        QString caption;
        bool editable = true;
        bool wordWrap = false;
        bool checkBox = false;
        bool numericSort = false;
        QVector<GridValueItem> valueList;
        QPointer<DataGrid> dropDown;
        int dropValueColumn = 0;
        int dropDisplayColumn = 0;
        mutable QHash<QString, QString> lookup;
        mutable quint64 lookupGeneration = ~quint64(0);
    };

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // Replaces the rows; fresh columns (captions = field names) when `freshColumns`.
    void setSource(std::unique_ptr<GridSource> source, bool freshColumns);
    GridSource* source() const { return m_source.get(); }
    SqlGridSource* sqlSource() const;
    UnboundGridSource* unboundSource() const;

    int columns() const { return int(m_columns.size()); }
    Column& column(int c) { return m_columns[c]; }
    const Column& column(int c) const { return m_columns[c]; }
    void columnChanged(int c);
    void addColumnSetting(const QString& caption);
    void syncColumnsToSource();

    // Styles and formatting.
    QHash<QString, GridStyle>& styles() { return m_styles; }
    void setRowFormatter(RowFormatter f);
    void invalidateFormats();
    void setEditable(bool on) { m_editable = on; }
    bool editable() const { return m_editable; }
    void setBaseFont(const QFont& font) { m_font = font; }
    void setAlternatingColors(const QColor& odd, const QColor& even);
    void setImages(const QVector<QIcon>& images) { m_images = images; }

    // Rows.
    int sourceRow(const QModelIndex& index) const;  // -1 for a group row
    QModelIndex indexOfSourceRow(int row, int column) const;
    bool isGroupRow(const QModelIndex& index) const;
    int groupCount() const { return int(m_groups.size()); }
    void setGroupColumn(int column);
    int groupColumn() const { return m_groupColumn; }
    void refreshSourceRow(int row);
    void reloadAll();
    void resetView();
    // Deletes the rows (bound: from the table) and answers those that went.
    QList<int> removeSourceRows(QList<int> rows, QString* error);
    bool writeCell(int row, int column, const QVariant& value, QString* error);
    void appendedSourceRow();
    QString displayText(int row, int column) const;
    quint64 generation() const { return m_generation; }

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    void writeFailed(const QString& message);
    void regrouped();

private:
    struct Format {
        QString rowStyle;
        QHash<int, QString> cellStyles;
        QHash<int, int> cellImages;
        QHash<int, QString> cellTexts;
    };
    struct Group {
        QVariant value;
        QString text;
        std::vector<int> rows;
    };
    const Format& formatOf(int row) const;
    GridStyle resolvedStyle(int row, int column) const;
    void buildGroups();

    std::unique_ptr<GridSource> m_source;
    QVector<Column> m_columns;
    QHash<QString, GridStyle> m_styles;
    RowFormatter m_formatter;
    mutable QHash<int, Format> m_formats;
    bool m_editable = false;
    QFont m_font;
    QColor m_oddColor, m_evenColor;
    QVector<QIcon> m_images;
    int m_groupColumn = -1;
    std::vector<Group> m_groups;
    std::vector<std::pair<int, int>> m_groupOfRow;  // source row -> (group, index in group)
    quint64 m_generation = 0;
};

}  // namespace brivon::ui
