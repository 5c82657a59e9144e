#pragma once
// Old databases damaged as a disk damages them, for the imports' cases: a page overwritten after
// the list of tables, so that the file opens and a table of it cannot be read.

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QList>
#include <algorithm>

namespace brivon::test {

constexpr int kJetPage = 4096;
// A Jet 4 table definition of JetWriter's (no indexes): its column entries from this offset on.
constexpr int kJetColumns = 63;
constexpr int kJetColumnEntry = 25;

// The pages of a Jet 4 file that JetWriter wrote: the definitions of the tables that have rows,
// in order (the catalog's apart), and the first row page of each.
struct JetPages {
    QList<int> definitions;
    QHash<int, int> firstRows;
};
inline JetPages jetPages(const QByteArray& bytes) {
    const auto le32 = [&](int at) {
        return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 |
               quint32(quint8(bytes[at + 2])) << 16 | quint32(quint8(bytes[at + 3])) << 24;
    };
    JetPages out;
    for (int page = 3; page * kJetPage < bytes.size(); ++page) {
        const int at = page * kJetPage;
        if (bytes[at] != 0x01 || bytes.mid(at + 4, 4) == "LVAL") continue;
        const int owner = int(le32(at + 4));
        if (owner == 2 || out.firstRows.contains(owner)) continue;
        out.firstRows.insert(owner, page);
        out.definitions.append(owner);
    }
    std::sort(out.definitions.begin(), out.definitions.end());
    return out;
}

// Overwrites with zeros, after its page header, the definition page or the first row page of the
// `nth` table that has rows (1: the first after the catalog) of a Jet file that JetWriter wrote:
// the list of tables still names it, so the file opens.
enum class Damage { Definition, Rows };
inline void damageJet(const QString& path, int nth, Damage what) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const JetPages pages = jetPages(bytes);
    ASSERT_LE(nth, pages.definitions.size());
    const int owner = pages.definitions[nth - 1];
    const int page = what == Damage::Definition ? owner : pages.firstRows.value(owner);
    std::fill(bytes.begin() + page * kJetPage + 8, bytes.begin() + (page + 1) * kJetPage, '\0');
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Overwrites page `page` (1 is the first) of an SQLite file with other bytes.
inline void damageSqlitePage(const QString& path, int page) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray header = f.read(100);
    ASSERT_EQ(header.size(), 100);
    int size = (quint8(header[16]) << 8) | quint8(header[17]);
    if (size == 1) size = 65536;
    ASSERT_TRUE(f.seek(qint64(page - 1) * size));
    ASSERT_EQ(f.write(QByteArray(size, char(0x5A))), size);
}

}  // namespace brivon::test
