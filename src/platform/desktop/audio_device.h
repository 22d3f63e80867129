#pragma once
// The sound output: an SDL audio device pulling interleaved float samples from
// a fill callback on SDL's audio thread. The mixer (platform/audio) owns what
// plays; this class only owns the device.

#include <functional>
#include <memory>

namespace engine::desktop {

class AudioDevice {
public:
    // Fills `frames` frames of `channels` interleaved samples at `rate` Hz into
    // `out`, which arrives zeroed (silence). Runs on SDL's audio thread: it must
    // not block for long, allocate, log or call back into the engine.
    using Fill = std::function<void(float* out, int frames, int channels, int rate)>;

    // Null, with one "audio: ..." warning, when no audio output is available (the
    // app then runs silent). The device starts playing at once.
    static std::unique_ptr<AudioDevice> open(Fill fill, int sampleRate = 48000, int channels = 2);
    // Closes the device: once it returns, the fill callback no longer runs.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The format SDL granted (it may differ from the one asked for).
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    // Frames SDL asks for in each callback: the device's buffer.
    int bufferFrames() const { return bufferFrames_; }
    // Holds the callback (the device plays silence) or lets it run again.
    void pause(bool paused);
    // The SDL driver in use ("pulseaudio", "alsa", "dummy", ...).
    const char* driver() const;

private:
    AudioDevice() = default;
    static void callback(void* self, unsigned char* stream, int len);
    Fill fill_;
    unsigned device_ = 0;
    int rate_ = 0, channels_ = 0, bufferFrames_ = 0;
};

}  // namespace engine::desktop
