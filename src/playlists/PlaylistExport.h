#pragma once
// The playlist as things outside the editor: a text file (file names / M3U, "Artist - Title", or
// the bpl playlist file the import reads back), a folder of copies of its audio files, and the
// proposed export file name. Rows are read up to the first empty item kind; break rows are not
// tracks and are left out.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "playlists/PlaylistRows.h"

namespace brivon::playlists {

enum class ExportFormat { FileNames = 0, ArtistTitle = 1, Bpl = 2 };

// "000.00": three digits at least before the regional decimal separator, two after, the minus
// sign in front.
QString bplNumber(double value);

// The whole file as text: each line ends CR LF and one more CR LF ends the file. With lanPath the
// stored file names are mapped to this computer's path first.
QString PlaylistExportText(const DeckTable& rows, ExportFormat format, const QString& title,
                           bool lanPath, const QDateTime& now);

// The extension of a format (".txt" or ".bpl").
QString exportExtension(ExportFormat format);
// The proposed file: the last export folder (a drive root or no folder: the home folder; a
// network "\\" path: the bare name), then the title made a file name, upper case, without blanks.
QString ProposedExportFile(const QString& lastFolder, const QString& title, ExportFormat format);

// Writes the text in the system code page, replacing the file only once it is whole; false with
// the reason when the folder cannot take it (no half file is left).
bool WriteExportFile(const QString& path, const QString& text, QString* error);

struct FileCopyResult {
    QString folder;         // the target folder
    int copied = 0;
    QStringList notCopied;  // the stored file names that could not be copied
};

// Copies the tracks' audio files (mapped to this computer) into folder/<title as a file name>,
// each under "003-" style numbers when numbered. A name that is empty, "." or ".." after cleaning
// is refused and counted as not copied, so that nothing is written outside the target folder.
// `eachFile` (row, display name) runs before every copy. A title that gives no usable folder name
// copies nothing (error set).
FileCopyResult CopyPlaylistFiles(const DeckTable& rows, const QString& chosenFolder,
                                 const QString& title, bool numbered, QString* error,
                                 const std::function<void(int, const QString&)>& eachFile = {});

// The final message: msgFilesCopied, the folder, and how many (and which) were not copied.
QString FilesCopiedMessage(const FileCopyResult& result);

}  // namespace brivon::playlists
