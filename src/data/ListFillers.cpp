// FillCombo: the selection lists of every database screen, by kind, with the row identifier as
// each item's data.

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>

#include "core/LanguageAndColors.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "platform/Clock.h"

namespace brivon {

namespace {

// The operations FillCombo needs of a list, over either kind of Qt list.
class ListTarget {
public:
    virtual ~ListTarget() = default;
    virtual void clear() = 0;
    virtual int add(const QString& text) = 0;  // answers the new item's index
    virtual void setData(int index, qint32 data) = 0;
    virtual void selectFirst() = 0;
    virtual void setEnabled(bool enabled) = 0;
    // False once the list's window has gone while pending events ran.
    virtual bool alive() const = 0;
};

// Only alive() tests the pointer; the other methods use it unchecked. Whoever lets events run
// between two calls must therefore ask alive() before the next one.
class ComboTarget final : public ListTarget {
public:
    explicit ComboTarget(QComboBox* box) : m_box(box) {}
    bool alive() const override { return !m_box.isNull(); }
    void clear() override { m_box->clear(); }
    int add(const QString& text) override {
        // Every item starts with 0 as its data, so a heading added without setData reads back as
        // identifier 0 and not as an empty variant.
        m_box->addItem(text, qint32(0));
        return m_box->count() - 1;
    }
    void setData(int index, qint32 data) override { m_box->setItemData(index, data); }
    void selectFirst() override {
        if (m_box->count() > 0) m_box->setCurrentIndex(0);
    }
    void setEnabled(bool enabled) override { m_box->setEnabled(enabled); }

private:
    // QPointer turns null by itself when the widget is deleted, which is what alive() relies on; a
    // plain pointer would be left dangling.
    QPointer<QComboBox> m_box;
};

class ListWidgetTarget final : public ListTarget {
public:
    explicit ListWidgetTarget(QListWidget* list) : m_list(list) {}
    bool alive() const override { return !m_list.isNull(); }
    void clear() override { m_list->clear(); }
    int add(const QString& text) override {
        // Constructing the item with the list as parent inserts it and gives the list its
        // ownership, so it is neither added again nor deleted here.
        auto* item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, qint32(0));
        return m_list->count() - 1;
    }
    void setData(int index, qint32 data) override {
        if (auto* item = m_list->item(index)) item->setData(Qt::UserRole, data);
    }
    void selectFirst() override {
        if (m_list->count() > 0) m_list->setCurrentRow(0);
    }
    void setEnabled(bool enabled) override { m_list->setEnabled(enabled); }

private:
    QPointer<QListWidget> m_list;
};

// One row holds what fill needs to build the SELECT and the heading of a kind. hasDefaultRow marks
// the tables whose row with identifier 0 can be left out on request.
struct TableKind {
    const char* table;
    const char* idColumn;
    const char* textColumn;
    const char* headingKey;  // nullptr: no kind heading
    const char* headingSuffix;
    bool hasDefaultRow;
};

// The database kinds; the kinds missing here are fixed series or list nothing.
const TableKind* tableKind(qint32 kind) {
    // The switch below picks rows by position, and the rows are packed: kind 8 sits at index 6,
    // kind 22 at index 14. A row inserted in the middle shifts all those after it, so append new
    // rows and give each its own case.
    static const TableKind kinds[] = {
        {"Elements_Jingles_Categories", "AUID", "fldCategoryName", "Category", "", false},  // 0
        {"Com_Categories", "AUID", "fldSpotCategory", "Category", "", false},               // 1
        {"Com_Occupations", "AUID", "fldOccupationName", "Occupation", "", false},          // 2
        {"Com_AddCompanies", "AUID", "fldCompanyName", "AddCompany", "", false},            // 3
        {"Com_Clients", "AUID", "fldClientCompanyName", "AddCompany", "", false},           // 4
        {"snCat1", "AUID", "fldMusicType", "Category", " 1", true},                         // 5
        {"snCat2", "AUID", "fldMusicType", "Category", " 2", true},                         // 8
        {"snCat3", "AUID", "fldMusicType", "Category", " 3", true},                         // 9
        {"snVocalPresent", "AUID", "fldVocalPresent", "VocalPresent", "", true},            // 13
        {"snProperties", "AUID", "fldPropertyName", "Properties", "", false},               // 14
        {"Elements_VTracks_Voices", "AUID", "fldVoiceName", "Name", "", false},             // 15
        {"Elements_Sweepers_Categories", "AUID", "fldCategory", "Category", "", false},     // 16
        {"Elements_Events_Categories", "AUID", "fldCategoryName", "Category", "", false},   // 20
        {"tblAudioFilePresets", "AUID", "fldFolderCaption", "Category", "", false},         // 21
        {"Clocks_Names", "ClockID", "ClockTitle", nullptr, "", false},                      // 22
    };
    switch (kind) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            // For the kinds 0 to 5 the kind number and the row's position are the same; from 8 on
            // they differ.
            return &kinds[kind];
        case 8:
            return &kinds[6];
        case 9:
            return &kinds[7];
        case 13:
            return &kinds[8];
        case 14:
            return &kinds[9];
        case 15:
            return &kinds[10];
        case 16:
            return &kinds[11];
        case 20:
            return &kinds[12];
        case 21:
            return &kinds[13];
        case 22:
            return &kinds[14];
        default:
            // A null answer sends fill to its fixed series, where a kind unknown there too adds no
            // items of its own.
            return nullptr;
    }
}

QString T(const char* key) { return LangText(QString::fromLatin1(key)); }

// The suffix goes between the translated word and the bracket: "Category" with " 1" gives the text
// of Category, then " 1(", the text of All and ")".
QString heading(const char* key, const char* suffix) {
    return T(key) + QString::fromLatin1(suffix) + QLatin1Char('(') + T("All") + QLatin1Char(')');
}

void addItem(ListTarget& list, const QString& text, qint32 data) {
    list.setData(list.add(text), data);
}

void fixedItems(ListTarget& list, std::initializer_list<std::pair<const char*, qint32>> items) {
    for (const auto& [key, data] : items) addItem(list, T(key), data);
}

// Both FillCombo overloads end here. Items go in as the leading row first, then the table's rows
// or the fixed series, and the first item is selected last.
void fill(ListTarget& list, qint32 kind, qint32 leading, bool resetOnly, bool leaveOutDefault) {
    if (resetOnly) {
        // This path leaves the items as they are. Like the full fill, it ends with the list
        // enabled, even if the caller had disabled it before.
        list.setEnabled(false);
        list.selectFirst();
        list.setEnabled(true);
        return;
    }
    // The list stays disabled while it fills, because the events run between rows would otherwise
    // let the user pick from a half-filled list.
    list.setEnabled(false);
    list.clear();
    // These rows are added without data of their own, so they carry 0. The kind heading of leading
    // 0 is added further down, since its text depends on the kind.
    if (leading == 1) list.add(T("All"));
    if (leading == 2) list.add(T("PleaseSelect"));

    if (const TableKind* k = tableKind(kind)) {
        // Clocks (kind 22) have no heading key, so with leading 0 their list starts directly with
        // the first clock.
        if (leading == 0 && k->headingKey) list.add(heading(k->headingKey, k->headingSuffix));
        // Table and column names cannot be bound as parameters. They are put into the text here
        // and come only from the constant table above, never from a caller.
        QString sql = QStringLiteral("SELECT %1, %2 FROM %3")
                          .arg(QLatin1String(k->idColumn), QLatin1String(k->textColumn),
                               QLatin1String(k->table));
        // AUID can be written out because each table with hasDefaultRow set uses it as its
        // identifier column; the clocks, with ClockID, have the flag off.
        if (leaveOutDefault && k->hasDefaultRow) sql += QStringLiteral(" WHERE AUID <> 0");
        sql += QStringLiteral(" ORDER BY %1").arg(QLatin1String(k->textColumn));
        // The rows are read first, so that the events run below never meet an open statement.
        QList<std::pair<qint32, QString>> rows;
        {
            // The query lives only in this inner block, so it is destroyed before the first event
            // runs.
            auto q = dbaccess::run(sql);
            // When the statement fails the loop does not start, and the list ends with at most its
            // leading row.
            while (q->ok() && q->next()) {
                bool ok = false;
                // An identifier that does not convert to a 32-bit integer is stored as 0, the same
                // data a heading carries.
                const qint32 id = q->value(0).toInt(&ok);
                rows.append({ok ? id : 0, dbaccess::text(q->value(1))});
            }
        }
        for (const auto& [id, text] : rows) {
            addItem(list, text, id);
            // Other windows and the studio's timers keep running while a long list fills.
            QCoreApplication::processEvents();
            // The widget is gone at this point, so even selectFirst and setEnabled below must not
            // run. The loop itself reads only the local rows and needs nothing from the window.
            if (!list.alive()) return;
        }
    } else {
        switch (kind) {
            case 10: {
                if (leading == 0) {
                    list.add(heading("Year", ""));
                    addItem(list, T("Unspecified"), 0);
                }
                // Years run from the current one down to 1950, newest first: in 2000 that would be
                // 51 items, each with the year itself as data.
                for (int year = Clock::today().year(); year >= 1950; --year)
                    addItem(list, QString::number(year), year);
                break;
            }
            case 11:
                if (leading == 0) list.add(heading("Priorities", ""));
                for (int p = 1; p <= 9; ++p)
                    list.add(T("Priority") + QLatin1Char(' ') + QString::number(p));
                break;
            case 12:
                if (leading == 0)
                    addItem(list, QStringLiteral("BPM(") + T("All") + QLatin1Char(')'), 0);
                // 161 items, 40 to 200, whose data is the tempo itself; the 0 of the heading
                // therefore cannot be mistaken for one of them.
                for (int bpm = 40; bpm <= 200; ++bpm) addItem(list, QString::number(bpm), bpm);
                break;
            case 17:
                // The data are codes and not positions: with leading 3, IntroOfSong is item 0 but
                // carries -2. Read the choice through ItemData, not through the index.
                fixedItems(list, {{"IntroOfSong", -2},
                                  {"StartOfSong", -1},
                                  {"EndOfSong", -3},
                                  {"BridgeAtEnd", -4},
                                  {"Independent", -6}});
                break;
            case 18:
                // This kind and the next have no heading, so with leading 0 or 3 the data equals
                // the index. With leading 1 or 2 the extra row moves each item down by one, and
                // only the data stays right.
                fixedItems(list, {{"SearchAllFields", 0},
                                  {"SearchName", 1},
                                  {"SearchTitle", 2},
                                  {"SearchAlbum", 3}});
                break;
            case 19:
                // The first four codes match those of kind 18, so 0 to 3 mean the same search in
                // both lists.
                fixedItems(list, {{"SearchAllFields", 0},
                                  {"SearchName", 1},
                                  {"SearchTitle", 2},
                                  {"SearchAlbum", 3},
                                  {"chkBySurname", 4},
                                  {"Sinthetis", 5},
                                  {"Stixourgos", 6}});
                break;
            default:
                break;  // 6, 7 and unknown kinds list nothing
        }
    }
    list.selectFirst();
    list.setEnabled(true);
}

}  // namespace

// A null list is ignored. The target is a thin wrapper on the stack that does not own the widget.
void FillCombo(QComboBox* list, qint32 kind, qint32 leading, bool resetOnly, bool leaveOutDefault) {
    if (!list) return;
    ComboTarget target(list);
    fill(target, kind, leading, resetOnly, leaveOutDefault);
}

void FillCombo(QListWidget* list, qint32 kind, qint32 leading, bool resetOnly,
               bool leaveOutDefault) {
    if (!list) return;
    ListWidgetTarget target(list);
    fill(target, kind, leading, resetOnly, leaveOutDefault);
}

qint32 ItemData(const QComboBox* list, int index) {
    // An index outside the list, such as -1 for no selection, gives an invalid variant and so 0. A
    // result of 0 can thus mean no item, a heading or a row whose identifier is 0.
    return list ? list->itemData(index).toInt() : 0;
}

qint32 ItemData(const QListWidget* list, int index) {
    // item() answers null for a row that does not exist, so the result is 0 here too, as for a
    // combo box.
    const QListWidgetItem* item = list ? list->item(index) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

}  // namespace brivon
