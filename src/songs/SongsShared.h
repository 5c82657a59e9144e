#pragma once
// Program-wide values the songs screens hand each other. UI thread only.

#include <QString>
#include <QVariantList>
#include <functional>

class QWidget;

namespace brivon::songs {

// Who opened the classification editor: "Index" when the songs index did, so that the editor's
// OK brings the index back; anything else brings back the control panel.
QString& CategoriesEditorOpener();

// Set when the first-level category colours changed: the songs index's next search rebuilds its
// row colours from them and clears the flag.
bool& ColorsNeedRefresh();

// The mass change dialog's choices for the songs index: 31 entries, -1 leaving its column as it
// is (entries 5 to 13 and 30 are used).
constexpr int kMassChangeEntries = 31;
QVariantList& MassChangeValues();

// The song tools the index opens for its current list, filled in by their area when it is in
// the program; an empty member says the tool is not in this build.
struct SongTools {
    // Loads the statistics of the index's list with the filter description; the window to show
    // (the index hides), or null when there is nothing to show.
    std::function<QWidget*(QWidget* index, const QString& filter)> statistics;
    // Prepares the printed list of the index's rows; false when there is nothing to preview.
    std::function<bool(QWidget* index, const QString& filter)> loadReport;
    // Shows the prepared list's preview modally, owned by the index.
    std::function<void(QWidget* index)> previewReport;
    // The songs export window to show (the index hides).
    std::function<QWidget*(QWidget* index)> exportSongs;
};
SongTools& songTools();

// The language text of a key, or `fallback` while the pack lacks the key.
QString TextOr(const QString& key, const QString& fallback);

}  // namespace brivon::songs
