#pragma once
// Recorded walks: a track file read into timed fixes, for replaying a visit
// without a GPS receiver (a desktop demo, a tour, a bench).
//
// Two formats, told apart by their first character:
//  - GPX 1.0/1.1: every <trkpt lat=".." lon=".."> of every track segment (and
//    <rtept>/<wpt> when the file has no track points), with its <time>
//    (ISO 8601, "2026-05-01T10:00:03Z", fractions and offsets allowed).
//  - CSV: one fix per line, "time,latitude,longitude"; time in seconds (any
//    origin) or ISO 8601; ";" or tabs also separate; a first line that names
//    the columns, blank lines and "#" comments are skipped.
// Times count from the first fix; a fix without a time comes one second
// after the one before it. A broken fix (no number where one belongs, a
// latitude or longitude out of range, a time before the previous fix) is
// skipped with one issue naming the file and the line; the rest is kept.
// The readers return their issues with the track (`Track::read`) and log
// nothing; the replay logs them when it takes the track.

#include "platform/engine/read_result.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::location {

struct TrackFix {
    double time = 0;  // seconds from the first fix
    double latitude = 0;
    double longitude = 0;
};

struct Track {
    std::string file;
    std::vector<TrackFix> fixes;
    int skipped = 0;  // broken fixes left out (each an issue)
    ReadResult read;  // what the reader found wrong, with file and line
};

// Reads a track from its text; `file` names it in the issues.
Track readTrack(std::string_view text, const std::string& file);
// Reads a track file; an unreadable file gives an empty track and one issue.
Track readTrackFile(const std::string& path);

// Parses an ISO 8601 date and time to seconds since 1970 (UTC); false when
// the text is not one.
bool parseIsoTime(std::string_view text, double& seconds);

}  // namespace engine::location
