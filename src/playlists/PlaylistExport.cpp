/*
 * Turns the rows of a DeckTable into export text or into a folder of copied audio files, and
 * builds the names these are stored under. PlaylistExportText works in memory without touching the
 * disk, and WriteExportFile puts a finished text on disk. CopyPlaylistFiles walks the rows under
 * the same stop and skip rules as the text export and gathers its outcome in a FileCopyResult,
 * which FilesCopiedMessage then words for the user.
 */
#include "playlists/PlaylistExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <functional>

#include "core/AppInfo.h"
#include "core/LanguageAndColors.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "platform/CodePage.h"
#include "platform/DateFormat.h"
#include "platform/VbRuntime.h"

namespace brivon::playlists {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A break row has an item kind, so hasItem accepts it and the list goes on after it; the row loops
// need this second test to step over it.
bool isTrack(const DeckTable& rows, int r) {
    return rows.whole(ItemKind, r) != kBreakRow;
}

QString fileOf(const DeckTable& rows, int r, bool lanPath) {
    const QString stored = rows.text(FileName, r);
    return lanPath ? ServerFile(stored) : stored;
}

bool usableName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

// Formats the absolute value and puts the sign on last, so that the padding zeros land between the
// minus and the digits. For example, -3.456 gives "3.46", the point at index 1 asks for two zeros,
// and the result is "-003.46", or "-003,46" where the separator is a comma.
QString bplNumber(double value) {
    QString digits = QString::number(std::fabs(value), 'f', 2);
    if (digits == QLatin1String("0.00")) value = 0;  // no "-000.00"
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    if (dot < 3) digits.prepend(QString(3 - dot, QLatin1Char('0')));
    digits.replace(QLatin1Char('.'), vb::decimalSeparator());
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString PlaylistExportText(const DeckTable& rows, ExportFormat format, const QString& title,
                           bool lanPath, const QDateTime& now) {
    QStringList lines;
    lines << QStringLiteral("# Created by Brivon Tessaron v%1.%2.%3 text export module at %4")
                 .arg(App::major())
                 .arg(App::minor())
                 .arg(App::revision())
                 .arg(DateFormat::format(OleDate::fromDateTime(now), QStringLiteral("General Date")));
    if (format == ExportFormat::Bpl) {
        lines << QStringLiteral("# TN PLAYLIST EXPORT VERSION: 1.0");
        lines << QStringLiteral("PLAYLIST NAME:") + title;
    }
    for (int r = 1; r <= kMaxTracks && hasItem(rows, r); ++r) {
        if (!isTrack(rows, r)) continue;
        switch (format) {
            case ExportFormat::FileNames:
                lines << fileOf(rows, r, lanPath);
                break;
            case ExportFormat::ArtistTitle:
                lines << rows.text(Artist, r) + QStringLiteral(" - ") + rows.text(Title, r);
                break;
            case ExportFormat::Bpl:
                lines << QStringList{QString::number(rows.whole(ItemKind, r)),
                                     StringManipulation::FileNameOnly(fileOf(rows, r, lanPath)),
                                     rows.text(Artist, r),
                                     rows.text(Title, r),
                                     bplNumber(rows.number(FadePos, r)),
                                     bplNumber(rows.number(IntroPos, r)),
                                     bplNumber(rows.number(MixPos, r)),
                                     bplNumber(rows.number(StartPos, r)),
                                     bplNumber(rows.number(SweeperPlace, r))}
                             .join(QLatin1Char('|'));
                break;
        }
    }
    if (format == ExportFormat::Bpl) lines << QStringLiteral("END");
    return lines.join(kCrLf) + kCrLf + kCrLf;
}

QString exportExtension(ExportFormat format) {
    return format == ExportFormat::Bpl ? QStringLiteral(".bpl") : QStringLiteral(".txt");
}

QString ProposedExportFile(const QString& lastFolder, const QString& title, ExportFormat format) {
    QString prefix;
    // Tested before the length, so that a three-character "//a" counts as a network path and not
    // as a drive root.
    if (lastFolder.contains(QLatin1String("\\\\")) || lastFolder.startsWith(QLatin1String("//"))) {
        prefix.clear();
    } else if (lastFolder.isEmpty() || lastFolder.size() == 3 || lastFolder == QLatin1String("/")) {
        prefix = QDir::homePath() + QLatin1Char('/');  // no drive roots here
    } else {
        prefix = lastFolder;
        if (!prefix.endsWith(QLatin1Char('/')) && !prefix.endsWith(QLatin1Char('\\')))
            prefix += QLatin1Char('/');
    }
    // Upper case is applied before the extension is added, which therefore stays lower case:
    // "D:/Lists" and "My Mix" as bpl give "D:/Lists/MYMIX.bpl" when ValidFileName leaves the title
    // unchanged.
    QString name = StringManipulation::ValidFileName(title).toUpper();
    name.remove(QLatin1Char(' '));
    return prefix + name + exportExtension(format);
}

bool WriteExportFile(const QString& path, const QString& text, QString* error) {
    QSaveFile file(path);
    // Opened without the Text flag because the text already holds CR LF; on Windows that flag
    // would turn each into CR CR LF.
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    // The result is not tested here: QSaveFile remembers a failed write, and commit then answers
    // false and leaves the old file in place.
    file.write(CodePage::toSystem(text));
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

// `error` is set only when the title or the folder fails, before the first copy. A single file
// that fails goes into notCopied and the loop carries on, so callers must look at both.
FileCopyResult CopyPlaylistFiles(const DeckTable& rows, const QString& chosenFolder,
                                 const QString& title, bool numbered, QString* error,
                                 const std::function<void(int, const QString&)>& eachFile) {
    FileCopyResult result;
    const QString folderName = StringManipulation::ValidFileName(title);
    if (!usableName(folderName)) {
        if (error) *error = QStringLiteral("No folder name in the playlist title");
        return result;
    }
    result.folder = QDir(chosenFolder).filePath(folderName);
    if (!QDir().mkpath(result.folder)) {
        if (error) *error = QStringLiteral("Cannot make the folder ") + result.folder;
        return result;
    }
    for (int r = 1; r <= kMaxTracks && hasItem(rows, r); ++r) {
        if (!isTrack(rows, r)) continue;
        const QString stored = rows.text(FileName, r);
        if (eachFile) eachFile(r, StringManipulation::ExtractNameFromFile(stored));
        const QString own = StringManipulation::ValidFileName(StringManipulation::FileNameOnly(stored));
        // Checked before the number goes in front, since an empty name would otherwise pass as
        // "003-".
        if (!usableName(own)) {
            result.notCopied << stored;
            continue;
        }
        // The number is the row, not a running count: with a break in row 2, the tracks in rows 1
        // and 3 become "001-" and "003-".
        const QString prefix = numbered ? QStringLiteral("%1-").arg(r, 3, 10, QLatin1Char('0')) : QString();
        const QString target = QDir(result.folder).filePath(prefix + own);
        const QString source = ServerFile(stored);
        // QFile::copy does not overwrite, so an existing target has to go first. The source is
        // tested before that, so a missing source leaves an earlier copy where it is.
        if (QFileInfo(source).isFile() && QFile::exists(target)) QFile::remove(target);
        if (QFile::copy(source, target))
            ++result.copied;
        else
            result.notCopied << stored;
    }
    return result;
}

QString FilesCopiedMessage(const FileCopyResult& result) {
    QString text = LangText(QStringLiteral("msgFilesCopied")) + kCrLf + result.folder;
    if (!result.notCopied.isEmpty())
        text += kCrLf + QString::number(result.notCopied.size()) + QLatin1Char(' ') +
                LangText(QStringLiteral("msgFilesNotCopied")) + kCrLf + result.notCopied.join(kCrLf);
    return text;
}

}  // namespace brivon::playlists
