#include "map/register_map_types.h"

#include "map/followers.h"
#include "map/geoloc_manager.h"
#include "map/gps_controller.h"
#include "map/map_manager.h"
#include "map/menu_burger_manager.h"
#include "map/poi_button.h"
#include "map/popup_poi_ward_controller.h"
#include "panorama/register_panorama_types.h"
#include "platform/engine/registry.h"

// One line per component type; each type binds its own fields and operations
// beside its class.
void registerMapTypes() {
    using namespace Kovra;
    registerPanoramaTypes();
    if (engine::Registry::find("Map_Manager")) return;

    Map_Manager::bind();
    Geoloc_Manager::bind();
    POIButton::bind();
    GPS_Controller::bind();
    Compass_Controller::bind();
    UserDirectionUpdate::bind();
    MenuBurgerManager::bind();
    PopupPOIWardController::bind();
    RefusPopup::bind();
    SpriteFollowWolrd::bind();
    FollowPicture::bind();
    FollowScript::bind();
}
