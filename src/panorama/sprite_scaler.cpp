/*
 * Keeps the first created scaler as the shared instance, which later ones leave in place, and
 * registers its distance field.
 */
#include "panorama/sprite_scaler.h"

#include "platform/engine/registry.h"

namespace Kovra {

engine::Ref<SpriteScaler> SpriteScaler::instance;

void SpriteScaler::onCreate() {
    if (!instance.get()) instance = this;
}

void SpriteScaler::bind() {
    engine::Registry::add<SpriteScaler>("SpriteScaler")
        .field("initialDistanceToCamera", &SpriteScaler::initialDistanceToCamera);
}

}  // namespace Kovra
