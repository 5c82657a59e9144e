#include "import/ImportDatabases.h"

#include <QRandomGenerator>

#include "core/ErrorReporter.h"
#include "core/StringManipulation.h"
#include "core/VbError.h"
#include "data/DbAccess.h"
#include "platform/VbRuntime.h"

namespace brivon {

qint32 NoArtistID = 0;

namespace ImportDatabases {

namespace {

constexpr int kNameLength = 50;
const QString kNoArtist = QStringLiteral("No Artist");

QString textOrEmpty(const QVariant& value) {
    return vb::isNull(value) ? QString() : vb::toText(value).value_or(QString());
}

// Tags read from audio files often carry trailing NULs: a text ends at its first one.
QString cutAtNul(QString text) {
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    return text;
}

QString artistPart(const QVariant& value) {
    QString text = textOrEmpty(value);
    text.replace(u'"', u'\'');
    return cutAtNul(text).left(kNameLength);
}

// The category tables by name; the table reaches the SQL only from this list.
QString categoryTable(const QString& table) {
    for (const char* known : {"snCat1", "snCat2", "snCat3"})
        if (table == QLatin1String(known)) return table;
    throw VbError(vb::kErrInvalidCall, QStringLiteral("ImportDatabases.GetMusicCategoryID"),
                  QStringLiteral("Unknown category table: ") + table);
}

}  // namespace

qint32 ArtistID(const QVariant& Name, const QVariant& Surname, QString& DisplayName) {
    const QString location = QStringLiteral(" @ ArtistID @ ImportDatabases");
    const QString name = artistPart(Name);
    const QString surname = artistPart(Surname);
    const QString display = StringManipulation::CleanDisplayText(name + u' ' + surname);
    if (display.isEmpty()) {
        DisplayName = kNoArtist;
        return NoArtistID;
    }
    qint32 key = 0;
    // A surname left Null by the editors counts as the empty surname it shows. The names compare
    // without case in every alphabet (their folds; a fold keeps the length, which reads first).
    auto found = dbaccess::run(QStringLiteral("SELECT AUID FROM snArtists WHERE length(fldName) = "
                                              "length(:n) AND textfold(fldName) = textfold(:n) "
                                              "AND textfold(IFNULL(fldSurname, '')) = textfold(:s) "
                                              "ORDER BY AUID"),
                               {{QStringLiteral("n"), name}, {QStringLiteral("s"), surname}});
    if (!found->ok()) {
        ReportError(found->error() + location);
        return 0;
    }
    if (found->next()) {
        key = qint32(found->integer(QStringLiteral("AUID")));
    } else {
        auto added = dbaccess::run(
            QStringLiteral("INSERT INTO snArtists (fldName, fldSurname) VALUES (:n, :s)"),
            {{QStringLiteral("n"), name}, {QStringLiteral("s"), surname}});
        if (!added->ok()) {
            ReportError(added->error() + location);
        } else {
            key = qint32(added->lastInsertId());
        }
    }
    found->finish();
    DisplayName = display;
    return key;
}

qint32 GetMusicCategoryID(const QString& Table, const QVariant& Name) {
    const QString name = cutAtNul(textOrEmpty(Name));
    if (name == QLatin1String("NotEntered") || name.isEmpty()) return 0;
    const QString table = categoryTable(Table);
    const QString stored = StringManipulation::NoQuotesText(name);
    auto found = dbaccess::run(QStringLiteral("SELECT AUID FROM ") + table +
                                   QStringLiteral(" WHERE textfold(fldMusicType) = textfold(:n) "
                                                  "ORDER BY AUID"),
                               {{QStringLiteral("n"), stored}});
    if (!found->ok())
        throw VbError(vb::kErrInvalidCall, QStringLiteral("ImportDatabases"), found->error());
    if (found->next()) return qint32(found->integer(QStringLiteral("AUID")));
    found->finish();
    db::Fields columns{{QStringLiteral("n"), stored}};
    QString sql =
        QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (fldMusicType) VALUES (:n)");
    if (table == QLatin1String("snCat1")) {
        const int index = QRandomGenerator::global()->bounded(6);  // the seventh is never drawn
        columns.append({QStringLiteral("c"), qint64(kCategoryColors[index])});
        sql = QStringLiteral("INSERT INTO snCat1 (fldMusicType, fldColor) VALUES (:n, :c)");
    }
    auto added = dbaccess::run(sql, columns);
    if (!added->ok())
        throw VbError(vb::kErrInvalidCall, QStringLiteral("ImportDatabases"), added->error());
    return qint32(added->lastInsertId());
}

void GetSweeperCategoryID(const QVariant& Name) {
    skipOnError("ImportDatabases.GetSweeperCategoryID ", [&] {
        const QString name = textOrEmpty(Name);
        auto found = dbaccess::run(
            QStringLiteral("SELECT AUID FROM Elements_Sweepers_Categories WHERE "
                           "textfold(fldCategory) = textfold(:n)"),
            {{QStringLiteral("n"), name}});
        if (!found->ok() || found->next()) return;
        found->finish();
        dbaccess::run(QStringLiteral("INSERT INTO Elements_Sweepers_Categories (fldCategory, "
                                     "fldComments) VALUES (:n, :c)"),
                      {{QStringLiteral("n"), name},
                       {QStringLiteral("c"), QStringLiteral("Imported by Brivon 2")}});
    });
}

qint32 RetrieveNoArtistID() {
    const QString prefix = QStringLiteral("RetrieveNoArtistID Error: ");
    auto found =
        dbaccess::run(QStringLiteral("SELECT AUID FROM snArtists WHERE fldName = :n ORDER BY AUID"),
                      {{QStringLiteral("n"), kNoArtist}});
    if (!found->ok()) {
        ReportError(prefix + found->error());
        return 0;
    }
    if (found->next()) return qint32(found->integer(QStringLiteral("AUID")));
    found->finish();
    auto added = dbaccess::run(QStringLiteral("INSERT INTO snArtists (fldName) VALUES (:n)"),
                               {{QStringLiteral("n"), kNoArtist}});
    if (!added->ok()) {
        ReportError(prefix + added->error());
        return 0;
    }
    return qint32(added->lastInsertId());
}

}  // namespace ImportDatabases

}  // namespace brivon
