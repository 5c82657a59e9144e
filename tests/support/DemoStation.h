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

}  // namespace brivon::test
