// FormatCustomSongLogString: one song's line in a station's template, and the template editor.

#include <functional>
#include <map>

#include "core/ErrorReporter.h"
#include "core/StringManipulation.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"

namespace brivon {

namespace {

const QString kLocation = QStringLiteral("in DatabaseRetrieval.FormatCustomSongLogString");
// The error text for a column the song row lacks, kept apart from the texts for Null and for a
// value of the wrong type.
const QString kMissingColumn = QStringLiteral(
    "Item cannot be found in the collection corresponding to the requested name or ordinal.");

// This list is only shown to the user; the codes that are really replaced stand in codes(), so a
// new code has to be added in both places.
const QString kCodes = QStringLiteral(
    "[ARTIST], [TITLE], [ALBUM], [LABEL], [SONGWRITER], [COMPOSER], [CDKEY], [BARCODE], "
    "[AUTOCODE], [DIDUZUDOVOCODE], [COMMENTS], [CAT1A], [CAT1B], [CAT1C], [CAT2], [CAT3], [YEAR], "
    "[BPM], [FILENAME], [DUR-SEC], [DUR-MINSEC], [INTRO-SEC], [INTRO-MINSEC]");

// Holds the one editor callback of the program. The static inside the function is built on first
// use, so it can be set from other start-up code; until then it is an empty function, which
// GetCustomizeSongExportWindow tests for.
CustomizeSongExportEditor& editorHook() {
    static CustomizeSongExportEditor editor;
    return editor;
}

// A column of the song row: nullopt (with the reason) when the row lacks it.
struct Column {
    bool found = false;
    QVariant value;  // invalid or null for Null
};

// Keeps a missing column apart from a Null one: the first gives found = false, the second found =
// true with an invalid value. The callers answer the two differently.
Column column(const QSqlRecord& song, const char* name) {
    const int i = song.indexOf(QLatin1String(name));
    if (i < 0) return {};
    return {true, song.isNull(i) ? QVariant() : song.value(i)};
}

// The value of one code, or the reason it cannot be filled.
struct Filled {
    std::optional<QString> text;
    QString error;
};

Filled fail(const QString& error) { return {std::nullopt, error}; }

// Null fills the code with empty text and is no failure, while a missing column or a value that
// has no text form gives an error, which leaves the code standing in the line.
Filled columnText(const QSqlRecord& song, const char* name) {
    const Column c = column(song, name);
    if (!c.found) return fail(kMissingColumn);
    if (dbaccess::isNull(c.value)) return {QString(), {}};
    auto t = vb::toText(c.value);
    if (!t) return fail(vb::errorDescription(vb::kErrTypeMismatch));
    return {*t, {}};
}

// Only a missing column fails here. A Null category is handed on to GetMusicTypeName, and whatever
// name that returns is used.
Filled categoryName(const QSqlRecord& song, const char* name, const char* table) {
    const Column c = column(song, name);
    if (!c.found) return fail(kMissingColumn);
    return {GetMusicTypeName(c.value, QLatin1String(table)), {}};
}

// Unlike columnText, this treats Null as a failure, so a song without a duration shows the code
// itself in its line and not a zero length.
Filled secondsValue(const QSqlRecord& song, const char* name, bool asClock) {
    const Column c = column(song, name);
    if (!c.found) return fail(kMissingColumn);
    if (dbaccess::isNull(c.value)) return fail(vb::errorDescription(vb::kErrInvalidUseOfNull));
    const auto n = vb::toNumber(c.value);
    if (!n) return fail(vb::errorDescription(vb::kErrTypeMismatch));
    return {asClock ? StringManipulation::SecondsToTime(*n)
                    : vb::formatNumber(*n, QStringLiteral("0.00")),
            {}};
}

// fldIntroPos - fldStartPOS in whole seconds (halves to even), never below 0; 0 when either is
// missing.
double introLength(const QSqlRecord& song) {
    const Column intro = column(song, "fldIntroPos");
    const Column start = column(song, "fldStartPOS");
    const auto a =
        intro.found && !dbaccess::isNull(intro.value) ? vb::toNumber(intro.value) : std::nullopt;
    const auto b =
        start.found && !dbaccess::isNull(start.value) ? vb::toNumber(start.value) : std::nullopt;
    if (!a || !b) return 0;
    // An intro at 14.5 with a start at 2 gives 12.5 and so 12; an intro at 15.5 gives 13.5 and so
    // 14. An intro that lies before the start gives 0.
    const double length = vb::roundHalfEven(*a - *b);
    return length < 0 ? 0 : length;
}

using Filler = std::function<Filled(const QSqlRecord&)>;

// Pairs each code with the function that fills it, built once on the first call.
// FormatCustomSongLogString uses the index in this table as its cache key, so the table must not
// change afterwards. The order does not affect matching: each code has its only closing bracket at
// its end, so none is the beginning of another.
const std::vector<std::pair<QString, Filler>>& codes() {
    static const std::vector<std::pair<QString, Filler>> table = [] {
        std::vector<std::pair<QString, Filler>> t;
        // The helper refers to t only while the table is being built. The stored function keeps a
        // copy of the name pointer, which therefore has to be a string literal or something else
        // that lives as long as the table.
        auto col = [&t](const char* code, const char* name) {
            t.emplace_back(QLatin1String(code),
                           [name](const QSqlRecord& s) { return columnText(s, name); });
        };
        auto cat = [&t](const char* code, const char* name, const char* table) {
            t.emplace_back(QLatin1String(code), [name, table](const QSqlRecord& s) {
                return categoryName(s, name, table);
            });
        };
        col("[ARTIST]", "fldARTISTNAME");
        col("[TITLE]", "fldTitle");
        col("[ALBUM]", "fldAlbum");
        col("[LABEL]", "fldLabel");
        col("[SONGWRITER]", "fldSongWriter");
        col("[COMPOSER]", "fldComposer");
        col("[CDKEY]", "fldCDKey");
        col("[BARCODE]", "fldBarCode");
        col("[AUTOCODE]", "AUID");
        col("[DIDUZUDOVOCODE]", "fldDiduzudovoCode");
        col("[YEAR]", "fldYear");
        col("[BPM]", "fldBeatsPerMinute");
        col("[FILENAME]", "fldFilename");
        t.emplace_back(QStringLiteral("[COMMENTS]"), [](const QSqlRecord& s) {
            Filled f = columnText(s, "fldComments");
            // Line breaks inside a comment would split the song's line. They are removed without a
            // space in their place, so "a\r\nb" becomes "ab"; a lone line feed stays.
            if (f.text) f.text->remove(QStringLiteral("\r\n"));
            return f;
        });
        cat("[CAT1A]", "fldCat1a", "snCat1");
        cat("[CAT1B]", "fldCat1b", "snCat1");
        cat("[CAT1C]", "fldCat1c", "snCat1");
        cat("[CAT2]", "fldCat2", "snCat2");
        cat("[CAT3]", "fldCat3", "snCat3");
        t.emplace_back(QStringLiteral("[DUR-MINSEC]"),
                       [](const QSqlRecord& s) { return secondsValue(s, "fldDuration", true); });
        t.emplace_back(QStringLiteral("[DUR-SEC]"),
                       [](const QSqlRecord& s) { return secondsValue(s, "fldDuration", false); });
        // introLength has no failure result, so both intro codes are filled with a zero length
        // when a position is missing, where the duration codes would stay unfilled.
        t.emplace_back(QStringLiteral("[INTRO-MINSEC]"), [](const QSqlRecord& s) {
            return Filled{StringManipulation::SecondsToTime(introLength(s)), {}};
        });
        t.emplace_back(QStringLiteral("[INTRO-SEC]"), [](const QSqlRecord& s) {
            return Filled{vb::formatNumber(introLength(s), QStringLiteral("0.00")), {}};
        });
        return t;
    }();
    return table;
}

}  // namespace

QString CustomSongFormatHelp(bool withDate) {
    if (!withDate) return kCodes;
    return QStringLiteral("DATETIME(DD/MM/YYYY HH:nn:SS), ") + kCodes +
           QStringLiteral(
               "\r\nDate formats are basically as windows uses them except for minutes where they "
               "are represented by nn. HH is hour in 24h format and hh is in 12h format");
}

// Resolves the date token first, then copies the template to the output from left to right,
// replacing codes on the way. Problems are reported but never stop the line: a code that cannot be
// filled is written out as it stands. The date is a copy, so the fallback below does not reach the
// caller.
QString FormatCustomSongLogString(const QSqlRecord& song, const QString& templateText,
                                  OleDate date) {
    // The first DATETIME(...) names the one date picture of the line; every copy of exactly that
    // token is replaced.
    QString dateToken;
    QString dateText;
    const qsizetype open = templateText.indexOf(QLatin1String("DATETIME("));
    if (open >= 0) {
        // The first closing bracket ends the token, so a date picture cannot contain one. Without
        // a closing bracket the token stays empty and the text is copied as it is.
        const qsizetype close = templateText.indexOf(QLatin1Char(')'), open);
        if (close >= 0) {
            dateToken = templateText.mid(open, close - open + 1);
            // Drops the 9 characters of "DATETIME(" and the closing bracket: DATETIME(HH:nn) has
            // 15 characters, so 5 are taken from offset 9, giving HH:nn.
            const QString picture = dateToken.mid(9, dateToken.size() - 10);
            // Without a date from the caller the song's last broadcast is used. If that is
            // missing, Null or not a number, the reason is reported and the empty date is
            // formatted.
            if (date.isEmpty()) {
                const Column last = column(song, "fldLastBroadcast");
                const auto n = last.found && !dbaccess::isNull(last.value)
                                   ? vb::toNumber(last.value)
                                   : std::nullopt;
                if (n)
                    date = OleDate(*n);
                else
                    dbaccess::report(last.found ? vb::errorDescription(vb::kErrInvalidUseOfNull)
                                                : kMissingColumn,
                                     kLocation);
            }
            dateText = DateFormat::format(date, picture);
        }
    }

    // One pass over the template: what a code is replaced by is never read for codes again.
    std::map<int, Filled> filled;
    QString out;
    out.reserve(templateText.size() * 2);
    qsizetype i = 0;
    const auto& table = codes();
    while (i < templateText.size()) {
        // The token test guards against an empty token, which every position would match without
        // moving i forward, so the loop would not end.
        if (!dateToken.isEmpty() && QStringView(templateText).mid(i).startsWith(dateToken)) {
            out += dateText;
            i += dateToken.size();
            continue;
        }
        bool matched = false;
        if (templateText.at(i) == QLatin1Char('[')) {
            for (int k = 0; k < static_cast<int>(table.size()); ++k) {
                const QString& code = table[static_cast<size_t>(k)].first;
                if (!QStringView(templateText).mid(i).startsWith(code)) continue;
                // Each code is worked out once per line, however often the template repeats it. A
                // failure is kept as well, so it is reported once and not for every copy.
                auto it = filled.find(k);
                if (it == filled.end()) {
                    it = filled.emplace(k, table[static_cast<size_t>(k)].second(song)).first;
                    if (!it->second.text) dbaccess::report(it->second.error, kLocation);
                }
                out += it->second.text ? *it->second.text : code;
                i += code.size();
                matched = true;
                break;
            }
        }
        // Ordinary characters and bracketed text that is no known code are copied one at a time.
        if (!matched) out += templateText.at(i++);
    }
    return out;
}

void setCustomizeSongExportEditor(CustomizeSongExportEditor editor) {
    editorHook() = std::move(editor);
}

// templateText is both the text to edit and the result; it changes only when the function returns
// true.
bool GetCustomizeSongExportWindow(qint16 withDate, const QString& heading, QString& templateText) {
    const CustomizeSongExportEditor& editor = editorHook();
    if (!editor) {
        ReportError(
            QStringLiteral("The template editor is not available\r\n"
                           "in StringManipulation.GetCustomizeSongExportWindow"));
        return false;
    }
    const std::optional<QString> edited = guardedOr<std::optional<QString>>(
        "in StringManipulation.GetCustomizeSongExportWindow", std::nullopt,
        [&] { return editor(CustomSongFormatHelp(withDate != 0), heading, templateText); });
    // An empty result comes either from the editor or from the fallback handed to guardedOr; both
    // leave the caller's template as it was.
    if (!edited) return false;
    templateText = *edited;
    return true;
}

}  // namespace brivon
