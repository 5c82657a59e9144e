-- The songs search index: title, artist and album of every song as trigrams of their folded text
-- (case-folded, accents kept, as LIKE compares). A search of three characters or more reads the
-- candidate rows from it and still tests them with LIKE, so the results are exactly those of the
-- plain scan; as the fold reads a text's bytes as LIKE does, a phrase of ordinary characters finds
-- exactly what LIKE finds, and a search's count reads this index alone (less the songs not
-- enabled).
--
-- The fold is the program's own, which no stock SQLite tool has, so nothing stored here calls it:
-- the program writes the folded texts, and the triggers below (built-in SQL only) list every song
-- whose searched fields changed in snDatabase_SearchStale. The program's own connections fold a
-- listed song at once and take it off the list; a song changed by another tool stays listed until
-- the program folds it (at start, and before a search reads the index).
CREATE VIRTUAL TABLE snDatabase_Search USING fts5(
    fldTitle, fldARTISTNAME, fldAlbum,
    tokenize = 'trigram case_sensitive 1', columnsize = 0);

-- The last two folded characters of each searched field (the whole of a shorter one; "NUL" for a
-- text whose fold holds a NUL, which the search index reads only up to it): a text holds a pair of
-- characters either before a third one (a trigram of the search index starts with the pair) or at
-- its end (these), so that a search of two characters is counted without reading every song.
CREATE TABLE snDatabase_SearchTails (
    AUID INTEGER PRIMARY KEY,
    fldTitle TEXT,
    fldARTISTNAME TEXT,
    fldAlbum TEXT
);
CREATE INDEX idx_snDatabase_SearchTails_Title ON snDatabase_SearchTails (fldTitle);
CREATE INDEX idx_snDatabase_SearchTails_Artist ON snDatabase_SearchTails (fldARTISTNAME);
CREATE INDEX idx_snDatabase_SearchTails_Album ON snDatabase_SearchTails (fldAlbum);

-- Every artist name the songs hold, as stored (one row per name, compared as stored) and folded
-- as the search index folds it: a search of an artist's name finds the few names that hold the
-- text here and reads their songs along the list's own index, in the list's order. The triggers
-- below add a name as a song takes it, so that the list is whole whatever tool wrote the song;
-- the program folds a new name at once (as the song is listed next), or before the next search
-- (fldFolded NULL: not folded yet). A name no song holds any more costs a search nothing.
CREATE TABLE snDatabase_SearchArtists (
    AUID INTEGER PRIMARY KEY,
    fldARTISTNAME TEXT NOT NULL UNIQUE,
    fldFolded TEXT
);
CREATE INDEX idx_snDatabase_SearchArtists_Unfolded ON snDatabase_SearchArtists (AUID)
    WHERE fldFolded IS NULL;

-- The songs whose search index rows and tails are to be written again (a key no longer in
-- snDatabase: to be taken out).
CREATE TABLE snDatabase_SearchStale (
    AUID INTEGER PRIMARY KEY
);

CREATE TRIGGER snDatabase_Search_Insert AFTER INSERT ON snDatabase
BEGIN
    INSERT INTO snDatabase_SearchArtists (fldARTISTNAME)
    SELECT NEW.fldARTISTNAME WHERE NEW.fldARTISTNAME IS NOT NULL AND NOT EXISTS
        (SELECT 1 FROM snDatabase_SearchArtists WHERE fldARTISTNAME = NEW.fldARTISTNAME);
    INSERT INTO snDatabase_SearchStale (AUID)
    SELECT NEW.AUID WHERE NOT EXISTS (SELECT 1 FROM snDatabase_SearchStale WHERE AUID = NEW.AUID);
END;

CREATE TRIGGER snDatabase_Search_Update AFTER UPDATE OF AUID, fldTitle, fldARTISTNAME, fldAlbum
    ON snDatabase
BEGIN
    INSERT INTO snDatabase_SearchArtists (fldARTISTNAME)
    SELECT NEW.fldARTISTNAME WHERE NEW.fldARTISTNAME IS NOT NULL AND NOT EXISTS
        (SELECT 1 FROM snDatabase_SearchArtists WHERE fldARTISTNAME = NEW.fldARTISTNAME);
    INSERT INTO snDatabase_SearchStale (AUID)
    SELECT OLD.AUID WHERE OLD.AUID IS NOT NEW.AUID
        AND NOT EXISTS (SELECT 1 FROM snDatabase_SearchStale WHERE AUID = OLD.AUID);
    INSERT INTO snDatabase_SearchStale (AUID)
    SELECT NEW.AUID WHERE NOT EXISTS (SELECT 1 FROM snDatabase_SearchStale WHERE AUID = NEW.AUID);
END;

CREATE TRIGGER snDatabase_Search_Delete AFTER DELETE ON snDatabase
BEGIN
    DELETE FROM snDatabase_Search WHERE rowid = OLD.AUID;
    DELETE FROM snDatabase_SearchTails WHERE AUID = OLD.AUID;
    DELETE FROM snDatabase_SearchStale WHERE AUID = OLD.AUID;
END;
