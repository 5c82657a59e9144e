/*
 * Builds a stitch from database rows and plays it over a music bed. Load_NextSongVocals picks the
 * opening, closing, bed and stinger, and PrepaireSongStitcher measures the clips and fills
 * m_stitchList. cmdPlay_Click then starts the bed and the timer, whose ticks in Timer1_Timer walk
 * that list on Player2 until an end condition calls finish. Preparing must come before playing,
 * since the ticks rely on the list, the start offset and the mix points it leaves behind. Both a
 * normal end and an abort go through finish, which emits StitcherEvent.
 */
#include "audio/frmStudio_StitcherPlayer.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <cmath>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "platform/Clock.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"

namespace brivon {

using StringManipulation::ExtractNameFromFile;
using StringManipulation::FileNameOnly;

namespace {

QPointer<frmStudio_StitcherPlayer> g_instance;
// While this is empty, randomFraction uses Qt's global generator.
std::function<double()> g_random;

double randomFraction() {
    return g_random ? g_random() : QRandomGenerator::global()->generateDouble();
}

// Seven significant digits drop the noise of widening a float: 12.3f is 12.30000019 as a double,
// but comes out of the round trip as 12.3.
QString num(float value) {
    return vb::numberText(QString::number(double(value), 'g', 7).toDouble());
}

// The most song vocals a stitch takes: the closing vocal then still lies in a row the timer plays.
constexpr int kMostSongVocals = 18;

// One of the five rows of a kind broadcast longest ago (never-played first), chosen at random and
// stamped at once. Empty values when the table has none.
QVariantMap chooseRow(const QString& table, const QString& kindColumn, int kind,
                      const QStringList& fields) {
    // The table and column names become part of the SQL text, so callers pass fixed literals; only
    // the kind is bound. Database errors are thrown to the guarded calls in Load_NextSongVocals.
    db::Query q(MainConnection());
    if (!q.prepare("SELECT rowid AS StitcherRow, * FROM " + table + " WHERE " + kindColumn +
                   " = :kind ORDER BY fldLastBroadcast LIMIT 5"))
        throw std::runtime_error(q.error().toStdString());
    q.bind(":kind", kind);
    if (!q.exec()) throw std::runtime_error(q.error().toStdString());
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        row["StitcherRow"] = q.value("StitcherRow");
        for (const QString& f : fields) row[f] = q.value(f);
        rows << row;
    }
    if (rows.isEmpty()) return {};
    // With five rows, 0.5 gives floor(2.5) = row 2. The clamp keeps the index valid even if a
    // wired-in source returns 1.0, which would give 5 and becomes 4.
    const int at =
        std::clamp(int(std::floor(randomFraction() * rows.size())), 0, int(rows.size()) - 1);
    const QVariantMap chosen = rows[at];
    // The stamp moves the row to the back of the order, so other rows come up next. It is written
    // on choice, not on playback: a stitch that turns out too short has still used up its rows'
    // turn.
    db::Query stamp(MainConnection());
    if (!stamp.prepare("UPDATE " + table + " SET fldLastBroadcast = :now WHERE rowid = :row"))
        throw std::runtime_error(stamp.error().toStdString());
    stamp.bind(":now", Clock::nowOle());
    stamp.bind(":row", chosen["StitcherRow"]);
    if (!stamp.exec()) throw std::runtime_error(stamp.error().toStdString());
    return chosen;
}

}  // namespace

void frmStudio_StitcherPlayer::setRandomSource(std::function<double()> source) {
    g_random = std::move(source);
}

frmStudio_StitcherPlayer* frmStudio_StitcherPlayer::instance() {
    return windowInstance(g_instance);
}

frmStudio_StitcherPlayer::frmStudio_StitcherPlayer() {
    setObjectName("frmStudio_StitcherPlayer");
    setWindowTitle("Brivon Stitcher");
    resize(520, 420);

    lblTitle = new QLabel("TheStitcher Engine", this);
    lblTitle->setObjectName("lblTitle");
    QFont heading = lblTitle->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    lblTitle->setFont(heading);
    lstActions = new QListWidget(this);
    lstActions->setObjectName("lstActions");
    lstPlaylist = new QListWidget(this);
    lstPlaylist->setObjectName("lstPlaylist");
    Label5 = new QLabel(this);
    Label5->setObjectName("Label5");
    cmdPlay = new QPushButton("PLAY", this);
    cmdPlay->setObjectName("cmdPlay");
    cmdAbort = new QPushButton("ABORT", this);
    cmdAbort->setObjectName("cmdAbort");
    cmdPrepaire = new QPushButton("Prepaire", this);
    cmdPrepaire->setObjectName("cmdPrepaire");
    Player1 = new bnStudioPlayer(this);
    Player1->setObjectName("Player1");
    Player2 = new bnStudioPlayer(this);
    Player2->setObjectName("Player2");
    Player3 = new bnStudioPlayer(this);
    Player3->setObjectName("Player3");
    Player3->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Starts each vocal as the bed passes its point: programme time, as the studio's sequencer.
    Timer1->setInterval(Clock::scaledInterval(10));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    auto* lists = new QHBoxLayout;
    lists->addWidget(lstActions, 3);
    lists->addWidget(lstPlaylist, 2);
    layout->addLayout(lists, 1);
    // The lists take the layout's spare space; the minimum heights keep them from squeezing the
    // players below their initial size.
    Player1->setMinimumHeight(Player1->height());
    Player2->setMinimumHeight(Player2->height());
    layout->addWidget(Player1);
    layout->addWidget(Player2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label5, 1);
    buttons->addWidget(cmdPrepaire);
    buttons->addWidget(cmdPlay);
    buttons->addWidget(cmdAbort);
    layout->addLayout(buttons);

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(cmdPlay, &QPushButton::clicked, this, [this] { cmdPlay_Click(); });
    connect(cmdAbort, &QPushButton::clicked, this, [this] { cmdAbort_Click(); });
    guarded("in frmStudio_StitcherPlayer.Form_Load", [&] { ShowLocal(this); });
}

// Nothing in this class calls this, so the window's owner has to.
void frmStudio_StitcherPlayer::Initialize() {
    Player1->initSound(GenProperties.MainSoundCard, 3, "Stitcher Player 1");
    Player2->initSound(GenProperties.MainSoundCard, 3, "Stitcher Player 2");
}

// Measures a clip by loading it, which replaces whatever the player held. An empty name clears the
// player instead of being turned into a server path.
float frmStudio_StitcherPlayer::loadedDuration(bnStudioPlayer* player, const QString& stored) {
    player->setFilename(stored.isEmpty() ? QString() : ServerFile(stored));
    return player->Duration();
}

bool frmStudio_StitcherPlayer::Load_NextSongVocals(const QString& VocalPlaylist) {
    const char* where = "in frmStudio_StitcherPlayer.Load_NextSongVocals";
    guarded(where, [&] {
        // The row index is reset only by cmdPlay_Click, so a timer left running would go on
        // through the new list from the old position.
        Player1->setFilename(QString());
        Player2->setFilename(QString());
        Timer1->stop();
        PlaybackFinished = false;
    });
    QString opening, closing, bed, stinger;
    float gapStart = 0, gapEnd = 0, bedMix = 0, stingerMix = 0;
    bool mustHaveStinger = false;
    guarded(where, [&] {
        opening = chooseRow("Stitcher_SongVocals", "fldType", 0, {"fldFilename"})
                      .value("fldFilename")
                      .toString();
    });
    guarded(where, [&] {
        closing = chooseRow("Stitcher_SongVocals", "fldType", 1, {"fldFilename"})
                      .value("fldFilename")
                      .toString();
    });
    // When the table has no bed, the map is empty and its values convert to an empty name, zero
    // positions and no stinger.
    guarded(where, [&] {
        const QVariantMap row = chooseRow("Stitcher_Beds", "fldStitcherType", 0,
                                          {"fldFilename", "fldGapStartPos", "fldGapEndPos",
                                           "fldMixPos", "fldMustHaveClosingStinger"});
        bed = row.value("fldFilename").toString();
        gapStart = row.value("fldGapStartPos").toFloat();
        gapEnd = row.value("fldGapEndPos").toFloat();
        bedMix = row.value("fldMixPos").toFloat();
        mustHaveStinger = row.value("fldMustHaveClosingStinger").toInt() == 1;
    });
    // A stinger is chosen, and so stamped, only for a bed that demands one. If none is found the
    // name stays empty, and the stitch closes on the bed instead.
    if (mustHaveStinger) {
        guarded(where, [&] {
            const QVariantMap row =
                chooseRow("Stitcher_Beds", "fldStitcherType", 1, {"fldFilename", "fldMixPos"});
            stinger = row.value("fldFilename").toString();
            stingerMix = row.value("fldMixPos").toFloat();
        });
    }
    qint16 result = 0;
    guarded(where, [&] {
        QString comments;
        result = PrepaireSongStitcher(opening, closing, VocalPlaylist, bed, gapStart, gapEnd,
                                      bedMix, stinger, stingerMix, comments);
    });
    return result == 1;
}

qint16 frmStudio_StitcherPlayer::PrepaireSongStitcher(
    const QString& OpeningVocal, const QString& ClosingVocal, const QString& VocalPlaylist,
    const QString& OpeningBED, float StartOffset, float EndOffset, float OpeningBedMixPoint,
    const QString& ClosingStinger, float ClosingStingerMixPoint, QString& ReturnSuccessComments) {
    (void)ReturnSuccessComments;
    // Clearing each row matters: the first empty file name after the closing vocal is how
    // Timer1_Timer knows that the vocals are over.
    m_stitchList = {};
    lstPlaylist->clear();
    const QStringList pieces = VocalPlaylist.split('|');

    // Example: a gap from 10 to 70 is 60 sec. An opening of 4 and a closing of 6 leave 50 for
    // songs; songs of 15, 20 and 12 leave 3, and a next one of 8 ends the search. The vocals then
    // total 57 sec.
    float vocals = loadedDuration(Player1, OpeningVocal);
    vocals += loadedDuration(Player1, ClosingVocal);
    float gap = EndOffset - StartOffset;
    AddAction("Found that the gap to fill in is " + num(gap));
    gap -= vocals;
    AddAction("As opening and closing vocals are " + num(vocals) + ", gap goes to " + num(gap) +
              "sec");

    m_stitchList[0].file = OpeningVocal;
    int count = 0;
    // The last piece is never read, so the playlist has to end with '|': "a|b|c|" splits into four
    // pieces, the fourth empty. An empty playlist gives one piece and no pass.
    for (int i = 0; i + 1 < pieces.size() && count < kMostSongVocals; ++i) {
        const QString& file = pieces[i];
        const float d = loadedDuration(Player1, file);
        // An exact fit is accepted. The first clip that does not fit ends the loop, even if a
        // later one is shorter, so count stays equal to i and the list has no holes.
        if (d <= gap) {
            m_stitchList[std::size_t(i + 1)] = {file, d};
            gap -= d;
            vocals += d;
            ++count;
            AddAction("Added " + FileNameOnly(file) + ", " + num(gap) + "sec left");
            lstPlaylist->addItem(FileNameOnly(file) + " - " + num(d) + "sec");
        } else {
            AddAction(FileNameOnly(file) + " is " + num(d) +
                      "sec and doesnt fit - Aborting Further Additions");
            break;
        }
    }
    // Directly after the last song. With the full 18 songs this is row 19, the highest that the
    // timer's limit of 20 lets play.
    m_stitchList[std::size_t(count + 1)].file = ClosingVocal;

    m_hasClosingStinger = !ClosingStinger.isEmpty();
    // Without a stinger, the file and mix point keep the values of an earlier stitch, so read them
    // only while m_hasClosingStinger is true.
    if (m_hasClosingStinger) {
        m_closingStingerFile = ClosingStinger;
        m_stingerMixPoint = ClosingStingerMixPoint;
        // The vocals start at the gap's start here. With the numbers above and a stinger mix point
        // of 5, the total is 57 + 10 + 5 = 72 sec.
        TotalDuration = vocals + StartOffset + ClosingStingerMixPoint;
    } else {
        // The clips end exactly at the gap's end.
        StartOffset = EndOffset - vocals;
        TotalDuration = OpeningBedMixPoint;
    }
    m_vocalsStart = StartOffset;
    m_bedMixPoint = OpeningBedMixPoint;
    lstPlaylist->addItem("Start Offset: " + num(m_vocalsStart));

    // Must follow the measuring, which used Player1 and left the last measured clip in it.
    Player1->setFilename(OpeningBED.isEmpty() ? QString() : ServerFile(OpeningBED));
    PlaybackFinished = false;
    return count > 2 ? 1 : 0;
}

// The index starts at -1 because a tick raises it before reading the row. The bed is started
// before the timer, since a tick that finds neither player in state 2 ends the stitch.
void frmStudio_StitcherPlayer::cmdPlay_Click() {
    lstActions->clear();
    Player1->setBedVolume(false);
    Player1->setVolume(100);
    Player1->Play();
    AddAction("Started BED playback");
    CurrentStitching = "Started BED playback";
    m_stitchIndex = -1;
    Timer1->start();
}

void frmStudio_StitcherPlayer::Timer1_Timer() {
    static constexpr char kHere[] = "in frmStudio_StitcherPlayer.Timer1_Timer ";
    auto step = [](auto&& body) {
        skipOnError(kHere, [&] {
            body();
        });
    };
    step([&] { Label5->setText("PL2PLAYSTATE:" + QString::number(Player2->PlayState())); });
    step([&] {
        // Holds back while Player2 is in state 2 or the bed is short of the start offset. Each
        // clip therefore follows the actual end of the one before, not a computed time.
        if (Player2->PlayState() == 2 || Player1->CurrentPosition() < m_vocalsStart) return;
        ++m_stitchIndex;
        // After the last vocal the index can go on rising with each tick, so positions outside the
        // array must read as an empty name.
        const QString file = (m_stitchIndex >= 0 && m_stitchIndex < kRows)
                                 ? m_stitchList[std::size_t(m_stitchIndex)].file
                                 : QString();
        if (!file.isEmpty()) {
            if (m_stitchIndex == 0) Player1->setBedVolume(true);
            if (m_stitchIndex < 20) {
                const QString path = ServerFile(file);
                Player2->setFilename(path);
                Player2->Play();
                // A clip that did not load is reported, but the stitch goes on: if Player2 is not
                // in state 2 at the next tick, the next row follows.
                if (Player2->filename() != path)
                    guarded("in frmStudio_StitcherPlayer.Timer1_Timer", [&] {
                        AddProblem("STICHER DID NOT FIND VOCAL FILE",
                                   "Stitcher could not find the file " + file +
                                       " in the vocal playlist. Please check its existance",
                                   1);
                    });
                AddAction("Playing: " + FileNameOnly(file));
                CurrentStitching = "VOCAL: " + ExtractNameFromFile(file);
                raise();
            }
        } else if (m_hasClosingStinger) {
            // Taken before the fade, as the base for CurrentPosition: with the bed at 70, a
            // stinger 2 sec in reports 72.
            BedStoppedPlayingAtPosition = Player1->CurrentPosition();
            Player1->PleaseFadeOut(0);
            if (!m_closingStingerFile.isEmpty()) {
                Player2->setFilename(ServerFile(m_closingStingerFile));
                Player2->Play();
                AddAction("VOCALEND > ENDING STINGER START " + FileNameOnly(m_closingStingerFile));
                CurrentStitching = "CLOSING: " + ExtractNameFromFile(m_closingStingerFile);
            }
        } else if (CurrentStitching != "END OF VOCAL - CLOSING BED") {
            Player1->setBedVolume(false);
            Player2->setFilename(QString());
            AddAction("VOCALEND - Raising Volume again");
            CurrentStitching = "END OF VOCAL - CLOSING BED";
        }
    });
    bool ended = false;
    step([&] {
        if (m_hasClosingStinger) {
            // The stinger is recognised by the path Player2 holds, so both calls to ServerFile
            // must give the same path for the same stored name.
            const bool stingerPlaying = !m_closingStingerFile.isEmpty() &&
                                        Player2->filename() == ServerFile(m_closingStingerFile);
            if (stingerPlaying) {
                CurrentPosition = Player2->CurrentPosition() + BedStoppedPlayingAtPosition;
                // Ends at the mix point, not at the clip's end. finish stops no player, so the
                // rest of the stinger can sound under whatever follows.
                if (Player2->CurrentPosition() >= m_stingerMixPoint) ended = true;
            } else {
                CurrentPosition = Player1->CurrentPosition();
            }
        } else {
            if (Player1->CurrentPosition() >= m_bedMixPoint)
                ended = true;
            else
                CurrentPosition = Player1->CurrentPosition();
        }
        // Catches a bed or stinger that stops before its mix point, or that never started;
        // otherwise the timer would run on.
        if (Player1->PlayState() != 2 && Player2->PlayState() != 2) ended = true;
    });
    if (ended) finish("STITCHER CLOSED DOWN");
}

// The timer is stopped and the flag set before the signal, so a directly connected slot sees a
// finished stitch. hide() comes last, and would also hide a window which that slot had just shown.
void frmStudio_StitcherPlayer::finish(const QString& action) {
    Timer1->stop();
    PlaybackFinished = true;
    AddAction(action);
    emit StitcherEvent();
    hide();
}

void frmStudio_StitcherPlayer::cmdAbort_Click() {
    // 300 is above five seconds: each player fades over the general mix time.
    Player1->PleaseFadeOut(300);
    Player2->PleaseFadeOut(300);
    Player3->PleaseFadeOut(300);
    // Does not wait for the fades: the event goes out while the players may still be sounding.
    finish("STITCHER CLOSED DOWN FROM USER");
}

// Closing counts as an abort. The event is ignored so that the window and its players live on,
// hidden by finish, for the next stitch.
void frmStudio_StitcherPlayer::closeEvent(QCloseEvent* event) {
    event->ignore();
    cmdAbort_Click();
}

void frmStudio_StitcherPlayer::AddAction(const QString& ActionText) {
    lstActions->addItem(ActionText);
    // Making the new entry current also scrolls the list to it.
    lstActions->setCurrentRow(lstActions->count() - 1);
}

}  // namespace brivon
