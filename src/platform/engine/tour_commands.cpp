/*
 * Keeps tour commands in a single map keyed by name and resolves object paths for their handlers.
 * A handler receives a TourLine and reports trouble by returning the result of fail() or
 * unknown(), which store the message in the line. Paths are split at slashes, then matched level
 * by level from the running engine's roots.
 */
#include "platform/engine/tour_commands.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"

#include <filesystem>
#include <string_view>
#include <utility>

namespace engine {

// Returns false in every case, so a handler can record its message and leave in one statement.
bool TourLine::fail(std::string message) {
    error = std::move(message);
    return false;
}

bool TourLine::unknown() { return fail("unknown line: " + text); }

std::string TourLine::contentFile(std::size_t index) const {
    // Throws std::out_of_range when the line has too few words, so handlers check the argument
    // count first.
    std::filesystem::path file(args.at(index));
    if (file.is_relative()) file = std::filesystem::path(Settings::contentDir()) / file;
    return file.string();
}

std::vector<std::string> TourCommand::usages() const {
    if (forms.empty()) return {name};
    std::vector<std::string> out;
    // An empty form stands for the bare name: "tap" with forms {"", "PATH"} gives "tap" and "tap
    // PATH".
    for (const std::string& form : forms) out.push_back(form.empty() ? name : name + " " + form);
    return out;
}

namespace {

std::map<std::string, TourCommand>& table() {
    // Built on first use, so add() works even during static initialisation.
    static std::map<std::string, TourCommand> commands;
    return commands;
}

}  // namespace

void TourCommands::add(std::string name, std::vector<std::string> forms, std::string help,
                       TourCommand::Run run) {
    TourCommand command{name, std::move(forms), std::move(help), std::move(run)};
    table().insert_or_assign(std::move(name), std::move(command));
}

void TourCommands::remove(const std::string& name) { table().erase(name); }

const TourCommand* TourCommands::find(const std::string& name) {
    const auto it = table().find(name);
    // Map nodes don't move, so the pointer holds until that command is removed; adding the name
    // again overwrites the command behind it.
    return it == table().end() ? nullptr : &it->second;
}

const std::map<std::string, TourCommand>& TourCommands::all() { return table(); }

// ---------------------------------------------------------------- paths

namespace {

// One part of a path: "Name", any object so named, or "Name[N]", the N-th
// (from 1) of the siblings so named.
struct PathPart {
    std::string_view name;
    int index = 0;
};

// "Item[2]" gives the name "Item" and index 2. "Item[0]", "[2]" and "Item[x]" stay plain names
// with index 0; the limit of four digits keeps stoi from overflowing.
PathPart pathPart(std::string_view s) {
    const auto open = s.rfind('[');
    if (open == std::string_view::npos || open == 0 || s.back() != ']') return {s};
    const std::string_view digits = s.substr(open + 1, s.size() - open - 2);
    if (digits.empty() || digits.size() > 4 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return {s};
    const int n = std::stoi(std::string(digits));
    return n > 0 ? PathPart{s.substr(0, open), n} : PathPart{s};
}

SceneObject* findAmong(const std::vector<SceneObject*>& siblings, const std::vector<std::string_view>& parts,
                       std::size_t at) {
    const PathPart part = pathPart(parts[at]);
    int seen = 0;
    for (SceneObject* o : siblings) {
        if (o->destroyed() || o->name != part.name) continue;
        // Destroyed objects were skipped above, so they don't use up a number.
        if (part.index && ++seen != part.index) continue;
        if (at + 1 == parts.size()) return o;
        std::vector<SceneObject*> children;
        for (const auto& c : o->children()) children.push_back(c.get());
        if (SceneObject* found = findAmong(children, parts, at + 1)) return found;
        // An index picks one sibling only, whereas a plain name goes on to the next namesake when
        // the rest of the path fails under this one.
        if (part.index) break;
    }
    return nullptr;
}

}  // namespace

SceneObject* findPath(const std::string& path) {
    std::vector<std::string_view> parts;
    const std::string_view rest(path);
    for (std::size_t from = 0;;) {
        const auto slash = rest.find('/', from);
        // Empty parts are kept: a leading or doubled slash asks for an object with an empty name.
        parts.push_back(
            rest.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from));
        if (slash == std::string_view::npos) break;
        from = slash + 1;
    }
    return findAmong(Engine::current().roots(), parts, 0);
}

}  // namespace engine
