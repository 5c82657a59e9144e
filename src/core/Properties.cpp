#include "core/Properties.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QtEndian>
#include <cstring>
#include <optional>
#include <type_traits>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/Stations.h"
#include "core/VbError.h"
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

class RecordWriter {
public:
    template <class T>
    requires std::is_integral_v<T>
    void operator()(const char*, const T& value) {
        char buf[sizeof(T)];
        qToLittleEndian(value, buf);
        m_bytes.append(buf, sizeof(T));
    }
    void operator()(const char*, const double& value) {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        (*this)("", bits);
    }
    void operator()(const char*, const QString& value) {
        QByteArray text = CodePage::toSystem(value);
        if (text.size() > 0xFFFF) text.truncate(0xFFFF);
        (*this)("", static_cast<quint16>(text.size()));
        m_bytes.append(text);
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

class RecordReader {
public:
    explicit RecordReader(const QByteArray& bytes) : m_bytes(bytes) {}

    template <class T>
    requires std::is_integral_v<T>
    void operator()(const char*, T& value) {
        ++m_count;
        if (!take(sizeof(T))) return;
        value = qFromLittleEndian<T>(m_bytes.constData() + m_pos - sizeof(T));
        ++m_read;
    }
    void operator()(const char*, double& value) {
        ++m_count;
        if (!take(sizeof(quint64))) return;
        const quint64 bits = qFromLittleEndian<quint64>(m_bytes.constData() + m_pos - 8);
        std::memcpy(&value, &bits, sizeof value);
        ++m_read;
    }
    void operator()(const char*, QString& value) {
        ++m_count;
        if (m_stopped || m_pos + 2 > m_bytes.size()) {
            m_stopped = true;
            return;
        }
        const quint16 length = qFromLittleEndian<quint16>(m_bytes.constData() + m_pos);
        if (m_pos + 2 + length > m_bytes.size()) {
            m_stopped = true;
            return;
        }
        value = CodePage::fromSystem(m_bytes.mid(m_pos + 2, length));
        m_pos += 2 + length;
        ++m_read;
    }
    RecordReadResult result() const { return {m_read, m_count}; }

private:
    // Once a field runs past the end, no later field is read: their bytes would be misaligned.
    bool take(qsizetype n) {
        if (m_stopped || m_pos + n > m_bytes.size()) {
            m_stopped = true;
            return false;
        }
        m_pos += n;
        return true;
    }

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    int m_read = 0;
    int m_count = 0;
    bool m_stopped = false;
};

struct TextClearer {
    template <class T>
    void operator()(const char*, T& value) {
        if constexpr (std::is_same_v<T, QString>) value.clear();
    }
};

template <class R>
QByteArray bytesOf(const R& r) {
    RecordWriter w;
    R::visit(r, w);
    return w.bytes();
}

template <class R>
RecordReadResult readInto(const QByteArray& bytes, R& r) {
    RecordReader reader(bytes);
    R::visit(r, reader);
    return reader.result();
}

template <class R>
void clearTexts(R& r) {
    TextClearer c;
    R::visit(r, c);
}

QString fileError(const QString& what, const QString& path, const QFile& file) {
    return QStringLiteral("%1 %2: %3")
        .arg(what, QDir::toNativeSeparators(path), file.errorString());
}

// Reads one record file over `record`. A missing file is created empty. Fields that the file no
// longer holds take the record's defaults; an empty file is "no record" (texts empty), which
// LoadProperties takes as the sign to set the defaults. A file that exists but ends early is
// reported once.
template <class R>
void loadRecordFile(const QString& path, R& record, void (*setDefaults)(R&)) {
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    if (!file.open(existed ? QIODevice::ReadOnly : QIODevice::ReadWrite))
        throw VbError(kErrFileAccess, QStringLiteral("Brivon01_Studio.General"),
                      fileError(QStringLiteral("Cannot open"), path, file));
    const QByteArray bytes = file.readAll();
    file.close();

    R filled = record;
    clearTexts(filled);
    setDefaults(filled);
    if (bytes.isEmpty()) clearTexts(filled);
    const RecordReadResult result = readInto(bytes, filled);
    record = filled;
    if (existed && !result.complete()) {
        ReportError(QStringLiteral("The properties file %1 is damaged: it holds %2 of the %3 "
                                   "fields of its record; the others take their default values.")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(result.fieldsRead)
                        .arg(result.fieldCount) +
                    "\r\n" + kLocation);
    }
}

// Overwrites from offset 0 without shortening the file.
void saveRecordFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw VbError(kErrFileAccess, QStringLiteral("Brivon01_Studio.General"),
                      fileError(QStringLiteral("Cannot open"), path, file));
    if (!file.seek(0) || file.write(bytes) != bytes.size() || !file.flush())
        throw VbError(kErrFileAccess, QStringLiteral("Brivon01_Studio.General"),
                      fileError(QStringLiteral("Cannot write"), path, file));
    file.close();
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

void setGeneralDefaults(GeneralPropertiesRecord& r) {
    r.LanguagePack = QStringLiteral("English");
    r.TitleSuffix = QString();
    r.StudioLogoFile = QString();
    r.ReportsLogoFile = QString();
    r.StartMode = 2;
    r.AutoPut = 10;
    r.Spare1 = 1;
    r.WorkstationMode = 0;
    r.AutoUpdateID3 = 0;
    r.InstantSearch = 1;
    r.SuppressErrors = 1;
    r.GeneralFont = QStringLiteral("Verdana");
    r.Charset = 0;
    r.StudioFont = QStringLiteral("Zarara");
    r.DigitsFont = QStringLiteral("Zarara");
    r.ClrStudioBackground = 0x000000;
    r.ClrStudioMainButtons = 0xFFC0C0;
    r.ClrStudioMainText = 0xFFFFFF;
    r.ClrStudioSecondaryButtons = 0x00FFFF;
    r.ClrGeneralScreensBackground = 0xFFFFFF;
    r.ClrGeneralScreensButtons = 0xFFFFFF;
    r.ClrGeneralScreensTextColor = 0x000000;
    r.ClrBgTop = 0xFF0000;
    r.ClrBgBottom = 0x000000;
    r.ClrGroupTitle = 0x80C0FF;
    r.ClrListsBackground = 0xFFFFFF;
    r.ClrGeneralListsForeground = 0x000000;
    r.WarnForCommercials = 1;
    r.ScheduleAutoComEarlier = 0;
    r.CommercialEndWarning = 1;
    r.StopSong = 0;
    r.Diakopi = 0;
    r.SlowFade = 1;
    r.SpotsBreakWarning = 6;
    r.SpotsBreakDefCatWarning = 4;
    r.KeepBroadcastLog = 1;
    r.LogDebugInfo = 0;
    r.LogUserActions = 1;
    r.LogCommercials = 1;
    r.LogJinglesBroadcast = 1;
    r.LogSpecialSongs = 1;
    r.LogsPath = App::path() + QStringLiteral("/Logs/");
    r.Spare2 = QString();
    r.Spare3 = QString();
    r.Spare4 = QString();
    r.Spare5 = QString();
    r.HistoryMemory = 100;
    r.PlaybackDriver = 0;
    r.DefaultVolume = 100;
    r.DisableTracks = 0;
    r.MixSpeed = 500;
    r.MainSoundCard = 0;
    r.MixAccuracy = 300;
    r.PreLoad = 1;
    r.SweeperMixSpeed = 500;
    r.SweeperMixVolume = 50;
    r.SecondSoundCard = 0;
    r.VBR = 1;
    r.Spare6 = 120;
    r.RebStartAtFadeStart = 0;
    r.RebFadeSpeed = 700;
    r.RebWarnInterrupt = 1;
    r.Spare7 = 100;
    r.Spare8 = 0;
    r.Card1Enabled = 0;
    r.Card1Device = 0;
    r.Spare9 = 1;
    r.Card1Input = 2;
    r.Spare10 = 65535;
    r.Card1Title = QStringLiteral("LineIn 1");
    r.Card2Enabled = 0;
    r.Card2Device = 0;
    r.Spare11 = 1;
    r.Card2Input = 2;
    r.Spare12 = 65535;
    r.Card2Title = QStringLiteral("LineIn 2");
    r.Card3Enabled = 0;
    r.Card3Device = 0;
    r.Spare13 = 1;
    r.Card3Input = 2;
    r.Spare14 = 65535;
    r.Card3Title = QStringLiteral("LineIn 3");
    r.StreamEnabled = 0;
    r.StreamURL = QString::fromLatin1(kDefaultStreamURL);
    r.StreamTitle = QString::fromLatin1(kDefaultStreamTitle);
    r.RebroadcastSource = 0;
    r.PlaySpotsInRebroadcast = 1;
    r.UserChangeRebroadcast = 1;
    r.NoAudioTurnPilot = 1;
    r.Spare15 = 1;
    r.Spare16 = 0;
    r.Spare17 = 0;
    r.Spare18 = 10;
    r.Spare19 = 48;
    r.Spare20 = QStringLiteral("C:\\Brivon TN Backups");
    r.Spare21 = QString();
    r.Spare22 = QString();
    r.Spare23 = 0;
    r.Spare24 = 0;
    r.Spare25 = 0;
    r.RDSModel = 1;
    r.RDSComPort = 1;
    r.RDSPage = 1;
    r.RDSAutoStart = 1;
    r.RDSTextRestart = 0;
    r.RDSAutoCenter = 1;
    r.RDSAnnounceSong = 1;
    r.RDSAnnounceOther = 0;
    r.RDSAnnounceCommercial = 1;
    r.RDSAnnounceRepeat = 2;
    r.RDSDelay = 10;
    r.RDSArtistPrefix = QStringLiteral("Now Playing:");
    r.RDSTitlePrefix = QStringLiteral("With:");
    r.RDSTitleOpen = QStringLiteral("\"");
    r.RDSTitleClose = QStringLiteral("\"");
    r.ForceUPPERCASE = 0;
    r.AutoConnect = 0;
    r.StationAutoConnect = 0;
    r.InstPresetsLocation = 0;
    r.InstPresetsPath = QString();
    r.InstCurrentPalette = 0;
    r.InstDisableRightClick = 0;
    r.InstNoDoublePush = 1;
    r.InstDontPlayIfPlaying = 0;
    r.InstSoundCard = 0;
    r.InstCrossfade = 400;
    r.Spare26 = 50;
    r.Spare27 = 4096;
    r.InstPlayers = 4;
    r.InstWarningAcknowledged = 0;
    r.InstDirectSound = 1;
    r.ModifyLive = 1;
    r.ModifyAutoMode = 1;
    r.CompressorOn = 0;
    r.CompGain = 65;
    r.CompAttack = 10;
    r.CompRelease = 508;
    r.CompThreshold = 45;
    r.CompRatio = 10;
    r.CompPreDelay = 4;
    r.MonthsLog = 36;
    r.NewlyAddedSongs = 15;
    r.BrowserView = 0;
    r.ComSyncEnabled = 0;
    r.ListeningPort = 2020;
    r.StartDelay = 2;
    r.FillTimeThreshold = 90;
    r.FillJingleProperty = 0;
    r.FillSongCategory = 0;
}

void setStudioDefaults(StudioPropertiesRecord& r) {
    r.SpotsEnabled = 1;
    r.EventsInLive = 1;
    r.AutoRebroadcastEnabled = 1;
    r.PlaySpotsDuringRebroadcast = 1;
    r.RebroadcastSourceIndex = 0;
    r.RebroadcastStartTime = 0;
}

void setLocalDefaults(LocalPropertiesRecord& r) {
    r.SecurityEnabled = 0;
    r.LocalStationName = QStringLiteral("Brivon Tessaron FM");
    r.VoiceTracksFolder = App::path() + QStringLiteral("/Sweepers/");
    r.SongBlockMinutes = 120;
    r.ArtistBlockMinutes = 15;
    r.DeleteJingleAfterForcedClock = 0;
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
        if (!QFileInfo::exists(GeneralPropertiesFile())) SetDefaultProperties();
        loadRecordFile(GeneralPropertiesFile(), GenProperties, &setGeneralDefaults);
        loadRecordFile(StudioPropertiesFile(), StudioProperties, &setStudioDefaults);
        loadRecordFile(LocalPropertiesFile(), LocalProperties, &setLocalDefaults);
        if (GenProperties.LanguagePack.isEmpty()) SetDefaultProperties();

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

bool SetDefaultProperties() {
    setGeneralDefaults(GenProperties);
    setStudioDefaults(StudioProperties);
    // A station reached over the network keeps its own local record.
    if (CurrentStationComputer().isEmpty()) setLocalDefaults(LocalProperties);
    return SaveProperties();
}

}  // namespace brivon
