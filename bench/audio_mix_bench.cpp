// One block of the mixer (1024 stereo frames at 48 kHz, what SDL's audio
// thread asks for every 21.3 ms) with one and eight voices, at the output's
// rate and resampled from 44.1 kHz, next to a plain sum of eight buffers of
// the same size: the reference for what mixing costs at the least.

#include "platform/audio/mixer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 1024;
constexpr int kChannels = 2;

void BM_MixBlock(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const int rate = static_cast<int>(state.range(1));
    engine::audio::Mixer mixer;
    auto samples =
        std::make_shared<const std::vector<float>>(static_cast<std::size_t>(rate) * 60 * kChannels, 0.01f);
    for (int i = 0; i < voices; ++i) {
        const auto v = mixer.createVoice();
        mixer.setSound(v, {samples, kChannels, rate});
        mixer.setLoop(v, true);
        mixer.play(v);
    }
    std::vector<float> out(kFrames * kChannels);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        mixer.mix(out.data(), kFrames, kChannels, 48000);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = voices;
}
BENCHMARK(BM_MixBlock)->Args({1, 48000})->Args({8, 48000})->Args({8, 44100})->Unit(benchmark::kMicrosecond);

void BM_SumEightBuffers(benchmark::State& state) {
    std::vector<std::vector<float>> in(8, std::vector<float>(kFrames * kChannels, 0.01f));
    std::vector<float> out(kFrames * kChannels);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const auto& b : in)
            for (std::size_t i = 0; i < out.size(); ++i) out[i] += b[i];
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SumEightBuffers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
