#pragma once
// Rebuilds the XML-bound objects of the current screen (panorama, picto
// managers, panels) after a change that their content depends on, such as a
// new period. The list holds any tag object with a Refresh; the XML-bound ones
// are the usual entries.

#include "core/tag_object.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <vector>

namespace Kovra {

class XMLRefresher : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    static engine::Ref<XMLRefresher> instance;

    std::vector<engine::Ref<TAGObject>> xmlToRefresh;

    void onCreate() override;
    void Refresh();
};

}  // namespace Kovra
