// The data grid on real SQLite tables: bound editing writes back, deletes ask first, groups,
// find, layout files, value lists and drop-downs, styles, and the unbound mode.
#include <algorithm>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "platform/ui/DataGrid.h"

using namespace brivon::ui;

namespace {

// Runs the grid against a small SQLite database that is built anew for each test. The fixture
// holds six songs with keys 10 to 15 and three categories; songs() gives the query over them, and
// it renames fldTitle so that writing back has to go through a field map. The tests work the grid
// through its own methods, its model or simulated keys and clicks, then use scalar() to compare
// what the table holds with what the grid shows. Grid positions and columns count from 1, while
// model indexes and header sections count from 0. One test needs no database and fills an unbound
// grid from callbacks.
class GridOnTable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Qt keeps connections in a registry by name, and adding a name twice replaces the first
        // connection; a fresh UUID keeps the tests apart.
        m_name = QUuid::createUuid().toString();
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // A file and not an in-memory database, so that a second connection can open the same
        // data, as the paging test does.
        m_db.setDatabaseName(m_dir.filePath(QStringLiteral("grid.db")));
        ASSERT_TRUE(m_db.open());
        exec(
            "CREATE TABLE snDatabase (AUID INTEGER PRIMARY KEY, fldTitle TEXT, fldCat1a INTEGER,"
            " fldPriority INTEGER, fldENABLED INTEGER, BPM TEXT)");
        exec("CREATE TABLE snCat1 (AUID INTEGER PRIMARY KEY, fldMUSICTYPE TEXT, fldColor TEXT)");
        exec("INSERT INTO snCat1 VALUES (0, '', '0'), (1, 'Rock', '255'), (2, 'Pop', '65280')");
        const char* titles[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"};
        // Category 1 gets three songs (Alpha, Charlie, Echo), category 2 gets two and category 0
        // gets Foxtrot alone. The group counts and the search results below depend on this.
        const int cats[] = {1, 2, 1, 2, 1, 0};
        // Text order and number order differ here: as text "100" comes first and "95" last, as
        // numbers 9 comes first and 120 last.
        const char* bpm[] = {"100", "9", "120", "95", "80", "100.5"};
        for (int i = 0; i < 6; ++i) {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("INSERT INTO snDatabase VALUES (:a, :t, :c, :p, -1, :b)"));
            q.bindValue(QStringLiteral(":a"), 10 + i);
            q.bindValue(QStringLiteral(":t"), QString::fromLatin1(titles[i]));
            q.bindValue(QStringLiteral(":c"), cats[i]);
            // Priorities run 1, 2, 3, 1, 2, 3, so Alpha and Delta are the songs with priority 1.
            q.bindValue(QStringLiteral(":p"), i % 3 + 1);
            q.bindValue(QStringLiteral(":b"), QString::fromLatin1(bpm[i]));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    void TearDown() override {
        m_db.close();
        // removeDatabase wants no QSqlDatabase object left that uses the connection, so the member
        // is emptied first. The grids are locals of the test bodies and are gone by now.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // ASSERT_TRUE returns from this helper only: a failing statement marks the test as failed, but
    // the calling test goes on with its next line.
    void exec(const char* sql) {
        QSqlQuery q(m_db);
        ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
    }
    // Gives the first column of the first row. An invalid QVariant means that there was no row or
    // that the statement failed; the delete test uses isValid() to see that a key is gone. A
    // statement containing :k needs the second argument, as nothing is bound without it.
    QVariant scalar(const QString& sql, const QVariant& bind = {}) {
        QSqlQuery q(m_db);
        q.prepare(sql);
        if (bind.isValid()) q.bindValue(QStringLiteral(":k"), bind);
        if (!q.exec() || !q.next()) return {};
        return q.value(0);
    }
    // The filter on fldENABLED matters to later tests: a song set to 0 stays in the table but
    // drops out when the query runs again. The order by key makes position p show key 9 + p as
    // long as no row is missing.
    GridQuery songs() const {
        GridQuery query;
        query.sql = QStringLiteral(
            "SELECT AUID, fldTitle AS [Song Title], fldCat1a, fldPriority, fldENABLED, BPM FROM "
            "snDatabase WHERE fldENABLED = :enabled ORDER BY AUID");
        query.binds.insert(QStringLiteral(":enabled"), -1);
        query.updateTable = QStringLiteral("snDatabase");
        query.keyField = QStringLiteral("AUID");
        // Maps the name the result shows to the real column. An UPDATE needs it, because
        // snDatabase has no column called Song Title.
        query.fields.insert(QStringLiteral("Song Title"), QStringLiteral("fldTitle"));
        return query;
    }
    // Saves a picture only when the environment variable names a directory; an ordinary run writes
    // nothing.
    static void shoot(QWidget& w, const QString& name) {
        const QString dir = qEnvironmentVariable("BRIVON_SHOT_DIR");
        if (!dir.isEmpty()) w.grab().save(QDir(dir).filePath(name));
    }

    QTemporaryDir m_dir;
    QString m_name;
    QSqlDatabase m_db;
};

// The caption comes from the alias in the query, while an unaliased column is found by its field
// name.
TEST_F(GridOnTable, BindingShowsTheQueryWithFreshColumns) {
    DataGrid grid;
    QString error;
    ASSERT_TRUE(grid.bind(m_db, songs(), &error)) << error.toStdString();
    EXPECT_TRUE(grid.isBound());
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(grid.columnCount(), 6);
    EXPECT_EQ(grid.columnCaption(2), QStringLiteral("Song Title"));
    EXPECT_EQ(grid.columnOfField(QStringLiteral("fldPriority")), 4);
    EXPECT_EQ(grid.value(3, 2).toString(), QStringLiteral("Charlie"));
    // The bookmark is the value of the key field, not a row number: position 3 holds key 12.
    // positionOf goes the other way, from key 15 to position 6.
    EXPECT_EQ(grid.bookmark(3).toInt(), 12);
    EXPECT_EQ(grid.positionOf(15), 6);

    // A query that does not prepare is an error, and the grid keeps what it showed.
    GridQuery bad = songs();
    bad.sql = QStringLiteral("SELECT nothing FROM nowhere");
    EXPECT_FALSE(grid.bind(m_db, bad, &error));
    EXPECT_FALSE(error.isEmpty());
    // All six rows are still there, so the failed bind did not clear the earlier result.
    EXPECT_EQ(grid.rowCount(), 6);
}

TEST_F(GridOnTable, AnEditInTheGridWritesTheRowBackByKey) {
    DataGrid grid;
    ASSERT_TRUE(grid.bind(m_db, songs()));
    grid.resize(600, 300);
    grid.show();

    // Not editable until the window allows it.
    const QModelIndex cell = grid.gridModel()->index(1, 1);
    // Model index (1, 1) is grid position 2, column 2: the title Bravo with key 11.
    EXPECT_FALSE(grid.gridModel()->flags(cell) & Qt::ItemIsEditable);
    grid.setEditable(true);
    ASSERT_TRUE(grid.gridModel()->flags(cell) & Qt::ItemIsEditable);

    // Through the in-place editor, as the user types. The aliased column writes fldTitle.
    grid.view()->setCurrentIndex(cell);
    grid.view()->edit(cell);
    // The view creates its in-place editor as a child of the viewport, so that is where to look
    // for it once edit() has run.
    auto* editor = grid.view()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The quotes would end a string literal early if the value were pasted into the UPDATE
    // unescaped, so this title also checks how the value reaches the statement.
    editor->setText(QStringLiteral("Bravo 'Live'"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the editor commits from a queued call
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT fldTitle FROM snDatabase WHERE AUID = :k"), 11).toString(),
        QStringLiteral("Bravo 'Live'"));
    EXPECT_EQ(grid.value(2, 2).toString(), QStringLiteral("Bravo 'Live'"));
    // Other rows untouched.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM snDatabase WHERE fldTitle = 'Alpha'")).toInt(),
        1);

    // A column switched off for editing refuses.
    grid.setColumnEditable(2, false);
    // The switch for one column wins over setEditable(true) for the whole grid.
    EXPECT_FALSE(grid.gridModel()->flags(cell) & Qt::ItemIsEditable);
}

// An UPDATE by key that matches no row is no SQL error, so the grid has to notice by itself that
// nothing was changed and report it as a failed write.
TEST_F(GridOnTable, AnEditOfARowThatIsGoneFailsAndKeepsTheCell) {
    DataGrid grid;
    ASSERT_TRUE(grid.bind(m_db, songs()));
    grid.setEditable(true);
    QSignalSpy failed(&grid, &DataGrid::writeFailed);
    // Reading the cell first brings the row into the grid. The last check on this cell then shows
    // that the grid still holds the old text although the table row is gone.
    ASSERT_EQ(grid.value(4, 2).toString(), QStringLiteral("Delta"));  // on screen
    exec("DELETE FROM snDatabase WHERE AUID = 13");
    // Model index (3, 1) is position 4, column 2, the title of key 13. The failure is told twice:
    // by the return value and by one writeFailed signal.
    EXPECT_FALSE(grid.gridModel()->setData(grid.gridModel()->index(3, 1), "X", Qt::EditRole));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(grid.value(4, 2).toString(), QStringLiteral("Delta"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM snDatabase")).toInt(), 5);
}

TEST_F(GridOnTable, DeletingAsksFirstAndACancelKeepsEveryRow) {
    DataGrid grid;
    ASSERT_TRUE(grid.bind(m_db, songs()));
    grid.setAllowDelete(true);
    // Without the second argument the call starts a new selection; with true it adds to it. Rows 2
    // and 4 end up selected, keys 11 and 13.
    grid.selectPosition(2);
    grid.selectPosition(4, true);

    int asked = 0;
    grid.setBeforeDelete([&](GridDeleteRequest& request) {
        ++asked;
        EXPECT_EQ(request.rows.size(), 2);
        // A cancel stops the whole request: the call returns 0, and both the grid and the table
        // keep their six rows.
        request.cancel = true;
    });
    EXPECT_EQ(grid.deleteSelectedRows(), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM snDatabase")).toInt(), 6);

    // A handler that leaves the request alone lets the deletion go ahead. The selection was not
    // lost by the cancelled attempt, so the same two rows go now.
    grid.setBeforeDelete([](GridDeleteRequest&) {});
    QSignalSpy deleted(&grid, &DataGrid::rowsDeleted);
    // The Delete key takes the same path.
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Delete);
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM snDatabase")).toInt(), 4);
    EXPECT_FALSE(
        scalar(QStringLiteral("SELECT AUID FROM snDatabase WHERE AUID = :k"), 11).isValid());
    EXPECT_FALSE(
        scalar(QStringLiteral("SELECT AUID FROM snDatabase WHERE AUID = :k"), 13).isValid());
    ASSERT_EQ(deleted.count(), 1);
    // The signal is sent once for the whole deletion and carries a list, so two deleted rows make
    // one signal with two bookmarks.
    const auto bookmarks = deleted.at(0).at(0).value<QList<QVariant>>();
    EXPECT_EQ(bookmarks.size(), 2);
    // Charlie was at position 3 and moves up to 2 because Bravo, above it, is gone.
    EXPECT_EQ(grid.value(2, 2).toString(), QStringLiteral("Charlie"));
}

TEST_F(GridOnTable, GroupsByAColumnExpandCollapseAndSelectAsGroupRows) {
    DataGrid grid;
    ASSERT_TRUE(grid.bind(m_db, songs()));
    grid.setColumnCaption(3, QStringLiteral("Category"));
    // From here the top-level model rows are groups and the songs are their children, so a song
    // needs its group's index as parent.
    grid.setGroupColumn(3);
    EXPECT_EQ(grid.groupColumn(), 3);
    ASSERT_EQ(grid.groupCount(), 3);  // categories 0, 1, 2
    GridModel* model = grid.gridModel();
    // Groups come in the order of their values, so row 0 is category 0 and row 1 is category 1.
    const QModelIndex rock = model->index(1, 0);
    EXPECT_TRUE(model->isGroupRow(rock));
    EXPECT_EQ(model->rowCount(rock), 3);
    // The line is made of the column's caption, the value and the number of songs in the group,
    // here Alpha, Charlie and Echo.
    EXPECT_EQ(rock.data().toString(), QStringLiteral("Category: 1 (3)"));
    EXPECT_TRUE(grid.view()->isExpanded(rock));
    grid.collapseAllGroups();
    EXPECT_FALSE(grid.view()->isExpanded(rock));
    grid.expandAllGroups();
    EXPECT_TRUE(grid.view()->isExpanded(rock));

    // A selection of a group row and a song row tells them apart.
    grid.view()->selectionModel()->select(rock,
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.view()->selectionModel()->select(model->index(0, 0, rock),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const auto rows = grid.selectedRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].isGroupRow);
    EXPECT_FALSE(rows[1].isGroupRow);
    EXPECT_EQ(rows[1].bookmark.toInt(), 10);
    // Alpha is drawn beneath the group that holds Foxtrot, yet its position is 1: positions follow
    // the order of the query and do not count group lines.
    EXPECT_EQ(rows[1].position, 1);

    // Deleting with a group row selected deletes only the song rows.
    grid.setBeforeDelete([](GridDeleteRequest&) {});
    EXPECT_EQ(grid.deleteSelectedRows(), 1);
    // The group's index is fetched again because an index taken before the deletion may no longer
    // be valid. Alpha was removed, so category 1 drops from three songs to two.
    EXPECT_EQ(model->rowCount(model->index(1, 0)), 2);

    // Column 0 means no grouping. The songs become top-level rows again, five of them after the
    // deletion.
    grid.setGroupColumn(0);
    EXPECT_EQ(grid.groupCount(), 0);
    EXPECT_EQ(model->rowCount(), 5);
}

TEST_F(GridOnTable, FindsTheFirstRowWithAValue) {
    DataGrid grid;
    ASSERT_TRUE(grid.bind(m_db, songs()));
    struct Case {
        int column;
        QVariant value;
        int position;
    };
    // Numbers match by value across types: the text "1" finds the integer 1, and 15.0 finds key
    // 15. Text has to match in case too, so "delta" finds nothing. 0 stands for not found, which
    // cannot clash with a row because positions start at 1.
    const Case cases[] = {
        {2, QStringLiteral("Delta"), 4}, {3, 2, 2},
        {3, QStringLiteral("1"), 1},     {1, 15.0, 6},
        {2, QStringLiteral("delta"), 0}, {2, QStringLiteral("Zulu"), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid.findRow(c.column, c.value), c.position) << c.value.toString().toStdString();
    }
    EXPECT_TRUE(grid.moveToValue(2, QStringLiteral("Echo")));
    EXPECT_EQ(grid.currentPosition(), 5);
    EXPECT_EQ(grid.currentValue(1).toInt(), 14);
    // A search without a hit leaves the current row where it was, on Echo at position 5.
    EXPECT_FALSE(grid.moveToValue(2, QStringLiteral("Zulu")));
    EXPECT_EQ(grid.currentPosition(), 5);
}

TEST_F(GridOnTable, ALayoutFileRestoresWidthsOrderVisibilityAndGrouping) {
    const QString path = m_dir.filePath(QStringLiteral("Layout_Songs.bna"));
    {
        // This grid is destroyed at the end of the block, so whatever the second grid shows below
        // was brought over by the file.
        DataGrid grid;
        ASSERT_TRUE(grid.bind(m_db, songs()));
        grid.setColumnWidth(2, 211);
        grid.setColumnVisible(4, false);
        // Header sections count from 0: section 4 is grid column 5, a different column from the
        // column 4 hidden one line above.
        grid.view()->header()->moveSection(4, 0);  // fldENABLED first
        grid.setGroupColumn(3);
        // The style's last member, italic, is left without a value, which is a third state beside
        // true and false.
        grid.addStyle(QStringLiteral("FROZEN"), {QColor(200, 0, 0), QColor(255, 255, 0), true, {}});
        QString error;
        ASSERT_TRUE(grid.saveLayout(path, &error)) << error.toStdString();
    }
    DataGrid grid;
    ASSERT_TRUE(grid.bind(m_db, songs()));
    QString error;
    ASSERT_TRUE(grid.loadLayout(path, &error)) << error.toStdString();
    EXPECT_EQ(grid.columnWidth(2), 211);
    EXPECT_FALSE(grid.isColumnVisible(4));
    EXPECT_TRUE(grid.isColumnVisible(2));
    EXPECT_EQ(grid.view()->header()->logicalIndex(0), 4);
    EXPECT_EQ(grid.groupColumn(), 3);
    ASSERT_TRUE(grid.hasStyle(QStringLiteral("FROZEN")));
    EXPECT_EQ(grid.style(QStringLiteral("FROZEN")).backColor, QColor(255, 255, 0));
    EXPECT_EQ(grid.style(QStringLiteral("FROZEN")).bold, std::optional<bool>(true));
    // Italic has to come back unset and not as false, so the file must keep the difference between
    // a value that is off and one that was never given.
    EXPECT_FALSE(grid.style(QStringLiteral("FROZEN")).italic.has_value());

    // The user's resizing is announced once it settles; the window's own settings are not.
    QSignalSpy changed(&grid, &DataGrid::columnLayoutChanged);
    grid.setColumnWidth(3, 90);
    // Resizing the header directly stands in for the user dragging it. Two changes in a row have
    // to end in one signal, and the setColumnWidth call before them in none. Section 2 is grid
    // column 3, so column 2 keeps the 211 that is checked at the end.
    grid.view()->header()->resizeSection(2, 120);
    grid.view()->header()->resizeSection(2, 130);
    ASSERT_TRUE(changed.wait(2000));
    EXPECT_EQ(changed.count(), 1);

    // Settings made after the load win over it.
    grid.setColumnVisible(4, true);
    // Column 4 was hidden by the loaded layout; the later call makes it visible again.
    EXPECT_TRUE(grid.isColumnVisible(4));

    // A missing or foreign file is an error and changes nothing.
    EXPECT_FALSE(grid.loadLayout(m_dir.filePath(QStringLiteral("none.bna")), &error));
    QFile junk(m_dir.filePath(QStringLiteral("junk.bna")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("binary layout\x01\x02");
    junk.close();
    EXPECT_FALSE(grid.loadLayout(junk.fileName(), &error));
    // Neither failed load touched the grid: column 2 still has the width from the good file.
    EXPECT_EQ(grid.columnWidth(2), 211);
}

TEST_F(GridOnTable, ValueListsAndDropDownsShowTextsAndStoreValues) {
    DataGrid categories;
    GridQuery cats;
    cats.sql = QStringLiteral(
        "SELECT AUID, fldMUSICTYPE AS [Category], fldColor FROM snCat1 "
        "ORDER BY fldMUSICTYPE");
    ASSERT_TRUE(categories.bind(m_db, cats));
    // The key column is hidden from the user of the drop-down, but it still supplies the value
    // that gets stored.
    categories.setColumnVisible(1, false);

    DataGrid grid;
    ASSERT_TRUE(grid.bind(m_db, songs()));
    grid.setEditable(true);
    grid.setColumnValueList(
        4, {{1, QStringLiteral("One")}, {2, QStringLiteral("Two")}, {3, QStringLiteral("Three")}});
    // The drop-down is tied to column 3 of the songs: column 1 of the categories is the stored
    // value, column 2 the text shown. Only the address of categories is passed; as it is declared
    // before grid, it is destroyed after it.
    grid.setColumnDropDown(3, &categories, 1, 2);
    EXPECT_EQ(grid.text(2, 4), QStringLiteral("Two"));
    // text() gives what is drawn, value() what is stored: the priority 2 reads as "Two" but
    // remains the number 2.
    EXPECT_EQ(grid.value(2, 4).toInt(), 2);
    EXPECT_EQ(grid.text(1, 3), QStringLiteral("Rock"));
    // Foxtrot has category 0, whose name in snCat1 is an empty text, so the cell shows nothing.
    EXPECT_EQ(grid.text(6, 3), QString());

    grid.resize(600, 300);
    grid.show();
    // Pick "Pop" in the drop-down of the first song: its AUID is stored.
    const QModelIndex cell = grid.gridModel()->index(0, 2);
    grid.view()->setCurrentIndex(cell);
    grid.view()->edit(cell);
    auto* combo = grid.view()->viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Rock"));
    combo->setCurrentIndex(combo->findText(QStringLiteral("Pop")));
    // commitData is the signal by which a delegate asks the view to write an editor's value into
    // the model. Sending it here saves the choice while the combo is still open.
    emit grid.view()->itemDelegate()->commitData(combo);
    EXPECT_EQ(scalar(QStringLiteral("SELECT fldCat1a FROM snDatabase WHERE AUID = :k"), 10).toInt(),
              2);
    EXPECT_EQ(grid.text(1, 3), QStringLiteral("Pop"));

    // A check-box column stores -1 and 0.
    grid.setColumnCheckBox(5, true);
    const QModelIndex box = grid.gridModel()->index(0, 4);
    // The stored -1 counts as checked; unchecking writes 0 to the table.
    EXPECT_EQ(box.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    ASSERT_TRUE(grid.gridModel()->setData(box, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT fldENABLED FROM snDatabase WHERE AUID = :k"), 10).toInt(), 0);
}

TEST_F(GridOnTable, TheRowFormatChoosesNamedStyles) {
    DataGrid grid;
    ASSERT_TRUE(grid.bind(m_db, songs()));
    grid.addStyle(QStringLiteral("CL-1"), {QColor(255, 0, 0), QColor(255, 255, 255), true, {}});
    grid.addStyle(QStringLiteral("VT-1"), {{}, QColor(255, 255, 0), {}, {}});
    int calls = 0;
    // The callback gives style names and not colours, and it may name a style that does not exist.
    // Only CL-1 is defined, so the name CL-2 built for Bravo has no effect.
    grid.setRowFormat([&](GridRowFormat& row) {
        ++calls;
        row.setCellStyle(3, QStringLiteral("CL-") + row.value(3).toString());
        if (row.value(4).toInt() == 1) row.setRowStyle(QStringLiteral("VT-1"));
    });
    GridModel* m = grid.gridModel();
    EXPECT_EQ(m->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_TRUE(m->index(0, 2).data(Qt::FontRole).value<QFont>().bold());
    // Alpha has both a row style and a cell style for column 3. The cell style wins there with
    // white, while column 2 shows the yellow of the row style.
    EXPECT_EQ(m->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));
    EXPECT_EQ(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    // A category without a style draws with the grid's own look.
    EXPECT_FALSE(m->index(1, 2).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(m->index(1, 1).data(Qt::BackgroundRole).isValid());
    // Formats are kept per row until something changes.
    const int after = calls;
    (void)m->index(0, 3).data(Qt::BackgroundRole);
    // Row 0 was formatted for the earlier checks, so asking for another of its cells does not run
    // the callback again.
    EXPECT_EQ(calls, after);
    grid.removeStyle(QStringLiteral("CL-1"));
    // Removing a style works at once, even on a row whose format is already kept: the row still
    // names CL-1, but no style answers to that name.
    EXPECT_FALSE(m->index(0, 2).data(Qt::ForegroundRole).isValid());
}

TEST_F(GridOnTable, NumericSortOrdersNumbersStoredAsText) {
    DataGrid grid;
    ASSERT_TRUE(grid.bind(m_db, songs()));
    grid.sortByColumn(6);
    EXPECT_EQ(grid.value(1, 6).toString(), QStringLiteral("100"));  // text order
    grid.setColumnNumericSort(6, true);
    // The column is sorted again after its kind of order was switched, so the order read below is
    // the numeric one.
    grid.sortByColumn(6);
    QStringList order;
    for (int p = 1; p <= grid.rowCount(); ++p) order << grid.value(p, 6).toString();
    // Text order would put "100.5" before "80"; compared as numbers, 100.5 falls between 100 and
    // 120.
    EXPECT_EQ(order, (QStringList{"9", "80", "95", "100", "100.5", "120"}));
    grid.sortByColumn(6, Qt::DescendingOrder);
    EXPECT_EQ(grid.value(1, 6).toString(), QStringLiteral("120"));
}

// A header click sorts once: the reset that the sort makes restores the header's state, and that
// restore must not ask for the same sort again (it nested without end).
TEST_F(GridOnTable, AHeaderClickSortsOnceAndItsResetDoesNotSortAgain) {
    DataGrid grid;
    ASSERT_TRUE(grid.bind(m_db, songs()));
    grid.setSortable(true);
    grid.resize(600, 300);
    grid.show();
    QHeaderView* header = grid.view()->header();
    // Each sort resets the model once, so the number of resets is the number of sorts. A sort that
    // set off another one would show here as an extra reset.
    QSignalSpy resets(grid.gridModel(), &QAbstractItemModel::modelReset);
    auto clickTitle = [&] {
        // The x position is asked for at each click and lies five pixels inside section 1, the
        // title column; the y position is the middle of the header.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    };
    auto titles = [&] {
        QStringList out;
        for (int p = 1; p <= grid.rowCount(); ++p) out << grid.value(p, 2).toString();
        return out;
    };
    clickTitle();
    EXPECT_EQ(resets.size(), 1);
    const QStringList ascending = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"};
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    // The direction of the first click is read from the header and not assumed. The test only
    // requires that the rows agree with the indicator and that the second click turns the order
    // round.
    const bool up = header->sortIndicatorOrder() == Qt::AscendingOrder;
    EXPECT_EQ(titles(), up ? ascending : descending);
    clickTitle();
    EXPECT_EQ(resets.size(), 2);
    EXPECT_EQ(titles(), up ? descending : ascending);
    // Sorting from code moves the indicator without sorting a second time.
    grid.sortByColumn(6);
    EXPECT_EQ(resets.size(), 3);
    // Grid column 6 is header section 5, since the header counts from 0.
    EXPECT_EQ(header->sortIndicatorSection(), 5);
    // A new result bound into the sorted grid sorts nothing by itself.
    ASSERT_TRUE(grid.bind(m_db, songs()));
    // Binding resets the model once itself. A fifth reset would mean that the sort indicator left
    // over from before had triggered a sort.
    EXPECT_EQ(resets.size(), 4);
    EXPECT_EQ(grid.rowCount(), 6);
}

TEST_F(GridOnTable, MassChangesWriteFieldsByBookmarkAndRefreshTheRow) {
    DataGrid grid;
    ASSERT_TRUE(grid.bind(m_db, songs()));
    // Takes the key and the real field name, not a position and not the alias. Key 12 is position
    // 3, and the cell shows the new title without a separate refresh.
    EXPECT_TRUE(grid.writeField(12, QStringLiteral("fldTitle"), QStringLiteral("Changed")));
    EXPECT_EQ(grid.value(3, 2).toString(), QStringLiteral("Changed"));

    // A change made elsewhere shows after the row is refreshed, and only that row re-reads.
    exec("UPDATE snDatabase SET fldTitle = 'Outside' WHERE AUID IN (10, 11)");
    grid.refreshBookmark(10);
    EXPECT_EQ(grid.value(1, 2).toString(), QStringLiteral("Outside"));
    // The table already says Outside for this row as well, but the grid still shows what it had
    // read, because only key 10 was refreshed.
    EXPECT_EQ(grid.value(2, 2).toString(), QStringLiteral("Bravo"));
    grid.refreshAll();
    EXPECT_EQ(grid.value(2, 2).toString(), QStringLiteral("Outside"));

    // Running the query again keeps the columns as the window set them; binding afresh does not.
    grid.setColumnVisible(1, false);
    grid.setColumnWidth(2, 150);
    grid.setColumnCaption(2, QStringLiteral("Title"));
    exec("UPDATE snDatabase SET fldENABLED = 0 WHERE AUID = 15");
    ASSERT_TRUE(grid.requery());
    // Foxtrot no longer meets the condition on fldENABLED, so five rows are left although the
    // table still has six.
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_FALSE(grid.isColumnVisible(1));
    EXPECT_EQ(grid.columnWidth(2), 150);
    EXPECT_EQ(grid.columnCaption(2), QStringLiteral("Title"));
    // Binding builds the columns from the result again, so the hidden key column returns and the
    // caption goes back to the alias.
    ASSERT_TRUE(grid.bind(m_db, songs()));
    EXPECT_TRUE(grid.isColumnVisible(1));
    EXPECT_EQ(grid.columnCaption(2), QStringLiteral("Song Title"));
    // Foxtrot is switched on again so that the new song below makes seven rows.
    exec("UPDATE snDatabase SET fldENABLED = -1 WHERE AUID = 15");
    ASSERT_TRUE(grid.requery());

    // A new row of the table, appended and found.
    const QVariant key = grid.addRow(
        {{QStringLiteral("fldTitle"), QStringLiteral("Golf")}, {QStringLiteral("fldENABLED"), -1}});
    // The statement names no AUID, so SQLite assigns the next one after the highest, 16, and
    // addRow hands it back. The new song shows up only because fldENABLED was given as -1, which
    // the query asks for.
    ASSERT_TRUE(key.isValid());
    EXPECT_EQ(grid.rowCount(), 7);
    EXPECT_EQ(grid.findRow(2, QStringLiteral("Golf")), 7);
}

TEST_F(GridOnTable, ALargeResultIsReadAPageAtATime) {
    exec("CREATE TABLE big (AUID INTEGER PRIMARY KEY, fldTitle TEXT)");
    // A recursive query makes all the rows inside one statement, and so in one transaction, which
    // is far quicker than 100000 single inserts.
    exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO big SELECT i, 'Song ' || i FROM n");
    DataGrid grid;
    GridQuery q;
    q.sql = QStringLiteral("SELECT AUID, fldTitle FROM big ORDER BY AUID");
    q.updateTable = QStringLiteral("big");
    q.keyField = QStringLiteral("AUID");
    ASSERT_TRUE(grid.bind(m_db, q));
    // The full number of rows is known right after binding, so positions anywhere in the result
    // can be addressed before their page is read.
    EXPECT_EQ(grid.rowCount(), 100000);
    grid.resize(500, 400);
    grid.show();
    QApplication::processEvents();
    // Jumps straight to the end, and the check after it then reads from the middle, so pages have
    // to load in whatever order they are asked for.
    grid.setCurrentPosition(100000);
    EXPECT_EQ(grid.currentValue(2).toString(), QStringLiteral("Song 100000"));
    EXPECT_EQ(grid.value(54321, 2).toString(), QStringLiteral("Song 54321"));
    // No statement stays open between pages, so another connection can write meanwhile.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name + "w");
    other.setDatabaseName(m_db.databaseName());
    ASSERT_TRUE(other.open());
    {
        // The inner block ends the query before its connection is closed and removed.
        QSqlQuery w(other);
        // In SQLite's default journal mode a SELECT that is still open holds a shared lock on the
        // file, and this UPDATE could not commit against it. Its success shows that the grid has
        // finished its reading statement.
        EXPECT_TRUE(w.exec(QStringLiteral("UPDATE big SET fldTitle = 'x' WHERE AUID = 1")))
            << w.lastError().text().toStdString();
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name + "w");
}

TEST_F(GridOnTable, ASelectionSpreadOverALongListReadsItsRowsAtOnce) {
    exec("CREATE TABLE big (AUID INTEGER PRIMARY KEY, fldTitle TEXT)");
    exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO big SELECT i, 'Song ' || i FROM n");
    DataGrid grid;
    GridQuery q;
    q.sql = QStringLiteral("SELECT AUID, fldTitle FROM big ORDER BY fldTitle DESC");
    q.updateTable = QStringLiteral("big");
    q.keyField = QStringLiteral("AUID");
    ASSERT_TRUE(grid.bind(m_db, q));
    grid.setMultiSelect(true);
    // Rows in pages far apart, with a page read before and one row of the last page.
    EXPECT_TRUE(grid.value(1201, 2).toString().startsWith(QStringLiteral("Song ")));
    // The list is in ascending order because the positions found are sorted before the comparison;
    // the order in which selectedRows returns them is left open. It has single rows, two
    // neighbours (4001 and 4002) and the very last row.
    const QList<int> positions{3, 1201, 4001, 4002, 9999, 15000, 19999, 20000};
    for (int p : positions) grid.selectPosition(p, true);
    QList<int> seen;
    for (const GridSelectedRow& r : grid.selectedRows()) {
        seen << r.position;
        EXPECT_EQ(r.bookmark, grid.value(r.position, 1)) << r.position;
        // The title was made from the key, so this catches a row whose bookmark and contents come
        // from different records, which comparing positions alone would miss.
        EXPECT_EQ(grid.value(r.position, 2).toString(), QStringLiteral("Song ") + r.bookmark.toString());
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, positions);
    // The order as the statement gives it: "Song 9999" comes first, "Song 1" ... last pages.
    EXPECT_EQ(grid.value(1, 2).toString(), QStringLiteral("Song 9999"));
    // The titles sort as text: "Song 1" is the beginning of every other title that starts the same
    // way, so descending order puts it last.
    EXPECT_EQ(grid.value(20000, 2).toString(), QStringLiteral("Song 1"));
}

TEST_F(GridOnTable, TheMouseEventsCarryTheCell) {
    DataGrid grid;
    ASSERT_TRUE(grid.bind(m_db, songs()));
    grid.setSelectCells(true);
    grid.resize(600, 300);
    grid.show();
    QSignalSpy released(&grid, &DataGrid::mouseReleased);
    QSignalSpy clicked(&grid, &DataGrid::clicked);
    QSignalSpy doubled(&grid, &DataGrid::doubleClicked);
    // Model index (2, 3) is position 3, column 4, the numbers the signals are expected to carry.
    const QRect r = grid.view()->visualRect(grid.gridModel()->index(2, 3));
    QTest::mouseClick(grid.view()->viewport(), Qt::RightButton, {}, r.center());
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(released.at(0).at(1).toInt(), 3);
    EXPECT_EQ(released.at(0).at(2).toInt(), 4);
    // A right click also makes its cell the current one, so a context menu can act on the cell
    // under the pointer.
    EXPECT_EQ(grid.currentPosition(), 3);
    EXPECT_EQ(grid.currentColumn(), 4);
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, r.center());
    // Still one after two clicks: the right click above sent mouseReleased but not clicked.
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(doubled.count(), 1);
    QSignalSpy keys(&grid, &DataGrid::keyPressed);
    QTest::keyClick(grid.view(), Qt::Key_A);
    QTest::keyClick(grid.view(), Qt::Key_Return);
    ASSERT_EQ(keys.count(), 2);
    // Argument 0 of keyPressed is the key code and argument 2 the text that was typed.
    EXPECT_EQ(keys.at(0).at(2).toString(), QStringLiteral("a"));
    EXPECT_EQ(keys.at(1).at(0).toInt(), int(Qt::Key_Return));
}

// The time-slot grid's kind of use: the window holds the cells and styles each one.
TEST(UnboundGrid, TheWindowSuppliesRowsOnDemandAndStylesCells) {
    DataGrid grid;
    grid.clearColumns();
    EXPECT_EQ(grid.addColumn(QStringLiteral("Time"), QStringLiteral("Time"), 90), 1);
    const QStringList days = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // Each day takes a field name, an empty caption and a width. With the time column in front,
    // Monday is column 2 and Sunday column 8.
    for (const QString& d : days) grid.addColumn(d, {}, 33);
    EXPECT_EQ(grid.columnCount(), 8);
    EXPECT_EQ(grid.columnWidth(1), 90);
    EXPECT_EQ(grid.columnOfField(QStringLiteral("Time")), 1);

    // One row and one column larger than needed, so that positions 1 to 24 and columns 2 to 8
    // index the array directly. cells[24][8] is the last hour of Sunday.
    bool cells[25][9] = {};
    cells[1][2] = true;
    cells[24][8] = true;
    int asked = 0;
    // Called for one position when its values are needed. Position 1 gives "00:00-59" and position
    // 24 gives "23:00-59", with the hour padded to two digits.
    grid.setRowValues([&](int position, GridRowValues& values) {
        ++asked;
        values.set(1, QStringLiteral("%1:00-59").arg(position - 1, 2, 10, QLatin1Char('0')));
    });
    grid.addStyle(QStringLiteral("Selected"), {QColor(255, 255, 0), QColor(255, 0, 0), true, {}});
    grid.addStyle(QStringLiteral("Default"), {{}, QColor(0, 255, 0), {}, {}});
    // Reads the array through a reference each time a row is formatted, so the array is the single
    // record of what is selected and the grid keeps only the resulting look.
    grid.setRowFormat([&](GridRowFormat& row) {
        for (int c = 2; c <= 8; ++c) {
            row.setCellStyle(c, cells[row.position()][c] ? QStringLiteral("Selected")
                                                         : QStringLiteral("Default"));
        }
    });
    grid.setRowCount(24);
    grid.setGridLines(true);
    grid.setSelectCells(true);
    grid.resize(380, 300);
    grid.show();
    QApplication::processEvents();
    EXPECT_EQ(grid.rowCount(), 24);
    EXPECT_LT(asked, 24);  // only the rows on screen were asked for
    // Row 24 lies outside the visible part, so reading it here asks the callback for it on the
    // spot.
    EXPECT_EQ(grid.value(24, 1).toString(), QStringLiteral("23:00-59"));
    GridModel* m = grid.gridModel();
    // Model index (0, 1) is position 1, column 2, which is set in the array and so red; its
    // neighbour is not set and is green.
    EXPECT_EQ(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(m->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));

    // The window changes a cell and asks for the row again.
    cells[1][2] = false;
    // The grid keeps a row's format and cannot see the array change, so without this call the cell
    // could stay red.
    grid.refreshRow(1);
    EXPECT_EQ(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));

    // Without a writer the grid is read-only; with one, edits go to the window.
    grid.setEditable(true);
    // With a table the grid knows where to write; here there is no place for an edit until a cell
    // writer is set, so setEditable alone is not enough.
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    QVariant written;
    // The writer's result decides whether the edit counts as done; true makes setData succeed. It
    // receives grid numbering, so model index (4, 3) arrives as 5/4.
    grid.setCellWriter([&](int position, int column, const QVariant& v) {
        written = QStringLiteral("%1/%2=%3").arg(position).arg(column).arg(v.toString());
        return true;
    });
    EXPECT_TRUE(m->setData(m->index(4, 3), QStringLiteral("x"), Qt::EditRole));
    EXPECT_EQ(written.toString(), QStringLiteral("5/4=x"));

    cells[5][4] = true;
    grid.refreshAll();
    const QString dir = qEnvironmentVariable("BRIVON_SHOT_DIR");
    if (!dir.isEmpty()) grid.grab().save(QDir(dir).filePath(QStringLiteral("grid-unbound.png")));
}

TEST_F(GridOnTable, PrintsTheGridToPaper) {
    DataGrid grid;
    ASSERT_TRUE(grid.bind(m_db, songs()));
    grid.setColumnCaption(2, QStringLiteral("Title"));
    grid.setColumnVisible(1, false);
    grid.setGroupColumn(3);
    grid.addStyle(QStringLiteral("VT-1"), {{}, QColor(255, 255, 0), true, {}});
    grid.setRowFormat([](GridRowFormat& row) {
        // Marks the titles of the songs with priority 1, Alpha and Delta.
        if (row.value(4).toInt() == 1) row.setCellStyle(2, QStringLiteral("VT-1"));
    });
    grid.resize(640, 260);
    grid.show();
    QApplication::processEvents();
    shoot(grid, QStringLiteral("grid-bound.png"));

    const QString pdf = m_dir.filePath(QStringLiteral("grid.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // Writing to a PDF file needs no printer on the machine and leaves text that can be read back.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    grid.print(&printer, QStringLiteral("Songs"));
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    // Needs the pdftotext program on the path; the dash sends the text to standard output instead
    // of a file.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Also returns false when the program could not be started, so the test fails here if it is
    // not installed.
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Songs")));
    // Foxtrot is the last song of the query, and it stands in a group of its own.
    EXPECT_TRUE(out.contains(QStringLiteral("Foxtrot")));
    EXPECT_TRUE(out.contains(QStringLiteral("(3)")));  // a group line
}

}  // namespace
