/*
 * Opens an audio file with the TagLib class that fits its extension and copies its ID3 texts into
 * Qt strings. readId3 makes that choice and hands the tags to takeV2 and fromV1, which fill one
 * Id3Fields per tag version. Every text passes through legacyText or unicodeText, depending on how
 * it was stored. The TagLib tags belong to the open file object, so all fields are copied out
 * before it closes.
 */
#include "platform/tags/Id3Tags.h"

#include <taglib/aifffile.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/wavfile.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

#include "platform/CodePage.h"

namespace brivon::tags {

namespace {

// TagLib reads 8-bit text as ISO-8859-1, one character per byte, so the bytes come back intact.
QString legacyText(const TagLib::String& text, int codePage) {
    // For example, byte 0xCF arrives as the character U+00CF and leaves here as 0xCF again, which
    // Windows code page 1251 reads as "П".
    const TagLib::ByteVector bytes = text.data(TagLib::String::Latin1);
    return CodePage::toUnicode(QByteArray(bytes.data(), int(bytes.size())), codePage);
}

QString unicodeText(const TagLib::String& text) {
    const TagLib::ByteVector bytes = text.data(TagLib::String::UTF8);
    return QString::fromUtf8(bytes.data(), int(bytes.size()));
}

// Only frames marked Latin-1 go through the code page. Texts in a Unicode encoding can hold
// characters that Latin-1 lacks, and the byte round trip would lose them.
QString fieldText(const TagLib::String& text, TagLib::String::Type encoding, int codePage) {
    return encoding == TagLib::String::Latin1 ? legacyText(text, codePage) : unicodeText(text);
}

// The values of a text frame joined as taggers show them; the empty text without the frame.
QStringList frameValues(const TagLib::ID3v2::Tag& tag, const char* id, int codePage) {
    QStringList values;
    // Only the first frame with this id is read, though that frame may itself hold several values.
    const TagLib::ID3v2::FrameList& frames = tag.frameListMap()[id];
    if (frames.isEmpty()) return values;
    // The cast gives null when the library parsed the frame as something other than a text frame;
    // that counts as having no values.
    const auto* frame = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frames.front());
    if (!frame) return values;
    for (const TagLib::String& value : frame->fieldList())
        values << fieldText(value, frame->textEncoding(), codePage);
    return values;
}

// Two values "A" and "B" give "A / B"; a missing frame gives an empty string.
QString frameText(const TagLib::ID3v2::Tag& tag, const char* id, int codePage) {
    return frameValues(tag, id, codePage).join(QStringLiteral(" / "));
}

// "(13)", "13" and "(13)Pop" name genre 13; the first value that names a genre counts.
QString genreName(const QStringList& values) {
    // Group 1 is the number and group 2 the text after the bracket. That text wins when it is not
    // blank: "(4)Eurodisco" gives "Eurodisco", while "(4)" alone is looked up and gives "Disco".
    static const QRegularExpression numbered(QStringLiteral("^\\s*\\((\\d+)\\)(.*)$"));
    static const QRegularExpression plain(QStringLiteral("^\\s*(\\d+)\\s*$"));
    for (const QString& value : values) {
        QString name = value;
        QRegularExpressionMatch m = numbered.match(value);
        if (m.hasMatch()) {
            name = m.captured(2).trimmed().isEmpty()
                       ? unicodeText(TagLib::ID3v1::genre(m.captured(1).toInt()))
                       : m.captured(2);
        } else if ((m = plain.match(value)).hasMatch()) {
            name = unicodeText(TagLib::ID3v1::genre(m.captured(1).toInt()));
        }
        // A number without a genre name turns into an empty string, so the search moves on:
        // "(255)" followed by "Rock" gives "Rock".
        if (!name.trimmed().isEmpty()) return name;
    }
    return QString();
}

Id3Fields fromV2(const TagLib::ID3v2::Tag& tag, int codePage) {
    Id3Fields f;
    f.artist = frameText(tag, "TPE1", codePage);
    f.title = frameText(tag, "TIT2", codePage);
    f.album = frameText(tag, "TALB", codePage);
    f.genre = genreName(frameValues(tag, "TCON", codePage));
    f.composer = frameText(tag, "TCOM", codePage);
    f.year = frameText(tag, "TYER", codePage);
    if (f.year.trimmed().isEmpty()) {
        // A recording time is "yyyy-MM-ddTHH:mm:ss" or any leading part of it.
        const QString recorded = frameText(tag, "TDRC", codePage).trimmed();
        // "2004-05-17" gives "2004". The text is trimmed first, so leading spaces do not take up
        // any of the four places, and of several joined values the first one supplies the year.
        f.year = recorded.left(4);
    }
    // The first comment frame is taken whatever its language or description.
    const TagLib::ID3v2::FrameList& comments = tag.frameListMap()["COMM"];
    if (!comments.isEmpty()) {
        if (const auto* c = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(comments.front()))
            f.comment = fieldText(c->text(), c->textEncoding(), codePage);
    }
    return f;
}

// ID3v1 has no composer, so that field stays empty. The genre is stored as a number and named by
// the library, so it needs no code page.
Id3Fields fromV1(const TagLib::ID3v1::Tag& tag, int codePage) {
    Id3Fields f;
    f.artist = legacyText(tag.artist(), codePage);
    f.title = legacyText(tag.title(), codePage);
    f.album = legacyText(tag.album(), codePage);
    f.genre = unicodeText(tag.genre());
    f.comment = legacyText(tag.comment(), codePage);
    // The library reports a missing year as 0, which becomes an empty text here instead of "0".
    f.year = tag.year() > 0 ? QString::number(tag.year()) : QString();
    return f;
}

// `present` is asked for separately because the library can hand out an empty tag object for a
// file that has no such tag. hasV2 therefore tells of a tag in the file, even one whose fields are
// all empty.
void takeV2(Id3Tags& out, const TagLib::ID3v2::Tag* tag, bool present, int codePage) {
    if (!tag || !present) return;
    out.hasV2 = true;
    out.v2 = fromV2(*tag, codePage);
}

}  // namespace

Id3Tags readId3(const QString& path, int legacyCodePage) {
    Id3Tags out;
    const QFileInfo info(path);
    if (!info.isFile()) return out;
    // A named array keeps the bytes alive for the constData() pointers used below.
    const QByteArray name = QFile::encodeName(path);
    // Only the part after the last dot counts, in lower case, so "Live.01.MP3" is read as mp3.
    const QString suffix = info.suffix().toLower();
    try {
        if (suffix == QLatin1String("mp3") || suffix == QLatin1String("mp2") ||
            suffix == QLatin1String("mpga") || suffix == QLatin1String("mpeg")) {
            // The second argument, false, skips reading the audio properties, which are not needed
            // for tags.
            TagLib::MPEG::File file(name.constData(), false);
            if (!file.isValid()) return out;
            takeV2(out, file.ID3v2Tag(false), file.hasID3v2Tag(), legacyCodePage);
            // The false passed to ID3v1Tag() keeps the library from creating a tag that the file
            // does not have.
            if (file.hasID3v1Tag() && file.ID3v1Tag(false)) {
                out.hasV1 = true;
                out.v1 = fromV1(*file.ID3v1Tag(false), legacyCodePage);
            }
        } else if (suffix == QLatin1String("aif") || suffix == QLatin1String("aiff") ||
                   suffix == QLatin1String("aifc")) {
            TagLib::RIFF::AIFF::File file(name.constData(), false);
            if (!file.isValid()) return out;
            takeV2(out, file.tag(), file.hasID3v2Tag(), legacyCodePage);
        } else if (suffix == QLatin1String("wav")) {
            TagLib::RIFF::WAV::File file(name.constData(), false);
            if (!file.isValid()) return out;
            // The ID3v2 tag is asked for by name, since a WAV file's general tag() also covers
            // RIFF INFO.
            takeV2(out, file.ID3v2Tag(), file.hasID3v2Tag(), legacyCodePage);
        }
    } catch (...) {
        // A tag the library cannot take apart is no tag.
        return Id3Tags{};
    }
    // A file with any other extension also ends here, with both flags false.
    return out;
}

}  // namespace brivon::tags
