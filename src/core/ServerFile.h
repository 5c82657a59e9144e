#pragma once
// Stored file names between the form the databases keep and the form this computer opens. Names
// may hold Windows paths ("D:\Music\a.mp3", "\\STUDIO\D\Music\a.mp3"), a bare demo file name, or
// the token "BrivonPath" for the program folder. The mapping is its own inverse for the names a
// workstation stores and resolves. What ServerFile gives is still a stored-form name where it is
// a Windows path: the file itself is opened through StoredPath::resolve.

#include <QString>
#include <QVariant>

namespace brivon {

// Reads the program folder and CurrentStationComputer.
QString ServerFile(const QVariant& fileName);
// The same with the station computer given (an empty one is this computer's own station).
QString ServerFile(const QVariant& fileName, const QString& programFolder,
                   const QString& stationComputer);

}  // namespace brivon
