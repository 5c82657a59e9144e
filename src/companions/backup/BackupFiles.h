#pragma once
// The file work of a backup run, apart from the window: dated folder names, whole copies of the
// "Databases" files, the clean-up of old backups and the count and free space of a backup folder.
// A backup folder's subfolders count as backups only when they are named as this module names
// them (the cleaned station name, a blank, the stamp): a user's own folders there are never
// counted or deleted, and a backup's age is the stamp in its name. UI thread only.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace brivon::BackupFiles {

// "yyyy-MM-dd HH_mm_ss".
QString stamp(const QDateTime& moment);
// ValidFileName(station) + " " + stamp(moment).
QString backupFolderName(const QString& station, const QDateTime& moment);
// The stamp's moment when `name` is a backup folder name of `station`, else an invalid moment.
QDateTime backupStamp(const QString& name, const QString& station);
// The subfolders of `folder` that are backups of `station`, sorted by name; none when the
// folder cannot be listed. A trailing "/" names the same folder. A folder that still holds a
// ".partial" file is the leftover of a run that was killed (as older builds wrote them), never a
// backup.
QStringList backupFolders(const QString& folder, const QString& station);

// The name a backup is written under until it is whole ("." + "unfinished " + its name): no
// backup's name, and hidden.
QString unfinishedName(const QString& backupName);
// Removes what runs of `station` that were killed left in `folder`: backups still under their
// unfinished name, half-removed old ones and dated folders holding a ".partial" file. Returns
// how many went.
int removeUnfinishedBackups(const QString& folder, const QString& station);

// Copies every file directly inside `source` into the existing folder `destination`, replacing
// files of the same name. An SQLite database goes through SQLite's online backup in one pass,
// so the copy is consistent while the studio writes; "-journal" files and the studio's run marker
// are left out; other files are copied byte for byte. Each file reaches its name only when
// complete. False at the first failure, with the reason in `error`.
bool copyFolderFiles(const QString& source, const QString& destination, QString* error);

// Deletes the backups of `station` in `folder` whose stamp lies more than `maxDays` midnights
// before `now` (a negative value counts as 0), with all their contents. Returns how many went.
int removeOldBackups(const QString& folder, const QString& station, int maxDays,
                     const QDateTime& now);

// "x.x GB" (one decimal, the locale's separator) available to the user on the file system that
// holds `folder` or its nearest existing parent; "INVALID DRIVE" when there is none or it is
// not ready.
QString freeSpaceText(const QString& folder);

}  // namespace brivon::BackupFiles
