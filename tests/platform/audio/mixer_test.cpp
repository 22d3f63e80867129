/*
 * Tests the mixer's arithmetic and voice state directly, without sources or a scene. A voice is
 * created, given a sound, and played; each mix call then writes a block of interleaved output and
 * moves every playing voice forward. Positions and endings therefore change only as blocks are
 * mixed, which a ClockedSink does from elapsed time. The last test mixes on a second thread while
 * voices are made and destroyed.
 */
#include "platform/assets/audio_clip.h"
#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using engine::audio::ClockedSink;
using engine::audio::Mixer;
using engine::audio::Sound;

namespace {

// The samples are shared and const, so a voice can hold them without copying and nobody can alter
// them while they are mixed.
Sound sound(std::vector<float> samples, int channels = 1, int rate = 48000) {
    return {std::make_shared<const std::vector<float>>(std::move(samples)), channels, rate};
}

// `frames` frames of `channels` channels, mixed once from silence.
std::vector<float> mixBlock(Mixer& m, int frames, int channels = 2, int rate = 48000) {
    std::vector<float> out(static_cast<std::size_t>(frames * channels), 0.0f);
    m.mix(out.data(), frames, channels, rate);
    return out;
}

TEST(Mixer, TwoVoicesAddSampleBySample) {
    Mixer m;
    const auto a = m.createVoice();
    const auto b = m.createVoice();
    m.setSound(a, sound({0.25f, -0.5f, 0.125f}));                     // mono: both channels
    m.setSound(b, sound({0.1f, 0.2f, -0.1f, -0.2f, 0.3f, 0.4f}, 2));  // stereo
    m.setVolume(b, 0.5f);
    m.play(a);
    m.play(b);
    const auto out = mixBlock(m, 4);
    // In the second frame the mono voice gives -0.5 to both channels and the stereo one -0.1 and
    // -0.2 at half volume, so -0.55 and -0.6. Both sounds have three frames, so the fourth is
    // silent.
    const std::vector<float> want = {
        0.25f + 0.05f, 0.25f + 0.1f, -0.5f - 0.05f, -0.5f - 0.1f, 0.125f + 0.15f, 0.125f + 0.2f, 0, 0};
    ASSERT_EQ(out.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(out[i], want[i]) << "sample " << i;
}

TEST(Mixer, VolumeScalesAndTheSumStaysWithinRange) {
    struct Case {
        float volume;
        float sample;
        int voices;
        float want;
    };
    // Volume is limited to 0..1 and NaN counts as 0. Clipping applies to the sum: two voices of
    // 0.8 make 1.6, which becomes 1.
    const std::vector<Case> cases = {
        {1.0f, 0.5f, 1, 0.5f},  {0.5f, 0.5f, 1, 0.25f},
        {0.0f, 0.5f, 1, 0.0f},  {2.0f, 0.5f, 1, 0.5f},  // above 1 is taken as 1
        {-1.0f, 0.5f, 1, 0.0f}, {NAN, 0.5f, 1, 0.0f},
        {1.0f, 0.8f, 2, 1.0f},  {1.0f, -0.8f, 2, -1.0f},  // clipped, not wrapped
    };
    for (const auto& c : cases) {
        Mixer m;
        for (int i = 0; i < c.voices; ++i) {
            const auto v = m.createVoice();
            m.setSound(v, sound({c.sample, c.sample}));
            m.setVolume(v, c.volume);
            m.play(v);
        }
        const auto out = mixBlock(m, 1, 1);
        EXPECT_FLOAT_EQ(out[0], c.want) << "volume " << c.volume << " x" << c.voices;
    }
}

TEST(Mixer, MasterVolumeScalesTheSumBeforeItIsClipped) {
    struct Case {
        float master;
        float want;  // two voices of 0.8
    };
    // The order shows at master 0.5: 1.6 * 0.5 = 0.8, whereas clipping first would give 0.5. A
    // master of 3 or NaN still gives 1, so unlike a voice's volume, a NaN master does not silence
    // the output.
    for (const Case& c : std::vector<Case>{{1, 1}, {0.5f, 0.8f}, {0.25f, 0.4f}, {0, 0}, {3, 1}, {NAN, 1}}) {
        Mixer m;
        for (int i = 0; i < 2; ++i) {
            const auto v = m.createVoice();
            m.setSound(v, sound({0.8f, 0.8f}));
            m.play(v);
        }
        m.setMasterVolume(c.master);
        EXPECT_FLOAT_EQ(mixBlock(m, 1, 1)[0], c.want) << c.master;
    }
}

TEST(Mixer, PositionCountsConsumedFramesAndPauseHoldsIt) {
    Mixer m;
    const auto v = m.createVoice();
    std::vector<float> ramp(1000);
    // Each sample encodes its own index, so an output value tells which frame was read: 0.3 is
    // frame 300.
    for (int i = 0; i < 1000; ++i) ramp[i] = i / 1000.0f;
    m.setSound(v, sound(ramp));
    m.play(v);
    mixBlock(m, 300);
    EXPECT_EQ(m.position(v), 300);
    m.pause(v);
    // Blocks keep being mixed during the pause, so an unchanged position shows that the voice
    // itself held still.
    mixBlock(m, 300);
    EXPECT_EQ(m.position(v), 300);
    EXPECT_FALSE(m.playing(v));
    m.play(v);  // resumes where it was: the next sample is frame 300
    EXPECT_FLOAT_EQ(mixBlock(m, 1, 1)[0], 0.3f);
    // The end position, 1000, is one past the last sample and is allowed; negative positions
    // become 0.
    m.setPosition(v, 5000);  // clamped to the end
    EXPECT_EQ(m.position(v), 1000);
    m.setPosition(v, -5);
    EXPECT_EQ(m.position(v), 0);
}

TEST(Mixer, RunningOffTheEndStopsAtTheStartAndCountsOneEnding) {
    Mixer m;
    const auto v = m.createVoice();
    m.setSound(v, sound(std::vector<float>(100, 0.5f)));
    m.play(v);
    // Reaching the end exactly counts as an ending in this same block, not at the start of the
    // next one.
    auto out = mixBlock(m, 100, 1);  // exactly the whole sound
    EXPECT_EQ(m.endings(v), 1u);
    EXPECT_FALSE(m.playing(v));
    EXPECT_EQ(m.position(v), 0);
    EXPECT_FLOAT_EQ(out[99], 0.5f);
    m.play(v);
    // Playing again starts at 0, so sample 99 is the last of the sound. The 50 samples after it
    // stay silent because the voice does not loop.
    out = mixBlock(m, 150, 1);  // the end inside a block: silence after it
    EXPECT_EQ(m.endings(v), 2u);
    EXPECT_FLOAT_EQ(out[99], 0.5f);
    EXPECT_FLOAT_EQ(out[100], 0.0f);
}

TEST(Mixer, LoopingWrapsWithoutEnding) {
    Mixer m;
    const auto v = m.createVoice();
    m.setSound(v, sound({0.1f, 0.2f, 0.3f}));
    m.setLoop(v, true);
    m.play(v);
    // Seven frames of a three-frame sound wrap twice inside one block and leave the position at 7
    // - 6 = 1.
    const auto out = mixBlock(m, 7, 1);
    const std::vector<float> want = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(out[i], want[i]) << i;
    EXPECT_EQ(m.endings(v), 0u);
    EXPECT_TRUE(m.playing(v));
    EXPECT_EQ(m.position(v), 1);
}

TEST(Mixer, OtherRatesAreResampledAndPositionsStayInTheSoundsSamples) {
    Mixer m;
    const auto v = m.createVoice();
    // At 24 kHz each output frame moves half a sound frame, so values between samples are
    // interpolated linearly: halfway from 0 to 1 is 0.5.
    m.setSound(v, sound({0.0f, 1.0f, 0.0f, -1.0f}, 1, 24000));
    m.play(v);
    const auto out = mixBlock(m, 4, 1, 48000);  // two output frames per sound frame
    const std::vector<float> want = {0.0f, 0.5f, 1.0f, 0.5f};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(out[i], want[i]) << i;
    // Four output frames at 48 kHz used up two frames of the sound.
    EXPECT_EQ(m.position(v), 2);
}

TEST(Mixer, MonoOutputTakesTheAverageOfTheChannels) {
    Mixer m;
    const auto v = m.createVoice();
    m.setSound(v, sound({0.2f, 0.6f}, 2));
    m.play(v);
    // (0.2 + 0.6) / 2 = 0.4; adding the channels would give 0.8.
    EXPECT_FLOAT_EQ(mixBlock(m, 1, 1)[0], 0.4f);
}

TEST(Mixer, AVoiceWithoutSamplesDoesNotPlay) {
    Mixer m;
    const auto v = m.createVoice();
    m.play(v);
    EXPECT_FALSE(m.playing(v));
    // An empty sound is treated like none at all, so play leaves the voice stopped.
    m.setSound(v, sound({}));
    m.play(v);
    EXPECT_FALSE(m.playing(v));
    m.destroyVoice(v);
    m.play(v);  // a stale id does nothing
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(ClockedSink, ConsumesWhatTheFrameTimeSpansWithoutDrift) {
    Mixer m;
    ClockedSink sink(m, 48000, 2);
    const auto v = m.createVoice();
    m.setSound(v, sound(std::vector<float>(480000, 0.1f)));
    m.play(v);
    // 600 steps of 1/60 s are 10 s, or 480000 frames at 48 kHz. The float step is not exactly
    // 1/60, and its error must not add up to a frame gained or lost.
    for (int i = 0; i < 600; ++i) sink.advance(1.0f / 60.0f);  // the harness's float frame time
    EXPECT_EQ(sink.consumed(), 480000);
    // The sound is as long as the time consumed, so it ends exactly once, on the last step.
    EXPECT_EQ(m.endings(v), 1u);
    // Negative and NaN times consume nothing, and must not upset the total already counted.
    sink.advance(-1);
    sink.advance(NAN);
    EXPECT_EQ(sink.consumed(), 480000);
    ClockedSink odd(m, 44100, 1);
    for (int i = 0; i < 60; ++i) odd.advance(1.0 / 60);
    // 44100 / 60 = 735 frames a step, and 60 steps give exactly one second.
    EXPECT_EQ(odd.consumed(), 44100);
}

// The samples of a clip stay valid for a voice that the output thread is still
// mixing when the clip is unloaded and its last owner lets go.
TEST(Mixer, UnloadingAClipWhileItPlaysOnAnotherThreadIsSafe) {
    Mixer m;
    std::atomic<bool> done{false};
    std::thread output([&] {
        std::vector<float> block(256 * 2);
        while (!done) {
            // The block is reused, so each round starts from silence, as mixBlock does with a new
            // buffer.
            std::fill(block.begin(), block.end(), 0.0f);
            m.mix(block.data(), 256, 2, 48000);
        }
    });
    for (int i = 0; i < 200; ++i) {
        auto clip = std::make_shared<engine::AudioClip>("c", std::vector<float>(4096, 0.25f), 1, 48000);
        const auto v = m.createVoice();
        // The voice gets the shared sample data, not the clip, so the samples keep an owner after
        // the clip is gone. Looping keeps the voice reading them until it is destroyed.
        m.setSound(v, {clip->sharedData(), clip->channels(), clip->frequency()});
        m.setLoop(v, true);
        m.play(v);
        std::this_thread::yield();
        // Both ways of letting go are exercised while the voice may be in the middle of a mix; the
        // yields around them give the output thread chances to run there.
        clip->unload();
        clip.reset();
        std::this_thread::yield();
        m.destroyVoice(v);
    }
    // Set before the join, since the output thread loops until it sees the flag and the join would
    // otherwise never return.
    done = true;
    output.join();
    EXPECT_EQ(m.voiceCount(), 0u);
}

}  // namespace
