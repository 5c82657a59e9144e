/*
 * Holds the rules of the fldProperties lists and the changes the grid commands make to
 * Elements_List. addProperty and removeProperty split a list with properties and join it again
 * with propertyList, so that changed lists come out in one form; editProperties uses them to read,
 * change and store one row at a time. deleteUnusedFiles works on the disk and needs the rows
 * deleted first, since it asks the tables whether a file is still named.
 */
#include "elements/ElementsModule.h"

#include <QFile>
#include <QFileInfo>

#include "core/ErrorReporter.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "data/Connections.h"
#include "platform/StoredPath.h"
#include "platform/db/Jet.h"
#include "platform/db/Query.h"

namespace brivon::ElementsModule {

std::optional<ElementKind> kind(qint32 type) {
    static const ElementKind kinds[] = {
        {kJingle, "Elements_Jingles_Categories", "fldCategoryName", 0},
        {kSweeper, "Elements_Sweepers_Categories", "fldCategory", 16},
        {kVoiceTrack, "Elements_VTracks_Voices", "fldVoiceName", 15},
        {kEvent, "Elements_Events_Categories", "fldCategoryName", 20},
    };
    for (const ElementKind& k : kinds)
        if (k.type == type) return k;
    return std::nullopt;
}

// Empty parts are skipped because the outer bars yield one at each end: "|A|B|" splits into "",
// "A", "B" and "", of which A and B are kept.
QStringList properties(const QString& list) { return list.split('|', Qt::SkipEmptyParts); }

// Empty names are left out: they would only put two bars side by side, and properties would not
// give them back.
QString propertyList(const QStringList& names) {
    QStringList kept;
    for (const QString& n : names)
        if (!n.isEmpty()) kept << n;
    return kept.isEmpty() ? QString() : "|" + kept.join('|') + "|";
}

QString addProperty(const QString& list, const QString& name) {
    return propertyList(properties(list) << name);
}

QString removeProperty(const QString& list, const QString& name) {
    QStringList names = properties(list);
    // The match is exact, case included: removing "Rock" leaves both "rock" and "Hard Rock".
    names.removeAll(name);
    return propertyList(names);
}

qint64 elementsWithCategory(qint32 type, qint64 categoryId, const QString& name, QString* error) {
    // The card stores a voice both ways, its key in fldGenCategory and its name without bars in
    // fldProperties, so either one counts as use.
    if (type == kVoiceTrack)
        return db::count(MainConnection(),
                         QStringLiteral("SELECT COUNT(*) FROM Elements_List WHERE fldElementType "
                                        "= 8 AND (fldGenCategory = :id OR fldProperties = :n)"),
                         {{QStringLiteral(":id"), categoryId}, {QStringLiteral(":n"), name}},
                         error);
    // The whole name between its bars: "Rock" is not carried by "|Hard Rock|".
    return db::count(MainConnection(),
                     QStringLiteral("SELECT COUNT(*) FROM Elements_List WHERE fldElementType = "
                                    ":t AND ('|' || fldProperties) LIKE :p") +
                         QLatin1String(db::kLikeEscape),
                     {{QStringLiteral(":t"), type},
                      {QStringLiteral(":p"), db::likeContains("|" + name + "|")}},
                     error);
}

int editProperties(const QList<ElementId>& elements, PropertyEdit edit, const QString& name,
                   QString* error) {
    int changed = 0;
    for (ElementId id : elements) {
        const std::optional<QVariant> old =
            db::scalar(MainConnection(),
                       QStringLiteral("SELECT fldProperties FROM Elements_List WHERE AUID = :id"),
                       {{QStringLiteral(":id"), id}}, error);
        if (!old) return -1;
        const QString before = old->toString();
        QString after;
        switch (edit) {
            case PropertyEdit::Add:
                after = addProperty(before, name);
                break;
            case PropertyEdit::Remove:
                after = removeProperty(before, name);
                break;
            case PropertyEdit::Clear:
                after.clear();
                break;
        }
        // A row that does not carry the name is left as it is.
        if (after == before) continue;
        if (db::updateRows(MainConnection(), QStringLiteral("Elements_List"),
                           {{QStringLiteral("fldProperties"), after}}, QStringLiteral("AUID = :id"),
                           {{QStringLiteral(":id"), id}}, error) < 0)
            return -1;
        // Reached only for a row stored with a new list, so clearing an element that has no
        // properties does not count.
        ++changed;
    }
    return changed;
}

int setElementsColumn(const QList<ElementId>& elements, const QString& column, qint32 value,
                      QString* error) {
    // The column comes in as text, so it is checked before the first write: any other name returns
    // -1 with no row touched.
    if (column != QLatin1String("fldStatus") && column != QLatin1String("fldElementType")) {
        if (error) *error = QStringLiteral("Not a column of the grid commands: ") + column;
        return -1;
    }
    int changed = 0;
    for (ElementId id : elements) {
        const int n = db::updateRows(MainConnection(), QStringLiteral("Elements_List"),
                                     {{column, value}}, QStringLiteral("AUID = :id"),
                                     {{QStringLiteral(":id"), id}}, error);
        if (n < 0) return -1;
        // The old value is not read first, unlike in editProperties; the count is what updateRows
        // reports.
        changed += n;
    }
    return changed;
}

bool voiceNameAllowed(const QString& name) {
    // The tests look at the cleaned name, not at the typed one: a name left with nothing but
    // blanks is trimmed to nothing and refused.
    const QString folder = StringManipulation::ValidFileName(name).trimmed();
    return !folder.isEmpty() && !folder.startsWith(QLatin1Char('.')) &&
           !folder.contains(QChar(u'\0'));
}

namespace {

// Paths compared below all go through here, so different stored names that resolve alike count as
// the same file.
QString localFile(const QString& stored) { return StoredPath::resolve(ServerFile(stored)); }

// Whether a row of the three file tables still names the file (compared on this computer).
// Unknown (a failed query) counts as named: the file stays.
bool stillNamed(const QString& local) {
    const QString base = QFileInfo(local).fileName();
    // Without a file name the pattern below would be a bare "%", which says nothing about the
    // file, so it is kept.
    if (base.isEmpty()) return true;
    static const char* const kTables[][2] = {
        {"snDatabase", "fldFilename"}, {"Elements_List", "fldFilename"}, {"Com_Files", "fldFilename"}};
    for (const auto& t : kTables) {
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT %2 FROM %1 WHERE %2 LIKE :p").arg(t[0], t[1]) +
                        QLatin1String(db::kLikeEscape));
        // The pattern only narrows the rows: "b.mp3" also finds "jab.mp3", and the comparison of
        // resolved paths in the loop decides. likeLiteral is there so that a "%" or "_" in a file
        // name does not act as a wildcard.
        q.bind(QStringLiteral(":p"), QStringLiteral("%") + db::likeLiteral(base));
        if (!q.exec()) {
            SaveDEBUG(QStringLiteral("File use check failed, the file stays: ") + q.error());
            return true;
        }
        while (q.next())
            if (localFile(q.value(0).toString()) == local) return true;
    }
    return false;
}

}  // namespace

int deleteUnusedFiles(const QStringList& storedNames) {
    int deleted = 0;
    QStringList done;
    for (const QString& stored : storedNames) {
        if (stored.trimmed().isEmpty()) continue;
        const QString local = localFile(stored);
        if (done.contains(local)) continue;
        // Noted before the outcome is known, so a file given twice is tried and logged once.
        done << local;
        SaveDEBUG(ServerFile(stored));
        if (stillNamed(local)) {
            SaveDEBUG(QStringLiteral("The file stays, another row names it: ") + local);
            continue;
        }
        const QFileInfo info(local);
        // isFile follows links and would accept a link to a file, hence the separate link test.
        if (info.isSymLink() || !info.isFile()) {
            SaveDEBUG(QStringLiteral("Not deleted, no regular file: ") + local);
            continue;
        }
        QFile file(local);
        // A read-only file goes too.
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
        if (file.remove())
            ++deleted;
        else
            SaveDEBUG(QStringLiteral("Could not delete the file ") + local + QStringLiteral(": ") +
                      file.errorString());
    }
    return deleted;
}

}  // namespace brivon::ElementsModule
