#pragma once
// What the elements screens share about Elements_List: the four element kinds with their
// category tables, the category lists of fldProperties ("|A|B|", empty when there is none) and
// the use count of a category. UI thread only.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/RecordIds.h"

namespace brivon {

struct ElementKind {
    qint32 type;            // fldElementType: 2, 6, 8, 10
    const char* table;      // the kind's category table
    const char* nameColumn; // its name column
    qint32 comboKind;       // the FillCombo kind of its list
};

namespace ElementsModule {

constexpr qint32 kJingle = 2;
constexpr qint32 kSweeper = 6;
constexpr qint32 kVoiceTrack = 8;
constexpr qint32 kEvent = 10;

// The kind of a fldElementType value; nullopt for any other value.
std::optional<ElementKind> kind(qint32 type);

// A category list with one more name at its end (a name already there is added again).
QString addProperty(const QString& list, const QString& name);
// The list without every entry that is exactly `name`; the empty text when none is left.
QString removeProperty(const QString& list, const QString& name);
// The names of a list, in order.
QStringList properties(const QString& list);
// The list of names, "|A|B|"; the empty text for none.
QString propertyList(const QStringList& names);

// The elements of a kind that carry a category: for jingles, sweepers and events the whole name
// between two bars of fldProperties; for voice tracks the voice's key in fldGenCategory or its
// plain name in fldProperties. -1 when the count failed (with the reason in *error).
qint64 elementsWithCategory(qint32 type, qint64 categoryId, const QString& name,
                            QString* error = nullptr);

// The grid commands' changes, element by element in the order given; each changed row is stored
// at once, so the rows before a failure keep their change. The number of rows changed, or -1
// (with the reason in *error) when a row could not be read or stored.
enum class PropertyEdit { Add, Remove, Clear };
int editProperties(const QList<ElementId>& elements, PropertyEdit edit, const QString& name,
                   QString* error = nullptr);
// fldStatus (1 Enable, 0 Disable) or fldElementType (10 Send To Events, 2 Send To Jingles).
int setElementsColumn(const QList<ElementId>& elements, const QString& column, qint32 value,
                      QString* error = nullptr);

// Whether a voice name can be a voice-track folder: not empty after ValidFileName, not "." or
// "..", not beginning with ".".
bool voiceNameAllowed(const QString& name);

// After rows were deleted: deletes each of their files (as stored) that no row of snDatabase,
// Elements_List or Com_Files still names, compared after ServerFile. Only regular files go,
// never folders or links; a file that could not be deleted gets a debug line. The number of
// files deleted.
int deleteUnusedFiles(const QStringList& storedNames);

}  // namespace ElementsModule
}  // namespace brivon
