#pragma once
// The local date and time that statistics are stamped with, and the two text
// forms the statistics files use. The clock can be replaced so that tests and
// tools get stamps they can predict.

#include <functional>
#include <string>

namespace stats {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
};

using Clock = std::function<LocalDateTime()>;

// The device's local time now.
LocalDateTime systemNow();

// The clock the recorder reads. An empty clock puts the system clock back.
void setClock(Clock clock);
LocalDateTime now();

// `t` moved by `seconds` on the calendar, carrying into minutes, hours, days,
// months and years (leap years included). Local time is taken as it reads: a
// daylight-saving change is not a gap or a repeat here.
LocalDateTime addSeconds(LocalDateTime t, long long seconds);

// `t` as a count of seconds on the same calendar (1970-01-01 00:00:00 is 0),
// for durations between two readings of the clock.
long long secondsOf(const LocalDateTime& t);

// "yyyy_MM_dd_HH_mm_ss": the stamp in a statistics file's name.
std::string fileStamp(const LocalDateTime& t);
// "MM/dd/yyyy HH:mm:ss": the stamp of the header and of every record.
std::string recordStamp(const LocalDateTime& t);

}  // namespace stats
