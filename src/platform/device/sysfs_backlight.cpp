#include "platform/device/sysfs_backlight.h"

#include "platform/device/sysfs_read.h"
#include "platform/engine/log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace engine::device {

namespace {
int rankOf(const std::string& type) {
    if (type == "firmware") return 0;
    if (type == "platform") return 1;
    if (type == "raw") return 2;
    return 3;
}
}  // namespace

SysfsBacklight::SysfsBacklight(std::string root) : root_(std::move(root)) {}

const std::string& SysfsBacklight::folder() {
    if (chosen_) return folder_;
    chosen_ = true;
    std::vector<std::pair<int, std::string>> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string dir = it->path().string();
        if (sysfs::readNumber(dir + "/max_brightness").value_or(0) <= 0) continue;
        found.emplace_back(rankOf(sysfs::readLine(dir + "/type").value_or("")), dir);
    }
    std::sort(found.begin(), found.end());
    if (!found.empty()) folder_ = found.front().second;
    if (folder_.empty() && !loggedNone_) {
        loggedNone_ = true;
        log::info("device: no screen backlight under " + root_ +
                  "; the brightness stays as the system sets it");
    }
    return folder_;
}

std::optional<float> SysfsBacklight::level() {
    const std::string& dir = folder();
    if (dir.empty()) return std::nullopt;
    const auto max = sysfs::readNumber(dir + "/max_brightness");
    if (!max || *max <= 0) return std::nullopt;
    auto now = sysfs::readNumber(dir + "/actual_brightness");
    if (!now) now = sysfs::readNumber(dir + "/brightness");
    if (!now) return std::nullopt;
    return std::clamp(static_cast<float>(*now) / static_cast<float>(*max), 0.0f, 1.0f);
}

bool SysfsBacklight::setLevel(float level) {
    const std::string& dir = folder();
    if (dir.empty()) return false;
    const auto max = sysfs::readNumber(dir + "/max_brightness");
    if (!max || *max <= 0) return false;
    const float b = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
    const auto value = static_cast<std::int64_t>(std::lround(b * static_cast<float>(*max)));
    // A slider being dragged asks every frame; the file is written on change.
    if (sysfs::readNumber(dir + "/brightness") == value) return true;
    std::string why;
    if (!sysfs::writeText(dir + "/brightness", std::to_string(value), &why)) {
        if (!loggedRefused_) {
            loggedRefused_ = true;
            log::warning("device: cannot set the screen brightness through " + dir + "/brightness (" + why +
                         "); it stays as the system sets it");
        }
        return false;
    }
    return true;
}

}  // namespace engine::device
