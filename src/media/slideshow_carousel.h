#pragma once
// The slideshow carousel of the legacy media: a horizontal (or vertical) pager
// holding every picture of one slideshow archive side by side, with a title, a
// legend and a credit per page and a row of page icons. The UI hub rebuilds it
// (`init`) each time it opens a slideshow or an audio-with-pictures panel, and
// reads its current page.
//
// The archive is "Diapo\<diapoAsset>.assetbundle" in the content folder, for
// the current media (LegacyPlayer::currentPlayingMedia); the page texts are
// that media's `infos`.
//
//   <object name="Carousel" id="carousel">
//     <SlideshowCarousel carouselPanel="#scroll" pageTemplate="content:ui/slide_page.prefab"
//                        pageIconTemplate="content:ui/slide_icon.prefab" iconRow="#icons"
//                        nextButton="#next" previousButton="#previous"
//                        titleLabel="#title/Text" legendLabel="#legend/Text" creditLabel="#credit/Text"/>
//   </object>

#include "platform/assets/asset_archive.h"
#include "platform/assets/object_template.h"
#include "platform/assets/sprite.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/connection.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Image;
class SceneObject;
class ScrollRect;
class Text;
class Transform;
class RectTransform;
}  // namespace engine

class SlideshowCarousel : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    // --- shared ---
    // The first carousel created while none is live.
    static engine::Ref<SlideshowCarousel> instance;
    // Pages built by the last rebuild.
    static std::int32_t pageCount;
    // The page shown, from 0; the hub sets it to 0 before a rebuild.
    static std::int32_t currentPage;

    // --- settings ---
    std::int32_t startingPage = 0;
    float decelerationRate = 10;
    float fastSwipeTime = 0.3f;
    std::int32_t fastSwipeDistance = 100;
    std::int32_t fastSwipeMaximum = 0;
    engine::Ref<engine::Transform> carouselPanel;
    engine::AssetRef<engine::ObjectTemplate> pageTemplate;
    engine::AssetRef<engine::ObjectTemplate> pageIconTemplate;
    engine::Ref<engine::Transform> iconRow;
    engine::AssetRef<engine::Sprite> selectedIcon;
    engine::AssetRef<engine::Sprite> unselectedIcon;
    engine::Ref<engine::Text> titleLabel;
    engine::Ref<engine::Text> legendLabel;
    engine::Ref<engine::Text> creditLabel;
    engine::Ref<engine::SceneObject> nextButton;
    engine::Ref<engine::SceneObject> previousButton;

    // --- state ---
    bool dragging = false;
    float dragTimeStamp = 0;
    engine::Vec2 dragStartPosition{};
    // The pictures of the current slideshow, in the archive's order.
    std::vector<engine::AssetRef<engine::Sprite>> slideImages;
    // The archive of the last rebuild; the hub unloads it when the slideshow closes.
    engine::AssetRef<engine::AssetArchive> slideArchive;
    std::vector<engine::Vec2> pagePositions;
    bool horizontal = true;
    bool moving = false;
    engine::Vec2 moveTarget{};
    bool showPageSelection = false;
    std::int32_t previousIconIndex = -1;
    float iconWidth = 0;

    void onCreate() override;
    void onFrame() override;

    // Rebuilds every page for the current media.
    void init();
    // Moves to the neighbouring page.
    void next();
    void previous();
    // Places the container on page i at once.
    void SetPage(std::int32_t page);
    // Starts a move to page i.
    void LerpToPage(std::int32_t page);
    // The page whose position is closest to the container's.
    std::int32_t GetNearestPage() const;
    // Marks page i's icon as the selected one.
    void SetPageSelection(std::int32_t page);

private:
    void setPagePositions();
    void initPageSelection();
    void setLabels(std::int32_t page);
    engine::RectTransform* container() const;

    engine::Ref<engine::ScrollRect> scroll_;
    std::vector<engine::Ref<engine::Image>> iconImages_;
    bool buttonsConnected_ = false;
    engine::Connection nextListener_;
    engine::Connection previousListener_;
};
