/*
 * Turns SubRip text into cues sorted by start time, answers which text is up at a moment, and
 * writes the cues back out. The small parsing helpers take a string_view by reference and eat what
 * they recognise from its front, so a time line is read by chaining them. Both parse() overloads
 * run the same read() and differ only in how they report its problems. read() also records the
 * longest cue's length, and textAt() relies on that length and on the sorted order, so code that
 * changes the cues must keep both right.
 */
#include "platform/video/subtitles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns a narrower view of the same characters, so nothing is copied and the original text must
// outlive it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// Reads up to `most` digits (at least one) into `value`.
bool digits(std::string_view& s, int most, std::int64_t& value) {
    // The limit on digits also keeps the value far from overflow. With no digit at the front the
    // view is left as it was and the value is 0.
    int n = 0;
    value = 0;
    while (n < most && !s.empty() && isDigit(s.front())) {
        value = value * 10 + (s.front() - '0');
        s.remove_prefix(1);
        ++n;
    }
    return n > 0;
}

bool take(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

// "HH:MM:SS,mmm" (hours of any length up to 6 digits, "." or "," before the
// milliseconds).
bool timestamp(std::string_view& s, double& ms) {
    std::int64_t h = 0, m = 0, sec = 0, frac = 0;
    // A failure part way leaves the view partly eaten, so callers give up on the line instead of
    // trying another reading of it.
    if (!digits(s, 6, h) || !take(s, ':') || !digits(s, 2, m) || !take(s, ':') || !digits(s, 2, sec))
        return false;
    if (m > 59 || sec > 59) return false;
    if (s.empty() || (s.front() != ',' && s.front() != '.')) return false;
    s.remove_prefix(1);
    const std::size_t before = s.size();
    if (!digits(s, 3, frac)) return false;
    const std::size_t n = before - s.size();
    // Fewer than three digits are a decimal fraction, not a count of milliseconds: ",5" becomes
    // 500 and ",05" becomes 50. So "00:01:02,5" gives (1 * 60 + 2) * 1000 + 500 = 62500.
    for (std::size_t i = n; i < 3; ++i) frac *= 10;
    ms = static_cast<double>(((h * 60 + m) * 60 + sec) * 1000 + frac);
    return true;
}

bool timeLine(std::string_view line, double& start, double& end) {
    std::string_view s = trimmed(line);
    if (!timestamp(s, start)) return false;
    s = trimmed(s);
    if (s.substr(0, 3) != "-->") return false;
    s.remove_prefix(3);
    s = trimmed(s);
    if (!timestamp(s, end)) return false;
    // Extra text counts as position marks only after a space or tab. A fourth millisecond digit,
    // as in "00:00:02,0005", leaves "5" here and fails the line.
    return s.empty() || s.front() == ' ' || s.front() == '\t';
}

bool cueNumber(std::string_view line) {
    line = trimmed(line);
    // The number is never converted or compared, so repeated, missing or unordered cue numbers do
    // no harm.
    return !line.empty() && line.size() <= 9 && std::all_of(line.begin(), line.end(), isDigit);
}

std::string shown(std::string_view line) {
    line = trimmed(line);
    std::string out;
    // Without the cast, bytes of 0x80 and up would be negative where char is signed, and UTF-8
    // letters would turn into "?".
    for (char c : line.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (line.size() > 40) out += "...";
    return out;
}

}  // namespace

std::string Subtitles::Problem::withLine() const {
    return line ? "line " + std::to_string(line) + ": " + text : text;
}

std::optional<Subtitles> Subtitles::read(std::string_view text, Problem& refusal,
                                         std::vector<Problem>& skipped) {
    if (text.size() > kMaxBytes) {
        refusal = {0, "larger than " + std::to_string(kMaxBytes >> 20) + " MiB"};
        return std::nullopt;
    }
    // Left in place, the mark would stick to the first line, which would then be neither a cue
    // number nor a time line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.find('\0') != std::string_view::npos) {
        refusal = {0, "it holds binary data"};
        return std::nullopt;
    }
    // The file as lines, without their ends.
    std::vector<std::string_view> lines;
    // The lines are views into the text, and blank ones are kept, so index + 1 is the line number
    // reported in problems.
    for (std::size_t pos = 0; pos <= text.size();) {
        const std::size_t nl = text.find('\n', pos);
        const std::size_t stop = nl == std::string_view::npos ? text.size() : nl;
        std::string_view l = text.substr(pos, stop - pos);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    Subtitles out;
    std::size_t i = 0;
    auto blank = [&](std::size_t k) { return trimmed(lines[k]).empty(); };
    // A block that is not a cue (cut short, a slip in its time line) is left
    // out with its line, and the cues around it are kept: one bad cue must
    // not take the whole film's subtitles away.
    auto leaveOut = [&](std::size_t line, std::string problem) {
        // Expects i to stand on a line of the bad block and leaves it on the next blank line or at
        // the end, so the main loop moves on.
        skipped.push_back({line, std::move(problem)});
        while (i < lines.size() && !blank(i)) ++i;  // the rest of the block
    };
    while (i < lines.size()) {
        if (blank(i)) {
            ++i;
            continue;
        }
        // A block: [number] time line, text lines up to a blank line.
        std::size_t timing = i;
        if (cueNumber(lines[i])) {
            timing = i + 1;
            if (timing >= lines.size() || blank(timing)) {
                leaveOut(i + 1, "a cue number without its time line");
                continue;
            }
        }
        Cue cue;
        if (!timeLine(lines[timing], cue.startMs, cue.endMs)) {
            const std::size_t line = timing + 1;
            i = timing;
            leaveOut(line, "\"" + shown(lines[timing]) +
                               "\" is not a SubRip time line (00:00:01,000 --> 00:00:02,000)");
            continue;
        }
        // Equal times pass: such a cue is kept, though textAt() never shows it.
        if (cue.endMs < cue.startMs) {
            i = timing;
            leaveOut(timing + 1, "the cue ends before it starts");
            continue;
        }
        i = timing + 1;
        while (i < lines.size() && !blank(i)) {
            // A time line right after text without a blank line between starts
            // the next cue (a common slip of hand-made files).
            double a = 0, b = 0;
            if (timeLine(lines[i], a, b)) break;
            // A line of digits ends the cue only when a time line follows it. "1984" spoken as
            // dialogue before more text stays in the cue.
            if (cueNumber(lines[i]) && i + 1 < lines.size() && timeLine(lines[i + 1], a, b)) break;
            if (!cue.text.empty()) cue.text += '\n';
            cue.text += lines[i];
            ++i;
        }
        out.longestMs_ = std::max(out.longestMs_, cue.endMs - cue.startMs);
        out.cues_.push_back(std::move(cue));
    }
    if (out.cues_.empty()) {
        // Nothing of it is SubRip: the first thing that is not says why.
        refusal = skipped.empty() ? Problem{0, "no subtitles in it"} : skipped.front();
        // The refusal already carries the first problem, so callers get that one message and no
        // list of left-out blocks.
        skipped.clear();
        return std::nullopt;
    }
    // Stable, so cues that start together keep their order in the file, which is also the order
    // textAt() joins them in.
    std::stable_sort(out.cues_.begin(), out.cues_.end(),
                     [](const Cue& a, const Cue& b) { return a.startMs < b.startMs; });
    return out;
}

std::optional<Subtitles> Subtitles::parse(std::string_view text, std::string* why,
                                          std::vector<std::string>* skipped) {
    Problem refusal;
    std::vector<Problem> left;
    auto out = read(text, refusal, left);
    if (!out && why) *why = refusal.withLine();
    if (skipped)
        for (const Problem& p : left) skipped->push_back(p.withLine());
    return out;
}

std::optional<Subtitles> Subtitles::parse(std::string_view text, const std::string& file,
                                          ReadResult& result) {
    Problem refusal;
    std::vector<Problem> left;
    auto out = read(text, refusal, left);
    if (!out)
        result.add(ReadIssue{file, static_cast<int>(refusal.line), "not a SubRip file: " + refusal.text,
                             log::Level::Warning});
    for (const Problem& p : left)
        result.add(ReadIssue{file, static_cast<int>(p.line), p.text + "; that subtitle is left out",
                             log::Level::Warning});
    return out;
}

namespace {

// The reverse of timestamp(): 3661500 gives "01:01:01,500". Hours above 99 simply take more
// digits, and the six that timestamp() accepts fit the buffer easily.
std::string subRipTime(double ms) {
    const auto t = static_cast<std::int64_t>(ms);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld,%03lld", static_cast<long long>(t / 3600000),
                  static_cast<long long>(t / 60000 % 60), static_cast<long long>(t / 1000 % 60),
                  static_cast<long long>(t % 1000));
    return buf;
}

}  // namespace

std::string Subtitles::toSubRip() const {
    std::string out;
    for (std::size_t n = 0; n < cues_.size(); ++n) {
        const Cue& c = cues_[n];
        out += std::to_string(n + 1) + "\n" + subRipTime(c.startMs) + " --> " + subRipTime(c.endMs) + "\n";
        // A cue without text gets a single space as its text line; read() sees that as blank, so
        // the cue comes back with empty text.
        out += c.text.empty() ? std::string(" ") : c.text;
        out += "\n\n";
    }
    return out;
}

std::string Subtitles::textAt(double ms) const {
    // Cues starting after `ms` cannot show; of those before, only the ones that
    // started within the longest cue's span may still be up.
    auto it = std::upper_bound(cues_.begin(), cues_.end(), ms,
                               [](double t, const Cue& c) { return t < c.startMs; });
    std::vector<const Cue*> up;
    while (it != cues_.begin()) {
        --it;
        // Starts only get earlier from here, so the walk can stop. With a longest cue of 4000 ms
        // and a time of 10000, a cue that started before 6000 has already ended.
        if (it->startMs < ms - longestMs_) break;
        // The end time is exclusive: a cue from 1000 to 2000 shows at 1000 but not at 2000, so
        // back-to-back cues don't overlap.
        if (ms < it->endMs) up.push_back(&*it);
    }
    std::string text;
    // The walk collected the latest cue first; going through it in reverse puts the earliest on
    // top.
    for (auto c = up.rbegin(); c != up.rend(); ++c) {
        if (!text.empty()) text += '\n';
        text += (*c)->text;
    }
    return text;
}

}  // namespace engine
