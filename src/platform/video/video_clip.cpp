/*
 * Holds a video file's bytes as an asset and describes that kind of asset to the library: its
 * extensions, size limit, content check and loader. The bytes sit in a shared constant vector, so
 * whoever took them keeps them when the clip lets go of its own share.
 */
#include "platform/video/video_clip.h"

#include "platform/assets/asset_types.h"

namespace engine {

VideoClip::VideoClip(std::string name, std::vector<std::uint8_t> bytes)
    : Asset(std::move(name)), bytes_(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))) {}

bool VideoClip::looksLikeVideo(std::span<const std::uint8_t> head) {
    // The name "ftyp" follows a four-byte box size, which is not checked here.
    if (head.size() >= 8 && head[4] == 'f' && head[5] == 't' && head[6] == 'y' && head[7] == 'p') return true;
    return head.size() >= 4 && head[0] == 0x1A && head[1] == 0x45 && head[2] == 0xDF && head[3] == 0xA3;
}

void VideoClip::registerAssetType() {
    assets_detail::TypeInfo info{
        typeid(VideoClip),
        "video clip",
        {".mp4", ".m4v", ".mov", ".webm", ".mkv"},
        true,
        [](std::span<const std::uint8_t> b, const assets_detail::LoadContext& c,
           std::string*) -> std::shared_ptr<Asset> {
            // Copies the span, so the clip does not depend on the loader's buffer.
            return std::make_shared<VideoClip>(c.name, std::vector<std::uint8_t>(b.begin(), b.end()));
        },
        kMaxBytes,
        [](std::span<const std::uint8_t> head) { return VideoClip::looksLikeVideo(head); },
        "an MP4, MOV, WebM or Matroska video"};
    assets_detail::registerType(std::move(info));  // a second call keeps the first entry
}

}  // namespace engine
