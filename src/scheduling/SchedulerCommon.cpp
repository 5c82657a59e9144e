/*
 * Turns a clock entry's rule text into bound SQL conditions, runs statements on the main
 * connection and draws the random row behind a pick. A failed statement is reported here and
 * control returns to the caller, which sees the failure in the query's state or in a count of -1.
 * The random source, the alternation flag and the service hooks live here for the whole run, so
 * every operation works on the same copies.
 */
#include "scheduling/SchedulerCommon.h"

#include <QHash>
#include <QRandomGenerator>
#include <QStringList>
#include <cmath>

#include "core/ErrorReporter.h"
#include "core/StringManipulation.h"
#include "data/Connections.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"
#include "platform/db/Jet.h"
#include "scheduling/Scheduler.h"

namespace brivon::Scheduler {

namespace {

std::function<double()> g_random;
bool g_alternation = false;

}  // namespace

// Built on the first call, so the hooks can be filled at any point of start-up; every later call
// returns the same object.
Services& services() {
    static Services s;
    return s;
}

void setRandomSource(std::function<double()> source) { g_random = std::move(source); }

// The random source and the installed services stay as they are.
void resetState() { g_alternation = false; }

namespace detail {

bool& alternationFlag() { return g_alternation; }

void report(const QString& description, const Report& form) {
    ReportError(form.prefix + description + form.suffix);
}

// The returned query is never null, even after a failure, so callers test ok() before they read
// rows. A failed prepare skips exec, which leaves one report per statement.
std::unique_ptr<db::Query> run(const QString& sql, const db::Fields& values, const Report& form) {
    auto q = std::make_unique<db::Query>(MainConnection());
    if (!q->prepare(sql) || !q->exec(values)) report(q->error(), form);
    return q;
}

int change(const QString& sql, const db::Fields& values, const Report& form) {
    auto q = run(sql, values, form);
    return q->ok() ? q->rowsAffected() : -1;
}

double uniform() {
    const double u = g_random ? g_random() : QRandomGenerator::global()->generateDouble();
    // A source that strays outside [0, 1) must not move a pick past the last row.
    if (!(u >= 0.0)) return 0.0;
    return u < 1.0 ? u : std::nextafter(1.0, 0.0);
}

// With n = 5 a draw of 0.5 gives 2.5, so row 2. An empty set also gives 0 and uses up no draw, so
// the caller must know that rows exist.
int randomRow(int n) {
    if (n <= 0) return 0;
    const int r = static_cast<int>(std::floor(uniform() * n));
    return r < n ? r : n - 1;
}

RotationColumns rotationColumns(bool forPlaylist) {
    if (forPlaylist)
        return {QStringLiteral("fldPLNextAvailable"), QStringLiteral("fldPLVoteCount")};
    return {QStringLiteral("fldNextAvailable"), QStringLiteral("fldVoteCount")};
}

bool firstToken(const QString& rule, QString& key, QString& value) {
    QVariant v;
    key.clear();
    const bool found = StringManipulation::GetFilterValue(rule, key, v);
    value = found ? v.toString() : QString();
    return found;
}

// Cuts toward zero: "3.9" gives 3 and "-3.9" gives -3. Text that is no number stays distinct from
// a real 0.
std::optional<double> ruleNumber(const QString& value) {
    const auto n = vb::textToNumber(value.trimmed());
    if (!n) return std::nullopt;
    return std::trunc(*n);
}

// "C1=5!DF=1990!DT=1999" yields the three-slot test on 5 and fldYear BETWEEN 1990 AND 1999. The
// text starts with " AND ", so it must follow an existing WHERE condition, and its values must be
// bound along with it.
SongConditions songRuleConditions(const QString& rule) {
    SongConditions c;
    // The first value of each key counts; a later repeat of a key is ignored.
    QHash<QString, QString> tokens;
    for (const QString& token : rule.split(QLatin1Char('!'), Qt::SkipEmptyParts)) {
        const qsizetype eq = token.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = token.left(eq).trimmed().toUpper();
        if (!tokens.contains(key)) tokens.insert(key, token.mid(eq + 1));
    }
    // A missing key reads as empty text and so as 0, the same as a key set to 0: no condition.
    auto number = [&](const char* key) { return vb::Val(tokens.value(QLatin1String(key))); };
    auto add = [&](const QString& condition, const QString& name, const QVariant& value) {
        c.where += QStringLiteral(" AND ") + condition;
        c.values.append({name, value});
    };
    if (const double cat1 = number("C1"); cat1 != 0) {
        c.where +=
            QStringLiteral(" AND (fldCat1a = :r_c1 OR fldCat1b = :r_c1 OR fldCat1c = :r_c1)");
        c.values.append({QStringLiteral("r_c1"), cat1});
    }
    struct Equal {
        const char* key;
        const char* column;
        const char* name;
    };
    for (const Equal& e : {Equal{"C2", "fldCat2", "r_c2"}, Equal{"C3", "fldCat3", "r_c3"},
                           Equal{"VP", "fldVocalPresent", "r_vp"}, Equal{"SA", "AUID", "r_sa"},
                           Equal{"SB", "fldArtistCode", "r_sb"}}) {
        const double n = number(e.key);
        if (n != 0)
            add(QLatin1String(e.column) + QStringLiteral(" = :") + QLatin1String(e.name),
                QLatin1String(e.name), n);
    }
    struct Range {
        const char* from;
        const char* to;
        const char* column;
        const char* name;
    };
    for (const Range& r :
         {Range{"DF", "DT", "fldYear", "r_year"}, Range{"VF", "VT", "fldPriority", "r_prio"},
          Range{"BF", "BT", "fldBeatsPerMinute", "r_bpm"}}) {
        const double a = number(r.from);
        if (a == 0) continue;  // the to-value counts only with a from-value
        const double b = number(r.to);
        const QString col = QLatin1String(r.column);
        const QString lo = QLatin1String(r.name) + QStringLiteral("_lo");
        // A from-value alone asks for an exact match: DF=1990 without DT finds only 1990.
        if (b == 0) {
            add(col + QStringLiteral(" = :") + lo, lo, a);
        } else {
            const QString hi = QLatin1String(r.name) + QStringLiteral("_hi");
            c.where += QStringLiteral(" AND ") + col + QStringLiteral(" BETWEEN :") + lo +
                       QStringLiteral(" AND :") + hi;
            c.values.append({lo, a});
            c.values.append({hi, b});
        }
    }
    // The bars on both sides make the match whole: "rock" is found in "rock|live|" but not in
    // "hardrock|". The bar put before the column lets the first property match too.
    if (const QString property = tokens.value(QStringLiteral("SP")); !property.isEmpty()) {
        add(QStringLiteral("('|' || fldProperties) LIKE :r_sp") + QLatin1String(db::kLikeEscape),
            QStringLiteral("r_sp"),
            db::likeContains(QLatin1Char('|') + property + QLatin1Char('|')));
    }
    return c;
}

// Day fractions rarely hit a second exactly; 1.000005 is 86400.432 seconds and becomes 1.0, so
// equal seconds compare equal.
OleDate toSecond(OleDate value) {
    const double seconds = std::round(value.value() * 86400.0);
    return OleDate(seconds / 86400.0);
}

OleDate addMinutes(OleDate value, double minutes) { return value.addSeconds(minutes * 60.0); }

QString generalDate(OleDate value) {
    return DateFormat::format(value, QStringLiteral("General Date"));
}

QString numberText(double value) { return vb::numberText(value); }

}  // namespace detail

}  // namespace brivon::Scheduler
