#pragma once
// The log folder tree and the default custom export page. The tree lies under LogsPath of the
// general properties: "Music", "Jingles", "Spots", "Events", "Sweepers & VoiceTracks",
// "Errors & Debug", "Users & Security", "Main", "Custom" and "Custom2". UI thread only.

#include <QString>
#include <QStringList>

namespace brivon {

// The folders of the tree, in the order they are made.
QStringList LogFolderNames();

// The default template of the custom on-air export file, set once at start-up.
inline QString DefaultCustomExportCode;

namespace LoggingModule {

// Repairs LogsPath (a drive root gets "Brivon Tessaron Logs", a missing folder falls back to the
// program folder's "Logs", a final separator is added; each change is saved) and makes the voice
// track folder and the tree. Writes its step on the start-up window.
void CheckProperLogDir();
// The same check without its step line: the start-up runs it before its first log line, so that
// a log folder on a missing disk falls back before anything is written, and nothing is made there.
void CheckLogFolders();
void SetDefaultCustomExportCode();

}  // namespace LoggingModule

using LoggingModule::CheckLogFolders;
using LoggingModule::CheckProperLogDir;
using LoggingModule::SetDefaultCustomExportCode;

}  // namespace brivon
