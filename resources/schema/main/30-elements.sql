-- Main station database: jingles, sweepers, voice tracks and events, with their categories.

-- fldElementType: 2 jingle, 6 sweeper, 8 voice track, 10 event.
-- fldProperties holds category names ("|A|B|") for jingles, sweepers and events, and the
-- plain voice name for voice tracks. fldFadePOS holds the fade mode 0-3, never seconds.
CREATE TABLE Elements_List (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldElementType INTEGER,
    fldTitle TEXT COLLATE NOCASE,
    fldAuthor TEXT COLLATE NOCASE,
    fldDiduzudovoCode TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE,
    fldCodeString TEXT COLLATE NOCASE,
    fldProperties TEXT COLLATE NOCASE,
    fldGenCategory INTEGER,
    fldStatus INTEGER,
    fldFilename TEXT COLLATE NOCASE,
    fldStartPOS REAL,
    fldIntroPos REAL,
    fldMixPos REAL,
    fldDuration REAL,
    fldFadePOS REAL,
    fldFadeDUR REAL,
    fldVolume INTEGER,
    fldVariedDuration INTEGER DEFAULT 0,
    fldAlreadySelected INTEGER DEFAULT 0,
    fldLastBroadcast REAL,
    fldRDSText TEXT COLLATE NOCASE,
    fldStartDate REAL,
    fldExpiryDate REAL
);
CREATE INDEX idx_Elements_List_Type ON Elements_List (fldElementType, fldStatus);
CREATE INDEX idx_Elements_List_fldDiduzudovoCode ON Elements_List (fldDiduzudovoCode);
CREATE INDEX idx_Elements_List_fldFilename ON Elements_List (fldFilename);
CREATE INDEX idx_Elements_List_fldGenCategory ON Elements_List (fldElementType, fldGenCategory);

-- Category names never hold "|". The "Not Entered" row (AUID 0) is never listed.
CREATE TABLE Elements_Jingles_Categories (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldCategoryName TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE
);
CREATE INDEX idx_Elements_Jingles_Categories_Name ON Elements_Jingles_Categories (fldCategoryName);

CREATE TABLE Elements_Sweepers_Categories (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldCategory TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE
);
CREATE INDEX idx_Elements_Sweepers_Categories_Name ON Elements_Sweepers_Categories (fldCategory);

-- A voice's name is also the name of its folder of voice tracks.
CREATE TABLE Elements_VTracks_Voices (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldVoiceName TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE
);
CREATE INDEX idx_Elements_VTracks_Voices_Name ON Elements_VTracks_Voices (fldVoiceName);

CREATE TABLE Elements_Events_Categories (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldCategoryName TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE
);
CREATE INDEX idx_Elements_Events_Categories_Name ON Elements_Events_Categories (fldCategoryName);

-- Shipped: "Not Entered" in each table and "Main Voice". The longer category lists are written
-- only by a reset that restores the default categories.
INSERT INTO Elements_Jingles_Categories (AUID, fldCategoryName) VALUES (0, 'Not Entered');
INSERT INTO Elements_Sweepers_Categories (AUID, fldCategory) VALUES (0, 'Not Entered');
INSERT INTO Elements_VTracks_Voices (AUID, fldVoiceName) VALUES (0, 'Not Entered');
INSERT INTO Elements_VTracks_Voices (fldVoiceName) VALUES ('Main Voice');
INSERT INTO Elements_Events_Categories (AUID, fldCategoryName) VALUES (0, 'Not Entered');
