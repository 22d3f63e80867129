#pragma once
// One statistics record: the lines of a ".stat" file (header first, then one
// line per usage event) and the path it is saved to.
//
// File format, read by the people who collect the files:
//   name    <device id>_<yyyy_MM_dd_HH_mm_ss of the start>.stat
//   bytes   UTF-8 with a byte-order mark; every line, the last too, ends in LF
//   line 1  "Statistiques " + start stamp
//   records "<key>_<tag> <stamp>", "<tag> <stamp>" or "REMOVED_<key> <stamp>"
//   stamp   "MM/dd/yyyy HH:mm:ss", local time; always a record's last 19 chars

#include "stats/stats_clock.h"

#include <string>
#include <string_view>
#include <vector>

namespace stats {

inline constexpr std::string_view kStatExtension = ".stat";
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class StatsFile {
public:
    // Starts a new record: an empty list with its header, and a new path in
    // `folder`. Nothing is written until save(). When the name of `when` is
    // taken (an entry of that name in `folder`, or the path of the record this
    // one replaces), the name takes the next free second; the header keeps the
    // true start.
    void start(const std::string& folder, std::string_view deviceId, const LocalDateTime& when);

    // A keyless tag added.
    void add(std::string_view tag, const LocalDateTime& when);
    // A keyed tag set (also the "REMOVED" records: key "REMOVED", tag the key).
    void add(std::string_view key, std::string_view tag, const LocalDateTime& when);

    // The whole file as it is saved.
    std::string text() const;
    // Replaces the file at path() with text(), atomically (see atomic_file.h),
    // creating the folder when missing. False with `error` set on failure.
    bool save(std::string& error);

    // Records added since the last save (or since the start).
    bool hasUnsavedRecords() const { return lines_.size() > savedLines_; }
    // Whether a save of this record has reached the disk.
    bool saved() const { return everSaved_; }

    // The saved version left the folder (it was sent, and a file on the
    // server must never change): the records not saved yet go on in a new
    // file, with a header of `when`, under a new name as start() picks it.
    void carryOn(const std::string& folder, std::string_view deviceId, const LocalDateTime& when);

    const std::vector<std::string>& lines() const { return lines_; }
    const std::string& path() const { return path_; }

private:
    std::vector<std::string> lines_;
    std::string path_;
    // Lines that the last save wrote (the header alone needs no save).
    std::size_t savedLines_ = 0;
    bool everSaved_ = false;
};

// The name the format gives a file started one second later: the same device
// id, the stamp moved on by a second. Empty when `name` is not of the format.
std::string nextSecondName(std::string_view name);

// "<device id>_<stamp>.stat". The device id comes from the platform and ends up
// in a path, so anything but letters, digits, '-' and '_' becomes '_'.
std::string fileName(std::string_view deviceId, const LocalDateTime& when);

// The statistics files directly in `folder` (no subfolders), sorted by name:
// regular files whose name ends in ".stat". Temporaries of a save never match.
std::vector<std::string> listStatFiles(const std::string& folder);

// Removes temporaries left in `folder` by saves that a crash interrupted;
// returns how many.
int removeStaleTemporaries(const std::string& folder);

}  // namespace stats
