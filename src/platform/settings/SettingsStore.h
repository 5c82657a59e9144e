#pragma once
// The per-user settings store: one INI file under $XDG_CONFIG_HOME in place of the registry and
// of the platform's per-user program settings. The studio and its companion programs share it,
// so every write is flushed to disk at once and every read sees what another process wrote last
// (QSettings locks the file and merges on each flush).
//
// Keys are paths of names joined by "\" (or "/") below a root such as "HKEY_CURRENT_USER". As in
// the registry, names compare without regard to case and keep the spelling they were created
// with; a value carries its registry type. UI thread use; not for the audio thread.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace brivon {

// Registry value types, by their Windows codes.
enum RegistryType : int {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_DWORD_BIG_ENDIAN = 5,
    REG_LINK = 6,
    REG_MULTI_SZ = 7,
};

struct RegistryValue {
    int type = REG_SZ;
    QString text;      // REG_SZ, REG_EXPAND_SZ (unexpanded), REG_MULTI_SZ (items joined by '\0')
    QByteArray bytes;  // every other type: the raw bytes (a REG_DWORD's 4 bytes, little-endian)

    static RegistryValue fromText(const QString& text, int type = REG_SZ);
    static RegistryValue fromDword(qint32 number);
    static RegistryValue fromBytes(const QByteArray& bytes, int type = REG_BINARY);
    qint32 dword() const;  // REG_DWORD: little-endian; REG_DWORD_BIG_ENDIAN: byte order reversed
};

class SettingsStore {
public:
    // The store's file: "$XDG_CONFIG_HOME/Brivon Tessaron/Settings.ini" unless set.
    static QString filePath();
    static void setFilePath(const QString& path);  // empty: back to the default

    static bool keyExists(const QString& root, const QString& key);
    // Creates the key and any missing keys above it.
    static bool createKey(const QString& root, const QString& key);
    // Deletes a key with its values; like the registry, refuses a key that has sub-keys.
    static bool deleteKey(const QString& root, const QString& key);
    static QStringList subKeys(const QString& root, const QString& key);
    static QStringList valueNames(const QString& root, const QString& key);

    // An empty name addresses the key's unnamed value.
    static std::optional<RegistryValue> value(const QString& root, const QString& key,
                                              const QString& name);
    // Creates the key when missing.
    static bool setValue(const QString& root, const QString& key, const QString& name,
                         const RegistryValue& value);
    static bool deleteValue(const QString& root, const QString& key, const QString& name);
};

// Several changes of the store written to disk at once: while a batch is open on a thread, the
// store's calls on that thread change one open copy of the file (and read it, with the changes),
// and the batch writes it once, with a save-and-rename, when it is written or ends. A batch
// opened inside another joins it: the outer one writes. A value set to what it holds already
// changes nothing, and a write with nothing changed leaves the file alone.
class SettingsBatch {
public:
    SettingsBatch();
    ~SettingsBatch();  // writes what is left
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;
    // Writes the changes now; false when the file could not be written. A joined batch leaves
    // the writing to the outer one (true).
    bool write();
    // Writes the changes of the batch open on this thread, if any: a program that ends without
    // unwinding (an immediate end) keeps them. True when there was nothing to write.
    static bool writeOpen();

private:
    bool m_outer = false;
};

// The platform's per-user program settings: text values under an application name, a section
// and a key, kept in the same store under a root of their own.
class ProgramSettings {
public:
    static QString getSetting(const QString& appName, const QString& section, const QString& key,
                              const QString& defaultValue = QString());
    static bool saveSetting(const QString& appName, const QString& section, const QString& key,
                            const QString& value);
    // Several values of one section, written to disk once.
    static bool saveSettings(const QString& appName, const QString& section,
                             const QList<QPair<QString, QString>>& values);
    // Without a key: the whole section.
    static bool deleteSetting(const QString& appName, const QString& section,
                              const QString& key = QString());
    static QList<QPair<QString, QString>> getAllSettings(const QString& appName,
                                                         const QString& section);
};

}  // namespace brivon
