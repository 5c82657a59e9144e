/*
 * Runs statements on the connection MainConnection() gives the calling thread and makes column
 * values safe to use: text and leadingNumber both ask isNull first, so a Null ends as the empty
 * text or 0.
 */
#include "data/DbAccess.h"

#include "core/ErrorReporter.h"
#include "data/Connections.h"
#include "platform/VbRuntime.h"

namespace brivon::dbaccess {

std::unique_ptr<db::Query> run(const QString& sql, const db::Fields& values) {
    auto q = std::make_unique<db::Query>(MainConnection());
    // A failed prepare skips exec and the query is returned all the same, so callers ask ok()
    // before reading rows.
    if (q->prepare(sql)) q->exec(values);
    return q;
}

bool isNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

QString text(const QVariant& value) {
    if (isNull(value)) return QStringLiteral("");
    return vb::toText(value).value_or(QString());
}

double leadingNumber(const QVariant& value) {
    if (isNull(value)) return 0;
    if (value.typeId() == QMetaType::QString) return vb::Val(value.toString());
    if (auto n = vb::toNumber(value)) return *n;
    return vb::Val(text(value));
}

void report(const QString& description, const QString& location) {
    ReportError(description + QStringLiteral("\r\n") + location);
}

}  // namespace brivon::dbaccess
