#pragma once
// Shared set-up of the core's tests: a headless engine with the core's types
// registered (the harness starts and ends with fresh run-wide values), and a small watcher component that
// records its refreshes.

#include "core/data360_manager.h"
#include "core/register_core_types.h"
#include "core/tag_manager.h"
#include "core/tag_object.h"
#include "core/ui_hub.h"
#include "fake_ui_hub.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "stats/stats_manager.h"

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

// The statistics recorder of the run, on an object of its own: what the store
// hands it are its records, without the header and the time stamps ("key_tag"
// for a keyed change, "tag" for a keyless one, "REMOVED_key").
struct FakeStats {
    engine::Ref<StatsManager> recorder;
    FakeStats() : recorder(engine::SceneObject::create("Stats")->addComponent<StatsManager>()) {}
    std::vector<std::string> records() const {
        std::vector<std::string> out;
        if (!recorder) return out;
        const auto& lines = recorder->stats();
        // Every record ends in " " and a 19-character stamp.
        for (std::size_t i = 1; i < lines.size(); ++i)
            out.push_back(lines[i].substr(0, lines[i].size() - 20));
        return out;
    }
    // Starts a new record, so that only what follows counts.
    void clear() {
        if (recorder) recorder->init();
    }
};

using FakeUiHub = vestige::testing::FakeUiHub;

class CoreTest : public ::testing::Test {
protected:
    explicit CoreTest(engine::testing::Harness::Options options = {})
        : harness_(std::make_unique<engine::testing::Harness>(std::move(options))) {
        registerCoreTypes();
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
