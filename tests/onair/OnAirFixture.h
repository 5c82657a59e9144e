/*
 * Builds and takes apart the surroundings an on-air engine test needs, many of them global: the
 * sound output, the mixer handles, the services, the general properties and the message box hook.
 * SetUp prepares these before resetEngine creates an engine tied to the services and to a
 * RecordingView; TearDown starts with the engine. Tests add rows, audio and decks through the
 * helpers, move sound and timers on with pump, then check what the view, the hooks and the
 * scheduling double left in the fixture's members. CommitWatch works separately, counting commits
 * through SQLite's commit hook.
 */
#pragma once
// A fresh station for the on-air engine: the shipped main database with a few library rows, the
// settings store and general defaults, the "No sound" device pumped by hand with the one mixer,
// an engine with its players bound, and the scheduling interface as a recording double.

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "audio/BASS_BrivonEngine.h"
#include "audio/bnStudioPlayer.h"
#include "core/CRegistry.h"
#include "core/LoggingModule.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "data/RetrievalFixture.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/StudioEngine.h"
#include "onair/window/StudioPlayerWidget.h"
#include "platform/sound/SoundEngine.h"
#include "support/GeneratedAudio.h"

namespace brivon::test {

// The commits of a connection while it lives (on the studio's connection each one is a flush of
// the studio's thread), with `atCommit` called at each.
class CommitWatch {
public:
    // SQLite holds one commit hook per connection, so a second watch on the same connection would
    // silence the first. The hook keeps `this` as its argument, so the object has to stay at its
    // address while the hook is set.
    explicit CommitWatch(db::Connection& connection, std::function<void()> atCommit = {})
        : m_handle(connection.handle()), m_atCommit(std::move(atCommit)) {
        sqlite3_commit_hook(m_handle, &CommitWatch::seen, this);
    }
    ~CommitWatch() { end(); }
    CommitWatch(const CommitWatch&) = delete;
    CommitWatch& operator=(const CommitWatch&) = delete;
    // Stops counting (before the connection closes).
    void end() {
        // A null callback removes the hook. Clearing the handle makes a repeated call do nothing,
        // as when the destructor follows an explicit end().
        if (m_handle) sqlite3_commit_hook(m_handle, nullptr, nullptr);
        m_handle = nullptr;
    }
    // The connection has closed, and its hook with it.
    void forget() { m_handle = nullptr; }
    int count = 0;

private:
    // Runs inside the commit, on the thread that commits, so `atCommit` must not use this
    // connection. The count is raised first, so the callback already sees its own commit counted.
    // Returning 0 lets the commit go ahead; any other value would turn it into a rollback.
    static int seen(void* self) {
        auto* w = static_cast<CommitWatch*>(self);
        ++w->count;
        if (w->m_atCommit) w->m_atCommit();
        return 0;
    }
    sqlite3* m_handle;
    std::function<void()> m_atCommit;
};

// A view that records what the engine showed.
struct RecordingView : onair::StudioView {
    // The flag is stored before the callback runs, so a callback that looks at `updates` finds its
    // own call as the last entry.
    void UpdateDecks(bool all) override {
        updates << all;
        if (onUpdateDecks) onUpdateDecks();
    }
    void showTotalTime(const QString& text) override { totalTime = text; }
    void hideMonitorPanel() override { ++monitorHidden; }
    void UpdateMonitorPositionInScreen() override { ++monitorMoved; }
    void tellPresenter(const QString& text) override { told << text; }
    void focusSkipButton() override { ++skipFocused; }
    void progressBarChanged() override {
        if (onProgress) onProgress();
    }
    void sweeperPanelChanged() override {
        if (onSweeperPanel) onSweeperPanel();
    }
    std::function<void()> onProgress;
    std::function<void()> onSweeperPanel;
    std::function<void()> onUpdateDecks;  // the window's drawing lets queued ticks run
    QList<bool> updates;
    QString totalTime;
    int monitorHidden = 0;
    int monitorMoved = 0;
    int skipFocused = 0;
    QStringList told;
};

class OnAirFixture : public RetrievalFixture {
protected:
    void SetUp() override {
        TestEnvironment::clearSettings();
        RetrievalFixture::SetUp();
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\TEST");
        // The logs path is carried over the call that puts defaults into the whole properties
        // object. The log folders are made under it further down, by joining path and name without
        // a separator, so one of the two must supply it.
        const QString logs = GenProperties.LogsPath;
        setGeneralDefaults(GenProperties);
        GenProperties.LogsPath = logs;
        GenProperties.SuppressErrors = 0;
        GenProperties.KeepBroadcastLog = 1;
        GenProperties.LogDebugInfo = 1;
        setProblemsDatabase([] { return &MainConnection(); });
        for (const QString& name : LogFolderNames()) QDir().mkpath(GenProperties.LogsPath + name);
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return boxAnswer;
        });
        onair::onAirServices() = {};
        onair::resetAbsentNotes();
        // The clock mode is chosen before the output opens, so sound time moves only when pump()
        // asks for it.
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        // A failed ASSERT leaves SetUp at once, with no engine made. GoogleTest still calls
        // TearDown, whose reset of an empty pointer does nothing.
        ASSERT_TRUE(sound::Engine::openOutput(0)) << sound::Engine::lastError();
        MixerStream1 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        ASSERT_NE(MixerStream1, 0u);
        ASSERT_TRUE(sound::Engine::play(MixerStream1));
        // All three handles name one mixer, so whatever is played through any of them ends up in
        // the same `rendered` buffer.
        MixerStream2 = MixerStream3 = MixerStream1;
        onair::InstallStudioPlayers();
        resetEngine();
        popId = insert("snCat1", {{"fldMusicType", "Pop"}});
    }

    void TearDown() override {
        // The engine goes while the sound output and services it uses still exist. The hooks set
        // in SetUp and withScheduler capture this fixture or reach its database, so they are
        // cleared before the base class finishes.
        engine.reset();
        BASS_BrivonEngine::ShutdownSoundEngine();
        sound::Engine::shutdownAll();
        MixerStream1 = MixerStream2 = MixerStream3 = 0;
        onair::onAirServices() = {};
        setMessageBoxPresenter({});
        setProblemsDatabase({});
        RetrievalFixture::TearDown();
    }

    // A fresh engine with its players bound. The tests drive the sweeper tick by hand, and a
    // switch does not wait for the clock's next second.
    void resetEngine() {
        // The old engine is destroyed first; assignment alone would build the new one while the
        // old one still lived.
        engine.reset();
        engine = std::make_unique<onair::StudioEngine>(
            onair::EngineContext{.services = &onair::onAirServices(), .view = &view});
        engine->InitPlayers();
        engine->secondWaitLimitMs = 0;
        engine->timers.tmrSweepers.handler = nullptr;
    }

    // The scheduling interface as a double that records its calls.
    void withScheduler() {
        // The engine holds a pointer to these services, so functions set here reach an engine that
        // already exists.
        auto& s = onair::onAirServices().scheduling;
        s.scUpdateNextAvailable = [this](double id, OleDate t, bool d) {
            nextAvailable.push_back({id, t, d});
        };
        s.ReleaseSong = [this](qint32 id, OleDate, qint32) { released << id; };
        // The id arrives as a float, which is exact for whole numbers only up to 16777216; test
        // ids should stay below that.
        s.scReleaseElement = [this](float id) { releasedElements << double(id); };
    }

    QString tone(const QString& name, double seconds, double frequency = 1000,
                 AudioFormat format = AudioFormat::Wav) {
        AudioSpec spec;
        spec.seconds = seconds;
        spec.frequency = frequency;
        return GeneratedAudio::make(m_folder.path(), name, format, spec);
    }

    // Renders the output for a time and lets the players' timers run.
    void pump(double seconds) {
        // `rendered` holds the latest call's output only. The frame count is rounded, since a bare
        // cast would lose a frame when the product falls just under a whole number.
        rendered.clear();
        ASSERT_TRUE(sound::Engine::pumpNoSound(std::size_t(std::llround(seconds * sound::kRate)),
                                               &rendered));
        // Several rounds, because a handler may queue further events. The number is fixed, so a
        // longer chain can need another pump().
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    qint64 addSongRow(const QString& artist, const QString& title, const QString& file,
                      double start, double intro, double mix, int year = 1999) {
        // The duration is derived from the mix point, not from the audio: a mix of 1.8 gives 6.8
        // even for a two-second file.
        return addSong({{"fldARTISTNAME", artist},
                        {"fldTitle", title},
                        {"fldFilename", file},
                        {"fldCat1a", popId},
                        {"fldYear", year},
                        {"fldStartPOS", start},
                        {"fldIntroPos", intro},
                        {"fldMixPos", mix},
                        {"fldFadePOS", 1},
                        {"fldFadeDUR", 2.5},
                        {"fldVolume", 90},
                        {"fldDuration", mix + 5},
                        {"fldCodeString", "CODE"}});
    }
    qint64 addElement(int type, const QString& title, const QString& file, double start, double mix,
                      const db::Fields& more = {}) {
        db::Fields f{{"fldElementType", type},  {"fldTitle", title},
                     {"fldAuthor", "Producer"}, {"fldFilename", file},
                     {"fldStartPOS", start},    {"fldIntroPos", 0.5},
                     {"fldMixPos", mix},        {"fldDuration", mix - start},
                     {"fldVolume", 80},         {"fldRDSText", "RDS " + title},
                     {"fldFadePOS", 2},         {"fldFadeDUR", 3}};
        // An entry in `more` overwrites the default of the same name, otherwise it is appended, so
        // each column is named once in the insert. Passing fldVolume 50 changes the 80 in place;
        // if a name comes twice, the later value wins.
        for (const db::Field& m : more) {
            bool replaced = false;
            for (db::Field& x : f)
                if (x.name == m.name) {
                    x.value = m.value;
                    replaced = true;
                }
            if (!replaced) f << m;
        }
        return insert("Elements_List", f);
    }

    QStringList problemTitles() {
        QStringList titles;
        // A row without a description yields its title followed by " / ". A failed query gives an
        // empty list, just as an empty table does.
        db::Query q(db(), "SELECT fldErrorTitle, fldErrorDescription FROM tblErrors ORDER BY ID");
        if (q.exec())
            while (q.next()) titles << q.value(0).toString() + " / " + q.value(1).toString();
        return titles;
    }
    QStringList debugLines() {
        QStringList out;
        // The first nine characters of each line are cut off, so expected texts must leave them
        // out.
        for (const QString& l : debugLog().split("\r\n", Qt::SkipEmptyParts)) out << l.mid(9);
        return out;
    }

    // Fills decks from..to with plain entries named by their deck.
    void fillDecks(int from, int to, qint32 origin = onair::kByHand) {
        // Both ends are included, and `from` above `to` writes nothing. Deck 3 gets the name
        // "f3.wav", but no such file is created.
        for (int d = from; d <= to; ++d) {
            engine->Decks().set(onair::File, d, QString("f%1.wav").arg(d));
            engine->Decks().set(onair::Kind, d, qint32(onair::kSong));
            engine->Decks().set(onair::Origin, d, origin);
        }
    }

    struct NextAvailableCall {
        double id;
        OleDate time;
        bool diduzudovo;
    };
    // `view` is declared later and so destroyed earlier; the reset in TearDown keeps the engine
    // from outliving the view it points to.
    std::unique_ptr<onair::StudioEngine> engine;
    RecordingView view;
    QStringList boxes;
    int boxAnswer = kMsgYes;
    std::vector<NextAvailableCall> nextAvailable;
    QList<qint32> released;
    QList<double> releasedElements;
    std::vector<float> rendered;
    qint64 popId = 0;
};

}  // namespace brivon::test
