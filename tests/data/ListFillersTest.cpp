#include <QComboBox>
#include <QListWidget>

#include "data/DatabaseRetrieval.h"
#include "data/RetrievalFixture.h"

namespace brivon::test {

class ListFillers : public RetrievalFixture {
public:
    struct Item {
        QString text;
        qint32 data;
        bool operator==(const Item&) const = default;
    };

protected:
    static std::vector<Item> items(const QComboBox& box) {
        std::vector<Item> out;
        for (int i = 0; i < box.count(); ++i) out.push_back({box.itemText(i), ItemData(&box, i)});
        return out;
    }
    static std::vector<Item> items(const QListWidget& list) {
        std::vector<Item> out;
        for (int i = 0; i < list.count(); ++i)
            out.push_back({list.item(i)->text(), ItemData(&list, i)});
        return out;
    }
    static QString heading(const QString& key, const QString& suffix = {}) {
        return T(key) + suffix + "(" + T("All") + ")";
    }
};

void PrintTo(const std::vector<ListFillers::Item>&, std::ostream*);

TEST_F(ListFillers, DatabaseKindsWithLeadingItems) {
    exec("INSERT INTO Clocks_Names (ClockID, ClockTitle) VALUES (12, 'Morning'), (3, 'Afternoon')");
    exec("INSERT INTO snCat1 (AUID, fldMusicType) VALUES (70, NULL)");
    QComboBox box;

    // Heading, then the categories by name without "Not Entered"; a Null name is an empty item.
    FillCombo(&box, 5, 0, false, true);
    std::vector<Item> expected{{heading("Category", " 1"), 0},
                               {"", 70},
                               {"Classic", 50},
                               {"Current 1", 15},
                               {"Current 2", 20},
                               {"Current 3", 25},
                               {"Hot Current", 5},
                               {"Oldies 1", 35},
                               {"Oldies 2", 40},
                               {"Oldies 3", 45},
                               {"Re-Current", 30}};
    EXPECT_EQ(items(box), expected);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_TRUE(box.isEnabled());

    FillCombo(&box, 13, 2, false, false);
    EXPECT_EQ(items(box), (std::vector<Item>{{T("PleaseSelect"), 0},
                                             {"Duet", 20},
                                             {"Female", 15},
                                             {"Group", 25},
                                             {"Male", 5},
                                             {"Not Entered", 0}}));

    FillCombo(&box, 22, 2, false);
    EXPECT_EQ(items(box),
              (std::vector<Item>{{T("PleaseSelect"), 0}, {"Afternoon", 3}, {"Morning", 12}}));
    FillCombo(&box, 22, 0, false);  // clocks never get a heading
    EXPECT_EQ(items(box), (std::vector<Item>{{"Afternoon", 3}, {"Morning", 12}}));

    // Kind 0 keeps its default row even when asked to leave it out.
    FillCombo(&box, 0, 1, false, true);
    EXPECT_EQ(items(box), (std::vector<Item>{{T("All"), 0}, {"Not Entered", 0}}));

    FillCombo(&box, 1, 0, false);
    ASSERT_EQ(box.count(), 7);
    EXPECT_EQ(box.itemText(0), heading("Category"));
    EXPECT_EQ(items(box)[1], (Item{"Commercial", 1}));

    // An empty table without a leading item: an empty, enabled list.
    FillCombo(&box, 21, 3, false);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_TRUE(box.isEnabled());
}

TEST_F(ListFillers, FixedSeries) {
    FixedClock clock(2024, 5, 1, 12);
    QComboBox box;
    FillCombo(&box, 10, 0, false);
    ASSERT_EQ(box.count(), 2 + 75);
    EXPECT_EQ(items(box)[0], (Item{heading("Year"), 0}));
    EXPECT_EQ(items(box)[1], (Item{T("Unspecified"), 0}));
    EXPECT_EQ(items(box)[2], (Item{"2024", 2024}));
    EXPECT_EQ(items(box)[76], (Item{"1950", 1950}));
    FillCombo(&box, 10, 1, false);
    EXPECT_EQ(box.count(), 1 + 75);  // "Unspecified" comes only with the heading

    FillCombo(&box, 12, 3, false);
    ASSERT_EQ(box.count(), 161);
    EXPECT_EQ(items(box)[0], (Item{"40", 40}));
    EXPECT_EQ(items(box)[160], (Item{"200", 200}));
    FillCombo(&box, 12, 0, false);
    EXPECT_EQ(items(box)[0], (Item{"BPM(" + T("All") + ")", 0}));

    FillCombo(&box, 11, 3, false);
    ASSERT_EQ(box.count(), 9);
    for (int p = 1; p <= 9; ++p)
        EXPECT_EQ(items(box)[p - 1], (Item{T("Priority") + " " + QString::number(p), 0}));
    FillCombo(&box, 11, 0, false);
    EXPECT_EQ(box.itemText(0), heading("Priorities"));

    FillCombo(&box, 17, 0, false);
    EXPECT_EQ(items(box), (std::vector<Item>{{T("IntroOfSong"), -2},
                                             {T("StartOfSong"), -1},
                                             {T("EndOfSong"), -3},
                                             {T("BridgeAtEnd"), -4},
                                             {T("Independent"), -6}}));
    FillCombo(&box, 18, 1, false);
    EXPECT_EQ(items(box), (std::vector<Item>{{T("All"), 0},
                                             {T("SearchAllFields"), 0},
                                             {T("SearchName"), 1},
                                             {T("SearchTitle"), 2},
                                             {T("SearchAlbum"), 3}}));
    FillCombo(&box, 19, 3, false);
    ASSERT_EQ(box.count(), 7);
    EXPECT_EQ(items(box)[4], (Item{T("chkBySurname"), 4}));
    EXPECT_EQ(items(box)[6], (Item{T("Stixourgos"), 6}));

    for (qint32 kind : {6, 7, 23, -1}) {
        FillCombo(&box, kind, 1, false);
        EXPECT_EQ(items(box), (std::vector<Item>{{T("All"), 0}})) << kind;
        EXPECT_EQ(box.currentIndex(), 0);
    }
}

TEST_F(ListFillers, ResetOnlyAndListWidgets) {
    QListWidget list;
    FillCombo(&list, 9, 0, false, true);
    EXPECT_EQ(items(list),
              (std::vector<Item>{
                  {heading("Category", " 3"), 0}, {"Hard", 20}, {"Medium", 15}, {"Soft", 5}}));
    EXPECT_EQ(list.currentRow(), 0);

    list.setCurrentRow(2);
    list.setEnabled(false);
    exec("INSERT INTO snCat3 (AUID, fldMusicType) VALUES (99, 'Added')");
    FillCombo(&list, 9, 0, true);
    EXPECT_EQ(list.count(), 4);  // not refilled
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_TRUE(list.isEnabled());
}

TEST_F(ListFillers, FailedQueryStillEnablesTheList) {
    MainConnection().close();
    QComboBox box;
    box.setEnabled(false);
    FillCombo(&box, 3, 2, false);
    EXPECT_EQ(items(box), (std::vector<Item>{{T("PleaseSelect"), 0}}));
    EXPECT_TRUE(box.isEnabled());
    EXPECT_TRUE(takeErrors().isEmpty());
}

void PrintTo(const std::vector<ListFillers::Item>& items, std::ostream* os) {
    for (const auto& i : items) *os << "{" << i.text.toStdString() << ", " << i.data << "} ";
}

}  // namespace brivon::test
