#include "map/geoloc_manager.h"

#include "platform/engine/registry.h"

namespace Kovra {

engine::Vec2 Geoloc_Manager::Currend_coord{0, 0};
float Geoloc_Manager::North_dir = 0;
bool Geoloc_Manager::Spotted = false;

void Geoloc_Manager::bind() { engine::Registry::add<Geoloc_Manager>("Geoloc_Manager"); }

}  // namespace Kovra
