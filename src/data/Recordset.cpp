/*
 * Drains a query into one flat list of values, row after row, and answers cell reads, row copies
 * and forward moves from that list. The position counts rows from 0 and equals the row count at
 * the end. Cell and row reads check the open flag and the bounds first, so a failed, closed or
 * exhausted set gives empty results.
 */
#include "data/Recordset.h"

#include "platform/db/Query.h"

namespace brivon {

Recordset Recordset::fromQuery(db::Query& query) {
    if (!query.ok()) return failed(query.error());
    Recordset rs;
    rs.m_names = query.record();
    rs.m_names.clearValues();
    const int columns = rs.m_names.count();
    for (int i = 0; i < columns; ++i) rs.m_fields << rs.m_names.fieldName(i);
    while (query.next()) {
        for (int i = 0; i < columns; ++i) rs.m_values.append(query.value(i));
        ++rs.m_rowCount;
    }
    // The loop may have ended on an error, and then the rows gathered so far are dropped rather
    // than passed off as the whole result.
    if (!query.ok()) return failed(query.error());
    rs.m_open = true;
    return rs;
}

Recordset Recordset::failed(const QString& error) {
    Recordset rs;
    rs.m_error = error.isEmpty() ? QStringLiteral("The query failed") : error;
    return rs;
}

bool Recordset::moveNext() {
    if (!m_open || m_position >= recordCount()) return false;
    ++m_position;
    return m_position < recordCount();
}

bool Recordset::hasField(const QString& field) const { return m_names.indexOf(field) >= 0; }

QVariant Recordset::value(int index) const {
    if (eof() || index < 0 || index >= m_fields.size()) return QVariant();
    // With 3 fields, row 2 and index 1 the cell is at 2 * 3 + 1 = 7.
    return m_values.at(static_cast<qsizetype>(m_position) * m_fields.size() + index);
}

QVariant Recordset::value(const QString& field) const { return value(m_names.indexOf(field)); }

QString Recordset::text(const QString& field) const {
    const QVariant v = value(field);
    return v.isValid() ? v.toString() : QStringLiteral("");
}

QSqlRecord Recordset::recordAt(int row) const {
    if (!m_open || row < 0 || row >= recordCount()) return QSqlRecord();
    QSqlRecord record = m_names;
    const qsizetype first = static_cast<qsizetype>(row) * m_fields.size();
    for (int i = 0; i < m_fields.size(); ++i) {
        const QVariant& v = m_values.at(first + i);
        if (v.isValid())
            record.setValue(i, v);
        else
            record.setNull(i);
    }
    return record;
}

QSqlRecord Recordset::record() const { return recordAt(m_position); }

void Recordset::close() {
    m_open = false;
    m_values.clear();
    m_rowCount = 0;
    m_position = 0;
}

}  // namespace brivon
