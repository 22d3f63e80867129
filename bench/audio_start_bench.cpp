// How soon a clip is heard: the time from AudioSource::play() to the end of
// the first device block that carries its samples, as a share of one block's
// duration, on SDL's output (the dummy driver unless SDL_AUDIODRIVER names
// another). Below 1 the clip starts within one audio buffer of the call.
//
//   ./audio_start_bench
//
// "ratio_mean", "ratio_p95" and "ratio_max" are the start delay over the block's duration
// (SdlAudioOutput::bufferFrames() / sampleRate()); "Time" is the delay itself.
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/register_audio_types.h"
#include "platform/audio/sdl_audio_output.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace engine;

void BM_AudioStartWithinOneBuffer(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    registerAudioTypes();
    testing::Harness::Options ho;
    ho.captureLog = false;
    testing::Harness h(ho);
    audio::Audio::setOutput(audio::SdlAudioOutput::open());
    auto* out = dynamic_cast<audio::SdlAudioOutput*>(&audio::Audio::output());
    if (!out) {
        state.SkipWithError("no SDL audio output");
        return;
    }
    const int rate = out->sampleRate();
    const double block = static_cast<double>(out->bufferFrames()) / rate;
    auto* source = SceneObject::create("Speaker")->addComponent<AudioSource>();
    source->setClip(AssetRef<AudioClip>(std::make_shared<AudioClip>(
        "tone", std::vector<float>(static_cast<std::size_t>(rate) * 4, 0.25f), 1, rate)));
    std::vector<double> ratios;
    unsigned phase = 1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        source->play();
        while (source->timeSamples() == 0 &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
            std::this_thread::yield();
        const double delay = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(delay);
        source->stop();
        ratios.push_back(delay / block);
        // Start the next one somewhere else in the device's cycle.
        phase = phase * 1103515245u + 12345u;
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + (phase >> 8) % 20000));
    }
    state.counters["buffer_ms"] = block * 1000;
    std::sort(ratios.begin(), ratios.end());
    double sum = 0;
    for (double r : ratios) sum += r;
    const auto at = [&](double q) {
        return ratios.empty() ? 0.0
                              : ratios[static_cast<std::size_t>(q * static_cast<double>(ratios.size() - 1))];
    };
    state.counters["ratio_mean"] = ratios.empty() ? 0 : sum / static_cast<double>(ratios.size());
    state.counters["ratio_p95"] = at(0.95);
    state.counters["ratio_max"] = at(1.0);
    destroyNow(&source->object());
    audio::Audio::setOutput(nullptr);
}

}  // namespace

BENCHMARK(BM_AudioStartWithinOneBuffer)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
