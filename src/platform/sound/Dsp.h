#pragma once
// LADSPA plug-ins on a mixer's output.
//
// Thread rules: loading, starting, attaching, stopping and freeing happen on the calling (UI)
// side under the engine lock. runDsp() runs on the audio side: it copies the control values
// from atomics into the plug-in's ports and calls its run function, nothing else.

#include <ladspa.h>

#include <QString>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/sound/SoundEngine.h"

namespace brivon::sound::core {

class Mixer;

struct DspInstance {
    const LADSPA_Descriptor* descriptor = nullptr;
    std::vector<LADSPA_Handle> handles;  // one for a stereo plug-in, two for a mono one
    std::vector<unsigned long> audioIn, audioOut, controlIn, controlOut;
    std::vector<std::vector<float>> inBuffers, outBuffers;  // per handle and channel
    std::vector<float> controls;                            // port memory, per handle
    std::vector<float> controlOutputs;
    std::unique_ptr<std::atomic<float>[]> wanted;  // the values the UI side set
    int priority = 0;
};

class DspPlugin {
public:
    ~DspPlugin();
    // Returns an engine error code.
    int load(const QString& path);
    QString name() const;
    int start(int rate);  // instantiates and activates
    void stop();          // deactivates and cleans up the instance
    bool started() const { return m_instance != nullptr; }
    DspInstance* instance() const { return m_instance.get(); }
    std::vector<DspParameter> parameters() const;
    bool setParameter(int index, float value);

    Mixer* attachedTo = nullptr;  // UI side

private:
    void* m_library = nullptr;
    const LADSPA_Descriptor* m_descriptor = nullptr;
    std::unique_ptr<DspInstance> m_instance;
    std::vector<float> m_values;  // control input values, kept across start/stop
    std::vector<unsigned long> m_controlPorts;
};

void runDsp(DspInstance* dsp, float* interleaved, std::size_t frames);

}  // namespace brivon::sound::core
