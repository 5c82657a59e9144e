#pragma once
// The localizer's program-wide state and settings: the per-user settings under "BrivonLocalizer",
// the administration flag, the instance number, the open pack's connection and character set,
// and the start-up that shows the instructions and then the editor.
//
// The administration code is never part of the program: the installation's settings hold its
// Argon2id hash (set by `brivonlocalizer --set-admin-code`); with none set no log-in succeeds.
// "Logged" = "True" only counts with its "LoggedCheck" beside it, a value sealed under this
// user's secret key, so a hand-written "True" unlocks nothing. UI thread use.

#include <QString>
#include <functional>

#include "platform/db/Connection.h"

namespace brivon::localizer {

inline constexpr char kAppName[] = "BrivonLocalizer";
inline constexpr char kSectionAdministration[] = "Administration";
inline constexpr char kSectionLoadSettings[] = "Load Settings";

struct LocalizerState {
    bool administration = false;
    int instance = 1;
    db::Connection pack{QStringLiteral("localizer-pack")};
    int charset = 0;  // the open pack's LanguageCodepage
};
LocalizerState& State();

// --- Settings -----------------------------------------------------------------------------
QString GetLocalizerSetting(const char* section, const QString& key, const QString& fallback);
void SaveLocalizerSetting(const char* section, const QString& key, const QString& value);
// Whether the start-up shows the instructions: "DontShowIntro" reads exactly "False".
bool ShouldShowInstructions();

// --- Administration -------------------------------------------------------------------------
// Opening a pack: "Logged" and its check set the flag; anything else leaves it as it was.
void RestoreLoggedFlag();
// Closing in administration mode: "Logged" = "True" with its check.
void StoreLoggedFlag();

// The installation's settings key and value that hold the code's hash.
QString AdministrationCodeKey();
inline constexpr char kAdministrationCodeValue[] = "Administration Code";
// Stores the hash of `code` (compared with its exact case); false with the reason.
bool SetAdministrationCode(const QString& code, QString* error);
bool HasAdministrationCode();
// Compares the typed code with the stored hash in constant time. A wrong code (or none set)
// waits before answering: 1 s, doubling to 8 s for each further wrong code in this run.
bool CheckAdministrationCode(const QString& typed);
// Tests and unattended runs may replace the wait; it receives the pause in milliseconds.
void setWrongCodePause(std::function<void(int ms)> pause);
void resetWrongCodePause();  // the next wrong code waits 1 s again

// --- Compaction -------------------------------------------------------------------------------
// Compacts the pack (CompactPack); a failure other than "nothing to compact" is shown in a
// message that names the pack, the error's number and its description. True when compacted.
bool PleaseDefrag(const QString& Filename);

// --- Start-up ---------------------------------------------------------------------------------
// The instructions (modal, when asked for), then the editor, which the program runs until it
// closes. The first copy listens for later ones, which take instance number 2. Answers the editor
// (it deletes itself when it has closed).
class frmLocalizator;
frmLocalizator* StartLocalizer();

}  // namespace brivon::localizer
