#include "onair/engine/StudioEngine.h"

#include <QTime>
#include <QTimer>
#include <cmath>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "core/VbError.h"
#include "data/DatabaseRetrieval.h"
#include "onair/engine/AsPlayed.h"
#include "onair/engine/StepGuard.h"
#include "onair/engine/StudioPlayerPort.h"
#include "platform/Clock.h"
#include "platform/VbRuntime.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace brivon::onair {

using namespace StringManipulation;

namespace {

constexpr const char* kPrepaireNextDeck = "in Brivon01_Studio.frmStudio.PrepaireNextDeck ";
constexpr const char* kMoveBoxesDown = "in Brivon01_Studio.frmStudio.MoveBoxesDown ";
constexpr const char* kCanBeOverWritten = "in Brivon01_Studio.frmStudio.CanBeOverWritten ";
constexpr const char* kAddHistory = "in Brivon01_Studio.frmStudio.AddHistory ";
constexpr const char* kAddCommWait = "in Brivon01_Studio.frmStudio.AddCommWait ";
constexpr const char* kLblTypeClick = "in Brivon01_Studio.frmStudio.lblType_Click ";
constexpr const char* kFormLoad = "in Brivon01_Studio.frmStudio.Form_Load ";
constexpr const char* kPutToPlaylist = "ERROR:PUT TO PLAYLIST:";
// How long the automation start's writes wait for its first switch at the most, and how soon a
// commit that could not be made yet is tried again.
constexpr int kStartWritesHeldMs = 3000;
constexpr int kStartWritesRetryMs = 50;
constexpr const char* kDeleteDeck = "@DeleteDeck in Studio";
constexpr const char* kSetProperTime = "@SetProperTime Module";
const QString kSubscriptOutOfRange = QStringLiteral("Subscript out of range");

// Reads one field of the record a load opened: a missing row or column fails as the step does;
// Null comes back as Null.
QVariant field(const Recordset& rs, const char* name) {
    if (!rs.isOpen() || rs.eof())
        throw VbError(3021, QStringLiteral("DAO.Field"),
                      QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                     "deleted. Requested operation requires a current record."));
    const QString n = QString::fromLatin1(name);
    if (!rs.hasField(n))
        throw VbError(3265, QStringLiteral("DAO.Fields"),
                      QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal."));
    const QVariant v = rs.value(n);
    return v.isValid() ? v : vb::null();
}

// A text field through NoQuotesText, which swallows the failure to read it.
QString textField(const Recordset& rs, const char* name) {
    try {
        return NoQuotesText(field(rs, name));
    } catch (const VbError&) {
        return QString();
    }
}

QVariant numberField(const Recordset& rs, const char* name) {
    return NoNullNumber(field(rs, name));
}

double asDouble(const QVariant& v) {
    const auto n = vb::toNumber(v);
    if (!n) throw VbError(vb::kErrTypeMismatch, QStringLiteral("frmStudio"));
    return *n;
}

// A record's play-to-end flag as 0 or 1, so that every reader sees the same answer.
QVariant playToEndOf(const QVariant& v) {
    return QVariant::fromValue<qint16>(asDouble(v) != 0 ? 1 : 0);
}

QVariant int16(qint16 v) { return QVariant::fromValue<qint16>(v); }

// Why a record left its deck empty, in the operator's words (empty when it cannot be told).
QStringList unloadableReasons(const Recordset& rs, qint32 kind) {
    if (!rs.isOpen() || rs.eof()) return {QStringLiteral("no such record")};
    auto missing = [&](const char* name) {
        const QString column = QString::fromLatin1(name);
        if (!rs.hasField(column)) return true;
        const QVariant v = rs.value(column);
        return !v.isValid() || vb::isNull(v) || v.toString().trimmed().isEmpty();
    };
    QStringList why;
    if (missing("fldFilename")) why << QStringLiteral("no file name");
    // A song's length is its mix point; the other kinds keep theirs.
    if (missing(kind == kSong ? "fldMixPos" : "fldDuration")) why << QStringLiteral("no length");
    return why;
}

const QString kDatingNotDefined = QStringLiteral("DATING NOT DEFINED YET");

}  // namespace

StudioEngine::StudioEngine(EngineContext context, QObject* parent)
    : StudioEngine(std::move(context), studioPlayers(), parent) {}

StudioEngine::StudioEngine(EngineContext context, StudioPlayerKind players, QObject* parent)
    : QObject(parent),
      m_services(context.services),
      m_policy(context.policy),
      m_preview(context.preview),
      m_logsFolder(std::move(context.logsFolder)),
      m_playerKind(std::move(players)),
      m_view(context.view) {
    if (!m_services) {
        m_ownServices = std::make_unique<OnAirServices>();
        m_services = m_ownServices.get();
    }
    auto make = [this] {
        std::unique_ptr<StudioPlayerPort> p;
        if (m_playerKind.make) p = m_playerKind.make();
        return p ? std::move(p) : makeSilentStudioPlayer();
    };
    for (auto& p : m_players) p = make();
    for (auto& p : m_sweeperPlayers) p = make();
    m_monitor = make();
    lstComWait.setColumnCount(1);
    // The timers run only once they have an interval and are on.
    timers.tmrSequenceMusic.handler = [this] { tmrSequenceMusic_Timer(); };
    timers.tmrSweepers.handler = [this] { tmrSweepers_Timer(); };
    timers.tmrSchedule.handler = [this] { tmrSchedule_Timer(); };
    wireDisplayTimers();
    // Mixes start on their sample inside the engine's render pass.
    preArm.arm = [](StudioPlayerPort* next, const StudioPlayerPort* onAir, qint64 bytePos) {
        return next->armStartAt(onAir, bytePos);
    };
    preArm.disarm = [](StudioPlayerPort* player) { player->disarm(); };
}

StudioEngine::~StudioEngine() { endStartWrites(); }

void StudioEngine::holdStartWrites(std::unique_ptr<db::Transaction> writes, const char* location) {
    endStartWrites();
    m_startWritesLocation = location;
    m_startWrites = std::move(writes);
    // A connection closed first (the program's end, another station) takes them along.
    m_startWrites->connection().setBeforeClose([this] { endStartWrites(); });
    QTimer::singleShot(kStartWritesHeldMs, this, [this] { commitStartWrites(); });
}

void StudioEngine::commitStartWrites() {
    if (!m_startWrites) return;
    // Not inside a switch (its item is not yet armed), nor inside another transaction of the
    // connection (a step that lets events run in its middle): a moment later.
    if (m_switching || m_startWrites->connection().openTransactions() > 1) {
        QTimer::singleShot(kStartWritesRetryMs, this, [this] { commitStartWrites(); });
        return;
    }
    endStartWrites();
}

void StudioEngine::endStartWrites() {
    if (!m_startWrites) return;
    const std::unique_ptr<db::Transaction> writes = std::move(m_startWrites);
    writes->connection().setBeforeClose({});
    guarded(m_startWritesLocation, [&] {
        if (writes->isActive() && !writes->commit())
            throw VbError(3146, QStringLiteral("DAO.Database"), writes->error());
    });
}

StudioPlayerPort* StudioEngine::StudioPlayer(int index) const {
    if (index < 1 || index > 3) return nullptr;
    return m_players[static_cast<std::size_t>(index - 1)].get();
}

void StudioEngine::InitPlayers(qint16 outputGroup) {
    for (int i = 1; i <= 3; ++i) {
        guarded(kFormLoad, [&] {
            StudioPlayer(i)->initSound(GenProperties.MainSoundCard, outputGroup,
                                       QStringLiteral("Main studio player %1").arg(i));
        });
    }
    // Both sweeper players carry the same name.
    for (int i = 0; i <= 1; ++i) {
        guarded(kFormLoad, [&] {
            SweeperPlayer(i)->initSound(GenProperties.MainSoundCard, outputGroup,
                                        QStringLiteral("Main studio sweeper player 1"));
        });
    }
}

void StudioEngine::setView(StudioView* view) { m_view = view; }

QString StudioEngine::logFile(const QString& folder, const QDate& day) const {
    return LoggingModuleStudio::LogFile(m_logsFolder, folder, day);
}

void StudioEngine::saveAsPlayedLog(const QString& folder, const QString& text,
                                   const QDateTime& at) {
    LoggingModuleStudio::SaveLogToFolder(m_logsFolder, folder, text, at);
}

double StudioEngine::acc() { return GenProperties.MixAccuracy / 1000.0; }

// ------------------------------------------------------------------------------------ loading

bool StudioEngine::PutToPlaylist(const QVariant& Deck, qint32 Kind, const QVariant& RecordId,
                                 double SweeperTimePos, const QString& FileName, bool AskAutoCue) {
    // Each step runs on its own: a failing step writes its debug line and the next one runs.
    auto step = [](auto&& body) { return debugOnError(kPutToPlaylist, body); };

    int deck = -1;
    const auto n = vb::toNumber(Deck);
    if (n && std::isfinite(*n)) deck = static_cast<int>(vb::roundHalfEven(*n));
    if (deck == 0) deck = 1;
    if (deck < 1 || deck >= kDeckRows) {
        SaveDEBUG(QString::fromLatin1(kPutToPlaylist) + kSubscriptOutOfRange);
        return false;
    }

    step([&] { CalculateBroadTimes(); });

    Recordset rs;
    bool known = true;
    step([&] {
        switch (Kind) {
            case kSong:
                rs = GetSongRecord(vb::CLng(asDouble(RecordId)).value_or(0));
                break;
            case kJingle:
            case kSweeper:
            case kVoiceTrack:
            case kEvent:
                rs = GetElementRecord(RecordId);
                break;
            case kCommercial:
                rs = GetSpotRecord(RecordId);
                break;
            case kPlainFile:
                break;
            default:
                known = false;
                throw VbError(5, QStringLiteral("frmStudio"),
                              QStringLiteral("Unknown item kind %1").arg(Kind));
        }
    });

    bool loaded = known;
    if (known && Kind == kPlainFile) {
        loaded = loadPlainFile(deck, FileName, AskAutoCue);
    } else if (known) {
        auto put = [&](int column, auto&& value) {
            step([&] { Decks().set(column, deck, value()); });
        };
        const bool song = Kind == kSong;
        const bool spot = Kind == kCommercial;
        const bool sweeper = Kind == kSweeper || Kind == kVoiceTrack;

        put(File, [&] { return textField(rs, "fldFilename"); });
        put(DeckColumn::Kind, [&] { return QVariant::fromValue<qint32>(Kind); });
        put(Artist, [&] {
            return textField(rs, song ? "fldARTISTNAME" : spot ? "fldComTitle" : "fldAuthor");
        });
        put(Title, [&] { return textField(rs, spot ? "fldAlias" : "fldTitle"); });
        QString year;
        if (song) {
            step([&] {
                const QVariant y = field(rs, "fldYear");
                const QString text = vb::isNull(y) ? QString() : vb::Format(y, "0000");
                year = text == QLatin1String("0000") ? QString() : text;
            });
        }
        put(Category, [&]() -> QVariant {
            if (song)
                return GetMusicTypeName(numberField(rs, "fldCat1a"), QStringLiteral("snCat1")) +
                       QLatin1Char(' ') + year;
            switch (Kind) {
                case kJingle:
                    return QStringLiteral("JINGLE");
                case kCommercial:
                    return QStringLiteral("SPOT");
                case kSweeper:
                    return QStringLiteral("SWEEPER");
                case kVoiceTrack:
                    return QStringLiteral("VOICETRACK");
                default:
                    return QStringLiteral("EVENT");
            }
        });
        put(FadePos, [&] { return song || spot ? numberField(rs, "fldFadePOS") : int16(0); });
        put(IntroPos, [&] { return spot ? int16(0) : numberField(rs, "fldIntroPos"); });
        put(MixPos, [&] { return numberField(rs, "fldMixPos"); });
        put(PlayToEnd, [&]() -> QVariant {
            if (spot) return playToEndOf(numberField(rs, "fldVariedTime"));
            if (Kind == kEvent) return playToEndOf(numberField(rs, "fldVariedDuration"));
            return int16(0);
        });
        put(PlayLength, [&]() -> QVariant {
            if (song)
                return asDouble(numberField(rs, "fldMixPos")) -
                       asDouble(numberField(rs, "fldStartPOS"));
            return numberField(rs, "fldDuration");
        });
        put(RDSText, [&]() -> QVariant {
            if (song) return field(rs, "fldNoRDS");
            if (sweeper) return QString();
            return textField(rs, "fldRDSText");
        });
        put(StartPos, [&] { return field(rs, "fldStartPOS"); });
        put(FadeDur, [&] { return song || spot ? field(rs, "fldFadeDUR") : int16(0); });
        put(Origin, [&] { return int16(kByHand); });
        put(CodeString, [&]() -> QVariant {
            return song || spot ? QVariant(textField(rs, "fldCodeString"))
                                : QVariant(kDatingNotDefined);
        });
        put(DeckColumn::RecordId, [&] { return field(rs, "AUID"); });
        put(Volume, [&] { return field(rs, "fldVolume"); });
        // A text of absurd length is cut where the deck takes it; the cut is told with the rest.
        QStringList cuts;
        // The as-played logs of a song are written from the row read here.
        put(LoadedRow, [&] { return song ? loadedRowCell(rs.record(), &cuts) : QVariant(); });
        step([&] {
            const std::pair<const char*, const char*> shown[] = {
                {"artist", song   ? "fldARTISTNAME"
                           : spot ? "fldComTitle"
                                  : "fldAuthor"},
                {"title", spot ? "fldAlias" : "fldTitle"}};
            for (const auto& [what, name] : shown) {
                const qsizetype size = field(rs, name).toString().size();
                if (size > kMaxShownText)
                    cuts << QStringLiteral("%1 of %2 characters: cut to %3")
                                .arg(QLatin1String(what))
                                .arg(size)
                                .arg(kMaxShownText);
            }
        });
        step([&] { mendRecordValues(deck, Kind, RecordId, cuts); });

        if (song && !Decks().isEmpty(deck)) {
            step([&] {
                auto& update = services().scheduling.scUpdateNextAvailable;
                if (!update) {
                    noteAbsent(kMusicScheduling);
                    return;
                }
                update(asDouble(Decks().cell(DeckColumn::RecordId, deck)), Decks().date(AirTime, deck),
                       false);
            });
        }
        if (sweeper) step([&] { Decks().set(DeckColumn::SweeperTimePos, deck, SweeperTimePos); });
    }
    QStringList unloadable;
    if (known && Kind != kPlainFile && Decks().isEmpty(deck))
        step([&] { unloadable = unloadableReasons(rs, Kind); });
    rs.close();

    if (Decks().isEmpty(deck)) {
        closeUpEmptied(deck, Kind, RecordId, FileName, unloadable);
        return false;
    }
    return loaded;
}

// A record's values that no item can play by (a negative start, intro or length, a mix point
// before the start, a volume outside 0 to 100) are brought into range as the deck takes them (its
// texts are cut by the deck table): the start to 0, the intro to none, the mix point to the file's
// end (played to its end), the length from the cue points, the volume to its bound (below 0 the
// default volume). A start, intro or mix point past the file's end is mended at the switch, where
// the file's length is known. One problem row per record and run names each.
void StudioEngine::mendRecordValues(int deck, qint32 kind, const QVariant& recordId,
                                    const QStringList& cuts) {
    QStringList mended = cuts;
    auto numeric = [&](int column) {
        const QVariant v = Decks().cell(column, deck);
        return vb::IsNumeric(v) && std::isfinite(Decks().number(column, deck));
    };
    if (numeric(StartPos) && Decks().number(StartPos, deck) < 0) {
        mended << QStringLiteral("start %1 s: 0").arg(vb::numberText(Decks().number(StartPos, deck)));
        Decks().set(StartPos, deck, 0.0);
    }
    const double start = numeric(StartPos) ? Decks().number(StartPos, deck) : 0.0;
    if (numeric(MixPos) && Decks().number(MixPos, deck) < start && !Decks().flag(PlayToEnd, deck)) {
        mended << QStringLiteral("mix point %1 s before the start: played to its end")
                      .arg(vb::numberText(Decks().number(MixPos, deck)));
        const double length = Decks().number(PlayLength, deck);
        Decks().set(MixPos, deck, start + std::max(0.0, length));
        Decks().set(PlayToEnd, deck, qint16(1));
    }
    if (numeric(PlayLength) && Decks().number(PlayLength, deck) < 0) {
        mended << QStringLiteral("length %1 s: %2 s")
                      .arg(vb::numberText(Decks().number(PlayLength, deck)),
                           vb::numberText(std::max(0.0, Decks().number(MixPos, deck) - start)));
        Decks().set(PlayLength, deck, std::max(0.0, Decks().number(MixPos, deck) - start));
    }
    if (numeric(IntroPos) && Decks().number(IntroPos, deck) < 0) {
        mended << QStringLiteral("intro %1 s: none")
                      .arg(vb::numberText(Decks().number(IntroPos, deck)));
        Decks().set(IntroPos, deck, 0.0);
    }
    if (numeric(Volume) && (Decks().number(Volume, deck) < 0 || Decks().number(Volume, deck) > 100)) {
        const double volume = Decks().number(Volume, deck);
        mended << QStringLiteral("volume %1: %2")
                      .arg(vb::numberText(volume), volume < 0 ? QStringLiteral("the default volume")
                                                              : QStringLiteral("100"));
        Decks().set(Volume, deck, volume < 0 ? 0 : 100);
    }
    if (!mended.isEmpty()) noteMendedRecord(deck, kind, recordId, mended);
}

// The on-air item's start, intro and mix point measured against its file's length, once the file
// is open: a start past the end plays from 0, an intro past it is none; a mix point past it is said
// (the item plays to its end and the next one starts there, as for any item that ends before its
// mix point). The margin is the one by which an early end is told, so that a length estimated a
// little short says nothing.
void StudioEngine::mendCuesToLength(double duration) {
    noteAlmostNoAudio();
    if (duration <= 0 || Decks().isEmpty(0)) return;
    QStringList mended;
    if (vb::IsNumeric(Decks().cell(StartPos, 0)) && Decks().number(StartPos, 0) >= duration) {
        mended << QStringLiteral("start %1 s past the end of the file (%2 s): 0")
                      .arg(vb::numberText(Decks().number(StartPos, 0)), vb::numberText(duration));
        Decks().set(StartPos, 0, 0.0);
    }
    if (vb::IsNumeric(Decks().cell(IntroPos, 0)) && Decks().number(IntroPos, 0) >= duration) {
        mended << QStringLiteral("intro %1 s past the end of the file (%2 s): none")
                      .arg(vb::numberText(Decks().number(IntroPos, 0)), vb::numberText(duration));
        Decks().set(IntroPos, 0, 0.0);
    }
    const double mix = Decks().number(MixPos, 0);
    if (vb::IsNumeric(Decks().cell(MixPos, 0)) && !Decks().flag(PlayToEnd, 0) &&
        mix > duration + 1.0 + 0.02 * duration)
        mended << QStringLiteral(
                      "mix point %1 s past the end of the file (%2 s): it plays to its end")
                      .arg(vb::numberText(mix), vb::numberText(duration));
    if (!mended.isEmpty())
        noteMendedRecord(0, Decks().whole(Kind, 0), Decks().cell(DeckColumn::RecordId, 0), mended);
}

// A file of a header and a few frames (a copy cut short, a broken download) opens and plays for a
// moment: it is heard as nothing. Said once an airing, as soon as its player has it open.
void StudioEngine::noteAlmostNoAudio() {
    StudioPlayerPort* player = StudioPlayer(ActivePlayer);
    if (!player || Decks().isEmpty(0)) return;
    const sound::Handle channel = player->channel();
    if (channel == 0 || channel == m_almostNoAudioChannel) return;
    const double length = player->Duration();
    if (length >= kLeastAudioSeconds) return;
    m_almostNoAudioChannel = channel;
    const QString file = ServerFile(Decks().cell(File, 0));
    SaveDEBUG(QStringLiteral("Almost no audio : ") + file + QStringLiteral(" holds ") +
              vb::numberText(length) + QStringLiteral(" s"));
    guarded("in Brivon01_Studio.frmStudio.Broadcast ", [&] {
        AddProblem(LangText(QStringLiteral("msgFailedToPlay")) + QLatin1Char(' ') +
                       Decks().text(Artist, 0) + QStringLiteral("  - ") + Decks().text(Title, 0),
                   LangText(QStringLiteral("msgCouldNotLoadPlayFile")) + QLatin1Char(' ') + file +
                       QStringLiteral(".  Player reported: ") +
                       QStringLiteral("it holds less than %1 s of audio")
                           .arg(vb::numberText(kLeastAudioSeconds)),
                   1);
    });
}

bool StudioEngine::almostNoAudioNoted() const {
    const StudioPlayerPort* player = StudioPlayer(ActivePlayer);
    return player && player->channel() != 0 && player->channel() == m_almostNoAudioChannel;
}

void StudioEngine::noteMendedRecord(int deck, qint32 kind, const QVariant& recordId,
                                    const QStringList& mended) {
    const QString item = Decks().text(Artist, deck) + QStringLiteral(" - ") + Decks().text(Title, deck);
    SaveDEBUG(QStringLiteral("Values mended: ") + item + QStringLiteral(": ") +
              mended.join(QStringLiteral("; ")));
    // Only a record can be mended at its source; a record loaded again and again (a loop, a
    // rotation) is reported once a run.
    const double record = vb::toNumber(recordId).value_or(0);
    if (record == 0 || kind == kPlainFile) return;
    const QString id = vb::numberText(record);
    const QString key = QString::number(kind) + QLatin1Char(':') + id;
    // What the load mended and what the switch finds against the file's length are one fault of
    // the record: a value found later is added to the row already written.
    const bool reported = m_mendedRecords.contains(key);
    QStringList& said = m_mendedRecords[key];
    const QString before = said.join(QStringLiteral("; "));
    const qsizetype known = said.size();
    for (const QString& m : mended)
        if (!said.contains(m)) said << m;
    if (said.size() == known) return;
    const QString title = QStringLiteral("Values out of range in an item's record");
    const QString head = item + QStringLiteral(" (kind %1, record %2): ").arg(kind).arg(id);
    guarded("in Brivon01_Studio.frmStudio.PutToPlaylist ", [&] {
        if (reported)
            LoggingModuleStudio::ExtendProblem(title, head + before,
                                               head + said.join(QStringLiteral("; ")), 2);
        else
            AddProblem(title, head + said.join(QStringLiteral("; ")), 2);
    });
}

// Plain audio file: the scanned cue points, or the deck left as it was.
bool StudioEngine::loadPlainFile(int deck, const QString& fileName, bool askAutoCue) {
    bool detect = false;
    if (askAutoCue) {
        const auto setting = vb::toNumber(
            SettingsRegistry().GetValue(RegistryRootKey() + QStringLiteral("\\General Properties"),
                                        QStringLiteral("AutoCueNewTracks"), QStringLiteral("2")));
        const double mode = setting.value_or(0);
        if (mode == 2) {
            detect = true;
        } else if (mode == 1) {
            detect = view().askPresenter(LangText(QStringLiteral("msgQuesWannaAutoCue")),
                                         MsgIcon::Question, MsgButtons::YesNo) == kMsgYes;
        }
    }

    auto& scanner = services().cueScanner;
    // The deck keeps the name as stored (a bare demo name, a Windows path); the scanner opens
    // the file it names on this computer.
    const QString onDisk = ServerFile(fileName);
    float start = 0, mix = 0, length = 0;
    qint16 code = 0;
    if (detect ? !scanner.GetFileCues : !scanner.GetFileTime) {
        noteAbsent(kCueScanner);
        view().tellPresenter(QStringLiteral("%1: %2\r\n%3")
                                 .arg(QString::fromUtf8(kCueScanner), kSubsystemAbsent, fileName));
        return false;
    }
    if (detect) {
        qint16 bpm = 0;
        code = scanner.GetFileCues(onDisk, start, mix, length, bpm, 1);
        if (code == 2 && view().askPresenter(LangText(QStringLiteral("msgCueFailed")),
                                             MsgIcon::Exclamation, MsgButtons::YesNo) == kMsgYes)
            code = 0;
    } else {
        code = scanner.GetFileTime(onDisk, start, mix, length);
    }
    if (code != 0) return false;

    auto step = [](auto&& body) { return debugOnError(kPutToPlaylist, body); };
    const double a = acc();
    auto put = [&](int column, const QVariant& value) {
        step([&] { Decks().set(column, deck, value); });
    };
    put(File, fileName);
    put(Kind, QVariant::fromValue<qint32>(kPlainFile));
    put(Artist, LangText(QStringLiteral("msgDirectFile")));
    put(Title, ExtractNameFromFile(fileName));
    put(Category, fileName.right(4).toUpper());
    put(FadePos, int16(0));
    put(IntroPos, int16(0));
    put(MixPos, double(mix) - a);
    put(PlayToEnd, int16(0));
    put(PlayLength, double(length) - a);
    put(RDSText, QString());
    put(StartPos, start);
    put(FadeDur, int16(0));
    put(Origin, int16(kByHand));
    put(CodeString, QString());
    put(RecordId, int16(0));
    put(Volume, GenProperties.DefaultVolume);
    put(LoadedRow, QVariant());
    return true;
}

// No hole in the running order: a deck the load left empty is closed up and the item named.
void StudioEngine::closeUpEmptied(int deck, qint32 kind, const QVariant& recordId,
                                  const QString& fileName, const QStringList& reasons) {
    DeleteDeck(deck);
    QString item = kind == kPlainFile ? fileName
                                      : QStringLiteral("%1 %2, %3 %4")
                                            .arg(LangText(QStringLiteral("msgItemKind")))
                                            .arg(kind)
                                            .arg(LangText(QStringLiteral("msgRecordID")),
                                                 vb::toText(recordId).value_or(QString()));
    if (!reasons.isEmpty()) item += QStringLiteral(": ") + reasons.join(QStringLiteral(", "));
    guarded(kPutToPlaylist,
            [&] { AddProblem(LangText(QStringLiteral("msgItemNotLoaded")), item, 1); });
}

void StudioEngine::PrepaireNextDeck() {
    int next = 0;
    for (int d = 1; d <= 7; ++d) {
        const qint32 kind = Decks().whole(Kind, d);
        if (kind != kSweeper && kind != kVoiceTrack) {
            next = d;
            break;
        }
    }
    if (next == 0) return;
    const int index = ActivePlayer + 1 == 4 ? 1 : ActivePlayer + 1;
    StudioPlayerPort* player = StudioPlayer(index);
    if (GenProperties.PreLoad != 1 || !player) return;
    // An arm that fired there (deck 2's, behind deck 1) has sounded, and may have let its file go
    // at its end while this thread was held: it waits for its switch, not for a new load.
    if (index == m_armedPlayer && armedStartFired()) return;

    QString mapped;
    guarded(kPrepaireNextDeck, [&] { mapped = ServerFile(Decks().cell(File, next)); });
    // A preloaded file waits in the player until its Play opens it: that counts as held.
    if (player->filename() == mapped || (!mapped.isEmpty() && player->pendingFile() == mapped))
        return;
    guarded(kPrepaireNextDeck, [&] { player->UnloadFile(); });
    guarded(kPrepaireNextDeck, [&] { player->setFilename(QString()); });
    guarded(kPrepaireNextDeck, [&] { player->PreLoadFile(mapped); });
    PrintDebug(QStringLiteral("Preloaded next TRACK file to player %1").arg(index));
}

// ------------------------------------------------------------------------------- deck moves

void StudioEngine::DecksUP() {
    view().hideProgressBar();
    PrevFadePos = Decks().number(FadePos, 0);
    PrevFadeDur = Decks().cell(FadeDur, 0);
    int i = 0;
    for (; i <= kLastWalkDeck; ++i) {
        if (i > 20 && vb::toText(Decks().cell(Kind, i + 1)).value_or(QString()).isEmpty()) break;
        Decks().copy(i + 1, i);
    }
    Decks().clear(i);
    SelectedDeck = std::max<qint16>(0, qint16(SelectedDeck - 1));
    SelectedDeckBox = qint16(SelectedDeckBox - 1);
    if (SelectedDeckBox == -1) {
        view().hideMonitorPanel();
        skipOnError("frmStudio.DecksUP ", [&] { MM1()->StopPlay(); });
    } else {
        view().UpdateMonitorPositionInScreen();
    }
}

bool StudioEngine::MoveBoxesDown(qint16 Position, qint16 Count) {
    if (Count <= 0) return true;
    if (Position < 1) {
        ReportError(kSubscriptOutOfRange + QStringLiteral("\r\n") + kMoveBoxesDown);
        return false;
    }
    const int last = GetFirstEmptyDeck() - 1;
    if (last >= Position && last + Count > kDeckRows - 1) {
        // Items pushed past the last deck would be lost: the move is refused whole.
        guarded(kMoveBoxesDown, [&] {
            AddProblem(LangText(QStringLiteral("msgRunningOrderFull")),
                       LangText(QStringLiteral("msgRunningOrderFullDesc")).arg(Count).arg(Position),
                       1);
        });
        return false;
    }
    for (int t = std::min(last + Count, kDeckRows - 1); t >= Position + Count; --t)
        Decks().copy(t - Count, t);
    for (int d = Position; d < Position + Count && d < kDeckRows; ++d) Decks().clear(d);
    return true;
}

qint16 StudioEngine::GetFirstEmptyDeck() const {
    for (int d = 1; d <= kLastWalkDeck; ++d)
        if (Decks().isEmpty(d)) return qint16(d);
    return 1000;
}

qint16 StudioEngine::GetFirstNONPlaylistDeck() const {
    for (int d = 1; d <= kLastWalkDeck; ++d) {
        const QVariant origin = Decks().cell(Origin, d);
        if (vb::toText(origin).value_or(QString()).isEmpty() || Decks().whole(Origin, d) == 3)
            return qint16(d);
    }
    return 1000;
}

bool StudioEngine::CanBeOverWritten(int deck) const {
    if (!Decks().valid(deck)) {
        ReportError(kSubscriptOutOfRange + QStringLiteral("\r\n") + kCanBeOverWritten);
        return true;
    }
    const qint32 kind = Decks().whole(Kind, deck);
    const qint32 origin = Decks().whole(Origin, deck);
    if (origin == kByHand && (kind == 1 || kind == 2 || kind == 3)) return false;
    if (origin == kForcedClock && kind == 1) return false;
    return true;
}

void StudioEngine::DeleteDeck(int deck) {
    if (deck < 1 || deck >= kDeckRows) {
        ReportError(kSubscriptOutOfRange + kDeleteDeck);
        return;
    }
    int d = deck;
    for (; d <= 998; ++d) {
        if (Decks().isEmpty(d + 1)) break;
        Decks().copy(d + 1, d);
    }
    Decks().clear(d);
}

// ----------------------------------------------------------------------------------- timing

void StudioEngine::CalculateBroadTimes() {
    if (OnAirSince.isEmpty() || Decks().isEmpty(0)) OnAirSince = Clock::nowOle();
    const double a = acc();
    double x = 0;
    for (int i = 0; i <= kLastWalkDeck; ++i) {
        if (i > 0 && Decks().isEmpty(i)) break;
        const qint32 kind = Decks().whole(Kind, i);
        if (kind != kSweeper && kind != kVoiceTrack) {
            // A cue that is Null or no number adds nothing; the others still count.
            const auto mix = vb::toNumber(Decks().cell(MixPos, i));
            const auto start = vb::toNumber(Decks().cell(StartPos, i));
            if (mix && start) x += *mix - *start - a;
        }
        const OleDate t = OnAirSince.addSeconds(vb::roundHalfEven(x));
        Decks().set(AirTime, i + 1, QVariant::fromValue(t));
    }
    view().showTotalTime(SecondsToText(x));
}

void StudioEngine::SetProperTime(const QVariant& BreakStart, const QVariant& unused,
                                 bool StartImmediately) {
    auto step = [](auto&& body) { return reportOnError(kSetProperTime, body); };
    step([&] {
        auto& remove = services().events.RemoveJingleAfterCommercials;
        if (remove)
            remove();
        else
            noteAbsent(kEventScheduler);
    });
    view().UpdateDecks(false);
    if (Decks().whole(Kind, 0) != kSong) return;

    StudioPlayerPort* player = StudioPlayer(ActivePlayer);
    const double p = player ? player->CurrentPosition() : 0.0;
    const double start = Decks().number(StartPos, 0);

    auto cut = [&](double w) {
        step([&] {
            if (GenProperties.SlowFade == 1) {
                Decks().set(MixPos, 0, start + w + 3);
                Decks().set(PlayLength, 0, w + 3);
                Decks().set(FadePos, 0, 3);
                Decks().set(FadeDur, 0, 3);
            } else {
                Decks().set(MixPos, 0, start + w);
                Decks().set(PlayLength, 0, w);
                Decks().set(FadePos, 0, 1);
                Decks().set(FadeDur, 0, 1);
            }
        });
        step([&] { updateProgressBarValues(); });
        if (StartImmediately)
            SaveDEBUG(QStringLiteral("Updated file length at deck 0 to be ") + vb::numberText(w) +
                      QStringLiteral(" secs due to immediate order"));
    };
    auto endNow = [&] {
        if (GenProperties.SlowFade == 1)
            step([&] { cmdFadeNext(); });
        else
            step([&] { cmdSkipTrack(); });
    };

    if (StartImmediately) {
        const double diakopi = GenProperties.Diakopi;
        if (diakopi > 0 && p < diakopi)
            cut(diakopi);
        else if (diakopi == 0)
            endNow();
        // Past the interruption time the song plays on to its own mix point.
    } else {
        const double stop = GenProperties.StopSong;
        if (stop > 0 && p < stop)
            cut(stop);
        else if (stop > 0)
            endNow();
    }
    // The next deck starts at the new mix point.
    armNextDeck();
    view().UpdateDecks(true);
}

void StudioEngine::updateProgressBarValues() {
    auto& update = services().events.UpdateProgressBarValues;
    if (update)
        update();
    else
        noteAbsent(kEventScheduler);
}

void StudioEngine::cmdFadeNext() {
    StudioPlayerPort* player = StudioPlayer(ActivePlayer);
    const double p = player ? player->CurrentPosition() : 0.0;
    Decks().set(FadeDur, 0, 4);
    Decks().set(FadePos, 0, 3);
    Decks().set(IntroPos, 0, 0);
    Decks().set(MixPos, 0, p + 4);
    updateProgressBarValues();
    SWStopAllSweepers(true);
    armNextDeck();
}

void StudioEngine::cmdSkipTrack() {
    SWStopAllSweepers(true);
    SkipTrack();
}

// ------------------------------------------------------------------------------------ lists

void StudioEngine::AddHistory(const QString& HistoryText) {
    guarded(kAddHistory, [&] {
        const int row = lstHistory.rowCount();
        lstHistory.insertRows(row, 1);
        lstHistory.setData(lstHistory.index(row),
                           Clock::now().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') +
                               HistoryText.trimmed());
        m_historySelection = row;
    });
    guarded(kAddHistory, [&] {
        if (lstHistory.rowCount() > GenProperties.HistoryMemory) {
            lstHistory.removeRows(0, 1);
            m_historySelection = std::max(-1, m_historySelection - 1);
        }
    });
}

void StudioEngine::AddCommWait(const QVariant& PacketID, const QString& PlayDetails,
                               double BreakReferenceID, qint32 TypeOfPacket) {
    auto* item =
        new QStandardItem(PlayDetails + QLatin1Char('|') + vb::numberText(BreakReferenceID) +
                          QLatin1Char('|') + QString::number(TypeOfPacket));
    lstComWait.appendRow(item);
    guarded(kAddCommWait, [&] {
        const auto id = vb::CLng(PacketID);
        if (!id) throw VbError(vb::kErrTypeMismatch, QStringLiteral("frmStudio"));
        item->setData(*id, Qt::UserRole);
    });
}

void StudioEngine::lblType_Click(int index) {
    guarded(kLblTypeClick, [&] { view().pic_Click(index); });
}

void StudioEngine::lstDebug_Click() {
    if (lstDebug.rowCount() > 1000) lstDebug.removeRows(0, 1);
}

void StudioEngine::lstHistory_Click() {
    if (!view().findFrameVisible()) view().focusSkipButton();
}

void StudioEngine::lstHistory_DblClick() {
    if (m_historySelection >= 0 && m_historySelection < lstHistory.rowCount())
        view().askPresenter(lstHistory.index(m_historySelection).data().toString(),
                            MsgIcon::Information);
    lstHistory_Click();
}

void StudioEngine::PrintDebug(const QString& text) {
    const int row = lstDebug.rowCount();
    lstDebug.insertRows(row, 1);
    lstDebug.setData(lstDebug.index(row),
                     Clock::now().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + text);
    m_debugSelection = row;
    lstDebug_Click();
    if (lstDebug.rowCount() > 200) {
        lstDebug.removeRows(0, 1);
        m_debugSelection = lstDebug.rowCount() - 1;
    }
}

}  // namespace brivon::onair
