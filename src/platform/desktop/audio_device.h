#pragma once
// The sound output: an SDL audio device pulling interleaved float samples from
// a mixer callback on SDL's audio thread. The mixer (the audio library) owns
// what plays; this class only owns the device.

#include <functional>
#include <memory>

namespace engine::desktop {

class AudioDevice {
public:
    // Fills `frames` frames of `channels` interleaved samples (silence is 0).
    // Runs on the audio thread: it must not call back into the engine.
    using Mixer = std::function<void(float* out, int frames, int channels)>;

    // Null, with one warning line, when no audio output is available (the app
    // then runs silent).
    static std::unique_ptr<AudioDevice> open(Mixer mixer, int sampleRate = 48000, int channels = 2);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    void pause(bool paused);

private:
    AudioDevice() = default;
    static void callback(void* self, unsigned char* stream, int len);
    Mixer mixer_;
    unsigned device_ = 0;
    int rate_ = 0, channels_ = 0;
};

}  // namespace engine::desktop
