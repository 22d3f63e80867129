/*
 * Turns a recorded walk, GPX or CSV, into a Track of fixes whose times are seconds from the first
 * fix. readTrackFile loads the bytes and readTrack picks the reader from the first visible
 * character. Both readers pass each readable point to add, which checks its range and time order
 * against the fixes already kept. A bad point costs only itself: skip counts it and leaves a
 * warning with its line. The time of the first fix lives in the reader and is handed to add by
 * reference, so points must arrive in the order they were walked.
 */
#include "platform/location/track.h"

#include "platform/engine/log.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine::location {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be one finite number: "12.5" is taken, "12.5m" and "inf" are not.
// The plus sign is removed because from_chars does not accept it. On failure out may already have
// been written, so callers must not use it then.
bool number(std::string_view s, double& out) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size() && std::isfinite(out);
}

// Reads exactly n digits starting at a position, without sign or space. It checks the length
// itself, so it may be called on text that is too short.
bool digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long daysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end. 1970-01-01 becomes year
    // 1969 with era 4, year of era 369 and day of year 306, which gives 584388 + 135080 - 719468 =
    // 0.
    y -= m <= 2;
    // Taking 399 off first makes the division round down for negative years: January of year 0
    // becomes year -1, which belongs to era -1.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153LL * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool validFix(double lat, double lon) { return lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180; }

void skip(Track& t, int line, const std::string& why) {
    ++t.skipped;
    t.read.warning(line, why + "; fix skipped");
}

// Adds a fix with an absolute or relative time (NaN: one second after the
// last), keeping times from the first fix and never going back.
void add(Track& t, int line, double when, double lat, double lon, double& origin) {
    if (!validFix(lat, lon)) return skip(t, line, "latitude or longitude out of range");
    double rel;
    if (std::isnan(when)) {
        rel = t.fixes.empty() ? 0 : t.fixes.back().time + 1;
    } else {
        // The first fix kept sets the origin, so times 100 and 105 become 0 and 5. A following 103
        // is refused, while a second 105 is kept.
        if (t.fixes.empty()) origin = when;
        rel = when - origin;
        if (!t.fixes.empty() && rel < t.fixes.back().time)
            return skip(t, line, "time before the previous fix");
    }
    t.fixes.push_back({rel, lat, lon});
}

void readGpx(std::string_view text, Track& t) {
    pugi::xml_document doc;
    const auto parsed =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        // A parse error does not end the reading: pugixml keeps the tree it built up to the error,
        // and the points in it are still used.
        t.read.warning(parseErrorLine(text, parsed), std::string("not a readable GPX file (") +
                                                         parsed.description() +
                                                         "); the fixes before it are kept");
    }
    // The line of each point, from the offsets pugixml keeps.
    const TextLines lines(text);
    auto lineOf = [&](const pugi::xml_node& n) { return lines.lineOf(n); };
    double origin = 0;
    // Track points are preferred, then route points, then waypoints. The first kind with any
    // point, even one that was skipped, ends the search, so the kinds are never mixed.
    // local-name() finds the elements whatever their namespace prefix.
    for (const char* kind : {"trkpt", "rtept", "wpt"}) {
        const auto points = doc.select_nodes((std::string("//*[local-name()='") + kind + "']").c_str());
        for (const auto& p : points) {
            const pugi::xml_node n = p.node();
            double lat, lon;
            // A missing attribute reads as empty text, which number refuses, so it is handled like
            // a malformed one.
            if (!number(n.attribute("lat").value(), lat) || !number(n.attribute("lon").value(), lon)) {
                skip(t, lineOf(n), std::string("a <") + kind + "> without a numeric lat and lon");
                continue;
            }
            // Stays NaN when the point has no time, which tells add to place it one second after
            // the fix before.
            double when = NAN;
            pugi::xml_node time;
            for (pugi::xml_node c : n.children())
                if (std::string_view(c.name()).ends_with("time")) time = c;
            if (time && !parseIsoTime(time.text().get(), when)) {
                skip(t, lineOf(n), "a <time> that is not an ISO 8601 time");
                continue;
            }
            add(t, lineOf(n), when, lat, lon, origin);
        }
        if (!t.fixes.empty() || t.skipped > 0) return;
    }
}

void readCsv(std::string_view text, Track& t) {
    double origin = 0;
    int lineNo = 0;
    bool first = true;
    std::size_t at = 0;
    while (at <= text.size()) {
        auto nl = text.find('\n', at);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view line = trim(text.substr(at, nl - at));
        // For the last line this gives size + 1, which ends the loop.
        at = nl + 1;
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> cells;
        std::size_t from = 0;
        for (;;) {
            const auto sep = line.find_first_of(",;\t", from);
            // Empty cells are kept so that the columns do not shift: "10,,5" gives three cells,
            // and the empty latitude is then refused.
            cells.push_back(
                line.substr(from, sep == std::string_view::npos ? std::string_view::npos : sep - from));
            if (sep == std::string_view::npos) break;
            from = sep + 1;
        }
        double lat, lon, when;
        const bool coords = cells.size() >= 3 && number(cells[1], lat) && number(cells[2], lon);
        const bool timed =
            cells.size() >= 3 && (number(cells[0], when) || parseIsoTime(trim(cells[0]), when));
        if (first && !coords) {  // a heading line: "time,latitude,longitude"
            first = false;
            const bool letters =
                std::any_of(line.begin(), line.end(), [](unsigned char c) { return std::isalpha(c); });
            // Only the first line that is neither blank nor a comment can be a heading, and it is
            // passed over without a warning. If its first cell is a valid time, it is a damaged
            // fix instead and is reported below.
            if (letters && !timed) continue;
        }
        first = false;
        if (cells.size() < 3) {
            skip(t, lineNo, "expected time, latitude, longitude");
            continue;
        }
        if (!coords) {
            skip(t, lineNo, "latitude or longitude is not a number");
            continue;
        }
        if (!timed) {
            skip(t, lineNo, "the time is neither seconds nor an ISO 8601 time");
            continue;
        }
        add(t, lineNo, when, lat, lon, origin);
    }
}

}  // namespace

bool parseIsoTime(std::string_view s, double& seconds) {
    s = trim(s);
    int y, mo, d, h, mi, sec;
    // The size test stands before the first direct index, so the fixed positions up to 18 exist
    // when they are read.
    if (!digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
        !digits(s, 8, 2, d) || (s[10] != 'T' && s[10] != ' ') || !digits(s, 11, 2, h) || s[13] != ':' ||
        !digits(s, 14, 2, mi) || s[16] != ':' || !digits(s, 17, 2, sec))
        return false;
    // A second of 60 allows for a leap second; 23:59:60 comes out the same as 00:00:00 of the next
    // day.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 60) return false;
    std::size_t i = 19;
    double frac = 0;
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        double scale = 0.1;
        ++i;
        // A point or comma must be followed by at least one digit; ".25" then adds 0.2 and 0.05.
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            frac += (s[i] - '0') * scale;
            scale *= 0.1;
            ++i;
        }
    }
    long long offset = 0;
    if (i < s.size()) {
        if (s[i] == 'Z' && i + 1 == s.size()) {
            ++i;
        } else if ((s[i] == '+' || s[i] == '-') &&
                   (s.size() == i + 6 || s.size() == i + 5 || s.size() == i + 3)) {
            int oh, om = 0;
            const std::size_t minutesAt = s.size() == i + 6 ? i + 4 : i + 3;
            if (!digits(s, i + 1, 2, oh) || (s.size() == i + 6 && s[i + 3] != ':') ||
                (s.size() > i + 3 && !digits(s, minutesAt, 2, om)) || oh > 23 || om > 59)
                return false;
            // Local time east of Greenwich is ahead of UTC, so the offset is subtracted below:
            // 12:00:00+02:00 gives 10:00:00 UTC. A time without any offset is taken as UTC.
            offset = (oh * 3600LL + om * 60LL) * (s[i] == '+' ? 1 : -1);
            i = s.size();
        } else {
            return false;
        }
    }
    if (i != s.size()) return false;
    seconds =
        static_cast<double>(daysFromCivil(y, mo, d) * 86400LL + h * 3600LL + mi * 60LL + sec - offset) + frac;
    return true;
}

Track readTrack(std::string_view text, const std::string& file) {
    Track t;
    t.file = file;
    t.read.file = file;
    std::string_view body = text;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    // Anything that does not start with "<" is read as CSV, including empty text.
    if (trim(body).starts_with("<"))
        readGpx(text, t);
    else
        readCsv(text, t);
    // This is a warning, and the Track comes back with no fixes, so the caller has to check for
    // that, as gps-track does.
    if (t.fixes.empty()) t.read.warning(0, "no fix to replay");
    return t;
}

Track readTrackFile(const std::string& path) {
    // Binary mode keeps the bytes as they are; carriage returns are trimmed by the readers.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Track t;
        t.file = path;
        t.read.file = path;
        // An unreadable file throws nothing: the caller gets an empty Track with an error in its
        // report.
        t.read.error(0, "cannot read the track");
        return t;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return readTrack(ss.str(), path);
}

}  // namespace engine::location
