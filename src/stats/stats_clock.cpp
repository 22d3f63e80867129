#include "stats/stats_clock.h"

#include <cstdio>
#include <ctime>

namespace stats {
namespace {

Clock& installed() {
    static Clock clock;
    return clock;
}

}  // namespace

LocalDateTime systemNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                         tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

void setClock(Clock clock) { installed() = std::move(clock); }

LocalDateTime now() {
    const Clock& clock = installed();
    return clock ? clock() : systemNow();
}

// Fixed separators and digits, whatever the locale: these texts are parsed by
// whoever collects the files.
std::string fileStamp(const LocalDateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d_%02d_%02d_%02d_%02d_%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buf;
}

std::string recordStamp(const LocalDateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year,
                  t.hour, t.minute, t.second);
    return buf;
}

}  // namespace stats
