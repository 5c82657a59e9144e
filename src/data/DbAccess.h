#pragma once
// What the lookups of this area share: statements on MainConnection, Null-safe texts, and the
// reporting form of a failure ("<description>\r\n<location>").

#include <QString>
#include <QVariant>
#include <memory>

#include "platform/db/Query.h"

namespace brivon::dbaccess {

// Prepares and executes a statement on MainConnection; see ok() and error() of the result.
std::unique_ptr<db::Query> run(const QString& sql, const db::Fields& values = {});

// A column's text: Null (an invalid or null QVariant) is the empty text.
QString text(const QVariant& value);
bool isNull(const QVariant& value);

// The number a variant identifier stands for: numbers as they are, texts by their leading number
// ("12ab" is 12, "ab" is 0), Empty and Null 0.
double leadingNumber(const QVariant& value);

// ReportError(description + "\r\n" + location).
void report(const QString& description, const QString& location);

}  // namespace brivon::dbaccess
