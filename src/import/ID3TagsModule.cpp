/*
 * Reads a file's tags once through tags::readId3 and copies one of the two versions into the
 * caller's strings, trimmed. An ID3v2 tag wins as a whole: a field it leaves empty is not filled
 * from the ID3v1 tag. The code page follows GenProperties.Charset at the time of the call.
 */
#include "import/ID3TagsModule.h"

#include "core/ErrorReporter.h"
#include "core/Properties.h"
#include "platform/CharsetCodePage.h"
#include "platform/tags/Id3Tags.h"

namespace brivon::ID3TagsModule {

namespace {
constexpr char kLocation[] = "in Brivon01_Studio.ID3TagsModule.RetrieveID3Tag ";
constexpr char kSkip[] = "ID3TagsModule.RetrieveID3Tag ";
}  // namespace

bool RetrieveID3Tag(const QString& fileName, QString& artist, QString& title, QString& album,
                    QString& genre, QString& composer, QString& comment, QString& year) {
    // Emptied first, so a failed read or a field that is never reached does not leave the caller's
    // text of an earlier file.
    artist.clear();
    title.clear();
    album.clear();
    genre.clear();
    composer.clear();
    comment.clear();
    year.clear();
    tags::Id3Tags found;
    guarded(kLocation,
            [&] { found = tags::readId3(fileName, codePageOfCharset(GenProperties.Charset)); });
    if (found.hasV2) {
        guarded(kLocation, [&] {
            artist = found.v2.artist.trimmed();
            title = found.v2.title.trimmed();
            album = found.v2.album.trimmed();
            comment = found.v2.comment.trimmed();
            genre = found.v2.genre.trimmed();
            composer = found.v2.composer.trimmed();
            year = found.v2.year.trimmed();
        });
        // The answer tells that a tag exists, so it stays true even if copying a field failed
        // above.
        return true;
    }
    if (found.hasV1) {
        guarded(kLocation, [&] {
            artist = found.v1.artist.trimmed();
            title = found.v1.title.trimmed();
            album = found.v1.album.trimmed();
        });
        // From the genre on, a failure is skipped without a report.
        skipOnError(kSkip, [&] {
            genre = found.v1.genre.trimmed();
            comment = found.v1.comment.trimmed();
            year = found.v1.year.trimmed();
        });
        return true;
    }
    return false;
}

}  // namespace brivon::ID3TagsModule
