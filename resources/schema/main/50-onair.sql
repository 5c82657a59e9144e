-- Main station database: run-time state of the on-air event scheduler.

-- One row per commercial-break instance a rebuild has found; a rebuild leaves the flags False.
CREATE TABLE Com_BreakInsertionInfo (
    AUID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldComBreakID INTEGER,
    fldComBreakDate REAL,
    fldRealBreakDate REAL,
    fldInserted INTEGER DEFAULT 0,
    fldCanceled INTEGER DEFAULT 0,
    fldComBroadcasted INTEGER DEFAULT 0
);
CREATE INDEX idx_Com_BreakInsertionInfo_Real ON Com_BreakInsertionInfo (fldComBreakID, fldRealBreakDate);
CREATE INDEX idx_Com_BreakInsertionInfo_Date ON Com_BreakInsertionInfo (fldComBreakID, fldComBreakDate);

-- One row per forced-clock time a rebuild has listed; a rebuild leaves the flags False.
CREATE TABLE tblForceClocks_InsertionInfo (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldForceClockTimeID INTEGER,
    fldFCDate REAL,
    fldFCInserted INTEGER DEFAULT 0,
    fldCanceled INTEGER DEFAULT 0,
    fldFCBroadcasted INTEGER DEFAULT 0
);
CREATE INDEX idx_tblForceClocks_InsertionInfo_TimeID ON tblForceClocks_InsertionInfo (fldForceClockTimeID);
CREATE INDEX idx_tblForceClocks_InsertionInfo_fldFCDate ON tblForceClocks_InsertionInfo (fldFCDate);
