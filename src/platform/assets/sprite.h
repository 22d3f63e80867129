#pragma once
// A sprite: a rectangle of a texture with a pivot, sized in world units through
// pixelsPerUnit (100 texels per unit unless set), and a border for nine-slice
// drawing (the corners that keep their size when a UI image is stretched). An
// image entry of an archive loaded as a sprite covers its whole texture, pivot
// at the centre, no border, unless a settings file beside it (the picture's
// name with the extension `.sprite`) says otherwise:
//
//   <sprite border="24 24 24 24" pivot="0.5 0.5" pixelsPerUnit="100"/>

#include "platform/assets/texture.h"
#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/engine/read_result.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Sprite : public Asset {
public:
    Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f, Vec4 border = {});
    // The whole texture, pivot at the centre.
    static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<Texture> texture,
                                               float pixelsPerUnit = 100.0f);

    // Null once the texture (or the sprite) was unloaded.
    Texture* texture() const;
    const std::shared_ptr<Texture>& textureShared() const { return texture_; }
    // In texels of the texture, origin bottom-left.
    Rect rect() const { return rect_; }
    // Normalised within the rect: (0, 0) bottom-left, (1, 1) top-right.
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units: rect size / pixelsPerUnit.
    Vec2 size() const { return rect_.size() / pixelsPerUnit_; }
    // Texels of the rect's edges kept unstretched by sliced drawing: x left,
    // y bottom, z right, w top. All zero: no border.
    Vec4 border() const { return border_; }
    bool hasBorder() const { return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0; }

protected:
    void releaseData() override { texture_.reset(); }

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    Vec4 border_;
};

// What a sprite settings file gives the sprite of its picture.
struct SpriteSettings {
    Vec4 border{};  // left, bottom, right, top, in texels
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    // How the picture is sampled; unset: the texture's own (bilinear). A
    // picture drawn much smaller than its size in the world wants trilinear.
    std::optional<FilterMode> filterMode;
};

// A settings file is a line or two of XML; one longer than this is refused.
inline constexpr std::size_t kMaxSpriteSettingsBytes = 64 * 1024;

// The settings file of a picture: the picture's path with `.sprite` for its
// extension ("ui/frame.png" -> "ui/frame.sprite").
std::string spriteSettingsPath(std::string_view picturePath);

// Reads a settings file for a picture of width × height texels. Values that
// are malformed or do not fit the picture (a border wider than the picture, a
// pivot that is not two numbers, an unknown attribute) are left at their
// defaults and reported together in one warning naming `where`; a file that is
// not a <sprite> element at all gives the defaults with one warning.
SpriteSettings readSpriteSettings(std::string_view text, const std::string& where, int width, int height);
// The same, the warning an issue of `read` (at the <sprite> element's line, or
// the line where the XML breaks) instead of a log line.
SpriteSettings readSpriteSettings(std::string_view text, int width, int height, ReadResult& read);

// The sprite of a whole picture, with its settings file's text when there is
// one (`settingsText` null: none), as the archive and content folder loaders
// make it.
std::shared_ptr<Sprite> spriteOfPicture(std::string name, std::shared_ptr<Texture> texture,
                                        const std::string* settingsText, const std::string& where);

}  // namespace engine
