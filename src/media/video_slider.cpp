#include "media/video_slider.h"

#include "media/video_player_manager.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/slider.h"
#include "platform/video/video_player.h"

engine::Slider* VideoSlider::slider() { return object().getComponent<engine::Slider>(); }

engine::VideoPlayer* VideoSlider::video() {
    VideoPlayerManager* manager = VideoPlayerManager::instance.get();
    return manager ? manager->videoPlayer.get() : nullptr;
}

void VideoSlider::seekToSlider() {
    engine::VideoPlayer* player = video();
    engine::Slider* bar = slider();
    if (!player || !bar || !player->isOpen()) return;
    const float value = bar->value();
    // The handle's place each frame of the drag; the same place is not sought
    // again, so a held handle leaves the decoder alone.
    if (value == seekedValue_) return;
    seekedValue_ = value;
    // A value of 0.25 in a 200 s video seeks to 50000 ms.
    player->seek(player->durationMs() * double(value));
}

void VideoSlider::onDragBegin(engine::PointerEvent&) {
    isDragging = true;
    // Outside the slider's 0 to 1 range, so the first seek of a new drag is not skipped as a
    // repeat.
    seekedValue_ = -1;
    if (engine::VideoPlayer* player = video()) player->pause();
}

void VideoSlider::onDragEnd(engine::PointerEvent&) {
    // Seeks once more, as the handle may have moved since the last frame.
    if (isDragging) seekToSlider();
    isDragging = false;
    if (engine::VideoPlayer* player = video(); player && player->isOpen()) player->play();
}

void VideoSlider::listen() {
    if (moved_.connected()) return;
    // Each step sets the slider without notice; a change it hears of is the
    // visitor's: a tap on the track seeks there (a drag seeks each frame).
    if (engine::Slider* bar = slider())
        moved_ = bar->onValueChanged.addListener([this](float) {
            if (isDragging) return;
            seekedValue_ = -1;
            seekToSlider();
        });
}

void VideoSlider::onEnable() { listen(); }

void VideoSlider::onDisable() {
    isDragging = false;
    moved_.disconnect();
}

void VideoSlider::onFrame() {
    listen();
    if (isDragging) seekToSlider();
}

void VideoSlider::onFixedStep() {
    engine::VideoPlayer* player = video();
    const bool playing = player && player->isPlaying();
    if (!isDragging && playing) {
        const double duration = player->durationMs();
        // A duration of 0 would make the division invalid.
        if (engine::Slider* bar = slider(); bar && duration > 0)
            bar->setValueWithoutNotify(static_cast<float>(player->timeMs() / duration));
    }
    if (engine::Image* icon = playPause.get()) {
        const engine::AssetRef<engine::Sprite>& shown = playing ? pauseSprite : playSprite;
        if (icon->sprite.get() != shown.get()) icon->sprite = shown;
    }
}

void VideoSlider::bind() {
    engine::Registry::add<VideoSlider>("VideoSlider", "Behaviour")
        .field("playSprite", &VideoSlider::playSprite)
        .field("pauseSprite", &VideoSlider::pauseSprite)
        .field("playPause", &VideoSlider::playPause);
}
