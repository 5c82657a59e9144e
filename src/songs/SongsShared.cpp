#include "songs/SongsShared.h"

#include "core/LanguageAndColors.h"

namespace brivon::songs {

QString& CategoriesEditorOpener() {
    static QString opener;
    return opener;
}

bool& ColorsNeedRefresh() {
    static bool flag = false;
    return flag;
}

QString TextOr(const QString& key, const QString& fallback) {
    const std::optional<QString> text = LanguageDictionary::instance().find(key);
    return text && !text->isEmpty() ? *text : fallback;
}

}  // namespace brivon::songs
