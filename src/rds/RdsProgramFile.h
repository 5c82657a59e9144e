#pragma once
// The weekly RDS programme file "Databases/RDSPROGRAM.BVN" of the station folder: 8 days (0
// Sunday .. 6 Saturday, 7 the Alternative list) x 24 hours x 100 slots of 8 bytes, no header.
// A slot is 8 characters, one byte each in the RDS code page, blank-padded; a blank slot ends an
// hour. A slot beyond the end of a short file reads as blank. Every call opens and closes the
// file; failures are thrown as VbError for the caller's boundary.

#include <QString>
#include <QStringList>

namespace brivon::rds {

inline constexpr int kDays = 8;
inline constexpr int kAlternativeDay = 7;
inline constexpr int kHours = 24;
inline constexpr int kSlots = 100;
inline constexpr qint64 kSlotBytes = 8;
inline constexpr qint64 kProgramFileSize = kDays * kHours * kSlots * kSlotBytes;  // 153,600

constexpr qint64 slotOffset(int day, int hour, int slot) {
    return day * 19200LL + hour * 800LL + slot * kSlotBytes;
}

class RdsProgramFile {
public:
    RdsProgramFile(QString path, int codePage) : m_path(std::move(path)), m_codePage(codePage) {}
    QString path() const { return m_path; }

    // The texts of an hour in slot order (8 characters each, padding kept), up to the first
    // blank slot.
    QStringList readHour(int day, int hour) const;
    // Writes the texts into slots 0.. (cut or padded to 8) and blanks the rest of the hour.
    void writeHour(int day, int hour, const QStringList& texts) const;
    // The first `count` slots of an hour run together, blank where the file is short.
    QString readSlots(int day, int hour, int count) const;
    // Blanks one slot (the file grows to hold it).
    void blankSlot(int day, int hour, int slot) const;

private:
    QString m_path;
    int m_codePage;
};

}  // namespace brivon::rds
