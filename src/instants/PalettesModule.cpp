/*
 * Moves the palette's data between storage and memory, holding no state of its own: callers own
 * the button and preset arrays that get filled. Palettes and buttons come from database rows,
 * which are filtered and placed by position. Presets go through a pair of pure byte converters,
 * with the file handling built around them. Reading decodes leniently first and then measures how
 * many entries were whole, which decides whether the file counts as damaged. Creating a missing
 * file and replacing a damaged one both go through the same write routine.
 */
#include "instants/PalettesModule.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include "core/AppInfo.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "data/Connections.h"
#include "platform/CodePage.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"

namespace brivon::PalettesModule {

std::optional<QList<GeneralPalette>> OpenGeneralPalettes() {
    db::Query q(MainConnection(),
                QStringLiteral("SELECT * FROM PALLETTES WHERE PALNO = 0 ORDER BY PALTITLE"));
    QList<GeneralPalette> list;
    if (q.ok() && q.exec()) {
        while (q.next()) {
            // A row whose key does not convert is passed over, because the rest of the palette
            // code finds a palette by this number.
            const auto id = vb::CLng(q.value(QStringLiteral("AUID")));
            if (!id) continue;
            list.append({*id, q.text(QStringLiteral("palTitle"))});
        }
    }
    // Tested after the loop, so a query that stops being ok while rows are read also drops the
    // partial list instead of returning it as complete.
    if (!q.ok()) {
        ShowMessageBox("Error opening pallettes\r\n" + q.error(), App::title(), MsgIcon::None);
        return std::nullopt;
    }
    return list;
}

// Tries a direct numeric conversion first and the text form second. The final CLng narrows the
// double to 32 bits and can itself give no value.
std::optional<qint32> colorValue(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull()) return std::nullopt;
    std::optional<double> number = vb::toNumber(stored);
    if (!number) {
        const auto text = vb::toText(stored);
        if (!text) return std::nullopt;
        number = vb::textToNumber(*text);
    }
    if (!number) return std::nullopt;
    return vb::CLng(*number);
}

bool LoadButtons(db::Connection& connection, qint32 paletteId, qint16 defaultVolume,
                 PaletteButtons& buttons, int* rowsLoaded) {
    for (int p = 0; p < kPalettePositions; ++p) buttons[std::size_t(p)] = PaletteButton{};
    int loaded = 0;
    db::Query q(connection, QStringLiteral("SELECT * FROM PALLETEDATA WHERE PALLETEID = :id OR "
                                           "PALLETEID = 0 ORDER BY BUTTONPOSITION"));
    if (!q.ok() || !q.exec({{QStringLiteral(":id"), paletteId}})) {
        if (rowsLoaded) *rowsLoaded = 0;
        return false;
    }
    while (q.next()) {
        const auto owner = vb::CLng(q.value(QStringLiteral("PalleteID")));
        const auto place = vb::CLng(q.value(QStringLiteral("ButtonPosition")));
        if (!owner || !place) continue;
        int position;
        // PALLETEID 0 marks a general row, which is shifted behind the palette's own range:
        // ButtonPosition 3 goes to 3 + 501 = 504, while the same position in a palette row stays
        // 3. Called with palette 0, the query brings general rows alone.
        if (*owner == 0) {
            if (*place < 0 || *place >= kGeneralButtons) continue;
            position = *place + kPalettePositions;
        } else {
            if (*place < 0 || *place >= kPalettePositions) continue;
            position = *place;
        }
        PaletteButton b;  // every field starts as reset; a Null or bad column keeps it
        if (auto c = colorValue(q.value(QStringLiteral("Color")))) b.Color = *c;
        b.Duration = q.text(QStringLiteral("Duration"));
        b.Filename = q.text(QStringLiteral("filename"));
        b.Title = q.text(QStringLiteral("title"));
        if (auto v = vb::CInt(q.value(QStringLiteral("volume")))) b.Volume = *v;
        // Tested after the conversion, so a Null volume, still 0 from the reset, takes the default
        // just as a stored 0 does.
        if (b.Volume == 0) b.Volume = defaultVolume;
        if (auto m = vb::CDbl(q.value(QStringLiteral("mixtime")))) b.MixTime = *m;
        if (auto s = vb::CDbl(q.value(QStringLiteral("starttime")))) b.StartTime = *s;
        const QVariant key = q.value(QStringLiteral("AUID"));
        if (key.isValid()) b.AUID = key;
        // Two rows for one position both count in `loaded`, but the one read later replaces the
        // whole button.
        buttons[std::size_t(position)] = b;
        ++loaded;
    }
    if (rowsLoaded) *rowsLoaded = loaded;
    // Asked again after the loop: if fetching failed partway this is false, although the rows read
    // until then are already in `buttons` and counted.
    return q.ok();
}

// Trailing separators of either kind are removed so that the join yields a single one: a folder
// "D:\Data\" becomes "D:\Data" before "/Databases" follows.
QString presetsFile() {
    QString folder = CurrentStationPath();
    while (folder.endsWith('/') || folder.endsWith('\\')) folder.chop(1);
    return folder + QStringLiteral("/Databases/InstJinglesPresets.bvn");
}

QByteArray encodePresets(const PalettePresets& presets) {
    QByteArray bytes;
    for (const PalettePreset& p : presets) {
        // Converted before it is measured, since the length field counts code page bytes. The cut
        // at 65535 keeps the length written and the bytes appended in step; an empty entry is four
        // zero bytes, so 17 empty presets make 68.
        QByteArray title = CodePage::toSystem(p.Title);
        if (title.size() > 0xFFFF) title.truncate(0xFFFF);
        char head[4];
        qToLittleEndian<qint16>(p.PaletteID, head);
        qToLittleEndian<quint16>(quint16(title.size()), head + 2);
        bytes.append(head, 4);
        bytes.append(title);
    }
    return bytes;
}

PalettePresets decodePresets(const QByteArray& bytes) {
    PalettePresets presets{};
    qsizetype at = 0;
    for (PalettePreset& p : presets) {
        // An entry needs its complete 4-byte head to be read; with less left, this and the
        // following presets keep their empty defaults.
        if (at + 4 > bytes.size()) break;
        const qint16 id = qFromLittleEndian<qint16>(bytes.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
        at += 4;
        p.PaletteID = id;
        // A title cut short by the end of the file keeps what is there.
        const qsizetype n = std::min<qsizetype>(length, bytes.size() - at);
        p.Title = CodePage::fromSystem(bytes.mid(at, n));
        at += n;
    }
    return presets;
}

// Walks the lengths without decoding titles. With 12 bytes and a first title of 5, entry 0 ends at
// 9; the next head would need 13, so the result is 1.
int wholePresetEntries(const QByteArray& bytes) {
    qsizetype at = 0;
    for (int n = 0; n < kPresets; ++n) {
        if (at == bytes.size()) return kPresets;  // a short file ends between entries
        if (at + 4 > bytes.size()) return n;
        at += 4 + qFromLittleEndian<quint16>(bytes.constData() + at + 2);
        if (at > bytes.size()) return n;
    }
    return kPresets;
}

bool readPresetsFile(const QString& path, PalettePresets& presets, QString* error,
                     QString* damage) {
    presets = PalettePresets{};
    if (damage) damage->clear();
    QFile file(path);
    // A missing file is not an error in itself: an empty one is written, and the result is whether
    // that worked.
    if (!file.exists()) return writePresetsFile(path, presets, error);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    presets = decodePresets(bytes);
    const int whole = wholePresetEntries(bytes);
    if (whole == kPresets) return true;
    // Cut inside an entry: the entries before it are kept, the file aside, and a new one holds
    // what the palette shows.
    for (int n = whole; n < kPresets; ++n) presets[std::size_t(n)] = PalettePreset{};
    const QString copy = KeepDamagedCopy(path, bytes);
    QString written;
    // The rewrite is tried only once a copy exists, as it would otherwise replace the sole
    // remaining bytes of the damaged file.
    const bool rewritten = !copy.isEmpty() && writePresetsFile(path, presets, &written);
    if (damage)
        *damage =
            QStringLiteral(
                "The palette presets file %1 is damaged: preset %2 runs past its end "
                "(%3 bytes).")
                .arg(QDir::toNativeSeparators(path))
                .arg(whole + 1)
                .arg(bytes.size()) +
            (copy.isEmpty()
                 ? QStringLiteral(" No copy of it could be kept; it is left as it is.")
                 : QStringLiteral(" It is kept as %1; ").arg(QDir::toNativeSeparators(copy)) +
                       (rewritten
                            ? QStringLiteral("a new file keeps the %1 presets before it.")
                                  .arg(whole)
                            : QStringLiteral("no new file could be written (%1).").arg(written)));
    // A damaged file still counts as read, so a caller that cares has to look at `damage` as well
    // as the result.
    return true;
}

bool writePresetsFile(const QString& path, const PalettePresets& presets, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    const QByteArray bytes = encodePresets(presets);
    // A short write counts as failure, and commit, which puts the new file in place of the old,
    // runs only after a complete one. The error text is taken before the cancel.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

}  // namespace brivon::PalettesModule
