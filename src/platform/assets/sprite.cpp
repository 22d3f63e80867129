/*
 * Makes sprites from textures and reads the small XML settings that adjust them. spriteOfPicture
 * checks the settings text against the texture's size, puts a filter mode on the texture itself
 * and gives the border, pivot and scale to the new sprite. The reader gathers its problems into
 * one warning and still returns usable settings, so a bad file never costs the picture its sprite.
 */
#include "platform/assets/sprite.h"

#include "platform/assets/parse_util.h"
#include "platform/engine/log.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

// A pixelsPerUnit of zero, below zero or NaN becomes 100, because size() divides by it.
Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit,
               Vec4 border)
    : Asset(std::move(name)),
      texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
      border_(border) {}

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    if (!texture) return nullptr;
    const Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    std::string name = texture->name();
    return std::make_shared<Sprite>(std::move(name), std::move(texture), r, Vec2{0.5f, 0.5f}, pixelsPerUnit);
}

Texture* Sprite::texture() const {
    // The sprite's shared pointer keeps the texture object in existence but not its data, so an
    // unloaded texture has to be tested for separately.
    return alive() && texture_ && texture_->alive() ? texture_.get() : nullptr;
}

// ---------------------------------------------------------------- settings files

std::string spriteSettingsPath(std::string_view picturePath) {
    const std::size_t slash = picturePath.find_last_of("/\\");
    const std::size_t dot = picturePath.rfind('.');
    // A dot counts only after the last separator: in "ui.v2/frame" the dot is at 2 and the slash
    // at 5, so nothing is cut and the result is "ui.v2/frame.sprite".
    const bool hasExtension =
        dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    return std::string(hasExtension ? picturePath.substr(0, dot) : picturePath) + ".sprite";
}

namespace {

// Needed because comparisons with NaN are false: a NaN border side would pass both the negative
// and the too-large test.
bool finite(const std::vector<float>& v) {
    for (float f : v)
        if (!std::isfinite(f)) return false;
    return true;
}

}  // namespace

SpriteSettings readSpriteSettings(std::string_view text, const std::string& where, int width, int height) {
    // Goes through the ReadResult form, so both forms apply the same rules.
    return logged(where, [&](ReadResult& read) { return readSpriteSettings(text, width, height, read); });
}

SpriteSettings readSpriteSettings(std::string_view text, int width, int height, ReadResult& read) {
    SpriteSettings s;
    std::vector<std::string> problems;
    int line = 0;  // of the parse error, or of the <sprite> element
    pugi::xml_document doc;
    pugi::xml_node root;
    if (text.size() > kMaxSpriteSettingsBytes) {
        problems.push_back("the file is longer than " + std::to_string(kMaxSpriteSettingsBytes / 1024) +
                           " KiB, too long for sprite settings");
    } else {
        const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
        root = doc.document_element();
        // A failed parse may leave a partial tree, so the root's line is used only after a good
        // one.
        line = r ? TextLines(text).lineOf(root) : parseErrorLine(text, r);
        if (!r)
            problems.push_back(std::string("malformed XML (") + r.description() + " at offset " +
                               std::to_string(r.offset) + ")");
        else if (std::strcmp(root.name(), "sprite") != 0)
            problems.push_back(std::string("root element <") + root.name() + "> is not <sprite>");
    }
    if (problems.empty()) {
        for (pugi::xml_attribute a : root.attributes()) {
            const std::string name = a.name();
            const std::string value = a.as_string();
            // Tried for each attribute, whatever its name; a null result matters only to border
            // and pivot. An empty value gives an empty list rather than null, which is why those
            // two also check the count.
            const auto numbers = assets_detail::parseFloats(value);
            if (name == "border") {
                if (!numbers || numbers->size() != 4 || !finite(*numbers)) {
                    problems.push_back("border \"" + value +
                                       "\" is not four numbers (left bottom right top)");
                    // The code below indexes four numbers, so a list that failed the check must
                    // not reach it.
                    continue;
                }
                const auto& b = *numbers;
                // Opposite sides are added, since together they must fit: on a picture 40 wide,
                // left 24 and right 24 make 48 and are refused, while 20 and 20 just fit.
                if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0) {
                    problems.push_back("border \"" + value + "\" has a negative side");
                } else if (b[0] + b[2] > static_cast<float>(width) ||
                           b[1] + b[3] > static_cast<float>(height)) {
                    problems.push_back("border \"" + value + "\" is larger than the picture (" +
                                       std::to_string(width) + "x" + std::to_string(height) + ")");
                } else {
                    s.border = {b[0], b[1], b[2], b[3]};
                }
            } else if (name == "pivot") {
                // Only the count and finiteness are checked; a pivot outside 0..1 is accepted and
                // lies outside the rect.
                if (!numbers || numbers->size() != 2 || !finite(*numbers))
                    problems.push_back("pivot \"" + value + "\" is not two numbers");
                else
                    s.pivot = {(*numbers)[0], (*numbers)[1]};
            } else if (name == "pixelsPerUnit") {
                const auto v = assets_detail::parseFloat(value);
                // The Sprite constructor would quietly turn zero or a negative into 100; refusing
                // it here gets it reported. Infinity would pass there and give a sprite of size
                // zero.
                if (!v || !std::isfinite(*v) || *v <= 0)
                    problems.push_back("pixelsPerUnit \"" + value + "\" is not a number above 0");
                else
                    s.pixelsPerUnit = *v;
            } else if (name == "filterMode") {
                // The match is exact and lower case, so "Point" is reported and filterMode stays
                // unset.
                if (value == "point")
                    s.filterMode = FilterMode::Point;
                else if (value == "bilinear")
                    s.filterMode = FilterMode::Bilinear;
                else if (value == "trilinear")
                    s.filterMode = FilterMode::Trilinear;
                else
                    problems.push_back("filterMode \"" + value + "\" is not point, bilinear or trilinear");
            } else {
                problems.push_back("unknown attribute " + name);
            }
        }
    }
    if (!problems.empty()) {
        // One issue for the file, as its values are one element's.
        std::string said;
        // Only the refused values stay at their defaults: with a good border and pivot="0.5", the
        // warning names the pivot and the border is still returned.
        for (std::size_t i = 0; i < problems.size(); ++i) said += (i ? "; " : "") + problems[i];
        read.warning(line, said + " (left at the defaults)");
    }
    return s;
}

std::shared_ptr<Sprite> spriteOfPicture(std::string name, std::shared_ptr<Texture> texture,
                                        const std::string* settingsText, const std::string& where) {
    if (!texture) return nullptr;
    SpriteSettings s;
    if (settingsText) s = readSpriteSettings(*settingsText, where, texture->width(), texture->height());
    // This changes the shared texture, so it affects everything else that draws with it. When
    // unset, the texture keeps the mode it has.
    if (s.filterMode) texture->filterMode = *s.filterMode;
    const Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // A 200 x 100 picture with pixelsPerUnit 50 gives a sprite of 4 x 2 world units.
    return std::make_shared<Sprite>(std::move(name), std::move(texture), r, s.pivot, s.pixelsPerUnit,
                                    s.border);
}

}  // namespace engine
