-- A second-generation songs file for trying the older-database import on the demo station: the
-- table SONGS as that generation kept it, on the demo's own audio.
CREATE TABLE SONGS (AUID LONG, name TEXT(50), Surname TEXT(50), title TEXT(100),
    1STMUSICTYPE TEXT(50), 2NDMUSICTYPE TEXT(50), 3RDMUSICTYPE TEXT(50), Dating TEXT(50),
    4THMUSICTYPE TEXT(50), Vote INTEGER, VoteCount TEXT(20), V2A TEXT(20), Enabled YESNO,
    fldFrozen YESNO, filename TEXT(255), Duration DOUBLE, mixtime DOUBLE, CutIn DOUBLE,
    Intro DOUBLE, QuickFadeOut YESNO, DateAdded DATETIME, LastOnAir DATETIME, Stixourgos TEXT(50),
    Sinthetis TEXT(50), album TEXT(50), ReleaseDate DATETIME, label TEXT(50), fldInfo MEMO);
INSERT INTO SONGS (AUID, name, Surname, title, 1STMUSICTYPE, Dating, Vote, VoteCount, Enabled,
    fldFrozen, filename, Duration, mixtime, CutIn, Intro, QuickFadeOut, DateAdded, album, fldInfo)
    VALUES (101, 'Old', 'Harbour Band', 'Harbour Lights (Brivon II)', 'Old Pop', '90s', 3, '12',
    TRUE, FALSE, 'Harbour.ogg', 36, 34.5, 0.2, 4, TRUE, '2004-03-01', 'Harbour Days',
    'Imported from Brivon II');
INSERT INTO SONGS (AUID, name, Surname, title, 1STMUSICTYPE, Dating, Vote, VoteCount, Enabled,
    fldFrozen, filename, Duration, mixtime, CutIn, Intro, QuickFadeOut, DateAdded, album)
    VALUES (102, 'Old', 'Harbour Band', 'Amber Evening (Brivon II)', 'Old Pop', '90s', 2, '7',
    TRUE, TRUE, 'Amber.wav', 42, 40.25, 0, 5.5, FALSE, '2004-03-02', 'Harbour Days');
INSERT INTO SONGS (AUID, name, Surname, title, 1STMUSICTYPE, Dating, Vote, Enabled, filename,
    Duration, mixtime, CutIn, Intro, DateAdded)
    VALUES (103, 'Cobalt', '', 'Cobalt Skies (Brivon II)', 'Old Rock', '80s', 4, TRUE,
    'Cobalt.mp3', 45, 43.125, 0.1, 3, '2005-07-12');
INSERT INTO SONGS (AUID, name, Surname, title, 1STMUSICTYPE, Dating, Enabled, filename, Duration,
    mixtime, CutIn)
    VALUES (104, NULL, NULL, 'Northbound (Brivon II)', 'Old Rock', '80s', FALSE, 'Northbound.flac',
    39, 37.5, 0);
