#pragma once
// A component that plays one audio clip through the engine's mixer: play,
// pause, resume, stop, the position in samples and in seconds (both in the
// clip's own samples, whatever the output's rate), volume, loop, and an
// end-of-clip event raised on the main thread, in onFrame of the frame that
// follows the end. Disabling the component stops it; enabling it again plays
// the clip from the start when playOnAwake is set.
//
//   <AudioSource clip="archive:audio/FR_TOR0_audio1/FR_TOR0_audio1" volume="0.8" loop="false"/>

#include "platform/assets/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

#include <cstdint>

namespace engine {

class AudioSource : public Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    // Raised once each time the clip plays to its end without looping.
    Event<> onEnded;
    // Plays the clip when the component is enabled.
    bool playOnAwake = false;

    AudioSource() = default;
    ~AudioSource() override;

    const AssetRef<AudioClip>& clip() const { return clip_; }
    // Replaces the clip; the source stops, at the start of the new clip.
    void setClip(AssetRef<AudioClip> clip);
    float volume() const { return volume_; }
    void setVolume(float volume);  // 0..1
    bool loop() const { return loop_; }
    void setLoop(bool loop);

    // Plays from the current position: where pause() or a seek left it, the
    // start after stop() or the end of the clip. While playing, starts over.
    void play();
    void pause();
    // Continues after pause(); nothing when not paused.
    void unPause();
    void stop();
    bool isPlaying() const;

    // Position in the clip's samples (frames), 0..samples.
    std::int64_t timeSamples() const;
    void setTimeSamples(std::int64_t samples);
    // Position in seconds: timeSamples / the clip's frequency.
    double time() const;
    void setTime(double seconds);

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;
    void onDestroy() override;

private:
    // The voice, made on first use (a source can be driven before it is live).
    audio::Mixer::VoiceId voice();
    // The forms bound events call.
    void setTimeSamplesInt(int samples) { setTimeSamples(samples); }
    void setTimeFloat(float seconds) { setTime(seconds); }

    AssetRef<AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool paused_ = false;
    audio::Mixer::VoiceId voice_ = 0;
    std::uint32_t endingsSeen_ = 0;
};

}  // namespace engine
