/*
 * Checks how long a listener on an engine event stays registered, which is as long as the
 * Connection returned by addListener exists, whoever holds it. The handle is moved, left to
 * outlive its event, dropped in the middle of an invoke, and kept as a member of a component that
 * a scene load removes.
 */
#include "platform/engine/connection.h"
#include "platform/engine/event.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/headless/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using engine::Connection;
using engine::Event;

namespace {

TEST(Connections, AListenerLastsAsLongAsItsConnection) {
    Event<int> event;
    std::vector<int> seen;
    {
        Connection c = event.addListener([&](int v) { seen.push_back(v); });
        event.invoke(1);
        // The registration passes to the new handle, so 2 still reaches the lambda. Both handles
        // end with the block, so 3 is not recorded.
        Connection moved = std::move(c);
        EXPECT_FALSE(c.connected());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
        event.invoke(2);
    }
    event.invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(event.listenerCount(), 0u);
}

TEST(Connections, AConnectionMayOutliveItsEvent) {
    Connection c;
    {
        Event<> event;
        c = event.addListener([] {});
        EXPECT_TRUE(c.connected());
    }
    c.disconnect();  // the event is gone: nothing to do, nothing touched
    EXPECT_FALSE(c.connected());
}

TEST(Connections, AListenerRemovedDuringAnInvokeIsNotCalledAfterwards) {
    Event<> event;
    std::vector<std::string> calls;
    // Optional and declared before the first listener, so that listener's lambda can destroy a
    // handle that is assigned later, while the event is still going through its listeners.
    std::optional<Connection> second;
    Connection first = event.addListener([&] {
        calls.push_back("first");
        second.reset();
    });
    second = event.addListener([&] { calls.push_back("second"); });
    event.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(Connections, LogListenersEndWithTheirConnection) {
    std::vector<std::string> lines;
    {
        Connection c = engine::log::addListener([&](const engine::log::Line& l) { lines.push_back(l.text); });
        engine::log::info("one");
    }
    engine::log::info("two");
    EXPECT_EQ(lines, (std::vector<std::string>{"one"}));
}

// A component that listens to scene loads for as long as it exists.
class LoadWatcher : public engine::Behaviour {
public:
    // Shared so that the test can read the count after the component holding it has been
    // destroyed.
    std::shared_ptr<int> loads = std::make_shared<int>(0);
    Connection loaded;
    void onCreate() override {
        // The lambda uses this, so the handle is a member: the registration must not outlast the
        // component.
        loaded = engine::Scenes::loaded().addListener([this](const std::string&) { ++*loads; });
    }
};

TEST(Connections, NothingIsLeftRegisteredByAComponentThatIsGone) {
    engine::testing::Harness h;
    // The loaded event is reached through a static function and may already have listeners, so the
    // test compares with this count instead of zero.
    const std::size_t before = engine::Scenes::loaded().listenerCount();
    auto* watcher = engine::SceneObject::create("Watcher")->addComponent<LoadWatcher>();
    std::shared_ptr<int> loads = watcher->loads;
    engine::Scenes::loaded().invoke("Somewhere");
    EXPECT_EQ(*loads, 1);
    h.loadSceneText(R"(<scene name="One"/>)");  // the watcher's object goes with the old scene
    EXPECT_EQ(*loads, 1);
    EXPECT_EQ(engine::Scenes::loaded().listenerCount(), before);
}

}  // namespace
