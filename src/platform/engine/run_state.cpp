#include "platform/engine/run_state.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Values {
    std::unordered_set<const void*> addresses;
    std::vector<std::function<void()>> resets;  // in registration order
};

// Made on first use: a class may register from any static initialiser or
// bind(), in any order.
Values& values() {
    static Values v;
    return v;
}

}  // namespace

void RunState::add(const void* address, std::function<void()> reset) {
    Values& v = values();
    if (!v.addresses.insert(address).second) return;
    v.resets.push_back(std::move(reset));
}

void RunState::reset() {
    for (const auto& reset : values().resets) reset();
}

std::size_t RunState::size() { return values().resets.size(); }

bool RunState::registered(const void* value) { return values().addresses.count(value) != 0; }

}  // namespace engine
