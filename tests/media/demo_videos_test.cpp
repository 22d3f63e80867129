// The demo site's videos: every video its scenes and siege documents name is
// made by the generator as an MP4 with SubRip subtitles in the three visit
// languages, which the engine's reader takes.
#include "platform/video/subtitles.h"
#include "platform/video/video_clip.h"
#include "demo_content.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Gathers the video names from the demo site's XML documents, then checks that each has an MP4 and
// subtitles in French, English and German. Names come from the player elements of all documents
// and from the siege documents' own list, and a set makes a shared name count once.
const std::string kContent = vestige::testing::demoContentDir();

TEST(DemoVideos, EveryVideoNamedHasItsFileAndItsSubtitlesInEachLanguage) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(kContent)) {
        if (e.path().extension() != ".xml") continue;
        pugi::xml_document doc;
        // A document that does not parse is passed over here; the names required after the loop
        // guard against an empty harvest.
        if (!doc.load_file(e.path().c_str())) continue;
        for (const pugi::xpath_node& n : doc.select_nodes("//playerVideo[@videoName]"))
            names.insert(n.node().attribute("videoName").value());
        // "Video" elements count as names just where the root is "siege", and there the name is
        // the element's text.
        if (doc.document_element().name() == std::string("siege"))
            for (const pugi::xpath_node& n : doc.select_nodes("//Video")) names.insert(n.node().text().get());
    }
    ASSERT_TRUE(names.count("porte_film")) << "the film of the video panel";
    ASSERT_TRUE(names.count("siege1") && names.count("siege2")) << "the siege sequence's videos";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string video = vestige::testing::readFile(kContent + "/video/" + name + ".mp4");
        ASSERT_GT(video.size(), 1000u);
        EXPECT_TRUE(engine::VideoClip::looksLikeVideo(
            std::span(reinterpret_cast<const std::uint8_t*>(video.data()), video.size())));
        for (const char* language : {"FR", "EN", "DE"}) {
            SCOPED_TRACE(language);
            // Receives the reader's reason, shown when a subtitle file is refused.
            std::string why;
            const auto subtitles = engine::Subtitles::parse(
                vestige::testing::readFile(kContent + "/video/" + name + "_" + language + ".srt"), &why);
            ASSERT_TRUE(subtitles) << why;
            EXPECT_FALSE(subtitles->cues().empty());
        }
    }
}

}  // namespace
