#pragma once
// The mixer: voices that each play one sound (interleaved float samples at the
// sound's own rate and channel count) into the output's format, with volume,
// loop, pause and a position in the sound's samples.
//
// Threads: the voice calls come from the main thread, mix() from the output's
// thread (SDL's audio callback on the desktop, the main thread headless). Both
// sides take one short mutex: a main-thread call only reads or writes a few
// fields of one voice, and mix() holds it for one block (1024 frames, a few
// microseconds per voice), so neither side waits long. mix() never allocates,
// logs or calls back into the engine. The samples are held through a shared
// pointer taken on the main thread, so a clip unloaded while it plays cannot
// free them under the mixing thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine::audio {

// What a voice plays.
struct Sound {
    std::shared_ptr<const std::vector<float>> samples;  // interleaved, -1..1
    int channels = 0;
    int rate = 0;

    std::int64_t frames() const {
        return samples && channels > 0 ? static_cast<std::int64_t>(samples->size()) / channels : 0;
    }
};

class Mixer {
public:
    using VoiceId = std::uint32_t;  // 0 is no voice

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    VoiceId createVoice();
    void destroyVoice(VoiceId voice);

    // Replaces what the voice plays; it stops, at the start.
    void setSound(VoiceId voice, Sound sound);
    // Plays from the current position (the start after stop() or the end).
    void play(VoiceId voice);
    // Holds the position.
    void pause(VoiceId voice);
    // Back to the start, not playing.
    void stop(VoiceId voice);
    bool playing(VoiceId voice) const;

    // In the sound's frames (samples per channel), clamped to the sound.
    void setPosition(VoiceId voice, std::int64_t frame);
    std::int64_t position(VoiceId voice) const;
    void setVolume(VoiceId voice, float volume);  // 0..1
    void setLoop(VoiceId voice, bool loop);
    // How many times the voice ran off the end of its sound without looping; the
    // main thread compares it with the count it saw last to raise end-of-clip.
    std::uint32_t endings(VoiceId voice) const;

    std::size_t voiceCount() const;

    // The app's own output gain over every voice, 0..1 (1 at start): the
    // media volume where the system's cannot be steered.
    void setMasterVolume(float volume);
    float masterVolume() const;

    // Output side: adds every playing voice into `out` (`frames` frames of
    // `channels` interleaved samples at `rate` Hz, zeroed by the caller) and
    // keeps the sum within -1..1. A sound at another rate is resampled
    // linearly; a mono sound feeds every channel, a mono output takes the
    // average of the sound's channels.
    void mix(float* out, int frames, int channels, int rate);

private:
    struct Voice {
        VoiceId id = 0;
        Sound sound;
        // The position is anchor + ticks × sound rate ÷ output rate, in whole
        // numbers: no drift however long the voice plays. `ticks` counts output
        // frames since the anchor was set (a seek, a loop, a new output rate).
        std::int64_t anchor = 0;
        std::int64_t ticks = 0;
        int outputRate = 0;
        float volume = 1;
        bool loop = false;
        bool playing = false;
        std::uint32_t endings = 0;
    };
    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;
    static void mixVoice(Voice& v, float* out, int frames, int channels, int rate);
    static std::int64_t framePosition(const Voice& v);
    static void seek(Voice& v, std::int64_t frame);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    float master_ = 1;
};

}  // namespace engine::audio
