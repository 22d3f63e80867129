// Feeds arbitrary bytes to the animator controller reader and samples every
// track it accepts at times before, inside and after its clip. Nothing here
// may crash or hang whatever the bytes are. Seeds: the controller example of
// docs/content-animators.md; dictionary: animator_controller.dict.
#include "platform/engine/log.h"
#include "platform/ui/animator_controller.h"
#include "read_result_check.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::log::setConsole(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::ReadResult read("fuzz.animator.xml");
    auto controller = engine::AnimatorController::parse(text, "fuzz.animator.xml", read);
    fuzzing::checkReadResult(read, text, controller != nullptr);
    if (!controller) return 0;
    for (const auto& state : controller->states) {
        const float d = state.clip.duration;
        for (const auto& track : state.clip.tracks)
            for (float t : {-1.0f, 0.0f, d * 0.5f, d, d * 2 + 1}) {
                float v[4] = {0, 0, 0, 0};
                track.sample(t, v);
            }
    }
    for (const auto& t : controller->transitions) {
        if (t.to < 0 || t.to >= static_cast<int>(controller->states.size())) __builtin_trap();
        if (t.from < -1 || t.from >= static_cast<int>(controller->states.size())) __builtin_trap();
    }
    return 0;
}
