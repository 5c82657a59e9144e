/*
 * Turns a view code and the state of the filter controls into one SELECT for the browser's grid.
 * Each view adds its fixed conditions first, then those of the filters in use, and Builder joins
 * them with AND. Values become numbered parameters, while column names and sort orders come from
 * literals in this code. The order of the selected columns is a contract with the grid code, which
 * addresses columns by their number from 1, with AUID first.
 */
#include "playlists/browser/BrowserQuery.h"

#include <QStringList>

#include "core/StringManipulation.h"

namespace brivon::playlists {

namespace {

// A name from a list, matched literally inside a LIKE pattern.
QString literalLike(const QString& name) {
    QString out = name;
    // The backslash has to be doubled first; done last, it would also double the backslashes put
    // before % and _. The name 50%_mix becomes 50\%\_mix, which matches only under the ESCAPE
    // clause that holdsName adds.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    out.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return out;
}

// Collects conditions and bound values for one statement. Parameter names come from the number of
// values bound so far (:b0, :b1 and so on), so a value must not be removed once bound, or a later
// name would repeat and overwrite another value.
class Builder {
public:
    void where(const QString& condition) { m_conditions << condition; }
    QString bind(const QVariant& value) {
        const QString name = QStringLiteral(":b") + QString::number(m_query.binds.size());
        m_query.binds.insert(name, value);
        return name;
    }
    // One of the columns is LIKE the pattern.
    void anyLike(std::initializer_list<const char*> columns, const QString& pattern) {
        QStringList parts;
        // A pattern of wildcards alone matches every value that is not Null; the plain test lets
        // the database skip the comparison.
        if (pattern == QLatin1String("%") || pattern == QLatin1String("%%")) {
            for (const char* c : columns) parts << QLatin1String(c) + QStringLiteral(" IS NOT NULL");
            where(QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
            return;
        }
        // The pattern is bound once and its name used for each column, so a search over three
        // columns still carries one parameter.
        const QString p = bind(pattern);
        for (const char* c : columns) parts << QLatin1String(c) + QStringLiteral(" LIKE ") + p;
        where(QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }
    // The column holds the name between "|" signs.
    void holdsName(const char* column, const QString& name) {
        where(QLatin1String(column) + QStringLiteral(" LIKE ") +
              bind(QStringLiteral("%|") + literalLike(name) + QStringLiteral("|%")) +
              QStringLiteral(" ESCAPE '\\'"));
    }
    ui::GridQuery finish(const QString& select, const QString& order, int limit) {
        QString sql = select;
        // Conditions are joined with AND, so a condition that holds an OR has to bring its own
        // brackets, as anyLike and the main category do.
        if (!m_conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + m_conditions.join(QStringLiteral(" AND "));
        sql += QStringLiteral(" ORDER BY ") + order;
        if (limit > 0) sql += QStringLiteral(" LIMIT ") + QString::number(limit);
        m_query.sql = sql;
        m_query.keyField = QStringLiteral("AUID");
        return m_query;
    }

private:
    ui::GridQuery m_query;
    QStringList m_conditions;
};

int rowLimit(const BrowserFilter& f) {
    // The limit of 20 wins over the new additions count. A result of 0 means no LIMIT at all,
    // which is why a new additions setting of 0 is raised to 1: it would otherwise fetch the whole
    // table.
    if (f.limitTo20) return 20;
    if (f.newAdditions) return qMax(1, int(f.newAdditionsRows));
    return 0;
}

}  // namespace

QString browserSearchPattern(const QString& text, bool superSearch) {
    const QString like = StringManipulation::SQLLikeText(text);
    return superSearch ? QStringLiteral("%") + like + QStringLiteral("%") : like + QStringLiteral("%");
}

std::optional<ui::GridQuery> browserQuery(qint32 view, const BrowserFilter& f) {
    const QString p = browserSearchPattern(f.searchText, f.superSearch);
    Builder b;
    switch (view) {
        case kViewSongs: {
            const bool surname = f.searchField == 4;
            b.where(QStringLiteral("fldEnabled <> 0"));
            if (f.cat1 != 0) {
                // One parameter serves all three columns, since arg() replaces every %1. With 7 as
                // the first value bound, the condition reads fldCat1a = :b0 OR fldCat1b = :b0 OR
                // fldCat1c = :b0, and :b0 is 7.
                const QString c = b.bind(f.cat1);
                b.where(QStringLiteral("(fldCat1a = %1 OR fldCat1b = %1 OR fldCat1c = %1)").arg(c));
            }
            if (f.cat2 != 0) b.where(QStringLiteral("fldCat2 = ") + b.bind(f.cat2));
            if (f.cat3 != 0) b.where(QStringLiteral("fldCat3 = ") + b.bind(f.cat3));
            // Year 0 is a real choice, the songs without a stated year, so only a negative year
            // leaves the condition out.
            if (f.year >= 0) b.where(QStringLiteral("fldYear = ") + b.bind(f.year));
            if (f.priority > 0) b.where(QStringLiteral("fldPriority = ") + b.bind(f.priority));
            if (!f.property.isEmpty()) b.holdsName("fldProperties", f.property);
            switch (f.searchField) {
                case 0: b.anyLike({"fldTitle", "fldArtistName", "fldAlbum"}, p); break;
                case 1: b.anyLike({"fldArtistName"}, p); break;
                case 2: b.anyLike({"fldTitle"}, p); break;
                case 3: b.anyLike({"fldAlbum"}, p); break;
                case 4: b.anyLike({"fldTitle", "fldName", "fldAlbum"}, p); break;
                case 5: b.anyLike({"fldComposer"}, p); break;
                case 6: b.anyLike({"fldSongWriter"}, p); break;
                default: break;
            }
            // With search field 4 the artist column is put together as surname, comma, name under
            // the same alias, so the grid's column 2 stays the artist. COALESCE is needed because
            // joining with a Null would make the whole text Null.
            const QString artist = surname
                ? QStringLiteral("(COALESCE(fldSurname, '') || ', ' || COALESCE(fldName, '')) AS fldArtistName")
                : QStringLiteral("fldArtistName");
            const QString select =
                QStringLiteral("SELECT AUID, ") + artist +
                QStringLiteral(", fldTitle, fldDuration, fldCat1a, fldFilename, fldAlbum, fldEntryDate, "
                               "fldLastBroadcast, (fldIntroPos - fldStartPOS) AS fldIntro, fldCat2, "
                               "fldCat3, fldProperties, fldEnabledAuto, fldYear, fldBeatsPerMinute, "
                               "fldSongWriter, fldComposer FROM AllSongs");
            // The surname order names the view's own columns, so the grid can page it.
            QString order;
            if (f.newAdditions)
                order = QStringLiteral("fldEntryDate DESC, fldArtistName, fldTitle");
            else if (surname)
                order = QStringLiteral("fldSurname, fldName, fldTitle");
            else
                order = QStringLiteral("fldArtistName, fldTitle");
            return b.finish(select, order, rowLimit(f));
        }
        case kViewJingles: {
            b.where(QStringLiteral("fldStatus = 1"));
            b.where(QStringLiteral("fldElementType = 2"));
            b.anyLike({"fldTitle", "fldAuthor"}, p);
            if (!f.jingleCategory.isEmpty()) b.holdsName("fldProperties", f.jingleCategory);
            return b.finish(QStringLiteral("SELECT AUID, fldAuthor, fldTitle, fldDuration, fldProperties, "
                                           "fldFilename, fldIntroPos FROM Elements_List"),
                            QStringLiteral("fldAuthor, fldTitle"), rowLimit(f));
        }
        case kViewSpots: {
            b.where(QStringLiteral("fldStatus = 1"));
            // The comparison is strict: a spot whose expiry equals the current time is already
            // left out.
            b.where(QStringLiteral("fldExpires > ") + b.bind(f.now));
            b.anyLike({"fldTitle", "fldAlias"}, p);
            if (!f.adCategory.isEmpty()) b.where(QStringLiteral("fldSpotCategory = ") + b.bind(f.adCategory));
            if (f.adCompany != 0) b.where(QStringLiteral("fldAddCompanyRef = ") + b.bind(f.adCompany));
            if (!f.occupation.isEmpty())
                b.where(QStringLiteral("fldOccupationName = ") + b.bind(f.occupation));
            return b.finish(QStringLiteral("SELECT AUID, fldTitle, fldAlias, fldDuration, fldSpotCategory, "
                                           "fldFilename, fldOccupationName, fldAddCompanyRef, fldExpires "
                                           "FROM CommercialFiles"),
                            QStringLiteral("fldTitle, fldAlias"), rowLimit(f));
        }
        case kViewSweepers: {
            b.where(QStringLiteral("fldStatus = 1"));
            b.where(QStringLiteral("fldElementType = 6"));
            b.anyLike({"fldTitle", "fldAuthor"}, p);
            return b.finish(QStringLiteral("SELECT AUID, fldTitle, fldAuthor, fldDuration, fldProperties, "
                                           "fldFilename FROM Elements_List"),
                            QStringLiteral("fldAuthor, fldTitle"), rowLimit(f));
        }
        case kViewVoiceTracks: {
            b.where(QStringLiteral("fldStatus = 1"));
            b.where(QStringLiteral("fldElementType = 8"));
            b.anyLike({"fldTitle"}, p);
            // A voice track is matched on the whole of fldProperties, which holds one name here,
            // whereas jingles and events look for a name between bars. This view also passes 0 as
            // its limit, so neither the 20 rows of instant search nor the new additions count
            // shortens it.
            if (!f.voiceName.isEmpty()) b.where(QStringLiteral("fldProperties = ") + b.bind(f.voiceName));
            return b.finish(QStringLiteral("SELECT AUID, fldProperties, fldTitle, fldDuration, fldFilename "
                                           "FROM Elements_List"),
                            QStringLiteral("fldAuthor, fldTitle"), 0);
        }
        case kViewEvents: {
            b.where(QStringLiteral("fldStatus = 1"));
            b.where(QStringLiteral("fldElementType = 10"));
            b.anyLike({"fldTitle", "fldAuthor"}, p);
            if (!f.eventCategory.isEmpty()) b.holdsName("fldProperties", f.eventCategory);
            return b.finish(QStringLiteral("SELECT AUID, fldAuthor, fldTitle, fldDuration, fldProperties, "
                                           "fldFilename FROM Elements_List"),
                            QStringLiteral("fldAuthor, fldTitle"), rowLimit(f));
        }
        default:
            return std::nullopt;
    }
}

}  // namespace brivon::playlists
