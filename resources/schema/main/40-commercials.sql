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

-- Default rows, in the order a reset of the commercials area writes them.
INSERT INTO Com_AddCompanies (fldCompanyName, fldRefName1, fldAddress, fldCity, fldZipCode, fldPhone1, fldFax, "fldE-Mail", fldDefault)
    VALUES ('Sample Advertising Company', 'Contact Person', '1 Main Street', 'City', '00000', '000 000 0000', '000 000 0001', 'info@example.com', -1);
INSERT INTO Com_Clients (fldClientCompanyName, fldName, fldSurname, fldAddress, fldCity, fldZipCode, fldPhone1, fldFax, "fldE-Mail", fldDefault)
    VALUES ('Sample Client', 'Name', 'Surname', '1 Main Street', 'City', '00000', '000 000 0000', '000 000 0001', 'client@example.com', -1);
INSERT INTO Com_Categories (fldSpotCategory, fldDefault) VALUES ('Commercial', -1);
INSERT INTO Com_Categories (fldSpotCategory) VALUES
    ('Non Profit Spot'), ('Station ID'), ('Trailer'), ('Time Announcement'), ('Other');
INSERT INTO Com_Occupations (fldOccupationName, fldDefault) VALUES ('General', -1);
INSERT INTO Com_Occupations (fldOccupationName) VALUES
    ('Club'), ('Auto-Moto'), ('Movie'), ('Supermaket(s)'), ('Cafe'), ('Insurance'), ('Food'),
    ('Restaurant'), ('Other');
INSERT INTO Com_BreakReference (fldComBreak, fldPacketPosition) VALUES
    (0 / 48.0, 1),
    (1 / 48.0, 1),
    (2 / 48.0, 1),
    (3 / 48.0, 1),
    (4 / 48.0, 1),
    (5 / 48.0, 1),
    (6 / 48.0, 1),
    (7 / 48.0, 1),
    (8 / 48.0, 1),
    (9 / 48.0, 1),
    (10 / 48.0, 1),
    (11 / 48.0, 1),
    (12 / 48.0, 1),
    (13 / 48.0, 1),
    (14 / 48.0, 1),
    (15 / 48.0, 1),
    (16 / 48.0, 1),
    (17 / 48.0, 1),
    (18 / 48.0, 1),
    (19 / 48.0, 1),
    (20 / 48.0, 1),
    (21 / 48.0, 1),
    (22 / 48.0, 1),
    (23 / 48.0, 1),
    (24 / 48.0, 1),
    (25 / 48.0, 1),
    (26 / 48.0, 1),
    (27 / 48.0, 1),
    (28 / 48.0, 1),
    (29 / 48.0, 1),
    (30 / 48.0, 1),
    (31 / 48.0, 1),
    (32 / 48.0, 1),
    (33 / 48.0, 1),
    (34 / 48.0, 1),
    (35 / 48.0, 1),
    (36 / 48.0, 1),
    (37 / 48.0, 1),
    (38 / 48.0, 1),
    (39 / 48.0, 1),
    (40 / 48.0, 1),
    (41 / 48.0, 1),
    (42 / 48.0, 1),
    (43 / 48.0, 1),
    (44 / 48.0, 1),
    (45 / 48.0, 1),
    (46 / 48.0, 1),
    (47 / 48.0, 1);
INSERT INTO Com_Priorities (fldPriority, fldPriorityTitle, fldHourID) VALUES
    (1, NULL, NULL),
    (2, 'BEFORE TIME', NULL),
    (3, NULL, NULL),
    (4, 'TIME ANNOUNCEMENT', 1),
    (5, NULL, NULL),
    (6, 'TIME SPONSOR', NULL),
    (7, NULL, NULL),
    (8, 'STATION ID (BEFORE SPOTS)', NULL),
    (9, NULL, NULL),
    (10, 'TRAILERS (BEFORE SPOTS)', NULL),
    (11, NULL, NULL),
    (12, 'SPOTS START', NULL),
    (13, NULL, NULL),
    (14, 'SPOTS PRIORITY 01', NULL),
    (15, NULL, NULL),
    (16, 'SPOTS PRIORITY 02', NULL),
    (17, 'DIDUZUDOVO IMPORT', 2),
    (18, 'SPOTS PRIORITY 03', NULL),
    (19, NULL, NULL),
    (20, 'SPOTS END', NULL),
    (21, NULL, NULL),
    (22, 'TRAILERS (AFTER SPOTS)', NULL),
    (23, NULL, NULL),
    (24, 'TIME ANNOUNCEMENT (AFTER SPOTS)', NULL),
    (25, NULL, NULL),
    (26, 'TIME SPONSOR (AFTER SPOTS)', NULL),
    (27, NULL, NULL),
    (28, 'STATION ID (AFTER SPOTS)', NULL),
    (29, NULL, NULL),
    (30, 'LAST OF ALL', NULL),
    (31, NULL, NULL),
    (32, NULL, NULL),
    (33, NULL, NULL),
    (34, NULL, NULL),
    (35, NULL, NULL),
    (36, NULL, NULL),
    (37, NULL, NULL),
    (38, NULL, NULL),
    (39, NULL, NULL),
    (40, NULL, NULL),
    (41, NULL, NULL),
    (42, NULL, NULL),
    (43, NULL, NULL),
    (44, NULL, NULL),
    (45, NULL, NULL),
    (46, NULL, NULL),
    (47, NULL, NULL),
    (48, NULL, NULL),
    (49, NULL, NULL),
    (50, NULL, NULL),
    (51, NULL, NULL),
    (52, NULL, NULL),
    (53, NULL, NULL),
    (54, NULL, NULL),
    (55, NULL, NULL),
    (56, NULL, NULL),
    (57, NULL, NULL),
    (58, NULL, NULL),
    (59, NULL, NULL),
    (60, NULL, NULL),
    (61, NULL, NULL),
    (62, NULL, NULL),
    (63, NULL, NULL),
    (64, NULL, NULL),
    (65, NULL, NULL),
    (66, NULL, NULL),
    (67, NULL, NULL),
    (68, NULL, NULL),
    (69, NULL, NULL),
    (70, NULL, NULL),
    (71, NULL, NULL),
    (72, NULL, NULL),
    (73, NULL, NULL),
    (74, NULL, NULL),
    (75, NULL, NULL),
    (76, NULL, NULL),
    (77, NULL, NULL),
    (78, NULL, NULL),
    (79, NULL, NULL),
    (80, NULL, NULL),
    (81, NULL, NULL),
    (82, NULL, NULL),
    (83, NULL, NULL),
    (84, NULL, NULL),
    (85, NULL, NULL),
    (86, NULL, NULL),
    (87, NULL, NULL),
    (88, NULL, NULL),
    (89, NULL, NULL),
    (90, NULL, NULL),
    (91, NULL, NULL),
    (92, NULL, NULL),
    (93, NULL, NULL),
    (94, NULL, NULL),
    (95, NULL, NULL),
    (96, NULL, NULL),
    (97, NULL, NULL),
    (98, NULL, NULL),
    (99, NULL, NULL),
    (100, NULL, NULL);
