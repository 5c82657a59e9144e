#include "data/NextEvents.h"

#include <algorithm>

#include "platform/OleDate.h"

namespace brivon {

NextEventsRecordset::NextEventsRecordset(QObject* parent) : QAbstractTableModel(parent) {}

QStringList NextEventsRecordset::fieldNames() {
    return {"ID",
            "fldEventTime",
            "fldEvent",
            "fldEventInternalInfo",
            "fldEventExternalInfo",
            "fldRealEventProgramTime",
            "fldPriorityIfSameTime",
            "fldSpotsInsertionInfoID"};
}

int NextEventsRecordset::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

int NextEventsRecordset::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant NextEventsRecordset::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const NextEvent& e = at(index.row());
    // The display role shows the two moments as date-times; the edit role gives the stored values.
    auto moment = [role](double value) -> QVariant {
        if (role == Qt::EditRole) return value;
        return OleDate(value).toDateTime();
    };
    switch (index.column()) {
        case ColID:
            return e.ID ? QVariant(*e.ID) : QVariant();
        case ColEventTime:
            return moment(e.fldEventTime);
        case ColEvent:
            return e.fldEvent;
        case ColEventInternalInfo:
            return e.fldEventInternalInfo;
        case ColEventExternalInfo:
            return e.fldEventExternalInfo;
        case ColRealEventProgramTime:
            return moment(e.fldRealEventProgramTime);
        case ColPriorityIfSameTime:
            return e.fldPriorityIfSameTime;
        case ColSpotsInsertionInfoID:
            return e.fldSpotsInsertionInfoID;
        default:
            return {};
    }
}

QVariant NextEventsRecordset::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    const QStringList names = fieldNames();
    return section >= 0 && section < names.size() ? QVariant(names.at(section)) : QVariant();
}

bool NextEventsRecordset::before(const Row& a, const Row& b) {
    if (a.event.fldEventTime != b.event.fldEventTime)
        return a.event.fldEventTime < b.event.fldEventTime;
    if (a.event.fldPriorityIfSameTime != b.event.fldPriorityIfSameTime)
        return a.event.fldPriorityIfSameTime < b.event.fldPriorityIfSameTime;
    return a.sequence < b.sequence;
}

int NextEventsRecordset::insertSorted(Row row) {
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), row, before);
    const int pos = static_cast<int>(it - m_rows.begin());
    beginInsertRows({}, pos, pos);
    m_rows.insert(it, std::move(row));
    endInsertRows();
    return pos;
}

int NextEventsRecordset::addNew(const NextEvent& event) {
    return insertSorted(Row{event, m_nextSequence++});
}

int NextEventsRecordset::update(int row, const NextEvent& event) {
    if (row < 0 || row >= count()) return -1;
    // A changed row keeps its place among equals, as it was added.
    const quint64 sequence = m_rows[static_cast<size_t>(row)].sequence;
    remove(row);
    return insertSorted(Row{event, sequence});
}

bool NextEventsRecordset::remove(int row) {
    if (row < 0 || row >= count()) return false;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

void NextEventsRecordset::clear() {
    if (m_rows.empty()) return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int NextEventsRecordset::find(qint64 kind, const QString& internalInfo) const {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const NextEvent& e = m_rows[i].event;
        if (e.fldEvent == kind && e.fldEventInternalInfo == internalInfo)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<int> NextEventsRecordset::rowsOfKind(qint64 kind) const {
    std::vector<int> rows;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].event.fldEvent == kind) rows.push_back(static_cast<int>(i));
    return rows;
}

std::unique_ptr<NextEventsRecordset> CreateNextEventsRecordset() {
    return std::make_unique<NextEventsRecordset>();
}

}  // namespace brivon
