/*
 * Reads and writes fixed slots of the weekly file by computed offset, with no index and nothing
 * cached between calls. Reads accept a short file, while both writing methods first extend it to
 * full size with blanks. Day, hour and slot are not checked: hour 24 would land on hour 0 of the
 * next day.
 */
#include "rds/RdsProgramFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/VbError.h"
#include "platform/CodePage.h"
#include "rds/RdsText.h"

namespace brivon::rds {
namespace {

// Opening a missing file creates it empty, as the programme's readers expect.
void openFile(QFile& file, const QString& path) {
    // Reading also comes through here, so even a read can create the folder and an empty file, and
    // it needs write access.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!file.open(QIODevice::ReadWrite))
        throw VbError(75, QStringLiteral("RdsProgramFile"),
                      QStringLiteral("Path/File access error: ") + file.errorString());
}

void writeAt(QFile& file, qint64 offset, const QByteArray& bytes) {
    if (!file.seek(offset) || file.write(bytes) != bytes.size())
        throw VbError(61, QStringLiteral("RdsProgramFile"),
                      QStringLiteral("Disk full or write failed: ") + file.errorString());
}

// The cut is made after encoding, on bytes, so that a text can never spill into the next slot.
QByteArray slotBytes(const QString& text, int codePage) {
    QByteArray bytes = CodePage::fromUnicode(ps8(text), codePage);
    return bytes.left(int(kSlotBytes)).leftJustified(int(kSlotBytes), ' ');
}

// A missing or short file is brought to its full size with blanks before the first write, so
// that no slot before the written one is left as a hole of zero bytes.
void fillToFullSize(QFile& file) {
    if (file.size() >= kProgramFileSize) return;
    writeAt(file, file.size(), QByteArray(kProgramFileSize - file.size(), ' '));
}

}  // namespace

QStringList RdsProgramFile::readHour(int day, int hour) const {
    QFile file(m_path);
    openFile(file, m_path);
    QStringList texts;
    for (int k = 0; k < kSlots; ++k) {
        const qint64 offset = slotOffset(day, hour, k);
        // A slot only partly inside the file counts as missing and ends the hour.
        if (offset + kSlotBytes > file.size()) break;
        file.seek(offset);
        const QByteArray bytes = file.read(kSlotBytes);
        const QString text = CodePage::toUnicode(bytes, m_codePage);
        if (bytes.isEmpty() || bytes == QByteArray(kSlotBytes, ' ')) break;
        texts << text;
    }
    return texts;
}

// Unlike readHour this does not stop at a blank slot, so positions stay fixed: slot k starts at
// character 8 * k.
QString RdsProgramFile::readSlots(int day, int hour, int count) const {
    QFile file(m_path);
    openFile(file, m_path);
    file.seek(slotOffset(day, hour, 0));
    const QByteArray bytes = file.read(kSlotBytes * count);
    return CodePage::toUnicode(bytes, m_codePage).leftJustified(int(kSlotBytes * count), u' ');
}

void RdsProgramFile::writeHour(int day, int hour, const QStringList& texts) const {
    QFile file(m_path);
    openFile(file, m_path);
    fillToFullSize(file);
    QByteArray block;
    // Texts beyond the hundredth are dropped, and an empty list clears the hour. A blank text in
    // the middle hides the ones after it from readHour.
    for (int k = 0; k < kSlots; ++k)
        block += k < texts.size() ? slotBytes(texts[k], m_codePage) : QByteArray(kSlotBytes, ' ');
    writeAt(file, slotOffset(day, hour, 0), block);
}

// Later slots are not moved up; they stay in the file, but readHour now ends before them.
void RdsProgramFile::blankSlot(int day, int hour, int slot) const {
    QFile file(m_path);
    openFile(file, m_path);
    fillToFullSize(file);
    writeAt(file, slotOffset(day, hour, slot), QByteArray(kSlotBytes, ' '));
}

}  // namespace brivon::rds
