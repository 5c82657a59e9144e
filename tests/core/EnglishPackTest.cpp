// The shipped English pack has a text for every key the program looks up. The keys are read from
// the sources of the tree this test is built from, so a key added anywhere without its English
// text fails here. The shipped packs hold no leftovers of an earlier translation: no word
// transliterated from another alphabet, no doubled punctuation, and no caption that gives
// another number than its control's.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

const QString kSourceDir = QStringLiteral(BRIVON_SOURCE_DIR);

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QSet<QString> packKeys() {
    QSet<QString> keys;
    const QStringList lines =
        readText(kSourceDir + QStringLiteral("/resources/language/English.tsv")).split('\n');
    for (const QString& line : lines) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0) keys.insert(line.left(tab));
    }
    return keys;
}

// The literal keys of one source file: the arguments of LangText and of the file's own lookup
// helpers (one-line wrappers of LangText taking `const char* key`, and functions that pass their
// key parameter on to one), keys picked from literals into a variable handed to a helper, and the
// key column (`const char* ...Key`) of a table of rows in the file.
QSet<QString> keysOf(const QString& text) {
    QSet<QString> keys;
    QStringList helpers{QStringLiteral("LangText")};
    static const QRegularExpression wrapper(QStringLiteral(
        R"re((\w+)\s*=\s*\[\]\s*\(\s*const\s+char\s*\*\s*\w+\s*\)\s*\{\s*return\s+)re"
        R"re(LangText\(|QString\s+(\w+)\s*\(\s*const\s+char\s*\*\s*\w+\s*\)\s*\{\s*)re"
        R"re(return\s+LangText\()re"));
    for (auto m = wrapper.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        helpers << (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
    }
    static const QRegularExpression passOn(QStringLiteral(
        R"re(QString\s+(\w+)\s*\(\s*const\s+char\s*\*\s*(\w+)[^)]*\)\s*\{([^}]*)\})re"));
    for (auto m = passOn.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        for (const QString& h : QStringList(helpers)) {
            if (match.captured(3).contains(QRegularExpression(
                    QStringLiteral(R"re(\b%1\(\s*%2\s*\))re").arg(h, match.captured(2)))) &&
                !helpers.contains(match.captured(1)))
                helpers << match.captured(1);
        }
    }
    static const QRegularExpression literal(QStringLiteral(R"re("([^"\\]+)")re"));
    for (const QString& h : helpers) {
        const QRegularExpression call(
            QStringLiteral(R"re((?<![\w.>:])%1\(\s*(?:QStringLiteral\(|QLatin1String\(|)re"
                           R"re(QString::fromLatin1\(|QString::fromUtf8\()?"([^"\\]+)")re")
                .arg(h));
        for (auto m = call.globalMatch(text); m.hasNext();) keys.insert(m.next().captured(1));
        // const char* position = n == -1 ? "StartOfSong" : ...; ... T(position)
        static const QRegularExpression chosen(
            QStringLiteral(R"re(const\s+char\s*\*\s*(\w+)\s*=([^;]*);)re"));
        for (auto m = chosen.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            if (!text.contains(QRegularExpression(
                    QStringLiteral(R"re((?<![\w.>:])%1\(\s*%2\s*\))re").arg(h, match.captured(1)))))
                continue;
            for (auto l = literal.globalMatch(match.captured(2)); l.hasNext();)
                keys.insert(l.next().captured(1));
        }
    }
    // Tables: struct Kind { const char* table; ...; const char* headingKey; ... }; and rows
    // {"snCat1", "AUID", "fldMusicType", "Category", " 1", true}.
    static const QRegularExpression table(QStringLiteral(R"re(struct\s+\w+\s*\{([^{}]*)\};)re"));
    static const QRegularExpression member(QStringLiteral(R"re(([^;/]+?)\s*\b(\w+)\s*;)re"));
    static const QRegularExpression row(QStringLiteral(R"re(\{\s*("[^{}]*?)\s*\})re"));
    for (auto t = table.globalMatch(text); t.hasNext();) {
        QStringList members;
        int keyColumn = -1;
        for (auto m = member.globalMatch(t.next().captured(1)); m.hasNext();) {
            const auto match = m.next();
            const QString type = match.captured(1).section('\n', -1).trimmed();
            if (match.captured(2).endsWith(QLatin1String("Key")) &&
                type == QLatin1String("const char*"))
                keyColumn = static_cast<int>(members.size());
            members << match.captured(2);
        }
        if (keyColumn < 0) continue;
        for (auto r = row.globalMatch(text); r.hasNext();) {
            const QStringList cells = r.next().captured(1).split(',');
            if (cells.size() != members.size()) continue;
            const auto cell = literal.match(cells[keyColumn].trimmed());
            if (cell.hasMatch() && cells[keyColumn].trimmed().startsWith('"'))
                keys.insert(cell.captured(1));
        }
    }
    return keys;
}

// Every key the sources look up, with the files that look it up.
QMap<QString, QStringList> lookedUpKeys() {
    QMap<QString, QStringList> keys;
    QDirIterator it(kSourceDir + QStringLiteral("/src"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = readText(path);
        if (!text.contains(QLatin1String("LangText"))) continue;
        for (const QString& key : keysOf(text)) keys[key] << path.mid(kSourceDir.size() + 1);
    }
    return keys;
}

TEST(EnglishPack, HasATextForEveryKeyTheSourcesLookUp) {
    const QMap<QString, QStringList> keys = lookedUpKeys();
    // The collection itself works: each way of looking a key up is found.
    for (const char* known : {"WrongPassword",  // LangText(QStringLiteral("..."))
                              "lblUptime",      // a lambda wrapper
                              "lbJingle",       // a lambda wrapper in the rule texts
                              "PleaseSelect",   // a function wrapper
                              "Year",           // a function passing its key on
                              "EndOfSong",      // a key chosen into a variable
                              "Occupation"}) {  // a table's key column
        EXPECT_TRUE(keys.contains(QString::fromLatin1(known))) << known;
    }
    EXPECT_GT(keys.size(), 60);

    const QSet<QString> pack = packKeys();
    ASSERT_FALSE(pack.isEmpty()) << "the English pack was not found under "
                                 << kSourceDir.toStdString();
    QStringList missing;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        if (!pack.contains(it.key()))
            missing << it.key() + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) +
                           ')';
    }
    EXPECT_TRUE(missing.isEmpty()) << "keys without an English text:\n  "
                                   << missing.join(QStringLiteral("\n  ")).toStdString();
}

TEST(EnglishPack, KeysAreUniqueAndEveryLineIsKeyTabText) {
    const QStringList lines =
        readText(kSourceDir + QStringLiteral("/resources/language/English.tsv")).split('\n');
    QSet<QString> seen;
    QStringList problems;
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.isEmpty()) continue;
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0 || tab == line.size() - 1)
            problems << QStringLiteral("line %1 is not key<TAB>text").arg(n + 1);
        else if (seen.contains(line.left(tab)))
            problems << QStringLiteral("line %1 repeats %2").arg(n + 1).arg(line.left(tab));
        seen.insert(line.left(tab));
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

// What a caption of a shipped pack must not hold; the reason names the leftover.
QString leftoverIn(const QString& key, const QString& text) {
    // Greek written in Latin letters ends words in "h" after a consonant English never puts
    // there ("Diagrafh", "Prosthikh") or in "ysh"/"wsh" ("Analysh", "Ektypwsh").
    static const QRegularExpression transliterated(
        QStringLiteral(R"re(\b[A-Za-z]*(?:[bdfjklmnqrvxz]h|[yw]sh)\b)re"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = transliterated.match(text); m.hasMatch())
        return QStringLiteral("the transliterated word \"%1\"").arg(m.captured());
    // "::", ",,", "!!", or more than three dots.
    static const QRegularExpression doubled(QStringLiteral(R"re(([:;,!?])\1|\.{4,})re"));
    if (const auto m = doubled.match(text); m.hasMatch())
        return QStringLiteral("the doubled punctuation \"%1\"").arg(m.captured());
    // chkEnableCard3 saying "Card 1": the word before the control's number, with another one.
    static const QRegularExpression numbered(QStringLiteral(R"re(([A-Z][a-z]+)(\d+)$)re"));
    const QString control = key.section('.', -1);
    if (const auto m = numbered.match(control); m.hasMatch()) {
        const QRegularExpression said(QStringLiteral(R"re(\b%1\s*(\d+)\b)re").arg(m.captured(1)),
                                      QRegularExpression::CaseInsensitiveOption);
        for (auto s = said.globalMatch(text); s.hasNext();) {
            const auto n = s.next();
            if (n.captured(1) != m.captured(2))
                return QStringLiteral("\"%1\" on control number %2")
                    .arg(n.captured(), m.captured(2));
        }
    }
    return QString();
}

TEST(EnglishPack, TheLeftoverCheckFindsEachKind) {
    struct Case {
        const char* key;
        const char* text;
        bool leftover;
    };
    const Case cases[] = {
        {"frmSongs_Index.mnAnalyse", "Analysh", true},
        {"frmSongs_Index.mnDelete", "Diagrafh", true},
        {"frmX.lblA", "Prosthikh arxeiou", true},
        {"frmX.lblHeading", "Mother Stations::", true},
        {"frmX.lblA", "Select the databases you want to reset....", true},
        {"frmRebroadcast_SelectCards.chkEnableCard3", "Enable Card 1", true},
        {"frmSongs_Index.mnAnalyse", "Analyse", false},
        {"frmX.lblA", "Refresh, Finish, Push, English, High, Month, Path...", false},
        {"frmX.lblA", "Time: 10:30", false},
        {"frmRebroadcast_SelectCards.chkEnableCard3", "Enable Card 3", false},
        {"frmX.cmdOK1", "OK", false},
        {"frmX.lblLine2", "Line 2 of 4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(!leftoverIn(QLatin1String(c.key), QLatin1String(c.text)).isEmpty(), c.leftover);
    }
}

TEST(EnglishPack, TheShippedPacksHoldNoLeftovers) {
    const QStringList packs = QDir(kSourceDir + QStringLiteral("/resources/language"))
                                  .entryList({QStringLiteral("*.tsv")}, QDir::Files);
    ASSERT_FALSE(packs.isEmpty());
    QStringList found;
    for (const QString& pack : packs) {
        const QStringList lines =
            readText(kSourceDir + QStringLiteral("/resources/language/") + pack).split('\n');
        for (const QString& line : lines) {
            const qsizetype tab = line.indexOf('\t');
            if (tab <= 0) continue;
            const QString why = leftoverIn(line.left(tab), line.mid(tab + 1));
            if (!why.isEmpty()) found << pack + ": " + line.left(tab) + ": " + why;
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

}  // namespace
