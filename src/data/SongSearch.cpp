// GetSongResults: the enabled songs matching the clock editor's song filter.

#include <algorithm>
#include <optional>

#include "core/ErrorReporter.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "platform/VbRuntime.h"
#include "platform/db/Jet.h"

namespace brivon {

namespace {

const QString kErrorHead = QStringLiteral("Error in module 'GetSongResults' In DatabaseRetrieval ");

// The condition text and the values for its placeholders belong together: a name used in one must
// appear in the other. When the error is set, the other two must not be run.
struct Condition {
    QString where;
    db::Fields values;
    QString error;  // set when a filter value cannot be read
};

// A filter value: 0 for Empty, Null and 0; nullopt for a value that is no number.
std::optional<double> filterNumber(const QVariant& v) {
    if (dbaccess::isNull(v)) return 0.0;
    return vb::toNumber(v);
}

// Collects the tests that apply and joins them with AND. The test for enabled songs is always in,
// so the text is never empty and can follow WHERE directly. Category 2 set to 4 and a from-year of
// 1990 alone give "fldEnabled <> 0 AND fldCat2 = :cat2 AND fldYear = :year_from".
Condition buildCondition(const SongFilter& f) {
    Condition c;
    QStringList parts{QStringLiteral("fldEnabled <> 0")};
    // Keeps the first unreadable value as the error and returns 0 for it, which reads as "not
    // set". Building goes on, so callers must look at the error before they use the condition.
    auto number = [&](const QVariant& v, const char* what) -> double {
        auto n = filterNumber(v);
        if (!n && c.error.isEmpty())
            c.error = vb::errorDescription(vb::kErrTypeMismatch) +
                      QStringLiteral(" (%1)").arg(QLatin1String(what));
        return n.value_or(0);
    };

    // The user's text is matched literally: wildcard characters in it have no meaning.
    if (!f.artist.isEmpty() && f.artist != QLatin1String("%")) {
        // A lone "%" means any artist, as empty text does, and adds no test. The condition and its
        // values are given the same name so that they fit together.
        parts << db::prefixCondition(QStringLiteral("fldArtistName"), QStringLiteral("artist"));
        c.values += db::prefixValues(QStringLiteral("artist"), f.artist);
    }
    auto equals = [&](const QVariant& v, const char* column, const char* name) {
        const double n = number(v, column);
        // Zero stands for "no filter", so songs whose column holds 0 cannot be asked for this way.
        if (n == 0) return;
        parts << QStringLiteral("%1 = :%2").arg(QLatin1String(column), QLatin1String(name));
        c.values.append({QLatin1String(name), n});
    };
    // A song can carry its first category in any of three columns; one bound value serves all
    // three tests. The brackets keep the ORs from mixing with the ANDs around them.
    if (const double cat1 = number(f.category1, "fldCat1a"); cat1 != 0) {
        parts << QStringLiteral("(fldCat1a = :cat1 OR fldCat1b = :cat1 OR fldCat1c = :cat1)");
        c.values.append({QStringLiteral("cat1"), cat1});
    }
    equals(f.category2, "fldCat2", "cat2");
    equals(f.category3, "fldCat3", "cat3");
    equals(f.vocalKind, "fldVocalPresent", "vocal");
    if (!f.property.isEmpty()) {
        // A whole property between its delimiters; the leading "|" also finds a list written
        // without its opening one.
        parts << QStringLiteral("('|' || fldProperties) LIKE :property") +
                     QLatin1String(db::kLikeEscape);
        // Searching for Live looks for "|Live|", so a song listed as "Live|Slow|" is found and one
        // listed as "Liver|" is not. A song whose property column is Null never matches.
        c.values.append({QStringLiteral("property"),
                         db::likeContains(QLatin1Char('|') + f.property + QLatin1Char('|'))});
    }
    // From 1990 to 1999 gives BETWEEN, with both ends included; from 1990 with no to-value asks
    // for exactly 1990. A to-value without a from-value adds no test, and a from-value above the
    // to-value matches nothing.
    auto range = [&](const QVariant& from, const QVariant& to, const char* column,
                     const char* name) {
        const double a = number(from, column);
        if (a == 0) return;  // the to-value is read only when the from-value is set
        const double b = number(to, column);
        const QString col = QLatin1String(column);
        const QString lo = QLatin1String(name) + QStringLiteral("_from");
        if (b == 0) {
            parts << QStringLiteral("%1 = :%2").arg(col, lo);
            c.values.append({lo, a});
        } else {
            const QString hi = QLatin1String(name) + QStringLiteral("_to");
            parts << QStringLiteral("%1 BETWEEN :%2 AND :%3").arg(col, lo, hi);
            c.values.append({lo, a});
            c.values.append({hi, b});
        }
    };
    range(f.yearFrom, f.yearTo, "fldYear", "year");
    range(f.priorityFrom, f.priorityTo, "fldPriority", "priority");
    range(f.bpmFrom, f.bpmTo, "fldBeatsPerMinute", "bpm");
    c.where = parts.join(QStringLiteral(" AND "));
    return c;
}

// The statement with its values written in, for the debug log only.
QString debugText(QString sql, const db::Fields& values) {
    // Longer names first, so that ":year_to" is not taken for ":year".
    db::Fields sorted = values;
    std::sort(sorted.begin(), sorted.end(),
              [](const db::Field& a, const db::Field& b) { return a.name.size() > b.name.size(); });
    for (const db::Field& f : sorted) {
        QString literal;
        if (f.value.typeId() == QMetaType::QString)
            literal = QLatin1Char('\'') +
                      f.value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                      QLatin1Char('\'');
        else
            literal = dbaccess::text(f.value);
        sql.replace(QLatin1Char(':') + f.name, literal);
    }
    return sql;
}

// Every column tested and returned is a song's own, so the songs table serves the list and the
// average too: the songs-with-artists view would add one artist lookup per song (it holds the same
// rows, one per song) and doubles the cost of an average over the whole library.
QString statementFor(SongQueryKind kind, const QString& where) {
    switch (kind) {
        case SongQueryKind::Identifiers:
            return QStringLiteral("SELECT AUID FROM snDatabase WHERE ") + where;
        // Only the artist is ordered; the titles of one artist come in no fixed order.
        case SongQueryKind::ArtistAndTitle:
            return QStringLiteral("SELECT fldArtistName, fldTitle FROM snDatabase WHERE ") + where +
                   QStringLiteral(" ORDER BY fldArtistName");
        case SongQueryKind::AllColumns:
            return QStringLiteral("SELECT * FROM snDatabase WHERE ") + where;
        // An average over no songs is still one row, holding Null, so the set is not at its end
        // when nothing matched.
        case SongQueryKind::AverageDuration:
            return QStringLiteral(
                       "SELECT AVG(fldDuration) AS AverageDuration FROM snDatabase WHERE ") +
                   where;
    }
    // Reached when a number cast to the kind is none of the cases above. Callers take the empty
    // text as an invalid call.
    return {};
}

}  // namespace

// A filter value that cannot be read is answered before an unknown kind, and in both cases no
// query runs. Every failure is reported and comes back as a closed set with its text, so callers
// test isOpen().
Recordset GetSongResults(SongQueryKind kind, const SongFilter& filter) {
    const Condition c = buildCondition(filter);
    const QString sql = statementFor(kind, c.where);
    Recordset rs;
    if (!c.error.isEmpty()) {
        ReportError(kErrorHead + QStringLiteral("\r\n") + c.error);
        rs = Recordset::failed(c.error);
    } else if (sql.isEmpty()) {
        const QString error = vb::errorDescription(vb::kErrInvalidCall);
        ReportError(kErrorHead + QStringLiteral("\r\n") + error);
        rs = Recordset::failed(error);
    } else {
        auto q = dbaccess::run(sql, c.values);
        // All rows are read here, so the result no longer needs the query when this block ends.
        rs = Recordset::fromQuery(*q);
        if (!rs.isOpen()) ReportError(kErrorHead + QStringLiteral("\r\n") + rs.error());
    }
    // Written after failures too, so the log also shows the statement of a search that was refused
    // or went wrong.
    SaveDEBUG(debugText(sql, c.values));
    return rs;
}

// Builds the same statement as GetSongResults but leaves running it to the caller. Failures go
// into the error text, if one is wanted, and are not reported here.
std::optional<SongSearchStatement> SongSearchQuery(SongQueryKind kind, const SongFilter& filter,
                                                  QString* error) {
    const Condition c = buildCondition(filter);
    const QString sql = statementFor(kind, c.where);
    if (!c.error.isEmpty() || sql.isEmpty()) {
        if (error)
            *error = c.error.isEmpty() ? vb::errorDescription(vb::kErrInvalidCall) : c.error;
        return std::nullopt;
    }
    SongSearchStatement statement{sql, {}};
    for (const db::Field& f : c.values) {
        // The bind names are stored with their colon, which is added only where the field name
        // lacks it.
        const QString name = f.name.startsWith(QLatin1Char(':')) ? f.name : QLatin1Char(':') + f.name;
        statement.binds.insert(name, db::toStored(f.value));
    }
    return statement;
}

Recordset GetSongResults(qint32 kind, const QVariant& category1, const QVariant& category2,
                         const QVariant& category3, const QVariant& yearFrom,
                         const QVariant& yearTo, const QVariant& priorityFrom,
                         const QVariant& priorityTo, const QVariant& bpmFrom, const QVariant& bpmTo,
                         const QVariant& vocalKind, const QString& property, const QString& artist,
                         const QString& unused1, const QString& unused2, const QString& unused3) {
    Q_UNUSED(unused1);
    Q_UNUSED(unused2);
    Q_UNUSED(unused3);
    SongFilter f;
    f.category1 = category1;
    f.category2 = category2;
    f.category3 = category3;
    f.yearFrom = yearFrom;
    f.yearTo = yearTo;
    f.priorityFrom = priorityFrom;
    f.priorityTo = priorityTo;
    f.bpmFrom = bpmFrom;
    f.bpmTo = bpmTo;
    f.vocalKind = vocalKind;
    f.property = property;
    f.artist = artist;
    // The number is not checked here; one that names no kind ends in the empty statement and its
    // invalid-call error.
    return GetSongResults(static_cast<SongQueryKind>(kind), f);
}

qint64 CountSongResults(const SongFilter& filter) {
    const Condition c = buildCondition(filter);
    QString error = c.error;
    // Stays -1 until a count has been read, which sets a failure apart from a search that matched
    // 0 songs.
    qint64 n = -1;
    if (error.isEmpty()) {
        auto q = dbaccess::run(QStringLiteral("SELECT COUNT(*) FROM snDatabase WHERE ") + c.where,
                               c.values);
        if (q->ok() && q->next()) n = q->value(0).toLongLong();
        if (!q->ok()) error = q->error();
    }
    if (n < 0) ReportError(kErrorHead + QStringLiteral("\r\n") + error);
    return n;
}

}  // namespace brivon
