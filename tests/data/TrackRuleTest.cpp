/*
 * Checks the exact text that DescribeTrackRule makes from a rule, a string of steps such as C1=5
 * separated by exclamation marks. The fixture first writes rows with known ids, the rules name
 * those ids, and the expected texts join T() labels with the names held in those rows. The later
 * tests take away a row, the dictionary texts and then the connection, and also check that no
 * error is reported.
 */
#include "data/DatabaseRetrieval.h"
#include "data/RetrievalFixture.h"

namespace brivon::test {

class TrackRule : public RetrievalFixture {
protected:
    void SetUp() override {
        RetrievalFixture::SetUp();
        // An update, not an insert: row 5 must already be there, or C1=5 would not give Pop.
        exec("UPDATE snCat1 SET fldMusicType = 'Pop' WHERE AUID = 5");
        exec("INSERT INTO snCat2 (AUID, fldMusicType) VALUES (3, 'Ballad')");
        exec(
            "INSERT INTO Clocks_Names (ClockID, ClockTitle, Comments) VALUES (12, 'Morning', "
            "'Weekdays')");
        exec("INSERT INTO snArtists (AUID, fldName, fldSurname) VALUES (21, 'Maria', 'Callas')");
        exec(
            "INSERT INTO snDatabase (AUID, fldARTISTNAME, fldTitle) VALUES (40, 'Abba', "
            "'Waterloo')");
        // Element 53 carries 9 in fldGenCategory, the id of the voice inserted below, so
        // VV=53!SS=-1 needs both rows to give Link (Night Voice).
        exec(
            "INSERT INTO Elements_List (AUID, fldElementType, fldTitle, fldGenCategory) VALUES "
            "(50, 2, 'Jingle A', 0), (51, 10, 'News', 0), (52, 6, 'Swoosh', 0), (53, 8, 'Link', "
            "9)");
        exec("INSERT INTO Elements_Jingles_Categories (AUID, fldCategoryName) VALUES (7, 'IDs')");
        exec("INSERT INTO Elements_Sweepers_Categories (AUID, fldCategory) VALUES (8, 'Fast')");
        exec("INSERT INTO Elements_VTracks_Voices (AUID, fldVoiceName) VALUES (9, 'Night Voice')");
        exec(
            "INSERT INTO Com_Files (AUID, fldComTitle, fldAlias) VALUES (60, 'Campaign', 'Alias')");
    }
};

TEST_F(TrackRule, Descriptions) {
    // Keys are case-sensitive, as c1=5 falls back to the All text, but the character after the key
    // is not compared: C1:5 still gives Pop. For C1, the value 0 gives Not Entered, while 99,
    // which has no row, adds nothing.
    const std::pair<const char*, QString> cases[] = {
        {"", T("All")},
        {"TR!", T("Song") + ":" + T("All")},
        {"TR!C1=5!DF=1990!DT=1999!", T("Song") + ":  Pop, 1990>1999"},
        {"TR!C1=99!", T("Song") + ":"},
        {"C1=0!", "Not Entered"},
        {"C1!", "Not Entered"},
        {"DT=1999", T("All")},
        {"C1=5!DT=1999!", "Pop>1999"},
        {"C1=5!+C2=3!", "PopBallad"},
        {"c1=5", T("All")},
        {"C1:5", "Pop"},
        {"SP=3", " 3"},
        {"TR!VF=2!VT=5!", T("Song") + ":  " + T("Priority") + " 2>5"},
        {"BF=100!BT=120.5", "BPM 100>120.5"},
        {"C3=5!VP=15!", "Soft, Female"},
        {"TR!SA=40!DU=245.5", T("Song") + " Abba - Waterloo,  " + T("Duration") + " ~245.5" +
                                  T("lblFadeOutSec").chopped(2)},
        {"TR!SB=21", T("Song") + "> " + T("Artist") + " Maria Callas"},
        {"JI=50!DU=10",
         T("lbJingle") + " Jingle A,  " + T("Duration") + " ~10" + T("lblFadeOutSec").chopped(2)},
        {"JC=0", T("lbRandomJingleFromAllCat").chopped(2)},
        {"JC=7", T("lbJingleFromCategory") + " IDs"},
        {"EV=51", T("lblEvent") + " News"},
        {"CO=60", T("lblSpot") + " Campaign(Alias) "},
        {"SC=0!SS=-3", T("lbRandomSweeperFromAllCat") + "@" + T("EndOfSong")},
        {"SC=0!SS=7", T("lbRandomSweeperFromAllCat").chopped(1)},
        {"SC=8!SS=-1", T("lbRandomSweeperFromCat") + " Fast@" + T("StartOfSong")},
        {"SW=52!SS=-2", T("lblSweeperWarning") + " Swoosh@" + T("IntroOfSong")},
        {"VC=0!SS=-4", T("lbRandomVTAllVoices") + "@" + T("BridgeAtEnd")},
        {"VC=9", T("lbRandomVTOf") + " Night Voic"},
        {"VV=53!SS=-1", T("cmdPresentation") + " Link (Night Voice)@" + T("StartOfSong")},
        {"VV=53", T("cmdPresentation") + " Link (Night Voice"},
        {"CL=12", "Clock: Morning (Weekdays)"},
        // A missing row skips its step; a replacing step keeps what came before.
        {"JI=999", T("All")},
        {"C1=5!JI=999!", "Pop"},
        {"SC=99", T("All")},
        {"CL=99", T("All")},
    };
    // The rule is printed on failure because all cases share this one check.
    for (const auto& [rule, expected] : cases)
        EXPECT_EQ(DescribeTrackRule(QString::fromUtf8(rule)), expected) << rule;
}

TEST_F(TrackRule, RandomOfAllCategoriesNeedsNoRowAndMissingTextsAreEmpty) {
    // With row 0 surely gone, the text for JC=0 can come only from its label.
    exec("DELETE FROM Elements_Jingles_Categories WHERE AUID = 0");
    EXPECT_EQ(DescribeTrackRule("JC=0"), T("lbRandomJingleFromAllCat").chopped(2));
    // From here the expected texts are literals, since the labels are gone. The category name
    // comes from the database, so Pop stays after the bare colon.
    LanguageDictionary::instance().clear();
    EXPECT_EQ(DescribeTrackRule(""), "");
    EXPECT_EQ(DescribeTrackRule("TR!C1=5!"), ":  Pop");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(TrackRule, ClosedDatabaseSkipsLookupsSilently) {
    MainConnection().close();
    // The year is taken from the rule itself and survives, while the category name needs a lookup
    // and drops out. JC=0 needs no row, yet without a connection it too falls back to the All
    // text.
    EXPECT_EQ(DescribeTrackRule("TR!C1=5!DF=1990!"), T("Song") + ":  1990");
    EXPECT_EQ(DescribeTrackRule("JC=0"), T("All"));
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace brivon::test
