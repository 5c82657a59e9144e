-- Main station database: songs, artists, song classifications, song broadcasts.

-- fldFadePOS holds the fade mode 0-3 chosen in the cue editor, never seconds.
-- fldNoRDS is 1/0; any non-zero value counts as set.
CREATE TABLE snDatabase (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldArtistCode INTEGER,
    fldARTISTNAME TEXT COLLATE NOCASE,
    fldTitle TEXT COLLATE NOCASE,
    fldCat1a INTEGER DEFAULT 0,
    fldCat1b INTEGER DEFAULT 0,
    fldCat1c INTEGER DEFAULT 0,
    fldCat2 INTEGER DEFAULT 0,
    fldCat3 INTEGER DEFAULT 0,
    fldVocalPresent INTEGER DEFAULT 0,
    fldYear INTEGER DEFAULT 0,
    fldBeatsPerMinute REAL DEFAULT 0,
    fldPriority INTEGER DEFAULT 0,
    fldProperties TEXT COLLATE NOCASE DEFAULT '',
    fldEnabled INTEGER DEFAULT -1,
    fldEnabledAuto INTEGER DEFAULT -1,
    fldNoRDS INTEGER DEFAULT 0,
    fldAlbum TEXT COLLATE NOCASE,
    fldSongWriter TEXT COLLATE NOCASE,
    fldComposer TEXT COLLATE NOCASE,
    fldCDKey TEXT COLLATE NOCASE,
    fldBarCode TEXT COLLATE NOCASE,
    fldLabel TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE,
    fldDiduzudovoCode TEXT COLLATE NOCASE,
    fldReleaseDate REAL,
    fldFilename TEXT COLLATE NOCASE,
    fldDuration REAL,
    fldStartPOS REAL,
    fldIntroPos REAL,
    fldMixPos REAL,
    fldFadePOS REAL,
    fldFadeDUR REAL,
    fldVolume INTEGER,
    fldLeastBroadcast REAL DEFAULT 0,
    fldTimeSlots TEXT COLLATE NOCASE,
    fldLinkedSongs TEXT COLLATE NOCASE,
    fldLastBroadcast REAL,
    -- A new song is free to play (1900-01-01): the rest rule compares these, and a song
    -- without one would be chosen only once every song is resting.
    fldNextAvailable REAL DEFAULT 2,
    fldVoteCount INTEGER DEFAULT 0,
    fldPLNextAvailable REAL DEFAULT 2,
    fldPLVoteCount INTEGER DEFAULT 0,
    fldEntryDate REAL,
    fldBroadcastsDate REAL,
    fldCodeString TEXT COLLATE NOCASE
);
CREATE INDEX idx_snDatabase_fldArtistCode ON snDatabase (fldArtistCode);
CREATE INDEX idx_snDatabase_fldDiduzudovoCode ON snDatabase (fldDiduzudovoCode);
CREATE INDEX idx_snDatabase_fldFilename ON snDatabase (fldFilename);
CREATE INDEX idx_snDatabase_Artist_Title ON snDatabase (fldARTISTNAME, fldTitle);
-- The lists' sort by title: a page or a row's place in that order reads the index, not a sort.
CREATE INDEX idx_snDatabase_Title ON snDatabase (fldTitle);
-- The songs list of every enabled song (the songs index with no search): its rows, in its order,
-- with what its view and conditions read, so that its count and a song's place in it read this
-- index alone. The list's conditions are the index's own, as the list states them.
CREATE INDEX idx_snDatabase_SongsList ON snDatabase (fldARTISTNAME, fldTitle, AUID, fldArtistCode,
    fldEnabled, fldAlbum)
    WHERE fldEnabled <> 0 AND (fldTitle IS NOT NULL OR fldARTISTNAME IS NOT NULL OR
                               fldAlbum IS NOT NULL);

-- The songs outside the lists of enabled songs (not "fldEnabled <> 0"; few, as a rule), with the
-- flag its condition reads: a search counts its songs from the search index less these, without
-- reading the songs themselves.
CREATE INDEX idx_snDatabase_Disabled ON snDatabase (AUID, fldEnabled)
    WHERE fldEnabled = 0 OR fldEnabled IS NULL;

-- fldF1 lists linked artists, each key followed by "|" ("12|7|").
CREATE TABLE snArtists (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldName TEXT COLLATE NOCASE,
    fldSurname TEXT COLLATE NOCASE,
    fldBirthDate REAL,
    fldBornAt TEXT COLLATE NOCASE,
    fldHistory TEXT COLLATE NOCASE,
    fldArtistType INTEGER,
    fldComments TEXT COLLATE NOCASE,
    fldF1 TEXT COLLATE NOCASE
);
CREATE INDEX idx_snArtists_Name ON snArtists (fldName, fldSurname);

-- The fallback artist of songs without a known artist.
INSERT INTO snArtists (fldName) VALUES ('No Artist');

-- The classification editor chooses its own keys; rows added without a key get one from the
-- database. AUID 0 is "Not Entered", the value of a song with nothing chosen.
CREATE TABLE snCat1 (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldMusicType TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE,
    fldColor INTEGER
);
CREATE INDEX idx_snCat1_fldMusicType ON snCat1 (fldMusicType);

CREATE TABLE snCat2 (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldMusicType TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE
);
CREATE INDEX idx_snCat2_fldMusicType ON snCat2 (fldMusicType);

CREATE TABLE snCat3 (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldMusicType TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE
);
CREATE INDEX idx_snCat3_fldMusicType ON snCat3 (fldMusicType);

CREATE TABLE snVocalPresent (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldVocalPresent TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE
);
CREATE INDEX idx_snVocalPresent_fldVocalPresent ON snVocalPresent (fldVocalPresent);

-- Songs carry properties by name, so a name never holds "|".
CREATE TABLE snProperties (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldPropertyName TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE
);
CREATE INDEX idx_snProperties_fldPropertyName ON snProperties (fldPropertyName);

INSERT INTO snCat1 (AUID, fldMusicType) VALUES
    (0, 'Not Entered'), (5, 'Hot Current'), (15, 'Current 1'), (20, 'Current 2'), (25, 'Current 3'),
    (30, 'Re-Current'), (35, 'Oldies 1'), (40, 'Oldies 2'), (45, 'Oldies 3'), (50, 'Classic');
INSERT INTO snCat2 (AUID, fldMusicType) VALUES
    (0, 'Not Entered'), (5, 'Pop'), (15, 'Rock'), (20, 'Slow'), (25, 'Dance'), (30, 'RnB'),
    (35, 'Hip Hop'), (40, 'Jazz'), (45, 'Classic');
INSERT INTO snCat3 (AUID, fldMusicType) VALUES
    (0, 'Not Entered'), (5, 'Soft'), (15, 'Medium'), (20, 'Hard');
INSERT INTO snVocalPresent (AUID, fldVocalPresent) VALUES
    (0, 'Not Entered'), (5, 'Male'), (15, 'Female'), (20, 'Duet'), (25, 'Group');

-- No key column: nothing reads or writes one.
CREATE TABLE snMusicBroadcasts (
    SongID INTEGER,
    fldDateTime REAL,
    fldPlaylistID INTEGER,
    fldInternalUse INTEGER DEFAULT 0
);
CREATE INDEX idx_snMusicBroadcasts_Song ON snMusicBroadcasts (SongID, fldDateTime);
CREATE INDEX idx_snMusicBroadcasts_fldPlaylistID ON snMusicBroadcasts (fldPlaylistID);
CREATE INDEX idx_snMusicBroadcasts_fldDateTime ON snMusicBroadcasts (fldDateTime);
