// Real sound through the engine: an MP3 made with ffmpeg, read from an asset
// archive through mpg123, played by an AudioSource on SDL's output. Its
// position and its end follow the samples the device has taken, not the frame
// clock; a corrupt MP3 is one line naming the file.
#include "ffmpeg_clip.h"
#include "platform/assets/asset_archive.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/register_audio_types.h"
#include "platform/audio/sdl_audio_output.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using engine::AudioClip;
using engine::AudioSource;
using engine::audio::Audio;
using engine::testing::Harness;

namespace {

class AudioPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerAudioTypes();
        ASSERT_TRUE(
            vestige::testing::runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.6", "-ac", "1",
                                         "-ar", "44100", "-c:a", "libmp3lame", "-b:a", "64k"},
                                        dir.file("speech.mp3")));
        std::string broken = "ID3\x03";
        broken.append(6, '\0');
        for (int i = 0; i < 3000; ++i) broken += static_cast<char>((i * 131 + 7) & 0x7F);
        const auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
        ASSERT_TRUE(engine::assets::writeArchive(
            dir.file("audio"), {{"speech.mp3", bytes(vestige::testing::readFile(dir.file("speech.mp3")))},
                                {"broken.mp3", bytes(broken)}}));
        archive = engine::AssetArchive::open(dir.file("audio"));
        ASSERT_TRUE(archive);
    }
    void TearDown() override {
        Audio::setOutput(nullptr);
        archive.reset();
        engine::Assets::unloadEverything();
    }

    vestige::testing::TempDir dir;
    Harness h;
    std::shared_ptr<engine::AssetArchive> archive;
};

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

TEST_F(AudioPlayback, AnMp3OnTheSoundDeviceFollowsTheDeviceClockAndEndsOnce) {
    auto clip = archive->loadAsset<AudioClip>("speech");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_NEAR(clip->length(), 0.6, 0.06);
    // SDL's dummy driver takes blocks in real time, as a sound card does.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::setOutput(engine::audio::SdlAudioOutput::open());
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(dynamic_cast<engine::audio::SdlAudioOutput*>(&Audio::output()), nullptr);

    auto* s = engine::SceneObject::create("Speaker")->addComponent<AudioSource>();
    s->setClip(engine::AssetRef<AudioClip>(clip));
    int ended = 0;
    const engine::Connection counting = s->onEnded.addListener([&] { ++ended; });
    const auto started = std::chrono::steady_clock::now();
    s->play();
    h.frames(120);  // two seconds of frame time, in far less than the clip lasts
    const double wall = secondsSince(started);
    if (wall < 0.4) {
        EXPECT_TRUE(s->isPlaying()) << "the frame clock does not play the clip";
        EXPECT_EQ(ended, 0);
        // At most what the device took: the time so far and one block ahead.
        EXPECT_LE(s->time(), wall + 1024.0 / Audio::output().sampleRate() + 0.01);
    }
    while (ended == 0 && secondsSince(started) < 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        h.frames(1);
    }
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(secondsSince(started), clip->length(), 0.2) << "the end comes when the device has played it";
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    h.frames(10);
    EXPECT_EQ(ended, 1);
}

TEST_F(AudioPlayback, ACorruptMp3IsOneLineNamingTheFile) {
    h.clearLog();
    EXPECT_FALSE(archive->loadAsset<AudioClip>("broken"));
    EXPECT_EQ(
        h.countLogged("assets: Cannot load audio clip 'broken.mp3' from asset archive audio: no MP3 frames"),
        1);
    EXPECT_EQ(h.log().size(), 1u);
    EXPECT_TRUE(archive->loadAsset<AudioClip>("speech")) << "the archive serves its other clips";
}

}  // namespace
