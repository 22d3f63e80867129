#pragma once
// The video panel's seek bar, on a UI slider whose value runs from 0 to 1. A
// drag pauses the video, seeks it to the slider's place (duration × value)
// as the handle moves, and plays it again when the drag ends. Otherwise the
// slider follows the video while it plays, and the play/pause button shows
// pauseSprite while the video plays and playSprite otherwise.
//
//   <object name="VideoSeek">
//     <Slider fillRect="#vfill" handleRect="#vhandle"/>
//     <VideoSlider playPause="#vpp/Image" playSprite="content:ui/play.png"
//     pauseSprite="content:ui/pause.png"/>
//   </object>

#include "platform/assets/sprite.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/connection.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class Slider;
class VideoPlayer;
}  // namespace engine

class VideoSlider : public engine::Behaviour, public engine::DragHandler {
public:
    static void bind();  // its scene fields and operations, in the registry

    bool isDragging = false;
    engine::AssetRef<engine::Sprite> playSprite;
    engine::AssetRef<engine::Sprite> pauseSprite;
    engine::Ref<engine::Image> playPause;

    void onEnable() override;
    void onFrame() override;
    void onFixedStep() override;
    void onDisable() override;
    void onDragBegin(engine::PointerEvent& e) override;
    void onDragEnd(engine::PointerEvent& e) override;

private:
    engine::Slider* slider();
    engine::VideoPlayer* video();
    void seekToSlider();
    void listen();
    float seekedValue_ = -1;  // the slider value of the last seek of this drag
    // The visitor moved the slider: a tap on its track seeks there.
    engine::Connection moved_;
};
