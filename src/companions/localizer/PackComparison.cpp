/*
 * Matches the master's rows, held in memory, against an index of the pack's rows, and updates or
 * inserts a pack row for each one, marking it with CheckTwo = -1. The rows left unmarked are then
 * deleted and the marks go back to 0. Both tables are read first, writing follows and the deletion
 * comes last, because it trusts the marks set before it. An error inside the walk travels as a
 * Failure to one handler, which copies its text into the result. The master connection is only
 * read.
 */
#include "companions/localizer/PackComparison.h"

#include <QHash>
#include <QVector>

#include "companions/localizer/LanguagePack.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace brivon::localizer {

namespace {

const QString kSource = QStringLiteral("brivonlocalizer.MakeCompare");

// Keys match as the key column compares them: without regard to case.
QString keyOf(const QVariant& key) { return key.toString().toCaseFolded(); }

// Gives an empty string for a missing or null value, so that a marker appended to a null comment
// yields just the marker.
QString textOrEmpty(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QStringLiteral("");
}

struct PackRow {
    qint64 rowid = 0;
    QVariant key;
    QVariant english;
    QVariant local;
    QVariant comment;
    QVariant isNew;
};

// Thrown to leave the walk from any depth; unwinding destroys the queries and the transaction
// before the handler runs.
struct Failure {
    QString description;
};

}  // namespace

ComparisonResult ComparePack(db::Connection& master, const QString& packPath,
                             const std::function<void(const ComparisonProgress&)>& progress) {
    // The result starts with ok false, so an early return counts as a failure without further
    // steps.
    ComparisonResult result;
    result.source = kSource;
    db::Connection pack(QStringLiteral("localizer-compare"));
    QString reason;
    if (!OpenPack(pack, packPath, &reason)) {
        result.description = reason;
        return result;
    }
    NormalisePack(pack, NormaliseFor::Comparison);
    try {
        db::Transaction transaction(pack);
        if (!transaction.isActive()) throw Failure{transaction.error()};

        QVector<PackRow> masterRows;
        {
            db::Query q(master, QStringLiteral("SELECT fldControlName, fldEnglishDescription, "
                                               "fldAdditionalDescription, NewCaption FROM "
                                               "tblLanguageTable ORDER BY rowid"));
            if (!q.exec()) throw Failure{q.error()};
            while (q.next()) {
                PackRow row;
                row.key = q.value(0);
                row.english = q.value(1);
                row.comment = q.value(2);
                row.isNew = q.value(3);
                masterRows << row;
            }
            // The loop above also ends when a read breaks off. Without this test a half-read
            // master would pass for a short one, and the deletion at the end would remove the keys
            // it had not reached.
            if (!q.ok()) throw Failure{q.error()};
        }
        QVector<PackRow> rows;
        QHash<QString, int> firstRowOfKey;
        {
            db::Query q(pack, QStringLiteral("SELECT rowid, fldControlName, fldEnglishDescription, "
                                             "fldLocalLanguage, NewCaption FROM tblLanguageTable "
                                             "ORDER BY rowid"));
            if (!q.exec()) throw Failure{q.error()};
            while (q.next()) {
                PackRow row;
                row.rowid = q.value(0).toLongLong();
                row.key = q.value(1);
                row.english = q.value(2);
                row.local = q.value(3);
                row.isNew = q.value(4);
                rows << row;
            }
            if (!q.ok()) throw Failure{q.error()};
            // The first row of a key in the pack's own order is the one that survives.
            for (int i = 0; i < rows.size(); ++i) {
                // Later duplicates get no index entry, so no master row reaches them, they stay
                // unmarked and the final DELETE removes them.
                const QString key = keyOf(rows[i].key);
                if (!firstRowOfKey.contains(key)) firstRowOfKey.insert(key, i);
            }
        }

        db::Query update(
            pack, QStringLiteral("UPDATE tblLanguageTable SET fldControlName = :key, "
                                 "fldEnglishDescription = :english, fldLocalLanguage = :local, "
                                 "fldAdditionalDescription = :comment, NewCaption = :new, "
                                 "CheckTwo = -1 WHERE rowid = :rowid"));
        db::Query insert(
            pack, QStringLiteral("INSERT INTO tblLanguageTable (fldControlName, "
                                 "fldEnglishDescription, fldLocalLanguage, "
                                 "fldAdditionalDescription, NewCaption, CheckTwo) VALUES (:key, "
                                 ":english, :local, :comment, -1, -1)"));
        // Both statements are tested before the first row is written, so a pack whose table lacks
        // one of these columns fails here.
        if (!update.ok()) throw Failure{update.error()};
        if (!insert.ok()) throw Failure{insert.error()};

        ComparisonProgress& counts = result.counts;
        counts.total = int(masterRows.size());
        for (const PackRow& m : masterRows) {
            const auto found = firstRowOfKey.constFind(keyOf(m.key));
            if (found != firstRowOfKey.cend()) {
                PackRow& row = rows[*found];
                // This takes the pack's own English text, not the master's. A row with English
                // "Stop" and "NOT DEFINED" becomes "Stop"; if the master marks the key new, the
                // block below replaces that again.
                if (row.local.toString() == QLatin1String("NOT DEFINED"))
                    row.local = textOrEmpty(row.english);
                // An unmarked master row leaves the pack's key, English text, translation and new
                // mark alone, even where the master's English differs; the row still gets its
                // comment and CheckTwo, but does not count as changed.
                if (db::fromJetBool(m.isNew)) {
                    row.key = m.key;
                    row.local = m.english;
                    row.english = m.english;
                    row.isNew = db::toJetBool(true);
                    ++counts.changed;
                }
                // Old markers are removed first, so they cannot pile up: a master comment "Help<>"
                // gives "Help<>" again, and a null one gives "<>".
                row.comment =
                    textOrEmpty(m.comment).remove(QStringLiteral("<>")) + QStringLiteral("<>");
                if (!update.exec({{QStringLiteral(":key"), row.key},
                                  {QStringLiteral(":english"), row.english},
                                  {QStringLiteral(":local"), row.local},
                                  {QStringLiteral(":comment"), row.comment},
                                  {QStringLiteral(":new"), row.isNew},
                                  {QStringLiteral(":rowid"), row.rowid}}))
                    throw Failure{update.error()};
            } else {
                PackRow row;
                row.key = m.key;
                row.english = m.english;
                row.local = m.english;
                row.comment = textOrEmpty(m.comment) + QStringLiteral("-");
                row.isNew = db::toJetBool(true);
                if (!insert.exec({{QStringLiteral(":key"), row.key},
                                  {QStringLiteral(":english"), row.english},
                                  {QStringLiteral(":local"), row.local},
                                  {QStringLiteral(":comment"), row.comment}}))
                    throw Failure{insert.error()};
                row.rowid = insert.lastInsertId();
                // The new row joins the index, so a second master row with the same key updates it
                // instead of inserting a duplicate.
                firstRowOfKey.insert(keyOf(row.key), int(rows.size()));
                rows << row;
                ++counts.changed;
            }
            ++counts.processed;
            if (progress) progress(counts);
        }
        // The order matters: resetting the marks first would make the DELETE empty the table. The
        // reset also lets the next comparison start with no row marked.
        for (const char* statement :
             {"DELETE FROM tblLanguageTable WHERE COALESCE(CheckTwo, 0) = 0",
              "UPDATE tblLanguageTable SET CheckTwo = 0"}) {
            db::Query q(pack, QString::fromLatin1(statement));
            if (!q.exec()) throw Failure{q.error()};
        }
        if (!transaction.commit()) throw Failure{transaction.error()};
        result.ok = true;
    } catch (const Failure& failure) {
        result.description = failure.description;
    }
    // The queries and the transaction lived inside the try block, so nothing is using the
    // connection any more when it closes.
    pack.close();
    return result;
}

}  // namespace brivon::localizer
