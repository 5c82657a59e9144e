-- Main station database: instant-jingle palettes and their buttons.

-- PALNO 0 marks a general palette; new palettes rely on the default.
CREATE TABLE Pallettes (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    PALNO INTEGER DEFAULT 0,
    palTitle TEXT COLLATE NOCASE,
    comment TEXT COLLATE NOCASE
);
CREATE INDEX idx_Pallettes_PALNO ON Pallettes (PALNO, palTitle);

-- PalleteID 0 is a general button shown on every palette.
-- Color is written as a number (R + 256G + 65536B); legacy "&H..." text keeps its numeric meaning.
CREATE TABLE PalleteData (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    PalleteID INTEGER,
    ButtonPosition INTEGER,
    title TEXT COLLATE NOCASE,
    Duration TEXT COLLATE NOCASE,
    filename TEXT COLLATE NOCASE,
    Color INTEGER,
    volume INTEGER,
    starttime REAL,
    mixtime REAL
);
CREATE INDEX idx_PalleteData_Position ON PalleteData (PalleteID, ButtonPosition);

INSERT INTO Pallettes (palTitle) VALUES ('Voice Sweepers'), ('Power Sweepers'), ('Special Sweepers');
