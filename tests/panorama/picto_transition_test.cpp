/*
 * Taps the period picto and compares two results: the "epoque" tag, which changes at once, and the
 * sky, which follows over the next seconds. The fixture's load() builds a sky of flat-coloured
 * faces, hands its textures to Switch360 and shows period 1 before any tap. The tests then
 * alternate tap() and simulated time, and shown() reads the period back from the colour in the
 * slot the blend favours. That decoding relies on the colour scheme faceJpeg() writes with.
 */
#include "panorama_test_support.h"

#include "core/tag_object.h"
#include "core/xml_refresher.h"
#include "panorama/picto_transition.h"
#include "platform/assets/asset_archive.h"
#include "platform/assets/texture.h"
#include "platform/ui/pointer_events.h"

#include <string>
#include <vector>

using Kovra::PictoTransition;
using Kovra::Switch360;

namespace {

// An XML-bound object on the refresher's list: the transition must not rebuild it.
class Rebuilt : public Kovra::TAGObject {
public:
    // Must stay 0: the object is put on the refresher's list, so any refresh set off by the
    // transition would be counted here.
    int refreshes = 0;
    void Refresh() override { ++refreshes; }
};

class Transition : public panotest::PanoramaScene {
protected:
    void load(int periods) {
        writeFaceArchive("poi_1", 1, periods);
        ASSERT_TRUE(loadPanoramaScene(R"(<object name="Transition"><PictoTransition/></object>)"));
        // Set by hand, as load() writes no Pano.xml for this scene. It tells the picto where the
        // last period is and so where to turn back.
        Data360Manager::instance->epoqueCount = periods;
        h().frames(1);  // the blender takes the camera's sky
        auto archive = engine::AssetArchive::openFromContent("poi_1");
        ASSERT_TRUE(archive);
        // The cubemap list is filled before updatePano(1), which needs the faces to put period 1
        // into the sky.
        for (auto& t : archive->loadAllAssets<engine::Texture>()) Switch360::instance->cubemaps.push_back(t);
        Switch360::instance->updatePano(1);
        picto_ = h().find("Transition")->getComponent<PictoTransition>();
        rebuilt_ = engine::SceneObject::create("PictoManager")->addComponent<Rebuilt>();
        Kovra::XMLRefresher::instance->xmlToRefresh.push_back(rebuilt_);
    }
    void tap() {
        engine::PointerEvent e;
        picto_->onTap(e);
    }
    // Reads the digit of a tag such as "epoque2": 7 characters, with the number at index 6. A
    // missing tag or a number of two digits has another length and gives -1.
    int tagged() const {
        const std::string e = Kovra::TagManager::instance->GetTag("epoque");
        return e.size() == 7 ? e[6] - '0' : -1;
    }
    float blend() const { return sky()->getFloat(Switch360::kBlendProperty); }
    // The period in the slot set that the blend shows (set 1 at 0, set 2 at 1).
    int shown() const {
        // slotOf() gives "period.face", so the first character is the period. Period 3 is stored
        // as 3/4 of full red, 191 of 255, and 191/255 * 4 = 2.996 rounds back to 3, which leaves
        // room for JPEG loss. A blend of exactly 0.5 counts as set 2.
        const std::string slot = slotOf(*sky(), blend() < 0.5f ? "_FrontTex1" : "_FrontTex2");
        return slot.empty() ? -1 : slot[0] - '0';
    }

    PictoTransition* picto_ = nullptr;
    Rebuilt* rebuilt_ = nullptr;
};

}  // namespace

// From period 1 the taps climb to 3, turn, come down to 1 and turn again: 2, 3, 2, 1, 2, 3. Six
// taps cover both turning points. The tag is read right after the tap and the sky after four
// seconds, long enough for the blend to end.
TEST_F(Transition, ThreePeriodsGoUpToTheLastAndBackDown) {
    load(3);
    std::vector<int> tags, periods;
    for (int i = 0; i < 6; ++i) {
        tap();
        tags.push_back(tagged());
        h().seconds(4);
        periods.push_back(shown());
    }
    EXPECT_EQ(tags, (std::vector<int>{2, 3, 2, 1, 2, 3}));
    EXPECT_EQ(periods, tags) << "the sky ends on the period the tag names";
    EXPECT_TRUE(h().logged("click on pictoJeux"));
    EXPECT_EQ(rebuilt_->refreshes, 0) << "the transition changes the tag only";
}

// With two periods every step ends at a turning point, so the direction flips at each tap.
TEST_F(Transition, TwoPeriodsAlternate) {
    load(2);
    std::vector<int> tags, periods;
    for (int i = 0; i < 4; ++i) {
        tap();
        tags.push_back(tagged());
        h().seconds(4);
        periods.push_back(shown());
    }
    EXPECT_EQ(tags, (std::vector<int>{2, 1, 2, 1}));
    EXPECT_EQ(periods, tags);
}

TEST_F(Transition, EveryStepBlendsBetweenItsTwoPeriods) {
    load(3);
    // Up 1 → 2 → 3, then down 3 → 2: each blend starts on the period shown and
    // passes through a mix of the two.
    const std::vector<std::pair<int, int>> steps = {{1, 2}, {2, 3}, {3, 2}};
    for (auto [from, to] : steps) {
        SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
        tap();
        // No frame has run since the tap, so the sky must still show the old period; a jump here
        // would be visible as a flash.
        EXPECT_EQ(shown(), from);
        // 0.6 seconds lands inside the blend, and the bounds rule out one that has not begun or is
        // already over.
        h().seconds(0.6f);
        EXPECT_GT(blend(), 0.05f);
        EXPECT_LT(blend(), 0.95f);
        // Which slot set holds the old period depends on the step, so the two slots are compared
        // as an unordered pair: for 3 to 2 the smaller must be 2 and the larger 3.
        const std::string a = slotOf(*sky(), "_FrontTex1"), b = slotOf(*sky(), "_FrontTex2");
        EXPECT_EQ(std::min(a[0], b[0]) - '0', std::min(from, to));
        EXPECT_EQ(std::max(a[0], b[0]) - '0', std::max(from, to));
        h().seconds(4);
        EXPECT_EQ(shown(), to);
    }
    EXPECT_TRUE(h().logged("blend is "));
}
