#pragma once
// The running order of the air: one row (a deck) per item, 26 variant cells each. Deck 0 is on
// air, deck 1 next; the first empty deck from deck 1 on ends the running order. A deck is empty
// when its File cell is Empty or the empty text. Cells keep the type they were written with;
// readers convert at the point of use. UI thread only, no lock.

#include <QString>
#include <QVariant>
#include <array>
#include <vector>

#include "platform/OleDate.h"

namespace brivon::onair {

enum DeckColumn : int {
    File = 0,
    Kind = 1,
    Artist = 2,
    Title = 3,
    Category = 4,
    FadePos = 5,  // a fade mode 0..3 (other values: one second from the mix point)
    IntroPos = 6,
    MixPos = 7,
    PlayToEnd = 8,  // 0 or 1
    PlayLength = 9,
    RDSText = 10,  // a song's no-RDS flag, else a text
    StartPos = 11,
    FadeDur = 12,  // seconds, or True (-1) for the general fade speed
    Origin = 13,
    CodeString = 14,
    RecordId = 15,
    Volume = 16,
    BlockId = 17,
    AirTime = 18,
    ClockEntry = 19,
    InfoLine = 20,
    SweeperTimePos = 21,
    EventLink = 22,
    // A song's snDatabase row as its load read it (a QVariantMap), for its as-played record.
    LoadedRow = 23,
};
inline constexpr int kDeckColumns = 26;
// The longest artist, title, category or info text a deck keeps (more than any list, label or
// log line shows).
inline constexpr int kMaxShownText = 1000;

// Item kinds (column 1).
enum ItemKind : qint32 {
    kSong = 1,
    kJingle = 2,
    kCommercial = 4,
    kSweeper = 6,
    kVoiceTrack = 8,
    kEvent = 10,
    kPlainFile = 12,
};
// Origins (column 13).
enum DeckOrigin : qint32 { kByHand = 1, kForcedClock = 2, kAutoRefill = 3 };

class DeckTable {
public:
    explicit DeckTable(int rows) : m_rows(static_cast<std::size_t>(rows)) {}

    int rows() const { return static_cast<int>(m_rows.size()); }
    bool valid(int deck) const { return deck >= 0 && deck < rows(); }

    // Out-of-range decks read as Empty and ignore writes (callers report them).
    QVariant cell(int column, int deck) const;
    void set(int column, int deck, const QVariant& value);

    bool isEmpty(int deck) const;  // File Empty or ""
    void clear(int deck);
    void copy(int from, int to);  // all 26 columns
    std::array<QVariant, kDeckColumns> row(int deck) const;
    void setRow(int deck, const std::array<QVariant, kDeckColumns>& cells);

    // Typed reads: a cell that is Empty, Null or no number reads as `fallback`.
    double number(int column, int deck, double fallback = 0) const;
    qint32 whole(int column, int deck, qint32 fallback = 0) const;
    QString text(int column, int deck) const;
    OleDate date(int column, int deck) const;
    // Any value other than False, 0, Empty or Null.
    bool flag(int column, int deck) const;

    // Changes at every write, to a number no other table's write gives (a copied table takes
    // its source's): two equal revisions hold the same cells, so a reader asking every tick
    // works again only when the table changed.
    quint64 revision() const { return m_revision; }

private:
    void touch();
    std::vector<std::array<QVariant, kDeckColumns>> m_rows;
    quint64 m_revision = 0;
};

}  // namespace brivon::onair
