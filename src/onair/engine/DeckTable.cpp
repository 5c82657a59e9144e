/*
 * Guards the rows with bounds checks and converts cells as they are read. The typed reads go
 * through cell(), so a bad deck or column ends in the same fallback as an Empty cell. The writers
 * call touch() before they change a row; a new writer must do so too, or readers that compare
 * revision() would keep stale results.
 */
#include "onair/engine/DeckTable.h"

#include <atomic>
#include <cmath>

#include "platform/VbRuntime.h"

namespace brivon::onair {

QVariant DeckTable::cell(int column, int deck) const {
    if (!valid(deck) || column < 0 || column >= kDeckColumns) return {};
    return m_rows[static_cast<std::size_t>(deck)][static_cast<std::size_t>(column)];
}

namespace {
// The texts of a deck that are shown (running order, history, display) and logged: a field of
// absurd length from the database (a 10 MB title) is cut here, once, so that no list, label or
// log line downstream has to draw or write it.
bool shownText(int column) {
    return column == Artist || column == Title || column == Category || column == InfoLine;
}
}  // namespace

void DeckTable::set(int column, int deck, const QVariant& value) {
    if (!valid(deck) || column < 0 || column >= kDeckColumns) return;
    touch();
    auto& slot = m_rows[static_cast<std::size_t>(deck)][static_cast<std::size_t>(column)];
    if (shownText(column) && value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        // A text of 1001 characters loses its last one; values that are not strings are stored
        // unchanged.
        if (text.size() > kMaxShownText) {
            slot = text.left(kMaxShownText);
            return;
        }
    }
    slot = value;
}

bool DeckTable::isEmpty(int deck) const {
    // Asked many times a tick: read in place.
    static const QVariant none;
    // A deck outside the table reads as empty, so a scan for the first empty deck can also end
    // there.
    const QVariant& v = valid(deck) ? m_rows[static_cast<std::size_t>(deck)][File] : none;
    if (vb::isEmpty(v)) return true;
    // The type test must come first, because the cast is valid only on a variant that holds a
    // QString. A number counts as not empty.
    return v.metaType().id() == QMetaType::QString &&
           static_cast<const QString*>(v.constData())->isEmpty();
}

void DeckTable::clear(int deck) {
    if (!valid(deck)) return;
    touch();
    m_rows[static_cast<std::size_t>(deck)].fill(QVariant());
}

void DeckTable::copy(int from, int to) {
    if (!valid(from) || !valid(to)) return;
    touch();
    m_rows[static_cast<std::size_t>(to)] = m_rows[static_cast<std::size_t>(from)];
}

std::array<QVariant, kDeckColumns> DeckTable::row(int deck) const {
    if (!valid(deck)) return {};
    return m_rows[static_cast<std::size_t>(deck)];
}

// Stores the cells without the cut that set makes, so long texts must be shortened beforehand.
void DeckTable::setRow(int deck, const std::array<QVariant, kDeckColumns>& cells) {
    if (!valid(deck)) return;
    touch();
    m_rows[static_cast<std::size_t>(deck)] = cells;
}

void DeckTable::touch() {
    // One counter serves all tables: if a write here gives 7, the next write to another table
    // gives 8. Revision 0 is a table never written.
    static std::atomic<quint64> writes{0};
    m_revision = ++writes;
}

double DeckTable::number(int column, int deck, double fallback) const {
    const auto n = vb::toNumber(cell(column, deck));
    return n && std::isfinite(*n) ? *n : fallback;
}

qint32 DeckTable::whole(int column, int deck, qint32 fallback) const {
    const auto n = vb::toNumber(cell(column, deck));
    if (!n || !std::isfinite(*n)) return fallback;
    return vb::CLng(*n).value_or(fallback);
}

QString DeckTable::text(int column, int deck) const {
    return vb::toText(cell(column, deck)).value_or(QString());
}

OleDate DeckTable::date(int column, int deck) const {
    const QVariant v = cell(column, deck);
    if (v.metaType() == QMetaType::fromType<OleDate>()) return v.value<OleDate>();
    return OleDate(number(column, deck));
}

bool DeckTable::flag(int column, int deck) const {
    const QVariant v = cell(column, deck);
    if (vb::isEmpty(v) || vb::isNull(v)) return false;
    const auto n = vb::toNumber(v);
    // A number is true unless it is 0, so -1 is true; a value that gives no number is true unless
    // its text is empty.
    return n ? *n != 0 : !v.toString().isEmpty();
}

}  // namespace brivon::onair
