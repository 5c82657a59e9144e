/*
 * Keeps the link to an RDS encoder and feeds it short texts in rotation. InitializeRDS opens the
 * link and starts tmrWord, which picks the next text from the hour's programme, the current item
 * or a manual list, as TextSource says. Transmit turns that text into PSText and sets PSPending;
 * Timer3 then sends it step by step by the rule of the chosen model, counting in PSStep. Timer2
 * loads a new programme at the top of the hour. A failed open or write goes to linkFailure, which
 * closes the link and tries again after growing waits. LoadRDS has to run first, as it starts
 * Timer2 and Timer3.
 */
#include "rds/RdsEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "core/VbError.h"
#include "data/Connections.h"
#include "onair/engine/OnAirServices.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/StoredPath.h"
#include "platform/db/Query.h"
#include "rds/RdsDriverServices.h"
#include "rds/RdsProgramFile.h"
#include "shell/frmGen_PleaseWait.h"

namespace brivon::rds {
namespace {

const QString kOnLine = QStringLiteral("ON  LINE");
const QString kOffLine = QStringLiteral("Off Line");
const QString kNoLink = QStringLiteral("--------");
const QString kComError = QStringLiteral("ComError");
const QString kNoRds = QStringLiteral("No RDS");
const QString kUnitStopped = QStringLiteral(
    "PRAIS 735 RDS CODER Stopped responding or the COM Port is use by some other program or "
    "modem. Brivon will stop sending messages to the device.");

constexpr int kTimer3Ms = 15;
constexpr int kTimer2Ms = 500;
constexpr int kWordStepMs = 200;
constexpr int kStepWrap = 32760;

QString rdsKey() { return RegistryRootKey() + QStringLiteral("\\RDS"); }

// The value starts out as the fallback, so a read that fails part way still returns something
// usable.
QString registryText(const QString& key, const QString& name, const QString& fallback) {
    QString value = fallback;
    skipOnError("frmRDS.registry ",
                [&] { value = SettingsRegistry().GetValue(key, name, fallback).toString(); });
    return value;
}

// "COM<n>" under the installation's "\Serial Ports" names the device of port n.
QString serialPortDevice(int port) {
    return registryText(RegistryRootKey() + QStringLiteral("\\Serial Ports"),
                        QStringLiteral("COM%1").arg(port), QString());
}

const char* driverName(int model) {
    switch (model) {
        case 7:
            return "PRAIS 735 (Logic Address 0001)";
        case 10:
            return "RDS MAX";
        default:
            return "ON-RDS (Version 1)";
    }
}

// Any model other than 7 and 10 gets the onRds driver, so callers check first that the model is
// one of the three driven by a driver.
RdsDriver& driverOf(int model) {
    auto& d = rdsDriverServices();
    return model == 7 ? d.unitProtocol : model == 10 ? d.rdsMax : d.onRds;
}

bool flagSet(const QString& value) {
    const QString v = value.trimmed().toLower();
    return v == u"1" || v == u"-1" || v == u"true";
}

// Holds the one engine. rdsEngineLoaded can look at this pointer without creating an engine, and
// the destructor clears it so that no caller gets a deleted object.
RdsEngine*& theEngine() {
    static RdsEngine* engine = nullptr;
    return engine;
}

// Takes the first character of the system's short date format that is neither a letter nor a
// space: "dd.MM.yyyy" gives a dot. A format without one gives a slash.
QChar dateSeparator() {
    for (QChar c : QLocale::system().dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && !c.isSpace()) return c;
    return u'/';
}

QChar timeSeparator() {
    for (QChar c : QLocale::system().timeFormat(QLocale::ShortFormat))
        if (!c.isLetter() && !c.isSpace()) return c;
    return u':';
}

// Compares where the day and month letters first stand: "M/d/yy" has the month at 0 and the day at
// 2, so it returns false. If either is missing, the day goes first.
bool dayBeforeMonth() {
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    const qsizetype d = format.indexOf(u'd'), m = format.indexOf(u'M');
    return d >= 0 && m >= 0 ? d < m : true;
}

}  // namespace

RdsDriverServices& rdsDriverServices() {
    static RdsDriverServices services;
    return services;
}

// The position in this list is the model number used by modelLineSettings, InitializeRDS and
// sendByModel. Names must keep their places, and a new model goes at the end.
const QStringList& modelNames() {
    static const QStringList names{QStringLiteral("NO RDS"),
                                   QStringLiteral("PRAIS 732"),
                                   QStringLiteral("SUONO T200/201"),
                                   QStringLiteral("SIEL RDE10"),
                                   QStringLiteral("NOESIS 'ERMIS' CODER"),
                                   QStringLiteral("AEV 3500"),
                                   QStringLiteral("AEV 4500"),
                                   QStringLiteral("PRAIS 735 (Logic Address 0001)"),
                                   QStringLiteral("AEV EXTREME II"),
                                   QStringLiteral("AEV STARGATE"),
                                   QStringLiteral("RDS MAX"),
                                   QStringLiteral("ON-RDS (Version 1)"),
                                   QStringLiteral("AEV 3900"),
                                   QStringLiteral("INOVONICS 712 & 713"),
                                   QStringLiteral("PIRA32"),
                                   QStringLiteral("BROADCAST WAREHOUSE RDS"),
                                   QStringLiteral("ON-RDS (Version 2)"),
                                   QStringLiteral("AUDEMAT SILVER, FMB80,FMB10,FMX480"),
                                   QStringLiteral("AUDEMAT Older Coders + KVARTA DUREK"),
                                   QStringLiteral("PCS RDSMAX 4000+")};
    return names;
}

// An empty result means that the model has no serial settings here. InitializeRDS looks for the
// driver models before it asks, so an empty text for 7, 10 and 11 does no harm there.
QString modelLineSettings(int model) {
    switch (model) {
        case 1:
            return QStringLiteral("9600,n,8,1");
        case 2:
            return QStringLiteral("4800,n,7,2");
        case 4:
            return QStringLiteral("19200,n,8,2");
        case 5:
        case 6:
        case 8:
        case 9:
        case 12:
        case 15:
            return QStringLiteral("9600,n,8,2");
        case 13:
            return QStringLiteral("9600,n,8,1");
        case 14:
            return QStringLiteral("2400,n,8,1");
        case 16:
        case 19:
            return QStringLiteral("14400,N,8,1");
        case 17:
        case 18:
            return QStringLiteral("9600,N,8,1");
        default:
            return QString();
    }
}

// Created at the first call as a child of the application object, which should exist by then:
// without it the engine would have no parent to delete it.
RdsEngine& rdsEngine() {
    if (!theEngine()) theEngine() = new RdsEngine(QCoreApplication::instance());
    return *theEngine();
}

bool rdsEngineLoaded() { return theEngine() != nullptr; }

RdsEngine::RdsEngine(QObject* parent) : QObject(parent) {
    // The resolver is set before any port is opened, so that the COM number from the settings is
    // turned into the device registered for it. The timers get their intervals here but do not
    // start yet.
    SerialLine::setPortResolver(serialPortDevice);
    Timer3.setInterval(kTimer3Ms);
    Timer2.setInterval(kTimer2Ms);
    connect(&Timer3, &QTimer::timeout, this, &RdsEngine::Timer3_Timer);
    connect(&Timer2, &QTimer::timeout, this, &RdsEngine::Timer2_Timer);
    connect(&tmrWord, &QTimer::timeout, this, &RdsEngine::tmrWord_Timer);
    tmrReconnect.setSingleShot(true);
    connect(&tmrReconnect, &QTimer::timeout, this, &RdsEngine::tmrReconnect_Timer);
}

RdsEngine::~RdsEngine() {
    // The check keeps the destructor of some other instance from clearing the pointer to the
    // engine in use.
    if (theEngine() == this) theEngine() = nullptr;
}

int RdsEngine::rdsCodePage() {
    bool ok = false;
    const int cp =
        registryText(rdsKey(), QStringLiteral("Code Page"), QStringLiteral("1252")).toInt(&ok);
    // UTF-8 is turned down because one character can take several bytes there, while the encoder
    // texts are cut and padded by bytes. Text that is not a number and unsupported pages also end
    // at 1252. The registry is read at each call, so a change works without a restart.
    return ok && cp != CodePage::kUtf8 && CodePage::isSupported(cp) ? cp : 1252;
}

void RdsEngine::setLabels(const QString& engineText, const QString& studioText) {
    lblRDSlabel = engineText;
    if (showStudioLabel) showStudioLabel(studioText);
    if (linkChanged) linkChanged();
}

// ------------------------------------------------------------------------------ programme file

QString RdsEngine::programFilePath() const {
    // Without a station path the programme is looked for under the program's own folder.
    const QString station =
        CurrentStationPath().isEmpty() ? App::path() : StoredPath::resolve(CurrentStationPath());
    return QDir(station).filePath(QStringLiteral("Databases/RDSPROGRAM.BVN"));
}

void RdsEngine::FindProperHour() {
    guarded("in Brivon01_Studio.frmRDS.FindProperHour ", [&] {
        // With the manual list on air, the edited HourList is copied to the texts being sent and
        // the programme file is not read. The copy stops one short of kTextSlots, so the last
        // entry is not filled here.
        if (TextSource == kSourceList) {
            if (HourList.isEmpty()) return;
            for (int k = 0; k < kTextSlots - 1; ++k) SpecialTexts[k].clear();
            for (int k = 0; k < HourList.size() && k < kTextSlots - 1; ++k)
                SpecialTexts[k] = HourList[k];
            SelectedText = int(HourList.size()) - 1;
            return;
        }
        for (QString& t : ProgramTexts) t.clear();
        const QDateTime now = Clock::now();
        // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0 and leaves
        // Monday to Saturday at 1 to 6, the same numbering as the day name tables below.
        int day = now.date().dayOfWeek() % 7;
        int hour = now.time().hour();
        const RdsProgramFile file(programFilePath(), rdsCodePage());
        QStringList texts = file.readHour(day, hour);
        // An hour without texts of its own takes those stored under hour 0 of the alternative day.
        // If that is empty too, ProgramTexts stays cleared and nothing is sent from it.
        if (texts.isEmpty()) texts = file.readHour(kAlternativeDay, 0);
        for (int k = 0; k < texts.size() && k < kSlots; ++k) ProgramTexts[k] = texts[k];
    });
}

void RdsEngine::UpdateList() {
    guarded("in Brivon01_Studio.frmRDS.UpdateList ", [&] {
        // A negative day or hour means that nothing is chosen yet; the list is then left as it is.
        if (SelectedDay < 0 || SelectedHour < 0) return;
        HourList.clear();
        SelectedText = -1;
        HourList =
            RdsProgramFile(programFilePath(), rdsCodePage()).readHour(SelectedDay, SelectedHour);
        // A full list has its last slot selected. With room left the selection stays at -1.
        if (HourList.size() >= kSlots) SelectedText = kSlots - 1;
    });
}

void RdsEngine::SaveThisList() {
    guarded("in Brivon01_Studio.frmRDS.SaveThisList ", [&] {
        if (SelectedDay < 0 || SelectedHour < 0) return;
        RdsProgramFile(programFilePath(), rdsCodePage())
            .writeHour(SelectedDay, SelectedHour, HourList);
        if (!HourList.isEmpty()) SelectedText = int(HourList.size()) - 1;
    });
}

void RdsEngine::ClearFile() {
    guarded("in Brivon01_Studio.frmRDS.ClearFile ", [&] {
        frmGen_PleaseWait* wait = frmGen_PleaseWait::instance();
        wait->MainLabel->setText(QStringLiteral("Deleting RDS Program"));
        wait->ShowModeless();
        const RdsProgramFile file(programFilePath(), rdsCodePage());
        for (int d = 0; d < kDays; ++d) {
            // Day 0 shows 1 and each further day adds 14, so day 2 shows 29.
            wait->ProgressBar->setValue(14 * d + 1);
            for (int h = 0; h < kHours; ++h) {
                for (int k = 0; k < kSlots; ++k) {
                    file.blankSlot(d, h, k);
                    // Lets the wait window repaint during the long run. Timers and user actions
                    // also run in between, so other methods of the engine can be entered before
                    // the loop ends.
                    QCoreApplication::processEvents();
                }
            }
        }
        wait->hide();
        wait->MainLabel->setText(QString());
        // Reads the chosen hour again, so that HourList does not go on showing texts that were
        // just blanked.
        UpdateList();
    });
}

void RdsEngine::LoadRDS() {
    guarded("in Brivon01_Studio.frmRDS.LoadRDS ", [&] {
        HourList.clear();
        SelectedText = -1;
        // Timer3 is started directly here, so the resting flag has to be false to match;
        // wakePsTimer relies on it to know whether a start is needed.
        m_psTimerResting = false;
        Timer3.start();
        Timer2.start();
        if (GenProperties.RDSAutoStart == 1) InitializeRDS();
    });
}

void RdsEngine::Analyze(const QByteArray& bytes) {
    guarded("in Brivon01_Studio.frmRDS.Analyze ", [&] {
        const QString text = CodePage::toUnicode(bytes, rdsCodePage());
        // Writes one debug line per byte with its number and character: byte 65 gives "65 > A".
        // The second bound guards against a decoded text shorter than the bytes.
        for (int i = 0; i < bytes.size() && i < text.size(); ++i)
            SaveDEBUG(QString::number(quint8(bytes[i])) + QStringLiteral(" > ") + text[i]);
    });
}

// --------------------------------------------------------------------------------- composition

void RdsEngine::FixSongRDS() {
    guarded("in Brivon01_Studio.frmRDS.FixSongRDS ", [&] {
        const QString artist = cleanDashes(SongArtist);
        const QString title = cleanDashes(SongTitle);
        if (artist.isEmpty() && title.isEmpty()) {
            // An empty first segment is what expandMacro takes as "no song to send", so clearing
            // this one entry is enough.
            SongTexts[1].clear();
            return;
        }
        const QString wrapped = GenProperties.RDSTitleOpen + title + GenProperties.RDSTitleClose;
        QString text = GenProperties.RDSTextBeforeArtist() + u' ' + artist + u' ' +
                       GenProperties.RDSTextBeforeTitle() + u' ' + wrapped;
        text = Localize(text).trimmed();
        bool dropped = false;
        SongTexts = segmentText(text, LongWords::Song, &dropped);
        // Raised after SongTexts is filled, so the segments that fitted are kept and the overflow
        // is still reported.
        if (dropped)
            throw VbError(9, QStringLiteral("frmRDS"), QStringLiteral("Subscript out of range"));
    });
}

void RdsEngine::ConvertToRDSPS(const QString& message) {
    guarded("in frmRDS.ConvertToRDSPS ", [&] {
        QString text = message.trimmed();
        // A blank message returns before SongTexts and SpecialTexts are touched.
        if (text.isEmpty()) return;
        text = Localize(text).trimmed();
        bool dropped = false;
        SongTexts = segmentText(text, LongWords::Message, &dropped);
        // The segments are built in SongTexts and copied from there, so a manual message also
        // replaces the song segments held until then.
        for (int k = 0; k < kTextSlots - 1; ++k) SpecialTexts[k] = SongTexts[k];
        if (dropped)
            throw VbError(9, QStringLiteral("frmRDS"), QStringLiteral("Subscript out of range"));
    });
}

void RdsEngine::LoadReplacementLetters() {
    guarded("in Brivon01_Studio.frmRDS.LoadReplacementLetters ", [&] {
        // The order matters, because Localize applies the rows one after another to the same text:
        // with a to b followed by b to c, an "a" ends up as "c".
        db::Query q(MainConnection(), QStringLiteral("SELECT AUID, FLDFROMLETTER, FLDTOLETTER FROM "
                                                     "tblRDSReplacements ORDER BY AUID"));
        if (!q.ok() || !q.exec()) throw VbError(3078, QStringLiteral("frmRDS"), q.error());
        decltype(m_replacements) pairs;
        while (q.next()) {
            const QVariant from = q.value(QStringLiteral("FLDFROMLETTER"));
            const QVariant to = q.value(QStringLiteral("FLDTOLETTER"));
            pairs.emplace_back(
                from.isValid() ? std::optional<QString>(from.toString()) : std::nullopt,
                to.isValid() ? std::optional<QString>(to.toString()) : std::nullopt);
        }
        // The table is swapped in only after the whole query was read, so a failure keeps the
        // former table. If the first load fails, the flag stays false and the next Localize tries
        // again.
        m_replacements = std::move(pairs);
        m_replacementsLoaded = true;
    });
}

// Changes the caller's text in place and returns it as well. Without a loaded table the text goes
// through unchanged.
QString RdsEngine::Localize(QString& text) {
    if (!m_replacementsLoaded) LoadReplacementLetters();
    if (!m_replacementsLoaded) return text;
    for (const auto& [from, to] : m_replacements) {
        // An empty "from" would put the replacement between every letter: that row is skipped.
        if (!from || !to || from->isEmpty()) continue;
        text.replace(*from, *to, Qt::CaseSensitive);
    }
    return text;
}

namespace {
// A missing registry value counts as "1" and gives English names. Text that is not a number
// converts to 0 and selects the system's language.
bool englishNames() {
    return registryText(rdsKey(), QStringLiteral("Always English DateNames"), QStringLiteral("1"))
               .trimmed()
               .toInt() == 1;
}
}  // namespace

QString RdsEngine::NowDay3() {
    static const char* names[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    const QDate today = Clock::now().date();
    if (englishNames()) return QString::fromLatin1(names[today.dayOfWeek() % 7]);
    QString name = QLocale::system().dayName(today.dayOfWeek(), QLocale::ShortFormat);
    return Localize(name);
}

QString RdsEngine::NowDayFull() {
    // The longer names are shortened so that each entry fits into 8 characters, the length of one
    // PS text.
    static const char* names[] = {"Sunday",   "Monday", "Tuesday", "Wednesd.",
                                  "Thursday", "Friday", "Saturday"};
    const QDate today = Clock::now().date();
    if (englishNames()) return QString::fromLatin1(names[today.dayOfWeek() % 7]);
    QString name = QLocale::system().dayName(today.dayOfWeek(), QLocale::LongFormat);
    return Localize(name);
}

QString RdsEngine::NowMonth(int length) {
    static const char* names[] = {"January",  "February", "March",    "April",
                                  "May",      "June",     "July",     "August",
                                  "Septemb.", "October",  "November", "December"};
    const QDate today = Clock::now().date();
    QString name = englishNames()
                       ? QString::fromLatin1(names[today.month() - 1])
                       : QLocale::system().monthName(today.month(), QLocale::LongFormat).left(8);
    // A length of 3 gives the short upper-case form, "Septemb." becoming "SEP". Other lengths
    // return the name of at most 8 characters.
    if (length == 3) name = name.left(3).toUpper();
    return name;
}

// ---------------------------------------------------------------------------------------- link

void RdsEngine::linkFailure(const QString& why, bool retry) {
    tmrWord.stop();
    // closeLink is used rather than cmdOnLine_Click, because the latter sets m_retryMs to 0 and
    // would start the waits afresh at each failure. It also writes the off-line labels, so the
    // ComError labels have to follow it.
    skipOnError("in Brivon01_Studio.frmRDS.cmdOnLine_Click ", [&] { closeLink(); });
    SaveDEBUG(QStringLiteral("RDS link: ") + why);
    setLabels(kComError, kComError);
    if (!retry) return;
    // A line that went away (a cable, a USB adapter, an encoder's power) is tried again, less
    // often the longer it stays away; the operator hears of the loss once and of the return.
    if (m_retryMs == 0) {
        m_retryMs = kFirstRetryMs;
        skipOnError("in Brivon01_Studio.frmRDS.InitializeRDS ", [&] {
            AddProblem(
                QStringLiteral("RDS Encoder Off Line"),
                QStringLiteral("The RDS encoder on COM%1 cannot be reached: %2. Brivon tries "
                               "the line again every few seconds.")
                    .arg(GenProperties.RDSComPort)
                    .arg(why.section(u'\r', 0, 0)),
                2);
        });
    } else {
        // Each further failure doubles the wait up to kLastRetryMs. A wait of 5000 ms, for
        // instance, would be followed by 10000 and then 20000 while the limit allows.
        m_retryMs = qMin(m_retryMs * 2, kLastRetryMs);
    }
    tmrReconnect.start(Clock::scaledInterval(m_retryMs));
}

void RdsEngine::tmrReconnect_Timer() {
    // A zero wait means that the operator disconnected or the link came back, so a late timer
    // event does not open the line again.
    if (m_online || m_retryMs == 0) return;
    InitializeRDS();
}

// Gives the wait in force while a retry is pending, before Clock scales it, and 0 otherwise.
int RdsEngine::reconnectIntervalMs() const { return tmrReconnect.isActive() ? m_retryMs : 0; }

void RdsEngine::InitializeRDS() {
    // The replacement table is read again at each connect, so edited rows take effect then. Each
    // of these two steps has its own guard, so a failure in one does not keep the link from being
    // opened.
    guarded("in Brivon01_Studio.frmRDS.InitializeRDS ", [&] { LoadReplacementLetters(); });
    guarded("in Brivon01_Studio.frmRDS.InitializeRDS ", [&] { SongTexts = SegmentTable{}; });
    const int model = GenProperties.RDSModel;
    bool lineFault = true;  // a driver this build lacks is no line to try again
    runStep(
        "in Brivon01_Studio.frmRDS.InitializeRDS ",
        [&] {
            auto raise = [&](int number, const QString& text) {
                throw VbError(number, QStringLiteral("frmRDS"), text);
            };
            // Stays true unless a driver takes over the port; the serial line must then not be
            // opened on the same port number.
            bool openPort = true;
            if (model == 7 || model == 10 || model == 11) {
                RdsDriver& driver = driverOf(model);
                if (!driver.open) {
                    // Passed on to linkFailure as its retry flag: no amount of waiting brings a
                    // driver that was never registered.
                    lineFault = false;
                    onair::noteAbsent(driverName(model));
                    raise(429, QString::fromUtf8(driverName(model)) + QStringLiteral(": ") +
                                   kSubsystemAbsent);
                }
                if (!driver.open(GenProperties.RDSComPort))
                    raise(8002,
                          QString::fromUtf8(driverName(model)) + QStringLiteral(" did not open"));
                openPort = false;
            } else if (const QString settings = modelLineSettings(model); !settings.isEmpty()) {
                if (!m_port.setSettings(settings)) raise(380, m_port.lastError());
            } else {
                setLabels(kNoRds, kNoLink);
                cmdOnLine_Click();
                lblRDSlabel = kNoRds;
            }
            if (openPort) {
                // A port still open from an earlier connect is closed first, so that a changed
                // port number or a retry starts from a closed line.
                if (m_port.PortOpen()) m_port.close();
                if (!m_port.setCommPort(GenProperties.RDSComPort))
                    raise(SerialLine::kNoSuchPortNumber, m_port.lastError());
                if (!m_port.open())
                    raise(m_port.lastErrorKind() == SerialLine::ErrorKind::NoSuchPort ? 8002 : 8005,
                          m_port.lastError());
                QByteArray init;
                if (model == 2) init = QByteArray("HME0101/\r");
                if (model == 5 || model == 6 || model == 8 || model == 9 || model == 12 ||
                    model == 15)
                    init = aevStartFrame();
                // A start text that cannot be written counts as a failed open, so the engine does
                // not go on line with an encoder that did not get it.
                if (!init.isEmpty() && !m_port.Output(init)) raise(8005, m_port.lastError());
            }
            // Reached after the open and any start text succeeded. The flag is set before
            // wakePsTimer, because a Timer3 tick that finds the link off line goes straight back
            // to rest.
            m_online = true;
            wakePsTimer();
            setLabels(kOnLine, kOnLine);
            // A wait other than zero shows that this open ends a loss. It is reset before the
            // notice, so the next loss is announced again and starts with the shortest wait.
            if (m_retryMs != 0) {
                m_retryMs = 0;
                tmrReconnect.stop();
                skipOnError("in Brivon01_Studio.frmRDS.InitializeRDS ", [&] {
                    AddProblem(QStringLiteral("RDS Encoder On Line"),
                               QStringLiteral("The RDS encoder on COM%1 is on line again.")
                                   .arg(GenProperties.RDSComPort),
                               5);
                });
            }
            FindProperHour();
            // Starts the rotation last, once the hour's texts are loaded.
            setWordInterval(GenProperties.RDSDelay);
        },
        [this, &lineFault](const QString& description, QAnyStringView) {
            linkFailure(description, lineFault);
        });
}

// Wraps the message in a frame before it is written. Model 4 sends this way; the caller gets false
// when the write fails or the framing raises an error.
bool RdsEngine::SendToRds(const QByteArray& message) {
    return guardedOr("in Brivon01_Studio.frmRDS.SendToRDS ", false,
                     [&] { return write(uecpFrame(message)); });
}

bool RdsEngine::write(const QByteArray& bytes) { return m_port.Output(bytes); }

// ----------------------------------------------------------------------------------- send loop

QString RdsEngine::expandMacro(const QString& upper, bool& stop) {
    // Returns the text for a macro name given in upper case. Setting stop means that nothing is
    // sent for this turn. With English names, Tuesday 5 March gives "TUE05MAR" for DATE4! and "MAR
    // 05" for DATE2!.
    const QDateTime now = Clock::now();
    const QDate date = now.date();
    const QString ts = timeSeparator();
    const QString ds = dateSeparator();
    const QString dd = date.toString(QStringLiteral("dd"));
    if (upper == u"TIME!") return now.toString(QStringLiteral("HH") + ts + QStringLiteral("mm"));
    if (upper == u"TIME2!")
        return now.toString(QStringLiteral("HH") + ts + QStringLiteral("mm") + ts +
                            QStringLiteral("ss"));
    if (upper == u"DATE!") {
        const QString yy = date.toString(QStringLiteral("yy"));
        return dayBeforeMonth()
                   ? QString::number(date.day()) + ds + QString::number(date.month()) + ds + yy
                   : QString::number(date.month()) + ds + QString::number(date.day()) + ds + yy;
    }
    if (upper == u"DATE2!") return NowMonth(3) + u' ' + dd;
    if (upper == u"DATE3!") return dd + u' ' + NowMonth(3);
    if (upper == u"DATE4!") return NowDay3() + dd + NowMonth(3);
    if (upper == u"DAY1!") return NowDayFull();
    if (upper == u"MONTH1!") return NowMonth(0);
    if (upper == u"YEAR!") return date.toString(QStringLiteral("yyyy"));
    if (upper == u"SONG!") {
        // While the studio is paused the song is not announced, and the rotation goes on with the
        // next programmed text at the next tick.
        if (studioPaused && studioPaused()) {
            stop = true;
            return QString();
        }
        FixSongRDS();
        if (SongTexts[1].isEmpty()) {
            stop = true;
            return QString();
        }
        TextSource = kSourcePlayer;
        // Segment 1 goes out now as the macro's own text, so tmrWord has to go on with segment 2.
        SongTextIndex = 2;
        return SongTexts[1];
    }
    return QString();
}

void RdsEngine::Transmit(const QString& input) {
    guarded("in Brivon01_Studio.frmRDS.Transmit ", [&] {
        // Texts offered while off line are dropped, not stored up; the rotation brings them round
        // again.
        if (!m_online) return;
        QString text = ps8(input).trimmed();
        static const QStringList macros{"TIME!",  "TIME2!", "DATE!",   "DATE2!", "DATE3!",
                                        "DATE4!", "DAY1!",  "MONTH1!", "YEAR!",  "SONG!"};
        // The whole trimmed text has to be a macro name, in any letter case. A macro inside a
        // longer text is sent as it stands.
        if (macros.contains(text.toUpper())) {
            bool stop = false;
            text = expandMacro(text.toUpper(), stop);
            if (stop) return;
        }
        // Stands after the macro step because an expansion can be longer than the input, such as a
        // long day name in the system's language.
        if (text.size() > kPsLength) text = QStringLiteral("IntError");
        if (GenProperties.RDSAutoCenter == 1) text = centred(text);
        // A blank text is not queued, so the encoder keeps showing the one before.
        if (text.trimmed().isEmpty()) return;
        if (GenProperties.RDSForceUPPERCASE() == 1) text = text.toUpper();
        PSText = ps8(text);
        PSPending = true;
        // Timer3 may be at rest, and without this call the queued text would wait. PSText holds
        // one text, so a newer one replaces a text still pending.
        wakePsTimer();
    });
}

// One tick of the model's rule; true when the send completed. `endTick` ends the tick without
// counting it. A failed write throws for the link-failure road.
bool RdsEngine::sendByModel(const QByteArray& ps, bool& endTick) {
    auto out = [&](const QByteArray& bytes) {
        if (!write(bytes)) throw VbError(8005, QStringLiteral("frmRDS"), m_port.lastError());
    };
    const int model = GenProperties.RDSModel;
    // Models that send in one go wait for step 13. Counted from step 0 at 15 ms a tick, that is 13
    // intervals or about 195 ms after the first tick.
    const bool due = PSStep == 13;
    switch (model) {
        case 1:
        // Sends one byte per tick: five lead bytes at steps 0 to 4, the eight characters at steps
        // 5 to 12, then a carriage return. The page is sent as a character code, page 1 as 33.
        case 3:
            if (PSStep == 0)
                out("*");
            else if (PSStep == 1)
                out("G");
            else if (PSStep == 2)
                out(QByteArray(1, char(GenProperties.RDSPage + 32)));
            else if (PSStep == 3)
                out("1");
            else if (PSStep == 4)
                out("0");
            else if (PSStep >= 5 && PSStep <= 12)
                out(ps.mid(PSStep - 5, 1));
            else if (PSStep == 13) {
                out("\r");
                // Ends the tick uncounted, so PSStep stays at 0 after the reset in Timer3_Timer.
                // Counted on to 1, the next text would start without its first byte.
                endTick = true;
                return true;
            }
            return false;
        case 2:
            if (due) out(QByteArray("HMW010001") + ps + "/\r");
            return due;
        case 4:
            // The length is given because the literal holds zero bytes, at which a plain C string
            // would end.
            if (due && !SendToRds(QByteArray("\x00\x00\x00\x0B\x02\x05\x00", 7) + ps))
                throw VbError(8005, QStringLiteral("frmRDS"), m_port.lastError());
            return due;
        case 5:
        case 6:
        case 8:
        case 9:
        case 15:
            if (due) {
                // Reads and logs what the encoder has answered so far before the next frame goes
                // out, which also keeps the input from piling up.
                if (m_port.InBufferCount() > 0) Analyze(m_port.Input());
                // The literals are split after the zero byte because a hex escape takes in all the
                // hex digits that follow, so the digits after it would become part of the same
                // byte.
                const QByteArray head = model == 5 ? QByteArray(
                                                         "\x02\x03\x00"
                                                         "01",
                                                         5)
                                                   : QByteArray(
                                                         "\x02\x1C\x00"
                                                         "001",
                                                         6);
                out(xorFrame(head + ps + '\x03'));
            }
            return due;
        // Sends at the first tick without waiting for step 13. A failure here does not throw:
        // cmdOnLine_Click closes the link and cancels any retry, so the operator has to connect
        // again.
        case 7: {
            RdsDriver& driver = driverOf(7);
            if (!driver.sendPS || !driver.sendPS(PSText)) {
                if (!driver.sendPS) onair::noteAbsent(driverName(7));
                cmdOnLine_Click();
                ReportError(kUnitStopped);
                endTick = true;
                return false;
            }
            return true;
        }
        case 10:
        case 11:
            if (due) {
                RdsDriver& driver = driverOf(model);
                // A driver without sendPS and one that refuses the text both throw, which leads to
                // linkFailure and, unlike model 7, to a retry.
                if (!driver.sendPS) {
                    onair::noteAbsent(driverName(model));
                    throw VbError(429, QStringLiteral("frmRDS"), kSubsystemAbsent);
                }
                if (!driver.sendPS(PSText))
                    throw VbError(8005, QStringLiteral("frmRDS"),
                                  QStringLiteral("The driver did not take the text"));
            }
            return due;
        case 12: {
            // The frame is built anew at each tick and one byte of it is sent: a frame of 15 bytes
            // goes out at steps 1 to 15 and completes at step 16. Step 0 sends nothing, so
            // starting at 0 or 1 gives the same bytes.
            const QByteArray frame = xorFrame(QByteArray("\x02\x03\x00"
                                                         "01",
                                                         5) +
                                              ps + '\x03');
            if (PSStep >= 1 && PSStep <= frame.size()) out(frame.mid(PSStep - 1, 1));
            return PSStep == frame.size() + 1;
        }
        case 13:
            if (due) out(QByteArray("DPS=") + ps + '\r');
            return due;
        case 14:
            if (due) out(QByteArray("PS=") + ps + '\r');
            return due;
        case 16:
        case 19:
            if (due) {
                out(QByteArray(1, '\x00'));
                out("PS00");
                out(QByteArray(1, '\x01'));
                out(ps);
                out(QByteArray(1, '\x02'));
            }
            return due;
        case 17:
            if (due) out(QByteArray("PS_TEXT= ") + ps + "\r\n");
            return due;
        case 18:
            if (due) out(QByteArray("PS= ") + ps + "\r\n");
            return due;
        default:
            return false;
    }
}

void RdsEngine::wakePsTimer() {
    // Starts the timer only if Timer3_Timer itself put it to rest; before LoadRDS the flag does
    // not ask for a start.
    if (!m_psTimerResting) return;
    m_psTimerResting = false;
    Timer3.start();
}

void RdsEngine::Timer3_Timer() {
    if (!PSPending || !m_online) {
        // Nothing to send: the 15 ms tick rests until a text is queued or the link comes up.
        if (Timer3.isActive()) {
            Timer3.stop();
            // Tells wakePsTimer that a start is needed once a text is queued or the link opens.
            m_psTimerResting = true;
        }
        return;
    }
    bool endTick = false;
    bool completed = false;
    // Cut and padded after the conversion, so the encoder gets exactly kPsLength bytes and the
    // frames keep their fixed length.
    const QByteArray ps =
        CodePage::fromUnicode(PSText, rdsCodePage()).left(kPsLength).leftJustified(kPsLength, ' ');
    const bool sent = runStep(
        "in Brivon01_Studio.frmRDS.Timer3_Timer ", [&] { completed = sendByModel(ps, endTick); },
        // A write that failed means the line is gone: the link goes off line, never silently on.
        [this](const QString& description, QAnyStringView) { linkFailure(description, true); });
    // PSPending stays set after a failure, so the text is still queued when the link comes back.
    if (!sent) return;
    if (completed) {
        // The labels show a text once its send has completed, not when it is queued.
        setLabels(PSText, PSText);
        PSPending = false;
        PSStep = 0;
    }
    // After a completed send PSStep goes from 0 to 1 here, so a model that waits for step 13 needs
    // one tick less for the next text. The wrap keeps the step within 16 bits when sends do not
    // complete.
    if (!endTick) PSStep = PSStep > kStepWrap ? 0 : PSStep + 1;
}

void RdsEngine::Timer2_Timer() {
    skipOnError("frmRDS.Timer2_Timer ", [&] {
        const QString ms = Clock::now().toString(QStringLiteral("mm:ss"));
        // Two seconds are accepted so that a late tick does not miss the change of hour. With
        // ticks each 500 ms several fall into that window, and the latch lets the first one load
        // the texts; it is released a minute later.
        if ((ms == u"00:00" || ms == u"00:01") && !HourLatch) {
            HourLatch = true;
            FindProperHour();
        }
        if (ms == u"01:00" || ms == u"01:01") HourLatch = false;
    });
}

void RdsEngine::tmrWord_Timer() {
    skipOnError("frmRDS.tmrWord_Timer ", [&] {
        QCoreApplication::processEvents();
        // The second pass is reached only through the continue below, when an item has had its
        // repeats and a programmed text takes over. Without it that tick would send nothing.
        for (int pass = 0; pass < 2; ++pass) {
            if (TextSource == kSourceRds) {
                if (ProgramIndex < 0 || ProgramIndex >= kTextSlots ||
                    ProgramTexts[ProgramIndex].isEmpty())
                    ProgramIndex = 0;
                Transmit(ProgramTexts[ProgramIndex]);
                // Counted after Transmit, which may have switched to the song through SONG!. The
                // programme then goes on with the text after the macro.
                ++ProgramIndex;
            } else if (TextSource == kSourcePlayer) {
                if (SongTextIndex < 0 || SongTextIndex >= kSegmentSlots ||
                    SongTexts[SongTextIndex].isEmpty()) {
                    SongTextIndex = 1;
                    // An empty segment ends one round. With three segments and a repeat setting of
                    // 2, segments 1 to 3 go out twice, then the next empty slot brings the count
                    // to 2 and the programme resumes. While HoldItemText is set no round is
                    // counted, so the text stays on.
                    if (!HoldItemText) ++SongRepeatCount;
                }
                if (SongRepeatCount >= GenProperties.RDSAnnounceRepeat) {
                    TextSource = kSourceRds;
                    SongRepeatCount = 0;
                    SongTextIndex = 1;
                    // With this setting the programme begins again at its first text instead of
                    // going on where the song interrupted it.
                    if (GenProperties.RDSTextRestart == 1) ProgramIndex = 0;
                    continue;  // the same tick sends a programmed text
                }
                Transmit(SongTexts[SongTextIndex]);
                ++SongTextIndex;
            } else if (TextSource == kSourceList) {
                if (SpecialIndex < 0 || SpecialIndex >= kTextSlots ||
                    SpecialTexts[SpecialIndex].isEmpty())
                    SpecialIndex = 0;
                Transmit(SpecialTexts[SpecialIndex]);
                ++SpecialIndex;
            }
            break;
        }
    });
}

void RdsEngine::InitilizePlRDS(const QString& value, qint32 kind, double, const QString& artist,
                               const QString& title) {
    skipOnError("frmRDS.InitilizePlRDS ", [&] {
        // A manual message stays on air through changes of item, until DisengageManualText ends
        // it.
        if (TextSource == kSourceList) return;
        QString songArtist = artist, songTitle = title;
        if (value.isEmpty() && kind == 4) {
            TextSource = kSourceRds;
            SongArtist.clear();
            SongTitle.clear();
        }
        // For kind 1 the value is a flag: "1", "-1" or "true" blanks artist and title, so that a
        // later SONG! finds nothing to send.
        if (kind == 1 && flagSet(value)) {
            TextSource = kSourceRds;
            SongArtist.clear();
            SongTitle.clear();
            songArtist.clear();
            songTitle.clear();
        }
        if (kind == 2) {
            TextSource = kSourceRds;
            SongArtist.clear();
            SongTitle.clear();
        }
        // The old item's segments are cleared next, so the rotation has to leave them first.
        if (TextSource == kSourcePlayer) TextSource = kSourceRds;
        for (int k = 1; k <= 50; ++k) SongTexts[k].clear();
        // A setting of 0 keeps this kind of item silent; by now the old segments are gone and the
        // programme is back on.
        if ((kind == 1 && GenProperties.RDSAnnounceSong == 0) ||
            (kind == 2 && GenProperties.RDSAnnounceJingle() == 0) ||
            (kind == 4 && GenProperties.RDSAnnounceComm() == 0))
            return;
        HoldItemText = kind == 4 && GenProperties.RDSAnnounceComm() == 1;
        if (kind == 4 && value.trimmed().isEmpty()) {
            TextSource = kSourceRds;
            return;
        }
        // A song is only noted here. Its text is composed when the rotation reaches a SONG! macro,
        // so without that macro in the programme it is not shown.
        if (kind == 1) {
            SongArtist = songArtist;
            SongTitle = songTitle;
            return;
        }
        SongArtist.clear();
        SongTitle.clear();
        int stored = 0;
        // Cuts the text into pieces of 8, at most nine of them, stored from index 1: 20 characters
        // give pieces of 8, 8 and 4. A blank piece ends the text, even if more follows.
        for (int k = 0; k <= 8; ++k) {
            const QString piece = value.mid(8 * k, kPsLength);
            if (piece.trimmed().isEmpty()) break;
            SongTexts[k + 1] = piece;
            SaveDEBUG(piece);
            ++stored;
        }
        if (stored == 0) return;
        TextSource = kSourcePlayer;
        // The next tmrWord tick sends the first piece, without waiting for a macro as a song does.
        SongTextIndex = 1;
    });
}

// The texts are in place before the source changes, so the rotation starts with the new message.
// Kept up until DisengageManualText.
void RdsEngine::EnableManualBroadcast(const QString& text) {
    ConvertToRDSPS(text);
    SpecialIndex = 0;
    TextSource = kSourceList;
}

// The programme starts again from its first text, not from where the manual message broke in.
void RdsEngine::DisengageManualText() {
    ProgramIndex = 0;
    TextSource = kSourceRds;
}

void RdsEngine::cmdOnLine_Click() {
    // The operator's Disconnect: the line is not tried again.
    m_retryMs = 0;
    tmrReconnect.stop();
    closeLink();
}

// Shared by the operator's disconnect and linkFailure, so it leaves m_retryMs and tmrReconnect
// alone; those differ between the two. The word timer stops first, so no new text is offered to a
// closing link.
void RdsEngine::closeLink() {
    skipOnError("frmRDS.cmdOnLine_Click ", [&] {
        tmrWord.stop();
        if (GenProperties.RDSModel == 7 && rdsDriverServices().unitProtocol.close)
            rdsDriverServices().unitProtocol.close();
        m_online = false;
        m_port.close();
        setLabels(kOffLine, kNoLink);
    });
}

// This one opens the link, while cmdOnLine_Click closes it.
void RdsEngine::cmdOffLine_Click() {
    guarded("in Brivon01_Studio.frmRDS.cmdOffLine_Click ", [&] { InitializeRDS(); });
}

void RdsEngine::setWordInterval(int delaySteps) {
    // The delay counts steps of 200 ms, so 10 gives 2000 ms before Clock scales it. Zero and
    // negative values count as one step, which keeps the timer from firing without pause.
    tmrWord.setInterval(Clock::scaledInterval(qMax(1, delaySteps) * kWordStepMs));
    tmrWord.start();
}

}  // namespace brivon::rds
