// The studio's web panel on Qt WebEngine offscreen, against pages a small HTTP server of the test
// serves on 127.0.0.1: loading, back, forward and stop, the progress bar, a page that fails, the
// addresses refused, and the favourites in URL_HISTORY of a copy of the shipped main database.
// The web engine is loaded at the panel's first opening, and the window it opens in is kept.
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest/QTest>

#include "core/CRegistry.h"
#include "core/MessageBoxes.h"
#include "data/RetrievalFixture.h"
#include "network/web/BrowserFrame.h"
#include "network/web/WebEngineFrame.h"
#include "network/web/ctlWebBrowser.h"
#include "onair/panels/StudioCommandServices.h"
#include "shell/frmGen_InputSmall.h"
#include "support/TestEnvironment.h"
#include "support/TopWindows.h"

namespace brivon::test {
namespace {

// Pages by path: "/a" and "/b" (titled A and B), "/away" (which sends itself to a file: address
// at once) and "/slow" (which never answers); any other path is 404.
class PageServer : public QObject {
public:
    PageServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
            }
        });
    }
    QString url(const QString& path) const {
        return QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    QStringList requested;

private:
    void answer(QTcpSocket* s) {
        const QByteArray request = s->readAll();
        const QByteArray path = request.split(' ').value(1);
        requested << QString::fromLatin1(path);
        if (path == "/slow") return;  // the load goes on until it is stopped
        QByteArray status = "200 OK", body;
        if (path == "/a" || path == "/b")
            body = "<html><head><title>" + path.mid(1).toUpper() + "</title></head><body>" +
                   "<a href=\"/b\">next</a></body></html>";
        else if (path == "/away")
            body = "<html><head><title>Away</title></head><body><script>"
                   "location.href='file:///etc/hostname';</script></body></html>";
        else if (path != "/favicon.ico")
            status = "404 Not Found", body = "<html><body>none</body></html>";
        s->write("HTTP/1.0 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QTcpServer m_server;
};

bool waitFor(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QTest::qWait(10);
    return done();
}

class WebPanelTest : public RetrievalFixture {
protected:
    void SetUp() override {
        TestEnvironment::clearSettings();
        RetrievalFixture::SetUp();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\WEB");
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return 1;
        });
    }
    void TearDown() override {
        panel.reset();
        deleteTopLevelWindows();
        setMessageBoxPresenter({});
        onair::studioCommandServices() = {};
        RetrievalFixture::TearDown();
    }
    ctlWebBrowser* makePanel() {
        panel = std::make_unique<ctlWebBrowser>();
        panel->resize(800, 600);
        panel->show();
        return panel.get();
    }
    // Types the address and Enter, and waits until the page has loaded.
    void go(const QString& address) {
        panel->txtAddress->clear();
        QTest::keyClicks(panel->txtAddress, address);
        const int before = finished;
        QTest::keyClick(panel->txtAddress, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return finished > before; })) << address.toStdString();
    }
    void countLoads() {
        QObject::connect(panel->WB, &BrowserFrame::loadFinished, panel.get(),
                         [this](bool ok) { ++finished, lastOk = ok; });
    }
    QStringList tableRows() {
        QStringList out;
        db::Query q(db(), "SELECT FLDURLALIAS, FLDURL FROM URL_HISTORY ORDER BY rowid");
        if (q.exec())
            while (q.next()) out << q.text("FLDURLALIAS") + "=" + q.text("FLDURL");
        return out;
    }
    QStringList names() {
        QStringList out;
        for (int i = 0; i < panel->lstSavedURLs->count(); ++i)
            out << panel->lstSavedURLs->item(i)->text();
        return out;
    }
    PageServer server;
    std::unique_ptr<ctlWebBrowser> panel;
    QStringList boxes;
    int finished = 0;
    bool lastOk = false;
};

TEST_F(WebPanelTest, LoadsGoesBackAndForwardStopsAndKeepsTheBarInRange) {
    makePanel();
    countLoads();
    // The engine's sandbox is off only where the process runs as root.
    EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), geteuid() == 0);
    go(server.url("/a"));
    EXPECT_TRUE(lastOk);
    EXPECT_EQ(panel->WB->title(), "A");
    EXPECT_EQ(panel->txtAddress->text(), server.url("/a"));
    EXPECT_EQ(panel->statusText(), "Done");
    EXPECT_EQ(panel->ProgressBar1->value(), 100);
    go(server.url("/b"));
    EXPECT_EQ(panel->WB->title(), "B");
    ASSERT_TRUE(panel->WB->canGoBack());

    int before = finished;
    QTest::mouseClick(panel->cmdBack, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return finished > before; }));
    EXPECT_EQ(panel->txtAddress->text(), server.url("/a"));
    EXPECT_TRUE(panel->WB->canGoForward());
    before = finished;
    QTest::mouseClick(panel->cmdFront, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return finished > before; }));
    EXPECT_EQ(panel->txtAddress->text(), server.url("/b"));

    // Progress the bar cannot show leaves its last value.
    emit panel->WB->loadProgress(40);
    EXPECT_EQ(panel->ProgressBar1->value(), 40);
    emit panel->WB->loadProgress(-1);
    emit panel->WB->loadProgress(250);
    EXPECT_EQ(panel->ProgressBar1->value(), 40);

    // A page that never comes: Stop ends the load, with no error text.
    panel->txtAddress->setText(server.url("/slow"));
    QTest::mouseClick(panel->cmdGo, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return server.requested.contains("/slow"); }));
    before = finished;
    QTest::mouseClick(panel->cmdStop, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return finished > before; }));
    EXPECT_EQ(panel->statusText(), "Stopped");
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(takeErrors().isEmpty());
}

// Whether a library whose file name holds `name` is mapped into this process.
bool mapped(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

TEST_F(WebPanelTest, TheEngineLoadsAtTheFirstOpeningAndTheWindowItOpensInIsKept) {
    // A program that holds the panel but never opened it holds no web engine (checked where
    // this case runs in a process of its own, as ctest runs it).
    const bool first = !WebEngineFrame::engineLoaded();
    if (first) {
        EXPECT_FALSE(mapped("libQt6WebEngineCore"));
    }

    // The panel opens in a window already shown, as the studio's; the window stays the one it
    // was (re-creating it would lose its state and place).
    QWidget window;
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const WId id = window.winId();
    QWindow* handle = window.windowHandle();
    panel = std::make_unique<ctlWebBrowser>(&window);
    panel->setGeometry(0, 0, 900, 700);
    panel->show();
    countLoads();
    EXPECT_TRUE(WebEngineFrame::engineLoaded());
    EXPECT_TRUE(mapped("libQt6WebEngineCore"));
    go(server.url("/a"));
    EXPECT_TRUE(lastOk);
    EXPECT_EQ(panel->WB->title(), "A");
    EXPECT_EQ(window.windowHandle(), handle);
    EXPECT_EQ(window.winId(), id);
    EXPECT_EQ(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
    // On an X screen a view drawn through OpenGL makes Qt re-create the window (the checks above
    // catch it there); the offscreen screen of the suite does not, so its cause is checked too.
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), "software");
    EXPECT_TRUE(window.isVisible());
    panel.reset();
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(WebPanelTest, AFailedPageAndTheAddressesRefused) {
    makePanel();
    countLoads();
    // Nothing listens there: a short text in the view and the status line.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString gone = QString("http://127.0.0.1:%1/gone").arg(closed.serverPort());
    closed.close();
    const int start = finished;
    go(gone);
    EXPECT_FALSE(lastOk);
    // Then the view's own text is loaded.
    ASSERT_TRUE(waitFor([&] { return finished == start + 2; }));
    EXPECT_EQ(panel->WB->url().scheme(), "data");
    EXPECT_EQ(panel->statusText(), "The page could not be loaded: " + gone);

    // Typed addresses of other schemes are refused before anything loads.
    for (const char* bad : {"file:///etc/hostname", "/etc/hostname", "ftp://127.0.0.1/x",
                            "javascript:alert(1)"}) {
        boxes.clear();
        const int before = finished;
        panel->txtAddress->setText(bad);
        QTest::mouseClick(panel->cmdGo, Qt::LeftButton);
        EXPECT_EQ(boxes.size(), 1) << bad;
        QTest::qWait(50);
        EXPECT_EQ(finished, before) << bad;
        EXPECT_TRUE(panel->statusText().startsWith("Only http and https")) << bad;
    }
    // What the page may go to: web addresses only (the view's own text aside).
    for (const auto& [address, web] :
         {std::pair{"http://127.0.0.1/a", true}, std::pair{"HTTPS://example.org/", true},
          std::pair{"http:///nohost", false}, std::pair{"ftp://127.0.0.1/x", false},
          std::pair{"file:///etc/hostname", false}, std::pair{"javascript:alert(1)", false},
          std::pair{"data:text/html,hi", false}, std::pair{"mailto:a@example.org", false},
          std::pair{"brivon://x", false}})
        EXPECT_EQ(BrowserFrame::isWebAddress(QUrl(address)), web) << address;
    // A bare host is a web address.
    EXPECT_EQ(ctlWebBrowser::webAddressOf(QString("127.0.0.1:%1/a").arg(8080)).toString(),
              "http://127.0.0.1:8080/a");

    // A page that sends itself to a file: address stays where it is.
    go(server.url("/away"));
    QTest::qWait(300);
    EXPECT_EQ(panel->WB->url().toString(), server.url("/away"));
    EXPECT_EQ(panel->WB->title(), "Away");
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(WebPanelTest, FavouritesSurviveARestartAndADuplicateNameChangesNothing) {
    exec("INSERT INTO URL_HISTORY (FLDURLALIAS, FLDURL) VALUES ('News', :a), ('News', :b), "
         "('news', :b)",
         {{":a", server.url("/a")}, {":b", server.url("/b")}});
    // The studio's web panel service makes one panel in its place and shows the home page, the
    // setting's (a blank page by default).
    InstallWebPanel();
    QWidget place;
    place.resize(800, 600);
    place.show();
    onair::studioCommandServices().InitBrowser(&place);
    onair::studioCommandServices().InitBrowser(&place);
    ASSERT_EQ(place.findChildren<ctlWebBrowser*>().size(), 1);
    ctlWebBrowser* studioPanel = place.findChild<ctlWebBrowser*>();
    ASSERT_TRUE(waitFor([&] { return studioPanel->WB->url().toString() == "about:blank"; }));
    EXPECT_EQ(studioPanel->favourites().size(), 2);  // the first "News" stays

    SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties", "Web Panel Home Page",
                                server.url("/a"));
    makePanel();
    countLoads();
    const int before = finished;
    panel->InitBrowser();
    ASSERT_TRUE(waitFor([&] { return finished > before; }));
    EXPECT_EQ(panel->WB->title(), "A");
    EXPECT_EQ(names(), QStringList({"News", "news"}));

    // A double click opens the favourite's address.
    go(server.url("/a"));
    panel->lstSavedURLs->setCurrentRow(1);
    int was = finished;
    panel->lstSavedURLs_DblClick();
    ASSERT_TRUE(waitFor([&] { return finished > was; }));
    EXPECT_EQ(panel->txtAddress->text(), server.url("/b"));

    // Saved under a name; the same name again, an empty name or a cancel change nothing.
    auto answer = [](const QString& name, bool ok) {
        whenShown<frmGen_InputSmall>([name, ok](frmGen_InputSmall* w) {
            w->txtInput->setText(name);
            QTest::mouseClick(ok ? w->cmdOK1 : w->cmdCancel1, Qt::LeftButton);
        });
    };
    answer("Second page", true);
    QTest::mouseClick(panel->cmdSave, Qt::LeftButton);
    EXPECT_EQ(names(), QStringList({"News", "news", "Second page"}));
    EXPECT_TRUE(boxes.isEmpty());
    for (const auto& [name, ok] : {std::pair{QString("Second page"), true},
                                  std::pair{QString(""), true},
                                  std::pair{QString("Other"), false}}) {
        boxes.clear();
        answer(name, ok);
        QTest::mouseClick(panel->cmdSave, Qt::LeftButton);
        EXPECT_EQ(names(), QStringList({"News", "news", "Second page"}));
        EXPECT_EQ(boxes.size(), name == "Second page" ? 1 : 0);
    }
    // A line whose name is no longer a favourite is passed over.
    panel->lstSavedURLs->addItem("Stray");
    panel->lstSavedURLs->setCurrentRow(3);
    was = finished;
    panel->lstSavedURLs_DblClick();
    QTest::qWait(100);
    EXPECT_EQ(finished, was);

    // The table is rewritten when the panel is left with OK, after ExitClicked.
    panel->lstSavedURLs->setCurrentRow(1);
    QTest::mouseClick(panel->cmdDelete, Qt::LeftButton);
    QStringList atExit;
    QObject::connect(panel.get(), &ctlWebBrowser::ExitClicked, [&] { atExit = tableRows(); });
    QTest::mouseClick(panel->cmdOK, Qt::LeftButton);
    EXPECT_EQ(atExit.size(), 3);
    EXPECT_EQ(tableRows(),
              QStringList({"News=" + server.url("/a"), "Second page=" + server.url("/b")}));

    // A restart: a new panel reads them back.
    panel.reset();
    makePanel();
    panel->LoadURLList();
    panel->UpdateSavedList();
    EXPECT_EQ(names(), QStringList({"News", "Second page"}));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(WebPanelTest, ARefusedRewriteKeepsTheOldRowsAndEmptyingWorks) {
    exec("INSERT INTO URL_HISTORY (FLDURLALIAS, FLDURL) VALUES ('One', 'http://one.example/'), "
         "('Two', 'http://two.example/')");
    makePanel();
    panel->LoadURLList();
    panel->UpdateSavedList();
    // The database refuses one row of the rewrite: nothing of the table is lost.
    exec("CREATE TEMP TRIGGER refuse_two BEFORE INSERT ON URL_HISTORY WHEN NEW.FLDURLALIAS = "
         "'Two' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    panel->lstSavedURLs->setCurrentRow(0);
    QTest::mouseClick(panel->cmdDelete, Qt::LeftButton);
    EXPECT_FALSE(panel->SaveURLList());
    EXPECT_EQ(tableRows(), QStringList({"One=http://one.example/", "Two=http://two.example/"}));
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("in ctlWebBrowser.SaveURLList"));
    exec("DROP TRIGGER refuse_two");

    // Every favourite deleted: OK empties the table.
    panel->lstSavedURLs->setCurrentRow(0);
    QTest::mouseClick(panel->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(panel->lstSavedURLs->count(), 0);
    QTest::mouseClick(panel->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(tableRows().isEmpty());
}

}  // namespace
}  // namespace brivon::test
