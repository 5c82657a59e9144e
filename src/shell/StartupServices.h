#pragma once
// What the start-up, the station connection and the program end call in the subsystems above
// them: the login window and control panel, the audio engine, the studio window and its playout
// and scheduler, the playlist editor, the network listener. The program's entry point fills in
// the subsystems it links; a member left empty is a subsystem this program does not have, and the
// step that needs it says so on the start-up line (or in the debug file) and the start-up goes on.

#include <QString>
#include <QStringList>
#include <functional>

namespace brivon {

struct StartupServices {
    // --- Navigation shell -------------------------------------------------------------------
    std::function<void()> showSelectLanguage;      // frmSelectLanguage, modal
    std::function<void()> establishNetworkShares;  // writes its own step line and result
    std::function<void()> loadControlPanel;        // frmGen_ControlPanel, loaded hidden
    std::function<void()> unloadControlPanel;
    std::function<void()> hideLogIn;
    std::function<void()> unloadLogIn;
    std::function<void()> getStations;  // refill frmLogIn.cboServers
    std::function<void()> getUsers;     // refill the login window's user list
    std::function<void()> clearUser;    // log the current user out
    // Shows the station of `key` (0 this computer) as the login window's choice without
    // connecting again; false when the list has no such entry.
    std::function<bool(qint64 key)> selectStation;

    // --- Audio engine -----------------------------------------------------------------------
    std::function<int()> initSoundEngine;  // 0 ready, -1 the main output failed
    std::function<void()> shutdownSoundEngine;

    // --- Studio window, playout, scheduler ----------------------------------------------------
    std::function<bool()> studioWindowLoaded;
    std::function<void()> studioLoadFile;  // frmStudio.LoadFile: loads it for the station
    std::function<void()> studioShow;
    std::function<void()> studioStopTimersAndUnload;
    std::function<void()> studioResetLayout;  // LayoutDone = False
    std::function<void()> startAutoNow;
    std::function<void(double scheduleId, int source)> startRebroadcast;
    std::function<void()> enterRebroadcastMode;  // StudioMode 3 and cmdRebroadcast green
    std::function<void()> clearAllEvents;
    std::function<void()> enableManualMode;
    std::function<void()> initializeTimers;
    std::function<void()> stopEverything;

    // --- Library subsystems -----------------------------------------------------------------
    std::function<void()> getDefaultCategory;      // commercials
    std::function<void()> removeWaits;             // music scheduling
    std::function<void()> checkVoiceTrackFolders;  // music scheduling
    std::function<void()> unloadPlaylistEditor;    // playlist editor
    // The generic wait window of the connection: its label and its progress bar.
    std::function<void(const QString& label, int progress)> pleaseWait;

    // --- Network ------------------------------------------------------------------------------
    std::function<bool()> initListening;  // frmGen_Communication.InitListening: bound or not
};

StartupServices& startupServices();

// The result text of a step whose subsystem this program does not have.
inline const QString kSubsystemAbsent = QStringLiteral("Not Available In This Build");

// What the last start-up did, step by step, and which subsystems it found absent (shown by a
// program that has no studio window yet).
QStringList StartupReport();
QStringList AbsentSubsystems();

}  // namespace brivon
