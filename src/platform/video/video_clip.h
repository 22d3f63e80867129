#pragma once
// A short video kept as an asset: the bytes of an MP4, MOV, WebM or Matroska
// file found in an asset archive or the content folder, loaded like any other
// asset ("archive:video/loader/loader", "content:video/loader.mp4") and played
// by a VideoPlayer from memory. The asset library's type table knows the kind
// once registerVideoTypes() has run. Long videos stay files that the player
// opens by path: a clip is held whole in memory, and one over 256 MB is refused.

#include "platform/engine/asset.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class VideoClip : public Asset {
public:
    static constexpr std::uint64_t kMaxBytes = std::uint64_t(256) << 20;

    VideoClip(std::string name, std::vector<std::uint8_t> bytes);

    // The file's bytes, shared with the player's decoding threads: they stay
    // valid for a video playing from them after the clip is unloaded.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes() const { return bytes_; }
    std::size_t size() const { return bytes_->size(); }

    // An ISO media file ("ftyp" box: MP4, M4V, MOV) or an EBML one (WebM, Matroska).
    static bool looksLikeVideo(std::span<const std::uint8_t> head);
    // Adds the type to the asset library's table (.mp4 .m4v .mov .webm .mkv);
    // safe to call more than once.
    static void registerAssetType();

protected:
    void releaseData() override { bytes_ = std::make_shared<const std::vector<std::uint8_t>>(); }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

}  // namespace engine
