#include "core/ErrorReporter.h"

#include <QDebug>

namespace brivon {

void ReportError(const QString& text) { qWarning().noquote() << text; }

}  // namespace brivon
