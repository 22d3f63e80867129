#pragma once
// Where a value shown to the visitor came from: the file and line that gave
// it, and the conditions under which that file chose it. The scene reader
// records it for the values a scene or template writes; a content reader that
// picks one element among several (by language, by mode) records the
// conditions it met on the way. The engine only keeps the record: what a
// condition means (a language, a visit mode) is the app's business.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct Origin {
    // The file as its reader named it; empty when nothing but code gave the value.
    std::string file;
    int line = 0;  // 1-based; 0 when unknown
    // The condition attributes of the element that gave the value and of the
    // elements around it, outermost first (for content files, each one the
    // text of a "tags" attribute). Empty for a value written as it stands.
    std::vector<std::string> conditions;

    bool known() const { return !file.empty(); }
    // "file:line", or "file" without a line.
    std::string place() const { return line > 0 ? file + ":" + std::to_string(line) : file; }
};

// An origin kept with the value it was given for. When code changes the value
// afterwards without a new origin, the old origin no longer applies: the value
// then reads as set by code.
class KeptOrigin {
public:
    void set(const std::string& value, Origin origin) {
        origin_ = std::move(origin);
        hash_ = std::hash<std::string>{}(value);
        size_ = value.size();
        set_ = true;
    }
    void clear() { *this = KeptOrigin{}; }
    // The origin of `value`, or null when it was not recorded with this very value.
    const Origin* of(const std::string& value) const {
        if (!set_ || value.size() != size_ || std::hash<std::string>{}(value) != hash_) return nullptr;
        return &origin_;
    }

private:
    Origin origin_;
    std::size_t hash_ = 0;
    std::size_t size_ = 0;
    bool set_ = false;
};

}  // namespace engine
