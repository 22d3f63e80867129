#pragma once
// What every reader's result must be, whatever the bytes: each issue names a
// file and says something, and its line lies within the text that was read.
// A reader that kept nothing must say why. A broken promise stops the fuzzer.

#include "platform/engine/read_result.h"

#include <algorithm>
#include <string_view>

namespace fuzzing {

inline void checkReadResult(const engine::ReadResult& result, std::string_view text,
                            bool keptSomething = true) {
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    for (const engine::ReadIssue& issue : result.issues)
        if (issue.file.empty() || issue.message.empty() || issue.line < 0 || issue.line > lines)
            __builtin_trap();
    if (!keptSomething && result.ok()) __builtin_trap();
}

}  // namespace fuzzing
