#pragma once
// The desktop output: the engine's mixer behind an SDL audio device
// (platform/desktop/audio_device.h). SDL's audio thread pulls 1024-frame blocks
// from Mixer::mix in real time, so playback positions advance with the sound
// card's clock, not the frame loop's.
//
//   audio::Audio::setOutput(audio::SdlAudioOutput::open());  // null: stays silent

#include "platform/audio/audio.h"
#include "platform/desktop/audio_device.h"

#include <memory>

namespace engine::audio {

class SdlAudioOutput : public Output {
public:
    // Null, with one "audio: ..." warning, when the machine has no audio output.
    static std::unique_ptr<SdlAudioOutput> open(Mixer& mixer = Audio::mixer(), int sampleRate = 48000,
                                                int channels = 2);

    int sampleRate() const override { return device_->sampleRate(); }
    int channels() const override { return device_->channels(); }
    int bufferFrames() const override { return device_->bufferFrames(); }

private:
    explicit SdlAudioOutput(std::unique_ptr<desktop::AudioDevice> device) : device_(std::move(device)) {}
    std::unique_ptr<desktop::AudioDevice> device_;
};

}  // namespace engine::audio
