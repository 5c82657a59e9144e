-- A second-generation general file for the demo station: two instant-jingle palettes and their
-- buttons.
CREATE TABLE Pallettes (AUID LONG, palTitle TEXT(50));
INSERT INTO Pallettes (AUID, palTitle) VALUES (3, 'Old Morning Show');
INSERT INTO Pallettes (AUID, palTitle) VALUES (7, 'Old Evening Show');
CREATE TABLE PalleteData (title TEXT(50), filename TEXT(255), mixtime DOUBLE, starttime DOUBLE,
    PalleteID LONG, Color LONG, ButtonPosition INTEGER);
INSERT INTO PalleteData VALUES ('Station ID', 'Jingle Station ID.wav', 3.2, 0.3, 3, 255, 0);
INSERT INTO PalleteData VALUES ('Hits', 'Jingle Hits.mp3', 2.8, 0.3, 3, 65280, 1);
INSERT INTO PalleteData VALUES ('More Music', 'Sweeper More Music.wav', 2.1, 0.3, 7, 16711680, 0);
