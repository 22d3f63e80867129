// The audio player's loader: a commentary's clip from its archive in the
// content folder's "audio" folder, the archive of the clip before released with
// that clip, and a missing archive or clip as one line naming the file, after
// which the loader keeps working.
#include "core/data360_manager.h"
#include "media/audio_player_manager.h"
#include "media/register_media_types.h"
#include "platform/assets/assets.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "content_harness.h"
#include "log_lines.h"
#include "temp_dir.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class AudioLoading : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = vestige::testing::contentHarness(dir_.path());
        registerMediaTypes();
        player_ = engine::SceneObject::create("AudioPlayer")->addComponent<AudioPlayerManager>();
    }
    void TearDown() override {
        harness_.reset();
        engine::Assets::unloadEverything();
    }
    // The archive "audio/" + archive holding one sound entry.
    void writeAudio(const std::string& archive, const std::string& entry) {
        ASSERT_TRUE(engine::assets::writeArchive(dir_.file("audio/" + archive),
                                                 {{entry, vestige::testing::wavBytes()}}));
    }
    static std::vector<std::string> errors() {
        return vestige::testing::loggedAtLeast(engine::log::Level::Error);
    }

    vestige::testing::TempDir dir_;
    std::unique_ptr<engine::testing::Harness> harness_;
    AudioPlayerManager* player_ = nullptr;
};

TEST_F(AudioLoading, TheFirstPlayerServesAndTheClipComesFromItsArchiveInTheAudioFolder) {
    EXPECT_EQ(AudioPlayerManager::instance.get(), player_);
    auto* second = engine::SceneObject::create("Other")->addComponent<AudioPlayerManager>();
    EXPECT_EQ(AudioPlayerManager::instance.get(), player_) << "the first one stays";
    (void)second;

    EXPECT_EQ(player_->debug, "nothing");
    writeAudio("porte", "porte.wav");
    const engine::AssetRef<engine::AudioClip> clip = player_->getAudioFromArchive("porte");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "porte");
    EXPECT_EQ(clip->samples(), 4800);
    ASSERT_TRUE(player_->currentAudio);
    EXPECT_EQ(player_->debug, "audio is read");
    ASSERT_EQ(Data360Manager::AssetToUnload.size(), 1u);
    EXPECT_EQ(Data360Manager::AssetToUnload[0].get(), player_->currentAudio.get())
        << "released at the next scene load";
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(AudioLoading, TheNextClipReleasesTheArchiveOfTheOneBeforeWithItsClip) {
    writeAudio("porte", "porte.wav");
    writeAudio("tour", "tour.wav");
    const auto first = player_->getAudioFromArchive("porte");
    const auto firstArchive = player_->currentAudio;
    const auto second = player_->getAudioFromArchive("tour");
    EXPECT_FALSE(first) << "unloaded with its archive";
    EXPECT_FALSE(firstArchive);
    EXPECT_TRUE(second);

    // The same commentary again is the same open archive: it must not be
    // unloaded under the clip it has just given.
    const auto again = player_->getAudioFromArchive("tour");
    EXPECT_TRUE(again);
    EXPECT_TRUE(second);
    EXPECT_TRUE(player_->currentAudio);
    EXPECT_EQ(Data360Manager::AssetToUnload.size(), 2u) << "each archive listed once";
}

TEST_F(AudioLoading, AMissingArchiveOrClipIsOneLineNamingTheFileAndTheLoaderGoesOn) {
    writeAudio("muet", "autre.wav");
    writeAudio("porte", "porte.wav");
    struct Case {
        std::string name;
        std::string line;  // the one error line, in part
    };
    const std::vector<Case> cases = {
        {"absent", "audio/absent"},
        {"muet", "has no audio clip named 'muet'"},
        {"../POI1/porte", "../POI1/porte"},
        {"", "the audio archive's name is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(player_->getAudioFromArchive("porte"));
        engine::log::clearCapture();
        EXPECT_FALSE(player_->getAudioFromArchive(c.name));
        EXPECT_EQ(player_->debug, "audio is read");
        const std::vector<std::string> lines = errors();
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        // The loader is not left broken: the next commentary loads.
        EXPECT_TRUE(player_->getAudioFromArchive("porte"));
    }
}

}  // namespace
