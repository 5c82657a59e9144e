-- Main station database: clocks, day plans and forced clocks.

-- Column order is fixed: a grid binds these columns by position.
-- ClockID is a 32-bit key.
CREATE TABLE Clocks_Names (
    ClockID INTEGER PRIMARY KEY AUTOINCREMENT,
    ClockTitle TEXT COLLATE NOCASE,
    Comments TEXT COLLATE NOCASE,
    ClockPlaysEvents INTEGER
);
CREATE INDEX idx_Clocks_Names_ClockTitle ON Clocks_Names (ClockTitle);

-- fldStartTime/fldEndTime: minutes from the clock start; NULL = no mark.
-- fldEntryType: 1 jingle, 2 spot, 3 sweeper or voice track, 4 song, 5 event.
CREATE TABLE Clocks_Schedule (
    fldClockRefNumber INTEGER,
    fldPosition INTEGER,
    fldStartTime INTEGER,
    fldEndTime INTEGER,
    fldCaption TEXT COLLATE NOCASE,
    fldEntryType INTEGER,
    fldFilterString TEXT COLLATE NOCASE
);
CREATE INDEX idx_Clocks_Schedule_Clock ON Clocks_Schedule (fldClockRefNumber, fldPosition);

-- DayRef 1..7 = Sunday..Saturday with DateRef 0 for weekday plans; DayRef 0 with the date for
-- special-date plans. TimeEnd is inclusive.
CREATE TABLE Blocks_Schedule (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    position INTEGER,
    title TEXT COLLATE NOCASE,
    TimeStart REAL,
    TimeEnd REAL,
    DayRef INTEGER,
    DateRef REAL,
    EntryType INTEGER,
    FilterString TEXT COLLATE NOCASE
);
CREATE INDEX idx_Blocks_Schedule_Date ON Blocks_Schedule (DateRef, TimeStart);
CREATE INDEX idx_Blocks_Schedule_Day ON Blocks_Schedule (DayRef, TimeStart);

-- At most one row per date.
CREATE TABLE Blocks_SpecialDates (
    fldDateApplied REAL UNIQUE,
    fldDisplayedDate TEXT COLLATE NOCASE
);

-- Only ever emptied and copied whole; no columns of its own are known.
CREATE TABLE Blocks_Presets (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT
);

-- Columns 1, 2, 5, 6 and 9 are addressed by position. An expiry on or after 2100-01-01 means never.
CREATE TABLE tblForceClocks_Names (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldForceClockTitle TEXT COLLATE NOCASE,
    fldForceClockReference INTEGER,
    fldEnabled INTEGER DEFAULT 0,
    fldStartDate REAL,
    fldExpireDate REAL,
    fldComments TEXT COLLATE NOCASE,
    fldPreset INTEGER DEFAULT 0,
    fldBrivonDescription TEXT COLLATE NOCASE
);
CREATE INDEX idx_tblForceClocks_Names_Reference ON tblForceClocks_Names (fldForceClockReference);
CREATE INDEX idx_tblForceClocks_Names_Preset ON tblForceClocks_Names (fldPreset, fldEnabled);
CREATE INDEX idx_tblForceClocks_Names_Title ON tblForceClocks_Names (fldForceClockTitle);

-- fldDayOfWeek: 0 = Monday ... 6 = Sunday.
CREATE TABLE tblForceClocks_Times (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldRefForceClock INTEGER,
    fldDayOfWeek INTEGER,
    fldTimeOfDay REAL,
    fldPriority INTEGER,
    fldBeforeAdBreak INTEGER DEFAULT 0
);
CREATE INDEX idx_tblForceClocks_Times_Ref ON tblForceClocks_Times (fldRefForceClock);
CREATE INDEX idx_tblForceClocks_Times_Day ON tblForceClocks_Times (fldDayOfWeek, fldTimeOfDay);

-- The scheduler reads the songs in rotation order (next-available time, or last broadcast) and
-- stops after the first pack: these let it read only that pack. The category columns after the
-- order let a pick pass over songs of other categories without reading their rows
-- (src/data/RotationIndexes.h holds the same definitions).
CREATE INDEX idx_snDatabase_fldNextAvailable ON snDatabase (fldNextAvailable, AUID, fldCat1a, fldCat1b, fldCat1c, fldCat2, fldCat3);
CREATE INDEX idx_snDatabase_fldPLNextAvailable ON snDatabase (fldPLNextAvailable, AUID, fldCat1a, fldCat1b, fldCat1c, fldCat2, fldCat3);
CREATE INDEX idx_snDatabase_fldLastBroadcast ON snDatabase (fldLastBroadcast, AUID, fldCat1a, fldCat1b, fldCat1c, fldCat2, fldCat3);
