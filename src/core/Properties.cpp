#include "core/Properties.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QStringList>
#include <QtEndian>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/RecordCodec.h"
#include "core/Stations.h"
#include "core/VbError.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/StoredPath.h"
#include "platform/VbRuntime.h"
#include "platform/settings/SettingsStore.h"

namespace brivon {

namespace {

constexpr const char* kLocation = "in Brivon01_Studio.General.LoadProperties ";
constexpr int kErrFileAccess = 75;  // "Path/File access error"

PropertiesMessageHandler g_messageHandler;

void showMessage(const QString& text) {
    if (g_messageHandler)
        g_messageHandler(text);
    else
        ShowMessageBox(text, App::title(), MsgIcon::Critical);
}

struct TextClearer {
    template <class T>
    void operator()(const char*, T& value) {
        if constexpr (std::is_same_v<T, QString>) value.clear();
    }
};

// Sets the defaults of the field list; a field listed without one keeps its value.
struct FieldDefaults {
    template <class T>
    void operator()(const char*, T&) const {}
    template <class T, class D>
    void operator()(const char*, T& field, const D& value) const {
        if constexpr (std::is_same_v<T, QString>)
            field = text(value);
        else
            field = static_cast<T>(value);
    }
    static QString text(const char* value) { return QString::fromUtf8(value); }
    static QString text(InProgramFolder value) {
        return App::path() + QString::fromUtf8(value.rest);
    }
};

// The field list's visit for the visitors that need no defaults.
template <class V>
auto fieldsOnly(V& visitor) {
    return [&visitor](const char* name, auto& field, const auto&...) { visitor(name, field); };
}

template <class R>
QByteArray bytesOf(const R& r) {
    RecordWriter w;
    R::visit(r, fieldsOnly(w));
    return w.bytes();
}

template <class R>
RecordReadResult readInto(const QByteArray& bytes, R& r) {
    RecordReader reader(bytes);
    R::visit(r, fieldsOnly(reader));
    return reader.result();
}

template <class R>
void clearTexts(R& r) {
    TextClearer c;
    R::visit(r, fieldsOnly(c));
}

QString fileError(const QString& what, const QString& path, const QFile& file) {
    return QStringLiteral("%1 %2: %3")
        .arg(what, QDir::toNativeSeparators(path), file.errorString());
}

QString copyNote(const QString& copy) {
    return copy.isEmpty()
               ? QStringLiteral(" No copy of it could be kept.")
               : QStringLiteral(" A copy of it is kept as %1.").arg(QDir::toNativeSeparators(copy));
}

// A damaged record file is told in the errors file and in the problems list, where the operator
// sees it (kept until the station's database is open, at start-up).
void reportDamage(const QString& message) {
    ReportError(message + "\r\n" + kLocation);
    skipOnError(kLocation, [&] {
        LoggingModuleStudio::AddProblemWhenConnected(QStringLiteral("Properties File Damaged"),
                                                     message, 2);
    });
}

// The fields whose values decide whether the station airs, relays or lets its operators in, and
// what each may hold: a value outside is damage, not a setting (random bytes read 220 as "on").
// Flags hold -1/0/1 (a byte field's 255 is -1).
struct FieldRange {
    const char* name;
    qint64 low, high;
};
constexpr qint64 kFlagLow = -1, kFlagHigh = 1;
// (StartMode is left to the properties window, which reports a mode it cannot show.)
const FieldRange kFieldRanges[] = {
    {"SuppressErrors", kFlagLow, kFlagHigh},
    {"KeepBroadcastLog", kFlagLow, kFlagHigh},
    {"ComSyncEnabled", kFlagLow, kFlagHigh},
    // Stored in 16 bits: ports above 32767 read negative and are taken as unsigned; 0 is none.
    {"ListeningPort", -32768, 32767},
    {"SpotsEnabled", kFlagLow, kFlagHigh},
    {"EventsInLive", kFlagLow, kFlagHigh},
    {"AutoRebroadcastEnabled", kFlagLow, kFlagHigh},
    {"PlaySpotsDuringRebroadcast", kFlagLow, kFlagHigh},
    {"SecurityEnabled", kFlagLow, kFlagHigh},
};

const FieldRange* rangeOf(const char* name) {
    for (const FieldRange& r : kFieldRanges)
        if (std::strcmp(r.name, name) == 0) return &r;
    return nullptr;
}

template <class T>
qint64 wholeValue(T value) {
    if constexpr (std::is_same_v<T, quint8>) return qint64(static_cast<qint8>(value));
    return qint64(value);
}

bool inRange(const FieldRange& r, qint64 value) {
    if (std::strcmp(r.name, "ListeningPort") == 0 && value == 0) return false;
    return value >= r.low && value <= r.high;
}

// The ranged fields' values of a record, by name.
struct RangedValues {
    QHash<QString, qint64>& out;
    template <class T, class... D>
    void operator()(const char* name, T& field, const D&...) const {
        if constexpr (std::is_integral_v<T>)
            if (rangeOf(name)) out.insert(QString::fromLatin1(name), wholeValue(field));
    }
};

// Puts a ranged field that is out of range back to the last good copy's value (or, without one
// in range, its default) and notes what it did.
struct RangeMender {
    const QHash<QString, qint64>& good;
    QStringList& notes;
    template <class T, class... D>
    void operator()(const char* name, T& field, const D&... defaults) const {
        if constexpr (std::is_integral_v<T>) {
            const FieldRange* range = rangeOf(name);
            if (!range || inRange(*range, wholeValue(field))) return;
            const qint64 was = qint64(field);
            const auto kept = good.constFind(QString::fromLatin1(name));
            QString source;
            if (kept != good.constEnd() && inRange(*range, *kept)) {
                field = static_cast<T>(*kept);
                source = QStringLiteral("the last good copy's");
            } else {
                if constexpr (sizeof...(D) == 1) field = static_cast<T>((defaults, ...));
                source = QStringLiteral("the default");
            }
            notes << QStringLiteral("%1 held %2; %3 %4 is used")
                         .arg(QLatin1String(name))
                         .arg(was)
                         .arg(source)
                         .arg(qint64(field));
        }
    }
};

// The copy of a record file as its last clean save wrote it.
QString goodCopyPath(const QString& path) { return path + QStringLiteral(".good"); }

struct RecordFileState {
    bool existed = false;
    QByteArray bytes;
    bool reported = false;  // as damaged, with its copy beside
};

// A ranged field out of range takes the last good copy's value; said once for the file.
template <class R>
void mendRanges(const QString& path, R& record, void (*setDefaults)(R&)) {
    QHash<QString, qint64> now;
    R::visit(record, RangedValues{now});
    bool damaged = false;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!inRange(*rangeOf(it.key().toLatin1().constData()), *it)) damaged = true;
    if (!damaged) return;
    QHash<QString, qint64> good;
    DrainGoodCopies();  // the newest copy handed over
    QFile copy(goodCopyPath(path));
    if (copy.open(QIODevice::ReadOnly)) {
        R kept = record;
        setDefaults(kept);
        if (readInto(copy.readAll(), kept).complete()) R::visit(kept, RangedValues{good});
    }
    QStringList notes;
    R::visit(record, RangeMender{good, notes});
    reportDamage(QStringLiteral("The properties file %1 is damaged: %2.")
                     .arg(QDir::toNativeSeparators(path), notes.join(QStringLiteral("; "))));
}

// Whether a record read from a file can stand as the settings: every field read and, for the
// general record, a language pack named. A value out of range is mended field by field
// (mendRanges); a good copy to go back to must hold none.
template <class R>
bool usableRecord(const R& r, const RecordReadResult& result, bool rangesChecked) {
    if (!result.complete()) return false;
    if (rangesChecked) {
        QHash<QString, qint64> values;
        R::visit(r, RangedValues{values});
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (!inRange(*rangeOf(it.key().toLatin1().constData()), *it)) return false;
    }
    if constexpr (std::is_same_v<R, GeneralPropertiesRecord>) return !r.LanguagePack.isEmpty();
    return true;
}

// The last good copy beside `path`, read over `base`'s defaults; nothing when there is none or
// it cannot stand as the settings either.
template <class R>
std::optional<std::pair<R, QByteArray>> readGoodCopy(const QString& path, const R& base,
                                                     void (*setDefaults)(R&)) {
    DrainGoodCopies();  // the newest copy handed over
    QFile copy(goodCopyPath(path));
    if (!copy.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = copy.readAll();
    R kept = base;
    clearTexts(kept);
    setDefaults(kept);
    if (!usableRecord(kept, readInto(bytes, kept), true)) return std::nullopt;
    return std::make_pair(kept, bytes);
}

// Why a record file cannot stand as the settings, for the report.
QString damageText(const QByteArray& bytes, const RecordReadResult& result) {
    if (bytes.isEmpty()) return QStringLiteral("it is empty");
    if (!result.complete())
        return QStringLiteral("it holds %1 of the %2 fields of its record")
            .arg(result.fieldsRead)
            .arg(result.fieldCount);
    return QStringLiteral("it names no language pack");
}

// Reads one record file over `record`. A missing file is created empty. A file that cannot be
// read (it ends early, is empty or, for the general record, names no pack) takes its last good
// copy whole, and the file is written again from it; the damaged file is kept beside. Without a
// good copy, fields that the file no longer holds take the record's defaults and ranged values
// out of range are mended; an empty file is "no record" (texts empty), which LoadProperties takes
// as the sign to set the general defaults.
// `emptyIsNew`: an empty file without a good copy is the one a load creates for a missing file
// and no save has written yet, not a damaged one. `missingIsLost`: a missing file beside a good
// copy was lost, not never written.
template <class R>
RecordFileState loadRecordFile(const QString& path, R& record, void (*setDefaults)(R&),
                               bool emptyIsNew = false, bool missingIsLost = false) {
    RecordFileState state;
    state.existed = QFileInfo::exists(path);
    if (!state.existed && !missingIsLost) {
        QFile created(path);
        if (!created.open(QIODevice::ReadWrite))
            throw VbError(kErrFileAccess, QStringLiteral("Brivon01_Studio.General"),
                          fileError(QStringLiteral("Cannot open"), path, created));
    }
    if (state.existed) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw VbError(kErrFileAccess, QStringLiteral("Brivon01_Studio.General"),
                          fileError(QStringLiteral("Cannot open"), path, file));
        state.bytes = file.readAll();
    }

    R filled = record;
    clearTexts(filled);
    setDefaults(filled);
    if (state.bytes.isEmpty()) clearTexts(filled);
    const RecordReadResult result = readInto(state.bytes, filled);
    if ((state.existed || missingIsLost) && !usableRecord(filled, result, false)) {
        if (auto good = readGoodCopy(path, record, setDefaults)) {
            record = good->first;
            const QString copy =
                state.bytes.isEmpty() ? QString() : KeepDamagedCopy(path, state.bytes);
            QSaveFile restored(path);
            const bool written = restored.open(QIODevice::WriteOnly) &&
                                 restored.write(good->second) == good->second.size() &&
                                 restored.commit();
            const QString why =
                state.existed ? damageText(state.bytes, result) : QStringLiteral("it is missing");
            reportDamage(QStringLiteral("The properties file %1 could not be read (%2): the last "
                                        "good copy is used whole%3.")
                             .arg(QDir::toNativeSeparators(path), why,
                                  written ? QStringLiteral(" and the file is written again from it")
                                          : QStringLiteral(", but the file could not be written "
                                                           "again: ") +
                                                restored.errorString()) +
                         (state.bytes.isEmpty() ? QString() : copyNote(copy)));
            state.existed = true;
            state.bytes = good->second;
            state.reported = true;
            return state;
        }
    }
    if (!state.existed) {
        // Lost with no good copy to go back to: the file is created empty, as a new one.
        QFile created(path);
        if (!created.open(QIODevice::ReadWrite))
            throw VbError(kErrFileAccess, QStringLiteral("Brivon01_Studio.General"),
                          fileError(QStringLiteral("Cannot open"), path, created));
    }
    mendRanges(path, filled, setDefaults);
    record = filled;
    if (state.existed && !result.complete() && !(emptyIsNew && state.bytes.isEmpty())) {
        const QString copy = state.bytes.isEmpty() ? QString() : KeepDamagedCopy(path, state.bytes);
        state.reported = true;
        reportDamage(QStringLiteral("The properties file %1 is damaged: it holds %2 of the %3 "
                                    "fields of its record; the others take their default values.")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(result.fieldsRead)
                         .arg(result.fieldCount) +
                     (state.bytes.isEmpty() ? QString() : copyNote(copy)));
    }
    return state;
}

// Writes `bytes` as the good copy of `path`, unless it holds them already (it was flushed when
// it was written). False with the reason when it could not be written.
bool writeGoodCopy(const QString& path, const QByteArray& bytes, QString& error) {
    QFile kept(goodCopyPath(path));
    if (kept.open(QIODevice::ReadOnly) && kept.size() == bytes.size() && kept.readAll() == bytes)
        return true;
    kept.close();
    QSaveFile good(goodCopyPath(path));
    if (good.open(QIODevice::WriteOnly) && good.write(bytes) == bytes.size() && good.commit())
        return true;
    error = good.errorString();
    return false;
}

void reportGoodCopyFailure(const QString& path, const QString& error) {
    ReportError(QStringLiteral("The good copy of %1 could not be kept: %2")
                    .arg(QDir::toNativeSeparators(path), error) +
                "\r\n" + kLocation);
}

// The good copies' own thread: the newest bytes handed over for each file, written in the order
// the files were first handed over. A copy handed over again before it was written is written
// once, with the newest bytes.
class GoodCopyWriter {
public:
    static GoodCopyWriter& instance() {
        static GoodCopyWriter writer;
        return writer;
    }
    ~GoodCopyWriter() { stop(); }

    // start() and stop() are called on the UI thread only; put() and drain() on any.
    void start() {
        {
            std::unique_lock lock(m_mutex);
            if (m_running) return;
            m_running = true;
            m_stop = false;
        }
        m_thread = std::thread([this] { run(); });
    }
    // Writes what is left, then ends the thread.
    void stop() {
        {
            std::unique_lock lock(m_mutex);
            if (!m_running) return;
            m_running = false;
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // False when there is no thread: the caller writes the copy itself.
    bool put(const QString& path, const QByteArray& bytes) {
        {
            std::unique_lock lock(m_mutex);
            if (!m_running) return false;
            if (!m_pending.contains(path)) m_order.append(path);
            m_pending.insert(path, bytes);
        }
        m_wake.notify_all();
        return true;
    }
    bool drain(int waitMs) {
        std::unique_lock lock(m_mutex);
        return m_idle.wait_for(lock, std::chrono::milliseconds(waitMs),
                               [this] { return m_order.isEmpty() && !m_writing; });
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_order.isEmpty(); });
            if (m_order.isEmpty()) return;  // stopped, nothing left
            const QString path = m_order.takeFirst();
            const QByteArray bytes = m_pending.take(path);
            m_writing = true;
            lock.unlock();
            QString error;
            if (!writeGoodCopy(path, bytes, error)) {
                if (QCoreApplication* app = QCoreApplication::instance())
                    QMetaObject::invokeMethod(
                        app, [path, error] { reportGoodCopyFailure(path, error); },
                        Qt::QueuedConnection);
            }
            lock.lock();
            m_writing = false;
            if (m_order.isEmpty()) m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    QStringList m_order;
    QHash<QString, QByteArray> m_pending;
    bool m_writing = false;
    bool m_running = false;
    bool m_stop = false;
    std::thread m_thread;
};

// Overwrites from offset 0 without shortening the file; a clean save also leaves the record as
// the last good copy beside it, which a later damaged value goes back to.
void saveRecordFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw VbError(kErrFileAccess, QStringLiteral("Brivon01_Studio.General"),
                      fileError(QStringLiteral("Cannot open"), path, file));
    if (!file.seek(0) || file.write(bytes) != bytes.size() || !file.flush())
        throw VbError(kErrFileAccess, QStringLiteral("Brivon01_Studio.General"),
                      fileError(QStringLiteral("Cannot write"), path, file));
    file.close();
    if (GoodCopyWriter::instance().put(path, bytes)) return;
    QString error;
    if (!writeGoodCopy(path, bytes, error)) reportGoodCopyFailure(path, error);
}

QString generalPropertiesKey() { return RegistryRootKey() + "\\General Properties"; }

// A side value: the text's leading number, rounded half to even. A value that does not fit is
// reported and the default is used, so that the rest of the load goes on.
template <class T>
T readSideValue(const QString& name, const QString& text, const QString& defaultText,
                std::optional<T> (*convert)(double)) {
    if (const auto v = convert(vb::Val(text))) return *v;
    ReportError(QStringLiteral("The setting \"%1\" holds \"%2\", which is out of range; the "
                               "default %3 is used.")
                    .arg(name, text, defaultText) +
                "\r\n" + kLocation);
    return convert(vb::Val(defaultText)).value_or(T{});
}

quint8 registryByte(const QString& name, const QString& defaultText) {
    const QString text =
        SettingsRegistry().GetValue(generalPropertiesKey(), name, defaultText).toString();
    return readSideValue<std::uint8_t>(name, text, defaultText, &vb::CByte);
}

}  // namespace

QString KeepDamagedCopy(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                         QStringLiteral(".damaged-") +
                         Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString copy = stem + suffix;
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = stem + QStringLiteral("-%1").arg(n) + suffix;
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return QString();
    return copy;
}

void setGeneralDefaults(GeneralPropertiesRecord& r) {
    GeneralPropertiesRecord::visit(r, FieldDefaults{});
}

void setStudioDefaults(StudioPropertiesRecord& r) {
    StudioPropertiesRecord::visit(r, FieldDefaults{});
}

void setLocalDefaults(LocalPropertiesRecord& r) {
    LocalPropertiesRecord::visit(r, FieldDefaults{});
}

QByteArray recordBytes(const GeneralPropertiesRecord& r) { return bytesOf(r); }
QByteArray recordBytes(const StudioPropertiesRecord& r) { return bytesOf(r); }
QByteArray recordBytes(const LocalPropertiesRecord& r) { return bytesOf(r); }
RecordReadResult readRecord(const QByteArray& bytes, GeneralPropertiesRecord& r) {
    return readInto(bytes, r);
}
RecordReadResult readRecord(const QByteArray& bytes, StudioPropertiesRecord& r) {
    return readInto(bytes, r);
}
RecordReadResult readRecord(const QByteArray& bytes, LocalPropertiesRecord& r) {
    return readInto(bytes, r);
}

QString GeneralPropertiesFile() { return App::path() + "/Databases/GeneralProperties.dat"; }
QString StudioPropertiesFile() { return App::path() + "/Databases/StudioProperties.dat"; }
QString LocalPropertiesFile() {
    if (CurrentStationPath().isEmpty()) return App::path() + "/Databases/LocalProperties.dat";
    return StoredPath::resolve(CurrentStationPath()) + "/Databases/LocalProperties.dat";
}

void setPropertiesMessageHandler(PropertiesMessageHandler handler) {
    g_messageHandler = std::move(handler);
}

bool LoadProperties() {
    try {
        // Only the general record takes its defaults when its file is missing, empty or names no
        // pack: the studio and local records load as their files hold them, so that a lost
        // general file never resets user security, the station's name or its rest times.
        // A general file that is gone while its good copy is there was lost, not never made.
        if (!QFileInfo::exists(GeneralPropertiesFile())) DrainGoodCopies();
        const bool generalMissing = !QFileInfo::exists(GeneralPropertiesFile()) &&
                                    !QFileInfo::exists(goodCopyPath(GeneralPropertiesFile()));
        // An empty local file was created by an earlier load and never written: still missing.
        const QFileInfo local(LocalPropertiesFile());
        const bool localMissing = !local.exists() || local.size() == 0;
        RecordFileState general;
        if (!generalMissing)
            general = loadRecordFile(GeneralPropertiesFile(), GenProperties, &setGeneralDefaults,
                                     false, true);
        loadRecordFile(StudioPropertiesFile(), StudioProperties, &setStudioDefaults, true);
        loadRecordFile(LocalPropertiesFile(), LocalProperties, &setLocalDefaults, true);
        const bool generalDefaults = generalMissing || GenProperties.LanguagePack.isEmpty();
        if (generalDefaults) {
            if (!general.bytes.isEmpty() && !general.reported) {
                reportDamage(QStringLiteral("The properties file %1 names no language pack: its "
                                            "record takes the default values.")
                                 .arg(QDir::toNativeSeparators(GeneralPropertiesFile())) +
                             copyNote(KeepDamagedCopy(GeneralPropertiesFile(), general.bytes)));
            }
            setGeneralDefaults(GenProperties);
            // A first start, with no record files at all, has every default.
            if (generalMissing && localMissing && CurrentStationComputer().isEmpty())
                setLocalDefaults(LocalProperties);
        }

        QuickLoader = registryByte(QStringLiteral("QuickLoader"), QStringLiteral("0"));
        RefreshClock = registryByte(QStringLiteral("RefreshClock"), QStringLiteral("0"));
        ShowDeleteButton = registryByte(QStringLiteral("Show Delete Button"), QStringLiteral("0"));
        Intelifader = registryByte(QStringLiteral("Intelifader"), QStringLiteral("1"));
        SkipForcedClockDecks =
            registryByte(QStringLiteral("SkipForcedClockDecks"), QStringLiteral("0"));
        AutoStart = readSideValue<std::uint8_t>(
            QStringLiteral("AUTOSTART"),
            ProgramSettings::getSetting(QStringLiteral("BRIVON STARTUP"), QStringLiteral("MAIN"),
                                        QStringLiteral("AUTOSTART"), QStringLiteral("1")),
            QStringLiteral("1"), &vb::CByte);
        LoadTimeOut = readSideValue<std::int32_t>(
            QStringLiteral("Load Time Out"),
            SettingsRegistry()
                .GetValue(generalPropertiesKey(), QStringLiteral("Load Time Out"),
                          QStringLiteral("9000"))
                .toString(),
            QStringLiteral("9000"), &vb::CLng);

        // Where the stored Windows names of drives and shares lie on this machine.
        const QVariant mappings =
            SettingsRegistry().GetValue(generalPropertiesKey(), QStringLiteral("Path Mappings"));
        if (mappings.isValid())
            StoredPath::setMappings(StoredPath::parseMappings(mappings.toString()));

        // Written once every value is read, so that nothing is saved over what was not read yet.
        if (generalDefaults && !SaveProperties()) return false;

        SaveDEBUG(QStringLiteral("Loaded Properties from file"));
        return true;
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Brivon Error In Loading Properties Database\n") +
                    QString::fromUtf8(e.what()));
    } catch (...) {
        showMessage(QStringLiteral("Brivon Error In Loading Properties Database\n"));
    }
    return false;
}

bool SaveProperties() {
    try {
        saveRecordFile(GeneralPropertiesFile(), recordBytes(GenProperties));
        saveRecordFile(StudioPropertiesFile(), recordBytes(StudioProperties));
        saveRecordFile(LocalPropertiesFile(), recordBytes(LocalProperties));

        CRegistry& reg = SettingsRegistry();
        const QString key = generalPropertiesKey();
        // The values go to disk together, with one write of the store.
        SettingsBatch batch;
        bool written = reg.CreateKey(key);
        written = reg.SetValue(key, QStringLiteral("QuickLoader"), QString::number(QuickLoader)) &&
                  written;
        written =
            reg.SetValue(key, QStringLiteral("RefreshClock"), QString::number(RefreshClock)) &&
            written;
        written = reg.SetValue(key, QStringLiteral("Show Delete Button"),
                               QString::number(ShowDeleteButton)) &&
                  written;
        written = reg.SetValue(key, QStringLiteral("Intelifader"), QString::number(Intelifader)) &&
                  written;
        written = reg.SetValue(key, QStringLiteral("SkipForcedClockDecks"),
                               QString::number(SkipForcedClockDecks)) &&
                  written;
        written =
            ProgramSettings::saveSetting(QStringLiteral("BRIVON STARTUP"), QStringLiteral("MAIN"),
                                         QStringLiteral("AUTOSTART"), QString::number(AutoStart)) &&
            written;
        written = batch.write() && written;
        if (!written)
            throw VbError(kErrFileAccess, QStringLiteral("Brivon01_Studio.General"),
                          QStringLiteral("Cannot write the settings store %1")
                              .arg(QDir::toNativeSeparators(SettingsStore::filePath())));
        return true;
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Brivon Error In Loading\n") + QString::fromUtf8(e.what()));
    } catch (...) {
        showMessage(QStringLiteral("Brivon Error In Loading\n"));
    }
    return false;
}

void KeepGoodCopiesInBackground(bool on) {
    if (on)
        GoodCopyWriter::instance().start();
    else
        GoodCopyWriter::instance().stop();
}

bool DrainGoodCopies(int waitMs) { return GoodCopyWriter::instance().drain(waitMs); }

bool SetDefaultProperties() {
    setGeneralDefaults(GenProperties);
    setStudioDefaults(StudioProperties);
    // A station reached over the network keeps its own local record.
    if (CurrentStationComputer().isEmpty()) setLocalDefaults(LocalProperties);
    return SaveProperties();
}

}  // namespace brivon
