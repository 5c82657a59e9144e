#pragma once
// The studio's connection to the sound engine: the main output card, the format plug-ins, the
// engine buffers and the one mixer into which every player plays; device and input lists for the
// settings windows; shutdown at program end. UI thread only.

#include <QString>
#include <functional>

#include "platform/sound/SoundEngine.h"

class QComboBox;

namespace brivon {

// The output groups: all three hold the one mixer, so every group sounds on the main card.
inline sound::Handle MixerStream1 = 0;
inline sound::Handle MixerStream2 = 0;
inline sound::Handle MixerStream3 = 0;

namespace BASS_BrivonEngine {

// 0 when every step succeeded; -1 when the card, the mixer creation or the mixer start failed.
int InitBrivonSoundEngine();
void ListOutputDevices(QComboBox* list, bool NoDefaultEntry);
void ListRecordInputs(QComboBox* list, qint32 device);
void SetEngineBuffers();
void ShutdownSoundEngine();

// The device list as ListOutputDevices builds it, from any description of devices.
using DeviceDescriber = std::function<bool(int device, sound::DeviceInfo* info)>;
void FillOutputDevices(QComboBox* list, bool NoDefaultEntry, const DeviceDescriber& describe);

}  // namespace BASS_BrivonEngine
}  // namespace brivon
