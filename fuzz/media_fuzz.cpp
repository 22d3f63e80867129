// Feeds arbitrary siege documents to the siege sequence: the sequence starts,
// then each item's video is played to its end, which moves the sequence on,
// until the key "siege" is gone or twenty items have passed. The videos are
// the recording backend's (a file of the content folder that exists opens and
// plays for 50 ms of frame time), so the document's names reach the player's
// path check and the subtitle reader. Nothing here may crash or hang.
#include "core/tag_manager.h"
#include "media/register_media_types.h"
#include "media/siege_manager.h"
#include "media/video_player_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/video/video_player.h"
#include "fuzz_content_dir.h"
#include "read_result_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

// Two videos with French subtitles, one with a file that is not SubRip.
const fs::path& content() {
    static const fs::path dir = [] {
        fs::path d = fuzzing::contentDir("media");
        writeFile(d / "video/siege1.mp4", "headless");
        writeFile(d / "video/siege2.mp4", "headless");
        writeFile(d / "video/siege1_FR.srt", "1\n00:00:00,010 --> 00:00:00,040\nLe camp\n");
        writeFile(d / "video/siege2_FR.srt", "WEBVTT\n\n00:00.010 --> 00:00.040\nL'assaut\n");
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::log::setConsole(false);
        registerMediaTypes();
        engine::RecordingVideoBackend::setDuration(".mp4", 50);
        return true;
    }();
    (void)ready;
    const std::string_view document(reinterpret_cast<const char*>(data), size);
    writeFile(content() / "POI1/siege.xml", document);
    engine::Settings::set("content_dir", content().string());
    {
        engine::Engine engine;
        auto* store = engine::SceneObject::create("Tags")->addComponent<Kovra::TagManager>();
        engine::SceneObject* panel = engine::SceneObject::create("VideoPanel");
        panel->addComponent<engine::VideoPlayer>();
        panel->addComponent<VideoPlayerManager>();
        auto* siege = engine::SceneObject::create("Siege")->addComponent<SiegeManager>();
        siege->xmlPath = "POI1/siege.xml";
        engine.frame(1.0f / 60);
        store->AddTag("siege", "siege");
        siege->init();
        for (int item = 0; item < 20 && store->tagDictionary().ContainsKey("siege"); ++item) {
            const std::int32_t step = siege->currentSiegeStep;
            siege->playVideo();
            fuzzing::checkReadResult(siege->lastRead, document);
            for (int f = 0; f < 6; ++f) engine.frame(1.0f / 60);
            // An item without a video that plays would wait for the visitor.
            if (siege->currentSiegeStep == step && store->tagDictionary().ContainsKey("siege"))
                siege->nextPicture();
        }
    }
    engine::RunState::reset();
    return 0;
}
