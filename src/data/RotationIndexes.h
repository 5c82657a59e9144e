#pragma once
// The indexes of the scheduler's rotation orders (next-available time, its playlist twin, last
// broadcast). Each holds, after its order column and the key that breaks its ties, the category
// columns a song position's rule asks for, so that a pick walks the index in order and passes
// over the songs of other categories without reading their rows: those songs stay at the front of
// the order for good when the clocks never ask for them, and reading each of them made every pick
// slower the longer the station ran.

#include <QList>
#include <QString>

namespace brivon {
namespace db {
class Connection;
}

struct RotationIndex {
    const char* name;
    const char* column;
};

inline constexpr RotationIndex kRotationIndexes[] = {
    {"idx_snDatabase_fldLastBroadcast", "fldLastBroadcast"},
    {"idx_snDatabase_fldNextAvailable", "fldNextAvailable"},
    {"idx_snDatabase_fldPLNextAvailable", "fldPLNextAvailable"}};

// The shipped definition of `index` (resources/schema/main/70-scheduling.sql), made only if no
// index of its name is there.
QString rotationIndexSql(const RotationIndex& index);

// Builds each rotation index that is missing, and rebuilds one that still has the single-column
// definition databases were made with before; a station's own other definition is kept. True
// when every index is there afterwards.
bool ensureRotationIndexes(db::Connection& connection);

// A pass that rewrites most songs (a random draw of the rotation columns, an import's copy) would
// rewrite these indexes almost whole at every commit; it sets them aside and builds each once at
// its end, on every path out of it. One found missing (a pass that never ended) is built again
// from its shipped definition, by the next pass or when the database is next opened for use.
struct SetAsideIndex {
    QString name;
    QString sql;  // as the database stores it, so a station's own definition comes back unchanged
};

// Drops the rotation indexes there are, in one transaction; empty when there were none or the
// drop failed (then all stay).
QList<SetAsideIndex> setRotationIndexesAside(db::Connection& connection);

// Builds every rotation index again in one transaction: those set aside as they were, the missing
// others from their shipped definitions. False, with the reason in `error`, when it failed.
bool restoreRotationIndexes(db::Connection& connection, const QList<SetAsideIndex>& aside,
                            QString* error);

}  // namespace brivon
