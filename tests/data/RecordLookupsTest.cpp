/*
 * Checks the functions that look up names, records, links and counts in the main database, and
 * those that add a row when a name is not there yet. Each case inserts the rows it needs beside
 * those of the shipped database, then compares the results and the collected error reports. A row
 * that is not found is a normal answer with a fallback value and no report. The last case closes
 * the connection to pin down which functions report a failure, which stay silent and which one
 * throws.
 */
#include "core/VbError.h"
#include "data/DatabaseRetrieval.h"
#include "data/RetrievalFixture.h"

namespace brivon::test {

class RecordLookups : public RetrievalFixture {};

TEST_F(RecordLookups, NameGettersByTable) {
    // Row 8 exists with a NULL name and must give an empty text, whereas a key with no row at all
    // gives "DOES NOT EXIST".
    exec(
        "INSERT INTO Elements_Jingles_Categories (AUID, fldCategoryName) VALUES (7, 'Station "
        "IDs'), (8, NULL)");
    exec("INSERT INTO Elements_Sweepers_Categories (AUID, fldCategory) VALUES (3, 'Fast')");
    exec("INSERT INTO Com_Categories (AUID, fldSpotCategory) VALUES (40, NULL)");
    exec("INSERT INTO snCat1 (AUID, fldMusicType) VALUES (60, 'The \"Best\"')");
    exec(
        "INSERT INTO snArtists (AUID, fldName, fldSurname) VALUES (21, 'Maria', 'Callas'), "
        "(22, 'Prince', NULL), (23, NULL, 'Sting')");
    // The key is read from the shipped data instead of being written here; count returns the
    // number selected, so it serves for a key as well.
    const qint64 voice =
        count("SELECT AUID FROM Elements_VTracks_Voices WHERE fldVoiceName = 'Main Voice'");
    ASSERT_GT(voice, 0);

    EXPECT_EQ(GetJingleCategoryName(7), "Station IDs");
    EXPECT_EQ(GetJingleCategoryName(8), "");
    EXPECT_EQ(GetJingleCategoryName(99), "DOES NOT EXIST");
    EXPECT_EQ(GetSweeperCategoryName(3), "Fast");
    EXPECT_EQ(GetSweeperCategoryName(4), "DOES NOT EXIST");
    EXPECT_EQ(GetVoiceTrackCategoryName(static_cast<double>(voice)), "Main Voice");
    EXPECT_EQ(GetVoiceTrackCategoryName(999), "DOES NOT EXIST");
    EXPECT_EQ(GetSpotCategoryName(1), "Commercial");
    EXPECT_EQ(GetSpotCategoryName(40), "");
    // Unlike the jingle, sweeper and voice track getters, this one gives an empty text both for a
    // NULL name and for a missing row.
    EXPECT_EQ(GetSpotCategoryName(999), "");
    EXPECT_EQ(GetMusicTypeName(60, "snCat1"), "The 'Best'");
    // The key is the number at the start of the text, here 60, and the table name is matched
    // without regard to case.
    EXPECT_EQ(GetMusicTypeName("60 and more", "SNCAT1"), "The 'Best'");
    EXPECT_EQ(GetMusicTypeName(5, "snCat2"), "Pop");
    EXPECT_EQ(GetMusicTypeName(999, "snCat1"), "");
    // Only the three classification tables are read, whatever name a caller passes.
    EXPECT_EQ(GetMusicTypeName(1, "Com_Categories"), "");
    EXPECT_EQ(GetMusicTypeName(0, "snCat1; DROP TABLE snCat1"), "");
    EXPECT_EQ(GetVocalPresentName(15), "Female");
    EXPECT_EQ(GetVocalPresentName(999), "");
    EXPECT_EQ(GetArtistName(21), "Maria Callas");
    // A NULL surname adds nothing, not even a trailing space.
    EXPECT_EQ(GetArtistName(22), "Prince");
    EXPECT_EQ(GetArtistName(999), "No Artist");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RecordLookups, VocalKindNamesAreLanguageTexts) {
    // Kinds 0 to 3 have their own text; 4 and anything outside the range, including negative
    // numbers, fall to "Other".
    const std::pair<qint16, const char*> cases[] = {{0, "Male"},  {1, "Female"}, {2, "Duet"},
                                                    {3, "Group"}, {4, "Other"},  {7, "Other"},
                                                    {-1, "Other"}};
    for (const auto& [kind, key] : cases) EXPECT_EQ(GetVocalKindName(kind), T(key)) << kind;
}

TEST_F(RecordLookups, RecordGettersReadTheRowOfAnIdentifier) {
    // The row with key 0 makes the conversion of a text without a number visible: "ab" is read as
    // 0 and finds "Zero", while "12ab" is read as 12.
    exec("INSERT INTO Elements_List (AUID, fldTitle) VALUES (0, 'Zero'), (12, 'Twelve')");
    const qint64 song = addSong({{"fldTitle", "Yesterday"}, {"fldDuration", 125.5}});

    Recordset s = GetSongRecord(static_cast<qint32>(song));
    ASSERT_TRUE(s.isOpen());
    EXPECT_EQ(s.recordCount(), 1);
    EXPECT_EQ(s.text("fldTitle"), "Yesterday");
    EXPECT_DOUBLE_EQ(s.value("fldDuration").toDouble(), 125.5);
    EXPECT_FALSE(s.value("fldAlbum").isValid());  // Null
    EXPECT_TRUE(s.hasField("fldLastBroadcast"));

    EXPECT_EQ(GetElementRecord("12ab").text("fldTitle"), "Twelve");
    EXPECT_EQ(GetElementRecord("ab").text("fldTitle"), "Zero");
    EXPECT_EQ(GetElementRecord(12.0).text("fldTitle"), "Twelve");

    Recordset none = GetSpotRecord(5);
    EXPECT_TRUE(none.isOpen());
    // No match still gives an open record set that is already at its end; a closed one means that
    // the database failed.
    EXPECT_TRUE(none.eof());
    EXPECT_EQ(none.recordCount(), 0);

    Recordset artist = GetArtistRecord(1);
    ASSERT_TRUE(artist.isOpen());
    EXPECT_EQ(artist.text("fldName"), "No Artist");
}

TEST_F(RecordLookups, ArtistLinks) {
    exec(
        "INSERT INTO snArtists (AUID, fldName, fldF1) VALUES (5, 'A', '12|34'), (6, 'B', NULL), "
        "(7, 'C', '12|7|')");
    EXPECT_EQ(GetArtistLinksString(6, false), QStringList());
    // Asking for the artist's own key puts it first, and the empty link field then follows as one
    // empty entry. Without the own key the same artist gives an empty list.
    EXPECT_EQ(GetArtistLinksString(6, true), (QStringList{"6", ""}));
    EXPECT_EQ(GetArtistLinksString(5, true), (QStringList{"5", "12", "34"}));
    EXPECT_EQ(GetArtistLinksString(5, false), (QStringList{"12", "34"}));
    // The text is split at each bar and kept as it is: the closing bar yields a last empty entry,
    // and the artist's own key 7 is not dropped. An unknown artist, below, is treated like one
    // without links.
    EXPECT_EQ(GetArtistLinksString(7, false), (QStringList{"12", "7", ""}));
    EXPECT_EQ(GetArtistLinksString(999, true), (QStringList{"999", ""}));
}

TEST_F(RecordLookups, FindOrCreateByName) {
    const qint64 clients = count("SELECT COUNT(*) FROM Com_Clients");
    // Empty names are stored as "Not Entered" for both name and company, so the second call must
    // search for the stored form to find this row again.
    const double nobody = GetClientID("", "");
    ASSERT_GT(nobody, 0);
    EXPECT_EQ(GetClientID("", ""), nobody);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Clients WHERE fldName = 'Not Entered' AND "
                    "fldSurname = '' AND fldClientCompanyName = 'Not Entered'"),
              1);
    // With an empty surname, the name given is stored as the company name.
    const double single = GetClientID("Acme", "");
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Com_Clients WHERE AUID = :id AND fldClientCompanyName = 'Acme'",
              {{"id", single}}),
        1);
    // Quotes of any kind are part of the name.
    const double quoted = GetClientID("O'Brien \"Jr\"", "D'Arcy");
    EXPECT_EQ(GetClientID("O'Brien \"Jr\"", "D'Arcy"), quoted);
    // Five calls add three rows: the unnamed client, "Acme" and the quoted name; the repeated
    // calls only find them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_Clients"), clients + 3);

    exec("INSERT INTO Com_AddCompanies (AUID, fldCompanyName) VALUES (50, 'Twice'), (51, 'Twice')");
    // Two companies share the name, and the one with the lower key is returned without adding a
    // third.
    EXPECT_EQ(GetAddCompanyID("Twice"), 50);
    const qint64 companies = count("SELECT COUNT(*) FROM Com_AddCompanies");
    const double fresh = GetAddCompanyID("New Agency");
    EXPECT_GT(fresh, 51);
    EXPECT_EQ(GetAddCompanyID("New Agency"), fresh);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Com_AddCompanies"), companies + 1);

    // This category is in the shipped data under key 3, so nothing is added.
    EXPECT_EQ(GetSpotCategoryID("Station ID"), 3);
    const double category = GetSpotCategoryID("Jingles' \"Own\"");
    EXPECT_EQ(GetSpotCategoryID("Jingles' \"Own\""), category);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RecordLookups, UsageCounts) {
    addSong({{"fldCat1a", 5},
             {"fldCat1b", 5},
             {"fldCat2", 15},
             {"fldYear", 1999},
             {"fldProperties", "|Rock|Live|"}});
    addSong({{"fldCat1c", 5},
             {"fldCat3", 20},
             {"fldVocalPresent", 15},
             {"fldProperties", "|Soft Rock|"}});
    addSong({{"fldCat1a", 15}, {"fldYear", 1999}, {"fldProperties", "Rock|"}});
    addSong({{"fldProperties", "|100% Hits|R_ck|"}});

    // The second argument selects the column: 5 covers the three fldCat1 slots, 8 is fldCat2, 9 is
    // fldCat3, 10 is fldYear and 13 is fldVocalPresent. The first song has 5 in two slots and
    // still counts once.
    EXPECT_EQ(AreThereSongsConnectedTo(5, 5), 2);  // once per song, whatever slot
    // The value 15 also stands in another song's fldCat1a and in a third one's fldVocalPresent, so
    // a result of 1 shows that only fldCat2 was searched.
    EXPECT_EQ(AreThereSongsConnectedTo(15, 8), 1);
    EXPECT_EQ(AreThereSongsConnectedTo(20, 9), 1);
    EXPECT_EQ(AreThereSongsConnectedTo(1999, 10), 2);
    EXPECT_EQ(AreThereSongsConnectedTo(15, 13), 1);
    EXPECT_TRUE(takeErrors().isEmpty());
    // 14 is not a known selector: the result is 0, as for an unused value, but an error is
    // reported.
    EXPECT_EQ(AreThereSongsConnectedTo(5, 14), 0);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("\r\nin DatabaseRetrieval.AreThereSongsConnectedTo "));

    // The whole property: "Rock" is not counted in "Soft Rock", whether or not the list opens
    // with its delimiter; wildcard characters are plain characters.
    EXPECT_EQ(AreThereSongsWithProperty("Rock"), 2);
    EXPECT_EQ(AreThereSongsWithProperty("rock"), 2);
    EXPECT_EQ(AreThereSongsWithProperty("Soft Rock"), 1);
    // If the underscore stood for any character, both "Rock" songs would match too and the count
    // would be 3.
    EXPECT_EQ(AreThereSongsWithProperty("R_ck"), 1);
    EXPECT_EQ(AreThereSongsWithProperty("%"), 0);
    EXPECT_EQ(AreThereSongsWithProperty("100% Hits"), 1);
    EXPECT_EQ(AreThereSongsWithProperty("Live"), 1);
}

TEST_F(RecordLookups, DatabaseFailures) {
    MainConnection().close();
    EXPECT_EQ(GetArtistName(1), "No Artist");
    // On failure the category getters give an empty text and not "DOES NOT EXIST", so a caller can
    // tell a failed read from a missing row.
    EXPECT_EQ(GetJingleCategoryName(0), "");
    EXPECT_EQ(GetSweeperCategoryName(0), "");
    EXPECT_EQ(GetVoiceTrackCategoryName(0), "");
    EXPECT_FALSE(GetArtistRecord(1).isOpen());
    EXPECT_EQ(GetArtistLinksString(4, true), (QStringList{"4", ""}));
    EXPECT_EQ(AreThereSongsConnectedTo(1, 5), 0);
    QStringList errors = takeErrors();
    // Each of the seven calls above leaves exactly one report, in call order, so index 4 is
    // GetArtistRecord and 5 is GetArtistLinksString.
    ASSERT_EQ(errors.size(), 7);
    EXPECT_TRUE(errors[0].endsWith("\r\nin DatabaseRetrieval.GetArtistName "));
    // The endings differ between functions, down to a trailing space, and are compared exactly.
    EXPECT_TRUE(errors[1].endsWith(
        "\r\nin BrivonTessaron.DatabaseRetrieval.GetJingleCategoryName at line 0"));
    EXPECT_TRUE(errors[4].endsWith("\r\nin DatabaseRetrieval.GetArtistRecord"));
    EXPECT_TRUE(errors[5].endsWith("\r\nin DatabaseRetrieval.GetArtistLinksString"));

    // The silent members.
    EXPECT_FALSE(GetSongRecord(1).isOpen());
    EXPECT_FALSE(GetElementRecord(1).isOpen());
    EXPECT_FALSE(GetSpotRecord(1).isOpen());
    EXPECT_EQ(GetSpotCategoryName(1), "");
    EXPECT_EQ(GetMusicTypeName(5, "snCat1"), "");
    EXPECT_EQ(GetVocalPresentName(5), "");
    // The find-or-create functions return 0 when they can neither find nor add a row, so 0 must
    // not be used as a key.
    EXPECT_EQ(GetAddCompanyID("X"), 0);
    EXPECT_EQ(GetSpotCategoryID("X"), 0);
    EXPECT_EQ(GetClientID("X", "Y"), 0);
    EXPECT_TRUE(takeErrors().isEmpty());
    // This one lets the failure reach its caller.
    EXPECT_THROW(AreThereSongsWithProperty("Rock"), VbError);
}

}  // namespace brivon::test
