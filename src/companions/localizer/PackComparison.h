#pragma once
// Brings one language pack into line with the English master pack: the keys it lacks are added
// (English text as translation, the master's comment followed by "-", marked new), the entries the
// master marks new are pushed into it, "NOT DEFINED" translations take their English text, every
// matched row's comment becomes the master's followed by "<>", and the keys the master lacks and
// every duplicate key go. Afterwards the pack holds exactly one row per master key.
//
// The whole walk runs in one transaction on the compared pack: a pack that cannot be read, or a
// statement that fails, ends the comparison with one failure and the pack exactly as it was.
// UI thread use.

#include <QString>
#include <functional>

namespace brivon::db {
class Connection;
}

namespace brivon::localizer {

struct ComparisonProgress {
    int processed = 0;  // master rows walked
    int total = 0;      // master rows
    int changed = 0;    // rows added to or refreshed in the compared pack
};

struct ComparisonResult {
    bool ok = false;
    QString source;       // where the failure came from
    QString description;  // the database's own words
    ComparisonProgress counts;
};

// `progress` is called after each master row.
ComparisonResult ComparePack(db::Connection& master, const QString& packPath,
                             const std::function<void(const ComparisonProgress&)>& progress = {});

}  // namespace brivon::localizer
