#pragma once
// File names as the databases and record files store them may be Windows paths: drive letters,
// "\" separators, UNC names (\\computer\share\...) and another letter case than the disk holds.
// Every file the program opens goes through resolve(); names it stores go through toStored().

#include <QList>
#include <QPair>
#include <QString>

namespace brivon {

class StoredPath {
public:
    // A stored prefix ("D:" or "\\STUDIO\Music") and the folder on this machine it stands for.
    using Mapping = QPair<QString, QString>;

    static void setMappings(const QList<Mapping>& mappings);
    static QList<Mapping> mappings();
    // Reads "D:=/srv/audio;\\STUDIO\Music=/mnt/music" (the form the settings store keeps).
    static QList<Mapping> parseMappings(const QString& text);
    static QString formatMappings(const QList<Mapping>& mappings);

    // The path on this machine: mapped prefix, "/" separators, and each element matched without
    // regard to case when the exact one does not exist.
    static QString resolve(const QString& stored);
    // The form to store: a path under a mapped folder gets its stored prefix back, with "\".
    static QString toStored(const QString& local);

    // Finds an existing path whose elements match without regard to case; the path itself when
    // nothing matches.
    static QString matchCase(const QString& path);
};

}  // namespace brivon
