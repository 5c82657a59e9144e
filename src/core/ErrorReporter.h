#pragma once
// The central error reporter. Every procedure's failure ends here as its description, "\r\n" and
// the procedure's location text ("in Brivon01_Studio.frmRDS.AddInsert ").

#include <QString>

namespace brivon {

void ReportError(const QString& text);

}  // namespace brivon
