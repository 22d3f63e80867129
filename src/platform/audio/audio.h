#pragma once
// The engine's sound. One mixer (platform/audio/mixer.h) mixes every playing
// AudioSource component (platform/audio/audio_source.h) into one output. The
// output decides the clock: on the desktop, SdlAudioOutput
// (platform/audio/sdl_audio_output.h) hands the mixer to SDL's audio callback,
// which pulls blocks in real time on SDL's thread; headless (tests, tours) and
// until a backend installs another output, a ClockedSink consumes, once per
// engine frame, the samples that the frame's unscaled time spans, and throws
// them away. Either way a source's position, time and end-of-clip follow the
// samples the output has actually consumed. Log lines say "audio: ...".

#include "platform/audio/mixer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::audio {

// Where the mixed sound goes.
class Output {
public:
    virtual ~Output() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // Frames the output takes at a time: a clip started now is heard within
    // one such block.
    virtual int bufferFrames() const = 0;
    // Once per engine frame, on the main thread, with the frame's unscaled time.
    // Outputs with a clock of their own ignore it.
    virtual void advance(double seconds) { (void)seconds; }
};

// A silent output with its own clock: advance(t) mixes and drops the t × rate
// frames the time spans (fractions carried to the next call).
class ClockedSink : public Output {
public:
    explicit ClockedSink(Mixer& mixer, int sampleRate = 48000, int channels = 2);

    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    int bufferFrames() const override;
    void advance(double seconds) override;
    // Consumes exactly `frames` frames.
    void consume(std::int64_t frames);
    // Frames consumed so far.
    std::int64_t consumed() const { return consumed_; }

private:
    Mixer& mixer_;
    int rate_;
    int channels_;
    double carry_ = 0;
    std::int64_t consumed_ = 0;
    std::vector<float> block_;
};

// The engine-wide mixer and its output. The first use (registerAudioTypes
// makes it, at start-up) adds the frame service that advances the output.
class Audio {
public:
    static Mixer& mixer();
    // A ClockedSink on the mixer at 48 kHz stereo until setOutput installs another.
    static Output& output();
    // Null goes back to the clocked sink. The previous output is closed first, so
    // no callback of it runs once this returns.
    static void setOutput(std::unique_ptr<Output> output);
};

}  // namespace engine::audio
