/*
 * Turns the folders of the power supply class into one battery reading. read() limits how often
 * this happens and handles a root that is missing or cannot be listed. readFolder() does the work
 * without any object state: it collects one Cell per system battery, then merges the cells into a
 * level and a state.
 */
#include "platform/device/sysfs_battery.h"

#include "platform/device/sysfs_read.h"
#include "platform/engine/log.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace engine::device {

namespace {

// The match is exact, including case; other text, or the empty string readFolder() passes for an
// unreadable file, becomes Unknown.
BatteryStatus statusOf(const std::string& text) {
    if (text == "Charging") return BatteryStatus::Charging;
    if (text == "Discharging") return BatteryStatus::Discharging;
    if (text == "Not charging") return BatteryStatus::NotCharging;
    if (text == "Full") return BatteryStatus::Full;
    return BatteryStatus::Unknown;
}

struct Cell {
    std::optional<double> now, full;  // energy (µWh) or charge (µAh), both of one kind
    std::optional<double> capacity;   // 0..1
    BatteryStatus status = BatteryStatus::Unknown;
};

}  // namespace

SysfsBattery::SysfsBattery(std::string root, double minInterval)
    : root_(std::move(root)),
      interval_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(std::max(0.0, minInterval)))) {}

BatteryReading SysfsBattery::read() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return last_;
    next_ = now + interval_;
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(root_, ec);
    // Constructing the iterator is the test: it sets ec when the folder exists but cannot be
    // opened, which readFolder() would otherwise take for a machine without a battery.
    if (folder) std::filesystem::directory_iterator(root_, ec);  // listable?
    if (!folder || ec) {
        if (!loggedMissing_) {
            loggedMissing_ = true;
            log::info("device: no power supply information in " + root_ +
                      (ec ? " (" + ec.message() + ")" : std::string()) + "; the battery reads as unknown");
        }
        // Reset, so that a folder that disappears does not leave its last values standing.
        last_ = {};
        return last_;
    }
    last_ = readFolder(root_);
    return last_;
}

BatteryReading SysfsBattery::readFolder(const std::string& root) {
    std::vector<std::string> supplies;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        supplies.push_back(it->path().string());
    std::sort(supplies.begin(), supplies.end());

    std::vector<Cell> cells;
    bool mainsOnline = false;
    for (const auto& dir : supplies) {
        const std::string type = sysfs::readLine(dir + "/type").value_or("");
        if (type == "Mains" || type == "USB" || type == "USB_C" || type == "USB_PD") {
            if (sysfs::readNumber(dir + "/online").value_or(0) > 0) mainsOnline = true;
            continue;
        }
        if (type != "Battery") continue;
        if (sysfs::readLine(dir + "/scope").value_or("") == "Device") continue;  // a peripheral's
        // A missing or unreadable file counts as present; only an explicit 0 skips the bay.
        if (sysfs::readNumber(dir + "/present").value_or(1) == 0) continue;      // an empty bay
        Cell c;
        c.status = statusOf(sysfs::readLine(dir + "/status").value_or(""));
        if (auto cap = sysfs::readNumber(dir + "/capacity"); cap && *cap >= 0)
            c.capacity = std::clamp(static_cast<double>(*cap), 0.0, 100.0) / 100.0;
        // Energy is tried before charge, and both numbers must come from the same kind, since µWh
        // over µAh would mean nothing. A full value of 0 is refused because it is a divisor later.
        for (const char* kind : {"energy", "charge"}) {
            auto n = sysfs::readNumber(dir + "/" + kind + "_now");
            auto f = sysfs::readNumber(dir + "/" + kind + "_full");
            if (n && f && *n >= 0 && *f > 0) {
                c.now = static_cast<double>(*n);
                c.full = static_cast<double>(*f);
                break;
            }
        }
        cells.push_back(c);
    }

    BatteryReading r;
    if (cells.empty()) {
        // A machine without a battery of its own runs on mains, as a tablet on
        // its charger would.
        r.status = BatteryStatus::NotCharging;
        return r;
    }
    // Level: the stored energy of all cells over their full energy when every
    // cell tells both; else the mean of their capacities.
    const bool allEnergy =
        std::all_of(cells.begin(), cells.end(), [](const Cell& c) { return c.now && c.full; });
    if (allEnergy) {
        // Summing first weighs each cell by its size: 30 of 50 and 10 of 30 give 40 / 80 = 0.5,
        // where the mean of the two fractions would be about 0.47.
        double now = 0, full = 0;
        for (const auto& c : cells) now += *c.now, full += *c.full;
        r.level = static_cast<float>(std::clamp(now / full, 0.0, 1.0));
    } else if (std::all_of(cells.begin(), cells.end(),
                           [](const Cell& c) { return c.capacity || (c.now && c.full); })) {
        // Here each cell counts alike, whatever its size: 0.8 and 0.4 give 0.6. If some cell tells
        // neither a capacity nor a now and full pair, this branch is skipped too and the level
        // keeps its default.
        double sum = 0;
        for (const auto& c : cells) sum += c.capacity ? *c.capacity : std::clamp(*c.now / *c.full, 0.0, 1.0);
        r.level = static_cast<float>(sum / static_cast<double>(cells.size()));
    }
    auto any = [&](BatteryStatus s) {
        return std::any_of(cells.begin(), cells.end(), [s](const Cell& c) { return c.status == s; });
    };
    // The order settles mixed states: one charging cell makes the whole Charging, even beside a
    // discharging one, while Full needs every cell. Full beside Unknown reads as NotCharging when
    // mains is online; otherwise the status keeps its default.
    if (any(BatteryStatus::Charging))
        r.status = BatteryStatus::Charging;
    else if (any(BatteryStatus::Discharging))
        r.status = BatteryStatus::Discharging;
    else if (std::all_of(cells.begin(), cells.end(),
                         [](const Cell& c) { return c.status == BatteryStatus::Full; }))
        r.status = BatteryStatus::Full;
    // Some firmware says "Unknown" for a battery resting on its charger.
    else if (any(BatteryStatus::NotCharging) || mainsOnline)
        r.status = BatteryStatus::NotCharging;
    return r;
}

}  // namespace engine::device
