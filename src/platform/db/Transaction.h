#pragma once
// A transaction guard: begins in the constructor, commits on commit(), rolls back in the
// destructor when commit() was not reached, so an early return or a failed statement leaves the
// old rows. The outermost guard takes the write lock at once (BEGIN IMMEDIATE), so two
// workstations that save at the same time queue on the busy timeout instead of one of them
// failing half-way; a guard opened inside another becomes a savepoint of it.

#include <QString>

namespace brivon::db {

class Connection;

class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }  // began and not yet ended
    bool isOutermost() const { return m_savepoint.isEmpty(); }
    bool commit();
    bool rollback();
    QString error() const { return m_error; }
    Connection& connection() const { return m_connection; }

private:
    Connection& m_connection;
    QString m_savepoint;  // empty for the outermost transaction
    QString m_error;
    bool m_active = false;
    bool m_saidHolds = false;  // noteOwnStudioHolds(true) was said for it
    void ended();
};

}  // namespace brivon::db
