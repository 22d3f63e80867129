#include "map/map_manager.h"

#include "platform/engine/registry.h"

#include <cmath>

namespace Kovra {

engine::Vec2 Map_Manager::UserMapPos{0, 0};

double Map_Manager::Haversine_calculate(double lat1, double lon1, double lat2, double lon2) {
    constexpr double k = static_cast<double>(static_cast<float>(3.14159265358979323846 / 180.0));
    const double dLat = std::sin((lat2 - lat1) * k * 0.5);
    const double dLon = std::sin((lon2 - lon1) * k * 0.5);
    const double a = dLat * dLat + dLon * dLon * std::cos(lat1 * k) * std::cos(lat2 * k);
    return std::asin(std::sqrt(a)) * (2 * RayonTerre);
}

void Map_Manager::bind() { engine::Registry::add<Map_Manager>("Map_Manager"); }

}  // namespace Kovra
