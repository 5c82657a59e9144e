/*
 * Loads, holds and saves the encoder's one set of parameters as pairs of key and text in the
 * program settings store. loadFields ties each key to a variable, a default text and a range;
 * LoadRdsSettings walks that table over the stored pairs, and rdsSettingsTexts turns the variables
 * back into texts for SaveRdsSettings. The two lists are written out separately, so a new
 * parameter needs a line in both. A load has to come before the first save: the variables start at
 * zero or empty, and a save would otherwise write those over the stored values.
 */
#include "rds/RdsEncoderSettings.h"

#include <QHash>
#include <climits>
#include <variant>
#include <vector>

#include "core/ErrorReporter.h"
#include "core/VbError.h"
#include "platform/settings/SettingsStore.h"

namespace brivon::rds {
namespace {

constexpr char kLoadLocation[] = "in Brivon01_Studio.RdsEncoderSettings.LoadRdsSettings ";
const QString kWinampSongFile = QStringLiteral("c:\\program files\\Winamp\\SongName.txt");

using Target = std::variant<qint16*, bool*, QString*>;

// One row of the load table. The value points straight into the settings object, so an assignment
// through the row changes that object, which has to outlive the row. low and high are inclusive
// and count for qint16 targets only.
struct Field {
    QStringList reads;  // the keys the load tries, in order
    Target value;
    QString fallback;  // the load default as text; a null text keeps the value as it is
    int low = INT_MIN;
    int high = INT_MAX;
};

QString boolText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

// The text is read as an int first, so a number beyond 16 bits such as 40000 is refused rather
// than cut down to another value. On a refusal *out keeps what it held.
bool toInt16(const QString& text, int low, int high, qint16* out) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < SHRT_MIN || n > SHRT_MAX || n < low || n > high) return false;
    *out = qint16(n);
    return true;
}

// Takes true and false in any letter case, then tries a number, where anything but zero is true:
// "-1" gives true, "0" gives false. Text that is neither, an empty one included, returns false and
// leaves *out alone.
bool toBool(const QString& text, bool* out) {
    const QString t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0) {
        *out = true;
        return true;
    }
    if (t.compare(u"false", Qt::CaseInsensitive) == 0) {
        *out = false;
        return true;
    }
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok) return false;
    *out = n != 0;
    return true;
}

// Converts `text` into the field's variable; false when it does not convert or is out of range.
bool assign(const Field& f, const QString& text) {
    if (auto* i = std::get_if<qint16*>(&f.value)) return toInt16(text, f.low, f.high, *i);
    if (auto* b = std::get_if<bool*>(&f.value)) return toBool(text, *b);
    *std::get<QString*>(f.value) = text;
    // A text target takes whatever is stored, even an empty text, so it cannot fail and does not
    // fall back to its default here.
    return true;
}

// The keys in the order the load reads them.
std::vector<Field> loadFields(RdsEncoderSettings& s) {
    // The list may hold several keys, and the load takes the first one that is stored. The key
    // that the save writes therefore has to stand before the older one.
    auto number = [](QStringList reads, qint16* v, const char* fallback, int low = INT_MIN,
                     int high = INT_MAX) {
        return Field{std::move(reads), v, QString::fromLatin1(fallback), low, high};
    };
    auto flag = [](const char* key, bool* v, bool fallback) {
        return Field{{QString::fromLatin1(key)}, v, fallback ? "True" : "False"};
    };
    auto text = [](const QString& key, QString* v, const QString& fallback) {
        return Field{{key}, v, fallback};
    };
    const QString rt = defaultRadioText();
    std::vector<Field> f{
        number({"CountryCode"}, &s.CountryCode, "3", 1, 15),
        number({"ECC"}, &s.ECC, "3", 1, 5),
        number({"PortSelected", "BaseAddress"}, &s.BaseAddress, "10"),
        number({"COMSelected"}, &s.COMSelected, "2"),
        number({"AreaCoverage"}, &s.AreaCoverage, "1", 0, 15),
        number({"ProgramReference"}, &s.ProgramReference, "128", 0, 255),
        number({"MODE"}, &s.MODE, "1"),
        number({"TP"}, &s.TP, "0"),
        flag("TransmitAF", &s.TransmitAF, false),
        number({"TA"}, &s.TA, "0"),
        number({"MS"}, &s.MS, "0"),
        number({"PTY"}, &s.PTY, "0", 0, 31),
        number({"AutoPS"}, &s.AutoPS, "0"),
        number({"AutoPSDelay"}, &s.AutoPSDelay, "2", -1, 9),
        number({"TurboPSDelay"}, &s.TurboPSDelay, "2", -1, 9),
        text("AutoPSPath", &s.AutoPSPath, kWinampSongFile),
        flag("AutoPSSplit", &s.AutoPSSplit, true),
        flag("ScrollPS", &s.ScrollPS, true),
        flag("TrayAtStart", &s.TrayAtStart, true),
        flag("InsertTime", &s.InsertTime, true),
        flag("InsertDate", &s.InsertDate, true),
        number({"PSDelay"}, &s.PSDelay, "2", -1, 9),
        text("RT", &s.RT, rt),
    };
    for (int k = 1; k <= 6; ++k) f.push_back(text(QStringLiteral("RT%1").arg(k), &s.RTs[k], rt));
    f.push_back(number({"RTSwitch"}, &s.RTSwitch, "1"));
    f.push_back(number({"AFNum", "AFNum "}, &s.AFNum, "0"));
    // The defaults run from 100 for AF1 to 106 for AF7, inside the accepted range of 0 to 204.
    for (int k = 1; k <= 7; ++k)
        f.push_back(Field{{QStringLiteral("AF%1").arg(k)}, &s.AF[k], QString::number(99 + k), 0,
                          204});
    for (int k = 0; k <= 3; ++k)
        f.push_back(Field{{QStringLiteral("DId%1").arg(k)}, &s.DId[k], QStringLiteral("1")});
    f.push_back(number({"DynamicPS"}, &s.DynamicPS, "0"));
    f.push_back(number({"DynamicRT"}, &s.DynamicRT, "0"));
    f.push_back(text("WinAmpVersion", &s.WinAmpVersion, QStringLiteral("Studio")));
    f.push_back(text("GetMP3Tag", &s.GetMP3Tag, kWinampSongFile));
    // What every save writes is read back, so that a run keeps it. A missing name keeps what the
    // run holds; a missing dynamic delay is "none chosen", as the window stores an unset list.
    f.push_back(Field{{QStringLiteral("PS")}, &s.PS, QString()});
    for (int k = 1; k <= 99; ++k)
        f.push_back(Field{{QStringLiteral("PS%1").arg(k)}, &s.PSNames[k], QString()});
    // PSDelay1 to PSDelay99 default to -1, the lowest value in range. PSDelay100 has a null
    // default, so a missing key leaves its variable unchanged.
    for (int k = 1; k <= 100; ++k)
        f.push_back(Field{{QStringLiteral("PSDelay%1").arg(k)}, &s.PSDelays[k],
                          k <= 99 ? QStringLiteral("-1") : QString(), -1, 9});
    return f;
}

}  // namespace

// Built at the first call and kept until the program ends, so the pointers that loadFields takes
// into it stay valid.
RdsEncoderSettings& rdsEncoderSettings() {
    static RdsEncoderSettings settings;
    return settings;
}

QString defaultRadioText() { return QStringLiteral("Brivon Radio www.brivon.example.invalid"); }

void LoadRdsSettings() {
    QHash<QString, QString> stored;
    skipOnError(kLoadLocation, [&] {
        // Keys are lower-cased here and again at the lookup, which makes the match ignore letter
        // case. If reading the store fails, the rows below find nothing and take their defaults.
        for (const auto& [key, value] : ProgramSettings::getAllSettings(
                 QString::fromLatin1(kRdsSettingsApp), QString::fromLatin1(kRdsSettingsSection)))
            stored.insert(key.toLower(), value);
    });
    for (const Field& f : loadFields(rdsEncoderSettings())) {
        const QString* found = nullptr;
        QString foundKey;
        for (const QString& key : f.reads) {
            const auto it = stored.constFind(key.toLower());
            if (it != stored.constEnd()) {
                // Points into the hash, which is not changed again during the walk, so the pointer
                // stays good.
                found = &it.value();
                foundKey = key;
                break;
            }
        }
        if (!found) {
            if (!f.fallback.isNull()) assign(f, f.fallback);
            continue;
        }
        // A stored PTY of "40", for example, is above 31: it is refused, reported and replaced by
        // 0.
        if (assign(f, *found)) continue;
        ReportError(QStringLiteral("The stored RDS encoder setting \"%1\" (\"%2\") is not valid; "
                                   "its default is used")
                        .arg(foundKey, *found) +
                    QStringLiteral("\r\n") + QLatin1String(kLoadLocation));
        // The failed conversion has not touched the variable, so with a null default the running
        // value survives.
        if (!f.fallback.isNull()) assign(f, f.fallback);
    }
}

QList<QPair<QString, QString>> rdsSettingsTexts(const RdsEncoderSettings& s) {
    QList<QPair<QString, QString>> out;
    // 246 is the exact number of pairs: 30 single ones and 216 from the five loops.
    out.reserve(246);
    auto n = [&](const QString& key, qint16 v) { out.append({key, QString::number(v)}); };
    auto b = [&](const QString& key, bool v) { out.append({key, boolText(v)}); };
    auto t = [&](const QString& key, const QString& v) { out.append({key, v}); };
    n("ECC", s.ECC);
    n("CountryCode", s.CountryCode);
    // Goes out under the first key that the load tries for this variable, so a saved value wins
    // over one left under "BaseAddress".
    n("PortSelected", s.BaseAddress);
    n("COMSelected", s.COMSelected);
    n("AreaCoverage", s.AreaCoverage);
    n("ProgramReference", s.ProgramReference);
    n("MODE", s.MODE);
    b("TransmitAF", s.TransmitAF);
    n("TP", s.TP);
    n("TA", s.TA);
    n("MS", s.MS);
    n("PTY", s.PTY);
    t("PS", s.PS);
    for (int k = 1; k <= 99; ++k) t(QStringLiteral("PS%1").arg(k), s.PSNames[k]);
    n("PSDelay", s.PSDelay);
    for (int k = 1; k <= 100; ++k) n(QStringLiteral("PSDelay%1").arg(k), s.PSDelays[k]);
    n("AutoPS", s.AutoPS);
    n("AutoPSDelay", s.AutoPSDelay);
    n("TurboPSDelay", s.TurboPSDelay);
    t("AutoPSPath", s.AutoPSPath);
    b("AutoPSSplit", s.AutoPSSplit);
    b("ScrollPS", s.ScrollPS);
    b("InsertTime", s.InsertTime);
    b("TrayAtStart", s.TrayAtStart);
    b("InsertDate", s.InsertDate);
    t("RT", s.RT);
    for (int k = 1; k <= 6; ++k) t(QStringLiteral("RT%1").arg(k), s.RTs[k]);
    n("RTSwitch", s.RTSwitch);
    n("AFNum", s.AFNum);
    for (int k = 1; k <= 7; ++k) n(QStringLiteral("AF%1").arg(k), s.AF[k]);
    for (int k = 0; k <= 3; ++k) n(QStringLiteral("DId%1").arg(k), s.DId[k]);
    n("DynamicPS", s.DynamicPS);
    n("DynamicRT", s.DynamicRT);
    t("WinAmpVersion", s.WinAmpVersion);
    t("GetMP3Tag", s.GetMP3Tag);
    return out;
}

// The whole set goes down in one call. A refused write raises error 75 and leaves the values in
// memory as they are, so the caller can save again.
void SaveRdsSettings() {
    if (!ProgramSettings::saveSettings(QString::fromLatin1(kRdsSettingsApp),
                                       QString::fromLatin1(kRdsSettingsSection),
                                       rdsSettingsTexts(rdsEncoderSettings())))
        throw VbError(75, QStringLiteral("RdsEncoderSettings"),
                      QStringLiteral("The RDS encoder settings could not be written"));
}

}  // namespace brivon::rds
