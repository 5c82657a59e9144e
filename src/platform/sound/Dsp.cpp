/*
 * Runs LADSPA plug-ins on interleaved stereo audio. load() picks a usable plug-in from a shared
 * library and collects its control inputs with their defaults, start() builds an instance with all
 * port memory connected, and runDsp() feeds that instance one chunk at a time. Control values
 * travel one way: setParameter() writes the kept value and an atomic, and runDsp() copies the
 * atomic into the memory the plug-in reads. load() has to succeed before start(), and the instance
 * must have left the render path before stop().
 */
#include "platform/sound/Dsp.h"

#include <dlfcn.h>

#include <QFile>
#include <cmath>

#include "platform/sound/EngineCore.h"

namespace brivon::sound::core {

namespace {

float defaultOf(const LADSPA_PortRangeHint& hint, int rate) {
    const LADSPA_PortRangeHintDescriptor h = hint.HintDescriptor;
    float lo = LADSPA_IS_HINT_BOUNDED_BELOW(h) ? hint.LowerBound : 0.0f;
    float hi = LADSPA_IS_HINT_BOUNDED_ABOVE(h) ? hint.UpperBound : 1.0f;
    if (LADSPA_IS_HINT_SAMPLE_RATE(h)) {
        lo *= float(rate);
        hi *= float(rate);
    }
    // Logarithms need both bounds above zero; a logarithmic port with a bound at or below zero is
    // interpolated linearly instead.
    const bool lg = LADSPA_IS_HINT_LOGARITHMIC(h) && lo > 0 && hi > 0;
    auto mix = [&](float w) {
        // Interpolates in the log domain: from 20 to 20000, the middle default (w = 0.5) gives
        // about 632, where the linear mix would give 10010.
        if (lg) return std::exp(std::log(lo) * (1 - w) + std::log(hi) * w);
        return lo * (1 - w) + hi * w;
    };
    switch (h & LADSPA_HINT_DEFAULT_MASK) {
        case LADSPA_HINT_DEFAULT_MINIMUM:
            return lo;
        case LADSPA_HINT_DEFAULT_LOW:
            return mix(0.25f);
        case LADSPA_HINT_DEFAULT_MIDDLE:
            return mix(0.5f);
        case LADSPA_HINT_DEFAULT_HIGH:
            return mix(0.75f);
        case LADSPA_HINT_DEFAULT_MAXIMUM:
            return hi;
        case LADSPA_HINT_DEFAULT_0:
            return 0.0f;
        case LADSPA_HINT_DEFAULT_1:
            return 1.0f;
        case LADSPA_HINT_DEFAULT_100:
            return 100.0f;
        case LADSPA_HINT_DEFAULT_440:
            return 440.0f;
        default:
            // Without a default hint the lower bound is taken. With just an upper bound the result
            // is 0, or that bound when it is negative: an upper bound of -6 gives -6.
            return LADSPA_IS_HINT_BOUNDED_BELOW(h)
                       ? lo
                       : (LADSPA_IS_HINT_BOUNDED_ABOVE(h) ? std::min(hi, 0.0f) : 0.0f);
    }
}

}  // namespace

// The instance goes first, because its deactivate and cleanup functions are code inside the
// library that dlclose() may unmap.
DspPlugin::~DspPlugin() {
    stop();
    if (m_library) dlclose(m_library);
}

int DspPlugin::load(const QString& path) {
    if (!QFile::exists(path)) return kErrFileOpen;
    // RTLD_NOW makes an unresolved symbol fail here rather than later during a run call;
    // RTLD_LOCAL keeps the symbols of one plug-in from satisfying those of another. After a later
    // failure the handle stays in m_library for the destructor to close.
    m_library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library) return kErrFileForm;
    auto entry =
        reinterpret_cast<LADSPA_Descriptor_Function>(dlsym(m_library, "ladspa_descriptor"));
    if (!entry) return kErrFileForm;
    // The first plug-in of the file with one or two audio inputs and as many outputs.
    for (unsigned long i = 0;; ++i) {
        // The LADSPA entry point returns null for the first index past the last plug-in, which
        // ends the search.
        const LADSPA_Descriptor* d = entry(i);
        if (!d) break;
        int ins = 0, outs = 0;
        for (unsigned long p = 0; p < d->PortCount; ++p) {
            const auto pd = d->PortDescriptors[p];
            if (LADSPA_IS_PORT_AUDIO(pd)) (LADSPA_IS_PORT_INPUT(pd) ? ins : outs)++;
        }
        if ((ins == 1 || ins == 2) && ins == outs && d->instantiate && d->run && d->connect_port) {
            m_descriptor = d;
            break;
        }
    }
    if (!m_descriptor) return kErrFileForm;
    for (unsigned long p = 0; p < m_descriptor->PortCount; ++p) {
        const auto pd = m_descriptor->PortDescriptors[p];
        if (LADSPA_IS_PORT_CONTROL(pd) && LADSPA_IS_PORT_INPUT(pd)) {
            // m_controlPorts and m_values grow together: entry i of both describes parameter i,
            // the index that parameters() and setParameter() use.
            m_controlPorts.push_back(p);
            m_values.push_back(defaultOf(m_descriptor->PortRangeHints[p], kRate));
        }
    }
    return kOk;
}

QString DspPlugin::name() const {
    return m_descriptor && m_descriptor->Name ? QString::fromLocal8Bit(m_descriptor->Name)
                                              : QString();
}

int DspPlugin::start(int rate) {
    if (!m_descriptor) return kErrHandle;
    if (m_instance) return kErrAlready;
    // Built in a local pointer and moved into m_instance at the end, so a failed start leaves
    // started() false.
    auto inst = std::make_unique<DspInstance>();
    inst->descriptor = m_descriptor;
    for (unsigned long p = 0; p < m_descriptor->PortCount; ++p) {
        const auto pd = m_descriptor->PortDescriptors[p];
        // Ports are visited in the same order as in load(), so controlIn[i] is the port whose
        // value sits in m_values[i].
        if (LADSPA_IS_PORT_AUDIO(pd))
            (LADSPA_IS_PORT_INPUT(pd) ? inst->audioIn : inst->audioOut).push_back(p);
        else
            (LADSPA_IS_PORT_INPUT(pd) ? inst->controlIn : inst->controlOut).push_back(p);
    }
    // A mono plug-in is instantiated twice, once for each stereo channel; a stereo one needs a
    // single handle.
    const std::size_t copies = inst->audioIn.size() == 1 ? 2 : 1;
    inst->controls = m_values;
    // One block of values per handle: with 3 controls and two handles there are 6 floats, and
    // control 2 of handle 1 is at 1 * 3 + 2 = 5. The plug-in keeps the addresses given to
    // connect_port(), so these vectors must not be resized once the handles are connected.
    inst->controls.resize(m_values.size() * copies);
    for (std::size_t c = 1; c < copies; ++c)
        std::copy(m_values.begin(), m_values.end(),
                  inst->controls.begin() + long(c * m_values.size()));
    inst->controlOutputs.assign(inst->controlOut.size() * copies, 0.0f);
    inst->wanted.reset(new std::atomic<float>[m_values.size()]);
    for (std::size_t i = 0; i < m_values.size(); ++i) inst->wanted[i].store(m_values[i]);
    // kChunk frames per channel is also the most that runDsp() can take in one call.
    inst->inBuffers.assign(2, std::vector<float>(kChunk, 0.0f));
    inst->outBuffers.assign(2, std::vector<float>(kChunk, 0.0f));
    for (std::size_t c = 0; c < copies; ++c) {
        LADSPA_Handle h = m_descriptor->instantiate(m_descriptor, static_cast<unsigned long>(rate));
        if (!h) {
            for (LADSPA_Handle done : inst->handles) m_descriptor->cleanup(done);
            return kErrCreate;
        }
        inst->handles.push_back(h);
        for (std::size_t i = 0; i < inst->controlIn.size(); ++i)
            m_descriptor->connect_port(h, inst->controlIn[i],
                                       &inst->controls[c * m_values.size() + i]);
        for (std::size_t i = 0; i < inst->controlOut.size(); ++i)
            m_descriptor->connect_port(h, inst->controlOut[i],
                                       &inst->controlOutputs[c * inst->controlOut.size() + i]);
        for (std::size_t i = 0; i < inst->audioIn.size(); ++i) {
            // With two handles, handle c works on channel c; with one, its audio port i works on
            // channel i.
            const std::size_t ch = copies == 2 ? c : i;
            m_descriptor->connect_port(h, inst->audioIn[i], inst->inBuffers[ch].data());
            m_descriptor->connect_port(h, inst->audioOut[i], inst->outBuffers[ch].data());
        }
        if (m_descriptor->activate) m_descriptor->activate(h);
    }
    m_instance = std::move(inst);
    return kOk;
}

// The mixer's chain holds a plain pointer to this instance, so it must be taken off the chain
// first. m_values survives, and a later start() resumes with the same settings.
void DspPlugin::stop() {
    if (!m_instance) return;
    for (LADSPA_Handle h : m_instance->handles) {
        if (m_descriptor->deactivate) m_descriptor->deactivate(h);
        if (m_descriptor->cleanup) m_descriptor->cleanup(h);
    }
    m_instance.reset();
}

std::vector<DspParameter> DspPlugin::parameters() const {
    std::vector<DspParameter> out;
    if (!m_descriptor) return out;
    for (std::size_t i = 0; i < m_controlPorts.size(); ++i) {
        const unsigned long p = m_controlPorts[i];
        const LADSPA_PortRangeHint& hint = m_descriptor->PortRangeHints[p];
        DspParameter d;
        d.name = QString::fromLocal8Bit(m_descriptor->PortNames[p]);
        d.lower = LADSPA_IS_HINT_BOUNDED_BELOW(hint.HintDescriptor) ? hint.LowerBound : 0.0f;
        d.upper = LADSPA_IS_HINT_BOUNDED_ABOVE(hint.HintDescriptor) ? hint.UpperBound : 1.0f;
        if (LADSPA_IS_HINT_SAMPLE_RATE(hint.HintDescriptor)) {
            d.lower *= kRate;
            d.upper *= kRate;
        }
        // The reported default is worked out afresh from the hint, while value is what
        // setParameter() last stored.
        d.defaultValue = defaultOf(hint, kRate);
        d.value = m_values[i];
        d.toggled = LADSPA_IS_HINT_TOGGLED(hint.HintDescriptor);
        d.integer = LADSPA_IS_HINT_INTEGER(hint.HintDescriptor);
        d.logarithmic = LADSPA_IS_HINT_LOGARITHMIC(hint.HintDescriptor);
        out.push_back(d);
    }
    return out;
}

// Refuses a bad index and NaN or infinity. A finite value is stored as passed, without being
// compared to the port's range hints.
bool DspPlugin::setParameter(int index, float value) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_values.size() || !std::isfinite(value))
        return false;
    m_values[static_cast<std::size_t>(index)] = value;
    // A running instance takes the value up at its next chunk; without one, start() copies it from
    // m_values.
    if (m_instance) m_instance->wanted[static_cast<std::size_t>(index)].store(value);
    return true;
}

void runDsp(DspInstance* dsp, float* io, std::size_t frames) {
    const std::size_t nControls = dsp->controlIn.size();
    const std::size_t copies = dsp->handles.size();
    // Both handles of a mono plug-in get the same values, so left and right are processed alike.
    // The copy happens before run(), so a value stays constant within a chunk.
    for (std::size_t c = 0; c < copies; ++c)
        for (std::size_t i = 0; i < nControls; ++i)
            dsp->controls[c * nControls + i] = dsp->wanted[i].load(std::memory_order_relaxed);
    // The samples go through separate input and output buffers, so plug-ins that cannot work in
    // place (LADSPA_PROPERTY_INPLACE_BROKEN) run too.
    float* l = dsp->inBuffers[0].data();
    float* r = dsp->inBuffers[1].data();
    for (std::size_t i = 0; i < frames; ++i) {
        l[i] = io[2 * i];
        r[i] = io[2 * i + 1];
    }
    for (LADSPA_Handle h : dsp->handles) dsp->descriptor->run(h, frames);
    const float* ol = dsp->outBuffers[0].data();
    const float* orr = dsp->outBuffers[1].data();
    if (dsp->audioIn.size() == 2 || copies == 2) {
        for (std::size_t i = 0; i < frames; ++i) {
            io[2 * i] = ol[i];
            io[2 * i + 1] = orr[i];
        }
    }
}

}  // namespace brivon::sound::core
