/*
 * Supplies the time that statistics are stamped with, from a replaceable clock, and writes it as
 * text. Date arithmetic goes through a count of days since 1970, so adding seconds carries across
 * months and leap years by integer division alone. setClock() and now() share one installed clock.
 */
#include "stats/stats_clock.h"

#include <cstdio>
#include <ctime>

namespace stats {
namespace {

Clock& installed() {
    static Clock clock;
    return clock;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back
// (H. Hinnant's civil-date algorithms).
long long daysFromCivil(long long y, int m, int d) {
    // Years start in March here, so a leap day comes last: 1970-01-01 counts as year 1969, doy
    // 306, and gives 0.
    y -= m <= 2;
    // Subtracting 399 rounds negative years down, which keeps yoe in 0..399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Rounds down where / truncates towards zero: -1 by 86400 gives -1, not 0.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

LocalDateTime addSeconds(LocalDateTime t, long long seconds) {
    long long total = daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600LL + t.minute * 60LL +
                      t.second + seconds;
    const long long days = floorDiv(total, 86400);
    // Leaves 0..86399 even before 1970: a total of -1 becomes day -1 and 86399, which reads
    // 23:59:59.
    total -= days * 86400;
    LocalDateTime out;
    civilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(total / 3600);
    out.minute = static_cast<int>(total / 60 % 60);
    out.second = static_cast<int>(total % 60);
    return out;
}

long long secondsOf(const LocalDateTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600LL + t.minute * 60LL + t.second;
}

LocalDateTime systemNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0.
    return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void setClock(Clock clock) { installed() = std::move(clock); }

LocalDateTime now() {
    const Clock& clock = installed();
    // Calling an empty std::function would throw, hence the test.
    return clock ? clock() : systemNow();
}

// Fixed separators and digits, whatever the locale: these texts are parsed by
// whoever collects the files.
std::string fileStamp(const LocalDateTime& t) {
    char buf[64];
    // Zero padding from the largest unit down makes names with four-digit years sort by time.
    std::snprintf(buf, sizeof buf, "%04d_%02d_%02d_%02d_%02d_%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

std::string recordStamp(const LocalDateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute,
                  t.second);
    return buf;
}

}  // namespace stats
