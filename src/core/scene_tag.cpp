#include "core/scene_tag.h"

#include "core/tag_manager.h"
#include "platform/engine/registry.h"
#include "platform/engine/scenes.h"

namespace Kovra {

// No refresh at registration: a key already set when the scene starts must not
// bounce the visitor to another scene.
void SceneTag::onFirstFrame() { Register(); }

void SceneTag::on() {
    TagManager* store = TagManager::instance.get();
    if (!store) return;
    std::string name = store->GetTag(tags);
    // Matched through a value equal to `tags` while the key is absent: no name.
    if (name.empty()) return;
    engine::Scenes::load(name);
}

void SceneTag::bind() { engine::Registry::add<SceneTag>("SceneTag", "DynamicTAGObject"); }

}  // namespace Kovra
