#pragma once
// As-played rows that found the station's database held by another process (a workstation, a
// backup tool) beyond the busy wait. Such a row is not lost: it is kept and written, in the order
// it happened and before any newer row, as soon as the database is free again. Each write is one
// transaction, so that a retry never doubles a row. UI thread only.

#include <QString>
#include <functional>

namespace brivon::KeptWrites {

// One write of the database: true when done, false with the database's text in `error`.
using Write = std::function<bool(QString& error)>;

// Writes the kept rows first, then this one. A busy database keeps it (said once per episode in
// the errors file); any other failure is reported with `location` and not kept. True when the row
// is in the database now. While the air's writer runs (AirWriter.h), the row is handed to it
// instead: true, and it is written, kept and retried there.
bool writeOrKeep(const QString& what, const QString& location, Write write);

// Writes the kept rows, oldest first, until the database is busy again; how many were written.
int writeKept();
int keptCount();
void forget();  // tests

}  // namespace brivon::KeptWrites
