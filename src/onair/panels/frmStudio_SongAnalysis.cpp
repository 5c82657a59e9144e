/*
 * Shows the details of one song in a panel supplied by the caller and condenses the same record
 * into a single line of text. The constructor creates the labels and the text box inside that
 * panel, and fill then loads a song into them. The summary takes a separate path that touches no
 * widget: summaryPartsOf reads the record, and summaryLine turns the parts into text through
 * analysisSummaryLine. Both paths share categoryNames, so the order of kCategories decides what
 * each of the five names means in either place.
 */
#include "onair/panels/frmStudio_SongAnalysis.h"

#include <QWidget>

#include "core/CAnchors.h"

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "data/DatabaseRetrieval.h"
#include "platform/VbRuntime.h"

namespace brivon::onair {

namespace {

// One location text for the error guards in this code, in categoryNames as well as in fill.
constexpr const char* kQuiet = "frmStudio.ShowAnalysisOf ";

// Inside frSongAnalysis, at its design size: captions on the left, values beside them, the text
// box below; the values and the text box take the room the panel is given, the close box (the
// studio's cmdExitPlaylist) keeps its corner.
constexpr int kDesignWidth = 6600;
// The text box ends at 4200 + 1500 = 5700, which leaves the same margin of 120 below it as at its
// sides.
constexpr int kDesignHeight = 5820;
// The thirteen detail rows stand 285 twips apart, from 420 to 420 + 12 * 285 = 3840, so a new row
// means moving the text box and the design height. Entries are matched by object name.
// cmdExitPlaylist is the one listed control that the constructor does not create.
constexpr ControlPlace kAnalysisPlaces[] = {
    {"lblSongAnalysis", {120, 60, 5880, 300}, kAnchorSize},
    {"cmdExitPlaylist", {6120, 60, 420, 300}, kAnchorFar},
    {"lblName", {120, 420, 1800, 255}},
    {"lblInfoName", {1980, 420, 4500, 255}, kAnchorSize},
    {"lblTitle", {120, 705, 1800, 255}},
    {"lblInfoTitle", {1980, 705, 4500, 255}, kAnchorSize},
    {"lblAlbum", {120, 990, 1800, 255}},
    {"lblInfoAlbum", {1980, 990, 4500, 255}, kAnchorSize},
    {"lblComposer", {120, 1275, 1800, 255}},
    {"lblInfoComposer", {1980, 1275, 4500, 255}, kAnchorSize},
    {"lblSongWriter", {120, 1560, 1800, 255}},
    {"lblInfoSongwriter", {1980, 1560, 4500, 255}, kAnchorSize},
    {"lblCategory", {120, 1845, 1800, 255}},
    {"lblInfoCategory", {1980, 1845, 4500, 255}, kAnchorSize},
    {"lblAlt1", {120, 2130, 1800, 255}},
    {"lblInfoAltCat1", {1980, 2130, 4500, 255}, kAnchorSize},
    {"lblAlt2", {120, 2415, 1800, 255}},
    {"lblInfoAltCat2", {1980, 2415, 4500, 255}, kAnchorSize},
    {"lblSubCategory", {120, 2700, 1800, 255}},
    {"lblInfoCategory2", {1980, 2700, 4500, 255}, kAnchorSize},
    {"lblCategory3", {120, 2985, 1800, 255}},
    {"lblInfoCategory3", {1980, 2985, 4500, 255}, kAnchorSize},
    {"lblYear", {120, 3270, 1800, 255}},
    {"lblInfoYear", {1980, 3270, 4500, 255}, kAnchorSize},
    {"lblPriority", {120, 3555, 1800, 255}},
    {"lblInfoPriority", {1980, 3555, 4500, 255}, kAnchorSize},
    {"lblVocalPresence", {120, 3840, 1800, 255}},
    {"lblInfoVocalPresence", {1980, 3840, 4500, 255}, kAnchorSize},
    {"txtSongInformation", {120, 4200, 6360, 1500}, kAnchorSize, kAnchorSize},
};

// A value that has no text form, such as a null, becomes an empty string, so callers can pass it
// straight to a label.
QString textOf(const QVariant& v) { return vb::toText(v).value_or(QString()); }

// The year with four digits; an empty year stays empty.
QString yearText(const QVariant& v) {
    // Null and blank are caught before formatting, which pads with zeros: 987 becomes 0987. A
    // stored 0 shows as 0000 here, whereas the summary line leaves it out.
    if (vb::isNull(v) || textOf(v).isEmpty()) return QString();
    return vb::Format(v, QStringLiteral("0000"));
}

// Pairs a song column with the table its key is looked up in; the first three columns share
// snCat1. The order must match categoryLabels in fill, where entry 1 goes to lblInfoAltCat1 and
// entry 3 to lblInfoCategory2.
constexpr std::array<std::pair<const char*, const char*>, 5> kCategories{{
    {"fldCat1a", "snCat1"},
    {"fldCat1b", "snCat1"},
    {"fldCat1c", "snCat1"},
    {"fldCat2", "snCat2"},
    {"fldCat3", "snCat3"},
}};

// One column of a record; Empty for a column the row lacks.
QVariant column(const Recordset& rs, const char* name) {
    // The field is looked for first, so a row read without that column gives an empty value and
    // does not reach value() with an unknown name.
    const QString n = QString::fromLatin1(name);
    return rs.hasField(n) ? rs.value(n) : QVariant();
}

// The five category names of a song row; a key without a row names nothing.
std::array<QString, 5> categoryNames(const Recordset& song) {
    std::array<QString, 5> names;
    for (std::size_t i = 0; i < kCategories.size(); ++i)
        skipOnError(kQuiet, [&] {
            // Guarded one by one: a lookup that fails leaves its own name empty and the remaining
            // ones are still read.
            names[i] = GetMusicTypeName(column(song, kCategories[i].first),
                                        QString::fromLatin1(kCategories[i].second));
        });
    return names;
}

}  // namespace

// Joins names, year and album in that order. Pop, Not Entered, Not Entered, Fast, Not Entered with
// 1987 and the album Blue gives Pop | Fast | 1987 | followed by the album caption, a colon and
// Blue. Without an album the line ends in a separator.
QString analysisSummaryLine(const std::array<QString, 5>& categoryNames, const QVariant& year,
                            const QString& album) {
    QString line;
    // Every name brings its own separator, which lets the removal at the end take out the default
    // name and its separator as one piece. Changing the separator means changing that literal too.
    for (const QString& name : categoryNames) line += name + QStringLiteral(" | ");
    // A null or non-numeric year counts as 0 and is left out, as is a negative one.
    if (vb::toNumber(year).value_or(0) > 0)
        line += vb::Format(year, QStringLiteral("0000")) + QStringLiteral(" | ");
    if (!album.isEmpty())
        line += LangText(QStringLiteral("lblAlbum")) + QStringLiteral(": ") + album;
    // "Not Entered" names each category table's default row: unset categories vanish.
    line.remove(QStringLiteral("Not Entered | "));
    return line;
}

// The widgets belong to the panel through Qt's parent link, while this object merely keeps
// pointers to them. It can therefore be used only as long as the panel exists.
frmStudio_SongAnalysis::frmStudio_SongAnalysis(QWidget* panel) : frSongAnalysis(panel) {
    auto lbl = [&](const char* name, const QString& caption = QString()) {
        auto* l = new QLabel(caption, panel);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    // Lets the panel paint the background and border of its style sheet, which a QWidget subclass
    // does not do by itself.
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector goes by object name, so the panel must be called frSongAnalysis for the style
    // to apply, and the child widgets do not take on the border.
    panel->setStyleSheet(
        QStringLiteral("QWidget#frSongAnalysis { background-color: #1c2a1c; "
                       "border: 1px solid #3c6c3c; }"));
    lblSongAnalysis = lbl("lblSongAnalysis", QStringLiteral("Song Analysis"));
    lblSongAnalysis->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lblName = lbl("lblName", QStringLiteral("Artist"));
    lblTitle = lbl("lblTitle", QStringLiteral("Title"));
    lblAlbum = lbl("lblAlbum", QStringLiteral("Album"));
    lblComposer = lbl("lblComposer", QStringLiteral("Composer"));
    lblSongWriter = lbl("lblSongWriter", QStringLiteral("Songwriter"));
    lblCategory = lbl("lblCategory", QStringLiteral("Category"));
    lblAlt1 = lbl("lblAlt1", QStringLiteral("Category 1 (B)"));
    lblAlt2 = lbl("lblAlt2", QStringLiteral("Category 1 (C)"));
    lblSubCategory = lbl("lblSubCategory", QStringLiteral("Category 2"));
    lblCategory3 = lbl("lblCategory3", QStringLiteral("Category 3"));
    lblYear = lbl("lblYear", QStringLiteral("Year"));
    lblPriority = lbl("lblPriority", QStringLiteral("Priority"));
    lblVocalPresence = lbl("lblVocalPresence", QStringLiteral("Vocal Presence"));
    // The value labels start out empty and get their text in fill.
    lblInfoName = lbl("lblInfoName");
    lblInfoTitle = lbl("lblInfoTitle");
    lblInfoAlbum = lbl("lblInfoAlbum");
    lblInfoComposer = lbl("lblInfoComposer");
    lblInfoSongwriter = lbl("lblInfoSongwriter");
    lblInfoCategory = lbl("lblInfoCategory");
    lblInfoAltCat1 = lbl("lblInfoAltCat1");
    lblInfoAltCat2 = lbl("lblInfoAltCat2");
    lblInfoCategory2 = lbl("lblInfoCategory2");
    lblInfoCategory3 = lbl("lblInfoCategory3");
    lblInfoYear = lbl("lblInfoYear");
    lblInfoPriority = lbl("lblInfoPriority");
    lblInfoVocalPresence = lbl("lblInfoVocalPresence");
    for (QLabel* l : {lblInfoName, lblInfoTitle, lblInfoAlbum, lblInfoComposer, lblInfoSongwriter,
                      lblInfoCategory, lblInfoAltCat1, lblInfoAltCat2, lblInfoCategory2,
                      lblInfoCategory3, lblInfoYear, lblInfoPriority, lblInfoVocalPresence})
        l->setStyleSheet(QStringLiteral("color: #ffd060;"));
    txtSongInformation = new QPlainTextEdit(panel);
    txtSongInformation->setObjectName(QStringLiteral("txtSongInformation"));
    txtSongInformation->setReadOnly(true);
    txtSongInformation->setStyleSheet(
        QStringLiteral("background-color: #101810; color: white; border: 1px solid #3c6c3c;"));
    // The panel takes its design size before the controls are placed, because the positions and
    // anchors in kAnalysisPlaces are given for that size.
    resizeToTwips(panel, kDesignWidth, kDesignHeight);
    placeControls(panel, kAnalysisPlaces, &m_anchors);
}

// Loads one song into the panel, and its artist's notes into the text box.
void frmStudio_SongAnalysis::fill(SongId songId) {
    // Each step on its own: a row that cannot be read leaves what the panel showed.
    const Recordset song = GetSongRecord(qint32(songId));
    // When the query did not open or found no such song, nothing is touched and the panel goes on
    // showing the previous one.
    if (!song.isOpen() || song.eof()) return;
    auto col = [&](const char* name) { return column(song, name); };
    // These five form a single step: if one read throws, the labels after it keep their earlier
    // text.
    skipOnError(kQuiet, [&] {
        lblInfoName->setText(textOf(col("fldARTISTNAME")));
        lblInfoTitle->setText(textOf(col("fldTitle")));
        lblInfoAlbum->setText(textOf(col("fldAlbum")));
        lblInfoComposer->setText(textOf(col("fldComposer")));
        lblInfoSongwriter->setText(textOf(col("fldSongWriter")));
    });
    const std::array<QLabel*, 5> categoryLabels{lblInfoCategory, lblInfoAltCat1, lblInfoAltCat2,
                                                lblInfoCategory2, lblInfoCategory3};
    const std::array<QString, 5> names = categoryNames(song);
    // Set without regard to failed lookups, whose names are empty, so a category of the previous
    // song does not linger here.
    for (std::size_t i = 0; i < names.size(); ++i) categoryLabels[i]->setText(names[i]);
    skipOnError(kQuiet, [&] { lblInfoYear->setText(yearText(col("fldYear"))); });
    skipOnError(kQuiet, [&] { lblInfoPriority->setText(textOf(col("fldPriority"))); });
    skipOnError(kQuiet, [&] {
        lblInfoVocalPresence->setText(GetVocalPresentName(col("fldVocalPresent")));
    });
    // The artist's part is this song's artist's or empty: a song whose artist row is gone shows
    // no other song's artist.
    const qint32 artistId = qint32(vb::toNumber(col("fldArtistCode")).value_or(0));
    // A null or non-numeric artist code was turned into 0 above. Whether an artist row was found
    // is tested once, and artistCol then answers blank for both fields if there is none.
    const Recordset artist = GetArtistRecord(artistId);
    const bool hasArtist = artist.isOpen() && !artist.eof();
    auto artistCol = [&](const char* name) {
        return hasArtist ? textOf(column(artist, name)) : QString();
    };
    // The song's comments come first, then a line with the artist caption and history, then the
    // artist's comments. The line breaks and the caption are written even when the fields are
    // blank.
    txtSongInformation->setPlainText(textOf(col("fldComments")) + QStringLiteral("\r\n") +
                                     LangText(QStringLiteral("Artist")) + QStringLiteral(" : ") +
                                     artistCol("fldHistory") + QStringLiteral("\r\n") +
                                     artistCol("fldComments"));
}

// Collects what the summary needs without building any text. found stays false when there is no
// such song, which sets that case apart from a song whose fields are blank.
frmStudio_SongAnalysis::SummaryParts frmStudio_SongAnalysis::summaryPartsOf(SongId songId) {
    SummaryParts parts;
    const Recordset song = GetSongRecord(qint32(songId));
    if (!song.isOpen() || song.eof()) return parts;
    parts.found = true;
    parts.categoryNames = categoryNames(song);
    parts.year = column(song, "fldYear");
    parts.album = textOf(column(song, "fldAlbum"));
    return parts;
}

// Without this test, parts with no song would give five bare separators, since analysisSummaryLine
// adds one for each name, even an empty one.
QString frmStudio_SongAnalysis::summaryLine(const SummaryParts& parts) {
    if (!parts.found) return QString();
    return analysisSummaryLine(parts.categoryNames, parts.year, parts.album);
}

// Reads and formats in one call; the result is empty for a song that does not exist.
QString frmStudio_SongAnalysis::summaryOf(SongId songId) {
    return summaryLine(summaryPartsOf(songId));
}

}  // namespace brivon::onair
