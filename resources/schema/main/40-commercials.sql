-- Main station database: commercial campaigns, their files, programming, breaks and lookups.
-- References between these tables are plain keys: nothing cascades.

-- fldExpires on or after 2100-01-01 means never; the never choice stores 9999-12-31.
CREATE TABLE Com_List (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldTitle TEXT COLLATE NOCASE,
    fldClientRef INTEGER,
    fldAddCompanyRef INTEGER,
    fldMediaShopRef INTEGER,
    fldStarts REAL,
    fldExpires REAL,
    fldStatus INTEGER,
    fldBroadcastBasis INTEGER,
    fldOrder INTEGER,
    fldLastBroatcastFile INTEGER DEFAULT 0,
    fldCategory INTEGER,
    fldOccupation INTEGER,
    fldComments TEXT COLLATE NOCASE,
    fldRefCode TEXT COLLATE NOCASE,
    fldAgreementCost REAL,
    fldNumberOfSpots INTEGER,
    fldComType INTEGER,
    fldIndexDisplayTimes TEXT COLLATE NOCASE
);
CREATE INDEX idx_Com_List_fldStatus ON Com_List (fldStatus);
CREATE INDEX idx_Com_List_fldTitle ON Com_List (fldTitle);

-- A spot file has no intro point. fldFadePOS holds the fade mode 0-3, never seconds.
-- fldVariedTime is written 1/0; any non-zero value counts as set.
CREATE TABLE Com_Files (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldReferencedCom INTEGER,
    fldComTitle TEXT COLLATE NOCASE,
    fldAlias TEXT COLLATE NOCASE,
    fldFilename TEXT COLLATE NOCASE,
    fldDuration REAL,
    fldStartPOS REAL,
    fldMixPos REAL,
    fldFadePOS REAL,
    fldFadeDUR REAL,
    fldVolume INTEGER,
    fldVariedTime INTEGER,
    fldRDSText TEXT COLLATE NOCASE,
    fldDiduzudovoCode TEXT COLLATE NOCASE,
    fldCodeString TEXT COLLATE NOCASE
);
CREATE INDEX idx_Com_Files_fldReferencedCom ON Com_Files (fldReferencedCom);
CREATE INDEX idx_Com_Files_fldDiduzudovoCode ON Com_Files (fldDiduzudovoCode);

-- Weekly campaigns store a weekday as a fixed date: Monday 1900-01-02 (3.0) to Saturday 1900-01-07 (8.0).
-- Sunday is stored as 1900-01-08 (9.0); rows of 1900-01-01 also read as Sunday.
-- PriorityRef is a Com_Priorities.fldPriority number, not a key.
CREATE TABLE Com_ComTimes (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    ComID INTEGER,
    FileID INTEGER,
    TimeRef INTEGER,
    DateRef REAL,
    DayRef INTEGER,
    PriorityRef INTEGER,
    IfBroadcasted INTEGER DEFAULT 0,
    fldEnabled INTEGER DEFAULT 0,
    fldDiduzudovoPriority INTEGER
);
CREATE INDEX idx_Com_ComTimes_Time ON Com_ComTimes (TimeRef, DateRef);
CREATE INDEX idx_Com_ComTimes_ComID ON Com_ComTimes (ComID);
CREATE INDEX idx_Com_ComTimes_FileID ON Com_ComTimes (FileID);

-- fldComBreak is a time of day on day 0 (n/48 for the half hours), never text.
-- fldStartImmediatelly left empty counts as False.
CREATE TABLE Com_BreakReference (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldComBreak REAL,
    fldStartImmediatelly INTEGER,
    fldPacketPosition INTEGER
);
CREATE INDEX idx_Com_BreakReference_fldComBreak ON Com_BreakReference (fldComBreak);

-- fldHourID: 0 or empty ordinary, 1 TimeBase, 2 Diduzudovo, 3 Optional.
CREATE TABLE Com_Priorities (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldPriority INTEGER UNIQUE,
    fldPriorityTitle TEXT COLLATE NOCASE,
    fldHourID INTEGER
);

CREATE TABLE Com_Categories (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldSpotCategory TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE,
    fldDefault INTEGER DEFAULT 0
);
CREATE INDEX idx_Com_Categories_fldSpotCategory ON Com_Categories (fldSpotCategory);

CREATE TABLE Com_Occupations (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldOccupationName TEXT COLLATE NOCASE,
    fldActivityConflicts INTEGER,
    fldDefault INTEGER DEFAULT 0
);
CREATE INDEX idx_Com_Occupations_fldOccupationName ON Com_Occupations (fldOccupationName);

-- fldCCNumber is kept in protected form; an unprotected value of older data is still read.
CREATE TABLE Com_Clients (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldClientCompanyName TEXT COLLATE NOCASE,
    fldReferenceName TEXT COLLATE NOCASE,
    fldName TEXT COLLATE NOCASE,
    fldSurname TEXT COLLATE NOCASE,
    fldBusiness TEXT COLLATE NOCASE,
    fldAddress TEXT COLLATE NOCASE,
    fldCity TEXT COLLATE NOCASE,
    fldZipCode TEXT COLLATE NOCASE,
    fldState TEXT COLLATE NOCASE,
    fldPhone1 TEXT COLLATE NOCASE,
    fldPhone2 TEXT COLLATE NOCASE,
    fldFax TEXT COLLATE NOCASE,
    "fldE-Mail" TEXT COLLATE NOCASE,
    fldWebSite TEXT COLLATE NOCASE,
    fldComments TEXT COLLATE NOCASE,
    fldMoneyOwn TEXT COLLATE NOCASE,
    fldPayment TEXT COLLATE NOCASE,
    fldRefBank TEXT COLLATE NOCASE,
    fldRefCode TEXT COLLATE NOCASE,
    fldTaxNo TEXT COLLATE NOCASE,
    fldVATNo TEXT COLLATE NOCASE,
    fldTaxOffice TEXT COLLATE NOCASE,
    fldCCNumber TEXT COLLATE NOCASE,
    fldCreditCardExp TEXT COLLATE NOCASE,
    fldDefault INTEGER DEFAULT 0
);
CREATE INDEX idx_Com_Clients_fldClientCompanyName ON Com_Clients (fldClientCompanyName);

-- Advertising companies, also used as media shops.
CREATE TABLE Com_AddCompanies (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldCompanyName TEXT COLLATE NOCASE,
    fldRefName1 TEXT COLLATE NOCASE,
    fldRefName2 TEXT COLLATE NOCASE,
    fldAddress TEXT COLLATE NOCASE,
    fldCity TEXT COLLATE NOCASE,
    fldZipCode TEXT COLLATE NOCASE,
    fldPhone1 TEXT COLLATE NOCASE,
    fldPhone2 TEXT COLLATE NOCASE,
    fldFax TEXT COLLATE NOCASE,
    "fldE-Mail" TEXT COLLATE NOCASE,
    fldWeb TEXT COLLATE NOCASE,
    fldPayment TEXT COLLATE NOCASE,
    fldPercentOfPayment TEXT COLLATE NOCASE,
    fldTaxNo TEXT COLLATE NOCASE,
    fldTaxOffice TEXT COLLATE NOCASE,
    fldVatNo TEXT COLLATE NOCASE,
    fldDefault INTEGER DEFAULT 0
);
CREATE INDEX idx_Com_AddCompanies_fldCompanyName ON Com_AddCompanies (fldCompanyName);

-- Read by column position: key, name, then the day's break times "HH:MM HH:MM".
CREATE TABLE Com_Presets (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    flddescription TEXT COLLATE NOCASE,
    fldCodeString TEXT COLLATE NOCASE
);

-- Kept when a campaign is deleted.
CREATE TABLE Com_SpotLog (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldSpotFileRef INTEGER,
    fldActualPlayTime REAL
);
CREATE INDEX idx_Com_SpotLog_File ON Com_SpotLog (fldSpotFileRef, fldActualPlayTime);
