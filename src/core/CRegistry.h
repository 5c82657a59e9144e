#pragma once
// Registry access over the per-user settings store: keys are paths below a root key, values carry
// their registry type. One program-wide instance, SettingsRegistry(), serves every subsystem with
// key paths that begin with RegistryRootKey(); the companion programs use the class the same way.
// Failures are raised as VbError ("Invalid KeyName value", "CRegistry component failure"); answers
// that are not success are not failures and give false, 0 or the caller's default.

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/settings/SettingsStore.h"

namespace brivon {

class CRegistry {
public:
    // Root keys, by their platform handle values.
    static constexpr qint32 HKEY_CLASSES_ROOT = static_cast<qint32>(0x80000000u);
    static constexpr qint32 HKEY_CURRENT_USER = static_cast<qint32>(0x80000001u);
    static constexpr qint32 HKEY_LOCAL_MACHINE = static_cast<qint32>(0x80000002u);
    static constexpr qint32 HKEY_USERS = static_cast<qint32>(0x80000003u);
    static constexpr qint32 HKEY_CURRENT_CONFIG = static_cast<qint32>(0x80000005u);

    static constexpr int kErrInvalidKeyName = static_cast<int>(0x80044651u);
    static constexpr int kErrComponentFailure = static_cast<int>(0x80044653u);

    bool CreateKey(const QString& KeyName);
    bool DeleteKey(const QString& KeyName);
    bool DeleteValue(const QString& KeyName, const QString& ValueName);
    // The names replace what the list held; the result is their count.
    int GetAllSubKeys(const QString& KeyName, QStringList& names);
    int GetAllValueNames(const QString& KeyName, QStringList& names);
    // Texts as QString (expandable ones expanded, a multi-string with its '\0' separators and
    // final '\0'), REG_DWORD and REG_DWORD_BIG_ENDIAN as qint32, other types as QByteArray; the
    // default exactly as given when the key or value is missing.
    QVariant GetValue(const QString& KeyName, const QString& ValueName,
                      const QVariant& Default = QVariant());
    void Init(qint32 RootKey);
    bool KeyExists(const QString& KeyName);
    // Type REG_SZ stores plain text; REG_EXPAND_SZ stores a text that holds a "%...%" reference
    // as expandable (others as plain); REG_BINARY takes a QByteArray; REG_DWORD and
    // REG_DWORD_BIG_ENDIAN take a 16- or 32-bit whole number and store REG_DWORD.
    bool SetValue(const QString& KeyName, const QString& ValueName, const QVariant& Value,
                  qint32 ValueType = REG_SZ);
    qint32 ValueType(const QString& KeyName, const QString& ValueName);

    qint32 RootKey() const { return m_rootKey; }
    void setRootKey(qint32 eKey) { m_rootKey = eKey; }

    // "%NAME%" references replaced by the environment's values; unknown names stay as written.
    static QString expandEnvironmentStrings(const QString& text);

private:
    QString rootName() const;
    [[noreturn]] void raise(int number, const QString& description) const;

    qint32 m_rootKey = HKEY_CLASSES_ROOT;
};

// The program-wide instance, created on first use.
CRegistry& SettingsRegistry();

// "Software\Brivon Tessaron\InstanceFolders\" and the instance name: set once by the start-up;
// callers append a section such as "\General Properties".
QString RegistryRootKey();
void setRegistryRootKey(const QString& key);
// RegistryRootKey() & "\Internet Updater".
QString InternetUpdaterKey();
void setInternetUpdaterKey(const QString& key);
// RegistryRootKey() & "\Backup Module".
QString BackupModuleKey();
void setBackupModuleKey(const QString& key);

}  // namespace brivon
