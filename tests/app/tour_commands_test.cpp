// The one table of tour commands: what the guide registers is what
// docs/tours.md documents, form by form, and a command added from a test file
// (this one) plays in a tour like the guide's own.
#include "app/app.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/tour_commands.h"
#include "platform/headless/harness.h"
#include "platform/headless/tour.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

using Forms = std::map<std::string, std::set<std::string>>;  // command name → its usages

// The usages the rows of the command table in docs/tours.md show: the first
// cell of each row holds one or more `usage` spans ("`wait S` / `frames N`"),
// where "\|" stands for "|".
Forms documentedForms(const std::string& markdown) {
    Forms out;
    std::istringstream in(markdown);
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("| line | what it does |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|---", 0) == 0) continue;
        if (line.rfind('|', 0) != 0) break;  // the table ends
        std::size_t cellEnd = 1;
        while (cellEnd < line.size() && !(line[cellEnd] == '|' && line[cellEnd - 1] != '\\')) ++cellEnd;
        const std::string cell = line.substr(1, cellEnd - 1);
        for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
            const std::size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            std::string usage = cell.substr(open + 1, close - open - 1);
            for (std::size_t at = usage.find("\\|"); at != std::string::npos; at = usage.find("\\|", at))
                usage.erase(at, 1);
            out[usage.substr(0, usage.find(' '))].insert(usage);
            open = close + 1;
        }
    }
    return out;
}

Forms registeredForms() {
    Forms out;
    for (const auto& [name, command] : engine::TourCommands::all())
        for (const std::string& usage : command.usages()) out[name].insert(usage);
    return out;
}

std::string joined(const std::set<std::string>& usages) {
    std::string out;
    for (const std::string& u : usages) out += (out.empty() ? "`" : ", `") + u + "`";
    return out;
}

TEST(TourCommands, TheGuidesCommandsAreTheDocumentedOnes) {
    vestige::addTourCommands();
    std::ifstream file(VESTIGE_SOURCE_DIR "/docs/tours.md");
    ASSERT_TRUE(file) << "docs/tours.md";
    std::ostringstream text;
    text << file.rdbuf();
    const Forms documented = documentedForms(text.str());
    const Forms registered = registeredForms();
    ASSERT_GT(documented.size(), 30u) << "the command table of docs/tours.md was not found";

    for (const auto& [name, usages] : registered) {
        const auto doc = documented.find(name);
        if (doc == documented.end())
            ADD_FAILURE() << name
                          << " is registered but docs/tours.md does not document it: " << joined(usages);
        else
            EXPECT_EQ(doc->second, usages) << name << ": docs/tours.md shows " << joined(doc->second)
                                           << ", the table " << joined(usages);
    }
    for (const auto& [name, usages] : documented)
        if (!registered.count(name))
            ADD_FAILURE() << "docs/tours.md documents " << joined(usages) << ", which no room registers";
    for (const auto& [name, command] : engine::TourCommands::all())
        EXPECT_TRUE(!command.help.empty() && command.help.find('\n') == std::string::npos)
            << name << " needs one line of help";
}

// A command of this file alone: the names of the world's root objects, in
// order; `settle` lets the frames pass that the objects made meanwhile need.
TEST(TourCommands, ACommandAddedInATestPlaysInATour) {
    engine::testing::Harness h;
    h.loadSceneText(R"(<scene name="S"><object name="A"/><object name="B"/></scene>)");
    engine::TourCommands::add("expect-roots", {"[NAME ...]"}, "the world's root objects, in order",
                              [](engine::TourLine& line) {
                                  std::vector<std::string> names;
                                  for (engine::SceneObject* o : engine::Engine::current().roots())
                                      if (!o->destroyed()) names.push_back(o->name);
                                  if (names == line.args) return true;
                                  std::string found;
                                  for (const std::string& n : names) found += " " + n;
                                  return line.fail("the roots are" + found);
                              });
    engine::TourCommands::add("settle", {"N"}, "lets N frames pass", [](engine::TourLine& line) {
        line.waitFrames = std::stoi(line.args.at(0));
        return true;
    });

    const engine::TourCommand* added = engine::TourCommands::find("expect-roots");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->usages(), std::vector<std::string>{"expect-roots [NAME ...]"});
    EXPECT_TRUE(engine::Tour::runText("settle 2\nexpect-roots A B\n", "roots.tour", h.input()));
    EXPECT_TRUE(h.logged("tour> expect-roots A B"));
    h.clearLog();
    // A failure names the script's line, as for the guide's own commands.
    EXPECT_FALSE(engine::Tour::runText("# the roots\nsettle 1\nexpect-roots B A\n", "roots.tour", h.input()));
    EXPECT_TRUE(h.logged("Tour roots.tour:3: the roots are A B"));

    // Gone from the table, the line is unknown again.
    engine::TourCommands::remove("expect-roots");
    engine::TourCommands::remove("settle");
    h.clearLog();
    EXPECT_FALSE(engine::Tour::runText("expect-roots A B\n", "roots.tour", h.input()));
    EXPECT_TRUE(h.logged("Tour roots.tour:1: unknown line: expect-roots A B"));
}

}  // namespace
