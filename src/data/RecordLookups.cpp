// Record getters, name getters, find-or-create by name and usage counts.

#include "core/LanguageAndColors.h"
#include "core/StringManipulation.h"
#include "core/VbError.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "platform/VbRuntime.h"
#include "platform/db/Jet.h"

namespace brivon {

using dbaccess::report;
using dbaccess::run;
using StringManipulation::CleanDisplayText;
using StringManipulation::NoQuotesText;

namespace {

const QString kId = QStringLiteral("id");

Recordset rowsOf(const char* table, double id) {
    auto q = run(QStringLiteral("SELECT * FROM %1 WHERE AUID = :id").arg(QLatin1String(table)),
                 {{kId, id}});
    return Recordset::fromQuery(*q);
}

// The category-name getters: "DOES NOT EXIST" for a missing row, reported failures.
QString categoryName(const char* table, const char* column, double id, const char* member) {
    auto q = run(QStringLiteral("SELECT %1 FROM %2 WHERE AUID = :id")
                     .arg(QLatin1String(column), QLatin1String(table)),
                 {{kId, id}});
    const QString location = QStringLiteral("in BrivonTessaron.DatabaseRetrieval.%1 at line 0")
                                 .arg(QLatin1String(member));
    if (q->ok() && q->next()) return dbaccess::text(q->value(0));
    if (!q->ok()) {
        report(q->error(), location);
        return QString();
    }
    return QStringLiteral("DOES NOT EXIST");
}

// The first row's column, or the empty text for no row and for a failure (silent getters).
QString firstText(const QString& sql, double id) {
    auto q = run(sql, {{kId, id}});
    if (q->ok() && q->next()) return NoQuotesText(q->value(0));
    return QString();
}

// Find-or-create: the first row matching every column, else a new row with `insert`.
double findOrCreate(const char* table, const db::Fields& match, const db::Fields& insert) {
    QStringList where;
    db::Fields binds;
    for (int i = 0; i < match.size(); ++i) {
        where << QStringLiteral("%1 = :m%2").arg(match[i].name).arg(i);
        binds.append({QStringLiteral("m%1").arg(i), match[i].value});
    }
    auto q = run(QStringLiteral("SELECT AUID FROM %1 WHERE %2")
                     .arg(QLatin1String(table), where.join(QStringLiteral(" AND "))),
                 binds);
    if (!q->ok()) return 0;
    if (q->next()) return q->value(0).toDouble();
    qint64 id = 0;
    if (!db::insertRow(MainConnection(), QLatin1String(table), insert, &id)) return 0;
    return static_cast<double>(id);
}

}  // namespace

Recordset GetSongRecord(qint32 song) { return rowsOf("snDatabase", song); }

Recordset GetElementRecord(const QVariant& element) {
    return rowsOf("Elements_List", dbaccess::leadingNumber(element));
}

Recordset GetSpotRecord(const QVariant& spotFile) {
    return rowsOf("Com_Files", dbaccess::leadingNumber(spotFile));
}

Recordset GetArtistRecord(qint32 artist) {
    Recordset rs = rowsOf("snArtists", artist);
    if (!rs.isOpen()) report(rs.error(), QStringLiteral("in DatabaseRetrieval.GetArtistRecord"));
    return rs;
}

QString GetJingleCategoryName(double category) {
    return categoryName("Elements_Jingles_Categories", "fldCategoryName", category,
                        "GetJingleCategoryName");
}

QString GetSweeperCategoryName(double category) {
    return categoryName("Elements_Sweepers_Categories", "fldCategory", category,
                        "GetSweeperCategoryName");
}

QString GetVoiceTrackCategoryName(double voice) {
    return categoryName("Elements_VTracks_Voices", "fldVoiceName", voice,
                        "GetVoiceTrackCategoryName");
}

QString GetSpotCategoryName(double category) {
    auto q = run(QStringLiteral("SELECT fldSpotCategory FROM Com_Categories WHERE AUID = :id"),
                 {{kId, category}});
    return q->ok() && q->next() ? dbaccess::text(q->value(0)) : QString();
}

QString GetMusicTypeName(const QVariant& id, const QString& table) {
    // The table name comes from the caller: only the three classification tables are read.
    static const QStringList tables = {QStringLiteral("snCat1"), QStringLiteral("snCat2"),
                                       QStringLiteral("snCat3")};
    for (const QString& t : tables) {
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return firstText(QStringLiteral("SELECT fldMusicType FROM %1 WHERE AUID = :id").arg(t),
                             dbaccess::leadingNumber(id));
    }
    return QString();
}

QString GetVocalPresentName(const QVariant& id) {
    return firstText(QStringLiteral("SELECT fldVocalPresent FROM snVocalPresent WHERE AUID = :id"),
                     dbaccess::leadingNumber(id));
}

QString GetArtistName(double artist) {
    auto q = run(QStringLiteral("SELECT fldName, fldSurname FROM snArtists WHERE AUID = :id"),
                 {{kId, artist}});
    if (!q->ok()) {
        report(q->error(), QStringLiteral("in DatabaseRetrieval.GetArtistName "));
        return QStringLiteral("No Artist");
    }
    if (!q->next()) return QStringLiteral("No Artist");
    return CleanDisplayText(dbaccess::text(q->value(0)) + QLatin1Char(' ') +
                            dbaccess::text(q->value(1)));
}

QString GetVocalKindName(qint16 kind) {
    switch (kind) {
        case 0:
            return LangText(QStringLiteral("Male"));
        case 1:
            return LangText(QStringLiteral("Female"));
        case 2:
            return LangText(QStringLiteral("Duet"));
        case 3:
            return LangText(QStringLiteral("Group"));
        default:
            return LangText(QStringLiteral("Other"));
    }
}

QStringList GetArtistLinksString(qint32 artist, bool includeSelf) {
    QString list;
    auto q = run(QStringLiteral("SELECT fldF1 FROM snArtists WHERE AUID = :id"), {{kId, artist}});
    if (!q->ok())
        report(q->error(), QStringLiteral("in DatabaseRetrieval.GetArtistLinksString"));
    else if (q->next())
        list = dbaccess::text(q->value(0));
    if (includeSelf) list = QString::number(artist) + QLatin1Char('|') + list;
    if (list.isEmpty()) return {};
    return list.split(QLatin1Char('|'));
}

double GetAddCompanyID(const QString& companyName) {
    const db::Fields name{{QStringLiteral("fldCompanyName"), companyName}};
    return findOrCreate("Com_AddCompanies", name, name);
}

double GetSpotCategoryID(const QString& categoryName) {
    const db::Fields name{{QStringLiteral("fldSpotCategory"), categoryName}};
    return findOrCreate("Com_Categories", name, name);
}

double GetClientID(const QString& firstName, const QString& surname) {
    QString first = firstName;
    if (first.isEmpty() && surname.isEmpty()) first = QStringLiteral("Not Entered");
    const QString company = (first + QLatin1Char(' ') + surname).trimmed();
    return findOrCreate(
        "Com_Clients",
        {{QStringLiteral("fldName"), first}, {QStringLiteral("fldSurname"), surname}},
        {{QStringLiteral("fldName"), first},
         {QStringLiteral("fldSurname"), surname},
         {QStringLiteral("fldClientCompanyName"), company}});
}

double AreThereSongsConnectedTo(double value, qint32 kind, const QString& unused) {
    Q_UNUSED(unused);
    QString condition;
    switch (kind) {
        case 5:
            condition = QStringLiteral("fldCat1a = :v OR fldCat1b = :v OR fldCat1c = :v");
            break;
        case 8:
            condition = QStringLiteral("fldCat2 = :v");
            break;
        case 9:
            condition = QStringLiteral("fldCat3 = :v");
            break;
        case 10:
            condition = QStringLiteral("fldYear = :v");
            break;
        case 13:
            condition = QStringLiteral("fldVocalPresent = :v");
            break;
        default:
            report(QStringLiteral("No column is counted for the list kind %1").arg(kind),
                   QStringLiteral("in DatabaseRetrieval.AreThereSongsConnectedTo "));
            return 0;
    }
    QString error;
    const qint64 n = db::count(MainConnection(),
                               QStringLiteral("SELECT COUNT(*) FROM snDatabase WHERE ") + condition,
                               {{QStringLiteral("v"), value}}, &error);
    if (n < 0) {
        report(error, QStringLiteral("in DatabaseRetrieval.AreThereSongsConnectedTo "));
        return 0;
    }
    return static_cast<double>(n);
}

double AreThereSongsWithProperty(const QString& property) {
    // The whole property between its delimiters: "Rock" does not count "Soft Rock". A leading
    // "|" is added so that a list written without its opening delimiter is matched too.
    QString error;
    const qint64 n = db::count(
        MainConnection(),
        QStringLiteral("SELECT COUNT(*) FROM snDatabase WHERE ('|' || fldProperties) LIKE :p") +
            QLatin1String(db::kLikeEscape),
        {{QStringLiteral("p"), db::likeContains(QLatin1Char('|') + property + QLatin1Char('|'))}},
        &error);
    if (n < 0)
        throw VbError(vb::kErrInvalidCall,
                      QStringLiteral("DatabaseRetrieval.AreThereSongsWithProperty"), error);
    return static_cast<double>(n);
}

}  // namespace brivon
