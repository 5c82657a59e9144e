// Tag reading over files tagged by real tools (id3v2, ffmpeg) and by hand-made broken tags.
#include <QFile>

#include "core/Properties.h"
#include "import/ID3TagsModule.h"
#include "import/ImportFixture.h"

using namespace brivon;

namespace {

class TagReadingTest : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        test::AudioSpec spec;
        spec.seconds = 1;
        m_wav = audio("source.wav", test::AudioFormat::Wav, spec);
        // An MP3 without any tag to start from; the library's own writer adds an ID3v2 tag
        // naming itself.
        m_mp3 = ffmpeg("bare.mp3", {"-map_metadata", "-1", "-id3v2_version", "0"});
        m_encoderTagged = audio("encoder.mp3", test::AudioFormat::Mp3, spec);
    }
    QString copyOf(const QString& source, const QString& name) {
        const QString path = audioPath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(source, path));
        return path;
    }
    // id3v2 through the shell, so that printf can hand it raw code-page bytes.
    void id3v2(const QString& arguments, const QString& file) {
        tool("/bin/sh", {"-c", "id3v2 " + arguments + " \"$0\"", file});
    }
    QString ffmpeg(const QString& name, const QStringList& options) {
        const QString path = audioPath(name);
        tool("ffmpeg", QStringList{"-v", "error", "-y", "-i", m_wav} + options + QStringList{path});
        return path;
    }

    QString m_wav;
    QString m_mp3;
    QString m_encoderTagged;
};

struct Fields {
    QString artist, title, album, genre, composer, comment, year;
    bool operator==(const Fields&) const = default;
};

void PrintTo(const Fields& f, std::ostream* os) {
    *os << '[' << f.artist.toStdString() << '|' << f.title.toStdString() << '|'
        << f.album.toStdString() << '|' << f.genre.toStdString() << '|' << f.composer.toStdString()
        << '|' << f.comment.toStdString() << '|' << f.year.toStdString() << ']';
}

Fields read(const QString& file, bool* found) {
    Fields f;
    *found = ID3TagsModule::RetrieveID3Tag(file, f.artist, f.title, f.album, f.genre, f.composer,
                                           f.comment, f.year);
    return f;
}

// A hand-made ID3v2.3 tag: a good album frame, a title in an unknown text encoding padded with
// NULs, an artist frame whose size runs past the tag; then MPEG audio.
QByteArray brokenTag() {
    auto frame = [](const char* id, const QByteArray& body, quint32 size) {
        QByteArray f(id);
        f.append(char(size >> 24))
            .append(char(size >> 16))
            .append(char(size >> 8))
            .append(char(size));
        f.append(2, '\0');
        return f + body;
    };
    QByteArray album = QByteArray(1, '\0') + "Album OK";
    QByteArray title = QByteArray(1, '\x07') + QByteArray("Odd") + QByteArray(3, '\0');
    QByteArray frames = frame("TALB", album, quint32(album.size())) +
                        frame("TIT2", title, quint32(title.size())) +
                        frame("TPE1", QByteArray(1, '\0') + "Cut", 5000);
    frames.append(64, '\0');
    const quint32 n = quint32(frames.size());
    QByteArray header("ID3\x03\x00\x00", 6);
    header.append(char((n >> 21) & 0x7F)).append(char((n >> 14) & 0x7F));
    header.append(char((n >> 7) & 0x7F)).append(char(n & 0x7F));
    return header + frames;
}

TEST_F(TagReadingTest, FieldsComeFromTheTagsRealToolsWrite) {
    const QString v23 = copyOf(m_mp3, "v23.mp3");
    id3v2(
        "-2 -a 'Artist 23  ' -t 'Title 23' -A 'Album 23' -g 13 -y 1999 -c 'First comment' "
        "--TCOM 'Composer 23'",
        v23);
    const QString v24 =
        ffmpeg("v24.mp3", {"-metadata", "artist=Άλφα Βήτα", "-metadata", "title=Τίτλος",
                           "-metadata", "album=Alb 24", "-metadata", "genre=Rock", "-metadata",
                           "composer=Comp 24", "-metadata", "comment=c24", "-metadata",
                           "date=2004-05-06", "-id3v2_version", "4", "-write_id3v1", "1"});
    const QString v1 = copyOf(m_mp3, "v1.mp3");
    id3v2("-1 -a 'Old Artist' -t 'Old Title' -A 'Old Album' -g 13 -y 1985 -c 'old comment'", v1);
    // Greek in code page 1253, as an old Greek tagger wrote it: "ΡΟΚ", "Τίτλος".
    const QString greekV1 = copyOf(m_mp3, "greek1.mp3");
    id3v2("-1 -a \"$(printf '\\321\\317\\312')\" -t \"$(printf '\\324\\337\\364\\353\\357\\362')\"",
          greekV1);
    const QString greekV2 = copyOf(m_mp3, "greek2.mp3");
    id3v2("-2 -a \"$(printf '\\321\\317\\312')\"", greekV2);
    // Both tags: the ID3v2 fields only, even where the ID3v2 field is empty.
    const QString both = copyOf(m_mp3, "both.mp3");
    id3v2("-1 -a 'V1 Artist' -A 'V1 Album'", both);
    id3v2("-2 -a 'V2 Artist'", both);
    const QString aiff = ffmpeg("tagged.aiff", {"-metadata", "artist=AIFF Artist", "-metadata",
                                                "title=AIFF Title", "-write_id3v2", "1"});
    const QString plainAiff = ffmpeg("plain.aiff", {});
    const QString broken = audioPath("broken.mp3");
    {
        QFile in(m_mp3), out(broken);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(brokenTag() + in.readAll());
    }

    const struct {
        QString file;
        int charset;
        bool found;
        Fields fields;
    } cases[] = {
        {v23,
         0,
         true,
         {"Artist 23", "Title 23", "Album 23", "Pop", "Composer 23", "First comment", "1999"}},
        // ffmpeg keeps a comment in a TXXX frame, not in COMM.
        {v24, 0, true, {"Άλφα Βήτα", "Τίτλος", "Alb 24", "Rock", "Comp 24", "", "2004"}},
        {v1, 0, true, {"Old Artist", "Old Title", "Old Album", "Pop", "", "old comment", "1985"}},
        {greekV1, 161, true, {"ΡΟΚ", "Τίτλος", "", "", "", "", ""}},
        {greekV1, 0, true, {"ÑÏÊ", "Ôßôëïò", "", "", "", "", ""}},
        {greekV2, 161, true, {"ΡΟΚ", "", "", "", "", "", ""}},
        {both, 0, true, {"V2 Artist", "", "", "", "", "", ""}},
        {aiff, 0, true, {"AIFF Artist", "AIFF Title", "", "", "", "", ""}},
        {plainAiff, 0, false, {}},
        {m_mp3, 0, false, {}},
        {m_encoderTagged, 0, true, {}},
        {m_wav, 0, false, {}},
        {audioPath("missing.mp3"), 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " charset " + std::to_string(c.charset));
        GenProperties.Charset = quint8(c.charset);
        bool found = !c.found;
        EXPECT_EQ(read(c.file, &found), c.fields);
        EXPECT_EQ(found, c.found);
    }

    // A broken tag yields what can be read; the rest stays empty or readable text.
    GenProperties.Charset = 0;
    bool found = false;
    const Fields f = read(broken, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(f.album, "Album OK");
    EXPECT_FALSE(f.title.contains(QChar(0)));
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace
