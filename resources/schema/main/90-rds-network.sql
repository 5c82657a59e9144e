-- Main station database: RDS letter replacements, rebroadcast schedule, saved web addresses.

-- An empty FLDTOLETTER removes the letters; NULL means missing.
CREATE TABLE tblRDSReplacements (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    FLDFROMLETTER TEXT COLLATE NOCASE,
    FLDTOLETTER TEXT COLLATE NOCASE
);

-- fldTimeDayStart lies in the reference week Sunday 1900-01-07 (8.0) to Saturday 1900-01-13.
-- fldCardNo: 0-2 line input 1-3, 3 the internet stream. fldDuration is in seconds.
CREATE TABLE Rebroadcast_ScheduleV2 (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldTimeDayStart REAL,
    fldDuration REAL,
    fldCardNo INTEGER,
    fldSpotsOn INTEGER,
    fldRebroadcastText TEXT COLLATE NOCASE
);
CREATE INDEX idx_Rebroadcast_ScheduleV2_Start ON Rebroadcast_ScheduleV2 (fldTimeDayStart);

-- The older rebroadcast schedule: only ever emptied; no columns of its own are known.
CREATE TABLE Rebroadcast_Schedule (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT
);

-- No key: rows are rewritten whole and read back in stored order.
CREATE TABLE URL_HISTORY (
    FLDURLALIAS TEXT COLLATE NOCASE,
    FLDURL TEXT COLLATE NOCASE
);
