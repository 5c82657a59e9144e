#pragma once
// What the instant jingle palette keeps of its data: the general palettes (Pallettes, PALNO 0),
// the button table a palette is loaded into (PalleteData rows: 0-500 the palette's own buttons,
// 501-520 the general buttons 0-19 that every palette shows) and the bank presets of the file
// "Databases/InstJinglesPresets.bvn" of the connected station's data folder.
//
// Presets file: no header, little-endian, 17 entries in index order, each a signed 16-bit
// palette ID (0 = empty), an unsigned 16-bit title length n and n title bytes in the system code
// page. It is rewritten whole through QSaveFile, so a failed write leaves the old file.
// UI thread only.

#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

#include "platform/ui/Conversions.h"

namespace brivon {

namespace db {
class Connection;
}

struct PaletteButton {
    QString Title;
    QString Filename;
    QString Duration;
    double StartTime = 0;
    double MixTime = 0;
    qint32 Color = qint32(ui::rgbOle(10, 10, 10));
    QVariant AUID = 0;  // the row's key; 0 for an empty position
    qint16 Volume = 0;
};

struct PalettePreset {
    qint16 PaletteID = 0;  // 0 = empty
    QString Title;         // empty: the preset button has no caption
    bool operator==(const PalettePreset&) const = default;
};

struct GeneralPalette {
    qint32 AUID = 0;
    QString palTitle;
};

namespace PalettesModule {

constexpr int kPalettePositions = 501;  // 0-500
constexpr int kGeneralButtons = 20;     // general button n at position 501 + n
constexpr int kPositions = kPalettePositions + kGeneralButtons;  // 521
constexpr int kPresets = 17;

using PaletteButtons = std::array<PaletteButton, kPositions>;
using PalettePresets = std::array<PalettePreset, kPresets>;

// "SELECT * FROM PALLETTES WHERE PALNO = 0 ORDER BY PALTITLE" on MainConnection. On a failure the
// message "Error opening pallettes", a line break and the database's text, and nullopt.
std::optional<QList<GeneralPalette>> OpenGeneralPalettes();

// Loads the rows of `paletteId` and the general rows into `buttons`: positions 0-500 are reset
// first, the general positions are only overwritten. Rows outside 0-500 (palette) and 0-19
// (general) are left out; a Null or unreadable column leaves its field as reset; a volume of 0
// becomes `defaultVolume`. A failing query leaves 0-500 empty. False when the query failed.
bool LoadButtons(db::Connection& connection, qint32 paletteId, qint16 defaultVolume,
                 PaletteButtons& buttons, int* rowsLoaded = nullptr);

// The numeric value of a stored colour ("255", 255, "&HFF"); nullopt for Null and garbage.
std::optional<qint32> colorValue(const QVariant& stored);

// CurrentStationPath + "/Databases/InstJinglesPresets.bvn".
QString presetsFile();

// The file's bytes for the presets, and the presets a file's bytes hold (entries beyond the end
// of a short file stay empty, bytes after the 17th entry are ignored).
QByteArray encodePresets(const PalettePresets& presets);
PalettePresets decodePresets(const QByteArray& bytes);

// How many entries the bytes hold whole: 17 for a sound file (a short file ends between two
// entries), else the entry that runs past the end.
int wholePresetEntries(const QByteArray& bytes);
// Reads the file, creating it empty when it is missing; false with the reason when it cannot be
// read or made (the presets are then all empty). A file cut inside an entry is damaged: the
// entries before it are read, the file is kept aside as "<name>.damaged-<time>.bvn" and written
// again with them, and `damage` tells what happened (empty for a sound file).
bool readPresetsFile(const QString& path, PalettePresets& presets, QString* error = nullptr,
                     QString* damage = nullptr);
// Writes the file whole (QSaveFile); false with the reason, the old file kept.
bool writePresetsFile(const QString& path, const PalettePresets& presets, QString* error = nullptr);

}  // namespace PalettesModule
}  // namespace brivon
