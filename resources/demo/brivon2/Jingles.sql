-- A second-generation jingles file for the demo station: its categories (TYPES) and jingles.
CREATE TABLE TYPES (types TEXT(50));
INSERT INTO TYPES (types) VALUES ('Old Station IDs');
INSERT INTO TYPES (types) VALUES ('Old Promos');
CREATE TABLE JINGLES (AUID LONG, title TEXT(50), name TEXT(50), Type INTEGER, filename TEXT(255),
    mixtime DOUBLE, CutIn DOUBLE, Intro DOUBLE, Enabled YESNO, LastBroadcast DATETIME, RDS TEXT(64));
INSERT INTO JINGLES (AUID, title, name, Type, filename, mixtime, CutIn, Intro, Enabled, RDS)
    VALUES (201, 'Old Station ID', 'Brivon II', 1, 'Jingle Station ID.wav', 3.257, 0.3, 0, TRUE,
    'BRIVON');
INSERT INTO JINGLES (AUID, title, name, Type, filename, mixtime, CutIn, Intro, Enabled)
    VALUES (202, 'Old Morning', 'Brivon II', 2, 'Jingle Morning.ogg', 2.5, 0.3, 0, TRUE);
