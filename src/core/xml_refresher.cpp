#include "core/xml_refresher.h"

#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"

namespace Kovra {

engine::Ref<XMLRefresher> XMLRefresher::instance;

void XMLRefresher::onCreate() {
    // Refreshers belong to their scene. Should two be alive at once (one on an
    // object kept across loads), the newest one is the current scene's and
    // serves; the older one simply stops being asked.
    instance = this;
}

void XMLRefresher::Refresh() {
    // Objects added during the walk are refreshed from the next walk on.
    std::vector<engine::Ref<TAGObject>> copy = xmlToRefresh;
    for (const auto& ref : copy)
        if (TAGObject* o = ref.get()) o->Refresh();
}

void XMLRefresher::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<XMLRefresher>("XMLRefresher", "Behaviour")
        .field("xmlToRefresh", &XMLRefresher::xmlToRefresh)
        .op("Refresh", &XMLRefresher::Refresh);
}

}  // namespace Kovra
