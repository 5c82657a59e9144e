// SendSelfPing: whether the station's main database still takes a write and a delete.

#include <QRandomGenerator>
#include <QSysInfo>

#include "core/DatabaseBusy.h"
#include "core/ErrorReporter.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/Clock.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"

namespace brivon {

namespace {

QString computerName() {
    const QString name = qEnvironmentVariable("COMPUTERNAME");
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

}  // namespace

bool SelfPingWrite(QString& error) {
    const double n = vb::roundHalfEven(QRandomGenerator::global()->generateDouble() * 1000.0);
    const QString message = QStringLiteral("SelfPing ") + QString::number(static_cast<int>(n));
    const OleDate now = Clock::nowOle();

    db::Connection& connection = MainConnection();
    qint64 rowId = 0;
    if (!db::insertRow(connection, QStringLiteral("Global_Messages"),
                       {{QStringLiteral("MessageString"), message},
                        {QStringLiteral("TimeStamp"), now},
                        {QStringLiteral("ExpirationOfMessage"), now.addSeconds(1)},
                        {QStringLiteral("From"), computerName()},
                        {QStringLiteral("To"), QStringLiteral("Itself")}},
                       &rowId, &error))
        return false;
    // Only the row written here goes: a leftover ping or another computer's ping with the same
    // number stays, and does not turn a working database into a failed ping.
    const int deleted = db::deleteRows(
        connection, QStringLiteral("Global_Messages"),
        QStringLiteral("rowid = :row AND MessageString = :message"),
        {{QStringLiteral("row"), rowId}, {QStringLiteral("message"), message}}, &error);
    return deleted == 1;
}

void NoteSelfPingFailure(const QString& error) {
    // A database held by another computer answers within the connection's short busy wait; the
    // debug file says so, and the caller's next minute pings again.
    if (IsDatabaseBusy(error))
        SaveDEBUG(QStringLiteral("SelfPing: the main database is held by another computer (") +
                  error + QStringLiteral(")"));
}

bool SendSelfPing() {
    QString error;
    if (SelfPingWrite(error)) return true;
    NoteSelfPingFailure(error);
    return false;
}

}  // namespace brivon
