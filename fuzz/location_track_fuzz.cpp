// Fuzz entry for the recorded-track reader (GPX and CSV, told apart by the
// first character) and its replay. A garbled track must read as some list of
// fixes in time order, every one a real coordinate, and replay without a
// crash or a fix out of place.

#include "platform/engine/log.h"
#include "platform/location/track.h"
#include "platform/location/track_replay.h"
#include "read_result_check.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    engine::location::Track track = engine::location::readTrack(input, "fuzz.track");
    fuzzing::checkReadResult(track.read, input, !track.fixes.empty());
    if (track.read.issues.size() < static_cast<std::size_t>(track.skipped)) std::abort();
    double last = 0;
    for (const auto& f : track.fixes) {
        if (!std::isfinite(f.time) || f.time < last || !(f.latitude >= -90 && f.latitude <= 90) ||
            !(f.longitude >= -180 && f.longitude <= 180))
            std::abort();
        last = f.time;
    }
    engine::location::TrackReplay replay(std::move(track));
    replay.start(0);
    for (double t : {0.0, 0.5, 1.0, 60.0, 1e9}) replay.poll(t);
    replay.stop();
    return 0;
}
