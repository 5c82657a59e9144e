-- Main station database: the saved queries, read like tables.

-- One row per song: all its columns, its tempo also as BPM, and its artist's name and surname.
-- fldARTISTNAME is the song's own copy of the artist's display name, so it stays writable.
CREATE VIEW AllSongs AS
    SELECT s.*, s.fldBeatsPerMinute AS BPM, a.fldName AS fldName, a.fldSurname AS fldSurname
    FROM snDatabase s
    LEFT JOIN snArtists a ON a.AUID = s.fldArtistCode;

-- Edits through the songs grid land in snDatabase; a change of BPM is a change of fldBeatsPerMinute.
CREATE TRIGGER AllSongs_Update INSTEAD OF UPDATE ON AllSongs
BEGIN
    UPDATE snDatabase SET
        fldArtistCode = NEW.fldArtistCode,
        fldARTISTNAME = NEW.fldARTISTNAME,
        fldTitle = NEW.fldTitle,
        fldCat1a = NEW.fldCat1a,
        fldCat1b = NEW.fldCat1b,
        fldCat1c = NEW.fldCat1c,
        fldCat2 = NEW.fldCat2,
        fldCat3 = NEW.fldCat3,
        fldVocalPresent = NEW.fldVocalPresent,
        fldYear = NEW.fldYear,
        fldPriority = NEW.fldPriority,
        fldProperties = NEW.fldProperties,
        fldEnabled = NEW.fldEnabled,
        fldEnabledAuto = NEW.fldEnabledAuto,
        fldNoRDS = NEW.fldNoRDS,
        fldAlbum = NEW.fldAlbum,
        fldSongWriter = NEW.fldSongWriter,
        fldComposer = NEW.fldComposer,
        fldCDKey = NEW.fldCDKey,
        fldBarCode = NEW.fldBarCode,
        fldLabel = NEW.fldLabel,
        fldComments = NEW.fldComments,
        fldDiduzudovoCode = NEW.fldDiduzudovoCode,
        fldReleaseDate = NEW.fldReleaseDate,
        fldFilename = NEW.fldFilename,
        fldDuration = NEW.fldDuration,
        fldStartPOS = NEW.fldStartPOS,
        fldIntroPos = NEW.fldIntroPos,
        fldMixPos = NEW.fldMixPos,
        fldFadePOS = NEW.fldFadePOS,
        fldFadeDUR = NEW.fldFadeDUR,
        fldVolume = NEW.fldVolume,
        fldLeastBroadcast = NEW.fldLeastBroadcast,
        fldTimeSlots = NEW.fldTimeSlots,
        fldLinkedSongs = NEW.fldLinkedSongs,
        fldLastBroadcast = NEW.fldLastBroadcast,
        fldNextAvailable = NEW.fldNextAvailable,
        fldVoteCount = NEW.fldVoteCount,
        fldPLNextAvailable = NEW.fldPLNextAvailable,
        fldPLVoteCount = NEW.fldPLVoteCount,
        fldEntryDate = NEW.fldEntryDate,
        fldBroadcastsDate = NEW.fldBroadcastsDate,
        fldCodeString = NEW.fldCodeString,
        fldBeatsPerMinute = CASE WHEN NEW.BPM IS NOT OLD.BPM THEN NEW.BPM ELSE NEW.fldBeatsPerMinute END
    WHERE AUID = OLD.AUID;
END;

CREATE TRIGGER AllSongs_Delete INSTEAD OF DELETE ON AllSongs
BEGIN
    DELETE FROM snDatabase WHERE AUID = OLD.AUID;
END;

-- One row per programming row with its campaign, file and the campaign's activity.
CREATE VIEW CommercialTimes AS
    SELECT t.AUID AS AUID, t.ComID AS ComID, t.TimeRef AS TimeRef, t.DateRef AS DateRef,
           t.FileID AS FileID, t.PriorityRef AS PriorityRef, t.IfBroadcasted AS IfBroadcasted,
           t.fldDiduzudovoPriority AS fldDiduzudovoPriority,
           l.fldTitle AS fldTitle, l.fldOccupation AS fldOccupation,
           l.fldBroadcastBasis AS fldBroadcastBasis, l.fldOrder AS fldOrder,
           l.fldCategory AS fldCategory, l.fldStarts AS fldStarts, l.fldExpires AS fldExpires,
           l.fldStatus AS fldStatus,
           f.fldAlias AS fldAlias, f.fldDuration AS fldDuration,
           o.fldActivityConflicts AS fldActivityConflicts
    FROM Com_ComTimes t
    LEFT JOIN Com_List l ON l.AUID = t.ComID
    LEFT JOIN Com_Files f ON f.AUID = t.FileID
    LEFT JOIN Com_Occupations o ON o.AUID = l.fldOccupation;

-- One row per campaign, columns in the order the commercials index reads them.
CREATE VIEW CommercialIndex AS
    SELECT l.AUID AS AUID, l.fldTitle AS fldTitle, c.fldClientCompanyName AS fldClientCompanyName,
           a.fldCompanyName AS fldCompanyName, l.fldStarts AS fldStarts, l.fldExpires AS fldExpires,
           l.fldComments AS fldComments, l.fldComType AS fldComType,
           k.fldSpotCategory AS fldSpotCategory, l.fldStatus AS fldStatus,
           l.fldIndexDisplayTimes AS fldIndexDisplayTimes
    FROM Com_List l
    LEFT JOIN Com_Clients c ON c.AUID = l.fldClientRef
    LEFT JOIN Com_AddCompanies a ON a.AUID = l.fldAddCompanyRef
    LEFT JOIN Com_Categories k ON k.AUID = l.fldCategory;

-- The campaign's own columns are writable through the index (expire now writes fldExpires and fldStatus).
CREATE TRIGGER CommercialIndex_Update INSTEAD OF UPDATE ON CommercialIndex
BEGIN
    UPDATE Com_List SET
        fldTitle = NEW.fldTitle,
        fldStarts = NEW.fldStarts,
        fldExpires = NEW.fldExpires,
        fldComments = NEW.fldComments,
        fldComType = NEW.fldComType,
        fldStatus = NEW.fldStatus,
        fldIndexDisplayTimes = NEW.fldIndexDisplayTimes
    WHERE AUID = OLD.AUID;
END;

-- One row per campaign file. Read only.
CREATE VIEW CommercialFiles AS
    SELECT f.AUID AS AUID, f.fldReferencedCom AS ComID, f.fldAlias AS fldAlias,
           f.fldFilename AS fldFilename, f.fldDuration AS fldDuration,
           l.fldTitle AS fldTitle, l.fldAddCompanyRef AS fldAddCompanyRef,
           l.fldExpires AS fldExpires, l.fldStatus AS fldStatus,
           l.fldBroadcastBasis AS fldBroadcastBasis,
           k.fldSpotCategory AS fldSpotCategory, o.fldOccupationName AS fldOccupationName
    FROM Com_Files f
    LEFT JOIN Com_List l ON l.AUID = f.fldReferencedCom
    LEFT JOIN Com_Categories k ON k.AUID = l.fldCategory
    LEFT JOIN Com_Occupations o ON o.AUID = l.fldOccupation;

-- The spot reports select by campaign: AD_ID is the campaign of the played file, FILE_ID the file.
CREATE VIEW SPOTS_LOG AS
    SELECT f.fldReferencedCom AS AD_ID, s.fldSpotFileRef AS FILE_ID,
           s.fldActualPlayTime AS fldActualPlayTime
    FROM Com_SpotLog s
    LEFT JOIN Com_Files f ON f.AUID = s.fldSpotFileRef;

-- One row per forced-clock time with its forced clock; the time row's key is TimeID.
CREATE VIEW ForceClocks_Query AS
    SELECT t.ID AS TimeID, t.fldRefForceClock AS fldRefForceClock, t.fldDayOfWeek AS fldDayOfWeek,
           t.fldTimeOfDay AS fldTimeOfDay, t.fldPriority AS fldPriority,
           t.fldBeforeAdBreak AS fldBeforeAdBreak,
           n.fldForceClockTitle AS fldForceClockTitle,
           n.fldForceClockReference AS fldForceClockReference, n.fldEnabled AS fldEnabled,
           n.fldStartDate AS fldStartDate, n.fldExpireDate AS fldExpireDate,
           n.fldPreset AS fldPreset, n.fldBrivonDescription AS fldBrivonDescription
    FROM tblForceClocks_Times t
    JOIN tblForceClocks_Names n ON n.ID = t.fldRefForceClock;

-- One row per play time of a stored playlist; both keys keep their table-qualified names.
CREATE VIEW Playlists_Programming AS
    SELECT d.AUID AS "Playlists_DateTimes.AUID", d.OrigAUID AS OrigAUID,
           d.fldDateTime AS fldDateTime, d.fldRandom AS fldRandom,
           d.fldIfInserted AS fldIfInserted, d.fldInfo AS fldInfo,
           p.AUID AS "Playlists_Titles.AUID", p.fldTitle AS fldTitle,
           p.fldTotalTime AS fldTotalTime
    FROM Playlists_DateTimes d
    JOIN Playlists_Titles p ON p.AUID = d.OrigAUID;
