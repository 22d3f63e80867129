#pragma once
// Shared set-up of the core's tests: a headless engine with the core's types
// registered, fresh shared statics, and a small watcher component that records
// its refreshes.

#include "core/animator_with_trigger.h"
#include "core/change_ui_look.h"
#include "core/data360_manager.h"
#include "core/register_core_types.h"
#include "core/tag_manager.h"
#include "core/tag_object.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace coretest {

// A tag object that watches a fixed list and logs "name" on every refresh.
class Watcher : public Kovra::TAGObject {
public:
    std::string label;
    std::vector<std::string>* journal = nullptr;
    std::function<void()> onRefresh;
    int refreshes = 0;

    void watch(std::vector<std::string> strings) {
        m_tags = std::move(strings);
        registerRefresh();
    }
    void Refresh() override {
        ++refreshes;
        if (journal) journal->push_back(label);
        if (onRefresh) onRefresh();
    }
};

// Records what the store hands to the statistics recorder.
struct FakeStats {
    std::vector<std::string> records;
    FakeStats() {
        Kovra::TagManager::statsSink.addTagStats = [this](const std::string& tag) { records.push_back(tag); };
        Kovra::TagManager::statsSink.addTagStatsKeyed = [this](const std::string& key, const std::string& tag) {
            records.push_back(key + "=" + tag);
        };
    }
    ~FakeStats() { Kovra::TagManager::statsSink = {}; }
};

inline void resetCoreStatics() {
    Data360Manager::resetStatics();
    Kovra::TagManager::statsSink = {};
    Kovra::ChangeUISprite::pictoIdOf = nullptr;
    Data360Manager::readContentDocument = nullptr;
    Data360Manager::createPano = nullptr;
    Data360Manager::createPictoManager = nullptr;
    UiHub::PlayAnimationWithAnimatorParameter = nullptr;
    UiHub::ShowScore = nullptr;
}

class CoreTest : public ::testing::Test {
protected:
    explicit CoreTest(engine::testing::Harness::Options options = {})
        : harness_(std::make_unique<engine::testing::Harness>(std::move(options))) {
        registerCoreTypes();
        resetCoreStatics();
    }
    ~CoreTest() override {
        harness_.reset();
        resetCoreStatics();
    }

    engine::testing::Harness& h() { return *harness_; }

    // A store on its own object, created now (its first frame runs on the next frame).
    Kovra::TagManager* makeStore(const std::string& name = "Tags") {
        return engine::SceneObject::create(name)->addComponent<Kovra::TagManager>();
    }
    Kovra::TagManager& store() { return *Kovra::TagManager::instance; }

    Watcher* makeWatcher(const std::string& label, std::vector<std::string> strings,
                         std::vector<std::string>* journal = nullptr) {
        auto* w = engine::SceneObject::create(label)->addComponent<Watcher>();
        w->label = label;
        w->journal = journal;
        w->watch(std::move(strings));
        return w;
    }

    std::unique_ptr<engine::testing::Harness> harness_;
};

}  // namespace coretest
