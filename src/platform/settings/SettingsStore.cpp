#include "platform/settings/SettingsStore.h"

#include <QEvent>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QtEndian>
#include <optional>

namespace brivon {

namespace {

QMutex g_pathMutex;
QString g_filePath;

// Names that begin with "." are ours (the key marker, the unnamed value); a caller's name that
// begins with "." is stored with one more.
const QString kKeyMarker = QStringLiteral(".key");
const QString kUnnamedValue = QStringLiteral(".default");
const QString kProgramSettingsRoot = QStringLiteral("ProgramSettings");

// Value names may hold "\" and "/", which the file's key paths use as separators.
QString escapeName(const QString& name) {
    QString out = name;
    out.replace('%', "%25").replace('\\', "%5C").replace('/', "%2F");
    return out.startsWith('.') ? "." + out : out;
}

QString unescapeName(const QString& stored) {
    QString out = stored.startsWith("..") ? stored.mid(1) : stored;
    return out.replace("%2F", "/").replace("%5C", "\\").replace("%25", "%");
}

QString storedValueName(const QString& name) {
    return name.isEmpty() ? kUnnamedValue : escapeName(name);
}

bool isOwnName(const QString& stored) { return stored.startsWith('.') && !stored.startsWith(".."); }

QStringList splitKey(const QString& key) {
    QString k = key;
    k.replace('/', '\\');
    return k.split('\\', Qt::SkipEmptyParts);
}

// Value texts carry their type: a plain text is REG_SZ; the other types start with "#" and a tag.
// A REG_SZ text that itself starts with "#" is written with the tag "sz".
QString encode(const RegistryValue& v) {
    switch (v.type) {
        case REG_SZ:
            return v.text.startsWith('#') ? "#sz:" + v.text : v.text;
        case REG_EXPAND_SZ:
            return "#expand:" + v.text;
        case REG_MULTI_SZ:
            return "#multi:" + v.text;
        case REG_DWORD:
            return "#dword:" + QString::number(v.dword());
        default:
            return QStringLiteral("#hex(%1):").arg(v.type) + QString::fromLatin1(v.bytes.toHex());
    }
}

RegistryValue decode(const QString& s) {
    if (!s.startsWith('#')) return RegistryValue::fromText(s);
    const qsizetype colon = s.indexOf(':');
    const QString tag = colon > 0 ? s.mid(1, colon - 1) : QString();
    const QString rest = colon > 0 ? s.mid(colon + 1) : QString();
    if (tag == "sz") return RegistryValue::fromText(rest);
    if (tag == "expand") return RegistryValue::fromText(rest, REG_EXPAND_SZ);
    if (tag == "multi") return RegistryValue::fromText(rest, REG_MULTI_SZ);
    if (tag == "dword") {
        bool ok = false;
        const qint32 n = rest.toInt(&ok);
        if (ok) return RegistryValue::fromDword(n);
    }
    if (tag.startsWith("hex(") && tag.endsWith(')')) {
        bool ok = false;
        const int type = tag.mid(4, tag.size() - 5).toInt(&ok);
        if (ok && type >= 0)
            return RegistryValue::fromBytes(QByteArray::fromHex(rest.toLatin1()), type);
    }
    return RegistryValue::fromText(s);  // a hand-written text that merely starts with "#"
}

QString variantText(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QStringList) return v.toStringList().join(", ");
    return v.toString();
}

// A batch's copy of the store: written only when the batch says so. A plain one writes itself
// whenever the thread turns its event loop after a change (a batch spanning the start-up does).
class BatchSettings : public QSettings {
public:
    using QSettings::QSettings;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::UpdateRequest) return true;
        return QSettings::event(e);
    }
};

// The open store of the batch open on this thread (SettingsBatch), if any.
struct OpenBatch {
    BatchSettings settings{SettingsStore::filePath(), QSettings::IniFormat};
    bool changed = false;
};
thread_local OpenBatch* t_batch = nullptr;

class Store {
public:
    // Inside a batch the batch's store is used and written when the batch ends.
    Store() {
        if (t_batch) {
            m_settings = &t_batch->settings;
        } else {
            m_own.emplace(SettingsStore::filePath(), QSettings::IniFormat);
            m_settings = &*m_own;
        }
    }

    // The stored spelling of a key's group, or empty when the key does not exist.
    QString findGroup(const QString& root, const QString& key) {
        QString path = root;
        for (const QString& segment : splitKey(key)) {
            const QString wanted = escapeName(segment);
            m_settings->beginGroup(path);
            const QStringList groups = m_settings->childGroups();
            m_settings->endGroup();
            QString found;
            for (const QString& g : groups) {
                if (g.compare(wanted, Qt::CaseInsensitive) == 0) {
                    found = g;
                    break;
                }
            }
            if (found.isEmpty()) return QString();
            path += "/" + found;
        }
        if (path == root) {
            m_settings->beginGroup(root);
            const bool any =
                !m_settings->childKeys().isEmpty() || !m_settings->childGroups().isEmpty();
            m_settings->endGroup();
            return any ? path : QString();
        }
        return path;
    }

    // Creates what is missing of the key's path; every new level gets the marker that makes an
    // empty key exist.
    QString makeGroup(const QString& root, const QString& key) {
        QString path = root;
        for (const QString& segment : splitKey(key)) {
            const QString wanted = escapeName(segment);
            m_settings->beginGroup(path);
            const QStringList groups = m_settings->childGroups();
            m_settings->endGroup();
            QString found;
            for (const QString& g : groups) {
                if (g.compare(wanted, Qt::CaseInsensitive) == 0) {
                    found = g;
                    break;
                }
            }
            if (found.isEmpty()) {
                found = wanted;
                m_settings->setValue(path + "/" + found + "/" + kKeyMarker, QString());
                m_changed = true;
            }
            path += "/" + found;
        }
        if (path == root && !m_settings->contains(root + "/" + kKeyMarker)) {
            m_settings->setValue(root + "/" + kKeyMarker, QString());
            m_changed = true;
        }
        return path;
    }

    QString findValueKey(const QString& group, const QString& name) {
        const QString wanted = storedValueName(name);
        m_settings->beginGroup(group);
        const QStringList keys = m_settings->childKeys();
        m_settings->endGroup();
        for (const QString& k : keys) {
            if (k.compare(wanted, Qt::CaseInsensitive) == 0) return group + "/" + k;
        }
        return QString();
    }

    QStringList childGroups(const QString& group) {
        m_settings->beginGroup(group);
        QStringList g = m_settings->childGroups();
        m_settings->endGroup();
        return g;
    }

    QStringList childKeys(const QString& group) {
        m_settings->beginGroup(group);
        QStringList k = m_settings->childKeys();
        m_settings->endGroup();
        return k;
    }

    // Sets a value; a value that holds this text already is left as it is.
    void set(const QString& valueKey, const QString& text) {
        if (m_settings->contains(valueKey) && variantText(m_settings->value(valueKey)) == text)
            return;
        m_settings->setValue(valueKey, text);
        m_changed = true;
    }
    void remove(const QString& group) {
        m_settings->remove(group);
        m_changed = true;
    }

    // Writes what changed (one save-and-rename of the file); nothing when nothing did. Inside a
    // batch the batch writes it once, at its end.
    bool flush() {
        if (t_batch) {
            t_batch->changed = t_batch->changed || m_changed;
            return true;
        }
        if (!m_changed) return true;
        m_settings->sync();
        return m_settings->status() == QSettings::NoError;
    }

    QSettings& settings() { return *m_settings; }

private:
    std::optional<QSettings> m_own;
    QSettings* m_settings = nullptr;
    bool m_changed = false;
};

}  // namespace

RegistryValue RegistryValue::fromText(const QString& text, int type) {
    RegistryValue v;
    v.type = type;
    v.text = text;
    return v;
}

RegistryValue RegistryValue::fromDword(qint32 number) {
    RegistryValue v;
    v.type = REG_DWORD;
    v.bytes.resize(4);
    qToLittleEndian(number, v.bytes.data());
    return v;
}

RegistryValue RegistryValue::fromBytes(const QByteArray& bytes, int type) {
    RegistryValue v;
    v.type = type;
    v.bytes = bytes;
    return v;
}

qint32 RegistryValue::dword() const {
    if (bytes.size() < 4) return 0;
    if (type == REG_DWORD_BIG_ENDIAN) return qFromBigEndian<qint32>(bytes.constData());
    return qFromLittleEndian<qint32>(bytes.constData());
}

SettingsBatch::SettingsBatch() {
    if (t_batch) return;
    t_batch = new OpenBatch;
    m_outer = true;
}

SettingsBatch::~SettingsBatch() {
    if (!m_outer) return;
    write();
    delete t_batch;
    t_batch = nullptr;
}

bool SettingsBatch::write() {
    if (!m_outer) return true;
    return writeOpen();
}

bool SettingsBatch::writeOpen() {
    if (!t_batch || !t_batch->changed) return true;
    t_batch->settings.sync();
    t_batch->changed = false;
    return t_batch->settings.status() == QSettings::NoError;
}

QString SettingsStore::filePath() {
    {
        QMutexLocker lock(&g_pathMutex);
        if (!g_filePath.isEmpty()) return g_filePath;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/Brivon Tessaron/Settings.ini";
}

void SettingsStore::setFilePath(const QString& path) {
    QMutexLocker lock(&g_pathMutex);
    g_filePath = path;
}

bool SettingsStore::keyExists(const QString& root, const QString& key) {
    Store store;
    return !store.findGroup(root, key).isEmpty();
}

bool SettingsStore::createKey(const QString& root, const QString& key) {
    Store store;
    store.makeGroup(root, key);
    return store.flush();
}

bool SettingsStore::deleteKey(const QString& root, const QString& key) {
    if (splitKey(key).isEmpty()) return false;
    Store store;
    const QString group = store.findGroup(root, key);
    if (group.isEmpty() || !store.childGroups(group).isEmpty()) return false;
    store.remove(group);
    return store.flush();
}

QStringList SettingsStore::subKeys(const QString& root, const QString& key) {
    Store store;
    const QString group = store.findGroup(root, key);
    QStringList names;
    if (group.isEmpty()) return names;
    for (const QString& g : store.childGroups(group)) names << unescapeName(g);
    return names;
}

QStringList SettingsStore::valueNames(const QString& root, const QString& key) {
    Store store;
    const QString group = store.findGroup(root, key);
    QStringList names;
    if (group.isEmpty()) return names;
    for (const QString& k : store.childKeys(group)) {
        if (k == kUnnamedValue)
            names << QString();
        else if (!isOwnName(k))
            names << unescapeName(k);
    }
    return names;
}

std::optional<RegistryValue> SettingsStore::value(const QString& root, const QString& key,
                                                  const QString& name) {
    Store store;
    const QString group = store.findGroup(root, key);
    if (group.isEmpty()) return std::nullopt;
    const QString valueKey = store.findValueKey(group, name);
    if (valueKey.isEmpty()) return std::nullopt;
    return decode(variantText(store.settings().value(valueKey)));
}

bool SettingsStore::setValue(const QString& root, const QString& key, const QString& name,
                             const RegistryValue& value) {
    Store store;
    const QString group = store.makeGroup(root, key);
    QString valueKey = store.findValueKey(group, name);
    if (valueKey.isEmpty()) valueKey = group + "/" + storedValueName(name);
    store.set(valueKey, encode(value));
    return store.flush();
}

bool SettingsStore::deleteValue(const QString& root, const QString& key, const QString& name) {
    Store store;
    const QString group = store.findGroup(root, key);
    if (group.isEmpty()) return false;
    const QString valueKey = store.findValueKey(group, name);
    if (valueKey.isEmpty()) return false;
    store.remove(valueKey);
    return store.flush();
}

namespace {
// A program setting is a text; a value of another type reads as its text form.
QString programText(const RegistryValue& v) {
    if (v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ) return v.text;
    if (v.type == REG_DWORD) return QString::number(v.dword());
    return QString::fromLatin1(v.bytes);
}
}  // namespace

QString ProgramSettings::getSetting(const QString& appName, const QString& section,
                                    const QString& key, const QString& defaultValue) {
    const auto v = SettingsStore::value(kProgramSettingsRoot, appName + "\\" + section, key);
    return v ? programText(*v) : defaultValue;
}

bool ProgramSettings::saveSetting(const QString& appName, const QString& section,
                                  const QString& key, const QString& value) {
    return SettingsStore::setValue(kProgramSettingsRoot, appName + "\\" + section, key,
                                   RegistryValue::fromText(value));
}

bool ProgramSettings::saveSettings(const QString& appName, const QString& section,
                                   const QList<QPair<QString, QString>>& values) {
    Store store;
    const QString group = store.makeGroup(kProgramSettingsRoot, appName + "\\" + section);
    // The stored spelling of each name, looked up once (names compare without regard to case).
    QHash<QString, QString> stored;
    for (const QString& k : store.childKeys(group)) stored.insert(k.toLower(), k);
    for (const auto& [name, text] : values) {
        const QString wanted = storedValueName(name);
        const QString spelling = stored.value(wanted.toLower(), wanted);
        stored.insert(wanted.toLower(), spelling);
        store.set(group + "/" + spelling, encode(RegistryValue::fromText(text)));
    }
    return store.flush();
}

bool ProgramSettings::deleteSetting(const QString& appName, const QString& section,
                                    const QString& key) {
    const QString path = appName + "\\" + section;
    if (key.isEmpty()) {
        // A whole section goes with the sections below it.
        Store store;
        const QString group = store.findGroup(kProgramSettingsRoot, path);
        if (group.isEmpty()) return false;
        store.remove(group);
        return store.flush();
    }
    return SettingsStore::deleteValue(kProgramSettingsRoot, path, key);
}

QList<QPair<QString, QString>> ProgramSettings::getAllSettings(const QString& appName,
                                                               const QString& section) {
    // One read of the file for the whole section.
    QList<QPair<QString, QString>> result;
    Store store;
    const QString group = store.findGroup(kProgramSettingsRoot, appName + "\\" + section);
    if (group.isEmpty()) return result;
    for (const QString& k : store.childKeys(group)) {
        if (k != kUnnamedValue && isOwnName(k)) continue;
        const QString name = k == kUnnamedValue ? QString() : unescapeName(k);
        const QString text = variantText(store.settings().value(group + "/" + k));
        result.append({name, programText(decode(text))});
    }
    return result;
}

}  // namespace brivon
