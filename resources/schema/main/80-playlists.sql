-- Main station database: stored playlists, their items and their play times.

-- fldCreated holds the date and the time of creation.
-- fldAutomated is 1/0 (made by a program / by hand); any non-zero value counts as true.
-- ANAGNORISI keeps the old playlist number of an imported playlist.
CREATE TABLE Playlists_Titles (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldTitle TEXT COLLATE NOCASE,
    fldAdminName TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE,
    fldCreated REAL,
    fldTotalTime TEXT COLLATE NOCASE,
    fldDescription TEXT COLLATE NOCASE,
    fldAutomated INTEGER DEFAULT 0,
    ANAGNORISI INTEGER
);
CREATE INDEX idx_Playlists_Titles_fldTitle ON Playlists_Titles (fldTitle);
CREATE INDEX idx_Playlists_Titles_ANAGNORISI ON Playlists_Titles (ANAGNORISI);

-- fldTrackIndex is the item kind; fldTrackAUID 0 is a plain file named by fldExternalFilename.
-- fldFadePOS holds the fade mode 0-3, never seconds.
CREATE TABLE Playlists_Data (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldPlaylistAUID INTEGER,
    fldPlaylistOrder INTEGER,
    fldTrackAUID INTEGER,
    fldTrackIndex INTEGER,
    fldStartPOS REAL,
    fldIntroPos REAL,
    fldMixPos REAL,
    fldSweeperTimePos REAL,
    fldFadePOS REAL,
    fldFadeDUR REAL,
    fldDuration REAL,
    fldCodeString TEXT COLLATE NOCASE DEFAULT '',
    fldExternalFilename TEXT COLLATE NOCASE,
    fldRandomOrder INTEGER DEFAULT 0
);
CREATE INDEX idx_Playlists_Data_Order ON Playlists_Data (fldPlaylistAUID, fldPlaylistOrder);
CREATE INDEX idx_Playlists_Data_Track ON Playlists_Data (fldTrackIndex, fldTrackAUID);

-- A new play time must come out not yet inserted and in stored order.
CREATE TABLE Playlists_DateTimes (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    OrigAUID INTEGER,
    fldDateTime REAL,
    fldRandom INTEGER DEFAULT 0,
    fldIfInserted INTEGER DEFAULT 0,
    fldInfo TEXT COLLATE NOCASE,
    fldDateTimeEnd REAL,
    fldImmediate INTEGER DEFAULT 0,
    fldLeaveOldPlay INTEGER DEFAULT 0
);
CREATE INDEX idx_Playlists_DateTimes_OrigAUID ON Playlists_DateTimes (OrigAUID);
CREATE INDEX idx_Playlists_DateTimes_Pending ON Playlists_DateTimes (fldIfInserted, fldDateTime);
