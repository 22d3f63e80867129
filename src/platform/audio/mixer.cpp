/*
 * Keeps a list of voices and adds the playing ones into the output's buffer, converting rate and
 * channel count on the way. Each public call takes the mutex and looks its voice up by id; an
 * unknown id is ignored or answers with false or zero. mix() runs mixVoice() on each playing voice
 * under the same lock, then applies the master gain and the limit. A voice's place is stored as an
 * anchor in sound frames plus a count of output frames, which seek() and framePosition() keep
 * consistent.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

Mixer::VoiceId Mixer::createVoice() {
    std::lock_guard lock(mutex_);
    Voice v;
    v.id = nextId_++;
    // When the counter wraps round, 0 is skipped, because it means no voice.
    if (nextId_ == 0) nextId_ = 1;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::destroyVoice(VoiceId voice) {
    Sound dropped;  // released outside the lock: it may free the last copy of the samples
    {
        std::lock_guard lock(mutex_);
        auto it =
            std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
        if (it == voices_.end()) return;
        dropped = std::move(it->sound);
        voices_.erase(it);
    }
}

// The caller must hold the mutex and let go of the pointer before unlocking: creating or
// destroying a voice can move the others in the vector.
Mixer::Voice* Mixer::find(VoiceId voice) {
    for (auto& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId voice) const {
    for (const auto& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

// Volume, loop and the count of endings stay with the voice, and cutting a sound off this way does
// not count as an ending.
void Mixer::setSound(VoiceId voice, Sound sound) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) {
        std::swap(v->sound, sound);  // the old samples go with `sound`, after the lock
        seek(*v, 0);
        v->playing = false;
    }
}

void Mixer::play(VoiceId voice) {
    std::lock_guard lock(mutex_);
    // An empty sound is refused here. mixVoice() relies on that: it dereferences the samples and
    // takes remainders by the length without checking.
    if (Voice* v = find(voice)) v->playing = v->sound.frames() > 0 && v->sound.rate > 0;
}

void Mixer::pause(VoiceId voice) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) v->playing = false;
}

void Mixer::stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) {
        v->playing = false;
        seek(*v, 0);
    }
}

bool Mixer::playing(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(voice);
    return v && v->playing;
}

void Mixer::setPosition(VoiceId voice, std::int64_t frame) {
    std::lock_guard lock(mutex_);
    // The length itself is allowed: a voice played from there ends at the next mix(), or wraps to
    // the start when looping.
    if (Voice* v = find(voice)) seek(*v, std::clamp<std::int64_t>(frame, 0, v->sound.frames()));
}

std::int64_t Mixer::position(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(voice);
    return v ? framePosition(*v) : 0;
}

void Mixer::setVolume(VoiceId voice, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) v->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void Mixer::setLoop(VoiceId voice, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) v->loop = loop;
}

std::uint32_t Mixer::endings(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(voice);
    return v ? v->endings : 0;
}

std::size_t Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void Mixer::mix(float* out, int frames, int channels, int rate) {
    if (!out || frames <= 0 || channels <= 0 || rate <= 0) return;
    float master = 1;
    {
        std::lock_guard lock(mutex_);
        for (auto& v : voices_)
            if (v.playing) mixVoice(v, out, frames, channels, rate);
        // Copied under the lock, so the pass over the whole buffer below can run without holding
        // it.
        master = master_;
    }
    const std::size_t n = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    // Limited only after the voices are summed and scaled: two voices at 0.8 with a master of 0.5
    // give 0.8, where limiting the sum first would give 0.5.
    for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    // A value that is not finite means full volume here, whereas for a single voice it means
    // silence.
    master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

std::int64_t Mixer::framePosition(const Voice& v) {
    // The output rate is 0 until the voice is first mixed; no ticks have been counted by then, so
    // the anchor is the position.
    if (v.outputRate <= 0) return v.anchor;
    // Multiplied before dividing, to keep the integer result exact to the frame: 480 ticks of a
    // 44100 Hz sound at 48000 Hz give 441.
    return v.anchor + v.ticks * v.sound.rate / v.outputRate;
}

void Mixer::seek(Voice& v, std::int64_t frame) {
    v.anchor = frame;
    // Ticks count from the anchor, so leaving the old ones would add the distance already played
    // to the new position.
    v.ticks = 0;
}

void Mixer::mixVoice(Voice& v, float* out, int frames, int channels, int rate) {
    const std::vector<float>& s = *v.sound.samples;
    const int sc = v.sound.channels;
    const std::int64_t length = v.sound.frames();
    const std::int64_t soundRate = v.sound.rate;
    if (v.outputRate != rate) {
        // The ticks so far were counted at the old rate, so they are turned into a position before
        // the new rate replaces it. Swapping the two lines would make the position jump.
        seek(v, framePosition(v));
        v.outputRate = rate;
    }
    // Runs under mix()'s lock, so it only raises a counter for the main thread to compare. The
    // rewind lets the next play() begin at the start.
    auto ended = [&v] {
        v.playing = false;
        seek(v, 0);
        ++v.endings;
    };
    // One output sample from the sound's frame `i` for output channel `c`.
    auto at = [&](std::int64_t i, int c) -> float {
        const float* f = s.data() + i * sc;
        // A mono output gets the average, so 0.6 and 0.2 give 0.4.
        if (channels == 1) {
            float sum = 0;
            for (int k = 0; k < sc; ++k) sum += f[k];
            return sum / static_cast<float>(sc);
        }
        if (sc == 1) return f[0];
        // Output channels the sound does not have stay silent, and sound channels beyond the
        // output's are not heard.
        return c < sc ? f[c] : 0.0f;
    };
    // Playing up to the last sample ends the clip now, not a block later.
    auto atEnd = [&] {
        // Resampling can step past the end, so a loop keeps the excess: with a length of 1000,
        // position 1001 goes on at frame 1.
        const std::int64_t after = framePosition(v);
        if (after < length) return;
        if (v.loop)
            seek(v, after % length);
        else
            ended();
    };
    if (soundRate == rate && (sc == channels || sc == 1)) {
        // The common case, sample for sample: runs of plain multiply-adds.
        const float volume = v.volume;
        int frame = 0;
        while (frame < frames) {
            // With equal rates a tick is exactly one sound frame, so no scaling is needed.
            std::int64_t i = v.anchor + v.ticks;
            if (i >= length) {
                if (!v.loop) {
                    ended();
                    return;
                }
                seek(v, i % length);
                i = v.anchor;
            }
            // A run stops at the end of the block or of the sound, whichever comes first. A
            // looping sound of 1500 frames in blocks of 1024 fills the second block with 476
            // frames, wraps, and adds 548 from the start.
            const int n = static_cast<int>(std::min<std::int64_t>(frames - frame, length - i));
            float* o = out + static_cast<std::ptrdiff_t>(frame) * channels;
            const float* src = s.data() + i * sc;
            if (sc == channels) {
                for (int k = 0; k < n * channels; ++k) o[k] += src[k] * volume;
            } else {
                for (int f = 0; f < n; ++f)
                    for (int c = 0; c < channels; ++c) o[f * channels + c] += src[f] * volume;
            }
            frame += n;
            v.ticks += n;
        }
        atEnd();
        return;
    }
    for (int frame = 0; frame < frames; ++frame) {
        // Splits the position into a whole frame and a remainder in integers. For 44100 Hz into
        // 48000 Hz, tick 2 gives 88200: frame 1, remainder 40200, so a weight of 0.8375 towards
        // the next frame.
        const std::int64_t scaled = v.ticks * soundRate;
        std::int64_t i = v.anchor + scaled / rate;
        std::int64_t rem = scaled % rate;
        if (i >= length) {
            if (!v.loop) {
                ended();
                // The rest of the block is left as it was, so other voices' samples already in it
                // survive.
                return;
            }
            // Over the end: on from the start (the fraction of a frame is let go).
            seek(v, i % length);
            i = v.anchor;
            rem = 0;
        }
        const float frac = static_cast<float>(rem) / static_cast<float>(rate);
        // The frame after i: the first one when looping, else i itself.
        const std::int64_t next = i + 1 < length ? i + 1 : (v.loop ? 0 : i);
        float* o = out + static_cast<std::ptrdiff_t>(frame) * channels;
        for (int c = 0; c < channels; ++c) {
            float value = at(i, c);
            // On an exact frame the neighbour would have weight zero, so it is not read.
            if (rem != 0) value += (at(next, c) - value) * frac;
            o[c] += value * v.volume;
        }
        ++v.ticks;
    }
    atEnd();
}

}  // namespace engine::audio
