#pragma once
// The RDS text service's engine: the state the programme window shows and edits, the weekly
// programme file, text composition and letter replacements, the encoder link on its serial line
// and the send loop. It has no widget: the programme window binds to it, the studio sees its link
// state through `showStudioLabel`. Everything runs on the UI thread.
//
// Timers: Timer3 (15 ms) writes the queued PS text in the model's format, Timer2 (500 ms) reloads
// the hour's texts at each full hour, tmrWord (RDSDelay x 200 ms, from Connect to Disconnect)
// takes the next text, tmrReconnect tries a line that failed again. Their handlers are public so
// that tests drive them tick by tick.

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/serial/SerialLine.h"
#include "rds/RdsText.h"

namespace brivon::rds {

inline constexpr int kTextSlots = 101;  // ProgramTexts, SpecialTexts: 0..100
using TextTable = std::array<QString, kTextSlots>;

inline const QString kSourceRds = QStringLiteral("RDS");
inline const QString kSourcePlayer = QStringLiteral("Player");
inline const QString kSourceList = QStringLiteral("List");

// The list texts of the encoder models (RDSModel is the index).
const QStringList& modelNames();
// The line settings of a model, empty for a model without its own.
QString modelLineSettings(int model);

class RdsEngine : public QObject {
    Q_OBJECT
public:
    explicit RdsEngine(QObject* parent = nullptr);
    ~RdsEngine() override;

    // ---- State shared with the programme window ---------------------------------------------
    QString TextSource = kSourceRds;
    TextTable ProgramTexts;
    TextTable SpecialTexts;
    SegmentTable SongTexts;
    int ProgramIndex = 0, SpecialIndex = 0, SongTextIndex = 0;
    QString SongArtist, SongTitle;
    int SongRepeatCount = 0;
    bool HoldItemText = false;
    bool HourLatch = false;
    QString PSText = QString(kPsLength, u' ');
    bool PSPending = false;
    int PSStep = 0;
    // The programme window's editing buffer: the selected day (0 Sunday .. 7 Alternative) and hour
    // (-1: none) and the hour list with its selection.
    int SelectedDay = -1, SelectedHour = -1;
    QStringList HourList;
    int SelectedText = -1;
    // What the engine window's label and buttons show: "ON  LINE", "Off Line", "No RDS",
    // "ComError" or the last PS text; Connect is available while off line.
    QString lblRDSlabel = QStringLiteral("Off Line");
    bool online() const { return m_online; }  // Disconnect available

    // ---- Seams --------------------------------------------------------------------------------
    // The studio's lblOnAirRDS, the studio's pause (StudioPaused) and the link-state listener of
    // the programme window.
    std::function<void(const QString& text)> showStudioLabel;
    std::function<bool()> studioPaused;
    std::function<void()> linkChanged;

    // ---- Programme file
    // ---------------------------------------------------------------------------
    QString programFilePath() const;
    void FindProperHour();
    void UpdateList();
    void SaveThisList();
    void ClearFile();
    void LoadRDS();
    void Analyze(const QByteArray& bytes);

    // ---- Composition
    // --------------------------------------------------------------------------------
    void FixSongRDS();
    void ConvertToRDSPS(const QString& text);
    QString Localize(QString& text);
    void LoadReplacementLetters();
    QString NowDay3();
    QString NowDayFull();
    QString NowMonth(int length);

    // ---- Link
    // ---------------------------------------------------------------------------------------
    void InitializeRDS();
    bool SendToRds(const QByteArray& message);
    SerialLine& port() { return m_port; }
    // The code page of the bytes sent and stored ("Code Page" under the RDS section, 1252).
    static int rdsCodePage();

    // ---- Send loop ------------------------------------------------------------------------------
    void Transmit(const QString& text);
    void Timer3_Timer();
    void Timer2_Timer();
    void tmrWord_Timer();
    void InitilizePlRDS(const QString& value, qint32 kind, double unused, const QString& artist,
                        const QString& title);
    // The presenter's message cut into the special texts and sent; back to the programme.
    void EnableManualBroadcast(const QString& text);
    void DisengageManualText();
    void cmdOnLine_Click();   // Disconnect
    void cmdOffLine_Click();  // Connect
    // A line that failed is tried again: first after 5 s, then twice as long each time up to a
    // minute, until it answers or the operator disconnects. The interval of the next try, 0
    // when none waits.
    void tmrReconnect_Timer();
    int reconnectIntervalMs() const;
    static constexpr int kFirstRetryMs = 5000;
    static constexpr int kLastRetryMs = 60000;
    // The PS interval in steps of 200 ms (the programme window's delay); starts tmrWord.
    void setWordInterval(int delaySteps);

    QTimer Timer3;
    QTimer Timer2;
    QTimer tmrWord;
    QTimer tmrReconnect;

private:
    void setLabels(const QString& engineText, const QString& studioText);
    // Off line with "ComError"; `retry`: the line is tried again (tmrReconnect).
    void linkFailure(const QString& why, bool retry);
    void closeLink();
    bool write(const QByteArray& bytes);
    bool sendByModel(const QByteArray& ps, bool& endTick);
    QString expandMacro(const QString& upper, bool& stop);

    SerialLine m_port;
    bool m_online = false;
    int m_retryMs = 0;              // while a failed line is tried again
    bool m_psTimerResting = false;  // Timer3 stopped while it has nothing to send
    void wakePsTimer();
    bool m_replacementsLoaded = false;
    std::vector<std::pair<std::optional<QString>, std::optional<QString>>> m_replacements;
};

// The program's one engine (made by InstallRds).
RdsEngine& rdsEngine();
bool rdsEngineLoaded();

}  // namespace brivon::rds
