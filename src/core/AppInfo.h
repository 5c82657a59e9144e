#pragma once
// What the running program knows of itself: its folder (the program folder, the folder that holds
// the executable unless a test or a companion sets another), its version and its title.

#include <QString>

namespace brivon::App {

QString path();  // without a trailing "/"
void setPath(const QString& folder);

int major();
int minor();
int revision();
// "Brivon Tessaron 2.0.0": the caption of every window not tagged "NOBAR".
QString caption();
// The title of message boxes raised by the program itself.
QString title();

}  // namespace brivon::App
