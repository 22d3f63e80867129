// The tour lines that read the tag store: the app's state as tags.
#include "core/tag_tour_commands.h"

#include "core/tag_manager.h"
#include "platform/engine/tour_commands.h"

namespace {

using engine::TourCommands;
using engine::TourLine;

// Whether the store holds VALUE under KEY ("-" as KEY: VALUE as a keyless tag).
bool hasTag(const std::vector<std::string>& a) {
    auto* store = Kovra::TagManager::instance.get();
    if (!store) return false;
    if (a[0] == "-") return store->ContainTag(a[1]);
    return store->tagDictionary().ContainsKey(a[0]) && store->GetTag(a[0]) == a[1];
}

bool expectTag(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 2) return line.fail("expect-tag KEY VALUE (KEY - for a keyless tag)");
    if (hasTag(a)) return true;
    auto* store = Kovra::TagManager::instance.get();
    return line.fail("expected tag " + a[0] + " " + a[1] +
                     (store && a[0] != "-" ? ", found \"" + store->GetTag(a[0]) + "\"" : std::string()));
}

bool expectNoTag(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 2) return line.fail("expect-no-tag KEY VALUE");
    if (!hasTag(a)) return true;
    return line.fail("unexpected tag " + a[0] + " " + a[1]);
}

// Some value under KEY, whatever it is (a measure: "isMoving").
bool expectKey(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 1) return line.fail("expect-key KEY");
    auto* store = Kovra::TagManager::instance.get();
    if (store && store->tagDictionary().ContainsKey(a[0])) return true;
    return line.fail("no tag under the key " + a[0]);
}

}  // namespace

void addTagTourCommands() {
    TourCommands::add("expect-tag", {"KEY VALUE"},
                      "the tag store holds VALUE under KEY (- as KEY: a keyless tag)", expectTag);
    TourCommands::add("expect-no-tag", {"KEY VALUE"}, "the tag store does not hold VALUE under KEY",
                      expectNoTag);
    TourCommands::add("expect-key", {"KEY"}, "the tag store holds some value under KEY", expectKey);
}
