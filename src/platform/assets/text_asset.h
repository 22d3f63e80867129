#pragma once
// Raw bytes of a text or data entry (.xml, .txt, .json, .csv, .bytes): built-in
// data assets and XML documents shipped inside archives.

#include "platform/engine/asset.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextAsset : public Asset {
public:
    TextAsset(std::string name, std::vector<std::uint8_t> bytes)
        : Asset(std::move(name)), bytes_(std::move(bytes)) {}

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

protected:
    void releaseData() override {
        bytes_.clear();
        bytes_.shrink_to_fit();
    }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace engine
