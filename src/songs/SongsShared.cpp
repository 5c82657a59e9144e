/*
 * Holds the shared values as function-local statics, created on first use and handed out by
 * reference, so a change by one screen is seen by the next.
 */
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

QVariantList& MassChangeValues() {
    static QVariantList values = [] {
        QVariantList v;
        for (int i = 0; i < kMassChangeEntries; ++i) v << -1;
        return v;
    }();
    return values;
}

SongTools& songTools() {
    static SongTools tools;
    return tools;
}

QString TextOr(const QString& key, const QString& fallback) {
    const std::optional<QString> text = LanguageDictionary::instance().find(key);
    // An empty text in the pack counts as missing, so no control is left blank.
    return text && !text->isEmpty() ? *text : fallback;
}

}  // namespace brivon::songs
