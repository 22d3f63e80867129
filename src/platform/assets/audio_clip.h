#pragma once
// A sound decoded to float PCM (interleaved, -1..1): WAV, OGG and FLAC through
// libsndfile, MP3 through mpg123. The samples are shared with the mixer's voices:
// unloading the clip drops its hold, and a voice still reading them on the audio
// thread keeps them alive until it lets go.

#include "platform/engine/asset.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public Asset {
public:
    AudioClip(std::string name, std::vector<float> interleaved, int channels, int frequency);

    // Decodes by signature (RIFF/WAVE, OggS, fLaC, ID3 or an MPEG frame). Null, and
    // `error` filled, when the bytes are no sound of those kinds.
    static std::shared_ptr<AudioClip> decode(std::string name, std::span<const std::uint8_t> bytes,
                                             std::string* error = nullptr);

    // Interleaved samples, frames() * channels() of them.
    const std::vector<float>& data() const { return *data_; }
    // The same samples, for a reader on another thread (the mixer).
    std::shared_ptr<const std::vector<float>> sharedData() const { return data_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Samples per channel (frames).
    std::int64_t samples() const {
        return channels_ > 0 ? static_cast<std::int64_t>(data_->size()) / channels_ : 0;
    }
    // Seconds: samples() / frequency().
    double length() const { return frequency_ > 0 ? static_cast<double>(samples()) / frequency_ : 0.0; }

protected:
    void releaseData() override { data_ = std::make_shared<const std::vector<float>>(); }

private:
    std::shared_ptr<const std::vector<float>> data_;
    int channels_;
    int frequency_;
};

}  // namespace engine
