/*
 * Exercises the categories and property lists of library elements against a test database: the
 * free functions that edit and count them, the index query with its menu, and the two category
 * windows. Tests insert rows directly, call the function or click handler, then read the tables
 * back with SQL, so stored data is checked as well as what a window shows. Message boxes are
 * recorded instead of shown, and input boxes are answered by a timer queued before the click that
 * opens them. The windows and the service callbacks are shared by the whole process, so teardown
 * must put them back before the base fixture goes.
 */
#include <QTimer>

#include "data/RetrievalFixture.h"
#include "elements/ElementsIndexQuery.h"
#include "elements/ElementsModule.h"
#include "elements/frmElements_CategoriesEditor.h"
#include "elements/frmElements_CategoryChanger.h"
#include "core/MessageBoxes.h"
#include "shell/LibraryServices.h"
#include "shell/StartupServices.h"
#include "shell/frmGen_InputSmall.h"

namespace brivon::test {
namespace {

using namespace ElementsModule;

// Each test gets the base fixture's database, bracketed texts for three language keys and a
// presenter that collects message box texts in `boxes`.
class ElementsLibraryTest : public RetrievalFixture {
protected:
    void SetUp() override {
        RetrievalFixture::SetUp();
        // The bracketed form makes a looked-up text recognisable: a box reading "<msgRefTracks> (2
        // Night)" proves that the key went through the dictionary.
        for (const char* key : {"msgRefTracks", "lblPleaseEnterNewCat", "Comments"})
            LanguageDictionary::instance().add(key, bracket(key));
        // Answers OK at once, so a handler that raises a message box does not block the test.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return kMsgOk;
        });
    }
    void TearDown() override {
        // The shared windows hold grids on the station's connection: they go with it.
        delete frmElements_CategoriesEditor::instance();
        delete frmElements_CategoryChanger::instance();
        // The presenter set in SetUp captures `this`; left in place it would point to a destroyed
        // fixture.
        setMessageBoxPresenter({});
        // Tests put lambdas here and in startupServices() that capture their own locals by
        // reference, so these must not outlive the test.
        libraryServices() = LibraryServices{};
        startupServices().checkVoiceTrackFolders = nullptr;
        RetrievalFixture::TearDown();
    }
    // An invalid QVariant for `properties` stores NULL, which is a different start from an empty
    // string. `voice` goes to fldGenCategory and matters for type 8, where it holds the key of the
    // voice.
    qint64 addElement(int type, const QVariant& properties, const QVariant& voice = 0) {
        return insert("Elements_List", {{"fldElementType", type},
                                        {"fldTitle", "E"},
                                        {"fldProperties", properties},
                                        {"fldGenCategory", voice},
                                        {"fldStatus", 1}});
    }
    // Answers the next input box with `text` (or cancels it for a null text).
    void answerInput(const QString& text) {
        // Call this before the click that opens the input box. The click does not return until the
        // box is closed, so the answer has to wait in the event queue and run from the box's own
        // loop. `text` is captured by value because the caller's string may be gone by then.
        QTimer::singleShot(0, [text] {
            frmGen_InputSmall* w = frmGen_InputSmall::instance();
            // Null and blank differ: QString() presses Cancel, while "   " is typed in and
            // confirmed with OK.
            if (text.isNull()) {
                w->cmdCancel1->click();
                return;
            }
            w->txtInput->setText(text);
            w->cmdOK1->click();
        });
    }
    // Grid rows count from 1, which leaves 0 free to mean that no row has the name. With duplicate
    // names the first row wins.
    static int rowNamed(frmElements_CategoriesEditor* w, const QString& name) {
        for (int r = 1; r <= w->MSH->rowCount(); ++r)
            if (w->categoryName(r) == name) return r;
        return 0;
    }
    QStringList listed(frmElements_CategoriesEditor* w) {
        QStringList names;
        for (int r = 1; r <= w->MSH->rowCount(); ++r) names << w->categoryName(r);
        return names;
    }
    QStringList boxes;
};

TEST_F(ElementsLibraryTest, TheShippedTableHoldsTheRecordsColumns) {
    const QStringList columns = {
        "AUID",         "fldElementType", "fldTitle",       "fldAuthor",         "fldDiduzudovoCode",
        "fldComments",  "fldCodeString",  "fldProperties",  "fldGenCategory",    "fldStatus",
        "fldFilename",  "fldStartPOS",    "fldIntroPos",    "fldMixPos",         "fldDuration",
        "fldFadePOS",   "fldFadeDUR",     "fldVolume",      "fldVariedDuration", "fldAlreadySelected",
        "fldLastBroadcast", "fldRDSText", "fldStartDate",   "fldExpiryDate"};
    // WHERE 0 returns no rows but still describes the columns, so the check needs no data.
    db::Query q(db(), "SELECT * FROM Elements_List WHERE 0");
    ASSERT_TRUE(q.exec());
    for (const QString& c : columns) EXPECT_TRUE(q.hasField(c)) << c.toStdString();
    // Only the kind is given; the two flags checked below must therefore come from the table's
    // defaults.
    const qint64 id = insert("Elements_List", {{"fldElementType", 2}});
    EXPECT_GT(id, 0) << "the key is given by the database";
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List WHERE AUID = :a AND fldVariedDuration = 0 "
                    "AND fldAlreadySelected = 0",
                    {{":a", id}}),
              1);
    // The kinds and their tables.
    for (qint32 type : {2, 6, 8, 10}) {
        // kind() maps an element type to its category table and the column that holds the name.
        // The column differs between tables, for example fldCategoryName for jingles and
        // fldCategory for sweepers, so SQL on them has to be built from both values.
        const auto k = kind(type);
        ASSERT_TRUE(k.has_value());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'Not Entered'")
                            .arg(k->table, k->nameColumn)),
                  1)
            << k->table;
    }
    // A type without a category table yields an empty optional, so callers must test the result
    // before using it.
    EXPECT_FALSE(kind(3).has_value());
}

// A property list is a string of names with a bar before, between and after them; an empty list is
// "" and not "|".
TEST_F(ElementsLibraryTest, PropertyListEdits) {
    struct Case {
        const char* list;
        const char* name;
        bool add;
        const char* result;
    };
    // Removing "B" from "|A|B|C|" joins the neighbours with a single bar, and removing the last
    // name leaves nothing. Adding does not look for duplicates, so "|A|" plus "A" gives "|A|A|".
    // Names match whole: "Rock" leaves "|Hard Rock|" alone.
    const Case cases[] = {
        {"|A|B|C|", "B", false, "|A|C|"}, {"|A|B|C|", "A", false, "|B|C|"},
        {"|A|", "A", false, ""},          {"", "A", true, "|A|"},
        {"|A|", "A", true, "|A|A|"},      {"|A|B|", "Z", false, "|A|B|"},
        {"|Hard Rock|", "Rock", false, "|Hard Rock|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const QString out = c.add ? addProperty(c.list, c.name) : removeProperty(c.list, c.name);
        EXPECT_EQ(out, c.result);
    }
    EXPECT_EQ(properties("|A|B|"), QStringList({"A", "B"}));
    EXPECT_EQ(propertyList({}), "") << "no lone bar";
}

// The return value of editProperties is the number of elements changed, not the number passed in.
TEST_F(ElementsLibraryTest, TheGridCommandsChangeTheListedElements) {
    const ElementId a = addElement(2, "|A|B|C|");
    const ElementId b = addElement(2, "|A|");
    const ElementId c = addElement(2, QVariant());
    const ElementId d = addElement(2, "|a|");
    // NULL and an empty string both read as "" here, so these checks do not tell a cleared list
    // from one that was never set.
    auto props = [&](qint64 id) {
        return db::scalar(db(), "SELECT fldProperties FROM Elements_List WHERE AUID = :a",
                          {{":a", id}})
            ->toString();
    };
    // Three elements are passed but two change, since `d` carries a lower-case "a".
    EXPECT_EQ(editProperties({a, b, d}, PropertyEdit::Remove, "A"), 2);
    EXPECT_EQ(props(a), "|B|C|");
    EXPECT_EQ(props(b), "");
    EXPECT_EQ(props(d), "|a|") << "names compare case-sensitively";
    EXPECT_EQ(editProperties({a, b}, PropertyEdit::Remove, "Z"), 0) << "nobody carries it";
    // Added names go to the end, so `a`, now "|B|C|", becomes "|B|C|A|"; the NULL list of `c`
    // starts a new one, "|A|".
    EXPECT_EQ(editProperties({b, c, a}, PropertyEdit::Add, "A"), 3);
    EXPECT_EQ(props(b), "|A|");
    EXPECT_EQ(props(c), "|A|");
    EXPECT_EQ(props(a), "|B|C|A|");
    EXPECT_EQ(editProperties({b}, PropertyEdit::Add, "A"), 1);
    EXPECT_EQ(props(b), "|A|A|");
    EXPECT_EQ(editProperties({a, b}, PropertyEdit::Clear, {}), 2);
    EXPECT_EQ(props(a), "");

    // Send To Events moves jingles out of the jingle list and keeps their categories.
    exec("UPDATE Elements_List SET fldProperties = '|Night|' WHERE AUID = :a", {{":a", c}});
    // Of the four jingles `c` and `d` move to type 10, which leaves `a` and `b` as the two counted
    // next.
    EXPECT_EQ(setElementsColumn({c, d}, "fldElementType", 10), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List WHERE fldElementType = 2"), 2);
    EXPECT_EQ(props(c), "|Night|");
    EXPECT_EQ(setElementsColumn({a}, "fldStatus", 0), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_List WHERE fldStatus = 0"), 1);
    QString error;
    // fldTitle is not a column this function will set: it returns -1, apart from 0 for no rows,
    // and fills the error text.
    EXPECT_EQ(setElementsColumn({a}, "fldTitle", 0, &error), -1);
    EXPECT_FALSE(error.isEmpty());
}

// The arguments are element type, voice key and category name. For types 2 and 6 the name is
// looked for in the property list; for type 8 either the key or the name is enough.
TEST_F(ElementsLibraryTest, UseCountsMatchTheWholeNameAndVoicesByKeyOrName) {
    addElement(2, "|Station IDs|Night|");
    addElement(2, "|Hard Rock|");
    addElement(2, "|Night|");
    addElement(6, "|Night|");
    addElement(2, QVariant());
    // Two of the three lists naming "Night" belong to jingles; the third is a sweeper and counts
    // only for type 6.
    EXPECT_EQ(elementsWithCategory(2, 0, "Night"), 2);
    EXPECT_EQ(elementsWithCategory(2, 0, "Nigh"), 0);
    EXPECT_EQ(elementsWithCategory(2, 0, "Rock"), 0) << "\"Rock\" is not \"Hard Rock\"";
    EXPECT_EQ(elementsWithCategory(6, 0, "Night"), 1);
    EXPECT_EQ(elementsWithCategory(2, 0, "100%"), 0) << "wildcards are literal";
    addElement(2, "|100%|");
    EXPECT_EQ(elementsWithCategory(2, 0, "100%"), 1);
    // A voice track stores the bare voice name, without bars, in fldProperties and the voice's key
    // in fldGenCategory.
    addElement(8, "Main Voice", 7);
    addElement(8, "Guest", 0);
    // Key 7 matches although the name does not; in the next line key 99 matches nothing and the
    // name "Guest" decides.
    EXPECT_EQ(elementsWithCategory(8, 7, "Anything"), 1);
    EXPECT_EQ(elementsWithCategory(8, 99, "Guest"), 1);
    EXPECT_EQ(elementsWithCategory(8, 99, "Nobody"), 0);
}

TEST_F(ElementsLibraryTest, TheCategoryEditorListsAddsAndDeletes) {
    frmElements_CategoriesEditor* w = frmElements_CategoriesEditor::instance();
    exec("INSERT INTO Elements_Jingles_Categories (fldCategoryName) VALUES ('Rock'), ('Night')");
    w->LoadAndEditCategory(2);
    EXPECT_EQ(listed(w), QStringList({"Night", "Rock"})) << "by name, without \"Not Entered\"";
    EXPECT_EQ(w->MSH->columnCaption(2), "<Category>");
    EXPECT_EQ(w->MSH->columnCaption(3), "<Comments>");
    EXPECT_FALSE(w->MSH->isColumnVisible(1));
    EXPECT_FALSE(w->MSH->isColumnEditable(2));
    // Another kind number changes nothing.
    w->LoadAndEditCategory(5);
    EXPECT_EQ(w->kind(), 2);
    EXPECT_EQ(listed(w), QStringList({"Night", "Rock"}));

    // New: bars removed, a name already there added again, Cancel adds nothing.
    answerInput("A|B");
    w->cmdNewStyle_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_Jingles_Categories WHERE fldCategoryName = "
                    "'AB'"),
              1);
    // The new row becomes the current one, even though the list is sorted by name.
    EXPECT_EQ(w->categoryName(w->MSH->currentPosition()), "AB");
    answerInput("Rock");
    w->cmdNewStyle_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_Jingles_Categories WHERE fldCategoryName = "
                    "'Rock'"),
              2);
    answerInput(QString());
    w->cmdNewStyle_Click();
    answerInput("   ");
    w->cmdNewStyle_Click();
    // The five rows are "Not Entered", "Night", "AB" and "Rock" twice; the cancelled and the blank
    // answer added none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_Jingles_Categories"), 5);

    // Delete: refused while two jingles carry it, allowed for an unused one.
    addElement(2, "|Night|");
    addElement(2, "|Rock|Night|");
    addElement(6, "|AB|");
    // Delete acts on the current row, and rows shift as names come and go, so the row is looked up
    // by name each time.
    w->MSH->setCurrentPosition(rowNamed(w, "Night"));
    w->cmdDelete_Click();
    // The text is followed by the number of elements in use and the category name.
    EXPECT_EQ(boxes, QStringList({"<msgRefTracks> (2 Night)"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_Jingles_Categories WHERE fldCategoryName = "
                    "'Night'"),
              1);
    w->MSH->setCurrentPosition(rowNamed(w, "AB"));
    w->cmdDelete_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Elements_Jingles_Categories WHERE fldCategoryName = "
                    "'AB'"),
              0)
        << "a sweeper carrying it does not count for jingles";

    // OK: the clock captions follow; the debug line tells when the scheduler is not there.
    int refreshed = 0;
    // No refresh callback is set at this point, so OK falls back to a debug line and still
    // completes.
    w->cmdOK_Click();
    EXPECT_TRUE(debugLog().contains("Clock descriptions: Not Available In This Build"));
    libraryServices().scRefreshClockDescriptions = [&] { ++refreshed; };
    w->LoadAndEditCategory(2);
    w->cmdOK_Click();
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ElementsLibraryTest, VoicesAreCheckedByKeyAndNameAndGetTheirFolders) {
    frmElements_CategoriesEditor* w = frmElements_CategoriesEditor::instance();
    w->LoadAndEditCategory(8);
    EXPECT_EQ(listed(w), QStringList({"Main Voice"}));
    const qint64 mainVoice = w->categoryId(1);
    // The track carries both the key and the name, yet the refusal below reports it once, as "(1
    // Main Voice)".
    addElement(8, "Main Voice", mainVoice);
    w->MSH->setCurrentPosition(1);
    w->cmdDelete_Click();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].endsWith("(1 Main Voice)"));
    // With the only user gone the same row, still current, can be deleted.
    exec("DELETE FROM Elements_List");
    w->cmdDelete_Click();
    EXPECT_EQ(listed(w), QStringList()) << "an unused voice can go";
    int folders = 0;
    // For voices OK also calls this hook, so that the voice folders can be checked after an edit.
    startupServices().checkVoiceTrackFolders = [&] { ++folders; };
    w->cmdOK_Click();
    EXPECT_EQ(folders, 1);
}

TEST_F(ElementsLibraryTest, TheCategoryChangerAnswers) {
    exec("INSERT INTO Elements_Sweepers_Categories (fldCategory) VALUES ('Power')");
    const qint64 power = db::scalar(db(), "SELECT AUID FROM Elements_Sweepers_Categories WHERE "
                                          "fldCategory = 'Power'")
                             ->toLongLong();
    frmElements_CategoryChanger* w = frmElements_CategoryChanger::instance();
    // With 16 the window offers the sweeper categories, as the lookup of "Power" below shows.
    w->LoadCategory(16);
    ASSERT_GE(w->cboCategory->count(), 2);
    EXPECT_EQ(w->cboCategory->itemText(0), "<PleaseSelect>");
    EXPECT_TRUE(w->optLeaveIntact->isChecked());
    // OK on an untouched window means "change nothing": -1 in both results says to leave that
    // property as it is, while resultTag "1" says that OK was pressed.
    w->cmdOK_Click();
    EXPECT_EQ(w->resultTag, "1");
    EXPECT_EQ(w->ChosenCategory, -1);
    EXPECT_EQ(w->EnableChoice, -1);

    w->LoadCategory(16);
    w->cboCategory->setCurrentIndex(w->cboCategory->findText("Power"));
    w->optDisable->setChecked(true);
    w->cmdOK_Click();
    // The answer is the category's database key, not its position in the combo box.
    EXPECT_EQ(w->ChosenCategory, power);
    EXPECT_EQ(w->EnableChoice, 0);

    w->LoadCategory(16);
    w->cboCategory->setCurrentIndex(w->cboCategory->findText("Power"));
    w->optEnable->setChecked(true);
    // Both choices are made before Cancel, to show that it discards them: the results return to -1
    // and only resultTag tells Cancel ("2") from OK ("1").
    w->cmdCancel_Click();
    EXPECT_EQ(w->resultTag, "2");
    EXPECT_EQ(w->ChosenCategory, -1);
    EXPECT_EQ(w->EnableChoice, -1);
}

TEST_F(ElementsLibraryTest, TheIndexQueryFiltersByKindStatusSearchAndCategory) {
    auto add = [&](int type, const char* title, const char* author, const QVariant& props,
                   int status, double duration, qint64 voice = 0) {
        return insert("Elements_List", {{"fldElementType", type},
                                        {"fldTitle", QString::fromUtf8(title)},
                                        {"fldAuthor", QString::fromUtf8(author)},
                                        {"fldProperties", props},
                                        {"fldGenCategory", voice},
                                        {"fldStatus", status},
                                        {"fldDuration", duration}});
    };
    // 3725 seconds is 1 h 2 min 5 s, chosen for the duration text checked further down.
    const qint64 night = add(2, "Night ID", "Anna", "|Station IDs|Night|", 1, 3725);
    const qint64 quote = add(2, "Say 'hello'", "Bob", "|Hello|", 1, 12.4);
    const qint64 greek = add(2, "Καλημέρα", "Νίκος", QVariant(), 1, 59.5);
    const qint64 off = add(2, "Night off", "Anna", "|Night|", 0, 5);
    add(10, "Night event", "Anna", "|Night|", 1, 5);
    const qint64 voice = add(8, "Link", "Maria", "Main Voice", 1, 8, 7);

    // Runs the built SQL with its named binds and returns the keys in ascending order. The sort
    // makes the result independent of the query's own order; expected lists must therefore name
    // rows in the order they were inserted.
    auto run = [&](const ElementsIndexFilter& f) {
        const ElementsIndexQuery q = buildIndexQuery(f);
        db::Query query(db(), q.sql);
        for (auto it = q.binds.begin(); it != q.binds.end(); ++it) query.bind(it.key(), it.value());
        EXPECT_TRUE(query.exec()) << query.error().toStdString();
        QList<qint64> ids;
        while (query.next()) ids << query.integer("AUID");
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // The filter's values are, in order, element type, status, search text, category name and
    // voice key.
    struct Case {
        const char* what;
        ElementsIndexFilter filter;
        QList<qint64> ids;
    };
    // An empty search and "*" both mean no search. Double quotes in the search find the
    // apostrophes in "Say 'hello'", and "ΚΑΛΗ" finds "Καλημέρα", which folding ASCII letters alone
    // would miss. "Nigh" finds nothing because a category is compared as a whole name, unlike the
    // search text, where "ann" finds "Anna".
    const Case cases[] = {
        {"all jingles", {2, 1, "", "", 0}, {night, quote, greek}},
        {"disabled", {2, 0, "", "", 0}, {off}},
        {"star", {2, 1, "*", "", 0}, {night, quote, greek}},
        {"author", {2, 1, "ann", "", 0}, {night}},
        {"quotes read as apostrophes", {2, 1, "\"hello\"", "", 0}, {quote}},
        {"Greek, any case", {2, 1, "ΚΑΛΗ", "", 0}, {greek}},
        {"nothing found", {2, 1, "zzz", "", 0}, {}},
        {"category", {2, 1, "", "Night", 0}, {night}},
        {"part of a name", {2, 1, "", "Nigh", 0}, {}},
        {"voice by its key", {8, 1, "", "Main Voice", 7}, {voice}},
        {"another voice", {8, 1, "", "Guest", 9}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.filter), c.ids);
    }
    const ElementsIndexQuery one = buildIndexQuery({2, 1, "Night ID", "", 0});
    db::Query q(db(), one.sql);
    for (auto [k, v] : one.binds.asKeyValueRange()) q.bind(k, v);
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    // 3725 seconds leaves 2 minutes and 5 seconds once the full hour is taken off. SQL and
    // elementDurationText() must agree on this.
    EXPECT_EQ(q.text("fldDurationText"), "02:05") << "hours are dropped";
    EXPECT_EQ(elementDurationText(3725), "02:05");
    // Rounding comes before the split into minutes and seconds: 59.5 becomes 60 and so "01:00",
    // never "00:60".
    EXPECT_EQ(elementDurationText(59.5), "01:00");
    EXPECT_EQ(elementDurationText(0), "00:00");

    // The menu depends on kind and status: jingles and events can be sent to each other, and the
    // enable or disable entry offered is the one that would change the status being shown.
    const ElementsIndexMenu jingles = indexMenu(2, 1);
    EXPECT_TRUE(jingles.sendToEvents && jingles.blank3 && !jingles.sendToJingles);
    EXPECT_TRUE(jingles.addProperty && jingles.disableEnabled && !jingles.enableEnabled);
    const ElementsIndexMenu events = indexMenu(10, 0);
    EXPECT_TRUE(events.sendToJingles && !events.sendToEvents && events.enableEnabled);
    const ElementsIndexMenu sweepers = indexMenu(6, 1);
    EXPECT_FALSE(sweepers.sendToEvents || sweepers.sendToJingles || sweepers.blank3);
    // A voice track has a single voice instead of a property list, so none of the property
    // commands apply.
    const ElementsIndexMenu voices = indexMenu(8, 1);
    EXPECT_FALSE(voices.addProperty || voices.removeProperty || voices.clearProperties ||
                 voices.blank || voices.sendToEvents || voices.sendToJingles);
    EXPECT_EQ(indexTitleKey(8), "lblEditVTs");
    EXPECT_EQ(indexTitleKey(3), "");
}

}  // namespace
}  // namespace brivon::test
