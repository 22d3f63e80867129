#include "map/gps_controller.h"

#include "map/map_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/graphic.h"

namespace Kovra {

void GPS_Controller::onFirstFrame() { startSequence(StartLocationService()); }

engine::Sequence GPS_Controller::StartLocationService() {
    using engine::Input;
    using engine::LocationStatus;
    for (;;) {
        Input::setCompassEnabled(true);
        // Started even when the visitor switched location off: the status
        // then says how it went.
        if (Input::locationStatus() != LocationStatus::Running)
            Input::startLocation(desiredAccuracyInMeters, updateDistanceInMeters);
        int maxWait = 20;
        while (Input::locationStatus() == LocationStatus::Initializing && maxWait >= 1) {
            co_await engine::seconds(1);
            --maxWait;
        }
        if (Input::locationStatus() == LocationStatus::Initializing || maxWait <= 0) {
            engine::log::info("Timed out");
            // A receiver under a roof or just switched on may need minutes for
            // its first fix; giving up here would lose the visitor for the
            // whole visit of the map. Keep listening, once a second, quietly.
            while (Input::locationStatus() == LocationStatus::Initializing) {
                co_await engine::seconds(1);
            }
        }
        if (Input::locationStatus() == LocationStatus::Failed) {
            engine::log::info("Unable to determine device location");
            co_return;
        }
        const engine::LocationData last = Input::lastLocation();
        Currend_coord = {last.latitude, last.longitude};
        if (Input::locationStatus() == LocationStatus::Running) hasFix = true;
        co_await engine::nextFrame();
    }
}

void GPS_Controller::ManageNorthDirValue() { North_dir = engine::Input::compassTrueHeading(); }

void GPS_Controller::bind() {
    engine::Registry::add<GPS_Controller>("GPS_Controller", "Geoloc_Manager")
        .field("desiredAccuracyInMeters", &GPS_Controller::desiredAccuracyInMeters)
        .field("updateDistanceInMeters", &GPS_Controller::updateDistanceInMeters)
        .op("ManageNorthDirValue", &GPS_Controller::ManageNorthDirValue);
}

void Compass_Controller::onFrame() { Geoloc_Manager::OrientToNorthward(&transform()); }

void Compass_Controller::bind() { engine::Registry::add<Compass_Controller>("Compass_Controller"); }

void UserDirectionUpdate::onLateFrame() {
    Geoloc_Manager::OrientToUserDirection(&transform());
    transform().setLocalPosition({Map_Manager::UserMapPos.x, Map_Manager::UserMapPos.y, 0});
    // Without a fix the coordinate is (0, 0), far off the site: a marker
    // drawn there, or at the map's centre, would tell the visitor a place
    // that is not theirs.
    for (engine::Graphic* g : object().getComponentsInChildren<engine::Graphic>(true))
        if (g->enabled() != Geoloc_Manager::hasFix) g->setEnabled(Geoloc_Manager::hasFix);
}

void UserDirectionUpdate::bind() { engine::Registry::add<UserDirectionUpdate>("UserDirectionUpdate"); }

}  // namespace Kovra
