#pragma once
// A typed view of a DataGrid's rows by their key, for the cards and windows that open, select
// and refresh rows by id. Each screen writes a short wrapper in its own words and never handles
// raw bookmarks:
//
//     class SongsGrid : public ui::KeyedGrid<qint64> {
//     public:
//         using KeyedGrid::KeyedGrid;
//         qint64 songId(int row) const { return idOf(row).value_or(0); }
//         int rowOfSong(qint64 id) const { return rowOf(id); }
//         void refreshSong(qint64 id) { refresh(id); }
//     };
//
//     SongsGrid songs(grdSongs);                 // grdSongs bound with keyField "AUID"
//     songs.refreshSong(card.songId());          // after the card saved the song
//
// All three are direct: the grid keeps a key -> row map and asks the database only for a key it
// has not met yet (see SqlGridSource). Rows count from 1; 0 means none. Id is a whole number
// type, an enum over one (a typed id such as `enum class SongId : qint64 {}`) or QString;
// other types specialise GridKey. UI thread only.

#include <QString>
#include <QVariant>
#include <optional>
#include <type_traits>

#include "platform/ui/DataGrid.h"

namespace brivon::ui {

template <typename Id, typename = void>
struct GridKey;

template <typename Id>
struct GridKey<Id, std::enable_if_t<std::is_integral_v<Id> || std::is_enum_v<Id>>> {
    using Number = typename std::conditional_t<std::is_enum_v<Id>, std::underlying_type<Id>,
                                               std::type_identity<Id>>::type;
    static QVariant toVariant(Id id) { return QVariant::fromValue(qlonglong(Number(id))); }
    static std::optional<Id> fromVariant(const QVariant& v) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok || v.isNull()) return std::nullopt;
        return Id(Number(n));
    }
};

template <>
struct GridKey<QString> {
    static QVariant toVariant(const QString& id) { return id; }
    static std::optional<QString> fromVariant(const QVariant& v) {
        if (!v.isValid() || v.isNull()) return std::nullopt;
        return v.toString();
    }
};

template <typename Id>
class KeyedGrid {
public:
    explicit KeyedGrid(DataGrid* grid = nullptr) : m_grid(grid) {}

    void attach(DataGrid* grid) { m_grid = grid; }
    DataGrid* grid() const { return m_grid; }

    // The id of a row; none for a group row, a row out of range or an empty key.
    std::optional<Id> idOf(int row) const {
        if (!m_grid || row < 1 || row > m_grid->rowCount()) return std::nullopt;
        return GridKey<Id>::fromVariant(m_grid->bookmark(row));
    }
    // The row that holds the id; 0 when the grid does not show it.
    int rowOf(const Id& id) const {
        return m_grid ? m_grid->positionOf(GridKey<Id>::toVariant(id)) : 0;
    }
    // Reads the row of the id again if the grid has read it (a row not read yet comes fresh).
    void refresh(const Id& id) {
        if (m_grid) m_grid->refreshBookmark(GridKey<Id>::toVariant(id));
    }
    // The current row's id; none when there is no current row.
    std::optional<Id> currentId() const {
        return m_grid ? idOf(m_grid->currentPosition()) : std::nullopt;
    }
    // Makes the id's row current; false when the grid does not show it.
    bool select(const Id& id) {
        const int row = rowOf(id);
        if (row == 0) return false;
        m_grid->setCurrentPosition(row);
        return true;
    }

private:
    DataGrid* m_grid;
};

}  // namespace brivon::ui
