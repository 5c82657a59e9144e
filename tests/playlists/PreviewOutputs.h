#pragma once
// The preview's outputs on the "No sound" device, rendered by hand: the preview output is a mixer
// of its own, the air's stays silent; the studio's players are installed over them.

#include <gtest/gtest.h>

#include "audio/BASS_BrivonEngine.h"
#include "onair/window/StudioPlayerWidget.h"
#include "platform/sound/SoundEngine.h"

namespace brivon::test {

// Fatal failures return from here only: callers check HasFatalFailure() where it matters.
inline void openPreviewMixers() {
    sound::Engine::setNoSoundClock(sound::NoSoundClock::Manual);
    ASSERT_TRUE(sound::Engine::openOutput(0)) << sound::Engine::lastError();
    MixerStream1 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
    MixerStream2 = sound::Engine::createMixer(sound::kRate, 2, sound::kMixerNonStop);
    ASSERT_TRUE(sound::Engine::play(MixerStream1));
    ASSERT_TRUE(sound::Engine::play(MixerStream2));
    MixerStream3 = MixerStream1;
    onair::InstallStudioPlayers();
}

}  // namespace brivon::test
