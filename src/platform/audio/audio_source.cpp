/*
 * Plays a clip by steering one mixer voice, named by voice_, and turns the mixer's count of
 * endings into onEnded events. The clip, volume and loop flag are kept here too, so that voice()
 * can create the voice on first use and bring it up to date. Whether it plays, and where, is asked
 * of the mixer each time, since mixing moves both on. Only the paused state is known here alone:
 * the mixer sees a paused voice as merely not playing.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio.h"
#include "platform/engine/registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::bind() {
    Registry::add<AudioSource>("AudioSource", "Behaviour")
        .property("clip", &AudioSource::setClip)
        .property("volume", &AudioSource::setVolume)
        .property("loop", &AudioSource::setLoop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("onEnded", &AudioSource::onEnded)
        .op("Play", &AudioSource::play)
        .op("Pause", &AudioSource::pause)
        .op("UnPause", &AudioSource::unPause)
        .op("Stop", &AudioSource::stop)
        .op("setVolume", &AudioSource::setVolume)
        .op("setLoop", &AudioSource::setLoop)
        .op("setTime", &AudioSource::setTimeFloat)
        .op("setTimeSamples", &AudioSource::setTimeSamplesInt);
}

// Frees a voice that onDestroy() has not already released; onDestroy() zeroes the id, so the two
// do not overlap.
AudioSource::~AudioSource() {
    if (voice_) audio::Audio::mixer().destroyVoice(voice_);
}

audio::Mixer::VoiceId AudioSource::voice() {
    if (!voice_) {
        audio::Mixer& m = audio::Audio::mixer();
        voice_ = m.createVoice();
        m.setVolume(voice_, volume_);
        m.setLoop(voice_, loop_);
        if (clip_) m.setSound(voice_, {clip_->sharedData(), clip_->channels(), clip_->frequency()});
        // A new voice starts with no endings, so the count seen must restart with it.
        endingsSeen_ = 0;
    }
    return voice_;
}

void AudioSource::setClip(AssetRef<AudioClip> clip) {
    clip_ = std::move(clip);
    paused_ = false;
    audio::Sound sound;
    // Without a clip the sound stays empty, which silences the voice and makes the mixer refuse to
    // play it.
    if (clip_) sound = {clip_->sharedData(), clip_->channels(), clip_->frequency()};
    audio::Audio::mixer().setSound(voice(), std::move(sound));
}

void AudioSource::setVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    audio::Audio::mixer().setVolume(voice(), volume_);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    audio::Audio::mixer().setLoop(voice(), loop_);
}

void AudioSource::play() {
    if (!clip_) return;
    audio::Mixer& m = audio::Audio::mixer();
    const auto v = voice();
    // Mixer::play() goes on from the current position, so starting over needs this seek. A paused
    // voice is not playing and therefore resumes where it was.
    if (m.playing(v)) m.setPosition(v, 0);
    paused_ = false;
    m.play(v);
}

void AudioSource::pause() {
    audio::Mixer& m = audio::Audio::mixer();
    // Only a playing source becomes paused; otherwise unPause() could start one that was stopped.
    if (!m.playing(voice())) return;
    m.pause(voice());
    paused_ = true;
}

void AudioSource::unPause() {
    if (!paused_ || !clip_) return;
    paused_ = false;
    audio::Audio::mixer().play(voice());
}

void AudioSource::stop() {
    paused_ = false;
    audio::Audio::mixer().stop(voice());
}

bool AudioSource::isPlaying() const { return voice_ && audio::Audio::mixer().playing(voice_); }

std::int64_t AudioSource::timeSamples() const { return voice_ ? audio::Audio::mixer().position(voice_) : 0; }

void AudioSource::setTimeSamples(std::int64_t samples) {
    audio::Audio::mixer().setPosition(voice(), samples);
}

double AudioSource::time() const {
    const AudioClip* c = clip_.get();
    return c && c->frequency() > 0 ? static_cast<double>(timeSamples()) / c->frequency() : 0.0;
}

void AudioSource::setTime(double seconds) {
    const AudioClip* c = clip_.get();
    if (!c || !std::isfinite(seconds)) return;
    // Rounds down to a whole frame: 0.5 s at 44100 Hz is frame 22050. The mixer clamps negative or
    // too large results to the clip.
    setTimeSamples(static_cast<std::int64_t>(std::floor(seconds * c->frequency())));
}

void AudioSource::onCreate() { voice(); }

void AudioSource::onEnable() {
    if (playOnAwake && clip_) {
        // Rewinds first, because play() alone would continue from a position left by an earlier
        // seek.
        stop();
        play();
    }
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onFrame() {
    audio::Mixer& m = audio::Audio::mixer();
    const auto v = voice();
    // An unloaded clip stops its source; the voice lets go of the samples.
    if (clip_.shared() && !clip_) {
        // Dropping the reference makes the test above fail from the next frame on, so this runs
        // once per unloaded clip.
        clip_.reset();
        paused_ = false;
        m.setSound(v, {});
    }
    // Read once: endings that occur while the handlers run wait for the next frame. If the count
    // went from 2 to 4 since the last frame, onEnded is raised twice.
    const std::uint32_t ends = m.endings(v);
    while (endingsSeen_ != ends) {
        // Counted before the handler runs, so an ending is not reported again if the loop is left
        // early.
        ++endingsSeen_;
        paused_ = false;
        onEnded.invoke();
        // The handler may have destroyed this source or its voice, and then v must not be used
        // further.
        if (destroyed() || voice_ != v) return;
    }
}

void AudioSource::onDestroy() {
    if (voice_) audio::Audio::mixer().destroyVoice(voice_);
    voice_ = 0;
}

}  // namespace engine
