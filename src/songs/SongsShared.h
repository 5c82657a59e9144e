#pragma once
// Program-wide values the songs screens hand each other. UI thread only.

#include <QString>

namespace brivon::songs {

// Who opened the classification editor: "Index" when the songs index did, so that the editor's
// OK brings the index back; anything else brings back the control panel.
QString& CategoriesEditorOpener();

// Set when the first-level category colours changed: the songs index's next search rebuilds its
// row colours from them and clears the flag.
bool& ColorsNeedRefresh();

// The language text of a key, or `fallback` while the pack lacks the key.
QString TextOr(const QString& key, const QString& fallback);

}  // namespace brivon::songs
