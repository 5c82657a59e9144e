#include "core/CRegistry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>

#include "core/VbError.h"

namespace brivon {

namespace {

QMutex g_keysMutex;
QString g_registryRootKey;
QString g_internetUpdaterKey;
QString g_backupModuleKey;

bool holdsExpandableReference(const QString& text) {
    const qsizetype first = text.indexOf('%');
    return first >= 0 && text.indexOf('%', first + 2) >= 0;
}

bool isWholeNumber(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

}  // namespace

QString CRegistry::rootName() const {
    switch (static_cast<quint32>(m_rootKey)) {
        case 0x80000000u:
            return QStringLiteral("HKEY_CLASSES_ROOT");
        case 0x80000001u:
            return QStringLiteral("HKEY_CURRENT_USER");
        case 0x80000002u:
            return QStringLiteral("HKEY_LOCAL_MACHINE");
        case 0x80000003u:
            return QStringLiteral("HKEY_USERS");
        case 0x80000005u:
            return QStringLiteral("HKEY_CURRENT_CONFIG");
        default:
            return QString();
    }
}

void CRegistry::raise(int number, const QString& description) const {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    throw VbError(number, program + ".CRegistry", description);
}

QString CRegistry::expandEnvironmentStrings(const QString& text) {
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf('%', i);
        if (open < 0) break;
        const qsizetype close = text.indexOf('%', open + 1);
        if (close < 0) break;
        const QString name = text.mid(open + 1, close - open - 1);
        out += text.mid(i, open - i);
        if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            out += qEnvironmentVariable(name.toLocal8Bit().constData());
            i = close + 1;
        } else {
            // Not a variable: the first "%" stays, and the second may open the next reference.
            out += '%';
            i = open + 1;
        }
    }
    out += text.mid(i);
    return out;
}

bool CRegistry::CreateKey(const QString& KeyName) {
    if (KeyName.isEmpty()) raise(kErrInvalidKeyName, QStringLiteral("Invalid KeyName value"));
    const QString root = rootName();
    if (root.isEmpty()) return false;
    return SettingsStore::createKey(root, KeyName);
}

bool CRegistry::DeleteKey(const QString& KeyName) {
    if (KeyName.isEmpty())
        raise(kErrComponentFailure, QStringLiteral("CRegistry component failure"));
    const QString root = rootName();
    return !root.isEmpty() && SettingsStore::deleteKey(root, KeyName);
}

bool CRegistry::DeleteValue(const QString& KeyName, const QString& ValueName) {
    if (KeyName.isEmpty())
        raise(kErrComponentFailure, QStringLiteral("CRegistry component failure"));
    const QString root = rootName();
    return !root.isEmpty() && SettingsStore::deleteValue(root, KeyName, ValueName);
}

int CRegistry::GetAllSubKeys(const QString& KeyName, QStringList& names) {
    names.clear();
    const QString root = rootName();
    if (root.isEmpty()) return 0;
    names = SettingsStore::subKeys(root, KeyName);
    return static_cast<int>(names.size());
}

int CRegistry::GetAllValueNames(const QString& KeyName, QStringList& names) {
    names.clear();
    const QString root = rootName();
    if (root.isEmpty()) return 0;
    names = SettingsStore::valueNames(root, KeyName);
    return static_cast<int>(names.size());
}

QVariant CRegistry::GetValue(const QString& KeyName, const QString& ValueName,
                             const QVariant& Default) {
    const QString root = rootName();
    if (root.isEmpty()) return Default;
    const auto v = SettingsStore::value(root, KeyName, ValueName);
    if (!v) return Default;
    switch (v->type) {
        case REG_SZ:
        case REG_MULTI_SZ:
            return v->text;
        case REG_EXPAND_SZ:
            return expandEnvironmentStrings(v->text);
        case REG_DWORD:
        case REG_DWORD_BIG_ENDIAN:
            return QVariant::fromValue<qint32>(v->dword());
        default:
            return v->bytes;
    }
}

void CRegistry::Init(qint32 RootKey) { m_rootKey = RootKey; }

bool CRegistry::KeyExists(const QString& KeyName) {
    if (KeyName.isEmpty())
        raise(kErrComponentFailure, QStringLiteral("CRegistry component failure"));
    const QString root = rootName();
    return !root.isEmpty() && SettingsStore::keyExists(root, KeyName);
}

bool CRegistry::SetValue(const QString& KeyName, const QString& ValueName, const QVariant& Value,
                         qint32 ValueType) {
    if (KeyName.isEmpty())
        raise(kErrComponentFailure, QStringLiteral("CRegistry component failure"));
    const QString root = rootName();
    if (root.isEmpty()) return false;
    RegistryValue stored;
    switch (ValueType) {
        case REG_SZ:
            stored = RegistryValue::fromText(Value.toString());
            break;
        case REG_EXPAND_SZ: {
            // Only a caller that asks for an expandable text gets one; a plain text keeps its
            // "%" signs as written (format templates read back unchanged).
            const QString text = Value.toString();
            stored = RegistryValue::fromText(
                text, holdsExpandableReference(text) ? REG_EXPAND_SZ : REG_SZ);
            break;
        }
        case REG_BINARY:
            if (Value.metaType().id() != QMetaType::QByteArray) return false;
            stored = RegistryValue::fromBytes(Value.toByteArray());
            break;
        case REG_DWORD:
        case REG_DWORD_BIG_ENDIAN:
            if (!isWholeNumber(Value)) return false;
            stored = RegistryValue::fromDword(static_cast<qint32>(Value.toLongLong()));
            break;
        default:
            return false;
    }
    return SettingsStore::setValue(root, KeyName, ValueName, stored);
}

qint32 CRegistry::ValueType(const QString& KeyName, const QString& ValueName) {
    if (KeyName.isEmpty())
        raise(kErrComponentFailure, QStringLiteral("CRegistry component failure"));
    const QString root = rootName();
    if (root.isEmpty()) return 0;
    const auto v = SettingsStore::value(root, KeyName, ValueName);
    return v ? v->type : 0;
}

CRegistry& SettingsRegistry() {
    static CRegistry instance;
    return instance;
}

QString RegistryRootKey() {
    QMutexLocker lock(&g_keysMutex);
    return g_registryRootKey;
}

void setRegistryRootKey(const QString& key) {
    QMutexLocker lock(&g_keysMutex);
    g_registryRootKey = key;
}

QString InternetUpdaterKey() {
    QMutexLocker lock(&g_keysMutex);
    return g_internetUpdaterKey;
}

void setInternetUpdaterKey(const QString& key) {
    QMutexLocker lock(&g_keysMutex);
    g_internetUpdaterKey = key;
}

QString BackupModuleKey() {
    QMutexLocker lock(&g_keysMutex);
    return g_backupModuleKey;
}

void setBackupModuleKey(const QString& key) {
    QMutexLocker lock(&g_keysMutex);
    g_backupModuleKey = key;
}

}  // namespace brivon
