-- The songs search index: title, artist and album of every song as trigrams of their folded text
-- (textfold(): case-folded, accents kept, as LIKE compares), kept by the triggers below. A search
-- of three characters or more reads the candidate rows from it and still tests them with LIKE,
-- so the results are exactly those of the plain scan; as textfold() reads a text's bytes as LIKE
-- does, a phrase of ordinary characters finds exactly what LIKE finds, and a search's count
-- reads this index alone (less the songs not enabled).
CREATE VIRTUAL TABLE snDatabase_Search USING fts5(
    fldTitle, fldARTISTNAME, fldAlbum,
    tokenize = 'trigram case_sensitive 1', columnsize = 0);

CREATE TRIGGER snDatabase_Search_Insert AFTER INSERT ON snDatabase
BEGIN
    INSERT INTO snDatabase_Search (rowid, fldTitle, fldARTISTNAME, fldAlbum)
    VALUES (NEW.AUID, textfold(NEW.fldTitle), textfold(NEW.fldARTISTNAME), textfold(NEW.fldAlbum));
END;

CREATE TRIGGER snDatabase_Search_Update AFTER UPDATE OF AUID, fldTitle, fldARTISTNAME, fldAlbum
    ON snDatabase
BEGIN
    DELETE FROM snDatabase_Search WHERE rowid = OLD.AUID;
    INSERT INTO snDatabase_Search (rowid, fldTitle, fldARTISTNAME, fldAlbum)
    VALUES (NEW.AUID, textfold(NEW.fldTitle), textfold(NEW.fldARTISTNAME), textfold(NEW.fldAlbum));
END;

CREATE TRIGGER snDatabase_Search_Delete AFTER DELETE ON snDatabase
BEGIN
    DELETE FROM snDatabase_Search WHERE rowid = OLD.AUID;
END;

-- The last two folded characters of each searched field: a text holds a pair of characters
-- either before a third one (a trigram of the search index above starts with the pair) or at
-- its end (these), so that a search of two characters is counted without reading every song.
CREATE INDEX idx_snDatabase_TitleTail ON snDatabase (textfoldtail(fldTitle));
CREATE INDEX idx_snDatabase_ArtistTail ON snDatabase (textfoldtail(fldARTISTNAME));
CREATE INDEX idx_snDatabase_AlbumTail ON snDatabase (textfoldtail(fldAlbum));
