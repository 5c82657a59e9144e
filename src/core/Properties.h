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

namespace brivon {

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

    // Every field in file order: v(name, field).
    template <class Self, class V>
    static void visit(Self& r, V&& v) {
        v("LanguagePack", r.LanguagePack);
        v("TitleSuffix", r.TitleSuffix);
        v("StudioLogoFile", r.StudioLogoFile);
        v("ReportsLogoFile", r.ReportsLogoFile);
        v("StartMode", r.StartMode);
        v("AutoPut", r.AutoPut);
        v("Spare1", r.Spare1);
        v("WorkstationMode", r.WorkstationMode);
        v("AutoUpdateID3", r.AutoUpdateID3);
        v("PendingEventsMinutes", r.PendingEventsMinutes);
        v("InstantSearch", r.InstantSearch);
        v("SuppressErrors", r.SuppressErrors);
        v("GeneralFont", r.GeneralFont);
        v("Charset", r.Charset);
        v("StudioFont", r.StudioFont);
        v("DigitsFont", r.DigitsFont);
        v("ClrStudioBackground", r.ClrStudioBackground);
        v("ClrStudioMainButtons", r.ClrStudioMainButtons);
        v("ClrStudioMainText", r.ClrStudioMainText);
        v("ClrStudioSecondaryButtons", r.ClrStudioSecondaryButtons);
        v("ClrGeneralScreensBackground", r.ClrGeneralScreensBackground);
        v("ClrGeneralScreensButtons", r.ClrGeneralScreensButtons);
        v("ClrGeneralScreensTextColor", r.ClrGeneralScreensTextColor);
        v("ClrBgTop", r.ClrBgTop);
        v("ClrBgBottom", r.ClrBgBottom);
        v("ClrGroupTitle", r.ClrGroupTitle);
        v("ClrListsBackground", r.ClrListsBackground);
        v("ClrGeneralListsForeground", r.ClrGeneralListsForeground);
        v("WarnForCommercials", r.WarnForCommercials);
        v("ScheduleAutoComEarlier", r.ScheduleAutoComEarlier);
        v("CommercialEndWarning", r.CommercialEndWarning);
        v("StopSong", r.StopSong);
        v("Diakopi", r.Diakopi);
        v("SlowFade", r.SlowFade);
        v("SpotsBreakWarning", r.SpotsBreakWarning);
        v("SpotsBreakDefCatWarning", r.SpotsBreakDefCatWarning);
        v("KeepBroadcastLog", r.KeepBroadcastLog);
        v("LogDebugInfo", r.LogDebugInfo);
        v("LogUserActions", r.LogUserActions);
        v("LogCommercials", r.LogCommercials);
        v("LogJinglesBroadcast", r.LogJinglesBroadcast);
        v("LogSpecialSongs", r.LogSpecialSongs);
        v("LogsPath", r.LogsPath);
        v("Spare2", r.Spare2);
        v("Spare3", r.Spare3);
        v("Spare4", r.Spare4);
        v("Spare5", r.Spare5);
        v("HistoryMemory", r.HistoryMemory);
        v("PlaybackDriver", r.PlaybackDriver);
        v("DefaultVolume", r.DefaultVolume);
        v("DisableTracks", r.DisableTracks);
        v("MixSpeed", r.MixSpeed);
        v("MainSoundCard", r.MainSoundCard);
        v("MixAccuracy", r.MixAccuracy);
        v("PreLoad", r.PreLoad);
        v("SweeperMixSpeed", r.SweeperMixSpeed);
        v("SweeperMixVolume", r.SweeperMixVolume);
        v("SecondSoundCard", r.SecondSoundCard);
        v("VBR", r.VBR);
        v("Spare6", r.Spare6);
        v("RebStartAtFadeStart", r.RebStartAtFadeStart);
        v("RebFadeSpeed", r.RebFadeSpeed);
        v("RebWarnInterrupt", r.RebWarnInterrupt);
        v("Spare7", r.Spare7);
        v("Spare8", r.Spare8);
        v("Card1Enabled", r.Card1Enabled);
        v("Card1Device", r.Card1Device);
        v("Spare9", r.Spare9);
        v("Card1Input", r.Card1Input);
        v("Spare10", r.Spare10);
        v("Card1Title", r.Card1Title);
        v("Card2Enabled", r.Card2Enabled);
        v("Card2Device", r.Card2Device);
        v("Spare11", r.Spare11);
        v("Card2Input", r.Card2Input);
        v("Spare12", r.Spare12);
        v("Card2Title", r.Card2Title);
        v("Card3Enabled", r.Card3Enabled);
        v("Card3Device", r.Card3Device);
        v("Spare13", r.Spare13);
        v("Card3Input", r.Card3Input);
        v("Spare14", r.Spare14);
        v("Card3Title", r.Card3Title);
        v("StreamEnabled", r.StreamEnabled);
        v("StreamURL", r.StreamURL);
        v("StreamTitle", r.StreamTitle);
        v("RebroadcastSource", r.RebroadcastSource);
        v("PlaySpotsInRebroadcast", r.PlaySpotsInRebroadcast);
        v("UserChangeRebroadcast", r.UserChangeRebroadcast);
        v("NoAudioTurnPilot", r.NoAudioTurnPilot);
        v("Spare15", r.Spare15);
        v("Spare16", r.Spare16);
        v("Spare17", r.Spare17);
        v("Spare18", r.Spare18);
        v("Spare19", r.Spare19);
        v("Spare20", r.Spare20);
        v("Spare21", r.Spare21);
        v("Spare22", r.Spare22);
        v("Spare23", r.Spare23);
        v("Spare24", r.Spare24);
        v("Spare25", r.Spare25);
        v("RDSModel", r.RDSModel);
        v("RDSComPort", r.RDSComPort);
        v("RDSPage", r.RDSPage);
        v("RDSAutoStart", r.RDSAutoStart);
        v("RDSTextRestart", r.RDSTextRestart);
        v("RDSAutoCenter", r.RDSAutoCenter);
        v("RDSAnnounceSong", r.RDSAnnounceSong);
        v("RDSAnnounceOther", r.RDSAnnounceOther);
        v("RDSAnnounceCommercial", r.RDSAnnounceCommercial);
        v("RDSAnnounceRepeat", r.RDSAnnounceRepeat);
        v("RDSDelay", r.RDSDelay);
        v("RDSArtistPrefix", r.RDSArtistPrefix);
        v("RDSTitlePrefix", r.RDSTitlePrefix);
        v("RDSTitleOpen", r.RDSTitleOpen);
        v("RDSTitleClose", r.RDSTitleClose);
        v("ForceUPPERCASE", r.ForceUPPERCASE);
        v("AutoConnect", r.AutoConnect);
        v("StationAutoConnect", r.StationAutoConnect);
        v("InstPresetsLocation", r.InstPresetsLocation);
        v("InstPresetsPath", r.InstPresetsPath);
        v("InstCurrentPalette", r.InstCurrentPalette);
        v("InstDisableRightClick", r.InstDisableRightClick);
        v("InstNoDoublePush", r.InstNoDoublePush);
        v("InstDontPlayIfPlaying", r.InstDontPlayIfPlaying);
        v("InstSoundCard", r.InstSoundCard);
        v("InstCrossfade", r.InstCrossfade);
        v("Spare26", r.Spare26);
        v("Spare27", r.Spare27);
        v("InstPlayers", r.InstPlayers);
        v("InstWarningAcknowledged", r.InstWarningAcknowledged);
        v("InstDirectSound", r.InstDirectSound);
        v("ModifyLive", r.ModifyLive);
        v("ModifyAutoMode", r.ModifyAutoMode);
        v("CompressorOn", r.CompressorOn);
        v("CompGain", r.CompGain);
        v("CompAttack", r.CompAttack);
        v("CompRelease", r.CompRelease);
        v("CompThreshold", r.CompThreshold);
        v("CompRatio", r.CompRatio);
        v("CompPreDelay", r.CompPreDelay);
        v("MonthsLog", r.MonthsLog);
        v("NewlyAddedSongs", r.NewlyAddedSongs);
        v("BrowserView", r.BrowserView);
        v("ComSyncEnabled", r.ComSyncEnabled);
        v("ListeningPort", r.ListeningPort);
        v("StartDelay", r.StartDelay);
        v("FillTimeThreshold", r.FillTimeThreshold);
        v("FillJingleProperty", r.FillJingleProperty);
        v("FillSongCategory", r.FillSongCategory);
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
        v("SpotsEnabled", r.SpotsEnabled);
        v("EventsInLive", r.EventsInLive);
        v("AutoRebroadcastEnabled", r.AutoRebroadcastEnabled);
        v("PlaySpotsDuringRebroadcast", r.PlaySpotsDuringRebroadcast);
        v("RebroadcastSpotsOn", r.RebroadcastSpotsOn);
        v("RebroadcastSourceIndex", r.RebroadcastSourceIndex);
        v("RebroadcastSourceType", r.RebroadcastSourceType);
        v("RebroadcastDevice", r.RebroadcastDevice);
        v("RebroadcastStartTime", r.RebroadcastStartTime);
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
        v("SecurityEnabled", r.SecurityEnabled);
        v("LocalStationName", r.LocalStationName);
        v("VoiceTracksFolder", r.VoiceTracksFolder);
        v("SongBlockMinutes", r.SongBlockMinutes);
        v("ArtistBlockMinutes", r.ArtistBlockMinutes);
        v("OpenedByStudio", r.OpenedByStudio);
        v("DeleteJingleAfterForcedClock", r.DeleteJingleAfterForcedClock);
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
bool LoadProperties();
// Writes the three records and the values beside them; stops at the first failure, shown as
// "Brivon Error In Loading", and returns false.
bool SaveProperties();
// Puts the defaults in place and saves.
bool SetDefaultProperties();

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

// The default internet stream of the rebroadcast sources.
inline constexpr const char* kDefaultStreamURL = "http://somafm.com/groovesalad.pls";
inline constexpr const char* kDefaultStreamTitle = "SomaFM Groove Salad";

// Record bytes. A read fills the record from the bytes; a field the bytes no longer hold keeps
// the value it had, and the result tells how far the bytes went.
struct RecordReadResult {
    int fieldsRead = 0;
    int fieldCount = 0;
    bool complete() const { return fieldsRead == fieldCount; }
};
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
