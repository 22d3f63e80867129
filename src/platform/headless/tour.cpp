#include "platform/headless/tour.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/value.h"
#include "platform/headless/harness.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {
namespace {

constexpr std::string_view kEcho = "tour> ";

std::optional<Vec2> point(const std::string& s) {
    auto comma = s.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto x = parseFloat(s.substr(0, comma));
    auto y = parseFloat(s.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return Vec2{*x, *y};
}

// Whether a line other than the tour's own echo of its script contains text.
bool loggedOutsideTour(const std::string& text) {
    for (const auto& l : log::captured())
        if (l.text.rfind(kEcho, 0) != 0 && l.text.find(text) != std::string::npos) return true;
    return false;
}

int framesFor(float seconds, float rate) { return std::max(1, static_cast<int>(std::lround(seconds * rate))); }

void runGesture(Tour::Host& host) {
    int guard = 100000;
    while (host.input && !host.input->idle() && guard-- > 0) host.frames(1);
    host.frames(1);
}

struct Fix {
    bool known = false;
    float lat = 0, lon = 0;
};
Fix& fix() {
    static Fix f;
    return f;
}

}  // namespace

std::map<std::string, Tour::Command>& Tour::commands() {
    static std::map<std::string, Command> c;
    return c;
}

void Tour::addCommand(const std::string& name, Command command) { commands()[name] = std::move(command); }

std::vector<std::string> Tour::split(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        if (line[i] == '"') {
            auto end = line.find('"', i + 1);
            if (end == std::string::npos) end = line.size();
            out.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            auto end = line.find_first_of(" \t", i);
            if (end == std::string::npos) end = line.size();
            out.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

void Tour::installHeadlessSensors() {
    LocationProvider p;
    p.start = [](float, float) {
        if (fix().known) Input::state().locationStatus = LocationStatus::Running;
    };
    p.stop = [] {};
    Input::setLocationProvider(p);
}

bool Tour::runFile(const std::string& path, Host& host) {
    std::ifstream in(path);
    if (!in) {
        log::error("Cannot read tour " + path);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return runText(ss.str(), path, host);
}

bool Tour::runText(const std::string& text, const std::string& source, Host& host) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& message) {
        log::error("Tour " + source + ":" + std::to_string(number) + ": " + message);
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        auto words = split(line);
        if (words.empty()) continue;
        const std::string cmd = words[0];
        log::info(std::string(kEcho) + line);
        std::vector<std::string> args(words.begin() + 1, words.end());
        InputState& in = Input::state();

        if (cmd == "scene" && args.size() == 1) {
            Scenes::load(args[0]);
            host.frames(1);
            if (Scenes::activeName() != Scenes::find(args[0]).value_or(Scenes::Source{}).name)
                return fail("scene " + args[0] + " did not open");
        } else if (cmd == "wait" && args.size() == 1) {
            auto s = parseFloat(args[0]);
            if (!s) return fail("wait needs seconds");
            host.frames(std::max(0, static_cast<int>(std::lround(*s * host.frameRate))));
        } else if (cmd == "frames" && args.size() == 1) {
            auto n = parseInt(args[0]);
            if (!n) return fail("frames needs a count");
            host.frames(*n);
        } else if (cmd == "tap" && args.size() == 1) {
            std::optional<Vec2> p = point(args[0]);
            if (!p) {
                SceneObject* o = testing::findPath(args[0]);
                if (!o) return fail("tap: no object at " + args[0]);
                if (!o->activeInHierarchy()) return fail("tap: " + args[0] + " is not active");
                auto& fn = testing::Harness::screenPointOf();
                p = fn ? fn(*o) : std::nullopt;
                if (!p) return fail("tap: " + args[0] + " is not on screen");
            }
            host.input->tap(*p);
            runGesture(host);
        } else if (cmd == "drag" && args.size() == 4 && args[1] == "->") {
            auto a = point(args[0]), b = point(args[2]);
            auto s = parseFloat(args[3]);
            if (!a || !b || !s) return fail("drag x,y -> x,y seconds");
            host.input->drag(*a, *b, framesFor(*s, host.frameRate));
            runGesture(host);
        } else if (cmd == "pinch" && args.size() == 5 && args[2] == "->") {
            auto c = point(args[0]);
            auto d0 = parseFloat(args[1]), d1 = parseFloat(args[3]), s = parseFloat(args[4]);
            if (!c || !d0 || !d1 || !s) return fail("pinch x,y from -> to seconds");
            host.input->pinch(*c, *d0, *d1, framesFor(*s, host.frameRate));
            runGesture(host);
        } else if (cmd == "gyro" && args.size() == 3) {
            auto x = parseFloat(args[0]), y = parseFloat(args[1]), z = parseFloat(args[2]);
            if (!x || !y || !z) return fail("gyro needs three angles");
            in.gyroAttitude = Quat::euler(*x, *y, *z);
            host.frames(1);
        } else if (cmd == "gps" && args.size() == 1 && args[0] == "off") {
            fix().known = false;
            if (in.locationStatus != LocationStatus::Stopped) in.locationStatus = LocationStatus::Failed;
            host.frames(1);
        } else if (cmd == "gps" && args.size() == 2) {
            auto lat = parseFloat(args[0]), lon = parseFloat(args[1]);
            if (!lat || !lon) return fail("gps latitude longitude");
            fix() = {true, *lat, *lon};
            in.location.latitude = *lat;
            in.location.longitude = *lon;
            in.location.timestamp = Engine::current().time().unscaledTime;
            if (in.locationStatus == LocationStatus::Initializing) in.locationStatus = LocationStatus::Running;
            host.frames(1);
        } else if (cmd == "battery" && args.size() == 2) {
            auto level = parseFloat(args[0]);
            if (!level) return fail("battery level state");
            in.batteryLevel = *level;
            const std::string& st = args[1];
            in.batteryStatus = st == "charging"      ? BatteryStatus::Charging
                               : st == "discharging" ? BatteryStatus::Discharging
                               : st == "full"        ? BatteryStatus::Full
                               : st == "notcharging" ? BatteryStatus::NotCharging
                                                     : BatteryStatus::Unknown;
            host.frames(1);
        } else if (cmd == "network" && args.size() == 1) {
            const std::string& n = args[0];
            if (n == "wifi") in.reachability = NetworkReachability::ViaLocalAreaNetwork;
            else if (n == "mobile") in.reachability = NetworkReachability::ViaCarrierDataNetwork;
            else if (n == "none") in.reachability = NetworkReachability::NotReachable;
            else return fail("network wifi|mobile|none");
            host.frames(1);
        } else if (cmd == "screenshot" && args.size() == 1) {
            if (host.screenshot && !host.screenshot(args[0])) return fail("screenshot " + args[0] + " failed");
        } else if (cmd == "expect-log" && args.size() == 1) {
            if (!loggedOutsideTour(args[0])) return fail("expected a log line containing \"" + args[0] + "\"");
        } else if (cmd == "expect-no-log" && args.size() == 1) {
            if (loggedOutsideTour(args[0])) return fail("unexpected log line containing \"" + args[0] + "\"");
        } else if (cmd == "expect-active" && args.size() == 2) {
            SceneObject* o = testing::findPath(args[0]);
            const bool want = args[1] == "true";
            const bool is = o && o->activeInHierarchy();
            if (is != want) return fail(args[0] + (o ? (is ? " is active" : " is not active") : " does not exist"));
        } else if (cmd == "expect-scene" && args.size() == 1) {
            if (Scenes::activeName() != args[0])
                return fail("expected scene " + args[0] + ", showing " + Scenes::activeName());
        } else if (cmd == "quit" && args.empty()) {
            return true;
        } else if (auto it = commands().find(cmd); it != commands().end()) {
            std::string error;
            if (!it->second(args, error)) return fail(error);
        } else {
            return fail("unknown line: " + line);
        }
    }
    return true;
}

}  // namespace engine
