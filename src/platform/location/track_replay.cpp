/*
 * Walks a cursor through the track's fixes: start() sets the clock origin and rewinds, and poll()
 * moves the cursor past whatever has come due.
 */
#include "platform/location/track_replay.h"

namespace engine::location {

TrackReplay::TrackReplay(Track track) : track_(std::move(track)) { track_.read.logIssues(); }

std::unique_ptr<TrackReplay> TrackReplay::fromFile(const std::string& path) {
    return std::make_unique<TrackReplay>(readTrackFile(path));
}

void TrackReplay::start(double now) {
    startedAt_ = now;
    next_ = 0;
    running_ = true;
}

void TrackReplay::stop() { running_ = false; }

Reading TrackReplay::poll(double now) {
    Reading r;
    if (!running_) return r;
    const double elapsed = now - startedAt_;
    // Every fix that is due by now; only the latest is reported, as a receiver
    // that has moved on would.
    std::size_t due = next_;
    while (due < track_.fixes.size() && track_.fixes[due].time <= elapsed + 1e-9) ++due;
    if (due == next_) {
        // Waiting is reported only until a first fix is handed out; later gaps return the default
        // Reading.
        if (next_ == 0) r.kind = Reading::Kind::Waiting;
        return r;
    }
    next_ = due;
    // With fixes at 0, 1 and 2 s and 1.5 s elapsed, due is 2, so index 1 is reported.
    const TrackFix& f = track_.fixes[due - 1];
    r.kind = Reading::Kind::Fix;
    r.fix.latitude = static_cast<float>(f.latitude);
    r.fix.longitude = static_cast<float>(f.longitude);
    r.fix.horizontalAccuracy = 5;
    r.fix.timestamp = startedAt_ + f.time;
    return r;
}

}  // namespace engine::location
