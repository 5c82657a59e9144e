#pragma once
// The file steps of the songs index's file commands (move, rename, delete). Audio is what a
// station cannot get back, so every step refuses rather than guesses: it touches regular files
// only (never a folder or a link), never replaces an existing file, checks a copy's size before
// anything relies on it, and writes every path it touches to the debug file. A file step and the
// song row that names the file are changed together by the caller, which puts the file back when
// the row cannot be written. UI thread only.

#include <QString>

namespace brivon::songs {

// The file a stored name stands for on this computer.
QString localFile(const QString& stored);
// A regular file that is not a link.
bool isPlainFile(const QString& local);
// The same file: the same canonical path, or the same path in capitals.
bool sameFile(const QString& a, const QString& b);

// Copies `from` to `to`, which must not exist, through a temporary file in the target folder;
// the target appears only once the copy is whole and of the source's size.
bool copyFileChecked(const QString& from, const QString& to, QString* error);
// Renames `from` to `to`; refuses when another file has that name. A name that only changes
// its letter case is a rename of the same file.
bool renameFileChecked(const QString& from, const QString& to, QString* error);
// Deletes a regular file, read-only or not.
bool deleteFileChecked(const QString& file, QString* error);

// Whether a row of snDatabase, Elements_List or Com_Files names the file (in any stored form
// that resolves to it). A failed lookup counts as named, so that nothing is deleted on a doubt.
bool fileStillNamed(const QString& local, QString* error = nullptr);

}  // namespace brivon::songs
