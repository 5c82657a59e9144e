#pragma once
// The song analysis panel of the studio window (frSongAnalysis) and the one-line summary of the
// song on air (lblThisType): what the songs database knows about one song. They only read.
// UI thread only.

#include <QLabel>
#include <QPlainTextEdit>
#include <QString>
#include <QVariant>
#include <array>

#include "core/CAnchors.h"
#include "core/RecordIds.h"

class QWidget;

namespace brivon::onair {

// The summary line of a song: its five category names, each with " | ", the year ("0000") and
// " | " when above 0, the album after the "lblAlbum" text; the unset categories' "Not Entered | "
// taken out.
QString analysisSummaryLine(const std::array<QString, 5>& categoryNames, const QVariant& year,
                            const QString& album);

class frmStudio_SongAnalysis {
public:
    // Builds the panel's labels and text box inside `panel`.
    explicit frmStudio_SongAnalysis(QWidget* panel);

    // Fills the panel from the song's row and its artist's row. A missing song row leaves all
    // as it was; a missing artist row leaves the artist's part of the text box empty.
    void fill(SongId songId);
    // The summary line of a song, or the empty text when its row is missing.
    static QString summaryOf(SongId songId);
    // What the summary line is made of, read from the station's main database (MainConnection(),
    // on any thread whose connection that is); found is false when the song's row is missing.
    struct SummaryParts {
        bool found = false;
        std::array<QString, 5> categoryNames;
        QVariant year;
        QString album;
    };
    static SummaryParts summaryPartsOf(SongId songId);
    static QString summaryLine(const SummaryParts& parts);

    QWidget* frSongAnalysis;
    QLabel* lblSongAnalysis;
    QLabel *lblName, *lblTitle, *lblAlbum, *lblComposer, *lblSongWriter;
    QLabel *lblCategory, *lblAlt1, *lblAlt2, *lblSubCategory, *lblCategory3;
    QLabel *lblYear, *lblPriority, *lblVocalPresence;
    QLabel *lblInfoName, *lblInfoTitle, *lblInfoAlbum, *lblInfoComposer, *lblInfoSongwriter;
    QLabel *lblInfoCategory, *lblInfoAltCat1, *lblInfoAltCat2, *lblInfoCategory2, *lblInfoCategory3;
    QLabel *lblInfoYear, *lblInfoPriority, *lblInfoVocalPresence;
    QPlainTextEdit* txtSongInformation;

private:
    CAnchors m_anchors;
};

}  // namespace brivon::onair
