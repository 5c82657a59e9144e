#include "platform/ui/GridSource.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace brivon::ui {

namespace {

// Names come from the program's own queries, never from what a user typed; quoting keeps names
// with blanks ("Control Name") working.
QString quoted(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString trimmedSql(QString sql) {
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
    return sql;
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

}  // namespace

SqlGridSource::SqlGridSource(const QSqlDatabase& db, GridQuery query)
    : m_db(db), m_query(std::move(query)) {
    m_query.sql = trimmedSql(m_query.sql);
}

void SqlGridSource::bindAll(QSqlQuery& q) const {
    for (auto it = m_query.binds.cbegin(); it != m_query.binds.cend(); ++it) {
        QString name = it.key();
        if (!name.startsWith(QLatin1Char(':'))) name.prepend(QLatin1Char(':'));
        q.bindValue(name, it.value());
    }
}

QString SqlGridSource::wrapped() const {
    return QStringLiteral("SELECT * FROM (") + m_query.sql + QStringLiteral(") AS grid_rows");
}

bool SqlGridSource::open(QString* error) {
    m_fields.clear();
    m_rows.clear();
    QSqlQuery q(m_db);
    if (!q.prepare(wrapped() + QStringLiteral(" LIMIT 0"))) {
        setError(error, q.lastError().text());
        return false;
    }
    bindAll(q);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) m_fields << rec.fieldName(i);
    return reload(error);
}

bool SqlGridSource::reload(QString* error) {
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM (") + m_query.sql +
                   QStringLiteral(") AS grid_rows"))) {
        setError(error, q.lastError().text());
        return false;
    }
    bindAll(q);
    if (!q.exec() || !q.next()) {
        setError(error, q.lastError().text());
        return false;
    }
    m_rows.clear();
    m_rows.resize(size_t(q.value(0).toLongLong()));
    return true;
}

QString SqlGridSource::fieldName(int column) const {
    return column >= 0 && column < m_fields.size() ? m_fields.at(column) : QString();
}

int SqlGridSource::keyColumn() const {
    if (m_query.keyField.isEmpty()) return -1;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(m_query.keyField, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString SqlGridSource::tableField(int column) const {
    const QString f = fieldName(column);
    return m_query.fields.value(f, f);
}

bool SqlGridSource::loadPage(int row) {
    const int start = row / kPageRows * kPageRows;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(wrapped() + m_orderBy +
                   QStringLiteral(" LIMIT :grid_limit OFFSET :grid_offset"))) {
        return false;
    }
    bindAll(q);
    q.bindValue(QStringLiteral(":grid_limit"), kPageRows);
    q.bindValue(QStringLiteral(":grid_offset"), start);
    if (!q.exec()) return false;
    const int columns = columnCount();
    int r = start;
    while (q.next() && r < int(m_rows.size())) {
        if (!m_rows[size_t(r)]) {
            QVector<QVariant> values(columns);
            for (int c = 0; c < columns; ++c) values[c] = q.value(c);
            m_rows[size_t(r)] = std::move(values);
        }
        ++r;
    }
    q.finish();
    // Rows the database no longer returns (deleted meanwhile) show empty instead of re-querying
    // on every paint.
    for (; r < std::min(int(m_rows.size()), start + kPageRows); ++r) {
        if (!m_rows[size_t(r)]) m_rows[size_t(r)] = QVector<QVariant>(columns);
    }
    return true;
}

QVariant SqlGridSource::value(int row, int column) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    auto& slot = m_rows[size_t(row)];
    if (!slot) {
        loadPage(row);
        if (!slot) slot = QVector<QVariant>(columnCount());
    }
    return slot->value(column);
}

std::optional<QVector<QVariant>> SqlGridSource::readByKey(const QVariant& key, QString* error) {
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(wrapped() + QStringLiteral(" WHERE ") + quoted(fieldName(keyColumn())) +
                   QStringLiteral(" = :grid_key LIMIT 1"))) {
        setError(error, q.lastError().text());
        return std::nullopt;
    }
    bindAll(q);
    q.bindValue(QStringLiteral(":grid_key"), key);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return std::nullopt;
    }
    if (!q.next()) {
        setError(error, QStringLiteral("The row is no longer in the database."));
        return std::nullopt;
    }
    QVector<QVariant> values(columnCount());
    for (int c = 0; c < columnCount(); ++c) values[c] = q.value(c);
    return values;
}

bool SqlGridSource::writeField(const QVariant& key, const QString& field, const QVariant& value,
                               QString* error) {
    if (m_query.updateTable.isEmpty() || keyColumn() < 0) {
        setError(error, QStringLiteral("The grid is read-only."));
        return false;
    }
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("UPDATE ") + quoted(m_query.updateTable) +
                   QStringLiteral(" SET ") + quoted(field) +
                   QStringLiteral(" = :grid_value WHERE ") + quoted(tableField(keyColumn())) +
                   QStringLiteral(" = :grid_key"))) {
        setError(error, q.lastError().text());
        return false;
    }
    q.bindValue(QStringLiteral(":grid_value"), value);
    q.bindValue(QStringLiteral(":grid_key"), key);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    if (q.numRowsAffected() < 1) {
        setError(error, QStringLiteral("The row is no longer in the database."));
        return false;
    }
    return true;
}

bool SqlGridSource::setValue(int row, int column, const QVariant& value, QString* error) {
    if (!canEdit() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        setError(error, QStringLiteral("The grid is read-only."));
        return false;
    }
    const QVariant key = bookmark(row);
    if (!writeField(key, tableField(column), value, error)) return false;
    QString ignored;
    if (auto values = readByKey(key, &ignored)) {
        m_rows[size_t(row)] = std::move(*values);
    } else {
        m_rows[size_t(row)]->replace(column, value);
    }
    return true;
}

QVariant SqlGridSource::bookmark(int row) {
    const int key = keyColumn();
    if (key < 0) return row + 1;
    return value(row, key);
}

int SqlGridSource::rowOfBookmark(const QVariant& bookmark) {
    const int key = keyColumn();
    if (key < 0) {
        const int row = bookmark.toInt() - 1;
        return row >= 0 && row < rowCount() ? row : -1;
    }
    const QString wanted = bookmark.toString();
    for (int r = 0; r < rowCount(); ++r) {
        if (value(r, key).toString() == wanted) return r;
    }
    return -1;
}

bool SqlGridSource::refreshRow(int row, QString* error) {
    if (row < 0 || row >= rowCount()) return false;
    if (keyColumn() < 0) {
        m_rows[size_t(row)].reset();
        return true;
    }
    auto values = readByKey(bookmark(row), error);
    if (!values) return false;
    m_rows[size_t(row)] = std::move(*values);
    return true;
}

bool SqlGridSource::deleteRow(int row, QString* error) {
    if (!canEdit() || row < 0 || row >= rowCount()) {
        setError(error, QStringLiteral("The grid is read-only."));
        return false;
    }
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("DELETE FROM ") + quoted(m_query.updateTable) +
                   QStringLiteral(" WHERE ") + quoted(tableField(keyColumn())) +
                   QStringLiteral(" = :grid_key"))) {
        setError(error, q.lastError().text());
        return false;
    }
    q.bindValue(QStringLiteral(":grid_key"), bookmark(row));
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    m_rows.erase(m_rows.begin() + row);
    return true;
}

QVariant SqlGridSource::insertRow(const QVariantMap& values, QString* error) {
    if (!canEdit()) {
        setError(error, QStringLiteral("The grid is read-only."));
        return {};
    }
    QSqlQuery q(m_db);
    QString sql = QStringLiteral("INSERT INTO ") + quoted(m_query.updateTable);
    if (values.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList names, binds;
        int i = 0;
        for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
            names << quoted(it.key());
            binds << QStringLiteral(":grid_v%1").arg(i);
        }
        sql += QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
               binds.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (!q.prepare(sql)) {
        setError(error, q.lastError().text());
        return {};
    }
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        q.bindValue(QStringLiteral(":grid_v%1").arg(i), it.value());
    }
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return {};
    }
    QVariant key = values.value(tableField(keyColumn()));
    if (!key.isValid() || key.isNull()) key = q.lastInsertId();
    QString ignored;
    auto row = readByKey(key, &ignored);
    m_rows.push_back(row ? std::move(row) : std::optional<QVector<QVariant>>());
    if (!row) m_rows.back() = QVector<QVariant>(columnCount());
    return key;
}

bool SqlGridSource::sort(int column, Qt::SortOrder order, bool numeric, QString* error) {
    if (column < 0 || column >= columnCount()) return false;
    const QString name = quoted(fieldName(column));
    m_orderBy = QStringLiteral(" ORDER BY ") +
                (numeric ? QStringLiteral("CAST(") + name + QStringLiteral(" AS REAL)") : name) +
                (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    for (auto& r : m_rows) r.reset();
    return reload(error);
}

// ---------------------------------------------------------------------------------------------

void UnboundGridSource::setRowCount(int rows) {
    m_rowCount = std::max(0, rows);
    m_cache.clear();
}

QString UnboundGridSource::fieldName(int column) const {
    if (column < 0 || column >= columns.size()) return {};
    const Column& c = columns.at(column);
    return c.key.isEmpty() ? c.caption : c.key;
}

QVariant UnboundGridSource::value(int row, int column) {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= columns.size()) return {};
    auto it = m_cache.find(row);
    if (it == m_cache.end()) {
        GridRowValues values(int(columns.size()));
        if (provider) provider(row + 1, values);
        it = m_cache.insert(row, values.values());
    }
    return it->value(column);
}

bool UnboundGridSource::setValue(int row, int column, const QVariant& value, QString* error) {
    if (!writer || row < 0 || row >= m_rowCount) {
        setError(error, QStringLiteral("The grid is read-only."));
        return false;
    }
    if (!writer(row + 1, column + 1, value)) {
        setError(error, QStringLiteral("The value was refused."));
        return false;
    }
    m_cache.remove(row);
    return true;
}

int UnboundGridSource::rowOfBookmark(const QVariant& bookmark) {
    const int row = bookmark.toInt() - 1;
    return row >= 0 && row < m_rowCount ? row : -1;
}

bool UnboundGridSource::deleteRow(int row, QString*) {
    if (row < 0 || row >= m_rowCount) return false;
    --m_rowCount;
    m_cache.clear();
    return true;
}

}  // namespace brivon::ui
