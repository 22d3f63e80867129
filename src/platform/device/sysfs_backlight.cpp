/*
 * Measures and sets the brightness of one backlight folder, and dims the window when that folder
 * cannot be written. folder() picks the backlight once and keeps it, with its maximum, for level()
 * and setSystemLevel(). The two setters meet in applyWindow(): setSystemLevel() decides whether
 * the panel carries the brightness, setWindowLevel() stores the window's own level, and either may
 * be called first.
 */
#include "platform/device/sysfs_backlight.h"

#include "platform/device/sysfs_read.h"
#include "platform/engine/log.h"
#include "platform/engine/window_brightness.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace engine::device {

namespace {
// The lowest rank wins; an unreadable or unfamiliar type ranks last but can still be chosen.
int rankOf(const std::string& type) {
    if (type == "firmware") return 0;
    if (type == "platform") return 1;
    if (type == "raw") return 2;
    return 3;
}
}  // namespace

SysfsBacklight::SysfsBacklight(std::string root, double minInterval)
    : root_(std::move(root)),
      interval_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(std::max(0.0, minInterval)))) {}

const std::string& SysfsBacklight::folder() {
    if (chosen_) return folder_;
    chosen_ = true;
    struct Found {
        int rank;
        std::string dir;
        std::int64_t max;
        bool operator<(const Found& o) const { return rank != o.rank ? rank < o.rank : dir < o.dir; }
    };
    std::vector<Found> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string dir = it->path().string();
        const std::int64_t max = sysfs::readNumber(dir + "/max_brightness").value_or(0);
        // A maximum that is missing, unreadable or not positive rules the folder out, so max_ is
        // above zero whenever folder_ is set and level() can divide by it.
        if (max <= 0) continue;
        found.push_back({rankOf(sysfs::readLine(dir + "/type").value_or("")), dir, max});
    }
    std::sort(found.begin(), found.end());
    if (!found.empty()) {
        folder_ = found.front().dir;
        max_ = found.front().max;
    }
    if (folder_.empty() && !loggedNone_) {
        loggedNone_ = true;
        log::info("device: no screen backlight under " + root_ + "; the guide dims its own window instead");
    }
    return folder_;
}

std::optional<float> SysfsBacklight::level() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return level_;
    // Set before reading, so a failed reading also stands for the whole interval instead of being
    // retried on every call.
    next_ = now + interval_;
    level_.reset();
    const std::string& dir = folder();
    if (dir.empty()) return level_;
    auto shown = sysfs::readNumber(dir + "/actual_brightness");
    if (!shown) shown = sysfs::readNumber(dir + "/brightness");
    if (shown) level_ = std::clamp(static_cast<float>(*shown) / static_cast<float>(max_), 0.0f, 1.0f);
    return level_;
}

bool SysfsBacklight::setSystemLevel(int value) {
    const std::string& dir = folder();
    bool ok = false;
    if (!dir.empty()) {
        const std::int64_t v = std::clamp(value, 0, kSystemMax);
        // Adding half the divisor rounds to the nearest step: 0 stays 0 and kSystemMax gives
        // exactly max_.
        const auto target = (v * max_ + kSystemMax / 2) / kSystemMax;  // rounded
        // A slider being dragged asks every frame; the file is written on change.
        if (written_ == target) {
            ok = true;
        } else {
            std::string why;
            ok = sysfs::writeText(dir + "/brightness", std::to_string(target), &why);
            if (ok) {
                written_ = target;
                next_ = {};  // the next level() reads what the panel shows now
            } else if (!loggedRefused_) {
                // After a refusal written_ keeps its old value, so the next call for this target
                // tries the file again; only the warning is limited to one.
                loggedRefused_ = true;
                log::warning("device: cannot set the screen brightness through " + dir + "/brightness (" +
                             why + "); the guide dims its own window instead");
            }
        }
    }
    systemShows_ = ok;
    applyWindow();
    return ok;
}

void SysfsBacklight::setWindowLevel(float level) {
    // Infinity and NaN count as full brightness; clamp alone would let NaN through.
    window_ = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f;
    applyWindow();
}

void SysfsBacklight::applyWindow() { window::setBrightness(systemShows_ ? 1.0f : window_); }

}  // namespace engine::device
