#include "stats/stats_file.h"

#include "stats/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace stats {
namespace fs = std::filesystem;

namespace {

// A day of seconds: far more records than one device starts, and a bound on
// the search in a folder that something else fills.
constexpr int kMaxNameTries = 86400;

std::string record(std::string_view text, const LocalDateTime& when) {
    std::string line;
    line.reserve(text.size() + 20);
    line.append(text);
    line += ' ';
    line += recordStamp(when);
    return line;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::string fileName(std::string_view deviceId, const LocalDateTime& when) {
    std::string id;
    // unsigned char matters: isalnum is undefined for negative values, which plain char can give
    // for bytes above 127. An id such as "a:b/1" becomes "a_b_1".
    for (unsigned char c : deviceId)
        id += (std::isalnum(c) || c == '-' || c == '_') ? static_cast<char>(c) : '_';
    if (id.empty()) id = "device";
    return id + "_" + fileStamp(when) + std::string(kStatExtension);
}

void StatsFile::start(const std::string& folder, std::string_view deviceId, const LocalDateTime& when) {
    // A name already used would make this record replace another one that may
    // not have been sent yet (a quick restart, a clock set back, two records
    // within one second): take the next second that is free instead.
    const std::string previous = path_;
    auto taken = [&](const std::string& candidate) {
        if (candidate == previous) return true;
        std::error_code ec;
        return fs::exists(fs::symlink_status(candidate, ec));
    };
    LocalDateTime stamp = when;
    std::string candidate = folder + "/" + fileName(deviceId, stamp);
    for (int tries = 0; tries < kMaxNameTries && taken(candidate); ++tries) {
        stamp = addSeconds(stamp, 1);
        candidate = folder + "/" + fileName(deviceId, stamp);
    }
    path_ = std::move(candidate);
    lines_.clear();
    lines_.push_back("Statistiques " + recordStamp(when));
    savedLines_ = lines_.size();
    everSaved_ = false;
}

void StatsFile::carryOn(const std::string& folder, std::string_view deviceId, const LocalDateTime& when) {
    std::vector<std::string> unsaved(lines_.begin() + static_cast<std::ptrdiff_t>(savedLines_), lines_.end());
    start(folder, deviceId, when);
    for (auto& line : unsaved) lines_.push_back(std::move(line));
}

std::string nextSecondName(std::string_view name) {
    // <id>_yyyy_MM_dd_HH_mm_ss.stat
    constexpr std::size_t kStamp = 19;
    if (!endsWith(name, kStatExtension) || name.size() < kStatExtension.size() + kStamp + 2) return {};
    const std::string_view stem = name.substr(0, name.size() - kStatExtension.size());
    const std::string_view stamp = stem.substr(stem.size() - kStamp);
    if (stem[stem.size() - kStamp - 1] != '_') return {};
    int parts[6] = {};
    const std::size_t widths[6] = {4, 2, 2, 2, 2, 2};
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        if (i > 0 && stamp[at++] != '_') return {};
        for (std::size_t k = 0; k < widths[i]; ++k, ++at) {
            const char c = stamp[at];
            if (c < '0' || c > '9') return {};
            parts[i] = parts[i] * 10 + (c - '0');
        }
    }
    const LocalDateTime t{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 59)
        return {};
    return std::string(stem.substr(0, stem.size() - kStamp)) + fileStamp(addSeconds(t, 1)) +
           std::string(kStatExtension);
}

void StatsFile::add(std::string_view tag, const LocalDateTime& when) { lines_.push_back(record(tag, when)); }

void StatsFile::add(std::string_view key, std::string_view tag, const LocalDateTime& when) {
    std::string text;
    text.reserve(key.size() + 1 + tag.size());
    text.append(key);
    text += '_';
    text.append(tag);
    lines_.push_back(record(text, when));
}

std::string StatsFile::text() const {
    size_t size = kByteOrderMark.size();
    for (const auto& l : lines_) size += l.size() + 1;
    std::string out;
    out.reserve(size);
    out.append(kByteOrderMark);
    for (const auto& l : lines_) {
        out += l;
        out += '\n';
    }
    return out;
}

bool StatsFile::save(std::string& error) {
    if (path_.empty()) {
        error = "no statistics file started";
        return false;
    }
    const fs::path folder = fs::path(path_).parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder.string() + ": " + ec.message();
        return false;
    }
    if (!replaceFileAtomically(path_, text(), error)) return false;
    savedLines_ = lines_.size();
    everSaved_ = true;
    return true;
}

std::vector<std::string> listStatFiles(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // Errors land in ec instead of being thrown: a missing folder gives an empty list, and a
    // failure midway keeps what was found.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (endsWith(name, kStatExtension) && it->is_regular_file(typeError))
            out.push_back(it->path().string());
    }
    // Directory order is unspecified; for one device id the zero-padded stamps make name order
    // time order.
    std::sort(out.begin(), out.end());
    return out;
}

int removeStaleTemporaries(const std::string& folder) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto marker = name.rfind(std::string(kStatExtension) + ".tmp");
        // Both tests are needed: "notes.tmpa1B2c3" has a temporary's ending but no ".stat.tmp", so
        // it stays.
        if (marker == std::string::npos || !isTemporaryName(name)) continue;
        std::error_code rm;
        if (fs::remove(it->path(), rm)) ++removed;
    }
    return removed;
}

}  // namespace stats
