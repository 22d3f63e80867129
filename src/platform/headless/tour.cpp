/*
 * Plays a script one line at a time between engine frames. Each TourPlayer::advance() first
 * settles what the previous line asked for (gestures to finish, frames to pass, a check to make)
 * and then runs lines until one needs frames again. A line is split into words, its first word is
 * looked up in the command table, and the command answers through a TourLine whose wishes the
 * player copies. Tour::runText is the headless loop around this, with advance() before every
 * frame. At the end the captured log is held against the script's expect-log texts, so an
 * unexpected error fails a tour whose lines all passed.
 */
#include "platform/headless/tour.h"

#include "platform/assets/assets.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/tour_commands.h"
#include "platform/headless/harness.h"
#include "platform/headless/tour_commands.h"
#include "platform/ui/rect_transform_utility.h"

#include <fstream>
#include <sstream>

namespace engine {

// ---------------------------------------------------------------- Tour

void Tour::addCommands() {
    tour_lines::addInputCommands();
    tour_lines::addScreenCommands();
    tour_lines::addSceneCommands();
}

// A # or a quote has its special meaning only where a word begins: Canvas/A#1 stays one word,
// while in "tap A # x" the rest is a comment. A quote that is not closed takes in the rest of the
// line, and "" gives an empty word.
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
                // A backslash that ends the line has nothing to escape and is kept as it is.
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
        // The visit itself may ask to quit before the script is through. The lines left are not
        // run, and as the player's finish() is not reached, the log is checked here.
        if (e.quitRequested()) return checkErrors(text, source);
    }
}

std::vector<std::string> Tour::expectedLogs(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto words = split(line);
        // Exactly two words are needed, so a text with spaces counts only in quotes. The whole
        // script is read, so an expect-log covers errors logged before its line is reached.
        if (words.size() == 2 && words[0] == "expect-log") out.push_back(words[1]);
    }
    return out;
}

std::string Tour::unexpectedError(const std::vector<std::string>& expected) {
    for (const auto& l : log::captured()) {
        // rfind from position 0 is a test for a prefix. It leaves out the lines that the tour code
        // logs about its own failures, which would otherwise count as errors of the visit.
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
    // The tour's own lines, when the table does not hold them yet (the first
    // tour of the run); the engine's libraries and the app add theirs.
    if (!TourCommands::find("scene")) Tour::addCommands();
    // Taps land on the centres of UI objects, unless a test placed them otherwise.
    if (!testing::Harness::screenPointOf())
        testing::Harness::screenPointOf() = [](SceneObject& o) { return ui::screenCenterOf(o); };
    // A script's frames are its clock: what a background load decodes is there
    // in the next frame, in a window as headless.
    Assets::setWaitForDecodes(true);
    // Blank lines and comments are kept, so that an index plus one is the line number in the
    // script.
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines_.push_back(line);
}

TourPlayer::State TourPlayer::finish() {
    // Done is only provisional here: an unexpected error in the log turns it into Failed.
    state_ = State::Done;
    const std::string line = Tour::unexpectedError(expected_);
    if (line.empty()) return state_;
    log::error("Tour " + source_ + ": an error was logged that no expect-log of the script expects: " + line);
    state_ = State::Failed;
    return state_;
}

TourPlayer::State TourPlayer::advance() {
    // A finished tour keeps its result, however often it is asked again.
    if (state_ != State::Running) return state_;
    auto failAt = [&](std::size_t lineIndex, const std::string& message) {
        log::error("Tour " + source_ + ":" + std::to_string(lineIndex + 1) + ": " + message);
        state_ = State::Failed;
        return state_;
    };
    // Frames the previous line asked for.
    if (waitIdle_) {
        // The order is fixed: the gestures play out, one more frame passes, then the check runs.
        // The 1 set here replaces any frame count the line gave.
        if (!input_.idle()) return state_;
        waitIdle_ = false;
        waitFrames_ = 1;  // the frame in which the released touches are gone
    }
    if (waitFrames_ > 0) {
        // The caller runs a frame after each return. For "wait 1" the count starts at 60, sixty
        // calls return here with a frame after each, and the next call goes on with the script.
        --waitFrames_;
        return state_;
    }
    if (check_) {
        std::string error;
        // The check is taken out before it runs, so that it runs once. A moved-from std::function
        // may still hold something, hence the explicit null. next_ has already moved on, so next_
        // - 1 is the line that asked for the check.
        auto check = std::move(check_);
        check_ = nullptr;
        if (!check(error)) return failAt(next_ - 1, error);
    }
    while (next_ < lines_.size()) {
        const std::size_t index = next_++;
        std::string error;
        if (!runLine(lines_[index], error)) return failAt(index, error);
        // A quit line comes this way, before any wait is looked at, and still has the log checked.
        if (state_ == State::Done) return finish();
        // Calling itself counts the frame about to run as the first one waited for. That call
        // returns at one of the waits above, so it goes no deeper.
        if (waitIdle_ || waitFrames_ > 0) return advance();
    }
    return finish();
}

bool TourPlayer::runLine(const std::string& text, std::string& error) {
    auto words = Tour::split(text);
    if (words.empty()) return true;
    // Echoed before the command runs, so that in the log a line stands above what it causes.
    log::info(std::string(Tour::kEcho) + text);
    TourLine line;
    line.text = text;
    line.args.assign(words.begin() + 1, words.end());
    line.input = &input_;
    const TourCommand* command = TourCommands::find(words[0]);
    if (!(command ? command->run(line) : line.unknown())) {
        error = std::move(line.error);
        return false;
    }
    // These are replaced by every command, not added up. A command that sets afterFrames must
    // therefore also ask for frames or gestures, or the next command's values take the place of
    // its check.
    waitFrames_ = line.waitFrames;
    waitIdle_ = line.waitForGestures;
    check_ = std::move(line.afterFrames);
    // Copied only when set, so that a later line does not wipe a picture the backend has yet to
    // take.
    if (!line.screenshot.empty()) pendingScreenshot = std::move(line.screenshot);
    if (line.end) state_ = State::Done;
    return true;
}

}  // namespace engine
