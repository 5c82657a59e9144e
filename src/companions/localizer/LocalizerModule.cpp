/*
 * Holds the localizer's shared state, its settings access, the administration code and the start
 * of the editor. A code is kept as an Argon2 hash, and CheckAdministrationCode compares a typed
 * one with it, waiting longer after each wrong try. StoreLoggedFlag records a login as a plain
 * flag plus a sealed check, and RestoreLoggedFlag needs both to switch administration on again.
 */
#include "companions/localizer/LocalizerModule.h"

#include <pwd.h>
#include <sodium.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>

#include "companions/localizer/LanguagePack.h"
#include "companions/localizer/frmLocalizator.h"
#include "companions/localizer/frmLocalizatorInstructions.h"
#include "core/CRegistry.h"
#include "core/EnvironmentChecks.h"
#include "core/MessageBoxes.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/UserSecret.h"

namespace brivon::localizer {

namespace {

const QString kLogged = QStringLiteral("Logged");
const QString kLoggedCheck = QStringLiteral("LoggedCheck");
const QString kSettingsRoot = QStringLiteral("HKEY_CURRENT_USER");
// Pauses after wrong codes double up to the limit: 1, 2, 4, 8 and then 8 seconds each time.
constexpr int kFirstPauseMs = 1000;
constexpr int kLongestPauseMs = 8000;

int g_nextPauseMs = kFirstPauseMs;
// When set, takes the place of the real wait.
std::function<void(int)> g_pause;

// Goes by the effective user and falls back to the numeric id when the system has no name for it.
// The result is part of the sealed check, so a renamed user no longer matches an earlier one.
QString userName() {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::geteuid());
}

// What the check seals: the user it was written for, so a check copied from another user's
// settings file does not open here.
QString loggedCheckText() { return QStringLiteral("Logged|") + userName(); }

// Returns after the time has passed, or as soon as a replacement set by setWrongCodePause returns.
void waitFor(int ms) {
    if (g_pause) {
        g_pause(ms);
        return;
    }
    // The window keeps painting while the code is refused.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // Key presses and clicks are held back during the wait, but timers and painting go on, so
    // other code of the program can run inside this call.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool sodiumReady() {
    // Runs once, and its outcome is kept. sodium_init() gives 0 the first time, 1 when already
    // initialised and -1 on failure, hence the test for 0 or more.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

// One record for the whole program, built at the first call.
LocalizerState& State() {
    static LocalizerState state;
    return state;
}

QString GetLocalizerSetting(const char* section, const QString& key, const QString& fallback) {
    return ProgramSettings::getSetting(QString::fromLatin1(kAppName), QString::fromLatin1(section),
                                       key, fallback);
}

void SaveLocalizerSetting(const char* section, const QString& key, const QString& value) {
    ProgramSettings::saveSetting(QString::fromLatin1(kAppName), QString::fromLatin1(section), key,
                                 value);
}

// A missing setting reads as "False" and shows the instructions; any text other than exactly
// "False" hides them.
bool ShouldShowInstructions() {
    return GetLocalizerSetting(kSectionAdministration, QStringLiteral("DontShowIntro"),
                               QStringLiteral("False")) == QLatin1String("False");
}

// Only ever raises the administration flag: a missing or unmatched check leaves the state as it
// was.
void RestoreLoggedFlag() {
    if (GetLocalizerSetting(kSectionAdministration, kLogged, QStringLiteral("False")) !=
        QLatin1String("True"))
        return;
    const QString check = GetLocalizerSetting(kSectionAdministration, kLoggedCheck, QString());
    // The form is tested first, so a plain text is never handed to open().
    if (UserSecret::isSealed(check) && UserSecret::open(check) == loggedCheckText())
        State().administration = true;
}

// Both values are needed, since RestoreLoggedFlag ignores one without the other.
void StoreLoggedFlag() {
    SaveLocalizerSetting(kSectionAdministration, kLogged, QStringLiteral("True"));
    SaveLocalizerSetting(kSectionAdministration, kLoggedCheck, UserSecret::seal(loggedCheckText()));
}

QString AdministrationCodeKey() { return RegistryRootKey() + QStringLiteral("\\Localizer"); }

// The store is written as the last step, so every earlier failure keeps the previous code. `error`
// may be null and is set on failure alone.
bool SetAdministrationCode(const QString& code, QString* error) {
    if (code.isEmpty()) {
        if (error) *error = QStringLiteral("The administration code must not be empty");
        return false;
    }
    if (!sodiumReady()) {
        if (error) *error = QStringLiteral("The password library could not be initialised");
        return false;
    }
    QByteArray input = code.toUtf8();
    // Receives a zero-terminated text that carries the salt and the cost settings along with the
    // hash, so checking a code needs no other stored value.
    char out[crypto_pwhash_STRBYTES];
    const int rc =
        crypto_pwhash_str(out, input.constData(), static_cast<unsigned long long>(input.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Clears the UTF-8 copy before the result is looked at, so that the failure path is covered
    // too. The caller's string is not changed.
    sodium_memzero(input.data(), static_cast<size_t>(input.size()));
    if (rc != 0) {
        if (error) *error = QStringLiteral("The administration code could not be hashed");
        return false;
    }
    if (!SettingsStore::setValue(kSettingsRoot, AdministrationCodeKey(),
                                 QString::fromLatin1(kAdministrationCodeValue),
                                 RegistryValue::fromText(QString::fromLatin1(out)))) {
        if (error) *error = QStringLiteral("The settings store could not be written");
        return false;
    }
    return true;
}

// Looks at the prefix alone: a value in any other form counts as no code.
bool HasAdministrationCode() {
    const auto stored = SettingsStore::value(kSettingsRoot, AdministrationCodeKey(),
                                             QString::fromLatin1(kAdministrationCodeValue));
    return stored && stored->text.startsWith(QLatin1String("$argon2"));
}

// With no stored hash, a value of another form or a library that did not start, `match` stays
// false, and the call takes the same pause as a wrong code.
bool CheckAdministrationCode(const QString& typed) {
    bool match = false;
    const auto stored = SettingsStore::value(kSettingsRoot, AdministrationCodeKey(),
                                             QString::fromLatin1(kAdministrationCodeValue));
    if (stored && stored->text.startsWith(QLatin1String("$argon2")) && sodiumReady()) {
        QByteArray input = typed.toUtf8();
        const QByteArray encoded = stored->text.toLatin1();
        match = crypto_pwhash_str_verify(encoded.constData(), input.constData(),
                                         static_cast<unsigned long long>(input.size())) == 0;
        sodium_memzero(input.data(), static_cast<size_t>(input.size()));
    }
    if (match) {
        g_nextPauseMs = kFirstPauseMs;
        return true;
    }
    // The present pause is kept before doubling, so the first wrong code waits 1000 ms and the
    // next 2000. A right code sets it back to 1000.
    const int pause = g_nextPauseMs;
    g_nextPauseMs = std::min(g_nextPauseMs * 2, kLongestPauseMs);
    waitFor(pause);
    return false;
}

void setWrongCodePause(std::function<void(int ms)> pause) { g_pause = std::move(pause); }
void resetWrongCodePause() { g_nextPauseMs = kFirstPauseMs; }

// True only when the pack was rewritten. An empty name gives false without a message; other
// failures are shown with their number and reason.
bool PleaseDefrag(const QString& Filename) {
    const DefragResult result = CompactPack(Filename);
    if (result.ok()) return true;
    if (result.number == kDefragNothingToDo) return false;
    ShowMessageBox(Filename + QStringLiteral("\r\nLanguage Defragmentation Error: ") +
                       QString::number(result.number) +
                       QStringLiteral("\r\nThe file will be compacted the next time it is "
                                      "closed.\r\n") +
                       result.description,
                   QStringLiteral("Brivon Localizer"), MsgIcon::Critical);
    return false;
}

frmLocalizator* StartLocalizer() {
    if (ShouldShowInstructions()) {
        // Modal, so the editor is not created until the instructions are closed.
        frmLocalizatorInstructions instructions;
        instructions.exec();
    }
    auto* editor = new frmLocalizator();
    // The editor deletes itself on closing, so the returned pointer must not be used or deleted
    // after that.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    // Just the instance numbered 1 listens for later ones.
    if (State().instance == 1) ListenForLaterInstances();
    return editor;
}

}  // namespace brivon::localizer
