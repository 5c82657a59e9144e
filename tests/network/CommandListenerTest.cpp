// The network command listener on a real socket: what reaches the studio, what is refused or
// reported, the sender check, the once-a-minute refusal rows and a port already taken.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "core/CRegistry.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "data/RetrievalFixture.h"
#include "network/frmGen_Communication.h"
#include "platform/Clock.h"
#include "support/TestEnvironment.h"
#include "support/UdpLoopback.h"

namespace brivon::test {
namespace {

class CommandListenerTest : public RetrievalFixture {
protected:
    void SetUp() override {
        TestEnvironment::clearSettings();
        RetrievalFixture::SetUp();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\TEST");
        setProblemsDatabase([] { return &MainConnection(); });
        GenProperties.ListeningPort = qint16(UdpLoopback::freePort());
        mothers("127.0.0.1");
        frmGen_Communication::setBreakStartedHandler([this](const onair::BreakBurst& burst) {
            for (const auto& a : burst) arrived << QStringList({a.time, a.date, a.length});
        });
        listener = std::make_unique<frmGen_Communication>();
        ASSERT_EQ(listener->InitListening(), 0);
    }
    void TearDown() override {
        listener.reset();
        frmGen_Communication::setBreakStartedHandler({});
        setProblemsDatabase({});
        RetrievalFixture::TearDown();
    }
    void mothers(const QString& list) {
        SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties",
                                    "NetSync Mother Stations", list);
    }
    // Sends one datagram and lets the listener handle it.
    void send(const QByteArray& text) {
        ASSERT_TRUE(sender.send(text, quint16(GenProperties.ListeningPort)));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QStringList problems() {
        QStringList out;
        db::Query q(db(), "SELECT fldErrorTitle, fldErrorDescription, fldErrorPriority FROM tblErrors "
                          "ORDER BY ID");
        if (q.exec())
            while (q.next())
                out << q.value(0).toString() + " / " + q.value(1).toString() + " / " +
                           q.value(2).toString();
        return out;
    }
    UdpLoopback sender;
    std::unique_ptr<frmGen_Communication> listener;
    QList<QStringList> arrived;
};

TEST_F(CommandListenerTest, ABreakFromAMotherReachesTheStudioUnchanged) {
    send("BreakStarted|14:30|15/12/2026|95.4");
    send("BreakStarted|09:05|01/01/2027|60|extra|fields");
    EXPECT_EQ(arrived, (QList<QStringList>{{"14:30", "15/12/2026", "95.4"},
                                           {"09:05", "01/01/2027", "60"}}));
    EXPECT_TRUE(problems().isEmpty());
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(CommandListenerTest, RefusalsOnePerSenderAndMinute) {
    struct Case {
        const char* mothers;
        QByteArray text;
        const char* reason;
    };
    const Case cases[] = {
        {"10.0.0.7", "BreakStarted|14:30|15/12/2026|95.4", "the sender is not a mother station"},
        {"127.0.0.1", "BreakStarted|25:00|15/12/2026|95.4", "the break time is not HH:NN"},
        {"127.0.0.1", "BreakStarted||15/12/2026|95.4", "the break time is not HH:NN"},
        {"127.0.0.1", "BreakStarted|14:30|31/02/2026|95.4", "the break date is not dd/mm/yyyy"},
        {"127.0.0.1", "BreakStarted|14:30|2026-12-15|95.4", "the break date is not dd/mm/yyyy"},
        {"127.0.0.1", "BreakStarted|14:30|15/12/2026|0",
         "the break length is not above 0 and at most 3600 seconds"},
        {"127.0.0.1", "BreakStarted|14:30|15/12/2026|4000",
         "the break length is not above 0 and at most 3600 seconds"},
        {"127.0.0.1", "BreakStarted|14:30|15/12/2026|1e3", "the break length is no number"},
        {"127.0.0.1", "BreakStarted|14:30|15/12/2026|95,4", "the break length is no number"},
    };
    FixedClock clock(2026, 12, 15, 14, 0, 0);
    QStringList expected;
    for (const Case& c : cases) {
        mothers(c.mothers);
        send(c.text);
        send(c.text);  // the same minute: no second row
        expected << QString("Data Arrival Refused / A network message from 127.0.0.1 was "
                            "refused: %1 / 2")
                        .arg(c.reason);
        clock.advanceMs(60000);
    }
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_EQ(problems(), expected);
}

TEST_F(CommandListenerTest, OtherTextsAreIgnoredOrReported) {
    send("breakstarted|14:30|15/12/2026|95.4");  // another letter case: ignored
    send("Hello|world");                          // another command: ignored
    EXPECT_TRUE(problems().isEmpty());
    FixedClock clock(2026, 12, 15, 14, 0, 0);
    send("BreakStarted");  // no "|": a problem row with the text
    send("BreakStarted");  // the same minute: no second row
    clock.advanceMs(60000);
    send(QByteArray("bell\x07text"));
    EXPECT_EQ(problems(),
              QStringList({"Communications System Information / An incoming message came, that "
                           "was not recognized. The message was BreakStarted / 5",
                           "Communications System Information / An incoming message came, that "
                           "was not recognized. The message was bell?text / 5"}));
    // Too few fields from a mother: an error report, nothing reaches the studio.
    send("BreakStarted|14:30|15/12/2026");
    EXPECT_TRUE(arrived.isEmpty());
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("in frmGen_Communication.WS1_DataArrival"));
    // A huge datagram is cut to the bound and still handled as text; the listener goes on.
    clock.advanceMs(60000);
    send(QByteArray(60000, 'x'));
    ASSERT_EQ(problems().size(), 3);
    EXPECT_LT(problems().last().size(), 400);
    send("BreakStarted|14:30|15/12/2026|95.4");
    EXPECT_EQ(arrived.size(), 1);
}

TEST_F(CommandListenerTest, ABreakArrivingWhileOneIsHandledWaitsForIt) {
    int depth = 0, deepest = 0;
    frmGen_Communication::setBreakStartedHandler([&](const onair::BreakBurst& burst) {
        ++depth;
        deepest = std::max(deepest, depth);
        for (const auto& a : burst) {
            arrived << QStringList({a.time});
            if (a.time == "10:00") {
                // The studio lets window events run while it inserts the break.
                sender.send("BreakStarted|10:05|15/12/2026|30", quint16(GenProperties.ListeningPort));
                QElapsedTimer w;
                w.start();
                while (w.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        }
        --depth;
    });
    send("BreakStarted|10:00|15/12/2026|30");
    send("BreakStarted|10:10|15/12/2026|30");
    EXPECT_EQ(arrived, (QList<QStringList>{{"10:00"}, {"10:05"}, {"10:10"}}));
    EXPECT_EQ(deepest, 1);
}

// A flood from the allowed mother: handled in bounded batches with the event loop turning in
// between (no more than a batch before a timer posted at the first arrival runs), what the socket
// held handed to the studio in one call, and the report of short messages is written once a
// minute, not once a datagram.
TEST_F(CommandListenerTest, AFloodFromTheMotherIsReadInBatchesAndReportedOnce) {
    constexpr int kFlood = 80;  // twice as many datagrams: what the socket buffer surely holds
    bool turned = false;
    int beforeTheTurn = 0, bursts = 0;
    frmGen_Communication::setBreakStartedHandler([&](const onair::BreakBurst& burst) {
        ++bursts;
        EXPECT_FALSE(burst.isEmpty());
        for (const auto& a : burst) {
            if (arrived.isEmpty()) QTimer::singleShot(0, [&] { turned = true; });
            if (!turned) ++beforeTheTurn;
            arrived << QStringList({a.time, a.date, a.length});
        }
    });
    FixedClock clock(2026, 12, 15, 14, 0, 0);
    for (int i = 0; i < kFlood; ++i) {
        ASSERT_TRUE(sender.send("BreakStarted|14:30|15/12/2026|95.4",
                                quint16(GenProperties.ListeningPort)));
        ASSERT_TRUE(
            sender.send("BreakStarted|14:30|15/12/2026", quint16(GenProperties.ListeningPort)));
    }
    QElapsedTimer t;
    t.start();
    while (arrived.size() < kFlood && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(arrived.size(), kFlood);
    // Sent before the listener had a turn: the socket held all of them, one batch.
    EXPECT_EQ(bursts, 1);
    EXPECT_GT(beforeTheTurn, 0);
    EXPECT_LE(beforeTheTurn, frmGen_Communication::kBatch);
    EXPECT_EQ(takeErrors().size(), 1);
    EXPECT_TRUE(problems().isEmpty());
}

// Floods that filled the socket's queue while the studio let events run inside a break's
// insertion: the listener keeps reading, and once the flood is over a single datagram is handled
// at once (a refusal row a minute later, a mother's break).
TEST_F(CommandListenerTest, AfterAFloodTheListenerHearsTheNextDatagram) {
    struct Case {
        const char* name;
        QByteArray text;
        int count;
    };
    const Case floods[] = {
        {"garbage from a stranger", "BreakStarted|14:30|15/12/2026|95.4", 30000},
        {"well-formed breaks from the mother", "BreakStarted|14:30|15/12/2026|95.4", 20000},
    };
    FixedClock clock(2026, 12, 15, 14, 0, 0);
    int handled = 0;
    frmGen_Communication::setBreakStartedHandler([&](const onair::BreakBurst& burst) {
        handled += int(burst.size());
        // The studio lets window events run while it inserts the break.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    });
    UdpLoopback stranger;
    for (const Case& flood : floods) {
        SCOPED_TRACE(flood.name);
        const bool fromMother = QByteArray(flood.name).contains("mother");
        mothers(fromMother ? "127.0.0.1" : "10.0.0.7");
        const auto port = quint16(GenProperties.ListeningPort);
        // Sent faster than it is read, with the event loop turning now and then.
        for (int i = 0; i < flood.count; ++i) {
            (fromMother ? sender : stranger).send(flood.text, port);
            if (i % 500 == 0) QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        // The flood ends; within a generous while the queue is drained.
        QElapsedTimer t;
        t.start();
        while (listener->WS1.hasPendingDatagrams() && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_FALSE(listener->WS1.hasPendingDatagrams());
        // A minute later one datagram from a stranger: its refusal row comes.
        clock.advanceMs(60000);
        mothers("10.0.0.7");
        const qsizetype rows = problems().size();
        ASSERT_TRUE(stranger.send("BreakStarted|14:31|15/12/2026|30", port));
        t.restart();
        while (problems().size() == rows && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(problems().size(), rows + 1);
        // And a break from the mother reaches the studio.
        mothers("127.0.0.1");
        const int before = handled;
        ASSERT_TRUE(sender.send("BreakStarted|14:32|15/12/2026|30", port));
        t.restart();
        while (handled == before && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(handled, before + 1);
        clock.advanceMs(60000);
    }
    takeErrors();
}

TEST_F(CommandListenerTest, APortAlreadyTakenIsAFailure) {
    frmGen_Communication second;
    QUdpSocket holder;
    const quint16 port = UdpLoopback::freePort();
    ASSERT_TRUE(holder.bind(QHostAddress::Any, port));
    GenProperties.ListeningPort = qint16(port);
    EXPECT_NE(second.InitListening(), 0);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("in frmGen_Communication.InitListening"));
}

}  // namespace
}  // namespace brivon::test
