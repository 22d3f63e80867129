/*
 * Registers the model types and then the map's component types, in one fixed order that later
 * calls do not repeat.
 */
#include "map/register_map_types.h"

#include "map/change_map.h"
#include "map/change_map_picto.h"
#include "map/followers.h"
#include "map/geoloc_manager.h"
#include "map/gps_controller.h"
#include "map/map_controller.h"
#include "map/map_manager.h"
#include "map/menu_burger_manager.h"
#include "map/poi_button.h"
#include "map/popup_poi_ward_controller.h"
#include "model/register_model_types.h"
#include "platform/engine/registry.h"

// One line per component type; each type binds its own fields and operations
// beside its class.
void registerMapTypes() {
    using namespace Kovra;
    registerModelTypes();
    // Map_Manager is the first type bound below, so its presence stands for the whole list. The
    // model types come before this test and so are requested on every call.
    if (engine::Registry::find("Map_Manager")) return;

    Map_Manager::bind();
    Map_Controller::bind();
    Geoloc_Manager::bind();
    POIButton::bind();
    ChangeMap::bind();
    ChangeMapBlend::bind();
    ChangeMapPicto::bind();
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
