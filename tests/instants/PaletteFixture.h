/*
 * Gives each test a station of its own by pointing the program's global state (paths, settings,
 * main connection, mixer handles, message handlers) at a temporary folder. SetUp() builds this in
 * the order its parts depend on each other, and TearDown() releases the sound engine, the
 * connection and the handlers. A test adds its rows and files, calls makePalette(), drives the
 * control and pump(), and then reads the lists in which the handlers collected what the program
 * asked or reported.
 */
#pragma once
// A fixture station for the palette: a program folder with a copy of the shipped main database
// open as MainConnection (the station's data folder), the one mixer on the "No sound" device
// pumped by hand, generated tone files, message boxes answered from a queue, modal windows run
// by the case, and the reports and program ends of the case collected.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QStringList>
#include <deque>
#include <functional>

#include "audio/BASS_BrivonEngine.h"
#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "data/Connections.h"
#include "instants/InstantsServices.h"
#include "instants/ctlInstantJingles.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "support/GeneratedAudio.h"
#include "support/TestEnvironment.h"

// GoogleTest finds this function through the namespace of its argument, so it stands outside
// brivon::test, beside QString. Failed comparisons then print readable text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace brivon::test {

class PaletteFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp() makes GoogleTest skip the test body, while TearDown() still
        // runs.
        ASSERT_TRUE(folder.isValid());
        TestEnvironment::clearSettings();
        App::setPath(folder.path());
        setRegistryRootKey("Software\\Brivon Tessaron\\InstanceFolders\\TEST");
        // The defaults come first, as they would overwrite the values set below. DefaultVolume 80
        // is the volume the tests expect where a row has none.
        setGeneralDefaults(GenProperties);
        GenProperties.LogsPath = folder.path() + "/Logs/";
        GenProperties.SuppressErrors = 0;
        GenProperties.KeepBroadcastLog = 1;
        GenProperties.LogDebugInfo = 1;
        GenProperties.DefaultVolume = 80;
        CurrentStationPath() = folder.path();
        setErrorWindowHandler([this](const QString& text) { reports << text; });
        // With no queued answer a yes/no question gets No, so a test has to queue a Yes before
        // anything that needs confirming. Other boxes get OK. Each queued answer is used once, in
        // order.
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            if (answers.empty()) return r.buttons == MsgButtons::YesNo ? kMsgNo : kMsgOk;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        setProgramEndHandler([this](int) { ended = true; });
        ASSERT_TRUE(MainConnection().open(mainDatabasePath(folder.path())))
            << MainConnection().lastError().toStdString();
        LanguageDictionary::instance().clear();
        // Each text is its own key in angle brackets, so a test can tell that a text came from the
        // dictionary without depending on its wording.
        for (const char* key :
             {"msgFILENOTEXIST", "msgRestartAudio", "ReallyDelete?", "SureDeleteBank",
              "MustHaveOnePaleteActive", "ttlSelectPalette", "Title", "lblErrorCannotLoad"})
            LanguageDictionary::instance().add(key, QStringLiteral("<%1>").arg(key));

        // The clock mode is chosen before the device is opened. With the manual clock sound
        // advances when pump() is called, not with real time.
        sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
        ASSERT_TRUE(sound::Engine::openOutput(0)) << sound::Engine::lastError();
        MixerStream1 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        ASSERT_NE(MixerStream1, 0u);
        ASSERT_TRUE(sound::Engine::play(MixerStream1));
        // The three handles name the same mixer, so whichever one a player uses, it ends up in the
        // one that pump() drives.
        MixerStream2 = MixerStream3 = MixerStream1;

        InstantsServices& s = instantsServices();
        // Shows the dialog without an event loop of its own, so a test cannot hang in it. The
        // result is caught from finished(), connected before onModal runs because the test usually
        // closes the dialog in there. A dialog left open is rejected, which also happens when no
        // onModal is set.
        s.runModal = [this](QDialog* d) {
            modalShown << d->objectName();
            d->show();
            int result = QDialog::Rejected;
            QObject::connect(d, &QDialog::finished, d, [&result](int r) { result = r; },
                             Qt::SingleShotConnection);
            if (onModal) onModal(d);
            if (d->isVisible()) d->done(QDialog::Rejected);
            return result;
        };
        s.terminateProgram = [this](bool stop, bool restart) {
            terminations << QStringLiteral("%1,%2").arg(stop).arg(restart);
        };
        s.errorWindowChoice = [this](const QString& text) {
            errorWindowTexts << text;
            return errorChoice;
        };
    }

    void TearDown() override {
        // These handlers capture this and must be gone before the fixture is. The palette is still
        // alive at this point: host is destroyed with the other members after TearDown().
        instantsServices() = InstantsServices{};
        BASS_BrivonEngine::ShutdownSoundEngine();
        sound::Engine::shutdownAll();
        MixerStream1 = MixerStream2 = MixerStream3 = 0;
        MainConnection().close();
        setErrorWindowHandler({});
        setMessageBoxPresenter({});
        setProgramEndHandler({});
        ResetProgramEnded();
        LanguageDictionary::instance().clear();
        Clock::clearFixed();
        CurrentStationPath().clear();
        App::setPath(QString());
    }

    // Executes one statement with values; the new row's AUID.
    qint64 exec(const QString& sql, const db::Fields& values = {}) {
        db::Query q(MainConnection(), sql);
        // An expectation, because ASSERT cannot be used in a function that returns a value. A
        // failing statement is reported with its SQL, and the test goes on.
        EXPECT_TRUE(q.exec(values)) << q.error().toStdString() << " in " << sql.toStdString();
        return q.lastInsertId();
    }
    qint64 addPalette(const QString& title) {
        return exec("INSERT INTO Pallettes (palTitle) VALUES (:t)", {{":t", title}});
    }
    // Palette 0 adds a general row. File, colour and volume are variants so that a test can store
    // null or odd text in those columns. Note that mix comes before colour here, unlike in the
    // column list.
    qint64 addButton(qint64 palette, int position, const QString& title, const QVariant& file,
                     double mix = 0, const QVariant& color = 255, const QVariant& volume = 50,
                     double start = 0) {
        return exec("INSERT INTO PalleteData (PalleteID, ButtonPosition, title, Duration, "
                    "filename, Color, volume, starttime, mixtime) VALUES (:p, :b, :t, :d, :f, :c, "
                    ":v, :s, :m)",
                    {{":p", palette},
                     {":b", position},
                     {":t", title},
                     {":d", "5s"},
                     {":f", file},
                     {":c", color},
                     {":v", volume},
                     {":s", start},
                     {":m", mix}});
    }
    QString tone(const QString& name, double seconds) {
        AudioSpec spec;
        spec.seconds = seconds;
        return GeneratedAudio::make(folder.path() + "/Audio", name, AudioFormat::Wav, spec);
    }
    void pump(double seconds) {
        // In steps, so that the palette's ticks see the time pass as they would.
        ASSERT_TRUE(sound::Engine::pumpNoSound(std::size_t(std::llround(seconds * sound::kRate))));
        // Several rounds, so that events posted while one round is handled get their turn in the
        // next.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QByteArray presetsBytes() const {
        QFile f(folder.path() + "/Databases/InstJinglesPresets.bvn");
        // The marker keeps a file that is absent or cannot be opened apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A palette at a known size, started as the editor and the studio start theirs.
    ctlInstantJingles* makePalette(int widthPx = 660, int heightPx = 500, bool extra = false) {
        // Replacing the host deletes the previous palette, which is its child, so pointers from an
        // earlier call are no longer valid.
        host = std::make_unique<QWidget>();
        auto* p = new ctlInstantJingles(host.get());
        // Sized before it is initialised, so that the first layout is made for the size the test
        // asked for.
        p->resize(widthPx, heightPx);
        p->InitializeInstantJingles(extra);
        p->blinkersByHand = true;  // the cases tick by hand
        // Stopped after initialising. The tests call the timer functions themselves, so colours
        // and times do not depend on how fast the machine is.
        p->tmrPLAYblink->stop();
        p->tmrTIMEdisplay->stop();
        p->MixBlink->stop();
        return p;
    }

    TempProgramFolder folder;
    // Declared after folder and so destroyed before it.
    std::unique_ptr<QWidget> host;
    QStringList reports;
    QStringList boxes;
    std::deque<int> answers;
    QStringList modalShown;
    // Stays set for later dialogs of the same test until it is replaced.
    std::function<void(QDialog*)> onModal;
    QStringList terminations;
    QStringList errorWindowTexts;
    int errorChoice = 1;
    bool ended = false;
};

}  // namespace brivon::test
