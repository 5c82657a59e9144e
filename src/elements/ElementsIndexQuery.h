#pragma once
// The list query of the elements index for one kind and its filters, the commands its grid menu
// offers, and the texts of its list. Values typed by the user reach the statement only as bound
// values. UI thread only.

#include <QString>
#include <QVariantMap>

namespace brivon {

struct ElementsIndexFilter {
    qint32 kind = 2;          // fldElementType shown
    qint16 statusView = 1;    // 1 the enabled rows, 0 the disabled ones
    QString search;           // as typed: "*" any run, double quotes read as apostrophes
    QString category;         // the chosen category's name; empty for "All"
    qint64 categoryId = 0;    // its key (the voice of a voice track)
};

struct ElementsIndexQuery {
    QString sql;
    QVariantMap binds;
};

// AUID, fldAuthor, fldTitle, the duration text, fldProperties, fldFilename, fldStatus,
// fldElementType of the kind's rows that pass the filters. Jingles, sweepers and events match a
// category by its whole name between bars; voice tracks by the voice's key in fldGenCategory,
// where the card stores it.
ElementsIndexQuery buildIndexQuery(const ElementsIndexFilter& filter);

// Seconds as "mm:ss" of the time of day they make: hours are dropped (3725 -> "02:05").
QString elementDurationText(double seconds);

// Which commands of the grid's menu are shown and which can be used.
struct ElementsIndexMenu {
    bool addProperty, removeProperty, clearProperties, blank;  // the property commands
    bool blank3, sendToEvents, sendToJingles;
    bool enableEnabled, disableEnabled;
};
ElementsIndexMenu indexMenu(qint32 kind, qint16 statusView);

// The language key of a kind's title ("lblEditJinDatabase"...); empty for another kind.
QString indexTitleKey(qint32 kind);

}  // namespace brivon
