#pragma once
// Where a data grid's rows come from: a query on a database (bound) or the window that owns the
// grid (unbound). Rows and columns here count from 0; the grid's public API counts from 1.
// UI thread only.

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace brivon::ui {

// How the grid's find compares a cell with the wanted value: numbers compare as numbers when
// either side is not text and both read as numbers, everything else as exact text (case and
// accents count); an empty cell matches only an empty value.
bool gridValuesMatch(const QVariant& cell, const QVariant& wanted);

// What a bound grid shows and where its edits go. The SELECT takes its values only through named
// binds; edits and deletes write `updateTable` by `keyField`.
struct GridQuery {
    QString sql;
    // The same rows as `sql` (its binds, no order), as the database counts them faster than it
    // reads them in order; empty: `sql` is counted.
    QString countSql;
    // A statement whose one value is the number of rows of `sql` (its binds), where the database
    // tells it without reading them (counts it keeps of a whole table, and of few rows); empty:
    // the rows are counted. Places in the result are then counted from its nearer end.
    QString totalSql;
    // The same rows and columns as `sql` (its binds, no order), read without a join that a count
    // does not need: the counts of parts of the result read it (SQLite keeps a LEFT JOIN in an
    // aggregate and looks up a row of it for every row counted). Empty: they read `sql`.
    QString countBody;
    QVariantMap binds;               // ":name" -> value
    QString updateTable;             // empty: the grid is read-only
    QString keyField;                // result column that identifies a row (e.g. "AUID")
    QHash<QString, QString> fields;  // result column -> column of updateTable, where they differ
};

class RowWalk;
class GridStatements;
class GridStatement;

// The rows of a bound grid by place, unread ones empty, held a block of places at a time: a
// result of a million rows costs a pointer for each block until its rows are read, not a slot for
// each row that the memory must give (and the system map) at every reload.
class GridRows {
public:
    using Row = std::optional<QVector<QVariant>>;
    static constexpr size_t kBlock = 256;

    size_t size() const { return m_size; }
    // The row at a place; an empty one where its block holds nothing.
    const Row& operator[](size_t place) const {
        const auto& block = m_blocks[place / kBlock];
        return block ? (*block)[place % kBlock] : kUnread;
    }
    // The row at a place, to be written.
    Row& slot(size_t place);
    void clear() {
        m_blocks.clear();
        m_size = 0;
    }
    // Every place unread, as many as before.
    void forgetAll() {
        for (auto& block : m_blocks) block.reset();
    }
    // Places from `size` on hold nothing; new ones are unread.
    void resize(size_t size);
    // The rows after a place move up one.
    void erase(size_t place);
    void push_back(Row row) {
        resize(m_size + 1);
        if (row) slot(m_size - 1) = std::move(row);
    }

private:
    using Block = std::array<Row, kBlock>;
    static const Row kUnread;
    std::vector<std::unique_ptr<Block>> m_blocks;
    size_t m_size = 0;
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
    // The row of a bookmark among the rows already read, -1 when it has not been read (a row
    // that was never read holds nothing to refresh).
    virtual int rowOfReadBookmark(const QVariant& bookmark) { return rowOfBookmark(bookmark); }
    // Reads the rows not read yet among `rows` at once, where reading them one by one would cost
    // a statement each (a selection spread over a long list).
    virtual void prefetchRows(const QList<int>& rows) { (void)rows; }
    // First row whose column matches (gridValuesMatch), -1 when none. This default reads every
    // row.
    virtual int findRow(int column, const QVariant& wanted);
    virtual bool refreshRow(int row, QString* error) = 0;
    virtual bool reload(QString* error) = 0;
    virtual bool deleteRow(int row, QString* error) = 0;
    virtual bool sort(int column, Qt::SortOrder order, bool numeric, QString* error) = 0;
};

// Rows read a page at a time, so no statement stays open between reads (an open read would hold
// the database's shared lock against every writer) and a large result scrolls without being read
// in full. Where the grid's order is columns of the result, all ascending, a page next to a row
// the grid knows (read, or placed by a lookup) is read by key: the rows after (or before) that
// row's order values, which an index of those columns finds at once; other pages are read with
// LIMIT/OFFSET.
//
// The grid pages in a total order: the query's own trailing ORDER BY (or a sort by a column)
// with the key after it, so that every row has one place from page to page. Lookups by key and
// finds never read pages: a key -> row map fills as rows are read and answers what the grid
// shows; a key it does not hold is looked up in the database (its row, then the number of rows
// before it in the grid's order), and a find asks the database for the first matching row in
// that order, checking each candidate with gridValuesMatch. Those answers are what a page read
// now would show, so a row the grid has already read elsewhere is never answered from the
// database. A query whose order cannot be taken over (an ORDER BY of expressions or of a table's
// column, a LIMIT, no key) keeps walking the page statement once over its rows. Rows appended by
// insertRow follow the result's rows until the next reload, as they do on screen.
class SqlGridSource final : public GridSource {
public:
    SqlGridSource(const QSqlDatabase& db, GridQuery query);
    ~SqlGridSource() override;
    // Runs the statements `other` keeps prepared on the same connection instead of preparing
    // them again: a requery runs the same texts, a new filter or order other ones. Before open.
    void shareStatements(const SqlGridSource& other);
    bool open(QString* error);

    int columnCount() const override { return int(m_fields.size()); }
    QString fieldName(int column) const override;
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int column) override;
    bool setValue(int row, int column, const QVariant& value, QString* error) override;
    bool canEdit() const override { return !m_query.updateTable.isEmpty() && keyColumn() >= 0; }
    QVariant bookmark(int row) override;
    int rowOfBookmark(const QVariant& bookmark) override;
    int rowOfReadBookmark(const QVariant& bookmark) override;
    void prefetchRows(const QList<int>& rows) override;
    int findRow(int column, const QVariant& wanted) override;
    bool refreshRow(int row, QString* error) override;
    bool reload(QString* error) override;
    bool deleteRow(int row, QString* error) override;
    bool sort(int column, Qt::SortOrder order, bool numeric, QString* error) override;

    bool isRowRead(int row) const {
        return row >= 0 && row < rowCount() && m_rows[size_t(row)].has_value();
    }

    // Writes one column of updateTable for the row with this key (the column need not be shown).
    bool writeField(const QVariant& key, const QString& tableField, const QVariant& value,
                    QString* error);
    // Adds a row to updateTable and appends it to the grid; answers its key.
    QVariant insertRow(const QVariantMap& tableValues, QString* error);
    int keyColumn() const;
    const GridQuery& query() const { return m_query; }

    static constexpr int kPageRows = 100;
    // The most rows whose keys a reload that reads while it counts maps.
    static constexpr int kMappedRows = 250000;
    // Results from this size on guess which end of the order a place is nearer before counting.
    static constexpr int kSampledRows = 4000;
    static constexpr int kSamples = 32;
    // Results counted at this size or more are counted again by milestones at a requery.
    static constexpr int kMilestoneRows = 50000;

private:
    struct FindTest;
    // One term of the grid's order: an expression over the result's columns.
    struct OrderTerm {
        QString sql;
        bool descending = false;
        bool nullsLast = false;  // SQLite's default: NULLs sort as the smallest value
    };
    void takeOverOrder();
    void nameColumns();
    bool pageNeedsSort();
    bool countKeepsJoin();
    void setOrder(QVector<OrderTerm> terms);
    // The grid's order as ORDER BY terms; `reversed` gives the same rows last to first.
    QString orderSql(bool unindexed, bool reversed = false) const;
    bool loadPageFromEnd(int start, int end);
    // Keyset reads: `(order columns) > (values)` names the rows after a row exactly, in an
    // ascending order with SQLite's NULLs first, once the row's values hold no NULL.
    bool keysetOrder() const { return !m_orderColumns.isEmpty() && !m_orderMayDiffer; }
    std::optional<QVector<QVariant>> orderValuesOf(int row) const;
    QString orderTuple(const char* op, const QVector<QVariant>& at, QVariantMap* binds) const;
    QStringList orderRanges(const char* op, const QVector<QVariant>& at, QVariantMap* binds) const;
    QString nullPrefixTest(int term, const QVector<QVariant>& at, QVariantMap* binds) const;
    bool rowsBeforeAreTuples(const QVector<QVariant>& at, bool* failed);
    bool loadPageByKey(int start, int end, bool besideOnly = false);
    // Reads `count` rows from a row with these order values on (`from` its row, or the row
    // before the first one read when `inclusive` is false), forwards or backwards; -1 when the
    // statement failed, else the rows read.
    int readByOrder(int from, const QVector<QVariant>& at, bool forward, bool inclusive, int count);
    QString rowsBefore(const QVector<QVariant>& at, bool after, QVariantMap* binds) const;
    bool sameResultAsReloaded() const;
    QString countOf(const QString& where);
    int countRows(const QString& where, const QVariantMap& binds, bool* failed);
    int countSum(const QStringList& wheres, const QVariantMap& binds, bool* failed);
    int countKeySide(const QVariant& key, bool after, bool* failed);
    int rowOfOrderValues(const QVector<QVariant>& at, bool* failed);
    bool countByTotal(qint64* counted, QString* error);
    bool countPlainly(bool readWhileCounting, qint64* counted,
                      std::vector<QVector<QVariant>>* firstPage,
                      std::vector<std::pair<QVariant, int>>* keys, QString* error);
    // A row whose exact place the reload counted: its place, key and order values.
    struct Milestone {
        int place = 0;
        qint64 key = 0;
        QVector<QVariant> at;
    };
    bool countByMilestones(qint64* total, std::vector<Milestone>* milestones);
    bool milestonesPlanned(const QString& sql);
    QString equalTerms(const QVector<QVariant>& at, QVariantMap* binds) const;
    QStringList rowsBetween(const QVector<QVariant>& from, const QVector<QVariant>& to, int equal,
                            QVariantMap* binds) const;
    QStringList rowsBeforeRanges(const QVector<QVariant>& at, QVariantMap* binds) const;
    int milestoneRowOf(const QVector<QVariant>& at, bool* failed);
    QString resultName() const;
    bool readSampleKeys();
    bool nearerStart(const QVector<QVariant>& at, double share);
    int rangeRowOfOrderValues(const QVector<QVariant>& at, bool* failed);
    bool rangeCountsPay();
    int databaseRowOfKey(const QString& wanted, bool* failed);
    bool holdsNoBlob(int column);
    int databaseFind(int column, const QVariant& wanted, const FindTest& test, bool* failed);
    QString wrapped() const;
    QString pageSql() const;
    QString tableField(int column) const;
    bool loadPage(int row);
    // The pages from `firstPage` to `lastPage` (page numbers) in one statement, filling only the
    // pages marked in `wanted`.
    bool loadPages(int firstPage, int lastPage, const std::vector<bool>& wanted);
    std::optional<QVector<QVariant>> readByKey(const QVariant& key, QString* error);
    void bindAll(class QSqlQuery& q) const;
    // A statement of this text, prepared (or kept prepared from an earlier use) and ready to
    // bind and run; it is reset when the use ends.
    GridStatement statement(const QString& sql) const;
    qint64 dataVersion() const;
    void setRow(int row, QVector<QVariant> values);
    void mapKey(int row, const QVariant& key);
    int mappedRow(const QString& key) const;
    void settleMap();
    int scanKeysFor(const QString& key);
    int findInResult(int column, const QVariant& wanted, const FindTest& test, bool* failed);
    bool walkRows(const QString& test, const QVariantMap& binds, int column, int start,
                  const std::function<bool(int row, const RowWalk& walk, int at)>& visit);

    QSqlDatabase m_db;
    GridQuery m_query;
    QStringList m_fields;
    // The result's columns as the grid's statements read them: by name (so that a schema change
    // cannot give a kept statement more of them), `*` where names cannot tell them apart.
    QString m_columns = QStringLiteral("*");
    int m_keyColumn = -1;  // the key field's column in m_fields, -1 without one
    // The query as the grid reads it: without the trailing ORDER BY the grid took over.
    QString m_body;
    QVector<OrderTerm> m_order;
    QString m_orderBy;
    bool m_totalOrder = false;  // m_order ends with the key: every row has one place
    // The result column of each term when the order can be read by key (see keysetOrder).
    QVector<int> m_orderColumns;
    // Rows placed by a lookup but not read: their order values, where a page read can start.
    std::map<int, QVector<QVariant>> m_anchors;
    int m_rangeDensity = 0;  // 1 counts along the order's index pay, -1 they do not, 0 unknown
    int m_countJoin = -1;    // 1 an aggregate count of the result keeps a join, 0 not, -1 unknown
    // Keys of rows spread over the result by their value, read once a reload when a place is
    // first counted (none: the key is not a whole number, or too dear to seek).
    std::vector<qint64> m_sampleKeys;
    // Rows spread over the result whose places the reload's count gave, in the grid's order:
    // exact while the database holds what the reload counted (sameResultAsReloaded), as the
    // total is, and used only then. Empty where the result was counted in one piece.
    std::vector<Milestone> m_milestones;
    bool m_samplesRead = false;
    // Columns whose blobs no index tells at once, since the reload.
    QSet<int> m_blobsUntold;
    // What the database was at the reload, to tell whether counting from the end still holds.
    qint64 m_reloadDataVersion = -1;
    qint64 m_reloadChanges = -1;
    GridRows m_rows;
    // The leading rows stand at their offset in the result; rows appended after the reload
    // follow them.
    int m_resultRows = 0;
    // Key (as text, as bookmarks compare) -> first row holding it, for every row read and every
    // row below m_keysScanned. Whole-number keys, the usual case, keep a lighter map.
    QHash<qint64, int> m_rowOfNumberKey;
    QHash<QString, int> m_rowOfTextKey;
    int m_keysScanned = 0;
    bool m_mapStale = false;  // a delete moved rows up: rebuilt from the rows read before use
    // A row was added or a value written since the reload: the database's order may no longer
    // be the grid's, so walks of the statement cannot stand for the grid's rows until the next
    // reload.
    bool m_orderMayDiffer = false;
    // Last, so that the statements go before the connection they run on.
    std::shared_ptr<GridStatements> m_statements;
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
