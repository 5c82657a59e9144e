-- Station list: one row per remote station. Key 0 stands for this computer and is never a row.
CREATE TABLE STATIONSLIST (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    StationName TEXT COLLATE NOCASE,
    StationPath TEXT COLLATE NOCASE,
    StationComputer TEXT COLLATE NOCASE,
    StationComments TEXT COLLATE NOCASE
);
CREATE INDEX idx_STATIONSLIST_StationName ON STATIONSLIST (StationName);
