#pragma once
// A language pack as the localizer handles it: opening (only SQLite packs; an older Jet pack or
// any other file is refused with its reason), the normalisation that every opening runs, and the
// compaction that rewrites a pack without ever putting it at risk: the compacted copy is made
// beside it and takes its name in one atomic rename, so a failure at any point leaves the pack as
// it was. UI thread use.

#include <QString>

namespace brivon::db {
class Connection;
}

namespace brivon::localizer {

inline constexpr char kLanguageTable[] = "tblLanguageTable";
inline constexpr char kWorkFileName[] = "TempData.tmp";

// Opens `path` on `connection`; false with the system's reason. A missing file is never made.
bool OpenPack(db::Connection& connection, const QString& path, QString* reason);

enum class NormaliseFor { Editor, Comparison };
// Adds the three mark columns where a look at the table shows them missing, clears the " <>"
// help comments (editor only) and deletes the void rows. A failing statement is skipped; answers
// how many statements failed.
int NormalisePack(db::Connection& connection, NormaliseFor purpose);

// The compaction's result: `number` is 0 on success; 3001 stands for "nothing to compact" (an
// empty path), which callers pass over silently.
struct DefragResult {
    int number = 0;
    QString description;
    bool ok() const { return number == 0; }
};
inline constexpr int kDefragNothingToDo = 3001;

// Compacts the pack at `path` through a work file beside it. Changes nothing when the pack is
// open in any process (this one included), when it is not an SQLite file, or when any step fails;
// the work file is removed after a failure.
DefragResult CompactPack(const QString& path);

// The work file of a pack: "TempData.tmp" in the pack's folder.
QString WorkFileOf(const QString& path);

// Whether any process has the file open (this one included), by the open files /proc lists.
bool FileIsOpenAnywhere(const QString& path);

}  // namespace brivon::localizer
