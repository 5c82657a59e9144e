#pragma once
// The song import's tag reading: the ID3v2 tag of a file, or else its ID3v1 tag, field by field
// with the padding removed. 8-bit texts are decoded in the code page of the character set the
// program is set to (GenProperties.Charset). UI thread only.

#include <QString>

namespace brivon::ID3TagsModule {

// True when the file has an ID3v2 or an ID3v1 tag; every output is written (empty when the
// tag lacks the field, all empty when there is no tag). ID3v1 has no composer.
bool RetrieveID3Tag(const QString& fileName, QString& artist, QString& title, QString& album,
                    QString& genre, QString& composer, QString& comment, QString& year);

}  // namespace brivon::ID3TagsModule
