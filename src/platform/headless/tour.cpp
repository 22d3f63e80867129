#include "platform/headless/tour.h"

#include "platform/assets/assets.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/value.h"
#include "platform/headless/harness.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/text.h"

#include <cmath>
#include <fstream>
#include <functional>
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

int framesFor(float seconds) {
    return std::max(1, static_cast<int>(std::lround(seconds * Tour::kFrameRate)));
}

// A text label the visitor sees now: its object is active, the label is
// enabled, not wholly transparent (its colour and the canvas groups above),
// holds more than white space and lies at least partly on the screen. Whether
// something else is drawn over it is not looked at.
struct ShownText {
    SceneObject* object;
    std::string text;
};

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

std::vector<ShownText> shownTexts() {
    std::vector<ShownText> out;
    const Screen& screen = Engine::current().screen();
    const auto onScreen = [&](SceneObject& o) {
        const std::optional<Rect> r = ui::screenRectOf(o);
        return r && r->x < static_cast<float>(screen.width) && r->max().x > 0 &&
               r->y < static_cast<float>(screen.height) && r->max().y > 0;
    };
    const auto seen = [](const Graphic* g) {
        return g && g->isActiveAndEnabled() && g->visibleAlpha() > 0.01f;
    };
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (o.destroyed() || !o.activeInHierarchy()) return;
        const std::string* text = nullptr;
        if (auto* t = o.getComponent<Text>(); seen(t))
            text = &t->text;
        else if (auto* r = o.getComponent<RichText>(); seen(r))
            text = &r->text;
        if (text && !blank(*text) && onScreen(o)) out.push_back({&o, *text});
        for (const auto& child : o.children()) walk(*child);
    };
    for (SceneObject* root : Engine::current().roots()) walk(*root);
    return out;
}

// A text as a tour line quotes it (see Tour::split).
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

// The object's path as the tour's lines name it: "Name[N]" where siblings
// share its name.
std::string tourPath(const SceneObject& o) {
    std::vector<SceneObject*> siblings;
    if (const SceneObject* parent = o.parent())
        for (const auto& c : parent->children()) siblings.push_back(c.get());
    else
        siblings = Engine::current().roots();
    int index = 0;
    int count = 0;
    for (const SceneObject* s : siblings) {
        if (s->destroyed() || s->name != o.name) continue;
        ++count;
        if (s == &o) index = count;
    }
    std::string part = count > 1 ? o.name + "[" + std::to_string(index) + "]" : o.name;
    return o.parent() ? tourPath(*o.parent()) + "/" + part : part;
}

struct Fix {
    bool known = false;
};
Fix& fix() {
    static Fix f;
    return f;
}

}  // namespace

// ---------------------------------------------------------------- Tour

std::map<std::string, Tour::Command>& Tour::commands() {
    static std::map<std::string, Command> c;
    return c;
}

void Tour::addCommand(const std::string& name, Command command) { commands()[name] = std::move(command); }

const Tour::Command* Tour::command(const std::string& name) {
    auto it = commands().find(name);
    return it == commands().end() ? nullptr : &it->second;
}

std::vector<std::string> Tour::split(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        if (line[i] == '"') {
            // Within quotes \n is a line break, \" a quote and \\ a backslash.
            std::string word;
            ++i;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    const char next = line[++i];
                    word += next == 'n' ? '\n' : next;
                } else {
                    word += line[i];
                }
                ++i;
            }
            out.push_back(std::move(word));
            ++i;
        } else {
            auto end = line.find_first_of(" \t\r", i);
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

bool Tour::readFile(const std::string& path, std::string& text) {
    std::ifstream in(path);
    if (!in) {
        log::error("Cannot read tour " + path);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

bool Tour::runFile(const std::string& path, ScriptedInput& input) {
    std::string text;
    return readFile(path, text) && runText(text, path, input);
}

bool Tour::runText(const std::string& text, const std::string& source, ScriptedInput& input) {
    TourPlayer player(text, source, input);
    Engine& e = Engine::current();
    for (;;) {
        const auto state = player.advance();
        if (state != TourPlayer::State::Running) return state == TourPlayer::State::Done;
        player.pendingScreenshot.clear();  // nothing is drawn headless
        e.frame(1.0f / kFrameRate);
        if (e.quitRequested()) return checkErrors(text, source);
    }
}

std::vector<std::string> Tour::expectedLogs(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto words = split(line);
        if (words.size() == 2 && words[0] == "expect-log") out.push_back(words[1]);
    }
    return out;
}

std::string Tour::unexpectedError(const std::vector<std::string>& expected) {
    for (const auto& l : log::captured()) {
        if (l.level != log::Level::Error || l.text.rfind("Tour ", 0) == 0) continue;
        bool wanted = false;
        for (const auto& fragment : expected)
            if (l.text.find(fragment) != std::string::npos) wanted = true;
        if (!wanted) return l.text;
    }
    return {};
}

bool Tour::checkErrors(const std::string& text, const std::string& source) {
    const std::string line = unexpectedError(expectedLogs(text));
    if (line.empty()) return true;
    log::error("Tour " + source + ": an error was logged that no expect-log of the script expects: " + line);
    return false;
}

// ---------------------------------------------------------------- TourPlayer

TourPlayer::TourPlayer(const std::string& text, std::string source, ScriptedInput& input)
    : source_(std::move(source)), input_(input), expected_(Tour::expectedLogs(text)) {
    // A script's frames are its clock: what a background load decodes is there
    // in the next frame, in a window as headless.
    Assets::setWaitForDecodes(true);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines_.push_back(line);
}

TourPlayer::State TourPlayer::finish() {
    state_ = State::Done;
    const std::string line = Tour::unexpectedError(expected_);
    if (line.empty()) return state_;
    log::error("Tour " + source_ + ": an error was logged that no expect-log of the script expects: " + line);
    state_ = State::Failed;
    return state_;
}

TourPlayer::State TourPlayer::advance() {
    if (state_ != State::Running) return state_;
    auto failAt = [&](std::size_t lineIndex, const std::string& message) {
        log::error("Tour " + source_ + ":" + std::to_string(lineIndex + 1) + ": " + message);
        state_ = State::Failed;
        return state_;
    };
    // Frames the previous line asked for.
    if (waitIdle_) {
        if (!input_.idle()) return state_;
        waitIdle_ = false;
        waitFrames_ = 1;  // the frame in which the released touches are gone
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return state_;
    }
    if (check_) {
        std::string error;
        auto check = std::move(check_);
        check_ = nullptr;
        if (!check(error)) return failAt(next_ - 1, error);
    }
    while (next_ < lines_.size()) {
        const std::size_t index = next_++;
        std::string error;
        if (!runLine(lines_[index], error)) return failAt(index, error);
        if (state_ == State::Done) return finish();
        if (waitIdle_ || waitFrames_ > 0) return advance();
    }
    return finish();
}

bool TourPlayer::runLine(const std::string& line, std::string& error) {
    auto words = Tour::split(line);
    if (words.empty()) return true;
    const std::string cmd = words[0];
    std::vector<std::string> args(words.begin() + 1, words.end());
    log::info(std::string(kEcho) + line);
    InputState& in = Input::state();
    auto bad = [&](const std::string& usage) {
        error = usage;
        return false;
    };

    if (cmd == "scene" && args.size() == 1) {
        const std::string name = args[0];
        Scenes::load(name);
        waitFrames_ = 1;
        check_ = [name](std::string& err) {
            auto src = Scenes::find(name);
            if (src && Scenes::activeName() == src->name) return true;
            err = "scene " + name + " did not open";
            return false;
        };
    } else if (cmd == "wait" && args.size() == 1) {
        auto s = parseFloat(args[0]);
        if (!s) return bad("wait SECONDS");
        waitFrames_ = std::max(0, static_cast<int>(std::lround(*s * Tour::kFrameRate)));
    } else if (cmd == "frames" && args.size() == 1) {
        auto n = parseInt(args[0]);
        if (!n) return bad("frames COUNT");
        waitFrames_ = std::max(0, *n);
    } else if (cmd == "tap" && args.size() == 1) {
        std::optional<Vec2> p = point(args[0]);
        if (!p) {
            SceneObject* o = testing::findPath(args[0]);
            if (!o) return bad("tap: no object at " + args[0]);
            if (!o->activeInHierarchy()) return bad("tap: " + args[0] + " is not active");
            auto& fn = testing::Harness::screenPointOf();
            p = fn ? fn(*o) : std::nullopt;
            if (!p) return bad("tap: " + args[0] + " is not on screen");
        }
        input_.tap(*p);
        waitIdle_ = true;
    } else if (cmd == "tap-text" && args.size() == 1) {
        std::vector<SceneObject*> found;
        for (const ShownText& t : shownTexts())
            if (t.text == args[0]) found.push_back(t.object);
        if (found.empty()) return bad("tap-text: no text on screen shows \"" + args[0] + "\"");
        if (found.size() > 1) {
            std::string where;
            for (SceneObject* o : found) where += " " + tourPath(*o);
            return bad("tap-text: several texts show \"" + args[0] + "\":" + where);
        }
        auto& fn = testing::Harness::screenPointOf();
        std::optional<Vec2> p = fn ? fn(*found.front()) : std::nullopt;
        if (!p) return bad("tap-text: \"" + args[0] + "\" is not on screen");
        input_.tap(*p);
        waitIdle_ = true;
    } else if ((cmd == "expect-shown" || cmd == "expect-not-shown") && args.size() == 1) {
        std::string where;
        for (const ShownText& t : shownTexts())
            if (t.text == args[0]) where += " " + tourPath(*t.object);
        if (cmd == "expect-shown" && where.empty()) return bad("no text on screen shows \"" + args[0] + "\"");
        if (cmd == "expect-not-shown" && !where.empty())
            return bad("\"" + args[0] + "\" is shown at" + where);
    } else if ((cmd == "expect-on-top" || cmd == "log-hits") && args.size() == 1) {
        // What a tap at the centre of PATH (or at X,Y) would reach first.
        SceneObject* target = nullptr;
        std::optional<Vec2> at = point(args[0]);
        if (!at) {
            target = testing::findPath(args[0]);
            if (!target) return bad(cmd + ": no object at " + args[0]);
            auto& fn = testing::Harness::screenPointOf();
            at = fn && target->activeInHierarchy() ? fn(*target) : std::nullopt;
            if (!at) return bad(cmd + ": " + args[0] + " is not on screen");
        }
        const std::vector<RaycastResult> hits = EventSystem::raycastAll(*at);
        if (cmd == "log-hits") {
            for (const RaycastResult& h : hits)
                if (h.object) log::info(std::string(kEcho) + "hit " + tourPath(*h.object));
        } else if (!target) {
            return bad("expect-on-top PATH (an object, not a point)");
        } else {
            SceneObject* top = hits.empty() ? nullptr : hits.front().object.get();
            bool inside = false;
            for (SceneObject* o = top; o && !inside; o = o->parent()) inside = o == target;
            if (!inside)
                return bad(args[0] + " is covered at its centre by " +
                           (top ? tourPath(*top) : "nothing of the UI"));
        }
    } else if (cmd == "log-texts" && args.empty()) {
        for (const ShownText& t : shownTexts()) {
            const std::optional<Vec2> at = ui::screenCenterOf(*t.object);
            std::string where;
            if (at)
                where =
                    " at " + std::to_string(std::lround(at->x)) + "," + std::to_string(std::lround(at->y));
            log::info(std::string(kEcho) + "text " + tourPath(*t.object) + " " + quoted(t.text) + where);
        }
    } else if (cmd == "drag" && args.size() == 4 && args[1] == "->") {
        auto a = point(args[0]), b = point(args[2]);
        auto s = parseFloat(args[3]);
        if (!a || !b || !s) return bad("drag X,Y -> X,Y SECONDS");
        input_.drag(*a, *b, framesFor(*s));
        waitIdle_ = true;
    } else if (cmd == "pinch" && args.size() == 5 && args[2] == "->") {
        auto c = point(args[0]);
        auto d0 = parseFloat(args[1]), d1 = parseFloat(args[3]), s = parseFloat(args[4]);
        if (!c || !d0 || !d1 || !s) return bad("pinch X,Y FROM -> TO SECONDS");
        input_.pinch(*c, *d0, *d1, framesFor(*s));
        waitIdle_ = true;
    } else if (cmd == "scroll" && (args.size() == 2 || args.size() == 3)) {
        std::optional<Vec2> at = point(args[0]);
        if (!at) {
            SceneObject* o = testing::findPath(args[0]);
            if (!o) return bad("scroll: no object at " + args[0]);
            if (!o->activeInHierarchy()) return bad("scroll: " + args[0] + " is not active");
            auto& fn = testing::Harness::screenPointOf();
            at = fn ? fn(*o) : std::nullopt;
            if (!at) return bad("scroll: " + args[0] + " is not on screen");
        }
        auto steps = point(args[1]);
        auto secs = args.size() == 3 ? parseFloat(args[2]) : std::optional<float>(0.0f);
        if (!steps || !secs || !std::isfinite(steps->x) || !std::isfinite(steps->y))
            return bad("scroll X,Y|PATH DX,DY [SECONDS]");
        input_.scroll(*at, *steps, *secs > 0 ? framesFor(*secs) : 1);
        waitIdle_ = true;
    } else if (cmd == "gyro" && args.size() == 3) {
        auto x = parseFloat(args[0]), y = parseFloat(args[1]), z = parseFloat(args[2]);
        if (!x || !y || !z) return bad("gyro PITCH YAW ROLL");
        in.gyroAttitude = Quat::euler(*x, *y, *z);
        input_.setGyroAttitude(in.gyroAttitude);
        waitFrames_ = 1;
    } else if (cmd == "accel" && args.size() == 3) {
        auto x = parseFloat(args[0]), y = parseFloat(args[1]), z = parseFloat(args[2]);
        if (!x || !y || !z) return bad("accel X Y Z");
        in.acceleration = {*x, *y, *z};
        waitFrames_ = 1;
    } else if (cmd == "gps" && args.size() == 1 && args[0] == "off") {
        fix().known = false;
        if (in.locationStatus != LocationStatus::Stopped) in.locationStatus = LocationStatus::Failed;
        waitFrames_ = 1;
    } else if (cmd == "gps" && args.size() == 2) {
        auto lat = parseFloat(args[0]), lon = parseFloat(args[1]);
        if (!lat || !lon) return bad("gps LATITUDE LONGITUDE");
        fix().known = true;
        in.location.latitude = *lat;
        in.location.longitude = *lon;
        in.location.timestamp = Engine::current().time().unscaledTime;
        if (in.locationStatus == LocationStatus::Initializing) in.locationStatus = LocationStatus::Running;
        waitFrames_ = 1;
    } else if (cmd == "battery" && args.size() == 2) {
        auto level = parseFloat(args[0]);
        if (!level) return bad("battery LEVEL STATE");
        in.batteryLevel = *level;
        const std::string& st = args[1];
        in.batteryStatus = st == "charging"      ? BatteryStatus::Charging
                           : st == "discharging" ? BatteryStatus::Discharging
                           : st == "full"        ? BatteryStatus::Full
                           : st == "notcharging" ? BatteryStatus::NotCharging
                                                 : BatteryStatus::Unknown;
        waitFrames_ = 1;
    } else if (cmd == "network" && args.size() == 1) {
        const std::string& n = args[0];
        if (n == "wifi")
            in.reachability = NetworkReachability::ViaLocalAreaNetwork;
        else if (n == "mobile")
            in.reachability = NetworkReachability::ViaCarrierDataNetwork;
        else if (n == "none")
            in.reachability = NetworkReachability::NotReachable;
        else
            return bad("network wifi|mobile|none");
        input_.setReachability(in.reachability);
        waitFrames_ = 1;
    } else if (cmd == "screenshot" && args.size() == 1) {
        pendingScreenshot = args[0];
        waitFrames_ = 1;
    } else if (cmd == "expect-log" && args.size() == 1) {
        if (!loggedOutsideTour(args[0])) return bad("expected a log line containing \"" + args[0] + "\"");
    } else if (cmd == "expect-no-log" && args.size() == 1) {
        if (loggedOutsideTour(args[0])) return bad("unexpected log line containing \"" + args[0] + "\"");
    } else if (cmd == "expect-active" && args.size() == 2) {
        SceneObject* o = testing::findPath(args[0]);
        const bool want = args[1] == "true";
        const bool is = o && o->activeInHierarchy();
        if (is != want)
            return bad(args[0] + (o ? (is ? " is active" : " is not active") : " does not exist"));
    } else if (cmd == "expect-visible" && args.size() == 2) {
        // Active, and not faded out by the canvas groups above (a panel that a
        // tag switch hides by its alpha stays active).
        SceneObject* o = testing::findPath(args[0]);
        const bool want = args[1] == "true";
        const bool is = o && o->activeInHierarchy() && CanvasGroup::groupAlpha(*o) > 0.01f;
        if (is != want)
            return bad(args[0] + (o ? (is ? " is visible" : " is not visible") : " does not exist"));
    } else if (cmd == "expect-scene" && args.size() == 1) {
        if (Scenes::activeName() != args[0])
            return bad("expected scene " + args[0] + ", showing " + Scenes::activeName());
    } else if (cmd == "quit" && args.empty()) {
        state_ = State::Done;
    } else if (const Tour::Command* c = Tour::command(cmd)) {
        return (*c)(args, error);
    } else {
        return bad("unknown line: " + line);
    }
    return true;
}

}  // namespace engine
