// The song table as shipped, and the list rules every writer keeps.
#include <QSet>

#include "songs/SongRecord.h"
#include "songs/SongsFixture.h"

using namespace brivon;
using namespace brivon::songs;

namespace {

// Guards the layout and empty-row defaults of the song table, and the text formats in which lists
// are kept inside single fields. The table test reads a real database through the fixture, while
// the list tests are plain functions over strings and need none. Key lists end each entry with a
// separator, as in "12|7|"; property lists also start with one, as in "|Xmas|Live|". In both, the
// empty list is the empty string.
class SongTableTest : public test::SongsFixture {};

TEST_F(SongTableTest, ShippedTableHoldsEveryColumnOfTheSongRecord) {
    const QStringList expected = {
        "AUID", "fldArtistCode", "fldARTISTNAME", "fldTitle", "fldCat1a", "fldCat1b", "fldCat1c",
        "fldCat2", "fldCat3", "fldVocalPresent", "fldYear", "fldBeatsPerMinute", "fldPriority",
        "fldProperties", "fldEnabled", "fldEnabledAuto", "fldNoRDS", "fldAlbum", "fldSongWriter",
        "fldComposer", "fldCDKey", "fldBarCode", "fldLabel", "fldComments", "fldDiduzudovoCode",
        "fldReleaseDate", "fldFilename", "fldDuration", "fldStartPOS", "fldIntroPos", "fldMixPos",
        "fldFadePOS", "fldFadeDUR", "fldVolume", "fldLeastBroadcast", "fldTimeSlots",
        "fldLinkedSongs", "fldLastBroadcast", "fldNextAvailable", "fldVoteCount",
        "fldPLNextAvailable", "fldPLVoteCount", "fldEntryDate", "fldBroadcastsDate",
        "fldCodeString"};
    // Only the column names of the result are used, so it makes no difference whether a row
    // matches.
    db::Query q(db(), "SELECT * FROM snDatabase WHERE AUID = 0");
    ASSERT_TRUE(q.exec());
    QSet<QString> have;
    // Both sides are lowered before comparing, so a column may differ from the expected list in
    // letter case but not in spelling. Extra columns pass.
    for (int i = 0; i < q.record().count(); ++i) have.insert(q.record().fieldName(i).toLower());
    for (const QString& column : expected)
        EXPECT_TRUE(have.contains(column.toLower())) << column.toStdString();

    // A row stored with nothing chosen carries the "nothing chosen" values.
    const qint64 id = addSong({{"fldTitle", "Bare"}});
    db::Query row(db(), "SELECT * FROM snDatabase WHERE AUID = :id");
    ASSERT_TRUE(row.exec({{":id", id}}) && row.next());
    // These read as 0 when the insert names only a title. The name of the column is printed on
    // failure, since the loop shares one check.
    for (const char* column : {"fldCat1a", "fldCat1b", "fldCat1c", "fldCat2", "fldCat3",
                               "fldVocalPresent", "fldYear", "fldPriority", "fldBeatsPerMinute",
                               "fldLeastBroadcast"})
        EXPECT_EQ(row.number(column), 0) << column;
    EXPECT_EQ(row.text("fldProperties"), "");
    EXPECT_TRUE(row.boolean("fldEnabled"));
}

}  // namespace

// An entry is matched together with its borders. A plain search for "5|" would hit the end of
// "15|" and either skip the add or cut the list to "1". Adding a key already there changes
// nothing, and removing takes out every copy: "5|15|5|" without 5 becomes "15|".
TEST(SongListRules, KeyListsCompareWholeKeys) {
    struct Case {
        const char* text;
        char separator;
        int key;
        bool add;
        const char* expected;
    } cases[] = {
        {"12|7|", '|', 12, true, "12|7|"},  // already there
        {"15|", '|', 5, true, "15|5|"},     // 5 is not part of 15
        {"15|5|", '|', 5, false, "15|"},
        {"15|", '|', 5, false, "15|"},
        {"", '|', 9, true, "9|"},
        {"5|15|5|", '|', 5, false, "15|"},
        {"15,", ',', 5, true, "15,5,"},
        {"15,5,", ',', 5, false, "15,"},
        {"12,345,", ',', 7, true, "12,345,7,"},
    };
    for (const Case& c : cases) {
        const QString got = c.add ? ListWithKey(c.text, c.key, QLatin1Char(c.separator))
                                  : ListWithoutKey(c.text, c.key, QLatin1Char(c.separator));
        EXPECT_EQ(got, QString(c.expected)) << c.text << (c.add ? " + " : " - ") << c.key;
    }
    // The keys keep the order of the text and are not sorted, so turning them back into text gives
    // the same string.
    EXPECT_EQ(ListKeys("12|7|", '|'), (QList<qint32>{12, 7}));
    EXPECT_EQ(ListText(ListKeys("12|7|", '|'), '|'), "12|7|");
    EXPECT_TRUE(ListKeys("12", ',').isEmpty());  // an unfinished entry holds no key
    // An entry that is not a number is skipped, and reading goes on with the next one.
    EXPECT_EQ(ListKeys("x,4,", ','), QList<qint32>{4});
}

TEST(SongListRules, PropertyNamesAndDisplayNames) {
    // The bar separates names in a property list, so one left inside a name would split it in two
    // when the list is read.
    EXPECT_EQ(CleanPropertyName("Hard|Rock"), "HardRock");
    EXPECT_EQ(CleanPropertyName("  Live "), "Live");
    // Trimming has to come after the bar is taken out as well, or the spaces around it would
    // remain as a name.
    EXPECT_EQ(CleanPropertyName("  |  "), "");
    EXPECT_EQ(ArtistDisplayName("Anna", ""), "Anna");
    // Each part is trimmed and one space joins them; with one part empty there is no joining
    // space.
    EXPECT_EQ(ArtistDisplayName(" Anna", "Bann "), "Anna Bann");
    EXPECT_EQ(ArtistDisplayName("", "Bann"), "Bann");
}

// Unlike a key list, adding does not look for an existing entry, so Live can stand twice, and
// removing then drops both. Names match whole and by exact case, which leaves "|Live Version|" and
// "|LIVE|" alone. Removing the last name gives "" and not a lone bar.
TEST(SongListRules, PropertyEditsOfTheSelection) {
    struct Case {
        const char* list;
        bool add;
        const char* expected;
    } cases[] = {
        {"", true, "|Live|"},
        {"|Xmas|", true, "|Xmas|Live|"},
        {"|Xmas|Live|", true, "|Xmas|Live|Live|"},  // added again, as listed
        {"|Xmas|Live|Rare|", false, "|Xmas|Rare|"},
        {"|Live|", false, ""},
        {"|LIVE|", false, "|LIVE|"},  // letter case counts
        {"|Live|Live|", false, ""},
        {"|Xmas|", false, "|Xmas|"},
        {"|Live Version|", false, "|Live Version|"},
    };
    for (const Case& c : cases) {
        const QString got = c.add ? PropertyListWith(c.list, "Live") : PropertyListWithout(c.list, "Live");
        EXPECT_EQ(got, QString(c.expected)) << c.list << (c.add ? " + Live" : " - Live");
    }
}
