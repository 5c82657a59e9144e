#pragma once
// The descriptive fields of an audio file's ID3 tags, version 2 and version 1 apart, for MPEG,
// AIFF and WAV files (told by their extension); other tags of those files (RIFF INFO, APE) and
// other file types give nothing. Texts stored as 8-bit bytes (every ID3v1 field, ID3v2 frames
// in ISO-8859-1) are decoded in a legacy code page of the caller's choice, because old taggers
// wrote their own code page there; Unicode frames are taken as they are.
//
// A missing, unreadable or broken file has no tags. Nothing here throws. Any thread, one call at
// a time per file.

#include <QString>

namespace brivon::tags {

struct Id3Fields {
    QString artist;
    QString title;
    QString album;
    QString genre;     // a genre number ("(13)", "13") is given as its name ("Pop")
    QString composer;  // ID3v2 only
    QString comment;   // the first comment
    QString year;      // TYER, or the year of TDRC; ID3v1's year field
};

struct Id3Tags {
    bool hasV2 = false;
    bool hasV1 = false;
    Id3Fields v2;
    Id3Fields v1;
};

Id3Tags readId3(const QString& path, int legacyCodePage);

}  // namespace brivon::tags
