#pragma once
// The studio's web panel: a browser with an address box, back, forward, home, reload and stop, a
// status line with the load's progress, and the station's favourites (names and addresses kept
// in URL_HISTORY of the main database, in the order they were added; names are compared
// exactly). The favourites are read at each showing and written back, in one transaction, when
// the panel is left with OK. Only http and https addresses are opened. The home page is the
// setting "Web Panel Home Page" (empty: a blank page). UI thread only.

#include <QList>
#include <QUrl>
#include <QWidget>
#include <utility>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace brivon {

class BrowserFrame;

class ctlWebBrowser : public QWidget {
    Q_OBJECT
public:
    // Without a frame, the panel makes its own Qt WebEngine browser.
    explicit ctlWebBrowser(QWidget* parent = nullptr, BrowserFrame* frame = nullptr);

    void InitBrowser();
    void LoadURLList();
    // Rewrites URL_HISTORY from the favourites; false (reported) when the database refused, and
    // then the table keeps its rows as they were.
    bool SaveURLList();
    void UpdateSavedList();

    void cmdGo_Click();
    void cmdBack_Click();
    void cmdFront_Click();
    void cmdHome_Click();
    void cmdReload_Click();
    void cmdStop_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdOK_Click();
    void lstSavedURLs_DblClick();

    // The favourites, in order.
    const QList<std::pair<QString, QString>>& favourites() const { return m_store; }
    // The status line's whole text (the label shows it shortened when it is too long).
    QString statusText() const { return m_status; }
    // The home page of the setting; an empty address for the blank page.
    static QUrl homePage();
    // The address typed, read as a web address (a missing scheme is http); an empty URL when it
    // is not an http or https address.
    static QUrl webAddressOf(const QString& text);

    BrowserFrame* WB;
    QFrame *frControls, *Line1;
    QLabel *lblAddress, *Label2, *lblStatus;
    QLineEdit* txtAddress;
    QPushButton *cmdGo, *cmdBack, *cmdFront, *cmdHome, *cmdReload, *cmdStop, *cmdSave, *cmdDelete,
        *cmdOK;
    QListWidget* lstSavedURLs;
    QProgressBar* ProgressBar1;

signals:
    // OK was clicked (raised before the favourites are written).
    void ExitClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setStatus(const QString& text);
    void progress(int percent);
    void loaded(bool ok);
    bool addFavourite(const QString& name, const QString& address);
    QList<std::pair<QString, QString>> m_store;
    QString m_status;
    QUrl m_requested;
    bool m_showingText = false;
    bool m_stopped = false;  // Stop was clicked during the load
    bool m_refused = false;  // the load went to an address that is not opened
};

// Fills the studio's web panel service: its browser button shows this panel in WB1.
void InstallWebPanel();

}  // namespace brivon
