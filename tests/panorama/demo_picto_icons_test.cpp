// The pictos' icons the demo generator paints into the templates archive: one
// round badge per kind, each with a pictogram of its own, a visited form with
// a tick, mipmapped sprite settings; the template of every picto kind the
// demo's picto lists use shows the badge of what it opens instead of a letter;
// and in the panorama every picto draws its badge.

#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "panorama/picto_manager.h"
#include "platform/assets/asset_archive.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/ui/image.h"

#include "demo_entry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

const std::string kContent = vestige::testing::demoContentDir();
const std::string kIconRef = "archive:pictoprefabs/icons/";

struct Rgba {
    int r, g, b, a;
};

class Icons : public ::testing::Test {
protected:
    void SetUp() override {
        archive_ = engine::AssetArchive::open(kContent + "/pictoprefabs");
        ASSERT_TRUE(archive_);
    }
    void TearDown() override {
        if (archive_) archive_->unload(true);
    }
    // The icons of the archive by name ("text", not "text_visited").
    std::map<std::string, engine::image::Image> icons(bool visited = false) {
        std::map<std::string, engine::image::Image> out;
        for (const std::string& entry : archive_->entryNames()) {
            if (entry.rfind("icons/", 0) != 0 || !entry.ends_with(".png")) continue;
            const std::string name = entry.substr(6, entry.size() - 10);
            if (name.ends_with("_visited") != visited) continue;
            auto bytes = archive_->readEntry(entry);
            EXPECT_TRUE(bytes) << entry;
            if (!bytes) continue;
            auto img = engine::image::decodePng(*bytes);
            EXPECT_TRUE(img) << entry;
            if (img) out[visited ? name.substr(0, name.size() - 8) : name] = std::move(*img);
        }
        return out;
    }
    std::string text(const std::string& entry) {
        auto bytes = archive_->readEntry(entry);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    static Rgba at(const engine::image::Image& img, int x, int y) {
        const std::uint8_t* p = &img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // The share of texels whose colour (over black) differs by more than 48
    // in a channel: 0 for the same picture.
    static double difference(const engine::image::Image& a, const engine::image::Image& b) {
        int differ = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const Rgba p = at(a, x, y), q = at(b, x, y);
                const int d = std::max({std::abs(p.r * p.a - q.r * q.a), std::abs(p.g * p.a - q.g * q.a),
                                        std::abs(p.b * p.a - q.b * q.a)}) /
                              255;
                if (d > 48) ++differ;
            }
        return double(differ) / double(a.width * a.height);
    }

    std::shared_ptr<engine::AssetArchive> archive_;
};

// Each badge: a square picture big enough for a tablet, a clear corner, an
// opaque round badge, a white pictogram on its coloured disc that is neither
// missing nor the whole disc; and no two badges alike.
TEST_F(Icons, EveryKindHasARoundBadgeWithAPictogramOfItsOwn) {
    const auto all = icons();
    ASSERT_GE(all.size(), 15u);
    for (const auto& [name, img] : all) {
        SCOPED_TRACE(name);
        ASSERT_EQ(img.width, img.height);
        EXPECT_GE(img.width, 128);
        const int s = img.width;
        EXPECT_EQ(at(img, 0, 0).a, 0) << "a clear corner";
        EXPECT_EQ(at(img, s / 2, s / 20 + s / 30).a, 255) << "the white rim";
        int white = 0, disc = 0, inside = 0;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                const double dx = (x + 0.5) / s - 0.5, dy = (y + 0.5) / s - 0.5;
                if (dx * dx + dy * dy > 0.3 * 0.3) continue;
                ++inside;
                const Rgba p = at(img, x, y);
                EXPECT_EQ(p.a, 255);
                if (p.r > 225 && p.g > 225 && p.b > 225)
                    ++white;
                else if (std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 40)
                    ++disc;
            }
        EXPECT_GT(white, inside / 20) << "a pictogram on the disc";
        EXPECT_GT(disc, inside / 4) << "the disc of the kind's colour shows round it";
    }
    for (auto a = all.begin(); a != all.end(); ++a)
        for (auto b = std::next(a); b != all.end(); ++b)
            if (a->second.width == b->second.width) {
                EXPECT_GT(difference(a->second, b->second), 0.03)
                    << a->first << " and " << b->first << " look alike";
            }
}

// The visited form is the same badge with a tick at its top right, and both
// are sampled with mipmaps.
TEST_F(Icons, TheVisitedFormAddsATickAtTheTopRightAndBothAreMipmapped) {
    const auto plain = icons(), visited = icons(true);
    ASSERT_EQ(plain.size(), visited.size());
    for (const auto& [name, img] : plain) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(visited.count(name));
        const engine::image::Image& v = visited.at(name);
        ASSERT_EQ(v.width, img.width);
        const int s = img.width;
        int changed = 0, elsewhere = 0;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                const Rgba p = at(img, x, y), q = at(v, x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a) <
                    24)
                    continue;
                // Rows are bottom first: the top right is high y, high x.
                if (x > s * 0.6 && y > s * 0.6)
                    ++changed;
                else
                    ++elsewhere;
            }
        EXPECT_GT(changed, s * s / 50) << "the tick";
        EXPECT_EQ(elsewhere, 0);
        for (const std::string& stem : {name, name + "_visited"}) {
            auto sprite = archive_->loadAsset<engine::Sprite>("icons/" + stem + ".png");
            ASSERT_TRUE(sprite && sprite->texture()) << stem;
            EXPECT_EQ(sprite->texture()->filterMode, engine::FilterMode::Trilinear) << stem;
        }
    }
}

// Every picto element of the demo's picto lists has its template, and the
// template shows the badge of what it opens, not a letter.
TEST_F(Icons, EveryPictoKindOfTheDemoShowsTheBadgeOfWhatItOpens) {
    const std::map<std::string, std::string> badge = {
        {"Text", "text"},
        {"Image", "image"},
        {"Diapo", "slideshow"},
        {"Audio", "audio"},
        {"QuizzPhoto", "quiz_photo"},
        {"QuizzTexte", "quiz_text"},
        {"Cadenas", "lock"},
        {"POI", "poi"},
        {"Siege", "siege"},
        {"Objet", "model"},
        {"Vuforia", "ar"},
        {"SuperPastille", "super_pastille"},
        {"Tag", "tag"},
        {"Jeux", "game"},
    };
    std::set<std::string> used;
    for (const auto& e : std::filesystem::recursive_directory_iterator(kContent)) {
        const std::string file = e.path().filename().string();
        if (file != "pictos.xml" && file != "Maquette.xml") continue;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(e.path().c_str())) << e.path();
        for (const pugi::xpath_node& n : doc.select_nodes("/*/descendant::*[not(self::groupe)]"))
            if (n.node().parent().parent().type() == pugi::node_document ||
                std::string(n.node().parent().name()) == "groupe")
                used.insert(n.node().name());
    }
    used.erase("assetbundle");  // Maquette.xml's archive, not a picto
    used.erase("nom");          // Maquette.xml's name in the menu, not a picto
    ASSERT_GE(used.size(), 10u);
    const auto all = icons();
    std::map<std::string, std::string> templates;
    for (const std::string& kind : used) templates["picto" + kind] = kind;
    templates["PictoCartel"] = "";  // the image panel's labels
    for (const auto& [name, kind] : templates) {
        SCOPED_TRACE(name);
        const std::string xml = text(name + ".prefab");
        ASSERT_FALSE(xml.empty()) << "no template";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        const pugi::xml_node root = doc.select_node("//object").node();
        const std::string sprite = root.child("Image").attribute("sprite").value();
        ASSERT_EQ(sprite.rfind(kIconRef, 0), 0u) << sprite;
        const std::string icon = sprite.substr(kIconRef.size(), sprite.size() - kIconRef.size() - 4);
        EXPECT_TRUE(all.count(icon)) << icon;
        EXPECT_EQ(icon, kind.empty() ? "label" : badge.at(kind));
        EXPECT_FALSE(doc.select_node("//Text")) << "a letter for a picture";
        EXPECT_TRUE(root.child("Image").attribute("color").empty()) << "the badge is not tinted";
    }
}

// Entering the gatehouse: every picto on the panorama draws its kind's badge,
// loaded from the templates archive, and a text whose medium was seen shows
// the tick.
TEST(DemoPictoBadges, ThePanoramaPictosDrawTheirBadges) {
    const panotest::DemoEntryGuide guide;
    engine::testing::Harness& h = *guide.harness;
    guide.store->AddTag("media_1_visited");  // the gate's text, read on an earlier visit
    guide.flow->loadScene(1);
    h.frames(4);

    ASSERT_FALSE(Kovra::PictoManager::pictos.empty());
    std::set<std::string> shown;
    for (const auto& picto : Kovra::PictoManager::pictos) {
        if (!picto) continue;
        const engine::SceneObject& o = picto->object();
        const engine::Image* image = o.getComponent<engine::Image>();
        ASSERT_TRUE(image) << o.path();
        ASSERT_TRUE(image->sprite) << o.path() << ": no badge";
        const engine::Texture* texture = image->sprite->texture();
        ASSERT_TRUE(texture) << o.path();
        EXPECT_EQ(texture->filterMode, engine::FilterMode::Trilinear) << o.path();
        shown.insert(o.name + " " + image->sprite->name());
    }
    EXPECT_TRUE(shown.count("pictoText text_visited")) << "the text already read";
    EXPECT_TRUE(shown.count("pictoAudio audio"));
    EXPECT_TRUE(shown.count("pictoPOI poi"));
    EXPECT_FALSE(h.logged("Asset reference"));

    engine::Assets::unloadEverything();
}

}  // namespace
