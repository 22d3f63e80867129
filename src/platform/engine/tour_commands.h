#pragma once
// The one table of tour commands. Every line of a tour script names a command of
// this table: its name, how its arguments are written, one line of help and the
// handler that plays it. The library whose state a command drives or reads adds
// it, in its own `*_tour_commands.cpp`: the headless backend its lines of input,
// screen and scene (platform/headless), the engine's libraries theirs (audio,
// video, device, location, vision, render), the app's subsystems theirs (the tag
// store's in src/core). The tour player (platform/headless/tour.h) finds a line's
// command here and runs it; it knows no command by name. docs/tours.md documents
// every command, and a test holds the two together.
//
//   bool expectVolume(TourLine& line) {
//       const std::optional<int> want = line.args.size() == 1 ? parseInt(line.args[0]) : std::nullopt;
//       if (!want) return line.fail("expect-volume INDEX");
//       ...
//       return true;
//   }
//   TourCommands::add("expect-volume", {"INDEX"}, "the device's media volume index", expectVolume);

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class ScriptedInput;

// One line of a tour as its command sees it, and what the command asks of the
// player in return.
struct TourLine {
    std::string text;               // the line as written
    std::vector<std::string> args;  // the words after the command's name, quotes removed
    // The scripted touches and sensors the tour feeds (the headless backend's).
    ScriptedInput* input = nullptr;

    // Asked of the player, which reads them once the command has returned true.
    int waitFrames = 0;            // frames to let pass before the next line
    bool waitForGestures = false;  // until the scripted touches are done, then one frame
    // A check once those frames have passed; false with a message fails the line.
    std::function<bool(std::string& error)> afterFrames;
    std::string screenshot;  // a picture of the next frame drawn, where the backend draws
    bool end = false;        // the tour ends here

    // Argument `index` as a file of the content folder: a relative path is
    // taken from that folder, an absolute one as it stands.
    std::string contentFile(std::size_t index) const;

    // Why the line failed: `return line.fail("...")`.
    std::string error;
    bool fail(std::string message);
    // The line is no form of its command: the tour says "unknown line", as for
    // a name that no command has.
    bool unknown();
};

struct TourCommand {
    // Plays the line: true, or false with line.fail(...) when an expectation or
    // the line itself is wrong.
    using Run = std::function<bool(TourLine& line)>;

    std::string name;
    // The arguments of each way to write the line, as docs/tours.md shows them:
    // {"PATH", "X,Y"} for `tap PATH` / `tap X,Y`; none for a line of the name alone.
    std::vector<std::string> forms;
    std::string help;  // one line
    Run run;

    // "tap PATH", "tap X,Y": each form as a line starts.
    std::vector<std::string> usages() const;
};

class TourCommands {
public:
    // Adds a command, in place of one of the same name.
    static void add(std::string name, std::vector<std::string> forms, std::string help, TourCommand::Run run);
    static void remove(const std::string& name);
    static const TourCommand* find(const std::string& name);
    // Every command, by name.
    static const std::map<std::string, TourCommand>& all();
};

// The object at a PATH as tour lines name it, "Root/Child/…" from the roots of
// the running world; where siblings share a name, "Name[2]" is the second of
// them (counted from 1), and a plain name is the first under which the rest of
// the path exists.
SceneObject* findPath(const std::string& path);

}  // namespace engine
