#pragma once
// The location service behind engine::Input: a source of fixes (a gpsd
// daemon, a recorded track, a test's fake) installed by the backend, read at
// the start of every frame so that a fix is in engine::Input before any
// component's update of that frame runs. Sources never block the frame: gpsd
// is read on a worker thread, a track replays from memory on the engine clock.
//
//   engine::location::Location::use(engine::location::GpsdSource::create("localhost", 2947));
//   engine::location::Location::use(engine::location::TrackReplay::fromFile("walk.gpx"));
//
// Input::startLocation() starts the installed source (status Initializing
// until its first fix, then Running), stopLocation() stops it. A source that
// fails (gpsd unreachable or gone) turns the status to Failed with one log
// line; the rest of the app keeps running without a position.
//
// The heading: when the device has no compass of its own
// (InputState::compassFromDevice is false), each new fix that moved sets the
// compass heading to the course the visitor walks: the source's course when it
// reports one, else the bearing from the previous fix.

#include "platform/engine/input.h"

#include <memory>
#include <string>

namespace engine::location {

// What a source has to say at the start of a frame.
struct Reading {
    enum class Kind { Nothing, Waiting, Fix, Failed } kind = Kind::Nothing;
    LocationData fix;
    float course = -1;    // degrees clockwise from north; < 0 when unknown
    std::string failure;  // with Failed: the log line
};

class LocationSource {
public:
    virtual ~LocationSource() = default;
    // The service was started or stopped; `now` is the engine's unscaled time.
    virtual void start(double now) = 0;
    virtual void stop() = 0;
    // The newest news since the last call (at most one fix: the latest).
    virtual Reading poll(double now) = 0;
};

class Location {
public:
    // Installs a source (null: none, the service then only reports what a
    // backend writes into engine::Input itself). A service already started
    // starts the new source at once.
    static void use(std::unique_ptr<LocationSource> source);
    static LocationSource* source();
    // Reads the source into engine::Input; the engine runs this at the start
    // of every frame, after the backend's input (tests may call it directly).
    static void pollNow();
    // Bearing in degrees clockwise from north from one coordinate to another.
    static double bearing(double lat1, double lon1, double lat2, double lon2);
};

}  // namespace engine::location
