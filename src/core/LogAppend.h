#pragma once
// Appending one entry to a text log, whole or not at all.

#include <QString>

namespace brivon {

// As AppendLogEntry: one entry and "\r\n" in the system code page. A short write (a full disk)
// is cut back to where the entry began, so that no part of a line stays for the next one to be
// glued to; `opened` then tells that the file was there and only the room was missing.
bool AppendWholeLogEntry(const QString& path, const QString& entry, QString* error, bool* opened);

}  // namespace brivon
