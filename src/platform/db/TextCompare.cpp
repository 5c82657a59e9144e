#include "platform/db/TextCompare.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QChar>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace brivon::db {

namespace {

// Per code point of the Basic Multilingual Plane: the folded character (secondary key) and the
// folded base letter without accents (primary key; 0 = a combining mark, left out of it).
struct Keys {
    char16_t primary;
    char16_t secondary;
};

bool isMark(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            return false;
    }
}

char32_t baseLetter(char32_t c) {
    // Hangul syllables decompose algorithmically into jamo; keep them whole.
    for (int depth = 0; depth < 4; ++depth) {
        if (c >= 0xAC00 && c <= 0xD7A3) break;
        if (QChar::decompositionTag(c) != QChar::Canonical) break;
        const QString d = QChar::decomposition(c);
        if (d.isEmpty() || d.at(0).isSurrogate()) break;
        c = d.at(0).unicode();
    }
    return c;
}

const Keys* bmpTable() {
    static const std::unique_ptr<Keys[]> table = [] {
        auto t = std::make_unique<Keys[]>(0x10000);
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) {
                t[c] = {static_cast<char16_t>(c), static_cast<char16_t>(c)};
                continue;
            }
            const auto secondary = static_cast<char16_t>(QChar::toCaseFolded(c));
            char16_t primary = 0;
            if (!isMark(c)) primary = static_cast<char16_t>(QChar::toCaseFolded(baseLetter(c)));
            if (c == 0) primary = 0xFFFF;  // a NUL inside text still counts
            t[c] = {primary, secondary};
        }
        return t;
    }();
    return table.get();
}

inline char32_t secondaryKey(char32_t c) {
    return c < 0x10000 ? bmpTable()[c].secondary : QChar::toCaseFolded(c);
}
inline char32_t primaryKey(char32_t c) {
    return c < 0x10000 ? bmpTable()[c].primary : QChar::toCaseFolded(c);
}

// Decodes one code point; a byte that is not valid UTF-8 stands for itself in 0xDC80..0xDCFF,
// so that broken rows still have a fixed place in the order.
inline char32_t decodeUtf8(const unsigned char*& p, const unsigned char* end) {
    const unsigned char b0 = *p;
    if (b0 < 0x80) {
        ++p;
        return b0;
    }
    int extra = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        ++p;
        return 0xDC00 + b0;
    }
    if (end - p <= extra) {
        ++p;
        return 0xDC00 + b0;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return 0xDC00 + b0;
        }
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra + 1;
    return c;
}

inline unsigned char asciiLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

template <typename Next>
int compareTails(Next nextA, Next nextB) {
    // Primary: base letters, marks left out.
    {
        Next a = nextA, b = nextB;
        for (;;) {
            char32_t ka = 0, kb = 0;
            while (a.more() && (ka = primaryKey(a.get())) == 0) {
            }
            while (b.more() && (kb = primaryKey(b.get())) == 0) {
            }
            if (ka == 0 && kb == 0) break;
            if (ka != kb) return ka < kb ? -1 : 1;
        }
    }
    // Secondary: the folded text itself.
    for (;;) {
        const bool ma = nextA.more(), mb = nextB.more();
        if (!ma || !mb) return ma == mb ? 0 : (ma ? 1 : -1);
        const char32_t ka = secondaryKey(nextA.get()), kb = secondaryKey(nextB.get());
        if (ka != kb) return ka < kb ? -1 : 1;
    }
}

struct Utf8Cursor {
    const unsigned char* p;
    const unsigned char* end;
    bool more() const { return p < end; }
    char32_t get() { return decodeUtf8(p, end); }
};

struct Utf16Cursor {
    const QChar* p;
    const QChar* end;
    bool more() const { return p < end; }
    char32_t get() {
        const char16_t c = p->unicode();
        ++p;
        if (QChar::isHighSurrogate(c) && p < end && p->isLowSurrogate()) {
            const char32_t full = QChar::surrogateToUcs4(c, p->unicode());
            ++p;
            return full;
        }
        return c;
    }
};

// Folds text into `out` as code points, for the LIKE matcher.
void foldUtf8(const unsigned char* p, const unsigned char* end, std::vector<char32_t>& out) {
    out.clear();
    while (p < end) {
        if (*p < 0x80) {
            out.push_back(asciiLower(*p));
            ++p;
        } else {
            out.push_back(secondaryKey(decodeUtf8(p, end)));
        }
    }
}

constexpr char32_t kAnyRun = 0x110000;
constexpr char32_t kAnyOne = 0x110001;

// A compiled pattern: folded literals and the two wildcards.
struct Pattern {
    std::vector<char32_t> items;
    std::vector<char32_t> literalInside;  // set when the pattern is "%literal%"
    bool isContains = false;
    // "%literal%" matched on the stored bytes themselves: of ASCII characters that no other
    // character folds to (asciiContains), else for each character of the literal the UTF-8 forms
    // of every character folded to it (bytesContains).
    std::string asciiInside;
    bool asciiContains = false;
    struct Form {
        unsigned char bytes[4];
        unsigned char size;
    };
    std::vector<std::vector<Form>> forms;
    std::array<bool, 256> firstBytes{};
    bool bytesContains = false;
    char32_t escape = 0;
};

// For each folded character that other code points fold to (the Kelvin sign to 'k', the long s
// to 's', capitals to their small letters), those code points.
const std::unordered_map<char32_t, std::vector<char32_t>>& foldSources() {
    static const std::unordered_map<char32_t, std::vector<char32_t>> sources = [] {
        std::unordered_map<char32_t, std::vector<char32_t>> m;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            const char32_t k = secondaryKey(c);
            if (k != c) m[k].push_back(c);
        }
        return m;
    }();
    return sources;
}

// A code point's shortest UTF-8 form, appended.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string utf8Of(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

// Sets the byte forms of a "%literal%" pattern, where every character of the literal is one a
// stored text can hold in its shortest UTF-8 form (not a surrogate: a broken byte reads as one).
void setByteForms(Pattern& pattern) {
    const auto& sources = foldSources();
    pattern.asciiContains = true;
    for (const char32_t k : pattern.literalInside) {
        if (k >= 0xD800 && (k <= 0xDFFF || k > 0x10FFFF)) {
            pattern.asciiContains = false;
            pattern.forms.clear();
            return;
        }
        const auto other = sources.find(k);
        std::vector<Pattern::Form> forms;
        auto add = [&forms](char32_t c) {
            const std::string bytes = utf8Of(c);
            Pattern::Form f{};
            f.size = static_cast<unsigned char>(bytes.size());
            std::memcpy(f.bytes, bytes.data(), bytes.size());
            forms.push_back(f);
        };
        if (secondaryKey(k) == k) add(k);
        if (k >= 0x80) pattern.asciiContains = false;
        if (other != sources.end()) {
            for (const char32_t c : other->second) {
                add(c);
                if (c >= 0x80) pattern.asciiContains = false;  // a Kelvin sign folds to 'k'
            }
        }
        if (pattern.asciiContains) pattern.asciiInside += char(k);
        pattern.forms.push_back(std::move(forms));
    }
    if (pattern.asciiContains) {
        pattern.forms.clear();
        return;
    }
    pattern.asciiInside.clear();
    pattern.bytesContains = !pattern.forms.empty();
    if (pattern.bytesContains)
        for (const Pattern::Form& f : pattern.forms.front()) pattern.firstBytes[f.bytes[0]] = true;
}

// Whether the stored text holds the folded ASCII literal, read on its bytes: 1 yes, 0 no, -1 when
// only its folded characters tell. An ASCII byte always decodes to itself (never inside a longer
// or broken sequence) and no character the literal holds is folded from another, so a run of
// ASCII bytes equal to the literal but for case is a match. Other bytes are characters that are
// not ASCII, but for the overlong forms of ASCII the decoder reads (a sequence that starts with
// 0xC0, 0xC1, 0xE0 or 0xF0): without a match, a text with one of those is folded.
int containsAscii(const unsigned char* t, const unsigned char* end, const std::string& literal) {
    static const std::array<unsigned char, 256> lower = [] {
        std::array<unsigned char, 256> l{};
        for (int b = 0; b < 256; ++b) l[size_t(b)] = asciiLower(static_cast<unsigned char>(b));
        return l;
    }();
    const size_t m = literal.size();
    if (m == 0) return 1;
    const size_t n = size_t(end - t);
    if (n >= m) {
        // The places of the literal's first letter in either case, each found with memchr.
        const auto small = static_cast<unsigned char>(literal[0]);
        const auto capital =
            small >= 'a' && small <= 'z' ? static_cast<unsigned char>(small - 32) : small;
        const size_t places = n - m + 1;
        auto next = [&](unsigned char c, size_t from) {
            const void* at = std::memchr(t + from, c, places - from);
            return at ? size_t(static_cast<const unsigned char*>(at) - t) : places;
        };
        size_t a = next(small, 0);
        size_t b = capital != small ? next(capital, 0) : places;
        while (a < places || b < places) {
            const size_t at = a < b ? a : b;
            size_t i = 1;
            while (i < m && lower[t[at + i]] == static_cast<unsigned char>(literal[i])) ++i;
            if (i == m) return 1;
            if (at == a) a = next(small, at + 1);
            if (at == b) b = next(capital, at + 1);
        }
    }
    // No match: only an overlong form could still hold one.
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, t + k, 8);
        if (word & 0x8080808080808080ull) break;
    }
    for (; k < n; ++k) {
        const unsigned char c = t[k];
        if (c == 0xC0 || c == 0xC1 || c == 0xE0 || c == 0xF0) return -1;
    }
    return 0;
}

// The same for a literal of other characters: at each place a character starts (an ASCII byte
// or a lead byte; a broken byte reads as a surrogate, which no literal holds), the literal's
// characters one after the other, each in one of the forms folded to it. UTF-8 forms are never
// the start of one another, so one form at most fits at a place.
int containsForms(const unsigned char* t, const unsigned char* end, const Pattern& pattern) {
    bool overlong = false;
    for (const unsigned char* p = t; p < end; ++p) {
        const unsigned char b = *p;
        overlong = overlong || b == 0xC0 || b == 0xC1 || b == 0xE0 || b == 0xF0;
        if (!pattern.firstBytes[b]) continue;
        const unsigned char* q = p;
        bool all = true;
        for (const std::vector<Pattern::Form>& forms : pattern.forms) {
            bool one = false;
            for (const Pattern::Form& f : forms) {
                if (end - q < f.size || q[0] != f.bytes[0]) continue;
                unsigned char i = 1;
                while (i < f.size && q[i] == f.bytes[i]) ++i;
                if (i == f.size) {
                    q += f.size;
                    one = true;
                    break;
                }
            }
            if (!one) {
                all = false;
                break;
            }
        }
        if (all) return 1;
    }
    return overlong ? -1 : 0;
}

Pattern compile(Utf16Cursor cursor, char32_t escape) {
    Pattern result;
    result.escape = escape;
    while (cursor.more()) {
        char32_t c = cursor.get();
        if (escape != 0 && c == escape) {
            if (cursor.more()) c = cursor.get();
            result.items.push_back(secondaryKey(c));
        } else if (c == '%') {
            if (result.items.empty() || result.items.back() != kAnyRun)
                result.items.push_back(kAnyRun);
        } else if (c == '_') {
            result.items.push_back(kAnyOne);
        } else {
            result.items.push_back(secondaryKey(c));
        }
    }
    const auto& it = result.items;
    if (it.size() >= 2 && it.front() == kAnyRun && it.back() == kAnyRun) {
        bool plain = true;
        for (size_t i = 1; i + 1 < it.size(); ++i)
            if (it[i] == kAnyRun || it[i] == kAnyOne) plain = false;
        if (plain) {
            result.isContains = true;
            result.literalInside.assign(it.begin() + 1, it.end() - 1);
            setByteForms(result);
        }
    }
    return result;
}

Pattern compileUtf8(const unsigned char* p, const unsigned char* end, char32_t escape) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(p), static_cast<qsizetype>(end - p));
    return compile(Utf16Cursor{text.constData(), text.constData() + text.size()}, escape);
}

bool matchFolded(const Pattern& pattern, const std::vector<char32_t>& text) {
    if (pattern.isContains) {
        const auto& lit = pattern.literalInside;
        if (lit.size() > text.size()) return false;
        for (size_t start = 0; start + lit.size() <= text.size(); ++start) {
            size_t i = 0;
            while (i < lit.size() && text[start + i] == lit[i]) ++i;
            if (i == lit.size()) return true;
        }
        return false;
    }
    const auto& pat = pattern.items;
    size_t p = 0, t = 0;
    size_t starP = SIZE_MAX, starT = 0;
    while (t < text.size()) {
        if (p < pat.size() && pat[p] == kAnyRun) {
            starP = p++;
            starT = t;
        } else if (p < pat.size() && (pat[p] == kAnyOne || pat[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != SIZE_MAX) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == kAnyRun) ++p;
    return p == pat.size();
}

void destroyPattern(void* p) { delete static_cast<Pattern*>(p); }

// The pattern against a stored value read as text.
bool matchStored(const Pattern& pattern, sqlite3_value* value) {
    const auto* t = sqlite3_value_text(value);
    const unsigned char* end = t + sqlite3_value_bytes(value);
    if (pattern.asciiContains || pattern.bytesContains) {
        const int found = pattern.asciiContains ? containsAscii(t, end, pattern.asciiInside)
                                                : containsForms(t, end, pattern);
        if (found >= 0) return found == 1;
    }
    thread_local std::vector<char32_t> folded;
    foldUtf8(t, end, folded);
    return matchFolded(pattern, folded);
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // like(pattern, text [, escape]); NULL in, NULL out, as SQL has it.
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    char32_t escape = 0;
    if (argc == 3) {
        const auto* e = sqlite3_value_text(argv[2]);
        const int n = sqlite3_value_bytes(argv[2]);
        const unsigned char* p = e;
        const unsigned char* end = e + n;
        if (n > 0) escape = decodeUtf8(p, end);
        if (n == 0 || p != end) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    auto* pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
    if (pattern == nullptr || pattern->escape != escape) {
        const auto* pt = sqlite3_value_text(argv[0]);
        const int pn = sqlite3_value_bytes(argv[0]);
        auto* compiled = new Pattern(compileUtf8(pt, pt + pn, escape));
        sqlite3_set_auxdata(ctx, 0, compiled, destroyPattern);
        // SQLite may free the data at once when the pattern is not constant; ask again.
        pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
        if (pattern == nullptr) {
            const Pattern local = compileUtf8(pt, pt + pn, escape);
            sqlite3_result_int(ctx, matchStored(local, argv[1]) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, matchStored(*pattern, argv[1]) ? 1 : 0);
}

void caseFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QString text = QString::fromUtf8(t, sqlite3_value_bytes(argv[0]));
    const bool upper = sqlite3_user_data(ctx) != nullptr;
    const QByteArray out = (upper ? text.toUpper() : text.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// A function's text argument as code points exactly as the LIKE matcher reads and folds them (a
// broken byte as its 0xDC80..0xDCFF stand-in, which the search index reads as U+FFFD), so that a
// substring of the folded text is one LIKE finds and the other way round. Null for a NULL
// argument, whose result it sets.
const std::vector<char32_t>* foldedArgument(sqlite3_context* ctx, sqlite3_value* value) {
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return nullptr;
    }
    const auto* t = sqlite3_value_text(value);
    thread_local std::vector<char32_t> folded;
    foldUtf8(t, t + sqlite3_value_bytes(value), folded);
    return &folded;
}

void foldFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::vector<char32_t>* folded = foldedArgument(ctx, argv[0]);
    if (!folded) return;
    thread_local std::string out;
    out.clear();
    for (const char32_t c : *folded) appendUtf8(out, c);
    sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// textfoldtail(text): the last two characters of textfold(text) (the whole of a shorter text), or
// "NUL" for a text that folds to one with a NUL (never two characters). A text holds a pair of
// characters as LIKE reads it either before a third one, which the search index's trigrams tell,
// or at its end, which an index of this value tells; the search index ends a text at a NUL, so
// those texts are told apart.
void foldTailFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::vector<char32_t>* p = foldedArgument(ctx, argv[0]);
    if (!p) return;
    const std::vector<char32_t>& folded = *p;
    std::string out;
    if (std::find(folded.begin(), folded.end(), char32_t(0)) != folded.end())
        out = "NUL";
    else
        for (size_t i = folded.size() > 2 ? folded.size() - 2 : 0; i < folded.size(); ++i)
            appendUtf8(out, folded[i]);
    sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

QString foldedText(QStringView text) {
    QString out;
    out.reserve(text.size());
    Utf16Cursor cursor{text.data(), text.data() + text.size()};
    while (cursor.more()) {
        const char32_t k = secondaryKey(cursor.get());
        out += QString::fromUcs4(&k, 1);
    }
    return out;
}

int compareTextUtf8(const char* a, int aLength, const char* b, int bLength) {
    const auto* ua = reinterpret_cast<const unsigned char*>(a);
    const auto* ub = reinterpret_cast<const unsigned char*>(b);
    // The common start is stepped over byte by byte: ASCII letters equal but for case, other
    // bytes identical. It ends in both texts after an ASCII byte (`cut`), where no code point
    // of either text begins before and ends after it, so both keys of that start are the same in
    // the two texts and the rest decides. (An identical run of other bytes followed in both by
    // ASCII decodes the same in both, broken sequences included.)
    // Before any other byte, two ASCII bytes that differ decide as they always have; after one,
    // a NUL (whose primary key sorts last) is left to the full comparison.
    int i = 0;
    int cut = 0;
    bool other = false;
    const int n = aLength < bLength ? aLength : bLength;
    for (; i < n; ++i) {
        const unsigned char ca = ua[i], cb = ub[i];
        if ((ca | cb) & 0x80) {
            if (ca != cb) break;
            other = true;
            continue;
        }
        const unsigned char la = asciiLower(ca), lb = asciiLower(cb);
        if (la != lb) {
            if (other && (ca == 0 || cb == 0)) break;
            return la < lb ? -1 : 1;
        }
        cut = i + 1;
    }
    if (i == n && cut == n) return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
    return compareTails(Utf8Cursor{ua + cut, ua + aLength}, Utf8Cursor{ub + cut, ub + bLength});
}

int compareText(QStringView a, QStringView b) {
    return compareTails(Utf16Cursor{a.data(), a.data() + a.size()},
                        Utf16Cursor{b.data(), b.data() + b.size()});
}

QString baseLetters(QStringView text) {
    QString out;
    Utf16Cursor cursor{text.data(), text.data() + text.size()};
    while (cursor.more()) {
        const char32_t k = primaryKey(cursor.get());
        if (k != 0) out += QString::fromUcs4(&k, 1);
    }
    return out;
}

std::vector<char32_t> foldedTogether(char32_t c) {
    const char32_t folded = secondaryKey(c);
    std::vector<char32_t> out{folded};
    const auto& sources = foldSources();
    if (const auto it = sources.find(folded); it != sources.end())
        out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
}

bool likeMatch(QStringView pattern, QStringView text, char32_t escape) {
    const Pattern compiled =
        compile(Utf16Cursor{pattern.data(), pattern.data() + pattern.size()}, escape);
    std::vector<char32_t> folded;
    Utf16Cursor cursor{text.data(), text.data() + text.size()};
    while (cursor.more()) folded.push_back(secondaryKey(cursor.get()));
    return matchFolded(compiled, folded);
}

bool installTextFunctions(sqlite3* handle, QString* error) {
    bmpTable();  // build the tables before the first comparison, not inside a query
    foldSources();
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // NOCASE stays SQLite's own: every index of a file is then ordered as the stock tools order
    // it, so that they check it as sound and a row they write lands where the program looks.
    int rc = sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, likeFunction, nullptr,
                                        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, likeFunction, nullptr,
                                        nullptr, nullptr);
    static int upperTag = 1;
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "lower", 1, flags, nullptr, caseFunction, nullptr,
                                        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "upper", 1, flags, &upperTag, caseFunction, nullptr,
                                        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "textfoldtail", 1, flags, nullptr, foldTailFunction,
                                        nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "textfold", 1, flags, nullptr, foldFunction,
                                        nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && error) *error = QString::fromUtf8(sqlite3_errmsg(handle));
    return rc == SQLITE_OK;
}

bool installFoldedCopies(sqlite3* handle, QString* error) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(handle,
                                "SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND "
                                "name IN ('snDatabase', 'snDatabase_Search', "
                                "'snDatabase_SearchTails', 'snDatabase_SearchStale')",
                                -1, &statement, nullptr);
    const bool all = rc == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW &&
                     sqlite3_column_int(statement, 0) == 4;
    sqlite3_finalize(statement);
    // The artist names the stored triggers add as songs take them (before they list the song),
    // folded as they come.
    bool names = false;
    if (rc == SQLITE_OK && all) {
        rc = sqlite3_prepare_v2(handle,
                                "SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND "
                                "name = 'snDatabase_SearchArtists'",
                                -1, &statement, nullptr);
        names = rc == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW &&
                sqlite3_column_int(statement, 0) == 1;
        sqlite3_finalize(statement);
    }
    if (rc == SQLITE_OK && all) {
        // A TEMP trigger lives in this connection alone, so it may call the fold; the stored
        // triggers list a changed song, this writes it at once and takes it off the list. (An
        // unqualified name of a TEMP trigger's body is looked up in temp, then main.)
        const std::string sql =
            std::string(
                "CREATE TEMP TRIGGER IF NOT EXISTS snDatabase_SearchFold AFTER INSERT ON "
                "main.snDatabase_SearchStale BEGIN ") +
            (names ? "UPDATE snDatabase_SearchArtists SET fldFolded = textfold(fldARTISTNAME) "
                     "WHERE fldFolded IS NULL; "
                   : "") +
            "DELETE FROM snDatabase_Search WHERE rowid = NEW.AUID; "
            "DELETE FROM snDatabase_SearchTails WHERE AUID = NEW.AUID; "
            "INSERT INTO snDatabase_Search (rowid, fldTitle, fldARTISTNAME, fldAlbum) "
            "SELECT AUID, textfold(fldTitle), textfold(fldARTISTNAME), textfold(fldAlbum) "
            "FROM snDatabase WHERE AUID = NEW.AUID; "
            "INSERT INTO snDatabase_SearchTails (AUID, fldTitle, fldARTISTNAME, fldAlbum) "
            "SELECT AUID, textfoldtail(fldTitle), textfoldtail(fldARTISTNAME), "
            "textfoldtail(fldAlbum) FROM snDatabase WHERE AUID = NEW.AUID; "
            "DELETE FROM snDatabase_SearchStale WHERE AUID = NEW.AUID; "
            "END";
        rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK && error) *error = QString::fromUtf8(sqlite3_errmsg(handle));
    return rc == SQLITE_OK;
}

}  // namespace brivon::db
