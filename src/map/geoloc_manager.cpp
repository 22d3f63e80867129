/*
 * Keeps the visitor's position, heading and fix state in statics, so the location service that
 * writes them and the map and marker that read them need no reference to one another. The two
 * orientation helpers turn a transform from the shared heading.
 */
#include "map/geoloc_manager.h"

#include "core/scene_flow.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/transform.h"

#include <cmath>

namespace Kovra {

engine::Vec2 Geoloc_Manager::Currend_coord{0, 0};
float Geoloc_Manager::North_dir = 0;
bool Geoloc_Manager::Spotted = false;
bool Geoloc_Manager::hasFix = false;

void Geoloc_Manager::OrientToNorthward(engine::Transform* t) {
    // The rotation is set, not added, so calling this each frame does not build up a turn.
    if (t) t->setRotation(engine::Quat::euler(0, 0, North_dir));
}

void Geoloc_Manager::OrientToUserDirection(engine::Transform* t) {
    if (!t) return;
    // Scaled in double, since a heading such as 359 times a million is beyond the whole numbers a
    // float holds exactly.
    const float heading = static_cast<float>(std::round(static_cast<double>(North_dir) * 1e6) / 1e6);
    t->setRotation(engine::Quat::euler(0, 0, -heading));
}

void Geoloc_Manager::onEnable() {
    // The area-change event has no use here yet; listening keeps the manager
    // ready for sites that tell inside from outside.
    areaChanged_ = Event_Manager::OnChangeArea().addListener([this] { onChangeArea(); });
}

// The listener captures this object, so it is dropped as soon as the manager is disabled.
void Geoloc_Manager::onDisable() { areaChanged_.disconnect(); }

// Map_Controller::UserMapPosUpdate does nothing until this is true.
void Geoloc_Manager::onFrame() { Spotted = true; }

void Geoloc_Manager::bind() {
    using engine::RunState;
    RunState::add(Currend_coord);
    RunState::add(North_dir);
    RunState::add(Spotted);
    RunState::add(hasFix);
    engine::Registry::add<Geoloc_Manager>("Geoloc_Manager")
        .field("situation", &Geoloc_Manager::situation,
               {{"interieur", Situation::Interieur},
                {"exterieur", Situation::Exterieur},
                {"none", Situation::None}});
}

}  // namespace Kovra
