// The imports' find-or-create lookups on a copy of the shipped main database.
#include "core/VbError.h"
#include "import/ImportDatabases.h"
#include "import/ImportFixture.h"
#include "platform/db/Query.h"

using namespace brivon;

namespace {

// Runs the lookups against a real database copy and judges them by the key returned, the row count
// and the errors collected. The fallback artist's key is a global, so SetUp puts a recognisable
// 777 there and TearDown puts the old value back. A case that takes rows("...") first can then
// tell a row found from a row added.
class ImportLookupsTest : public test::ImportFixture {
protected:
    // The old key is saved after the base SetUp has run, so whatever value stands at that point is
    // the one handed back.
    void SetUp() override {
        ImportFixture::SetUp();
        m_noArtist = NoArtistID;
        NoArtistID = 777;
    }
    // The global outlives the case; without this line the next one would start with 777 as its
    // fallback artist.
    void TearDown() override {
        NoArtistID = m_noArtist;
        ImportFixture::TearDown();
    }
    qint64 rows(const QString& table) { return count("SELECT COUNT(*) FROM " + table); }

    qint32 m_noArtist = 0;
};

// Names are cut to 50 characters before both the lookup and the insert. The two sixty-character
// names differ only in their last ten, so they come out as one artist, and the display name shows
// the 50 letters followed by the surname.
TEST_F(ImportLookupsTest, ArtistsAreFoundOrAddedOnce) {
    const QString sixty = QString(50, u'A') + "0123456789";
    const QString sixtyOther = QString(50, u'A') + "9876543210";
    const qint64 before = rows("snArtists");
    QString display;
    const qint32 first = ImportDatabases::ArtistID(sixty, "Surname", display);
    EXPECT_GT(first, 0);
    EXPECT_EQ(display, QString(50, u'A') + " Surname");
    // Each entry is compared with the key of the first call. Text ends at its first NUL, so
    // "Surname", NUL, "junk" is plain "Surname"; a different surname alone is enough to make
    // another artist.
    const struct {
        QVariant name;
        QVariant surname;
        bool same;  // as `first`
        const char* display;
    } cases[] = {
        {sixtyOther, "Surname", true, nullptr},
        {QString(50, u'A') + QString(3, QChar(0)), QString("Surname") + QChar(0) + "junk", true,
         nullptr},
        {QString(50, u'a'), "SURNAME", true, nullptr},  // letter case does not count
        {QString(50, u'A'), "Other", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toString().toStdString());
        const qint32 key = ImportDatabases::ArtistID(c.name, c.surname, display);
        EXPECT_EQ(key == first, c.same) << key;
    }
    // Two rows from five calls: the first artist and the one with the surname "Other".
    EXPECT_EQ(rows("snArtists"), before + 2);

    // A double quote is stored as an apostrophe and found again in either form.
    const qint32 quoted = ImportDatabases::ArtistID("The \"Best\"", QVariant(), display);
    EXPECT_EQ(display, "The 'Best'");
    EXPECT_EQ(ImportDatabases::ArtistID("The 'Best'", "", display), quoted);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM snArtists WHERE fldName = 'The ''Best''' AND fldSurname = ''"),
        1);
    // A row whose surname the editors left Null is the artist with no surname.
    const qint64 duo = insert("snArtists", {{"fldName", "Duo"}});
    EXPECT_EQ(ImportDatabases::ArtistID("Duo", QVariant(), display), duo);
    EXPECT_EQ(display, "Duo");

    // No name to show: the fallback artist, nothing looked up or written.
    const qint64 now = rows("snArtists");
    // A Null, an empty string and a text of nothing but blanks and dashes count alike as no name.
    for (const QVariant& blank : {QVariant(), QVariant(QString()), QVariant(QString(" - -- "))}) {
        display.clear();
        EXPECT_EQ(ImportDatabases::ArtistID(blank, blank, display), 777);
        EXPECT_EQ(display, "No Artist");
    }
    EXPECT_EQ(rows("snArtists"), now);
    EXPECT_TRUE(takeErrors().isEmpty());
}

// The category lookup has to fold case beyond ASCII: the Greek spellings below differ in every
// letter, and SQLite's built-in NOCASE folds only A to Z, so a match resting on it would add a
// second row.
TEST_F(ImportLookupsTest, MusicCategoriesAreFoundOrAddedWithAColour) {
    const qint64 before = rows("snCat1");
    const qint32 rock = ImportDatabases::GetMusicCategoryID("snCat1", "ΡΟΚ");
    EXPECT_GT(rock, 0);
    const QVariant colour =
        db::scalar(db(), "SELECT fldColor FROM snCat1 WHERE AUID = :a", {{":a", rock}})
            .value_or(QVariant());
    ASSERT_TRUE(colour.isValid());
    const quint32 c = quint32(colour.toLongLong());
    // The colour of a new category comes from the first six entries of the table. std::find
    // returns the end of that range when nothing matches, so "not equal to the end" means the
    // colour is one of the six.
    EXPECT_NE(std::find(std::begin(ImportDatabases::kCategoryColors),
                        std::begin(ImportDatabases::kCategoryColors) + 6, c),
              std::begin(ImportDatabases::kCategoryColors) + 6);
    // Another letter case, a trailing NUL: the same row, its colour kept.
    EXPECT_EQ(ImportDatabases::GetMusicCategoryID("snCat1", "Ροκ"), rock);
    EXPECT_EQ(ImportDatabases::GetMusicCategoryID("snCat1", QString("ροκ") + QChar(0)), rock);
    EXPECT_EQ(db::scalar(db(), "SELECT fldColor FROM snCat1 WHERE AUID = :a", {{":a", rock}})
                  .value_or(QVariant())
                  .toLongLong(),
              colour.toLongLong());
    // Three spellings, one new row.
    EXPECT_EQ(rows("snCat1"), before + 1);
    // A shipped category is found; a quote is stored as an apostrophe.
    EXPECT_EQ(ImportDatabases::GetMusicCategoryID("snCat2", "rock"), 15);
    const qint32 quoted = ImportDatabases::GetMusicCategoryID("snCat3", "Say \"Hi\"");
    EXPECT_EQ(ImportDatabases::GetMusicCategoryID("snCat3", "Say 'Hi'"), quoted);
    EXPECT_EQ(db::scalar(db(), "SELECT fldMusicType FROM snCat3 WHERE AUID = :a", {{":a", quoted}})
                  .value_or(QVariant())
                  .toString(),
              "Say 'Hi'");
    // No category.
    for (const QVariant& none : {QVariant(), QVariant(QString()), QVariant(QString("NotEntered"))})
        EXPECT_EQ(ImportDatabases::GetMusicCategoryID("snCat1", none), 0);
    // Only the three category tables: anything else is the caller's error, and no SQL runs.
    EXPECT_THROW(ImportDatabases::GetMusicCategoryID("snArtists", "X"), VbError);
    // A table name cannot be bound as a parameter and has to go into the statement as text, so it
    // must be one of the known names before any SQL is built.
    EXPECT_THROW(ImportDatabases::GetMusicCategoryID("snCat1; DROP TABLE snCat1", "X"), VbError);
    // The count also proves that the blank names and "NotEntered" above added nothing.
    EXPECT_EQ(rows("snCat1"), before + 1);
}

// The keys are not looked at here; the row count shows that the second spelling found the first
// one's row. The apostrophes would end a string literal early if the name were pasted unescaped
// into the SQL.
TEST_F(ImportLookupsTest, SweeperCategoriesAreAddedOnce) {
    const qint64 before = rows("Elements_Sweepers_Categories");
    ImportDatabases::GetSweeperCategoryID("Night 'Sweeps'");
    ImportDatabases::GetSweeperCategoryID("NIGHT 'SWEEPS'");
    EXPECT_EQ(rows("Elements_Sweepers_Categories"), before + 1);
    // The stored name is the spelling of the first call, not of the later one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_Sweepers_Categories WHERE fldCategory = "
                    ":n AND fldComments = 'Imported by Brivon 2'",
                    {{":n", "Night 'Sweeps'"}}),
              1);
}

TEST_F(ImportLookupsTest, TheNoArtistRowIsFoundOrAddedOnce) {
    const qint32 shipped = ImportDatabases::RetrieveNoArtistID();
    EXPECT_GT(shipped, 0);
    // With the shipped row gone the next call has to insert, and the one after it has to find that
    // new row.
    exec("DELETE FROM snArtists WHERE fldName = 'No Artist'");
    const qint32 added = ImportDatabases::RetrieveNoArtistID();
    EXPECT_GT(added, 0);
    EXPECT_EQ(ImportDatabases::RetrieveNoArtistID(), added);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snArtists WHERE fldName = 'No Artist'"), 1);
    // Two such rows: the first is the answer and nothing is added.
    insert("snArtists", {{"fldName", "No Artist"}});
    EXPECT_EQ(ImportDatabases::RetrieveNoArtistID(), added);
    EXPECT_EQ(count("SELECT COUNT(*) FROM snArtists WHERE fldName = 'No Artist'"), 2);
    EXPECT_TRUE(takeErrors().isEmpty());

    // A database that refuses the statement: reported, and 0.
    MainConnection().close();
    // Closing the connection makes every statement fail, which is how both error paths are
    // reached.
    EXPECT_EQ(ImportDatabases::RetrieveNoArtistID(), 0);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("RetrieveNoArtistID Error: ")) << errors[0].toStdString();
    QString display;
    // A failed lookup gives 0 and not the fallback 777, so a caller can tell an error from a blank
    // name.
    EXPECT_EQ(ImportDatabases::ArtistID("Somebody", "", display), 0);
    const QStringList artistErrors = takeErrors();
    ASSERT_EQ(artistErrors.size(), 1);
    EXPECT_TRUE(artistErrors[0].endsWith(" @ ArtistID @ ImportDatabases"));
}

}  // namespace
