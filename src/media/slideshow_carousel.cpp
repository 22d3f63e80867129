/*
 * Builds a row of picture pages from the current media's slide archive and moves between them.
 * init() has to run first: it makes the pages and has setPagePositions() record, for each page,
 * the container position that brings it into view. SetPage() jumps to such a position, while
 * LerpToPage() sets it as the target that onFrame() approaches over several frames, marking the
 * icon of the nearest page on the way. pageCount and currentPage are static, so all carousels
 * share them.
 */
#include "media/slideshow_carousel.h"

#include "core/legacy_player.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

engine::Ref<SlideshowCarousel> SlideshowCarousel::instance;
std::int32_t SlideshowCarousel::pageCount = 0;
std::int32_t SlideshowCarousel::currentPage = 0;

namespace {

// An index outside the list gives an empty string, so a slide without a caption blanks its label
// instead of keeping the text of the slide before.
std::string entryOr(const std::vector<std::string>& list, std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)]
                                                               : std::string();
}

// std::to_string writes six decimals, so 960.5 arrives as 960.500000 and leaves as 960.5. Zeros
// are stripped only after a point is found, which protects those of a whole number.
std::string fmtFloat(float f) {
    std::string s = std::to_string(f);
    // "960.000000" reads as "960"
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

// The children are gathered before the first is destroyed, because destroying one changes the list
// that the indexes run over.
void destroyChildrenNow(engine::Transform& parent) {
    std::vector<engine::SceneObject*> children;
    for (std::size_t i = 0; i < parent.childCount(); ++i) children.push_back(&parent.child(i)->object());
    for (engine::SceneObject* child : children) engine::destroyNow(child);
}

}  // namespace

void SlideshowCarousel::onCreate() {
    if (!instance) instance = this;
}

// Null until init() has found a scroll view, and also when that view has no content; each caller
// tests for it.
engine::RectTransform* SlideshowCarousel::container() const {
    engine::ScrollRect* s = scroll_.get();
    return s ? s->content.get() : nullptr;
}

void SlideshowCarousel::init() {
    // 1. The scroll view, the viewport and the page container.
    engine::Transform* panel = carouselPanel.get();
    scroll_ = panel ? panel->object().getComponent<engine::ScrollRect>() : nullptr;
    engine::RectTransform* content = container();
    if (!content) {
        engine::log::error("media: the slideshow carousel " + object().name +
                           " has no scroll view with a content on its carousel panel: no page is built");
        pageCount = 0;
        return;
    }
    // The cast gives null when the parent is not a RectTransform, and the page size then falls
    // back on the content's own size.
    auto* viewport = dynamic_cast<engine::RectTransform*>(content->parent());

    // 2. Away with the pages and icons of the slideshow before, at once.
    if (engine::Transform* row = iconRow.get()) destroyChildrenNow(*row);
    // Children are counted later in this same call, for pageCount, the positions and the icons.
    // Pages left to go at the end of the frame would be counted with the new ones.
    destroyChildrenNow(*content);

    // 3. The slide archive of the current media.
    slideImages.clear();
    const std::shared_ptr<Media> media = LegacyPlayer::currentPlayingMedia;
    if (!media || media->diapoAsset.empty()) {
        engine::log::error(
            "media: the slideshow carousel has no slideshow to show: the current media names no "
            "slideshow archive");
        // The build goes on with no pictures, so the later steps still clear the positions, the
        // current page and the icon list of an earlier slideshow.
        slideArchive = nullptr;
    } else {
        const std::string path =
            (std::filesystem::path("Diapo") / (media->diapoAsset + ".assetbundle")).generic_string();
        // The archive library names the file in one line when it is missing or
        // damaged, and the content folder's path check keeps it in its folder.
        std::shared_ptr<engine::AssetArchive> archive = engine::AssetArchive::openFromContent(path);
        slideArchive = archive;
        if (archive) slideImages = archive->loadAllAssets<engine::Sprite>();
    }

    // 4. One page and one icon per picture.
    const engine::Vec2 view = viewport ? viewport->size() : content->size();
    for (const auto& image : slideImages) {
        if (!image) continue;
        // No picture can have a page without the template, so the loop stops after one message.
        if (!pageTemplate) {
            engine::log::error("media: the slideshow carousel " + object().name + " has no page template");
            break;
        }
        engine::SceneObject* page = pageTemplate->instantiate(&content->object());
        if (!page) continue;
        // The picture belongs to the template's first child. If that child has no Image, the page
        // is still made and counted, without a picture.
        if (!page->children().empty())
            if (auto* img = page->children().front()->getComponent<engine::Image>()) {
                img->sprite = image;
                img->preserveAspect = true;
            }
        if (engine::RectTransform* r = page->rectTransform()) {
            // With both anchors at one point, sizeDelta is the page's real size, and its position
            // is measured from the container's middle, as setPagePositions() expects.
            r->anchorMin = r->anchorMax = {0.5f, 0.5f};
            r->sizeDelta = view;
        }
        if (engine::Transform* row = iconRow.get(); row && pageIconTemplate) {
            // Each icon overwrites iconWidth, so the centring below takes all icons to be as wide
            // as the last one.
            if (engine::SceneObject* icon = pageIconTemplate->instantiate(&row->object()))
                if (engine::RectTransform* r = icon->rectTransform()) iconWidth = r->size().x;
        }
        engine::log::debug("width ");
        engine::log::debug("widht " + fmtFloat(view.x) + " height " + fmtFloat(view.y));
        engine::log::debug("width " + fmtFloat(view.x));
    }

    // 5.
    pageCount = static_cast<std::int32_t>(content->childCount());

    // 6. Centre the icons in their row.
    if (engine::Transform* row = iconRow.get())
        if (auto* layout = row->object().getComponent<engine::HorizontalLayoutGroup>()) {
            const float W = row->object().rectTransform() ? row->object().rectTransform()->size().x : 0;
            const float c = static_cast<float>(pageCount);
            const float s = layout->spacing;
            // Five icons 20 wide with a spacing of 10 take 100 + 40 = 140. In a row of 400 that
            // leaves 260, so each side gets 130. An odd remainder of 261 also gives 130, and icons
            // wider than the row give a negative padding.
            const float inner = std::trunc(W - (iconWidth * c + s * (c - 1)));
            const float pad = std::trunc(inner * 0.5f);
            layout->paddingLeft = layout->paddingRight = pad;
        }

    // 7. Direction.
    engine::ScrollRect* s = scroll_.get();
    // The direction is clear only when exactly one of the two flags is set; both or neither count
    // as horizontal.
    if (s->horizontal == s->vertical) {
        engine::log::warning(
            "Confusing setting of horizontal/vertical direction. Default set to horizontal.");
        horizontal = true;
    } else {
        horizontal = s->horizontal;
    }

    // 8.
    moving = false;
    // The order matters: SetPage() needs the positions, and SetPageSelection() needs the icon list
    // and the reset previousIconIndex from initPageSelection().
    setPagePositions();
    SetPage(startingPage);
    initPageSelection();
    SetPageSelection(startingPage);

    // 9. The buttons, once: a second connection would turn two pages a press.
    if (!buttonsConnected_) {
        buttonsConnected_ = true;
        if (engine::SceneObject* b = nextButton.get())
            if (auto* button = b->getComponent<engine::Button>())
                nextListener_ = button->onClick.addListener([this] { next(); });
        if (engine::SceneObject* b = previousButton.get())
            if (auto* button = b->getComponent<engine::Button>())
                previousListener_ = button->onClick.addListener([this] { previous(); });
    }
}

// Lays the pages end to end around the container's middle. The position recorded for a page is its
// own place negated, because the container must move the opposite way to bring it to the centre.
void SlideshowCarousel::setPagePositions() {
    engine::RectTransform* content = container();
    pagePositions.clear();
    if (!content) return;
    auto* viewport = dynamic_cast<engine::RectTransform*>(content->parent());
    const engine::Vec2 view = viewport ? viewport->size() : content->size();
    const std::int32_t c = static_cast<std::int32_t>(content->childCount());
    // The step from one page to the next along the scrolling axis, cut to a whole number: a view
    // of 960.7 gives 960.
    const std::int32_t p = static_cast<std::int32_t>(horizontal ? view.x : view.y);
    fastSwipeMaximum = p;
    const std::int32_t length = c * p;
    // Whole units, as the pages are laid out: the halves are integer halves.
    const std::int32_t halfLength = length / 2;
    const std::int32_t halfPage = p / 2;
    if (horizontal) {
        content->sizeDelta = {static_cast<float>(length), 0};
        // A provisional place: when there are pages, the SetPage() that follows in init() moves
        // the container onto one of them.
        content->anchoredPosition = {static_cast<float>(halfLength), 0};
    } else {
        content->sizeDelta = {0, static_cast<float>(length)};
        content->anchoredPosition = {0, -static_cast<float>(halfLength)};
    }
    for (std::int32_t i = 0; i < c; ++i) {
        auto* page = dynamic_cast<engine::RectTransform*>(content->child(static_cast<std::size_t>(i)));
        // Three pages with a step of 960 have length 2880, halfLength 1440 and halfPage 480. Their
        // places are -960, 0 and 960, and the recorded horizontal positions are 960, 0 and -960.
        const std::int32_t place = halfPage - halfLength + i * p;
        const auto offset = static_cast<float>(place);
        // Pages go right, or downward.
        const engine::Vec2 at = horizontal ? engine::Vec2{offset, 0} : engine::Vec2{0, -offset};
        if (page) page->anchoredPosition = at;
        pagePositions.push_back({-at.x, -at.y});
    }
}

// Uses the media current at the time of the call. Without one, the labels keep their text.
void SlideshowCarousel::setLabels(std::int32_t page) {
    const std::shared_ptr<Media> media = LegacyPlayer::currentPlayingMedia;
    if (!media) return;
    if (engine::Text* t = titleLabel.get()) t->text = entryOr(media->infos.imageTitles, page);
    if (engine::Text* t = legendLabel.get()) t->text = entryOr(media->infos.imageLegendes, page);
    if (engine::Text* t = creditLabel.get()) t->text = entryOr(media->infos.imageCredits, page);
}

// Jumps without animation and leaves the icons alone, which is why init() calls SetPageSelection()
// separately.
void SlideshowCarousel::SetPage(std::int32_t page) {
    if (pagePositions.empty()) {
        currentPage = 0;
        return;
    }
    // With five pages, 9 becomes 4 and -1 becomes 0. The empty list is turned away above because
    // the upper bound would be -1, below the lower one, which std::clamp does not allow.
    page = std::clamp(page, 0, static_cast<std::int32_t>(pagePositions.size()) - 1);
    if (engine::RectTransform* content = container()) content->anchoredPosition = pagePositions[page];
    currentPage = page;
    setLabels(page);
}

// Sets the target and leaves the moving to onFrame(). currentPage and the labels change at once,
// so a second next() during the slide counts from the page aimed at, not from the one in view.
void SlideshowCarousel::LerpToPage(std::int32_t page) {
    // Without pages there is nowhere to go.
    if (pagePositions.empty()) return;
    page = std::clamp(page, 0, static_cast<std::int32_t>(pagePositions.size()) - 1);
    moveTarget = pagePositions[page];
    moving = true;
    engine::wake::requestFrame();
    currentPage = page;
    setLabels(page);
}

// The ends do not wrap round: on the last page the clamp in LerpToPage() aims at that same page
// again.
void SlideshowCarousel::next() { LerpToPage(currentPage + 1); }
void SlideshowCarousel::previous() { LerpToPage(currentPage - 1); }

// Compares squared distances, which rank as the distances do and need no square root. At x = 300,
// with positions 960, 0 and -960, the gaps are 660, 300 and 1260, so page 1 is nearest.
std::int32_t SlideshowCarousel::GetNearestPage() const {
    engine::RectTransform* content = container();
    if (!content || pagePositions.empty()) return currentPage;
    const engine::Vec2 at = content->anchoredPosition;
    std::int32_t best = 0;
    // A squared distance is never negative, so -1 means none measured yet and the first page is
    // taken.
    float bestD = -1;
    for (std::size_t i = 0; i < pagePositions.size(); ++i) {
        const engine::Vec2 d = pagePositions[i] - at;
        const float d2 = d.x * d.x + d.y * d.y;
        if (bestD < 0 || d2 < bestD) {  // ties keep the lower index
            bestD = d2;
            best = static_cast<std::int32_t>(i);
        }
    }
    return best;
}

// The marking needs both sprites and exactly one icon per page. Failing either, showPageSelection
// stays false and SetPageSelection() does nothing.
void SlideshowCarousel::initPageSelection() {
    iconImages_.clear();
    previousIconIndex = -1;
    showPageSelection = selectedIcon && unselectedIcon;
    if (!showPageSelection) return;
    engine::Transform* row = iconRow.get();
    if (!row || static_cast<std::int32_t>(row->childCount()) != pageCount) {
        engine::log::warning("Different count of pages and selection icons - will not show page selection");
        showPageSelection = false;
        return;
    }
    for (std::size_t i = 0; i < row->childCount(); ++i) {
        auto* image = row->child(i)->object().getComponent<engine::Image>();
        if (!image)
            engine::log::warning("Page selection icon at position " + std::to_string(i) +
                                 " is missing Image component");
        // An icon without an Image still takes a place, as an empty reference, so icon indexes
        // keep matching page indexes.
        iconImages_.emplace_back(image);
    }
}

// Touches just the icon left and the icon reached, and ignores a repeated page, so onFrame() can
// call it on every moving frame. A previousIconIndex of -1 means there is no icon to unmark.
void SlideshowCarousel::SetPageSelection(std::int32_t page) {
    if (!showPageSelection || page == previousIconIndex) return;
    auto mark = [](engine::Image* image, const engine::AssetRef<engine::Sprite>& sprite) {
        if (!image) return;
        image->sprite = sprite;
        // The two sprites may differ in size, so the icon is resized to the one it now shows.
        image->setNativeSize();
    };
    if (previousIconIndex >= 0 && static_cast<std::size_t>(previousIconIndex) < iconImages_.size())
        mark(iconImages_[static_cast<std::size_t>(previousIconIndex)].get(), unselectedIcon);
    if (page >= 0 && static_cast<std::size_t>(page) < iconImages_.size())
        mark(iconImages_[static_cast<std::size_t>(page)].get(), selectedIcon);
    previousIconIndex = page;
}

void SlideshowCarousel::onFrame() {
    if (!moving) return;
    engine::RectTransform* content = container();
    if (!content) {
        moving = false;
        return;
    }
    // A rate of 10 and a frame of 0.02 seconds cover a fifth of the distance left, so the slide
    // slows as it nears its target. The cap keeps a long frame from overshooting: 0.3 seconds
    // would give 3.
    const float f = std::min(decelerationRate * engine::Time::deltaTime(), 1.0f);
    const engine::Vec2 from = content->anchoredPosition;
    content->anchoredPosition = from + (moveTarget - from) * f;
    const engine::Vec2 rest = moveTarget - content->anchoredPosition;
    // 0.25 is half a unit squared. Steps that cover a fraction of the rest only creep closer, so
    // within that range the container is set on the target and the slide ends.
    if (rest.x * rest.x + rest.y * rest.y < 0.25f) {
        content->anchoredPosition = moveTarget;
        moving = false;
        // Speed left in the scroll view from a drag could carry the container off the page it has
        // just reached.
        if (engine::ScrollRect* s = scroll_.get()) s->stopMovement();
    } else {
        engine::wake::requestFrame();
    }
    // Follows the container rather than currentPage, which already names the destination, so the
    // mark changes midway between two pages. It comes after the move, so the last frame marks the
    // page arrived at.
    if (showPageSelection) SetPageSelection(GetNearestPage());
}

void SlideshowCarousel::bind() {
    using engine::RunState;
    RunState::add(instance);
    RunState::add(pageCount);
    RunState::add(currentPage);
    engine::Registry::add<SlideshowCarousel>("SlideshowCarousel", "Behaviour")
        .field("startingPage", &SlideshowCarousel::startingPage)
        .field("decelerationRate", &SlideshowCarousel::decelerationRate)
        .field("fastSwipeTime", &SlideshowCarousel::fastSwipeTime)
        .field("fastSwipeDistance", &SlideshowCarousel::fastSwipeDistance)
        .field("carouselPanel", &SlideshowCarousel::carouselPanel)
        .field("pageTemplate", &SlideshowCarousel::pageTemplate)
        .field("pageIconTemplate", &SlideshowCarousel::pageIconTemplate)
        .field("iconRow", &SlideshowCarousel::iconRow)
        .field("selectedIcon", &SlideshowCarousel::selectedIcon)
        .field("unselectedIcon", &SlideshowCarousel::unselectedIcon)
        .field("titleLabel", &SlideshowCarousel::titleLabel)
        .field("legendLabel", &SlideshowCarousel::legendLabel)
        .field("creditLabel", &SlideshowCarousel::creditLabel)
        .field("nextButton", &SlideshowCarousel::nextButton)
        .field("previousButton", &SlideshowCarousel::previousButton)
        .op("init", &SlideshowCarousel::init)
        .op("next", &SlideshowCarousel::next)
        .op("previous", &SlideshowCarousel::previous)
        .op("SetPage", &SlideshowCarousel::SetPage)
        .op("LerpToPage", &SlideshowCarousel::LerpToPage);
}
