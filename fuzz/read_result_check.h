#pragma once
// What every reader's result must be, whatever the bytes: each issue names a
// file and says something, and its line lies within the text that was read.
// A reader that kept nothing must say why. A broken promise stops the fuzzer.

#include "platform/engine/read_result.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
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

// The same when the issues may name several files (a document that names
// others): each issue is held to the text of its own file, or to `other`
// for a file not listed.
inline void checkReadResultByFile(const engine::ReadResult& result,
                                  std::initializer_list<std::pair<std::string_view, std::string_view>> files,
                                  std::string_view other) {
    for (const engine::ReadIssue& issue : result.issues) {
        std::string_view text = other;
        for (const auto& [file, contents] : files)
            if (issue.file == file) text = contents;
        engine::ReadResult one;
        one.add(issue);
        checkReadResult(one, text);
    }
}

}  // namespace fuzzing
