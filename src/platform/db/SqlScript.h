#pragma once
// Runs a file of SQL statements (schema and default rows): each statement in turn, trigger
// bodies included, "--" and "/* */" comments skipped.

#include <QString>

namespace brivon::db {

class Connection;

// False on the first failing statement, with "<source>:<line>: <database text>" in *error.
bool runScript(Connection& connection, const QString& sql, const QString& source, QString* error);

}  // namespace brivon::db
