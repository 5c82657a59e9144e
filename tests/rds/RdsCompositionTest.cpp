// Text composition: PS segments of song texts and presenter messages, long words, centring,
// letter replacements from the station database, and the day and month names.
#include "rds/RdsFixture.h"

namespace brivon::test {
namespace {

// Reads a segment table from position 1 up to the first empty slot, so slot 0 and whatever lies
// beyond a gap are not reported. Tests that care about such leftovers index the table directly.
QStringList segments(const rds::SegmentTable& table) {
    QStringList out;
    for (int k = 1; k < rds::kSegmentSlots && !table[k].isEmpty(); ++k) out << table[k];
    return out;
}

class RdsCompositionTest : public RdsFixture {};

TEST_F(RdsCompositionTest, SongTextsComposeIntoSegments) {
    struct Row {
        QString open, close, artist, title;
        QStringList expected;
    };
    // The lone dash disappears, and words share a segment only if they fit in 8 with the space:
    // "Pop Jazz" is exactly 8, while "\"Rock Pop" would be 9. An empty title still yields its
    // marks, as in With: "", but an empty artist yields no segment at all.
    const std::vector<Row> rows{
        {"[",
         "]",
         "Big Band",
         "Blue Water - Remix",
         {"Now", "Playing:", "Big Band", "With:", "[Blue", "Water", "Remix]"}},
        {"\"",
         "\"",
         "Big Band",
         "Blue Water - Remix",
         {"Now", "Playing:", "Big Band", "With:", "\"Blue", "Water", "Remix\""}},
        {"\"", "\"", "Orchestra", "", {"Now", "Playing:", "Orche-", "stra", "With: \"\""}},
        {"\"",
         "\"",
         "",
         "Rock - Pop- Jazz -Soul",
         {"Now", "Playing:", "With:", "\"Rock", "Pop Jazz", "Soul\""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.artist.toStdString() + " / " + row.title.toStdString());
        GenProperties.RDSTitleOpen = row.open;
        GenProperties.RDSTitleClose = row.close;
        engine->SongArtist = row.artist;
        engine->SongTitle = row.title;
        engine->FixSongRDS();
        QStringList got;
        for (int k = 1; k <= row.expected.size(); ++k) got << engine->SongTexts[k];
        EXPECT_EQ(got, row.expected);
        // The rows run on one engine, so this also catches leftovers: the second row fills 7
        // positions and the third only 5, and position 6 must no longer hold "Water".
        EXPECT_TRUE(engine->SongTexts[row.expected.size() + 1].isEmpty());
    }
    // Artist and title of blanks and dashes leave the table as it was, but for position 1.
    engine->SongTexts[2] = "KEPT";
    engine->SongArtist = " - ";
    engine->SongTitle = "";
    engine->FixSongRDS();
    // An empty position 1 is enough to make the table read as empty, since a reader like
    // segments() stops there.
    EXPECT_TRUE(engine->SongTexts[1].isEmpty());
    EXPECT_EQ(engine->SongTexts[2], "KEPT");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RdsCompositionTest, LongWordsNeverGiveAPieceOverEightOrAnEmptyOne) {
    using rds::LongWords;
    // The same 9 letters split 5 + 4 under the song rule and 6 + 3 under the message rule.
    EXPECT_EQ(rds::hyphenate("Orchestra", LongWords::Song), QStringList({"Orche-", "stra"}));
    EXPECT_EQ(rds::hyphenate("Orchestra", LongWords::Message), QStringList({"Orches-", "tra"}));
    EXPECT_EQ(rds::hyphenate("ABCDEFGHIJKL", LongWords::Song), QStringList({"ABCDEFG-", "HIJKL"}));
    EXPECT_EQ(rds::hyphenate("ABCDEFGHIJKLM", LongWords::Message),
              QStringList({"ABCDEF-", "GHIJKL-", "M"}));
    for (LongWords rule : {LongWords::Song, LongWords::Message}) {
        // 9 is the shortest length that does not fit into one segment.
        for (int length = 9; length <= 150; ++length) {
            const QString word(length, u'x');
            const QStringList pieces = rds::hyphenate(word, rule);
            QString joined;
            for (int k = 0; k < pieces.size(); ++k) {
                SCOPED_TRACE(length);
                EXPECT_FALSE(pieces[k].isEmpty());
                EXPECT_LE(pieces[k].size(), 8);
                // Every piece but the last ends in a hyphen that is not part of the word; with it
                // removed, the pieces must add up to the word with no letter lost or doubled.
                joined += k + 1 < pieces.size() ? pieces[k].chopped(1) : pieces[k];
            }
            EXPECT_EQ(joined, word);
        }
    }
    // Joining: 3 + 4 join in 8; 4 + 4 do not; a word of 8 stands alone.
    EXPECT_EQ(segments(rds::segmentText("abc defg hijk lmno ABCDEFGH", LongWords::Song)),
              QStringList({"abc defg", "hijk", "lmno", "ABCDEFGH"}));
}

TEST_F(RdsCompositionTest, CentringAndPresenterMessages) {
    struct Row {
        QString text, centred;
    };
    // The left padding equals half the free space, with halves rounded to the even number: 7 free
    // gives 4 left and 3 right, 5 gives 2 and 3, 3 gives 2 and 1, 1 gives 0 and 1.
    for (const Row& row : std::vector<Row>{{"Now", "  Now   "},
                                           {"ABCDEFG", "ABCDEFG "},
                                           {"A", "    A   "},
                                           {"ABCDE", "  ABCDE "}}) {
        EXPECT_EQ(rds::centred(row.text), row.centred);
    }
    // Set beforehand to show that a short message leaves the far end of SpecialTexts alone.
    engine->SpecialTexts[100] = "LAST";
    // The tail of a split word stays by itself: "ers of" would fit, yet "ers" and "of the" come
    // out separately.
    engine->ConvertToRDSPS("  Hello listeners of the Orchestra  ");
    EXPECT_EQ(segments(engine->SongTexts),
              QStringList({"Hello", "listen-", "ers", "of the", "Orches-", "tra"}));
    EXPECT_TRUE(engine->SpecialTexts[0].isEmpty());
    EXPECT_EQ(engine->SpecialTexts[1], "Hello");
    EXPECT_EQ(engine->SpecialTexts[100], "LAST");
    // A message of blanks changes nothing.
    engine->ConvertToRDSPS("   ");
    EXPECT_EQ(engine->SpecialTexts[1], "Hello");
}

TEST_F(RdsCompositionTest, ReplacementsComeFromTheStationInTableOrder) {
    // Each rule works on the result of the one before: "phonex" becomes "fonex", "Fonex", then
    // "Fone". An empty target deletes the letter, a null target leaves it (otherwise the "o" would
    // go), and an empty source is ignored.
    insert("tblRDSReplacements", {{"FLDFROMLETTER", "ph"}, {"FLDTOLETTER", "f"}});
    insert("tblRDSReplacements", {{"FLDFROMLETTER", "f"}, {"FLDTOLETTER", "F"}});
    insert("tblRDSReplacements", {{"FLDFROMLETTER", "x"}, {"FLDTOLETTER", ""}});
    insert("tblRDSReplacements", {{"FLDFROMLETTER", "o"}, {"FLDTOLETTER", QVariant()}});
    insert("tblRDSReplacements", {{"FLDFROMLETTER", ""}, {"FLDTOLETTER", "!"}});
    QString text = "phonex";
    // Localize changes its argument as well as returning the result, so both are checked and text
    // is set afresh before each later call.
    EXPECT_EQ(engine->Localize(text), "Fone");
    EXPECT_EQ(text, "Fone");
    // Edits reach the texts only with the next load.
    exec("DELETE FROM tblRDSReplacements");
    text = "phone";
    EXPECT_EQ(engine->Localize(text), "Fone");
    engine->LoadReplacementLetters();
    text = "phone";
    EXPECT_EQ(engine->Localize(text), "phone");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(RdsCompositionTest, DayAndMonthNames) {
    FixedClock clock(2007, 9, 5, 10, 0);  // a Wednesday
    EXPECT_EQ(engine->NowDay3(), "WED");
    // Names over 8 characters keep 7 letters and a point; NowMonth(0) does the same with
    // September.
    EXPECT_EQ(engine->NowDayFull(), "Wednesd.");
    EXPECT_EQ(engine->NowMonth(3), "SEP");
    EXPECT_EQ(engine->NowMonth(0), "Septemb.");
    SettingsRegistry().SetValue(RegistryRootKey() + "\\RDS", "Always English DateNames", "0");
    // With the setting at "0" the name follows the system language, so the expected value is
    // computed. Here the cut is a plain 8 characters without a point, and the running engine picks
    // the change up at once.
    EXPECT_EQ(engine->NowMonth(0), QLocale::system().monthName(9).left(8));
    EXPECT_LE(engine->NowMonth(0).size(), 8);
}

}  // namespace
}  // namespace brivon::test
