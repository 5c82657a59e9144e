#pragma once
// The message helpers every window uses, the folder picker and the last folder of each file or
// folder dialog. Boxes carry the title "Brivon". (The text, date and time input routines live
// beside the shared dialog windows they drive, in the shell.)

#include <QString>
#include <QVariant>

namespace brivon {

// An information box with an OK button.
void Message(const QString& text);
// A question box: 6 for Yes, 7 for No; Empty when the box could not be shown.
QVariant YesNo(const QString& text);

// The folder the user chose, or the empty text when cancelled.
QString BrowseForFolder(qint32 ownerWindow, const QString& title, const QString& startFolder);

// The folder a dialog starts in, remembered per dialog key and per connected station.
QString RetrieveLastDir(const QString& dialogKey);
void SaveLastDir(const QString& dialogKey, const QString& folder);

}  // namespace brivon
