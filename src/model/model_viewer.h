#pragma once
// What the 3D-object picto hands over when it opens a model: the open-object
// manager is made sure of (the previous model closed), then the model and its
// archive are held and the orbit viewer on the main camera turns round the
// model's first child.

#include "platform/engine/ref.h"

#include <memory>
#include <vector>

namespace engine {
class AssetArchive;
class SceneObject;
}  // namespace engine

namespace model_viewer {

std::vector<engine::Ref<engine::SceneObject>>* prepare(engine::SceneObject& host);
void show(std::shared_ptr<engine::AssetArchive> archive, engine::SceneObject* model);

}  // namespace model_viewer
