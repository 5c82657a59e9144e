#pragma once
// The studio's list of coming events (commercial breaks, timed playlists, forced clocks, the start
// and end of rebroadcasts): an in-memory table bound to no database. The event scheduler fills it
// and takes the due events from its head; the studio's events list shows it as a model.
//
// Rows are always presented in the order the scheduler reads them: by fldEventTime, then by
// fldPriorityIfSameTime (both ascending), then in the order they were added.

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace brivon {

// Event kinds (fldEvent) and their same-time priorities as the scheduler stores them.
namespace NextEventKind {
constexpr qint64 CommercialBreak = 4;
constexpr qint64 ForcedClock = 5;
constexpr qint64 RebroadcastStart = 7;
constexpr qint64 TimedPlaylist = 11;
constexpr qint64 RebroadcastEnd = 13;
}  // namespace NextEventKind

struct NextEvent {
    std::optional<qint64> ID;  // never filled by the scheduler
    double fldEventTime = 0;   // due moment (OleDate value)
    qint64 fldEvent = 0;
    QString fldEventInternalInfo;  // key of the event's source; with fldEvent its identity
    QString fldEventExternalInfo;  // the text the studio shows
    double fldRealEventProgramTime = 0;
    qint64 fldPriorityIfSameTime = 0;
    qint64 fldSpotsInsertionInfoID = 0;
};

class NextEventsRecordset : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColID,
        ColEventTime,
        ColEvent,
        ColEventInternalInfo,
        ColEventExternalInfo,
        ColRealEventProgramTime,
        ColPriorityIfSameTime,
        ColSpotsInsertionInfoID,
        ColumnCount
    };

    explicit NextEventsRecordset(QObject* parent = nullptr);

    // The field names in their order, as the studio's grid and the previewer address them.
    static QStringList fieldNames();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    bool isEmpty() const { return m_rows.empty(); }
    int count() const { return static_cast<int>(m_rows.size()); }
    // The row at a sorted position; position 0 is the event due first.
    const NextEvent& at(int row) const { return m_rows.at(static_cast<size_t>(row)).event; }
    // Adds a row at its sorted place and answers that place.
    int addNew(const NextEvent& event);
    // Replaces a row's values; the row moves to its new sorted place, which is answered.
    int update(int row, const NextEvent& event);
    bool remove(int row);
    void clear();

    // The identity rule: the sorted position of the first row of that kind and key text, or -1.
    int find(qint64 kind, const QString& internalInfo) const;
    bool contains(qint64 kind, const QString& internalInfo) const {
        return find(kind, internalInfo) >= 0;
    }
    // Sorted positions of every row of a kind (a filter on fldEvent).
    std::vector<int> rowsOfKind(qint64 kind) const;

private:
    struct Row {
        NextEvent event;
        quint64 sequence;
    };
    static bool before(const Row& a, const Row& b);
    int insertSorted(Row row);

    std::vector<Row> m_rows;
    quint64 m_nextSequence = 0;
};

// A new, empty list with the eight fields; each call makes an independent one.
std::unique_ptr<NextEventsRecordset> CreateNextEventsRecordset();

}  // namespace brivon
