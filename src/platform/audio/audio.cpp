#include "platform/audio/audio.h"

#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace engine::audio {

namespace {
constexpr std::int64_t kBlockFrames = 1024;

struct State {
    Mixer mixer;
    std::unique_ptr<Output> output;
};

// Never destroyed: sources and a desktop output may still reach the mixer while
// the process exits.
State& state() {
    static State* s = [] {
        auto* st = new State();
        st->output = std::make_unique<ClockedSink>(st->mixer);
        Engine::addFrameService([] {
            if (Engine::exists()) state().output->advance(Engine::current().time().unscaledDeltaTime);
        });
        return st;
    }();
    return *s;
}
}  // namespace

ClockedSink::ClockedSink(Mixer& mixer, int sampleRate, int channels)
    : mixer_(mixer), rate_(std::max(1, sampleRate)), channels_(std::max(1, channels)) {}

int ClockedSink::bufferFrames() const { return static_cast<int>(kBlockFrames); }

void ClockedSink::advance(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    const double want = seconds * rate_ + carry_;
    // A hair below a whole frame counts as one: 1/60 s in float is 800.00003
    // or 799.99997 frames at 48 kHz, and either must consume 800.
    const auto frames = static_cast<std::int64_t>(std::floor(want + 1e-6));
    carry_ = want - static_cast<double>(frames);
    consume(frames);
}

void ClockedSink::consume(std::int64_t frames) {
    if (frames <= 0) return;
    block_.resize(static_cast<std::size_t>(kBlockFrames * channels_));
    while (frames > 0) {
        const auto n = static_cast<int>(std::min(frames, kBlockFrames));
        std::fill(block_.begin(), block_.end(), 0.0f);
        mixer_.mix(block_.data(), n, channels_, rate_);
        frames -= n;
        consumed_ += n;
    }
}

Mixer& Audio::mixer() { return state().mixer; }

Output& Audio::output() { return *state().output; }

void Audio::setOutput(std::unique_ptr<Output> output) {
    State& s = state();
    s.output.reset();
    s.output = output ? std::move(output) : std::make_unique<ClockedSink>(s.mixer);
}

}  // namespace engine::audio
