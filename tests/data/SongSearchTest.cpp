/*
 * Runs the song query with many filters against five songs and compares the keys it returns, then
 * checks the other kinds of result, the failures and what is written to the debug log. SetUp
 * stores the songs before each test, and their fields are chosen so that a wrong condition brings
 * in or drops one of them. For the identifier query the count function gets the same filter as the
 * search, so the two must agree.
 */
#include <QSet>

#include "data/DatabaseRetrieval.h"
#include "data/RetrievalFixture.h"

namespace brivon::test {

class SongSearch : public RetrievalFixture {
protected:
    void SetUp() override {
        RetrievalFixture::SetUp();
        // This song is the only one with values for the second and third category and the vocal
        // kind, so those filters must return it alone.
        abba = addSong({{"fldARTISTNAME", "Abba"},
                        {"fldTitle", "Waterloo"},
                        {"fldCat1a", 5},
                        {"fldCat2", 5},
                        {"fldCat3", 5},
                        {"fldYear", 1980},
                        {"fldPriority", 3},
                        {"fldBeatsPerMinute", 120},
                        {"fldVocalPresent", 5},
                        {"fldProperties", "|Rock|Live|"},
                        {"fldDuration", 200.0}});
        // The name holds both kinds of quote, and the category sits in the second slot. The
        // property "Soft Rock" contains "Rock", so a search for the whole property "Rock" must not
        // return this song.
        oneil = addSong({{"fldARTISTNAME", "O'Neil \"Q\""},
                         {"fldTitle", "Quotes"},
                         {"fldCat1b", 5},
                         {"fldYear", 1985},
                         {"fldPriority", 5},
                         {"fldBeatsPerMinute", 90},
                         {"fldProperties", "|Soft Rock|"},
                         {"fldDuration", 100.0}});
        // The per cent sign belongs to the name and tests that a typed wildcard is taken
        // literally. The category is in the third slot.
        percent = addSong({{"fldARTISTNAME", "ab%cd"},
                           {"fldTitle", "Odd"},
                           {"fldCat1c", 15},
                           {"fldYear", 1989},
                           {"fldDuration", 300.0}});
        // It shares artist, first category and year with the first song but is switched off, so a
        // filter that loses the enabled condition shows up at once. Its long duration would also
        // upset the average.
        disabled = addSong({{"fldARTISTNAME", "Abba"},
                            {"fldTitle", "Off"},
                            {"fldCat1a", 5},
                            {"fldYear", 1980},
                            {"fldEnabled", 0},
                            {"fldDuration", 1000.0}});
        // The flag is 1 here and not -1, so the query has to accept any value other than 0 as
        // enabled.
        zed = addSong({{"fldARTISTNAME", "Zed"},
                       {"fldTitle", "Last"},
                       {"fldYear", 1990},
                       {"fldEnabled", 1},
                       {"fldDuration", 400.0}});
    }

    // Collects the first column, which holds the AUID in an identifier result. Being a set, it
    // ignores the order of the rows.
    static QSet<qint64> ids(const Recordset& rs) {
        QSet<qint64> out;
        for (int i = 0; i < rs.recordCount(); ++i) out.insert(rs.recordAt(i).value(0).toLongLong());
        return out;
    }

    qint64 abba = 0, oneil = 0, percent = 0, disabled = 0, zed = 0;
};

TEST_F(SongSearch, FiltersOfTheIdentifierQuery) {
    struct Case {
        const char* name;
        SongFilter filter;
        QSet<qint64> expected;
    };
    // Builds a filter from a function that sets a few fields, so that each case fits in one
    // expression and the other fields keep their defaults.
    auto f = [](auto&& set) {
        SongFilter filter;
        set(filter);
        return filter;
    };
    // An artist of "%" alone means any artist, while "ab%" looks for that very text at the start
    // of the name. A from-value without a to-value asks for equality: 1980 returns the song of
    // 1980 and not those of later years. A to-value without a from-value is ignored.
    const Case cases[] = {
        {"no filter: every enabled song", {}, {abba, oneil, percent, zed}},
        {"artist %", f([](SongFilter& s) { s.artist = "%"; }), {abba, oneil, percent, zed}},
        {"artist prefix, any case", f([](SongFilter& s) { s.artist = "AB"; }), {abba, percent}},
        {"artist wildcard is literal", f([](SongFilter& s) { s.artist = "ab%"; }), {percent}},
        {"artist with quotes", f([](SongFilter& s) { s.artist = "O'Neil \"Q"; }), {oneil}},
        {"category 1 in any slot", f([](SongFilter& s) { s.category1 = 5; }), {abba, oneil}},
        {"category 1 as text", f([](SongFilter& s) { s.category1 = "15"; }), {percent}},
        {"category 2", f([](SongFilter& s) { s.category2 = 5; }), {abba}},
        {"category 3", f([](SongFilter& s) { s.category3 = 5; }), {abba}},
        {"vocal kind", f([](SongFilter& s) { s.vocalKind = 5; }), {abba}},
        {"Null counts as no filter",
         f([](SongFilter& s) { s.category2 = vb::null(); }),
         {abba, oneil, percent, zed}},
        {"whole property", f([](SongFilter& s) { s.property = "Rock"; }), {abba}},
        {"property with blank", f([](SongFilter& s) { s.property = "Soft Rock"; }), {oneil}},
        {"property wildcard is literal", f([](SongFilter& s) { s.property = "%"; }), {}},
        {"to-year without from-year: no year filter",
         f([](SongFilter& s) { s.yearTo = 1990; }),
         {abba, oneil, percent, zed}},
        {"from-year alone", f([](SongFilter& s) { s.yearFrom = 1980; }), {abba}},
        {"year range, both ends",
         f([](SongFilter& s) {
             // Both ends belong to the range, so 1980, 1985 and 1989 are found and 1990 is not.
             s.yearFrom = 1980;
             s.yearTo = 1989;
         }),
         {abba, oneil, percent}},
        {"reversed range follows BETWEEN",
         f([](SongFilter& s) {
             // The ends are not swapped, and no year is at least 1989 and at most 1980, so the
             // result is empty.
             s.yearFrom = 1989;
             s.yearTo = 1980;
         }),
         {}},
        {"priority range",
         f([](SongFilter& s) {
             // Priority 5 lies in the range and 3 does not; the songs without a priority given are
             // not returned either.
             s.priorityFrom = 4;
             s.priorityTo = 9;
         }),
         {oneil}},
        {"bpm from alone", f([](SongFilter& s) { s.bpmFrom = 120; }), {abba}},
        {"filters combine",
         f([](SongFilter& s) {
             // The category leaves two songs, and the year 1985 leaves one of them. The artist,
             // typed in small letters with its apostrophe, must still match that one.
             s.category1 = 5;
             s.yearFrom = 1985;
             s.artist = "o'";
         }),
         {oneil}},
    };
    for (const Case& c : cases) {
        Recordset rs = GetSongResults(SongQueryKind::Identifiers, c.filter);
        ASSERT_TRUE(rs.isOpen()) << c.name;
        EXPECT_EQ(rs.fieldNames(), QStringList{"AUID"}) << c.name;
        EXPECT_EQ(ids(rs), c.expected) << c.name;
        // The count is made from the same filter and must equal the number of rows the search
        // returned.
        EXPECT_EQ(CountSongResults(c.filter), c.expected.size()) << c.name;
    }
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(SongSearch, ListAllColumnsAndAverage) {
    SongFilter all;
    Recordset list = GetSongResults(SongQueryKind::ArtistAndTitle, all);
    ASSERT_TRUE(list.isOpen());
    EXPECT_EQ(list.fieldNames().size(), 2);
    EXPECT_TRUE(list.hasField("fldArtistName"));
    EXPECT_TRUE(list.hasField("fldTitle"));
    QStringList artists;
    for (; !list.eof(); list.moveNext()) artists << list.text("fldArtistName");
    // The list is sorted by artist without regard to case. In plain byte order the capital A would
    // put "Abba" before "ab%cd".
    EXPECT_EQ(artists, (QStringList{"ab%cd", "Abba", "O'Neil \"Q\"", "Zed"}));

    Recordset rows = GetSongResults(SongQueryKind::AllColumns, all);
    EXPECT_EQ(rows.recordCount(), 4);
    EXPECT_TRUE(rows.hasField("fldLastBroadcast"));

    Recordset avg = GetSongResults(SongQueryKind::AverageDuration, all);
    ASSERT_EQ(avg.recordCount(), 1);
    // The four enabled songs give (200 + 100 + 300 + 400) / 4 = 250. With the disabled one it
    // would be 2000 / 5 = 400.
    EXPECT_DOUBLE_EQ(avg.value("AverageDuration").toDouble(), 250.0);
    SongFilter none;
    none.yearFrom = 2050;
    // An average over no songs still returns one row, with Null in it, so a caller must test the
    // value and not the number of rows.
    avg = GetSongResults(SongQueryKind::AverageDuration, none);
    ASSERT_EQ(avg.recordCount(), 1);
    EXPECT_FALSE(avg.value("AverageDuration").isValid());  // Null

    // The sixteen-argument form passes its values on unchanged.
    Recordset legacy = GetSongResults(0, 5, 0, 0, 1980, 1990, 0, 0, 0, 0, 0, "", "%");
    // The 5 is the first category, looked for in any slot, and 1980 and 1990 are the years; the
    // zeros set no filter. The song of 1990 lies in the range but has no such category.
    EXPECT_EQ(ids(legacy), (QSet<qint64>{abba, oneil}));
    EXPECT_TRUE(debugLog().contains("fldYear BETWEEN 1980 AND 1990"));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(SongSearch, FailuresAreReportedAndTheQueryIsLogged) {
    SongFilter bad;
    // A category may come as text if it reads as a number, as "15" does above. This one does not,
    // so the result is a closed recordset and one reported error.
    bad.category2 = "rock";  // no number
    EXPECT_FALSE(GetSongResults(SongQueryKind::Identifiers, bad).isOpen());
    QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Error in module 'GetSongResults' In DatabaseRetrieval \r\n"));

    // With the connection closed the query text can still be built, but running it fails, which
    // shows what is logged in that case.
    MainConnection().close();
    SongFilter byArtist;
    byArtist.artist = "Ab'ba";
    EXPECT_FALSE(GetSongResults(SongQueryKind::ArtistAndTitle, byArtist).isOpen());
    errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Error in module 'GetSongResults' In DatabaseRetrieval \r\n"));
    EXPECT_TRUE(debugLog().contains("FROM snDatabase WHERE fldEnabled <> 0"));
    // The apostrophe is doubled inside the SQL text, and the added per cent sign is what makes the
    // artist a match on the start of the name.
    EXPECT_TRUE(debugLog().contains("'Ab''ba%'"));
    // A failed count is -1, which keeps it apart from 0 for a filter that matches no song.
    EXPECT_EQ(CountSongResults(byArtist), -1);
}

}  // namespace brivon::test
