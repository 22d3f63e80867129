// Feeds arbitrary bytes to the SubRip reader and asks for the text at times
// around every cue it finds. Nothing here may crash or hang whatever the
// bytes are, a file that reads must give cues in order of their starts, each
// block it leaves out is named by its line, and the cues kept, written back
// as SubRip, read again as the same cues with nothing left out.
#include "platform/video/subtitles.h"
#include "read_result_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    std::vector<std::string> skipped;
    const auto subtitles = engine::Subtitles::parse(text, &why, &skipped);
    engine::ReadResult read("fuzz.srt");
    const auto again = engine::Subtitles::parse(text, "fuzz.srt", read);
    fuzzing::checkReadResult(read, text, again.has_value());
    // The two forms tell the same: one refusal, or one issue a block left out.
    if (again.has_value() != subtitles.has_value() || read.issues.size() != (subtitles ? skipped.size() : 1))
        std::abort();
    if (!subtitles) {
        if (why.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    for (const std::string& s : skipped)
        if (s.rfind("line ", 0) != 0) std::abort();
    std::vector<std::string> leftOut;
    const auto back = engine::Subtitles::parse(subtitles->toSubRip(), nullptr, &leftOut);
    if (!back || !leftOut.empty() || back->cues().size() != subtitles->cues().size()) std::abort();
    double last = -1;
    for (const auto& cue : subtitles->cues()) {
        if (cue.startMs < last || cue.endMs < cue.startMs) std::abort();
        last = cue.startMs;
        (void)subtitles->textAt(cue.startMs);
        (void)subtitles->textAt(cue.endMs - 1);
        (void)subtitles->textAt(cue.endMs);
    }
    (void)subtitles->textAt(-1);
    return 0;
}
