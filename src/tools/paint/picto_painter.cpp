/*
 * Draws each icon as a stack of shapes, where a shape is a function giving the signed distance
 * from a point to an outline. Small builders make circles, boxes, strokes and polygons, and unite,
 * cut, within, grown and turned combine them into new functions. Badge::fill samples such a
 * function at each texel centre and blends the colour over what is there, so the order of the
 * fills decides what hides what. The table in kinds() pairs each icon's name and colour with the
 * code that draws its pictogram. paintPictoIcon lays the disc, the pictogram and, if asked, the
 * tick, and pictoIconEntries encodes both forms of each icon for the archive.
 */
#include "picto_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace sitepaint {

namespace {

// A point of the badge: (0, 0) its top-left corner, (1, 1) its bottom-right.
struct V {
    float x, y;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(V a, float k) { return {a.x * k, a.y * k}; }
float dot(V a, V b) { return a.x * b.x + a.y * b.y; }
float length(V a) { return std::sqrt(dot(a, a)); }
float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }
// As y grows downward, a positive angle turns clockwise on the badge: {1, 0} turned by 90 gives
// {0, 1}, which points down.
V turn(V a, float degrees) {
    const float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}

// A shape: the signed distance from a point to its outline, in badge widths,
// negative inside.
using Shape = std::function<float(V)>;

Shape circle(V c, float r) {
    return [=](V p) { return length(p - c) - r; };
}

// A rectangle of half-size `half` round `c`, its corners rounded by `r`.
Shape roundBox(V c, V half, float r) {
    return [=](V p) {
        // The absolute values fold the four quadrants into one, and q is measured from the inner
        // rectangle left once `r` is taken off each side. `r` must not exceed the smaller
        // half-size, or that inner rectangle turns inside out.
        const V d = p - c;
        const V q{std::fabs(d.x) - half.x + r, std::fabs(d.y) - half.y + r};
        const V out{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        // The first term counts outside the inner rectangle, the second inside it. At the centre
        // of a box of half-size 0.17 with r 0.05, q is -0.12 both ways, so the result is 0 - 0.12
        // - 0.05 = -0.17, the distance to a side.
        return length(out) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
}

// A stroke from a to b with round ends.
Shape segment(V a, V b, float halfWidth) {
    return [=](V p) {
        const V ab = b - a, ap = p - a;
        const float l2 = dot(ab, ab);
        // t is the nearest place on the stroke's axis, held between the ends, which is what makes
        // them round. When a and b coincide there is no axis to project on, and t = 0 leaves a
        // round dot.
        const float t = l2 > 0 ? std::clamp(dot(ap, ab) / l2, 0.0f, 1.0f) : 0.0f;
        return length(ap - ab * t) - halfWidth;
    };
}

// Any simple polygon, convex or not; `round` rounds it outward.
Shape polygon(std::vector<V> v, float round = 0) {
    // Needs at least one point, since v[0] seeds the search. d keeps the smallest squared distance
    // to an edge, so that a single square root is taken at the end.
    return [v = std::move(v), round](V p) {
        float d = dot(p - v[0], p - v[0]);
        float sign = 1;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const V e = v[j] - v[i], w = p - v[i];
            const float t = std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
            const V b = w - e * t;
            d = std::min(d, dot(b, b));
            // An edge flips the sign when it crosses the horizontal through p to the right of p,
            // so an odd number of crossings means inside, whichever way the points run. Taking >=
            // at one end and < at the other counts a corner lying exactly at p's height once, not
            // twice.
            const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        // Taking `round` off the distance moves the outline outward by that much, which also
        // rounds the convex corners.
        return sign * std::sqrt(d) - round;
    };
}

// A stroke along the circle (c, r) from angle `from` to angle `to` (degrees,
// growing clockwise on the badge: 0 right, 90 down), with round ends.
Shape arc(V c, float r, float from, float to, float halfWidth) {
    // The two ends of the stroke, kept for the round caps.
    const V a = c + V{std::cos(radians(from)), std::sin(radians(from))} * r;
    const V b = c + V{std::cos(radians(to)), std::sin(radians(to))} * r;
    return [=](V p) {
        const V d = p - c;
        // atan2 gives -180 to 180, and the loop below only adds full turns, so `from` should not
        // be under -180. With from = -170 and to = 50, a point at -175 becomes 185, past `to`, and
        // is measured to the caps.
        float angle = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>;
        while (angle < from) angle += 360;
        if (angle <= to) return std::fabs(length(d) - r) - halfWidth;
        // Beyond the swept angle the nearest part of the stroke is one of its ends.
        return std::min(length(p - a), length(p - b)) - halfWidth;
    };
}

// The nearest shape wins, so a point is inside as soon as one shape holds it. The list must not be
// empty, because the first shape seeds the minimum.
Shape unite(std::initializer_list<Shape> shapes) {
    std::vector<Shape> all(shapes);
    return [all = std::move(all)](V p) {
        float d = all.front()(p);
        for (std::size_t i = 1; i < all.size(); ++i) d = std::min(d, all[i](p));
        return d;
    };
}
// Keeps the part of a that lies outside b: negating b's distance swaps its inside and outside, and
// the maximum is negative only where both conditions hold.
Shape cut(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](V p) { return std::max(a(p), -b(p)); };
}
// Keeps what is inside both shapes; picture uses it to trim the hills to the window.
Shape within(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](V p) { return std::max(a(p), b(p)); };
}
// Grown outward by d (shrunk for a negative d).
Shape grown(Shape a, float d) {
    return [a = std::move(a), d](V p) { return a(p) - d; };
}
// Turned by `degrees` round `c`.
Shape turned(Shape a, V c, float degrees) {
    // The shape itself is not moved: the point is turned back the other way round `c` and looked
    // up in the unturned shape. A rotation keeps lengths, so the result is still a true distance.
    return [a = std::move(a), c, degrees](V p) { return a(c + turn(p - c, -degrees)); };
}

struct Rgb {
    float r, g, b;
};
Rgb rgb(int r, int g, int b) { return {float(r) / 255, float(g) / 255, float(b) / 255}; }
// t = 0 gives a and t = 1 gives b. t is not clamped here, so callers keep it within 0..1.
Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
const Rgb kWhite{1, 1, 1};
const Rgb kBlack{0, 0, 0};

// The picture being painted, straight RGBA floats, top row first.
class Badge {
public:
    // Starts black and fully clear, four floats a texel.
    explicit Badge(int side) : side_(side), px_(std::size_t(side) * std::size_t(side) * 4, 0.0f) {}

    // Paints `s` in a colour that goes from `top` at the top of the badge to
    // `bottom` at its foot, over what is there. The edge is one texel soft,
    // or `soft` badge widths for a shadow.
    void fill(const Shape& s, Rgb top, Rgb bottom, float alpha = 1, float soft = 0) {
        const float texel = 1.0f / float(side_);
        // An edge thinner than one texel would bring back jagged outlines, so `soft` can only
        // widen it.
        const float edge = std::max(texel, soft);
        for (int y = 0; y < side_; ++y) {
            const float py = (float(y) + 0.5f) * texel;
            // The gradient runs between heights 0.1 and 0.9 and is flat beyond them, which spends
            // nearly all of it on the coloured disc, whose own span is 0.105 to 0.895.
            const Rgb c = mix(top, bottom, std::clamp((py - 0.1f) / 0.8f, 0.0f, 1.0f));
            for (int x = 0; x < side_; ++x) {
                // Cover is one half on the outline itself and reaches 1 or 0 half an edge to
                // either side. With an edge of 0.06, a shadow fades from 0.03 inside its outline
                // to 0.03 outside it.
                const float cover = std::clamp(0.5f - s({(float(x) + 0.5f) * texel, py}) / edge, 0.0f, 1.0f);
                if (cover <= 0) continue;
                over(&px_[(std::size_t(y) * std::size_t(side_) + std::size_t(x)) * 4], c, cover * alpha);
            }
        }
    }
    void fill(const Shape& s, Rgb c, float alpha = 1, float soft = 0) { fill(s, c, c, alpha, soft); }

    engine::image::Image image() const {
        engine::image::Image img;
        img.width = img.height = side_;
        img.rgba.resize(px_.size());
        // The badge is stored top row first and the engine's image bottom row first, so row y goes
        // to row side - 1 - y.
        for (int y = 0; y < side_; ++y) {
            const float* from = &px_[std::size_t(y) * std::size_t(side_) * 4];
            std::uint8_t* to = &img.rgba[std::size_t(side_ - 1 - y) * std::size_t(side_) * 4];
            for (int i = 0; i < side_ * 4; ++i)
                to[i] = std::uint8_t(std::lround(std::clamp(from[i], 0.0f, 1.0f) * 255));
        }
        return img;
    }

private:
    // Blends with straight alpha: colours are weighted by their share of the resulting alpha and
    // divided back by it. White at 0.5 over black at 0.5 leaves below = 0.25 and out = 0.75, hence
    // a grey of 0.5 / 0.75 = 0.67.
    static void over(float* px, Rgb c, float a) {
        const float below = px[3] * (1 - a);
        const float out = a + below;
        // Nothing visible above or below; the divisions that follow need a positive alpha.
        if (out <= 0) return;
        px[0] = (c.r * a + px[0] * below) / out;
        px[1] = (c.g * a + px[1] * below) / out;
        px[2] = (c.b * a + px[2] * below) / out;
        px[3] = out;
    }

    int side_;
    std::vector<float> px_;
};

// ---------------------------------------------------------------- parts

const V kCentre{0.5f, 0.5f};

// The round badge: a soft shadow below, a white rim, the disc of the kind's
// colour, lit from above.
void disc(Badge& b, Rgb colour) {
    // The shadow sits lower than the badge and ends at 0.525 + 0.43 + 0.03 = 0.985, just inside
    // the picture, so that it is not cut off at the foot.
    b.fill(circle({0.5f, 0.525f}, 0.43f), kBlack, 0.5f, 0.06f);
    // The coloured disc painted next leaves 0.44 - 0.395 = 0.045 of this white showing as the rim.
    b.fill(circle(kCentre, 0.44f), kWhite);
    b.fill(circle(kCentre, 0.395f), mix(colour, kWhite, 0.18f), mix(colour, kBlack, 0.12f));
}

// The mark of a medium already seen: a green disc with a white tick, top right.
void tick(Badge& b) {
    // Placed so that its shadow, which reaches 0.95 on the right and 0.06 at the top, stays within
    // the picture.
    const V c{0.79f, 0.21f};
    b.fill(circle(c + V{0, 0.01f}, 0.14f), kBlack, 0.35f, 0.04f);
    b.fill(circle(c, 0.135f), kWhite);
    b.fill(circle(c, 0.11f), rgb(46, 160, 67));
    // Both strokes go in as one shape, so their soft edges are blended once where they meet.
    b.fill(unite({segment(c + V{-0.055f, 0.0f}, c + V{-0.015f, 0.042f}, 0.022f),
                  segment(c + V{-0.015f, 0.042f}, c + V{0.058f, -0.04f}, 0.022f)}),
           kWhite);
}

// A question mark of height about `s` round `c`.
Shape questionMark(V c, float s, float halfWidth) {
    // The hook is an arc of radius 0.2 s centred 0.2 s above `c`. With s = 0.38 and a half width
    // of 0.026 the mark reaches 0.178 above `c` and, through its dot, 0.178 below, so it stays
    // centred.
    const V hook = c + V{0, -0.2f * s};
    const float r = 0.2f * s;
    // The same point as the arc's end at 50 degrees, so the stroke down to the knee carries on
    // from it without a gap.
    const V end = hook + V{std::cos(radians(50)), std::sin(radians(50))} * r;
    const V knee = c + V{0, 0.1f * s};
    return unite({arc(hook, r, -170, 50, halfWidth), segment(end, knee, halfWidth),
                  segment(knee, c + V{0, 0.16f * s}, halfWidth),
                  circle(c + V{0, 0.38f * s}, halfWidth * 1.3f)});
}

// A picture frame round `c`: white, its inside `inside`; hills and a sun in
// `hills` when `landscape`.
void picture(Badge& b, V c, V half, Rgb inside, bool landscape, Rgb hills = kWhite) {
    const float rim = 0.035f;
    b.fill(roundBox(c, half, 0.03f), kWhite);
    // The window is the frame less the rim on each side: a half-size of 0.23 by 0.18 leaves 0.195
    // by 0.145.
    const Shape window = roundBox(c, half - V{rim, rim}, 0.012f);
    b.fill(window, inside);
    // The window stays blank for the caller to draw on, as the photo quiz does with its question
    // mark.
    if (!landscape) return;
    const float w = half.x - rim, h = half.y - rim;
    // The foot of the hills overshoots the window by 0.01 so that the window's own outline,
    // rounded corners included, trims them.
    b.fill(within(polygon({c + V{-w - 0.01f, h + 0.01f}, c + V{-0.45f * w, -0.15f * h},
                           c + V{0.05f * w, 0.45f * h}, c + V{0.35f * w, 0.1f * h},
                           c + V{w + 0.01f, h + 0.01f}}),
                  window),
           hills);
    // The sun needs no trimming: its top is at 0.61 h, well short of the window's edge.
    b.fill(circle(c + V{0.45f * w, -0.45f * h}, 0.16f * h), hills);
}

// A cube seen from above a corner, its faces lit unequally.
void cube(Badge& b, V c, float s, Rgb gap) {
    // 0.866 is the cosine of 30 degrees, which gives the six outer corners equal sides of length
    // s. The three visible faces meet at `c`.
    const float k = 0.866f * s;
    const V top = c + V{0, -s}, ul = c + V{-k, -0.5f * s}, ur = c + V{k, -0.5f * s}, ll = c + V{-k, 0.5f * s},
            lr = c + V{k, 0.5f * s}, foot = c + V{0, s};
    // Each face shrinks by this much, so two neighbours are parted by a line of 0.024 in the `gap`
    // colour.
    const float inset = 0.012f;
    b.fill(polygon({top, ur, c, ul}, 0.02f), gap);  // keeps the rounded outline even
    b.fill(grown(polygon({top, ur, c, ul}), -inset), kWhite);
    // The side faces lean a quarter and a half of the way to the gap colour, which gives the cube
    // its relief.
    b.fill(grown(polygon({ul, c, foot, ll}), -inset), mix(kWhite, gap, 0.25f));
    b.fill(grown(polygon({c, ur, lr, foot}), -inset), mix(kWhite, gap, 0.5f));
}

// A magnifying glass, its lens round `lens`.
void magnifier(Badge& b, V lens, float r) {
    const float w = 0.032f;
    // A faint white for the glass; the ring comes after it and covers its edge.
    b.fill(circle(lens, r), kWhite, 0.25f);
    b.fill(arc(lens, r, -180, 180, w), kWhite);
    // The handle starts on the ring's outer edge, along the diagonal down to the right. Its round
    // end reaches back over the ring, so the two join.
    const V from = lens + V{0.7071f, 0.7071f} * (r + w);
    b.fill(segment(from, from + V{0.13f, 0.13f}, 0.045f), kWhite);
}

// One sword along `degrees` (0: the point to the right), its blade crossing
// `c` two fifths of the way from the guard to the point.
Shape sword(V c, float degrees) {
    // Maps u along the sword and v across it to the badge. The shapes store the finished points,
    // so capturing the arguments by reference is sound here.
    const auto at = [&](float u, float v) { return c + turn(V{u, v}, degrees); };
    const Shape blade =
        polygon({at(-0.17f, -0.025f), at(0.2f, -0.025f), at(0.265f, 0), at(0.2f, 0.025f), at(-0.17f, 0.025f)},
                0.004f);
    // The guard, the grip and the pommel, all behind the blade's base at u = -0.17.
    return unite({blade, segment(at(-0.18f, -0.07f), at(-0.18f, 0.07f), 0.023f),
                  segment(at(-0.18f, 0), at(-0.25f, 0), 0.022f), circle(at(-0.265f, 0), 0.03f)});
}

Shape star(V c, float outer, float inner) {
    std::vector<V> points;
    // Ten points 36 degrees apart, from straight up, alternate between the outer and the inner
    // radius: i = 0, 2, 4, 6 and 8 are the five tips.
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back(c + V{std::cos(radians(-90.0f + 36.0f * float(i))),
                               std::sin(radians(-90.0f + 36.0f * float(i)))} *
                                 r);
    }
    return polygon(std::move(points), 0.012f);
}

// ---------------------------------------------------------------- the icons

struct Kind {
    // The part that pictoIcons() hands out. Its name is the key that find looks for and the stem
    // of the archive's file names, so it has to be unique.
    PictoIcon icon;
    Rgb colour;
    std::function<void(Badge&, Rgb)> paint;
};

// Built on the first call and kept for the whole run, so pointers to its elements stay valid. Its
// order is the order of pictoIcons() and of the archive entries. Each painter receives the badge
// with the disc already on it, and the kind's colour for details drawn on white.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {{"text", "a page of lines", 256},
         rgb(37, 99, 171),
         [](Badge& b, Rgb c) {
             const Shape page = polygon(
                 {{0.35f, 0.27f}, {0.57f, 0.27f}, {0.66f, 0.36f}, {0.66f, 0.73f}, {0.35f, 0.73f}}, 0.012f);
             b.fill(page, kWhite);
             // The folded corner fills the notch's inner side; the page's outline already leaves
             // the corner itself out.
             b.fill(polygon({{0.57f, 0.27f}, {0.57f, 0.36f}, {0.66f, 0.36f}}, 0.006f), mix(kWhite, c, 0.45f));
             for (int i = 0; i < 4; ++i) {
                 // Lines at 0.44, 0.515, 0.59 and 0.665; the last one stops short like the end of
                 // a paragraph.
                 const float y = 0.44f + 0.075f * float(i);
                 b.fill(segment({0.42f, y}, {i == 3 ? 0.53f : 0.59f, y}, 0.017f), c);
             }
             // The top line ends before the fold, which begins at 0.57.
             b.fill(segment({0.42f, 0.355f}, {0.5f, 0.355f}, 0.017f), c);
         }},
        {{"label", "the letter i of information", 128},
         rgb(212, 157, 28),
         [](Badge& b, Rgb) {
             b.fill(circle({0.5f, 0.3f}, 0.065f), kWhite);
             // The upper serif is shifted left so that its right end, 0.47 + 0.088, falls on the
             // stem's right side, 0.5 + 0.058.
             b.fill(unite({roundBox({0.5f, 0.575f}, {0.058f, 0.155f}, 0.025f),
                           roundBox({0.5f, 0.71f}, {0.11f, 0.03f}, 0.02f),
                           roundBox({0.47f, 0.44f}, {0.088f, 0.03f}, 0.02f)}),
                    kWhite);
         }},
        {{"image", "a framed landscape", 256},
         rgb(24, 128, 150),
         [](Badge& b, Rgb c) {
             picture(b, kCentre, {0.23f, 0.18f}, mix(c, kBlack, 0.25f), true);
         }},
        {{"slideshow", "two stacked framed pictures", 256},
         rgb(32, 112, 170),
         [](Badge& b, Rgb c) {
             const V back{0.56f, 0.44f}, front{0.45f, 0.55f}, half{0.18f, 0.14f};
             b.fill(roundBox(back, half, 0.03f), kWhite, 0.75f);
             // A patch of the disc's colour, 0.025 larger than the front picture, parts it from
             // the one behind; it has to come between the two.
             b.fill(roundBox(front, half + V{0.025f, 0.025f}, 0.05f), c);
             picture(b, front, half, mix(c, kBlack, 0.25f), true);
         }},
        {{"audio", "a loudspeaker with sound waves", 256},
         rgb(130, 62, 160),
         [](Badge& b, Rgb) {
             b.fill(polygon({{0.29f, 0.43f},
                             {0.37f, 0.43f},
                             {0.49f, 0.32f},
                             {0.49f, 0.68f},
                             {0.37f, 0.57f},
                             {0.29f, 0.57f}},
                            0.014f),
                    kWhite);
             // Angle 0 points right, so both waves open away from the loudspeaker.
             b.fill(arc({0.5f, 0.5f}, 0.09f, -45, 45, 0.024f), kWhite);
             b.fill(arc({0.5f, 0.5f}, 0.17f, -48, 48, 0.024f), kWhite);
         }},
        {{"video", "a film frame with a play triangle", 256},
         rgb(200, 50, 60),
         [](Badge& b, Rgb c) {
             b.fill(roundBox(kCentre, {0.24f, 0.18f}, 0.04f), kWhite);
             for (int i = 0; i < 6; ++i) {
                 // Six holes from 0.32 to 0.68, evenly placed about the middle.
                 const float x = 0.32f + 0.072f * float(i);
                 b.fill(roundBox({x, 0.355f}, {0.016f, 0.012f}, 0.005f), c);
                 b.fill(roundBox({x, 0.645f}, {0.016f, 0.012f}, 0.005f), c);
             }
             b.fill(polygon({{0.455f, 0.415f}, {0.455f, 0.585f}, {0.595f, 0.5f}}, 0.012f), c);
         }},
        {{"quiz_photo", "a question mark on a picture", 256},
         rgb(232, 128, 24),
         [](Badge& b, Rgb c) {
             picture(b, kCentre, {0.23f, 0.2f}, mix(c, kBlack, 0.2f), false);
             b.fill(questionMark({0.5f, 0.49f}, 0.38f, 0.026f), kWhite);
         }},
        {{"quiz_text", "a question mark in a speech bubble", 256},
         rgb(232, 128, 24),
         [](Badge& b, Rgb c) {
             // The tail's base lies inside the bubble, whose lower side is at 0.63, so the union
             // shows no seam.
             b.fill(unite({roundBox({0.5f, 0.46f}, {0.23f, 0.17f}, 0.08f),
                           polygon({{0.38f, 0.58f}, {0.34f, 0.72f}, {0.5f, 0.6f}}, 0.01f)}),
                    kWhite);
             b.fill(questionMark({0.5f, 0.455f}, 0.3f, 0.024f), c);
         }},
        {{"differences", "two pictures side by side that differ", 256},
         rgb(40, 145, 80),
         [](Badge& b, Rgb c) {
             const V left{0.375f, 0.5f}, right{0.625f, 0.5f}, half{0.105f, 0.15f};
             b.fill(roundBox(left, half, 0.03f), kWhite);
             b.fill(roundBox(right, half, 0.03f), kWhite);
             // A disc on the left against a triangle on the right is the difference; the line
             // under them is the same in both.
             b.fill(circle(left + V{0, -0.035f}, 0.045f), c);
             b.fill(polygon({right + V{0, -0.085f}, right + V{0.055f, 0.015f}, right + V{-0.055f, 0.015f}},
                            0.006f),
                    c);
             for (V at : {left, right})
                 b.fill(segment(at + V{-0.05f, 0.085f}, at + V{0.05f, 0.085f}, 0.014f), c);
         }},
        {{"zoom", "a magnifying glass with a plus", 256},
         rgb(40, 145, 80),
         [](Badge& b, Rgb) {
             magnifier(b, {0.45f, 0.45f}, 0.13f);
             b.fill(unite({segment({0.39f, 0.45f}, {0.51f, 0.45f}, 0.02f),
                           segment({0.45f, 0.39f}, {0.45f, 0.51f}, 0.02f)}),
                    kWhite);
         }},
        {{"drag_drop", "a jigsaw piece", 256},
         rgb(40, 145, 80),
         [](Badge& b, Rgb) {
             // Two knobs are added at the top and right, then two hollows are cut at the left and
             // bottom. The cut comes last and the piece is filled once, so the disc shows through
             // the hollows.
             const Shape piece =
                 cut(unite({roundBox({0.47f, 0.53f}, {0.16f, 0.16f}, 0.025f), circle({0.47f, 0.335f}, 0.065f),
                            circle({0.665f, 0.53f}, 0.065f)}),
                     unite({circle({0.31f, 0.53f}, 0.06f), circle({0.47f, 0.69f}, 0.06f)}));
             b.fill(turned(piece, kCentre, -8), kWhite);
         }},
        {{"game", "a die", 256},
         rgb(40, 145, 80),
         [](Badge& b, Rgb c) {
             b.fill(turned(roundBox(kCentre, {0.17f, 0.17f}, 0.05f), kCentre, 12), kWhite);
             // The pips turn by the same 12 degrees about the same centre as the die, which keeps
             // them square to its sides.
             for (V pip : {V{-1, -1}, V{1, -1}, V{0, 0}, V{-1, 1}, V{1, 1}})
                 b.fill(circle(kCentre + turn(pip * 0.085f, 12), 0.031f), c);
         }},
        {{"lock", "a padlock", 256},
         rgb(190, 112, 30),
         [](Badge& b, Rgb c) {
             // The shackle is the upper half circle with two legs. They run down to 0.52, past the
             // body's top at 0.475, so that no gap opens.
             b.fill(unite({arc({0.5f, 0.43f}, 0.1f, -180, 0, 0.034f),
                           segment({0.4f, 0.43f}, {0.4f, 0.52f}, 0.034f),
                           segment({0.6f, 0.43f}, {0.6f, 0.52f}, 0.034f)}),
                    kWhite);
             b.fill(roundBox({0.5f, 0.6f}, {0.165f, 0.125f}, 0.035f), kWhite);
             b.fill(unite({circle({0.5f, 0.575f}, 0.032f),
                           polygon({{0.485f, 0.58f}, {0.515f, 0.58f}, {0.528f, 0.66f}, {0.472f, 0.66f}},
                                   0.004f)}),
                    c);
         }},
        {{"poi", "an arrow forward, to another place", 256},
         rgb(226, 72, 44),
         [](Badge& b, Rgb) {
             b.fill(polygon({{0.5f, 0.25f},
                             {0.71f, 0.47f},
                             {0.58f, 0.47f},
                             {0.58f, 0.73f},
                             {0.42f, 0.73f},
                             {0.42f, 0.47f},
                             {0.29f, 0.47f}},
                            0.018f),
                    kWhite);
         }},
        {{"siege", "two crossed swords", 256},
         rgb(150, 40, 40),
         [](Badge& b, Rgb c) {
             b.fill(sword(kCentre, -135), kWhite);
             // A slightly larger copy of the second sword in the disc's colour breaks the first
             // one where they cross; without it the two white blades would merge.
             b.fill(grown(sword(kCentre, -45), 0.018f), c);
             b.fill(sword(kCentre, -45), kWhite);
         }},
        {{"transition", "an hourglass", 256},
         rgb(70, 70, 160),
         [](Badge& b, Rgb c) {
             b.fill(roundBox({0.5f, 0.285f}, {0.15f, 0.026f}, 0.02f), kWhite);
             b.fill(roundBox({0.5f, 0.715f}, {0.15f, 0.026f}, 0.02f), kWhite);
             b.fill(polygon({{0.38f, 0.31f},
                             {0.62f, 0.31f},
                             {0.62f, 0.34f},
                             {0.525f, 0.5f},
                             {0.62f, 0.66f},
                             {0.62f, 0.69f},
                             {0.38f, 0.69f},
                             {0.38f, 0.66f},
                             {0.475f, 0.5f},
                             {0.38f, 0.34f}},
                            0.006f),
                    kWhite);
             // Sand in the kind's colour: what is left above narrows toward the neck, and the heap
             // below widens to its foot.
             b.fill(polygon({{0.43f, 0.39f}, {0.57f, 0.39f}, {0.5f, 0.47f}}, 0.004f), c);
             b.fill(polygon({{0.5f, 0.56f}, {0.575f, 0.665f}, {0.425f, 0.665f}}, 0.004f), c);
         }},
        {{"model", "a cube in perspective", 256},
         rgb(80, 96, 130),
         [](Badge& b, Rgb c) {
             cube(b, {0.5f, 0.5f}, 0.22f, c);
         }},
        {{"ar", "a viewfinder round a cube", 256},
         rgb(110, 60, 190),
         [](Badge& b, Rgb c) {
             const float lo = 0.28f, hi = 0.72f, arm = 0.1f, w = 0.022f;
             for (V corner : {V{lo, lo}, V{hi, lo}, V{lo, hi}, V{hi, hi}}) {
                 // The signs point each arm inward: the corner at (0.28, 0.28) gets arms to (0.38,
                 // 0.28) and (0.28, 0.38).
                 const float sx = corner.x < 0.5f ? 1.0f : -1.0f, sy = corner.y < 0.5f ? 1.0f : -1.0f;
                 b.fill(unite({segment(corner, corner + V{sx * arm, 0}, w),
                               segment(corner, corner + V{0, sy * arm}, w)}),
                        kWhite);
             }
             cube(b, kCentre, 0.13f, c);
         }},
        {{"super_pastille", "a star", 256},
         rgb(210, 50, 120),
         [](Badge& b, Rgb) {
             // A five-pointed star reaches less far below its centre than above, about 0.20
             // against 0.25, so the centre sits slightly low to balance it.
             b.fill(star({0.5f, 0.52f}, 0.25f, 0.105f), kWhite);
         }},
        {{"tag", "a flag", 256},
         rgb(40, 145, 80),
         [](Badge& b, Rgb) {
             b.fill(segment({0.37f, 0.27f}, {0.37f, 0.74f}, 0.022f), kWhite);
             // The flag starts at 0.38, within the pole's width, so the two touch.
             b.fill(polygon({{0.38f, 0.28f}, {0.67f, 0.31f}, {0.58f, 0.405f}, {0.67f, 0.5f}, {0.38f, 0.5f}},
                            0.012f),
                    kWhite);
         }},
    };
    return all;
}

// Compares the text of the names, exactly and with case; null when there is no such icon.
const Kind* find(const std::string& name) {
    for (const Kind& k : kinds())
        if (name == k.icon.name) return &k;
    return nullptr;
}

}  // namespace

// Copies the public part of each kind once. The names are string literals, so the copies can share
// them.
const std::vector<PictoIcon>& pictoIcons() {
    static const std::vector<PictoIcon> icons = [] {
        std::vector<PictoIcon> out;
        for (const Kind& k : kinds()) out.push_back(k.icon);
        return out;
    }();
    return icons;
}

engine::image::Image paintPictoIcon(const std::string& name, bool visited) {
    const Kind* kind = find(name);
    // An unknown name gives a default image instead of a disc with no pictogram.
    if (!kind) return {};
    Badge b(kind->icon.side);
    // The order matters: the pictogram needs the disc under it, and the tick must lie over both.
    disc(b, kind->colour);
    kind->paint(b, kind->colour);
    if (visited) tick(b);
    return b.image();
}

// Gives four entries per icon, a picture and its settings for the plain and the visited form. The
// pictures are painted and encoded anew at each call.
std::vector<engine::assets::ArchiveEntry> pictoIconEntries() {
    // Mipmapped: in the panorama a badge is drawn from a third to more than
    // its full size as the visitor zooms.
    static const std::string settings = R"(<sprite filterMode="trilinear"/>)";
    std::vector<engine::assets::ArchiveEntry> entries;
    for (const PictoIcon& icon : pictoIcons())
        for (const bool visited : {false, true}) {
            // For "text" the two stems are "icons/text" and "icons/text_visited"; the settings
            // share the stem of their picture.
            const std::string stem = std::string("icons/") + icon.name + (visited ? "_visited" : "");
            entries.push_back({stem + ".png", engine::image::encodePng(paintPictoIcon(icon.name, visited))});
            entries.push_back({stem + ".sprite", {settings.begin(), settings.end()}});
        }
    return entries;
}

}  // namespace sitepaint
