#include "audio/BASS_BrivonEngine.h"

#include <QComboBox>
#include <QDir>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "platform/VbRuntime.h"

namespace brivon::BASS_BrivonEngine {

using sound::Engine;

namespace {

QString code() { return QString::number(Engine::lastError()); }

int wholeNumber(const QVariant& value, int fallback) {
    const auto n = vb::CLng(vb::Val(value.toString()));
    return n ? static_cast<int>(*n) : fallback;
}

}  // namespace

int InitBrivonSoundEngine() {
    int result = 0;
    guarded("in BASS_BrivonEngine.InitBrivonSoundEngine", [&] {
        // The engine's files are linked in: there is no library folder to make current.
        Engine::closeOutput();
        if ((Engine::version() >> 16) != 0x0204) {
            ShowMessageBox(
                "Brivon cannot initialize the sound engine. Files are missing or are a different "
                "version. Aborting startup...",
                QString(), MsgIcon::Critical);
            EndProgramNow();
            result = -1;
            return;
        }
        int device = GenProperties.MainSoundCard;
        if (device == 0) device = -1;
        if (!Engine::openOutput(device, sound::kRate)) {
            ReportError("Can't initialize main output sound card. Error:" + code());
            result = -1;
        }
        const int remembered = Engine::currentDevice();
        Engine::loadFormatPlugin("bassmix.dll");
        Engine::loadFormatPlugin("bass_fx.dll");
        const QDir extentions(App::path() + "/Extentions/");
        for (const QString& name : extentions.entryList({"bass*.dll"}, QDir::Files)) {
            if (name == "." || name == "..") continue;
            if (Engine::loadFormatPlugin(extentions.filePath(name)) == 0) {
                const int err = Engine::lastError();
                if (err != sound::kErrAlready)
                    SaveDEBUG("Extention not loaded: " + name +
                              " ErrorNumber: " + QString::number(err));
            }
        }
        SetEngineBuffers();
        Engine::setCurrentDevice(remembered);
        MixerStream1 = Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
        if (MixerStream1 == 0) {
            ReportError("Can't initialize main stream output. Error:" + code());
            result = -1;
        }
        if (!Engine::play(MixerStream1, false)) {
            ReportError("Can't start main stream output. Error:" + code());
            result = -1;
        }
        MixerStream2 = MixerStream1;
        MixerStream3 = MixerStream1;
        Engine::setConfig(sound::kConfigNetPlaylist, 1);
    });
    return result;
}

void FillOutputDevices(QComboBox* list, bool NoDefaultEntry, const DeviceDescriber& describe) {
    list->setEnabled(false);
    list->clear();
    if (!NoDefaultEntry) list->addItem("Default Sound Device", -1);
    sound::DeviceInfo info;
    for (int i = 1; describe(i, &info); ++i) {
        if (info.enabled) list->addItem(info.name, NoDefaultEntry ? i - 1 : i);
    }
    list->setEnabled(true);
}

void ListOutputDevices(QComboBox* list, bool NoDefaultEntry) {
    if (!list) return;
    FillOutputDevices(list, NoDefaultEntry, [](int device, sound::DeviceInfo* info) {
        return Engine::outputDeviceInfo(device, info);
    });
}

void ListRecordInputs(QComboBox* list, qint32 device) {
    if (!list) return;
    list->setEnabled(false);
    list->clear();
    Engine::recordInit(device);
    if (Engine::recordSetDevice(device)) {
        for (int i = 0;; ++i) {
            const QString name = Engine::recordInputName(i);
            if (name.isEmpty()) break;
            list->addItem(name, i);
            const std::int64_t flags = Engine::recordInput(i, nullptr);
            if (flags != -1 && !(flags & sound::kInputOff))
                list->setCurrentIndex(list->count() - 1);
        }
    }
    if (list->count() == 0) {
        list->addItem("No Input Available", -1);
        list->setCurrentIndex(0);
        return;
    }
    list->setEnabled(true);
}

void SetEngineBuffers() {
    int buffer = 107;
    int update = 20;
    runStep(
        u"in BASS_BrivonEngine.SetEngineBuffers",
        [&] {
            const QString key = RegistryRootKey() + "\\General Properties";
            buffer = wholeNumber(
                SettingsRegistry().GetValue(key, "PlayBackEngineBufferTimeMS", "107"), 107);
            update = wholeNumber(
                SettingsRegistry().GetValue(key, "PlayBackEngineUpdateThreadMS", "20"), 20);
        },
        [](const QString& description, QAnyStringView where) {
            ShowMessageBox(description + "\r\n" + where.toString(), QString(), MsgIcon::None);
        });
    Engine::setConfig(sound::kConfigBuffer, buffer);
    Engine::setConfig(sound::kConfigUpdatePeriod, update);
    Engine::setConfig(sound::kConfigVerifyBytes, 20000);
}

void ShutdownSoundEngine() {
    Engine::recordFree();
    // The three groups hold one mixer: after the first pair the others meet a freed handle,
    // which the engine refuses harmlessly.
    for (sound::Handle h : {MixerStream3, MixerStream2, MixerStream1}) {
        Engine::stop(h);
        Engine::freeSource(h);
    }
    Engine::closeOutput();
}

}  // namespace brivon::BASS_BrivonEngine
