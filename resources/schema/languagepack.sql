-- Language pack: the texts of the program by key, the pack's character set and studio font,
-- and its translator.

-- Keys are "frmWindow.ctlName" for a control and plain keys (msg..., lbl..., ttl...) for messages.
-- Duplicate keys are allowed; the first row wins.
CREATE TABLE tblLanguageTable (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldControlName TEXT COLLATE NOCASE,
    fldEnglishDescription TEXT COLLATE NOCASE,
    fldLocalLanguage TEXT COLLATE NOCASE,
    fldAdditionalDescription TEXT COLLATE NOCASE,
    CheckOne INTEGER DEFAULT 0,
    CheckTwo INTEGER DEFAULT 0,
    NewCaption INTEGER DEFAULT 0
);
CREATE INDEX idx_tblLanguageTable_fldControlName ON tblLanguageTable (fldControlName);

-- Exactly one row. LanguageCodepage is a character-set number: 0 ANSI (Western), 1 leaves the
-- choice to the studio's user.
CREATE TABLE tblCodePage (
    LanguageCodepage INTEGER,
    LanguageStudioFont TEXT COLLATE NOCASE
);

CREATE TABLE tblAuthor (
    "Author Name" TEXT COLLATE NOCASE,
    "Author E-Mail" TEXT COLLATE NOCASE,
    "Author Phone Number" TEXT COLLATE NOCASE,
    "Author Mobile Number" TEXT COLLATE NOCASE,
    Comments TEXT COLLATE NOCASE
);

INSERT INTO tblCodePage (LanguageCodepage, LanguageStudioFont) VALUES (0, 'Zarara');
INSERT INTO tblAuthor ("Author Name", "Author E-Mail", "Author Phone Number", "Author Mobile Number", Comments)
    VALUES ('', '', '', '', '');
