/*
 * Plays a constant signal through a real mixer and a dummy-driver output, takes the voice's
 * position as the sign that SDL is pulling samples, and checks that the pulling stops once the
 * output is destroyed.
 */
#include "platform/audio/sdl_audio_output.h"
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using engine::audio::Mixer;
using engine::audio::SdlAudioOutput;

namespace {

// SDL's dummy driver pulls blocks on its own thread in real time, as a sound
// card would, without one.
TEST(SdlAudioOutput, SdlsThreadPullsTheMixerInRealTime) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::log::startCapture();
    Mixer mixer;
    auto output = SdlAudioOutput::open(mixer);
    ASSERT_NE(output, nullptr) << "SDL's dummy audio driver did not open";
    EXPECT_TRUE(engine::log::capturedContains("audio: ")) << "no line says which output plays";
    EXPECT_GT(output->sampleRate(), 0);
    const auto v = mixer.createVoice();
    const int rate = output->sampleRate();
    // Ten seconds of mono samples outlast the five-second wait below, so the voice cannot run out
    // before the wait does.
    mixer.setSound(
        v, {std::make_shared<const std::vector<float>>(static_cast<std::size_t>(rate) * 10, 0.1f), 1, rate});
    mixer.play(v);
    const auto start = std::chrono::steady_clock::now();
    while (mixer.position(v) < 4096 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(mixer.position(v), 4096);
    output.reset();  // the callback no longer runs
    // Read after the reset: while the output lives, its thread could move the position between
    // this read and the next.
    const auto held = mixer.position(v);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(mixer.position(v), held);
    mixer.destroyVoice(v);
    engine::log::stopCapture();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
