#pragma once
// The demo station as scripts/make-demo lays it out: the real script and rows tool, run over a
// program folder from a program folder that holds only the shipped main database.

#include <QString>

namespace brivon::test {

// Lays the demo out in `demoFolder` (made or filled), from a copy of `mainDatabase`, with the
// script `makeDemo` and the rows tool `rowsTool`. False with the reason (the script's output,
// when it ran) in *error.
bool LayOutDemoStation(const QString& mainDatabase, const QString& demoFolder,
                       const QString& makeDemo, const QString& rowsTool, QString* error);

// A break of two spots every 15 minutes in the station of `database` from yesterday to `days` + 2
// days on: the shipped breaks (every half hour) and one between each two, two campaigns of one
// 12-second file each ("Acme Bakery.wav", "Borealis Tyres.wav" in `audioFolder`, the demo's
// audio folder, named as the demo's other items are), a tone of their own. False with the reason in
// *error.
bool AddSpotBreaks(const QString& database, const QString& audioFolder, int days, QString* error);

}  // namespace brivon::test
