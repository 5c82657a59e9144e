// The second generation's sweepers ("Sweepers.mdb", table FolowUps): each old row becomes one
// sweeper element (type 6, never a voice track), its two category names created as sweeper
// categories and written into its property list.

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "import/ImportBrivon2Areas.h"
#include "import/ImportBrivon2Support.h"
#include "import/ImportDatabases.h"
#include "platform/OleDate.h"

namespace brivon::ImportDatabases {

namespace {

using namespace brivon2;

constexpr int kSweeper = 6;
const QString kTable = QStringLiteral("FolowUps");

QString withoutStars(const QVariant& value) { return text(value).remove(u'*'); }

// "|" + each name that is more than stars + "|" ("|Dance|90s|", "|x|"); empty for no name.
QString propertyList(const QVariant& style, const QVariant& dating) {
    QStringList names;
    for (const QVariant* v : {&style, &dating})
        if (!withoutStars(*v).isEmpty()) names.append(text(*v));
    if (names.isEmpty()) return QString();
    return u'|' + names.join(u'|') + u'|';
}

}  // namespace

bool ImportBrivon2FollowUpsFrom(const QString& file) {
    const QString location = QStringLiteral("in ImportDatabases.ImportBrivon2FollowUps ");
    Progress progress;
    progress.show();
    progress.status(LangText(QStringLiteral("PleaseWait")));

    // The whole old table is read before the area is emptied: a damaged file changes nothing.
    OldFile old(location);
    std::unique_ptr<db::SourceRows> rows;
    if (old.open(file, {kTable})) rows = old.rows(kTable);
    if (!rows) {
        progress.unload();
        return false;
    }
    const qint64 total = rows->size();
    const QString area = QStringLiteral("The sweepers");
    AreaWrite write(location);
    progress.status(LangText(QStringLiteral("msgDeletingDatabase")));
    if (write.ok() && ReplaceDatabases == 1 && !ClearSweepersDatabase(true, false))
        write.fail(QStringLiteral("the sweepers could not be emptied"));
    if (!write.ok()) {
        write.takeBack(area);
        progress.unload();
        return false;
    }
    progress.status(LangText(QStringLiteral("msgRetrievingInformation")));

    if (total > 0) {
        progress.range(int(qMin<qint64>(total, INT_MAX)));
        const QString caption = QStringLiteral("Sweeper/Voicetrack %1\\") + QString::number(total);
        qint32 n = 1;
        while (rows->next()) {
            progress.status(caption.arg(n));
            progress.value(n);
            letEventsRun();
            // A Cancel keeps the sweepers written so far.
            if (progress.cancelled()) {
                write.keep(area);
                return false;
            }

            const QVariant style = rows->value(QStringLiteral("SongStyle"));
            const QVariant dating = rows->value(QStringLiteral("SongDating"));
            const QVariant song = rows->value(QStringLiteral("SongTitle"));
            const QString title = text(rows->value(QStringLiteral("title")));
            const auto cutIn = number(rows->value(QStringLiteral("CutIn")));
            const auto mix = number(rows->value(QStringLiteral("mixtime")));
            // Positions that cannot be computed stay empty; the sweeper is stored all the same.
            QVariant start, intro, mixPos, duration;
            if (cutIn) start = StringManipulation::Round2(*cutIn);
            if (mix) mixPos = StringManipulation::Round2(*mix);
            if (cutIn && mix) {
                duration = StringManipulation::Round2(*mix - *cutIn);
                intro = *cutIn + (*mix - *cutIn) / 2;
            } else {
                report(
                    QStringLiteral("Sweeper %1 (%2): no start or mix position").arg(title).arg(n),
                    location);
            }
            // An empty name creates no category.
            for (const QVariant* v : {&style, &dating}) {
                const QString name = withoutStars(*v);
                if (!name.isEmpty()) GetSweeperCategoryID(name);
            }
            write.add(
                QStringLiteral("Elements_List"),
                {{QStringLiteral("fldElementType"), kSweeper},
                 {QStringLiteral("fldTitle"), title},
                 {QStringLiteral("fldAuthor"), text(rows->value(QStringLiteral("Producer")))},
                 {QStringLiteral("fldStartDate"), OleDate::fromParts(1990, 1, 1)},
                 {QStringLiteral("fldExpiryDate"), OleDate::fromParts(9999, 12, 31)},
                 {QStringLiteral("fldGenCategory"), 0},
                 {QStringLiteral("fldProperties"), propertyList(style, dating)},
                 {QStringLiteral("fldCodeString"), QString()},
                 {QStringLiteral("fldFilename"), text(rows->value(QStringLiteral("filename")))},
                 {QStringLiteral("fldFadePOS"), 0},
                 {QStringLiteral("fldFadeDUR"), 0},
                 {QStringLiteral("fldVolume"), GenProperties.DefaultVolume},
                 {QStringLiteral("fldDuration"), duration},
                 {QStringLiteral("fldStartPOS"), start},
                 {QStringLiteral("fldIntroPos"), intro},
                 {QStringLiteral("fldMixPos"), mixPos},
                 {QStringLiteral("fldStatus"), yes(rows->value(QStringLiteral("Enabled"))) ? 1 : 0},
                 {QStringLiteral("fldComments"),
                  isNull(song) ? QString()
                               : QStringLiteral("Brivon 2 import for song ") + text(song)},
                 {QStringLiteral("fldLastBroadcast"), OleDate::fromParts(1900, 1, 1)},
                 {QStringLiteral("fldRDSText"), QString()},
                 {QStringLiteral("fldAlreadySelected"), 0}});
            ++n;
            if (!write.ok()) break;
        }
    }
    const bool kept = write.keep(area);
    progress.unload();
    return kept;
}

}  // namespace brivon::ImportDatabases
