#pragma once
// The captured log as tests read it: the lines a filter keeps, or how many
// there are. The harness captures every line (engine::log::startCapture);
// these read what was captured since the last clear.
//
//   EXPECT_TRUE(vestige::testing::loggedProblems().empty());
//   EXPECT_EQ(vestige::testing::countLogged("map: "), 1);

#include "platform/engine/log.h"

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace vestige::testing {

// A filter of log lines.
template <typename Keep>
concept LineFilter = std::predicate<Keep&, const engine::log::Line&>;

// The texts of the captured lines that `keep` accepts (given each
// engine::log::Line), in order.
template <LineFilter Keep>
std::vector<std::string> loggedLines(Keep keep) {
    std::vector<std::string> out;
    for (const engine::log::Line& l : engine::log::captured())
        if (keep(l)) out.push_back(l.text);
    return out;
}

// The texts of the lines at `level` or above.
inline std::vector<std::string> loggedAtLeast(engine::log::Level level) {
    return loggedLines([level](const engine::log::Line& l) { return l.level >= level; });
}

// The warnings and errors: the lines that name a fault.
inline std::vector<std::string> loggedProblems() { return loggedAtLeast(engine::log::Level::Warning); }

// How many captured lines `keep` accepts.
template <LineFilter Keep>
int countLogged(Keep keep) {
    int n = 0;
    for (const engine::log::Line& l : engine::log::captured())
        if (keep(l)) ++n;
    return n;
}

// How many captured lines contain `fragment`.
inline int countLogged(std::string_view fragment) {
    return countLogged(
        [fragment](const engine::log::Line& l) { return l.text.find(fragment) != std::string::npos; });
}

// How many captured lines start with `prefix`.
inline int countLoggedStartingWith(std::string_view prefix) {
    return countLogged([prefix](const engine::log::Line& l) { return l.text.starts_with(prefix); });
}

}  // namespace vestige::testing
