#pragma once
// Where a data grid's rows come from: a query on a database (bound) or the window that owns the
// grid (unbound). Rows and columns here count from 0; the grid's public API counts from 1.
// UI thread only.

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

namespace brivon::ui {

// What a bound grid shows and where its edits go. The SELECT takes its values only through named
// binds; edits and deletes write `updateTable` by `keyField`.
struct GridQuery {
    QString sql;
    QVariantMap binds;               // ":name" -> value
    QString updateTable;             // empty: the grid is read-only
    QString keyField;                // result column that identifies a row (e.g. "AUID")
    QHash<QString, QString> fields;  // result column -> column of updateTable, where they differ
};

class GridSource {
public:
    virtual ~GridSource() = default;
    virtual int columnCount() const = 0;
    virtual QString fieldName(int column) const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) = 0;
    virtual bool setValue(int row, int column, const QVariant& value, QString* error) = 0;
    virtual bool canEdit() const = 0;
    // Identifies a row across refreshes: the key value when there is one, else the row number.
    virtual QVariant bookmark(int row) = 0;
    virtual int rowOfBookmark(const QVariant& bookmark) = 0;
    virtual bool refreshRow(int row, QString* error) = 0;
    virtual bool reload(QString* error) = 0;
    virtual bool deleteRow(int row, QString* error) = 0;
    virtual bool sort(int column, Qt::SortOrder order, bool numeric, QString* error) = 0;
};

// Rows read a page at a time with LIMIT/OFFSET, so no statement stays open between reads (an
// open read would hold the database's shared lock against every writer) and a large result
// scrolls without being read in full.
class SqlGridSource final : public GridSource {
public:
    SqlGridSource(const QSqlDatabase& db, GridQuery query);
    bool open(QString* error);

    int columnCount() const override { return int(m_fields.size()); }
    QString fieldName(int column) const override;
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int column) override;
    bool setValue(int row, int column, const QVariant& value, QString* error) override;
    bool canEdit() const override { return !m_query.updateTable.isEmpty() && keyColumn() >= 0; }
    QVariant bookmark(int row) override;
    int rowOfBookmark(const QVariant& bookmark) override;
    bool refreshRow(int row, QString* error) override;
    bool reload(QString* error) override;
    bool deleteRow(int row, QString* error) override;
    bool sort(int column, Qt::SortOrder order, bool numeric, QString* error) override;

    // Writes one column of updateTable for the row with this key (the column need not be shown).
    bool writeField(const QVariant& key, const QString& tableField, const QVariant& value,
                    QString* error);
    // Adds a row to updateTable and appends it to the grid; answers its key.
    QVariant insertRow(const QVariantMap& tableValues, QString* error);
    int keyColumn() const;
    const GridQuery& query() const { return m_query; }

    static constexpr int kPageRows = 500;

private:
    QString wrapped() const;
    QString tableField(int column) const;
    bool loadPage(int row);
    std::optional<QVector<QVariant>> readByKey(const QVariant& key, QString* error);
    void bindAll(class QSqlQuery& q) const;

    QSqlDatabase m_db;
    GridQuery m_query;
    QStringList m_fields;
    QString m_orderBy;
    std::vector<std::optional<QVector<QVariant>>> m_rows;
};

// Values that an unbound grid's window hands over for one row.
class GridRowValues {
public:
    explicit GridRowValues(int columns) : m_values(columns) {}
    void set(int column, const QVariant& value) {  // column from 1
        if (column >= 1 && column <= m_values.size()) m_values[column - 1] = value;
    }
    QVector<QVariant>& values() { return m_values; }

private:
    QVector<QVariant> m_values;
};

class UnboundGridSource final : public GridSource {
public:
    using Provider = std::function<void(int position, GridRowValues& values)>;
    using Writer = std::function<bool(int position, int column, const QVariant& value)>;

    struct Column {
        QString caption;
        QString key;
    };
    QVector<Column> columns;
    Provider provider;
    Writer writer;

    void setRowCount(int rows);
    void invalidate() { m_cache.clear(); }
    void invalidateRow(int row) { m_cache.remove(row); }

    int columnCount() const override { return int(columns.size()); }
    QString fieldName(int column) const override;
    int rowCount() const override { return m_rowCount; }
    QVariant value(int row, int column) override;
    bool setValue(int row, int column, const QVariant& value, QString* error) override;
    bool canEdit() const override { return bool(writer); }
    QVariant bookmark(int row) override { return row + 1; }
    int rowOfBookmark(const QVariant& bookmark) override;
    bool refreshRow(int row, QString*) override {
        invalidateRow(row);
        return true;
    }
    bool reload(QString*) override {
        invalidate();
        return true;
    }
    bool deleteRow(int row, QString* error) override;
    bool sort(int, Qt::SortOrder, bool, QString*) override { return false; }

private:
    int m_rowCount = 0;
    QHash<int, QVector<QVariant>> m_cache;
};

}  // namespace brivon::ui
