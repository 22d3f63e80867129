/*
 * Holds the shared reference distance that text pictos copy on their first frame.
 */
#include "panorama/sprite_scaler.h"

#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"

namespace Kovra {

engine::Ref<SpriteScaler> SpriteScaler::instance;

void SpriteScaler::onCreate() {
    // The first scaler created stays the instance; later ones don't replace it.
    if (!instance.get()) instance = this;
}

void SpriteScaler::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<SpriteScaler>("SpriteScaler")
        .field("initialDistanceToCamera", &SpriteScaler::initialDistanceToCamera);
}

}  // namespace Kovra
