// Every component type the demo site's scene files name is registered, so a
// scene never loses a component to a missing registration.
#include "app/app.h"
#include "platform/engine/registry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <set>
#include <string>

namespace {

// Elements called "object" are nested scene objects and are walked in turn; the name of each other
// element is taken as a component type, and its own children are not visited. So an object holding
// Canvas and an inner object with Text yields Canvas and Text.
void collect(const pugi::xml_node& object, std::set<std::string>& types) {
    for (auto child : object.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) == "object")
            collect(child, types);
        else
            types.insert(child.name());
    }
}

TEST(DemoSite, EveryComponentTypeItUsesIsRegistered) {
    vestige::registerAllTypes();
    std::set<std::string> types;
    int files = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(VESTIGE_SOURCE_DIR) / "site/demo")) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".scene.xml") && !name.ends_with(".prefab")) continue;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(entry.path().c_str())) << entry.path();
        ++files;
        for (auto root : doc.children())
            for (auto object : root.children("object")) collect(object, types);
        // A file whose root is itself an object needs this call: the loop above collects only the
        // objects below the root and would miss the root's own components.
        if (std::string_view(doc.first_child().name()) == "object") collect(doc.first_child(), types);
    }
    // Without a file the set would be empty and the check below would pass with nothing tested.
    EXPECT_GT(files, 0);
    for (const auto& t : types) EXPECT_NE(engine::Registry::find(t), nullptr) << "unregistered type " << t;
}

}  // namespace
