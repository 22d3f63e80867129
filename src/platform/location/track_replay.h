#pragma once
// Replays a recorded track at its own pace: a fix is reported when the
// engine's clock, counted from the moment the service started, reaches the
// fix's time in the file. After the last fix the visitor stands there (the
// service keeps running with the last fix). Started again, the walk starts
// over.

#include "platform/location/location.h"
#include "platform/location/track.h"

#include <memory>
#include <string>

namespace engine::location {

class TrackReplay : public LocationSource {
public:
    // Takes the track and logs what its reader found wrong in it.
    explicit TrackReplay(Track track);
    // Reads the file (GPX or CSV); a track without fixes keeps the service
    // initialising, which the app's time-out then reports.
    static std::unique_ptr<TrackReplay> fromFile(const std::string& path);

    void start(double now) override;
    void stop() override;
    Reading poll(double now) override;

    const Track& track() const { return track_; }

private:
    Track track_;
    double startedAt_ = 0;
    std::size_t next_ = 0;
    bool running_ = false;
};

}  // namespace engine::location
