#pragma once
// SubRip subtitles (.srt), read by the engine itself before the file reaches
// the video library: a file that is not SubRip (WebVTT, ASS, a picture, text
// of another kind) is refused with the line where it stops making sense, so a
// player shows one clear line and plays the video without subtitles, and the
// cue shown at a time can be asked for on every backend (headless included).
//
// What is read: an optional UTF-8 byte-order mark; blocks separated by blank
// lines, each an optional cue number, a time line
// "00:00:01,000 --> 00:00:02,500" (a "." for the "," and one to three digits
// of milliseconds accepted; anything after the end time, such as SubRip's
// position marks, is ignored) and the cue's text lines, kept as they stand
// (markup such as <i> included); CR LF or LF line ends. A block that is not a
// cue is left out with its line; the file is refused only when no cue is left.

#include "platform/engine/read_result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Subtitles {
public:
    // Larger files are refused: a subtitle file of a guide's video is a few kB.
    static constexpr std::size_t kMaxBytes = std::size_t(4) << 20;

    struct Cue {
        double startMs = 0;
        double endMs = 0;
        std::string text;  // lines joined by "\n"
    };

    // Null, with `why` saying where and what ("line 3: ... "), when the text is
    // not SubRip or holds no cue. A block that is no cue among good ones (cut
    // short, a slip in its time line) is left out and named in `skipped`
    // ("line 9: ..."), and the good cues are kept.
    static std::optional<Subtitles> parse(std::string_view text, std::string* why = nullptr,
                                          std::vector<std::string>* skipped = nullptr);
    // The same, with what it found wrong as issues of `file` with their lines
    // (warnings): "not a SubRip file: ..." when it refuses the file, "...;
    // that subtitle is left out" for each block it leaves out.
    static std::optional<Subtitles> parse(std::string_view text, const std::string& file, ReadResult& result);

    // The cues as a SubRip text of their own, numbered from 1 in time order:
    // what a video library is given when some blocks of the file were left out.
    std::string toSubRip() const;
    // In the order of their start times.
    const std::vector<Cue>& cues() const { return cues_; }
    // The text shown at `ms`: the cues whose time span holds it, joined by
    // "\n"; "" between cues.
    std::string textAt(double ms) const;

private:
    // A problem of the file at a line (0: of the whole file).
    struct Problem {
        std::size_t line = 0;
        std::string text;
        std::string withLine() const;  // "line 3: ..."
    };
    // The subtitles, or nothing with `refusal` saying why; the blocks left
    // out in `skipped`.
    static std::optional<Subtitles> read(std::string_view text, Problem& refusal,
                                         std::vector<Problem>& skipped);

    std::vector<Cue> cues_;
    double longestMs_ = 0;
};

}  // namespace engine
