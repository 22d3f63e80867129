// The tour line that walks the visitor along a recorded track.
#include "platform/location/location_tour_commands.h"

#include "platform/engine/tour_commands.h"
#include "platform/location/location.h"
#include "platform/location/track_replay.h"

namespace engine {
namespace {

// The visitor walks a recorded track (GPX or CSV) on the tour's clock, from
// the moment the location service starts (at once when it runs already).
// FILE is relative to the content folder unless absolute.
bool gpsTrack(TourLine& line) {
    if (line.args.size() != 1) return line.fail("gps-track FILE");
    const std::string file = line.contentFile(0);
    auto replay = location::TrackReplay::fromFile(file);
    if (replay->track().fixes.empty()) return line.fail("no fix to replay in " + file);
    location::Location::use(std::move(replay));
    return true;
}

}  // namespace

void addLocationTourCommands() {
    TourCommands::add("gps-track", {"FILE"},
                      "the visitor walks a recorded track (GPX or CSV, relative to the content folder)",
                      gpsTrack);
}

}  // namespace engine
