#pragma once
// Paints the demo panorama faces: per period a sky, a ground and a building that
// changes from one period to the next, and on every face its name, its number and
// the period's label, so a glance at the screen tells which face of which period
// is showing.

#include "platform/assets/image_codec.h"
#include "platform/engine/math.h"

#include <string>

namespace sitepaint {

struct FaceDesign {
    int side = 2048;
    int poi = 1;
    int period = 1;  // 1 to 3
    int face = 1;    // 1 front, 2 left, 3 back, 4 right, 5 up, 6 down
    std::string poiName;
    std::string periodLabel;  // rich-text markup allowed
};

// The face as an RGBA image, bottom row first (the texture layout).
engine::image::Image paintFace(const FaceDesign& design);

// A time-of-day face: the same POI under the light of slider value `hour` (1 to 8).
engine::image::Image paintTimeOfDayFace(int side, int poi, int value, int face);

// A picture for the image panel and the media menu: the scene of `period`
// with its building, and the caption written across it.
engine::image::Image paintPicture(int width, int height, int period, const std::string& caption);

// A placeholder picture: plain `background` with the label (rich-text
// markup, several lines allowed) written in the middle, white on a dark
// shadow, `size` texels high per 2048 of width, for a site whose author has
// yet to bring the real one.
engine::image::Image paintPlaceholder(int width, int height, engine::Color background,
                                      const std::string& label, float size = 150);

// A panel frame drawn sliced: a light rim `border` texels wide with a thin gold
// line inside it, round a dark, slightly transparent centre.
engine::image::Image paintFrame(int side, int border);
// A slideshow picture: a landscape of the demo site (slide `number` picks the
// period's light) with its caption written on it.
engine::image::Image paintSlide(int width, int height, int number, const std::string& caption);

}  // namespace sitepaint
