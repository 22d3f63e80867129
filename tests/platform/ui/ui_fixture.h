#pragma once
// Shared set-up of the UI tests: a headless engine at 1920x1080 with the UI
// types registered and scripted taps aimed by the UI library.

#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/rect_transform_utility.h"

#include <gtest/gtest.h>

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        engine::registerUiTypes();
        engine::testing::Harness::screenPointOf() = [](engine::SceneObject& o) {
            return engine::ui::screenCenterOf(o);
        };
    }
    ~UiTest() override { engine::testing::Harness::screenPointOf() = nullptr; }

    // Loads a scene, checks that it loaded without a single error line and
    // runs one frame (layout settles at the end of each frame).
    void load(const std::string& xml) {
        ASSERT_TRUE(h.loadSceneText(xml));
        h.frames(1);
        for (const auto& line : h.log()) EXPECT_NE(line.level, engine::log::Level::Error) << line.text;
    }
    template <class T>
    T* get(const std::string& path) {
        engine::SceneObject* o = h.find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<T>() : nullptr;
    }

    engine::testing::Harness h;
};

}  // namespace uitest
