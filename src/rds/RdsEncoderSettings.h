#pragma once
// The parameter set of the ON-RDS encoder (model 11) and its place in the per-user program
// settings (application "RDS MAX v 3.0", section "PCS Electronics", one text value a key). The
// values live for the whole run, apart from the driver window; the window loads them at its start
// and saves the whole set after every change.
//
// Unlike the encoder's tool of old, the load also reads back what every save writes: the static
// and dynamic PS names and the dynamic delays, and the base address and AF count under the keys
// they are written to (the old keys "BaseAddress" and "AFNum " when those are missing). A stored
// value that does not convert, or lies outside its range, takes its default with one report that
// names the key, and the load goes on. A save is one write to disk.

#include <QList>
#include <QPair>
#include <QString>
#include <array>

namespace brivon::rds {

struct RdsEncoderSettings {
    qint16 CountryCode = 0;
    qint16 ECC = 0;
    qint16 BaseAddress = 0;  // kept for the encoder's tool; no use here
    qint16 COMSelected = 0;
    qint16 AreaCoverage = 0;
    qint16 ProgramReference = 0;
    qint16 MODE = 0;
    qint16 TP = 0;
    qint16 TA = 0;
    qint16 MS = 0;
    qint16 PTY = 0;
    qint16 AutoPS = 0;
    qint16 AutoPSDelay = 0;
    qint16 TurboPSDelay = 0;
    qint16 PSDelay = 0;
    qint16 RTSwitch = 0;
    qint16 AFNum = 0;
    qint16 DynamicPS = 0;
    qint16 DynamicRT = 0;
    std::array<qint16, 8> AF{};              // AF[1] .. AF[7]: AF codes, 0 for none
    std::array<qint16, 4> DId{};             // DId[0] .. DId[3]
    std::array<qint16, 101> PSDelays{};      // PSDelays[1] .. [100]: "PSDelay1" .. "PSDelay100"
    bool TransmitAF = false;
    bool AutoPSSplit = false;
    bool ScrollPS = false;
    bool TrayAtStart = false;
    bool InsertTime = false;
    bool InsertDate = false;
    QString AutoPSPath;
    QString PS;
    std::array<QString, 100> PSNames;  // PSNames[1] .. [99]: "PS1" .. "PS99"
    QString RT;
    std::array<QString, 7> RTs;  // RTs[1] .. [6]: "RT1" .. "RT6"
    QString WinAmpVersion;
    QString GetMP3Tag;
};

// The program's one set.
RdsEncoderSettings& rdsEncoderSettings();

inline constexpr char kRdsSettingsApp[] = "RDS MAX v 3.0";
inline constexpr char kRdsSettingsSection[] = "PCS Electronics";

QString defaultRadioText();

// Reads the stored set into rdsEncoderSettings(). Never throws.
void LoadRdsSettings();
// Writes every value; raises VbError when the store refused the write.
void SaveRdsSettings();

// The keys and texts a save writes, in the order of the write.
QList<QPair<QString, QString>> rdsSettingsTexts(const RdsEncoderSettings& s);

}  // namespace brivon::rds
