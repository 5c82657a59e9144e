// The readable description of a clock entry's or day-plan zone's rule string.

#include <QStringList>

#include "core/LanguageAndColors.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "platform/VbRuntime.h"

namespace brivon {

namespace {

// One row of a lookup table by its key column. A missing row or a failed query skips the step
// that needed the row; "ran" tells the two apart for the steps that ignore the row.
struct Lookup {
    // Set once the query has succeeded, whether or not it found a row: a key that matches nothing
    // gives ran true and an empty row, a failed query leaves both unset.
    bool ran = false;
    std::optional<QStringList> row;
    explicit operator bool() const { return row.has_value(); }
    // Needs a row to be present, so test the Lookup as a bool before using "->".
    const QStringList* operator->() const { return &*row; }
};

// The statement must name its key ":id", the one value bound here. Only the first row is read, as
// texts in the order of the SELECT, so the callers' at(0) and at(1) follow the column order.
// `columns` must not exceed what the statement selects.
Lookup lookupSql(const QString& sql, int columns, double key) {
    Lookup result;
    auto q = dbaccess::run(sql, {{QStringLiteral("id"), key}});
    if (!q->ok()) return result;
    result.ran = true;
    if (!q->next()) return result;
    QStringList values;
    for (int i = 0; i < columns; ++i) values << dbaccess::text(q->value(i));
    result.row = values;
    return result;
}

// Table and column names cannot be bound as values, so they are put into the statement's text and
// must come from this code's own constants, never from the rule. Only the key, which does come
// from the rule, is bound.
Lookup lookupRow(const QString& table, const QStringList& columns, const QString& keyColumn,
                 double key) {
    // For C1 this gives "SELECT fldMusicType FROM snCat1 WHERE AUID = :id".
    return lookupSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id")
                         .arg(columns.join(QStringLiteral(", ")), table, keyColumn),
                     static_cast<int>(columns.size()), key);
}

// Prints the parsed number, not the token's own characters, so leading zeros in a rule do not
// reach the description.
QString n2t(double n) { return vb::numberText(n); }

}  // namespace

// Splits the rule into groups at '+' and each group into tokens at '!', then builds each group's
// text from left to right, so token order matters. Pieces end in a filler such as ", " or two
// blanks, which the end of the group cuts off. "DF=1990!DT=1999" grows as "1990, ", then
// "1990>1999, ", and ends as "1990>1999". A token with an unknown key adds nothing.
QString DescribeTrackRule(const QString& rule) {
    const auto T = [](const char* key) { return LangText(QString::fromLatin1(key)); };
    const QString sep = QStringLiteral(", ");
    const QString twoBlanks = QStringLiteral("  ");

    QString result;
    // An empty rule gives no groups, so the loop is skipped and the fallback after it supplies the
    // text.
    const QStringList groups = rule.isEmpty() ? QStringList() : rule.split(QLatin1Char('+'));
    for (const QString& group : groups) {
        // Compares the whole rule, not the group. For "TR!" alone the text starts as "All", and
        // the TR step then puts its label in front: "Song:All" after the final cut.
        QString g = rule == QLatin1String("TR!") ? T("All") : QString();
        for (const QString& token : group.split(QLatin1Char('!'))) {
            // Two characters of key, then one separator character that is skipped without being
            // checked, then the value. A token of three characters or fewer has an empty value.
            const QString key = token.left(2);
            const QString value = token.mid(3);
            const double n = vb::Val(value);
            // A "to" value joins the "from" value before it: "1990, " becomes "1990>1999, ".
            auto rangeTo = [&]() {
                // With no text before it a "to" value is dropped, so a group of DT alone ends as
                // "All".
                if (g.size() < 2) return;
                g.chop(2);
                g += QLatin1Char('>') + n2t(n) + sep;
            };
            auto lookup = [&](const char* table, QStringList columns, const char* keyColumn) {
                return lookupRow(QString::fromLatin1(table), columns,
                                 QString::fromLatin1(keyColumn), n);
            };

            if (key == QLatin1String("C1") || key == QLatin1String("C2") ||
                key == QLatin1String("C3")) {
                // The key's digit picks the table: C2 reads snCat2.
                const QString table = QStringLiteral("snCat") + key.at(1);
                if (auto r = lookupRow(table, {QStringLiteral("fldMusicType")},
                                       QStringLiteral("AUID"), n))
                    g += r->at(0) + sep;
            } else if (key == QLatin1String("DF")) {
                g += n2t(n) + sep;
            } else if (key == QLatin1String("DT") || key == QLatin1String("VT") ||
                       key == QLatin1String("BT")) {
                // One step closes all three ranges because it only rewrites the end of the text;
                // the "to" token must therefore directly follow its "from". "VF=1!VT=5" gives
                // "Priority 1>5".
                rangeTo();
            } else if (key == QLatin1String("VF")) {
                g += T("Priority") + QLatin1Char(' ') + n2t(n) + sep;
            } else if (key == QLatin1String("BF")) {
                g += QStringLiteral("BPM ") + n2t(n) + sep;
            } else if (key == QLatin1String("VP")) {
                if (auto r = lookup("snVocalPresent", {"fldVocalPresent"}, "AUID"))
                    g += r->at(0) + sep;
            } else if (key == QLatin1String("SP")) {
                // Shows the value as written, without passing through the number.
                g += QLatin1Char(' ') + value + sep;
            } else if (key == QLatin1String("SA")) {
                // Assigned, not appended: a song found replaces whatever earlier tokens of the
                // group wrote, while later tokens still add to it. Without a row the earlier text
                // stays.
                if (auto r = lookup("AllSongs", {"fldArtistName", "fldTitle"}, "AUID"))
                    g = T("Song") + QLatin1Char(' ') + r->at(0) + QStringLiteral(" - ") + r->at(1) +
                        sep;
            } else if (key == QLatin1String("SB")) {
                if (auto r = lookup("snArtists", {"fldName", "fldSurname"}, "AUID"))
                    g = T("Song") + QStringLiteral("> ") + T("Artist") + QLatin1Char(' ') +
                        r->at(0) + QLatin1Char(' ') + r->at(1) + sep;
            } else if (key == QLatin1String("DU")) {
                g += QLatin1Char(' ') + T("Duration") + QStringLiteral(" ~") + n2t(n) +
                     T("lblFadeOutSec");
            } else if (key == QLatin1String("TR")) {
                // Puts the label ahead of what is gathered so far. As the first token it leaves
                // "Song:  " for the next ones to extend, so "TR!DF=1990" reads "Song:  1990".
                g = g.isEmpty() ? T("Song") + QStringLiteral(":  ")
                                : T("Song") + QLatin1Char(':') + g + twoBlanks;
            } else if (key == QLatin1String("JI")) {
                if (auto r = lookup("Elements_List", {"fldTitle"}, "AUID"))
                    g = T("lbJingle") + QLatin1Char(' ') + r->at(0) + sep;
            } else if (key == QLatin1String("JC")) {
                // The lookup runs for "all categories" too; only its failure matters then.
                auto r = lookup("Elements_Jingles_Categories", {"fldCategoryName"}, "AUID");
                // A missing value also parses as 0 and so reads as all categories.
                if (n == 0) {
                    if (r.ran) g = T("lbRandomJingleFromAllCat");
                } else if (r) {
                    g = T("lbJingleFromCategory") + QLatin1Char(' ') + r->at(0) + sep;
                }
            } else if (key == QLatin1String("EV")) {
                if (auto r = lookup("Elements_List", {"fldTitle"}, "AUID"))
                    g = T("lblEvent") + QLatin1Char(' ') + r->at(0) + sep;
            } else if (key == QLatin1String("CO")) {
                if (auto r = lookup("Com_Files", {"fldComTitle", "fldAlias"}, "AUID"))
                    g = T("lblSpot") + QLatin1Char(' ') + r->at(0) + QLatin1Char('(') + r->at(1) +
                        QStringLiteral(") , ");
            } else if (key == QLatin1String("SC")) {
                auto r = lookup("Elements_Sweepers_Categories", {"fldCategory"}, "AUID");
                if (n == 0) {
                    // Zero is tested before the row, since no category row is needed for it; any
                    // other key without a row leaves the text as it was.
                    if (r.ran) g = T("lbRandomSweeperFromAllCat") + QLatin1Char('@');
                } else if (r) {
                    g = T("lbRandomSweeperFromCat") + QLatin1Char(' ') + r->at(0) +
                        QLatin1Char('@');
                }
            } else if (key == QLatin1String("SW")) {
                if (auto r = lookup("Elements_List", {"fldTitle"}, "AUID"))
                    g = T("lblSweeperWarning") + QLatin1Char(' ') + r->at(0) + QLatin1Char('@');
            } else if (key == QLatin1String("VC")) {
                auto r = lookup("Elements_VTracks_Voices", {"fldVoiceName"}, "AUID");
                if (n == 0) {
                    if (r.ran) g = T("lbRandomVTAllVoices") + QLatin1Char('@');
                } else if (r) {
                    g = T("lbRandomVTOf") + QLatin1Char(' ') + r->at(0) + QLatin1Char('@');
                }
            } else if (key == QLatin1String("VV")) {
                // A voice track names its voice by the voice's key in fldGenCategory.
                if (auto r = lookupSql(
                        QStringLiteral("SELECT e.fldTitle, v.fldVoiceName FROM Elements_List e "
                                       "LEFT JOIN Elements_VTracks_Voices v ON v.AUID = "
                                       "e.fldGenCategory WHERE e.AUID = :id"),
                        2, n))
                    g = T("cmdPresentation") + QLatin1Char(' ') + r->at(0) + QStringLiteral(" (") +
                        r->at(1) + QStringLiteral(")@");
            } else if (key == QLatin1String("SS")) {
                // Negative codes name a place in the song; any other number adds nothing.
                const char* position = n == -1   ? "StartOfSong"
                                       : n == -2 ? "IntroOfSong"
                                       : n == -3 ? "EndOfSong"
                                       : n == -4 ? "BridgeAtEnd"
                                                 : nullptr;
                // Appended, so it completes the sweeper or voice text before it: "SW=5!SS=-1"
                // gives the sweeper's title, '@' and the position label.
                if (position) g += T(position) + twoBlanks;
            } else if (key == QLatin1String("CL")) {
                // Clocks are looked up by ClockID, not AUID. The closing two blanks are there for
                // the final cut, which leaves the text ending at ")".
                if (auto r = lookup("Clocks_Names", {"ClockTitle", "Comments"}, "ClockID"))
                    g = QStringLiteral("Clock: ") + r->at(0) + QStringLiteral(" (") + r->at(1) +
                        QStringLiteral(")  ");
            }
        }
        // Reached when no token wrote anything, for example a lone C1 whose category has no row.
        // The blanks keep the cut below from shortening the word.
        if (g.isEmpty()) g = T("All") + twoBlanks;
        // Every group loses its last two characters, separator or not.
        if (g.size() >= 2) g.chop(2);
        result += g;
    }
    if (result.isEmpty()) result = T("All");
    return result;
}

}  // namespace brivon
