#pragma once
// The screens the navigation shell opens that live in areas above it (songs, commercials,
// elements, schedulers, playlists, settings, import...), and the studio services the login
// window needs. The program's entry point sets an opener per window as those areas exist; a jump
// to a window without one tells the user that the window is not there, and the screen that
// asked stays where it is. UI thread only.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace brivon {

namespace ShellJumps {

// Opens (loads, prepares with the argument and shows) the window. Names are the windows' names:
// "frmSongs_Index", "frmSpots_Index", "frmElements_Index" (argument: the element type),
// "frmPlaylistIndex", "frmBlocks", "frmBlocks_ForceClocks_Index", "frmStudio",
// "frmStudio_InstantJinglesEditor", "frmRebroadcast_Scheduler", "frmSongs_RotationRules",
// "frmOnAirInfoSettings", "frmGen_Properties", "frmAccRights", "frmRebroadcast_SelectCards",
// "frmGen_ChangeFilePaths", "frmImportDatabaseWizard", "frmDeleteAll", "frmAudioFilesConfirmer".
using Opener = std::function<void(const QVariant& argument)>;
void setOpener(const QString& window, Opener opener);
bool hasOpener(const QString& window);
// The windows that have an opener, by name (a window joins this list by being given an opener).
QStringList windows();
// False, after the message that the window is not there, when it has no opener. The message
// names the window by `caption` (the link's or menu entry's own text), never by its class.
bool open(const QString& window, const QVariant& argument = QVariant(),
          const QString& caption = QString());
// That message.
QString notThereMessage(const QString& caption);
// The commercials' follow-up: frmSpots_ExpiredSpots.ShowExpiredSpots, its modal showing and
// frmSpots_Index.RunSQL 0. Runs nothing when not set.
void setExpiredSpotsCheck(std::function<void()> check);
void runExpiredSpotsCheck();
// Forgets every opener (tests).
void clear();

}  // namespace ShellJumps

// What the login window asks of the studio.
struct NavigationHooks {
    std::function<void()> disableAllTimers;
    std::function<void()> enableAllTimers;
    std::function<void()> initializeInstantJingles;
    std::function<void()>
        initializeBrowser;  // the studio's database browser, InitializeControl False
    std::function<bool()> anyStudioPlayerPlaying;
};
NavigationHooks& navigationHooks();

}  // namespace brivon
