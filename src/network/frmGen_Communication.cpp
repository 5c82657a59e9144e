#include "network/frmGen_Communication.h"

#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <utility>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "platform/Clock.h"
#include "shell/StartupServices.h"

namespace brivon {

namespace {

constexpr const char* kInitListening = "in frmGen_Communication.InitListening ";
constexpr const char* kDataArrival = "in frmGen_Communication.WS1_DataArrival ";
// A problem row shows at most this much of a received text.
constexpr int kShownText = 200;

frmGen_Communication::BreakStartedHandler& handler() {
    static frmGen_Communication::BreakStartedHandler h;
    return h;
}

// The received text as a problem row may show it: bounded, without control characters.
QString shown(const QString& text) {
    QString out = text.left(kShownText);
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control) c = u'?';
    if (text.size() > kShownText) out += QStringLiteral("...");
    return out;
}

QString senderText(const QHostAddress& sender) {
    bool mapped = false;
    const quint32 v4 = sender.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4).toString() : sender.toString();
}

}  // namespace

frmGen_Communication::frmGen_Communication(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("frmGen_Communication"));
    connect(&WS1, &QUdpSocket::readyRead, this, [this] { readPending(); });
}

frmGen_Communication* frmGen_Communication::instance() {
    static QPointer<frmGen_Communication> slot;
    if (!slot) slot = new frmGen_Communication(qApp);
    return slot;
}

void frmGen_Communication::setBreakStartedHandler(BreakStartedHandler h) { handler() = std::move(h); }

qint16 frmGen_Communication::InitListening() {
    WS1.close();
    const quint16 port = quint16(GenProperties.ListeningPort);
    if (WS1.bind(QHostAddress::Any, port)) return 0;
    ReportError(WS1.errorString() + QStringLiteral("\r\n") + QString::fromUtf8(kInitListening));
    return 1;
}

void frmGen_Communication::readPending() {
    // The studio lets window events run while it inserts a break; a datagram arriving then waits
    // for the batch below instead of starting a second insertion inside the first.
    if (m_handling) {
        m_missedNotice = true;
        return;
    }
    m_handling = true;
    m_missedNotice = false;
    bool full = false;
    {
        const auto done = qScopeGuard([this] {
            m_handling = false;
            m_batchMothers.reset();
        });
        // A bounded batch per event-loop turn: a flood must not hold the thread the air runs on.
        // Every entry reads until the socket answers "nothing": Qt signals a socket again only
        // after a read, and a notice that came in late (or while a batch ran) is answered by no
        // datagram at all.
        for (int read = 0;; ++read) {
            if (read == kBatch) {
                full = true;
                break;
            }
            QByteArray data(kMaxDatagram, Qt::Uninitialized);
            QHostAddress sender;
            const qint64 n = WS1.readDatagram(data.data(), data.size(), &sender);
            if (n < 0) break;
            ++m_read;
            data.truncate(int(n));
            take(data, sender);
        }
        // Still inside the batch: a datagram arriving while the studio lets events run waits.
        handBatch();
        // Qt gives no second notice while one is being answered: what came in meanwhile is read
        // at the next turn.
        if (WS1.hasPendingDatagrams()) full = true;
    }
    // The rest of a flood, or a notice missed while the batch ran, is read at the next turn; one
    // follow-up waits at a time, whoever posted it.
    if ((full || m_missedNotice) && !m_followUpPosted) {
        m_followUpPosted = true;
        QTimer::singleShot(0, this, [this] {
            m_followUpPosted = false;
            readPending();
        });
    }
}

QList<QHostAddress> frmGen_Communication::motherStations() {
    const QString value =
        SettingsRegistry()
            .GetValue(RegistryRootKey() + QStringLiteral("\\General Properties"),
                      QStringLiteral("NetSync Mother Stations"), QString())
            .toString();
    QList<QHostAddress> out;
    for (const QString& part : value.split(u';', Qt::SkipEmptyParts)) {
        const QHostAddress a(part.trimmed());
        if (!a.isNull()) out << a;
    }
    return out;
}

QString frmGen_Communication::breakFieldsProblem(const QString& time, const QString& date,
                                                 const QString& length) {
    static const QRegularExpression hhnn(QStringLiteral(R"(^([01]\d|2[0-3]):[0-5]\d$)"));
    static const QRegularExpression ddmmyyyy(QStringLiteral(R"(^\d\d/\d\d/\d{4}$)"));
    static const QRegularExpression number(QStringLiteral(R"(^\d{1,4}(\.\d{1,3})?$)"));
    if (!hhnn.match(time).hasMatch()) return QStringLiteral("the break time is not HH:NN");
    if (!ddmmyyyy.match(date).hasMatch() ||
        !QDate::fromString(date, QStringLiteral("dd/MM/yyyy")).isValid())
        return QStringLiteral("the break date is not dd/mm/yyyy");
    if (!number.match(length).hasMatch()) return QStringLiteral("the break length is no number");
    const double seconds = length.toDouble();
    if (!(seconds > 0) || seconds > 3600)
        return QStringLiteral("the break length is not above 0 and at most 3600 seconds");
    return QString();
}

bool frmGen_Communication::firstThisMinute(QHash<QString, qint64>& seen,
                                           const QHostAddress& sender) {
    const QString who = senderText(sender);
    const qint64 minute = Clock::msecsSinceEpoch() / 60000;
    const auto it = seen.constFind(who);
    if (it != seen.constEnd() && *it == minute) return false;
    // The table stays small: senders of earlier minutes are forgotten (once, when a new sender
    // or minute comes, not at every datagram of a flood).
    for (auto i = seen.begin(); i != seen.end();) i = *i == minute ? std::next(i) : seen.erase(i);
    seen.insert(who, minute);
    return true;
}

void frmGen_Communication::refuse(const QHostAddress& sender, const QString& reason) {
    if (!firstThisMinute(m_lastRefusalMinute, sender)) return;
    AddProblem(QStringLiteral("Data Arrival Refused"),
               QStringLiteral("A network message from ") + senderText(sender) +
                   QStringLiteral(" was refused: ") + reason,
               2);
}

void frmGen_Communication::WS1_DataArrival(const QByteArray& datagram, const QHostAddress& sender) {
    take(datagram, sender);
    handBatch();
    if (!m_handling) m_batchMothers.reset();
}

void frmGen_Communication::handBatch() {
    if (m_batch.isEmpty()) return;
    const onair::BreakBurst batch = std::exchange(m_batch, {});
    guarded(kDataArrival, [&] {
        if (handler())
            handler()(batch);
        else
            SaveDEBUG(QStringLiteral("Studio window: ") + kSubsystemAbsent);
    });
}

void frmGen_Communication::take(const QByteArray& datagram, const QHostAddress& sender) {
    guarded(kDataArrival, [&] {
        const QString text = QString::fromUtf8(datagram);
        const QStringList fields = text.split(u'|');
        if (fields.size() >= 2) {
            if (fields.at(0) != QLatin1String("BreakStarted")) return;
            bool allowed = false;
            // A batch reads the setting once: a flood must not read it for every datagram.
            if (!m_batchMothers) m_batchMothers = motherStations();
            for (const QHostAddress& mother : *m_batchMothers)
                if (mother.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4)) allowed = true;
            if (!allowed) {
                refuse(sender, QStringLiteral("the sender is not a mother station"));
                return;
            }
            if (fields.size() < 4) {
                if (!firstThisMinute(m_lastShortMinute, sender)) return;
                ReportError(QStringLiteral("The message has fewer than four fields: ") +
                            shown(text) + QStringLiteral("\r\n") + QString::fromUtf8(kDataArrival));
                return;
            }
            const QString problem = breakFieldsProblem(fields.at(1), fields.at(2), fields.at(3));
            if (!problem.isEmpty()) {
                refuse(sender, problem);
                return;
            }
            m_batch.append({fields.at(1), fields.at(2), fields.at(3)});
            return;
        }
        if (!firstThisMinute(m_lastUnknownMinute, sender)) return;
        AddProblem(QStringLiteral("Communications System Information"),
                   QStringLiteral("An incoming message came, that was not recognized. The message "
                                  "was ") +
                       shown(text),
                   5);
    });
}

void InstallNetwork() {
    startupServices().initListening = [] { return frmGen_Communication::instance()->InitListening() == 0; };
}

}  // namespace brivon
