#pragma once
// The three property records and their record files: GenProperties (the installation),
// StudioProperties (the studio's run switches) and LocalProperties (the connected station), plus
// the values kept beside them in the settings store. Every module reads and writes the fields
// directly and calls SaveProperties() to keep a change.
//
// File format: one record from offset 0, fields in declaration order without padding,
// little-endian integers and floats, a text as a u16 length and that many bytes in the system
// code page. A save overwrites the file from offset 0 without shortening it; the old tail after a
// shorter record is never read. The backup module and the updater read the general file too, so
// the layout is fixed byte for byte.
//
// Members are named as the record files name them; the names other modules use for the same
// field are accessors. UI thread only.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "core/RecordCodec.h"

namespace brivon {

// The default internet stream of the rebroadcast sources: the station's own local streaming
// server, so that a fresh installation relays nobody else's programme.
inline constexpr const char* kDefaultStreamURL = "http://127.0.0.1:8000/live";
inline constexpr const char* kDefaultStreamTitle = "SomaFM Groove Salad";

// A default that lies in the program folder: the folder followed by `rest` ("/Logs/").
struct InProgramFolder {
    const char* rest;
};

// Each record's field list, visit(r, v), names every field in file order as v(name, field) or,
// for a field with a default, v(name, field, default); a field without one keeps its value when
// the defaults are set.
struct GeneralPropertiesRecord {
    QString LanguagePack{};
    QString TitleSuffix{};
    QString StudioLogoFile{};
    QString ReportsLogoFile{};
    qint16 StartMode{};
    quint8 AutoPut{};
    qint16 Spare1{};
    qint16 WorkstationMode{};
    quint8 AutoUpdateID3{};
    qint16 PendingEventsMinutes{};
    quint8 InstantSearch{};
    quint8 SuppressErrors{};
    QString GeneralFont{};
    quint8 Charset{};
    QString StudioFont{};
    QString DigitsFont{};
    qint32 ClrStudioBackground{};
    qint32 ClrStudioMainButtons{};
    qint32 ClrStudioMainText{};
    qint32 ClrStudioSecondaryButtons{};
    qint32 ClrGeneralScreensBackground{};
    qint32 ClrGeneralScreensButtons{};
    qint32 ClrGeneralScreensTextColor{};
    qint32 ClrBgTop{};
    qint32 ClrBgBottom{};
    qint32 ClrGroupTitle{};
    qint32 ClrListsBackground{};
    qint32 ClrGeneralListsForeground{};
    quint8 WarnForCommercials{};
    quint8 ScheduleAutoComEarlier{};
    quint8 CommercialEndWarning{};
    quint8 StopSong{};
    quint8 Diakopi{};
    quint8 SlowFade{};
    qint16 SpotsBreakWarning{};
    qint16 SpotsBreakDefCatWarning{};
    quint8 KeepBroadcastLog{};
    quint8 LogDebugInfo{};
    quint8 LogUserActions{};
    quint8 LogCommercials{};
    quint8 LogJinglesBroadcast{};
    quint8 LogSpecialSongs{};
    QString LogsPath{};
    QString Spare2{};
    QString Spare3{};
    QString Spare4{};
    QString Spare5{};
    qint16 HistoryMemory{};
    quint8 PlaybackDriver{};
    qint16 DefaultVolume{};
    qint16 DisableTracks{};
    qint16 MixSpeed{};
    qint32 MainSoundCard{};
    qint16 MixAccuracy{};
    quint8 PreLoad{};
    qint16 SweeperMixSpeed{};
    qint16 SweeperMixVolume{};
    quint8 SecondSoundCard{};
    quint8 VBR{};
    qint16 Spare6{};
    quint8 RebStartAtFadeStart{};
    qint16 RebFadeSpeed{};
    quint8 RebWarnInterrupt{};
    qint16 Spare7{};
    quint8 Spare8{};
    quint8 Card1Enabled{};
    qint16 Card1Device{};
    qint32 Spare9{};
    qint32 Card1Input{};
    qint32 Spare10{};
    QString Card1Title{};
    quint8 Card2Enabled{};
    qint16 Card2Device{};
    qint32 Spare11{};
    qint32 Card2Input{};
    qint32 Spare12{};
    QString Card2Title{};
    quint8 Card3Enabled{};
    qint16 Card3Device{};
    qint32 Spare13{};
    qint32 Card3Input{};
    qint32 Spare14{};
    QString Card3Title{};
    quint8 StreamEnabled{};
    QString StreamURL{};
    QString StreamTitle{};
    qint16 RebroadcastSource{};
    qint16 PlaySpotsInRebroadcast{};
    qint16 UserChangeRebroadcast{};
    qint16 NoAudioTurnPilot{};
    quint8 Spare15{};
    quint8 Spare16{};
    quint8 Spare17{};
    quint8 Spare18{};
    quint8 Spare19{};
    QString Spare20{};
    QString Spare21{};
    QString Spare22{};
    double Spare23{};
    double Spare24{};
    double Spare25{};
    quint8 RDSModel{};
    quint8 RDSComPort{};
    quint8 RDSPage{};
    quint8 RDSAutoStart{};
    quint8 RDSTextRestart{};
    quint8 RDSAutoCenter{};
    quint8 RDSAnnounceSong{};
    quint8 RDSAnnounceOther{};
    quint8 RDSAnnounceCommercial{};
    quint8 RDSAnnounceRepeat{};
    qint16 RDSDelay{};
    QString RDSArtistPrefix{};
    QString RDSTitlePrefix{};
    QString RDSTitleOpen{};
    QString RDSTitleClose{};
    quint8 ForceUPPERCASE{};
    quint8 AutoConnect{};
    qint32 StationAutoConnect{};
    qint16 InstPresetsLocation{};
    QString InstPresetsPath{};
    qint16 InstCurrentPalette{};
    quint8 InstDisableRightClick{};
    quint8 InstNoDoublePush{};
    quint8 InstDontPlayIfPlaying{};
    quint8 InstSoundCard{};
    qint16 InstCrossfade{};
    qint16 Spare26{};
    qint16 Spare27{};
    qint16 InstPlayers{};
    qint16 InstWarningAcknowledged{};
    quint8 InstDirectSound{};
    quint8 ModifyLive{};
    quint8 ModifyAutoMode{};
    quint8 CompressorOn{};
    double CompGain{};
    double CompAttack{};
    double CompRelease{};
    double CompThreshold{};
    double CompRatio{};
    double CompPreDelay{};
    qint16 MonthsLog{};
    qint16 NewlyAddedSongs{};
    qint16 BrowserView{};
    quint8 ComSyncEnabled{};
    qint16 ListeningPort{};
    double StartDelay{};
    qint16 FillTimeThreshold{};
    double FillJingleProperty{};
    double FillSongCategory{};

    // Names other modules use for these fields.
    quint8& OutputSystem() { return SecondSoundCard; }
    quint8& MonitorSoundCard() { return SecondSoundCard; }
    double& CompressorGain() { return CompGain; }
    double& CompressorAttack() { return CompAttack; }
    double& CompressorRelease() { return CompRelease; }
    double& CompressorThreshold() { return CompThreshold; }
    double& CompressorRatio() { return CompRatio; }
    double& CompressorPreDelay() { return CompPreDelay; }
    // The instant-jingle palette shown last (the presets file itself is in the station folder).
    qint16& InstPaletteID() { return InstPresetsLocation; }
    qint16& InstShownPaletteID() { return InstPresetsLocation; }
    QString& InstPaletteTitle() { return InstPresetsPath; }
    QString& InstShownPaletteTitle() { return InstPresetsPath; }
    qint16& InstBank() { return InstCurrentPalette; }
    quint8& InstNoPlayTwice() { return InstNoDoublePush; }
    qint16& InstCrossfadeTime() { return InstCrossfade; }
    qint16& InstNoEmptyWarning() { return InstWarningAcknowledged; }
    quint8& RDSAnnounceJingle() { return RDSAnnounceOther; }
    quint8& RDSAnnounceComm() { return RDSAnnounceCommercial; }
    QString& RDSTextBeforeArtist() { return RDSArtistPrefix; }
    QString& RDSTextBeforeTitle() { return RDSTitlePrefix; }
    quint8& RDSForceUPPERCASE() { return ForceUPPERCASE; }
    qint16& SpotsInRebroadcast() { return PlaySpotsInRebroadcast; }
    quint8& LogJingles() { return LogJinglesBroadcast; }
    qint16& ShowSongGroups() { return BrowserView; }
    qint16& ShowGroupings() { return BrowserView; }

    // Every field in file order, with its default.
    template <class Self, class V>
    static void visit(Self& r, V&& v) {
        v("LanguagePack", r.LanguagePack, "English");
        v("TitleSuffix", r.TitleSuffix, "");
        v("StudioLogoFile", r.StudioLogoFile, "");
        v("ReportsLogoFile", r.ReportsLogoFile, "");
        v("StartMode", r.StartMode, 2);
        v("AutoPut", r.AutoPut, 10);
        v("Spare1", r.Spare1, 1);
        v("WorkstationMode", r.WorkstationMode, 0);
        v("AutoUpdateID3", r.AutoUpdateID3, 0);
        v("PendingEventsMinutes", r.PendingEventsMinutes);
        v("InstantSearch", r.InstantSearch, 1);
        v("SuppressErrors", r.SuppressErrors, 1);
        v("GeneralFont", r.GeneralFont, "Verdana");
        v("Charset", r.Charset, 0);
        v("StudioFont", r.StudioFont, "Zarara");
        v("DigitsFont", r.DigitsFont, "Zarara");
        v("ClrStudioBackground", r.ClrStudioBackground, 0x000000);
        v("ClrStudioMainButtons", r.ClrStudioMainButtons, 0xFFC0C0);
        v("ClrStudioMainText", r.ClrStudioMainText, 0xFFFFFF);
        v("ClrStudioSecondaryButtons", r.ClrStudioSecondaryButtons, 0x00FFFF);
        v("ClrGeneralScreensBackground", r.ClrGeneralScreensBackground, 0xFFFFFF);
        v("ClrGeneralScreensButtons", r.ClrGeneralScreensButtons, 0xFFFFFF);
        v("ClrGeneralScreensTextColor", r.ClrGeneralScreensTextColor, 0x000000);
        v("ClrBgTop", r.ClrBgTop, 0xFF0000);
        v("ClrBgBottom", r.ClrBgBottom, 0x000000);
        v("ClrGroupTitle", r.ClrGroupTitle, 0x80C0FF);
        v("ClrListsBackground", r.ClrListsBackground, 0xFFFFFF);
        v("ClrGeneralListsForeground", r.ClrGeneralListsForeground, 0x000000);
        v("WarnForCommercials", r.WarnForCommercials, 1);
        v("ScheduleAutoComEarlier", r.ScheduleAutoComEarlier, 0);
        v("CommercialEndWarning", r.CommercialEndWarning, 1);
        v("StopSong", r.StopSong, 0);
        v("Diakopi", r.Diakopi, 0);
        v("SlowFade", r.SlowFade, 1);
        v("SpotsBreakWarning", r.SpotsBreakWarning, 6);
        v("SpotsBreakDefCatWarning", r.SpotsBreakDefCatWarning, 4);
        v("KeepBroadcastLog", r.KeepBroadcastLog, 1);
        v("LogDebugInfo", r.LogDebugInfo, 0);
        v("LogUserActions", r.LogUserActions, 1);
        v("LogCommercials", r.LogCommercials, 1);
        v("LogJinglesBroadcast", r.LogJinglesBroadcast, 1);
        v("LogSpecialSongs", r.LogSpecialSongs, 1);
        v("LogsPath", r.LogsPath, InProgramFolder{"/Logs/"});
        v("Spare2", r.Spare2, "");
        v("Spare3", r.Spare3, "");
        v("Spare4", r.Spare4, "");
        v("Spare5", r.Spare5, "");
        v("HistoryMemory", r.HistoryMemory, 100);
        v("PlaybackDriver", r.PlaybackDriver, 0);
        v("DefaultVolume", r.DefaultVolume, 100);
        v("DisableTracks", r.DisableTracks, 0);
        v("MixSpeed", r.MixSpeed, 500);
        v("MainSoundCard", r.MainSoundCard, 0);
        v("MixAccuracy", r.MixAccuracy, 300);
        v("PreLoad", r.PreLoad, 1);
        v("SweeperMixSpeed", r.SweeperMixSpeed, 500);
        v("SweeperMixVolume", r.SweeperMixVolume, 50);
        v("SecondSoundCard", r.SecondSoundCard, 0);
        v("VBR", r.VBR, 1);
        v("Spare6", r.Spare6, 120);
        v("RebStartAtFadeStart", r.RebStartAtFadeStart, 0);
        v("RebFadeSpeed", r.RebFadeSpeed, 700);
        v("RebWarnInterrupt", r.RebWarnInterrupt, 1);
        v("Spare7", r.Spare7, 100);
        v("Spare8", r.Spare8, 0);
        v("Card1Enabled", r.Card1Enabled, 0);
        v("Card1Device", r.Card1Device, 0);
        v("Spare9", r.Spare9, 1);
        v("Card1Input", r.Card1Input, 2);
        v("Spare10", r.Spare10, 65535);
        v("Card1Title", r.Card1Title, "LineIn 1");
        v("Card2Enabled", r.Card2Enabled, 0);
        v("Card2Device", r.Card2Device, 0);
        v("Spare11", r.Spare11, 1);
        v("Card2Input", r.Card2Input, 2);
        v("Spare12", r.Spare12, 65535);
        v("Card2Title", r.Card2Title, "LineIn 2");
        v("Card3Enabled", r.Card3Enabled, 0);
        v("Card3Device", r.Card3Device, 0);
        v("Spare13", r.Spare13, 1);
        v("Card3Input", r.Card3Input, 2);
        v("Spare14", r.Spare14, 65535);
        v("Card3Title", r.Card3Title, "LineIn 3");
        v("StreamEnabled", r.StreamEnabled, 0);
        v("StreamURL", r.StreamURL, kDefaultStreamURL);
        v("StreamTitle", r.StreamTitle, kDefaultStreamTitle);
        v("RebroadcastSource", r.RebroadcastSource, 0);
        v("PlaySpotsInRebroadcast", r.PlaySpotsInRebroadcast, 1);
        v("UserChangeRebroadcast", r.UserChangeRebroadcast, 1);
        v("NoAudioTurnPilot", r.NoAudioTurnPilot, 1);
        v("Spare15", r.Spare15, 1);
        v("Spare16", r.Spare16, 0);
        v("Spare17", r.Spare17, 0);
        v("Spare18", r.Spare18, 10);
        v("Spare19", r.Spare19, 48);
        v("Spare20", r.Spare20, "C:\\Brivon TN Backups");
        v("Spare21", r.Spare21, "");
        v("Spare22", r.Spare22, "");
        v("Spare23", r.Spare23, 0);
        v("Spare24", r.Spare24, 0);
        v("Spare25", r.Spare25, 0);
        v("RDSModel", r.RDSModel, 1);
        v("RDSComPort", r.RDSComPort, 1);
        v("RDSPage", r.RDSPage, 1);
        v("RDSAutoStart", r.RDSAutoStart, 1);
        v("RDSTextRestart", r.RDSTextRestart, 0);
        v("RDSAutoCenter", r.RDSAutoCenter, 1);
        v("RDSAnnounceSong", r.RDSAnnounceSong, 1);
        v("RDSAnnounceOther", r.RDSAnnounceOther, 0);
        v("RDSAnnounceCommercial", r.RDSAnnounceCommercial, 1);
        v("RDSAnnounceRepeat", r.RDSAnnounceRepeat, 2);
        v("RDSDelay", r.RDSDelay, 10);
        v("RDSArtistPrefix", r.RDSArtistPrefix, "Now Playing:");
        v("RDSTitlePrefix", r.RDSTitlePrefix, "With:");
        v("RDSTitleOpen", r.RDSTitleOpen, "\"");
        v("RDSTitleClose", r.RDSTitleClose, "\"");
        v("ForceUPPERCASE", r.ForceUPPERCASE, 0);
        v("AutoConnect", r.AutoConnect, 0);
        v("StationAutoConnect", r.StationAutoConnect, 0);
        v("InstPresetsLocation", r.InstPresetsLocation, 0);
        v("InstPresetsPath", r.InstPresetsPath, "");
        v("InstCurrentPalette", r.InstCurrentPalette, 0);
        v("InstDisableRightClick", r.InstDisableRightClick, 0);
        v("InstNoDoublePush", r.InstNoDoublePush, 1);
        v("InstDontPlayIfPlaying", r.InstDontPlayIfPlaying, 0);
        v("InstSoundCard", r.InstSoundCard, 0);
        v("InstCrossfade", r.InstCrossfade, 400);
        v("Spare26", r.Spare26, 50);
        v("Spare27", r.Spare27, 4096);
        v("InstPlayers", r.InstPlayers, 4);
        v("InstWarningAcknowledged", r.InstWarningAcknowledged, 0);
        v("InstDirectSound", r.InstDirectSound, 1);
        v("ModifyLive", r.ModifyLive, 1);
        v("ModifyAutoMode", r.ModifyAutoMode, 1);
        v("CompressorOn", r.CompressorOn, 0);
        v("CompGain", r.CompGain, 65);
        v("CompAttack", r.CompAttack, 10);
        v("CompRelease", r.CompRelease, 508);
        v("CompThreshold", r.CompThreshold, 45);
        v("CompRatio", r.CompRatio, 10);
        v("CompPreDelay", r.CompPreDelay, 4);
        v("MonthsLog", r.MonthsLog, 36);
        v("NewlyAddedSongs", r.NewlyAddedSongs, 15);
        v("BrowserView", r.BrowserView, 0);
        v("ComSyncEnabled", r.ComSyncEnabled, 0);
        v("ListeningPort", r.ListeningPort, 2020);
        v("StartDelay", r.StartDelay, 2);
        v("FillTimeThreshold", r.FillTimeThreshold, 90);
        v("FillJingleProperty", r.FillJingleProperty, 0);
        v("FillSongCategory", r.FillSongCategory, 0);
    }
};

struct StudioPropertiesRecord {
    qint16 SpotsEnabled{};
    qint16 EventsInLive{};
    qint16 AutoRebroadcastEnabled{};
    qint16 PlaySpotsDuringRebroadcast{};
    qint16 RebroadcastSpotsOn{};
    qint16 RebroadcastSourceIndex{};
    QString RebroadcastSourceType{};
    QString RebroadcastDevice{};
    double RebroadcastStartTime{};
    double Spare1{};
    qint16 SongAnalysisShown{};
    qint16 StudioLayoutFlag{};

    // The Rebroadcast_ScheduleV2 AUID of the scheduled rebroadcast to start; kept in Spare1.
    double& AutoRebroadcastEntry() { return Spare1; }
    qint16& ManualRebroadcastSpotsOn() { return PlaySpotsDuringRebroadcast; }
    qint16& ExpandedStudio() { return SongAnalysisShown; }
    qint16& BrowserMaximizedAtStart() { return StudioLayoutFlag; }

    template <class Self, class V>
    static void visit(Self& r, V&& v) {
        v("SpotsEnabled", r.SpotsEnabled, 1);
        v("EventsInLive", r.EventsInLive, 1);
        v("AutoRebroadcastEnabled", r.AutoRebroadcastEnabled, 1);
        v("PlaySpotsDuringRebroadcast", r.PlaySpotsDuringRebroadcast, 1);
        v("RebroadcastSpotsOn", r.RebroadcastSpotsOn);
        v("RebroadcastSourceIndex", r.RebroadcastSourceIndex, 0);
        v("RebroadcastSourceType", r.RebroadcastSourceType);
        v("RebroadcastDevice", r.RebroadcastDevice);
        v("RebroadcastStartTime", r.RebroadcastStartTime, 0);
        v("Spare1", r.Spare1);
        v("SongAnalysisShown", r.SongAnalysisShown);
        v("StudioLayoutFlag", r.StudioLayoutFlag);
    }
};

struct LocalPropertiesRecord {
    quint8 SecurityEnabled{};
    QString LocalStationName{};
    QString VoiceTracksFolder{};
    qint32 SongBlockMinutes{};
    qint32 ArtistBlockMinutes{};
    qint16 OpenedByStudio{};
    quint8 DeleteJingleAfterForcedClock{};

    qint32& SongBlockingMinutes() { return SongBlockMinutes; }
    qint32& SongRestMinutes() { return SongBlockMinutes; }
    qint32& ArtistBlockingMinutes() { return ArtistBlockMinutes; }
    quint8& DeleteJingleAfterForceClock() { return DeleteJingleAfterForcedClock; }

    template <class Self, class V>
    static void visit(Self& r, V&& v) {
        v("SecurityEnabled", r.SecurityEnabled, 0);
        v("LocalStationName", r.LocalStationName, "Brivon Tessaron FM");
        v("VoiceTracksFolder", r.VoiceTracksFolder, InProgramFolder{"/Sweepers/"});
        v("SongBlockMinutes", r.SongBlockMinutes, 120);
        v("ArtistBlockMinutes", r.ArtistBlockMinutes, 15);
        v("OpenedByStudio", r.OpenedByStudio);
        v("DeleteJingleAfterForcedClock", r.DeleteJingleAfterForcedClock, 0);
    }
};

inline GeneralPropertiesRecord GenProperties;
inline StudioPropertiesRecord StudioProperties;
inline LocalPropertiesRecord LocalProperties;

// Values kept beside the records: "\General Properties" values of the settings store, and
// AutoStart in the per-user program settings ("BRIVON STARTUP", "MAIN", "AUTOSTART").
// They start with the values a missing setting reads as, so that a save before the first load
// (the first start's defaults) stores those and not zeros.
inline quint8 QuickLoader = 0;
inline quint8 AutoStart = 1;
inline quint8 RefreshClock = 0;
inline quint8 ShowDeleteButton = 0;
inline quint8 Intelifader = 1;
inline qint32 LoadTimeOut = 9000;
// 1: GetFirstNonSpotDeck also passes over forced-clock decks. "\General Properties" value
// "SkipForcedClockDecks" (default 0), loaded and saved with the records.
inline quint8 SkipForcedClockDecks = 0;

// Fills the records and the values beside them. Must run after CurrentStationPath is set for the
// station whose local record is wanted. False when a failure stopped the load: it is shown in a
// critical message box ("Brivon Error In Loading Properties Database") and the records keep what
// was read up to there.
// A damaged file is kept beside itself before anything is written over it:
// "GeneralProperties.dat" becomes "GeneralProperties.damaged-20071225-140509.dat". The copy's
// name, or empty when it could not be made.
QString KeepDamagedCopy(const QString& path, const QByteArray& bytes);
bool LoadProperties();
// Writes the three records and the values beside them; stops at the first failure, shown as
// "Brivon Error In Loading", and returns false.
bool SaveProperties();
// Puts the defaults in place and saves.
bool SetDefaultProperties();

// The good copies a save keeps beside the record files are written by a thread of their own
// from here on (the studio's start), so that a save waits for no flush: each file is written
// over in place, and a good copy is only the fallback a damaged file goes back to. A failure is
// reported on the UI thread, as before. Until then (tools, tests) and after it is turned off
// again (which waits for what was handed over) a save writes them at once. UI thread only.
void KeepGoodCopiesInBackground(bool on = true);
// Waits until every good copy handed over is written, at most `waitMs`; a load that goes back
// to a good copy calls it, and so does the program's end. True when none is left.
bool DrainGoodCopies(int waitMs = 10000);

// The record files: program folder + "/Databases/GeneralProperties.dat" and
// "/Databases/StudioProperties.dat"; the local one under CurrentStationPath when it is set.
QString GeneralPropertiesFile();
QString StudioPropertiesFile();
QString LocalPropertiesFile();

// The defaults of each record alone, as SetDefaultProperties applies them (fields without a
// default keep their value).
void setGeneralDefaults(GeneralPropertiesRecord& r);
void setStudioDefaults(StudioPropertiesRecord& r);
void setLocalDefaults(LocalPropertiesRecord& r);

// Record bytes. A read fills the record from the bytes; a field the bytes no longer hold keeps
// the value it had, and the result tells how far the bytes went.
QByteArray recordBytes(const GeneralPropertiesRecord& r);
QByteArray recordBytes(const StudioPropertiesRecord& r);
QByteArray recordBytes(const LocalPropertiesRecord& r);
RecordReadResult readRecord(const QByteArray& bytes, GeneralPropertiesRecord& r);
RecordReadResult readRecord(const QByteArray& bytes, StudioPropertiesRecord& r);
RecordReadResult readRecord(const QByteArray& bytes, LocalPropertiesRecord& r);

// How a load or save failure reaches the user: by default a critical message box titled with
// the program's title (ShowMessageBox); a program may hand it elsewhere.
using PropertiesMessageHandler = std::function<void(const QString& text)>;
void setPropertiesMessageHandler(PropertiesMessageHandler handler);

}  // namespace brivon
