-- Main station database: problems, self-ping, stitcher, users, folder presets, time-slot presets.

CREATE TABLE tblErrors (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldCount INTEGER,
    fldErrorTime REAL,
    fldErrorTitle TEXT COLLATE NOCASE,
    fldErrorDescription TEXT COLLATE NOCASE,
    -- Any 16-bit priority a caller passes is stored unchanged.
    fldErrorPriority INTEGER
);
CREATE INDEX idx_tblErrors_fldCount ON tblErrors (fldCount);

CREATE TABLE Global_Messages (
    MessageString TEXT COLLATE NOCASE,
    TimeStamp REAL,
    ExpirationOfMessage REAL,
    "From" TEXT COLLATE NOCASE,
    "To" TEXT COLLATE NOCASE
);
CREATE INDEX idx_Global_Messages_MessageString ON Global_Messages (MessageString);

-- fldLastBroadcast NULL means never played, which sorts first.
CREATE TABLE Stitcher_Beds (
    fldStitcherType INTEGER,
    fldFilename TEXT COLLATE NOCASE,
    fldGapStartPos REAL,
    fldGapEndPos REAL,
    fldMixPos REAL,
    fldMustHaveClosingStinger INTEGER,
    fldLastBroadcast REAL
);
CREATE INDEX idx_Stitcher_Beds_Type ON Stitcher_Beds (fldStitcherType, fldLastBroadcast);

CREATE TABLE Stitcher_SongVocals (
    fldType INTEGER,
    fldFilename TEXT COLLATE NOCASE,
    fldLastBroadcast REAL
);
CREATE INDEX idx_Stitcher_SongVocals_Type ON Stitcher_SongVocals (fldType, fldLastBroadcast);

-- An account added with only a name and a password is no administrator, holds no rights
-- and has no session limit. fldPassword holds a salted hash; other values are legacy plain text.
CREATE TABLE tblSecurityUsers (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldUserName TEXT COLLATE NOCASE,
    fldPassword TEXT COLLATE NOCASE,
    fldAdministrator INTEGER DEFAULT 0,
    fldCodeString TEXT COLLATE NOCASE DEFAULT '',
    fldMaxSessionTime INTEGER DEFAULT 0
);
CREATE INDEX idx_tblSecurityUsers_fldUserName ON tblSecurityUsers (fldUserName);

-- fldBrivonSection is the program section + 10 (songs = 11). Rows added by the studio's
-- folder-preset window leave it empty, so the new-songs wizard does not offer them.
CREATE TABLE tblAudioFilePresets (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldFolderCaption TEXT COLLATE NOCASE,
    fldFolderRoot TEXT COLLATE NOCASE,
    fldBrivonSection INTEGER
);
CREATE INDEX idx_tblAudioFilePresets_Section ON tblAudioFilePresets (fldBrivonSection, fldFolderCaption);

CREATE TABLE TimeSlots_Presets (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldTitle TEXT COLLATE NOCASE,
    fldData TEXT COLLATE NOCASE
);
