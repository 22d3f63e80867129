/*
 * Drives audio sources through the headless harness and checks position, state and the ended event
 * against the samples the sink has consumed. Each harness frame advances the sink by 800 output
 * frames, which makes expected positions exact multiples of that number at 48 kHz. Sources share
 * the one mixer behind `Audio`, and the fixture resets the output before each test. Clips are
 * constant-valued, so a mixed sample shows which volumes were applied.
 */
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/register_audio_types.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using engine::AudioClip;
using engine::AudioSource;
using engine::SceneObject;
using engine::audio::Audio;
using engine::testing::Harness;

namespace {

// The harness runs at 60 Hz and the headless sink at 48 kHz: 800 frames a frame.
constexpr int kPerFrame = 800;

// `frames` is per channel, so the buffer holds frames * channels interleaved values; a stereo clip
// of the same length in time needs twice as many.
std::shared_ptr<AudioClip> makeClip(std::int64_t frames, int rate = 48000, float value = 0.5f,
                                    int channels = 1) {
    return std::make_shared<AudioClip>(
        "clip", std::vector<float>(static_cast<std::size_t>(frames * channels), value), channels, rate);
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerAudioTypes();
        Audio::setOutput(nullptr);  // a fresh clocked sink
    }
    // The returned pointer belongs to the scene object created here; destroying that object ends
    // its use.
    AudioSource* source(std::shared_ptr<AudioClip> clip) {
        auto* s = SceneObject::create("Speaker")->addComponent<AudioSource>();
        s->setClip(engine::AssetRef<AudioClip>(std::move(clip)));
        return s;
    }
    Harness h;
};

TEST_F(AudioSourceTest, PositionAndTimeFollowTheConsumedSamples) {
    // Positions count in the clip's own rate, not the sink's. For the 24 kHz clip, 30 frames
    // consume 24000 output frames, half a second, which is 12000 clip samples.
    struct Case {
        int rate;
        int frames;
        std::int64_t samples;  // expected position in the clip's samples
    };
    const std::vector<Case> cases = {
        {48000, 30, 30 * kPerFrame},  // half a second
        {24000, 30, 30 * kPerFrame / 2},
        {44100, 60, 44100},
    };
    for (const auto& c : cases) {
        // Two seconds of clip for at most one second of playing, so no case reaches the end, where
        // the position would return to 0.
        auto* s = source(makeClip(c.rate * 2, c.rate));
        s->play();
        h.frames(c.frames);
        // One sample of slack allows for rounding when the clip's rate differs from the sink's.
        EXPECT_NEAR(static_cast<double>(s->timeSamples()), static_cast<double>(c.samples), 1.0) << c.rate;
        EXPECT_NEAR(s->time(), static_cast<double>(c.samples) / c.rate, 1.0 / c.rate) << c.rate;
        EXPECT_TRUE(s->isPlaying());
        engine::destroyNow(&s->object());
    }
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseContinuesFromIt) {
    auto* s = source(makeClip(48000));
    s->unPause();  // not paused: nothing starts
    EXPECT_FALSE(s->isPlaying());
    s->play();
    h.frames(10);
    s->pause();
    h.frames(10);
    // Twenty frames have passed, but only the ten before the pause count.
    EXPECT_EQ(s->timeSamples(), 10 * kPerFrame);
    EXPECT_FALSE(s->isPlaying());
    s->unPause();
    h.frames(5);
    EXPECT_EQ(s->timeSamples(), 15 * kPerFrame);
    s->pause();
    // The same call has two meanings: from a pause it continues at 15 * 800, but while playing it
    // restarts, so one more frame leaves the position at 800 instead of 17 * 800.
    s->play();  // play after pause resumes too
    h.frames(1);
    EXPECT_EQ(s->timeSamples(), 16 * kPerFrame);
    s->play();  // while playing: over from the start
    h.frames(1);
    EXPECT_EQ(s->timeSamples(), kPerFrame);
    s->stop();
    EXPECT_EQ(s->timeSamples(), 0);
    s->unPause();  // stopped is not paused
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, SeekingSetsThePositionInSamplesOrSeconds) {
    auto* s = source(makeClip(1000000));
    // Seeking works before playback has started, and the position is readable at once without
    // running a frame.
    s->setTimeSamples(500000);
    EXPECT_EQ(s->timeSamples(), 500000);
    s->setTime(1.5);
    // 1.5 s * 48000 = 72000. Playing then starts from the sought position, not from 0.
    EXPECT_EQ(s->timeSamples(), 72000);
    s->play();
    h.frames(1);
    EXPECT_EQ(s->timeSamples(), 72000 + kPerFrame);
    s->setTimeSamples(2000000);  // past the end: at the end
    EXPECT_EQ(s->timeSamples(), 1000000);
}

TEST_F(AudioSourceTest, EndOfClipStopsAtTheStartAndRaisesOnEndedOnce) {
    auto* s = source(makeClip(12 * kPerFrame));
    int ended = 0;
    const engine::Connection counting = s->onEnded.addListener([&] { ++ended; });
    s->play();
    // The clip lasts exactly 12 frames, so after 11 it still has 800 samples left.
    h.frames(11);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(s->isPlaying());
    h.frames(1);  // the sink consumes the last 800 samples at the start of this frame
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);
    // Further frames must not raise the event again for the same ending.
    h.frames(30);
    EXPECT_EQ(ended, 1);
    s->play();  // a finished clip plays again from the start
    h.frames(12);
    EXPECT_EQ(ended, 2);
}

TEST_F(AudioSourceTest, ALoopingClipNeverEnds) {
    auto* s = source(makeClip(10 * kPerFrame));
    s->setLoop(true);
    int ended = 0;
    const engine::Connection counting = s->onEnded.addListener([&] { ++ended; });
    s->play();
    h.frames(25);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(s->isPlaying());
    // 25 frames through a 10-frame clip wrap twice and leave 5.
    EXPECT_EQ(s->timeSamples(), 5 * kPerFrame);
}

TEST_F(AudioSourceTest, TwoSourcesAreMixedWithTheirVolumes) {
    auto* a = source(makeClip(48000, 48000, 0.5f));
    auto* b = source(makeClip(48000, 48000, 0.2f, 2));
    a->setVolume(0.5f);
    a->play();
    b->play();
    // Four stereo frames, mixed directly instead of through harness frames so that the output
    // values can be read.
    std::vector<float> out(8, 0.0f);
    Audio::mixer().mix(out.data(), 4, 2, 48000);
    // The mono clip reaches both channels at 0.5 * 0.5 = 0.25, and the stereo one adds 0.2 at its
    // default full volume.
    for (float v : out) EXPECT_FLOAT_EQ(v, 0.25f + 0.2f);
    b->setVolume(0);
    // Cleared so that the first result cannot show up in the second.
    std::fill(out.begin(), out.end(), 0.0f);
    Audio::mixer().mix(out.data(), 4, 2, 48000);
    for (float v : out) EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST_F(AudioSourceTest, SceneFieldsAndBoundOperations) {
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="S">
      <object name="Speaker"><AudioSource volume="0.25" loop="true" playOnAwake="true"/></object>
      <object name="Button"><AudioSource/></object>
    </scene>)"));
    auto* s = h.find("Speaker")->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->volume(), 0.25f);
    EXPECT_TRUE(s->loop());
    // playOnAwake is set, but with no clip there is nothing to start; giving the clip later does
    // not start it either, so Play is called below.
    EXPECT_FALSE(s->isPlaying());  // no clip yet
    const auto* type = engine::Registry::find("AudioSource");
    ASSERT_NE(type, nullptr);
    for (const char* op :
         {"Play", "Pause", "UnPause", "Stop", "setVolume", "setLoop", "setTime", "setTimeSamples"})
        EXPECT_NE(type->findOperation(op), nullptr) << op;
    s->setClip(engine::AssetRef<AudioClip>(makeClip(48000)));
    // Operations are called by name through the registry, as scene bindings would, with an empty
    // value for one that takes no argument.
    type->findOperation("Play")->call(s, nullptr, engine::Value{});
    EXPECT_TRUE(s->isPlaying());
    type->findOperation("setTimeSamples")->call(s, nullptr, engine::Value(1200));
    EXPECT_EQ(s->timeSamples(), 1200);
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysOnAwakeFromTheStart) {
    auto* s = source(makeClip(48000));
    // The component is already awake, so this flag matters only when it is enabled again below.
    s->playOnAwake = true;
    s->play();
    h.frames(3);
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Disabling is a stop, not a pause: the 3 frames played are forgotten and enabling begins at
    // 0.
    EXPECT_EQ(s->timeSamples(), 0);
    s->setEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    h.frames(1);
    EXPECT_EQ(s->timeSamples(), kPerFrame);
}

TEST_F(AudioSourceTest, AnUnloadedClipStopsItsSource) {
    auto clip = makeClip(48000);
    auto* s = source(clip);
    s->play();
    h.frames(2);
    // The test still owns the clip, so it is the unload and not a lost reference that empties the
    // source; one frame lets the source notice.
    clip->unload();
    h.frames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->clip());
    s->play();  // nothing to play
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DestroyedSourcesLeaveNoVoice) {
    // The mixer is shared, so the count is compared with its starting value and not with zero.
    const auto before = Audio::mixer().voiceCount();
    auto* s = source(makeClip(48000));
    s->play();
    EXPECT_EQ(Audio::mixer().voiceCount(), before + 1);
    engine::destroy(&s->object());
    // The voice is checked after a frame has run, which gives the requested destruction time to
    // take place.
    h.frames(1);
    EXPECT_EQ(Audio::mixer().voiceCount(), before);
}

}  // namespace
