#pragma once
// What the running program knows of itself: its folder (the program folder, the folder that holds
// the executable unless a test or a companion sets another), its version and its title.

#include <QString>

namespace brivon::App {

QString path();  // without a trailing "/"
void setPath(const QString& folder);

// A folder inside the program folder is stored relative to it, so that a copy of the folder
// keeps to itself. The stored form of `local`: its path relative to path() when it lies inside
// (not path() itself), else `local` as it is.
QString storedInside(const QString& local);
// The folder a stored path names: a relative one lies inside path(); an empty or absolute one
// stays as it is.
QString resolvedInside(const QString& stored);

int major();
int minor();
int revision();
// "Brivon Tessaron 2.0.0": the caption of every window not tagged "NOBAR".
QString caption();
// The title of message boxes raised by the program itself.
QString title();

}  // namespace brivon::App
