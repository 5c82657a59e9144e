#pragma once
// The title strip along the top of the control panel and of the database and scheduling screens:
// the screen title with its shadow, the program version, the station with a running clock, the
// user with the date, and the "Jump To Screen..." button with its menu of ten screens. Picking a
// screen raises JumpToClicked with the screen key; the host opens it (HandleJumpToClicked) after
// the rights check. The strip is always 1035 twips high. UI thread only.

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace brivon {

class BrivonTaskBar : public QWidget {
    Q_OBJECT
public:
    explicit BrivonTaskBar(QWidget* parent = nullptr);

    static constexpr int kHeightTwips = 1035;

    void RepaintCtrl();
    void HideJumpButton();

    // Stored and returned only; none changes what the strip shows.
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 v) { m_backColor = v; }
    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 v) { m_foreColor = v; }
    bool Enabled() const { return m_enabled; }
    void setEnabledProperty(bool v) { m_enabled = v; }
    qint16 BackStyle() const { return m_backStyle; }
    void setBackStyle(qint16 v) { m_backStyle = v; }
    qint16 BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint16 v) { m_borderStyle = v; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString& v) { m_caption = v; }
    QVariant StationName() const { return m_stationName; }
    void setStationName(const QVariant& v) { m_stationName = v; }
    bool MinimizeVisible() const { return m_minimizeVisible; }
    void setMinimizeVisible(bool v) { m_minimizeVisible = v; }

    QString TitleText() const { return lblTitle->text(); }
    void setTitleText(const QString& text);
    QString VersionText() const { return lblVersion->text(); }

    // One tick of the clock (Timer1).
    void Timer1_Timer();
    // The menu item of a screen key (tests, hosts that pick by program).
    QAction* jumpAction(const QString& screenKey) const;

    QLabel* lblTitle;
    QLabel* lblShadow;
    QLabel* lblVersion;
    QLabel* lblTime;
    QLabel* lblDate;
    QLabel* lblTitleBarBack;
    QPushButton* cmdSelectScreen;
    QFrame* Line2;
    QLabel* Image2;
    QLabel* Image3;
    QTimer* Timer1;
    QMenu* mnScreens;

signals:
    void JumpToClicked(QString& ScreenKey);
    void ExitClicked();
    void MinimizeClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshStationText();
    void cmdSelectScreen_Click();

    qint32 m_backColor = 0;
    qint32 m_foreColor = 0;
    bool m_enabled = false;
    qint16 m_backStyle = 0;
    qint16 m_borderStyle = 0;
    QString m_caption;
    QVariant m_stationName = 0;
    bool m_minimizeVisible = false;
    QString m_stationText;
    bool m_gradient = false;
};

// The common host handling of JumpToClicked: the rights check for the key's code, then the
// screen opens and the host hides; "CLOSE" runs the login window's close procedure. The host's own
// key (ownKey, empty for none) is left alone. A failure is reported with `location`.
void HandleJumpToClicked(QWidget* host, const QString& ScreenKey, const QString& ownKey,
                         const QString& location);

}  // namespace brivon
