#pragma once
// A small dynamic value: what an event passes to a bound call, and what a bound
// call's fixed argument in a scene file parses to.

#include <optional>
#include <string>
#include <variant>

namespace engine {

class Value {
public:
    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(i) {}
    Value(float f) : v_(f) {}
    Value(double d) : v_(static_cast<float>(d)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s)) {}

    bool isNone() const { return v_.index() == 0; }
    // Conversions used when a call's parameter type differs from the value's.
    std::optional<bool> toBool() const;
    std::optional<int> toInt() const;
    std::optional<float> toFloat() const;
    std::string toString() const;

private:
    std::variant<std::monostate, bool, int, float, std::string> v_;
};

// Locale-independent number parsing ("." decimals), white space around the
// number allowed; nullopt for anything else.
std::optional<int> parseInt(std::string_view text);
std::optional<float> parseFloat(std::string_view text);

}  // namespace engine
