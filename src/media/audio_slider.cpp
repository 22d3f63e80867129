/*
 * Keeps a slider's 0 to 1 value and the main audio source's sample position in step, in both
 * directions. Each frame writes the two times, then copies slider to source during a drag and
 * source to slider otherwise. A change the slider reports outside a drag arrives through a
 * listener and seeks at once. The drag's begin and end steps pause and resume the current media
 * and set the static flag that picks the direction of the copy.
 */
#include "media/audio_slider.h"

#include "core/legacy_player.h"
#include "media/video_player_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/slider.h"

#include <cmath>

bool AudioSlider::isMediaSliderDragging = false;

std::string minuteSecondText(std::int32_t timeToConvert, std::int32_t& minutes, std::int32_t& seconds) {
    const std::int32_t t = timeToConvert > 0 ? timeToConvert : 0;
    seconds = t % 60;
    minutes = t / 60;
    std::string text = std::to_string(minutes) + ".";
    if (seconds < 10) text += '0';
    return text + std::to_string(seconds);
}

namespace {

// The current media when it is a commentary that can be driven.
const Media* audioMedia() {
    const Media* media = LegacyPlayer::currentPlayingMedia.get();
    // An unnamed record counts as no commentary, which stops the seeking and the time display. The
    // drag's pause and resume go by the media's kind instead.
    return media && !media->audioName.empty() ? media : nullptr;
}

bool isAudioKind(const Media& media) { return media.mediaType == PictoOld::Type::AUDIO; }

// Null when no manager is live or it has no player, so callers test the result.
engine::VideoPlayer* panelVideo() {
    VideoPlayerManager* manager = VideoPlayerManager::instance.get();
    return manager ? manager->videoPlayer.get() : nullptr;
}

}  // namespace

std::string AudioSlider::convertSecondsToMinuteSecond(std::int32_t timeToConvert) {
    return minuteSecondText(timeToConvert, minutes, seconds);
}

engine::Slider* AudioSlider::slider() { return object().getComponent<engine::Slider>(); }

void AudioSlider::listen() {
    // This runs on enable and again every frame, so a slider not found at first is still picked up
    // later; the test keeps a second listener from being added.
    if (moved_.connected()) return;
    // Each frame sets the slider without notice; a change it hears of is the
    // visitor's.
    if (engine::Slider* bar = slider())
        moved_ = bar->onValueChanged.addListener([this](float v) { moved(v); });
}

void AudioSlider::onEnable() { listen(); }

void AudioSlider::moved(float value) {
    if (isMediaSliderDragging) return;  // the drag seeks each frame
    if (!audioMedia()) return;
    engine::AudioSource* source = mainAudioSource();
    const engine::AudioClip* clip = source ? source->clip().get() : nullptr;
    if (!clip || clip->samples() <= 0) return;
    // The product is taken in double because a float cannot hold every large sample count exactly:
    // 0.25 of 441000 samples seeks to 110250.
    source->setTimeSamples(static_cast<std::int64_t>(std::trunc(double(value) * double(clip->samples()))));
}

void AudioSlider::onFrame() {
    isClicking = false;
    listen();
    if (!audioMedia()) return;
    engine::AudioSource* source = mainAudioSource();
    if (!source) return;
    const engine::AudioClip* clip = source->clip().get();
    if (!clip || clip->samples() <= 0) return;

    const std::int64_t samples = clip->samples();
    if (engine::Text* length = mediaLenght.get())
        length->text = convertSecondsToMinuteSecond(static_cast<std::int32_t>(std::trunc(clip->length())));
    if (engine::Text* elapsed = currentMediaTime.get())
        elapsed->text = convertSecondsToMinuteSecond(static_cast<std::int32_t>(std::trunc(source->time())));

    // A commentary about to end starts over instead.
    if (source->timeSamples() >= samples - kRestartBeforeEnd) source->setTimeSamples(0);

    engine::Slider* bar = slider();
    if (isMediaSliderDragging) {
        if (bar)
            source->setTimeSamples(
                static_cast<std::int64_t>(std::trunc(double(bar->value()) * double(samples))));
    } else if (bar) {
        // The position is read again here, after the possible restart above, so the handle goes
        // back in the same frame. With notice, this write would reach moved() and seek the source
        // every frame.
        bar->setValueWithoutNotify(static_cast<float>(double(source->timeSamples()) / double(samples)));
    }
}

void AudioSlider::BeginDrag() {
    isMediaSliderDragging = true;
    dragStarted_ = true;
    const Media* media = LegacyPlayer::currentPlayingMedia.get();
    if (!media) return;
    if (isAudioKind(*media)) {
        if (engine::AudioSource* source = mainAudioSource()) source->pause();
    } else if (engine::VideoPlayer* video = panelVideo()) {
        video->pause();
    }
}

void AudioSlider::EndDrag() {
    if (const Media* media = LegacyPlayer::currentPlayingMedia.get()) {
        if (isAudioKind(*media)) {
            if (engine::AudioSource* source = mainAudioSource()) source->unPause();
        } else if (engine::VideoPlayer* video = panelVideo()) {
            video->play();
        }
    }
    // Cleared even when there is no current media; otherwise onFrame would go on seeking to the
    // slider's place after the drag.
    isMediaSliderDragging = false;
    dragStarted_ = false;
}

void AudioSlider::onDragBegin(engine::PointerEvent&) { BeginDrag(); }

void AudioSlider::onDragEnd(engine::PointerEvent&) { EndDrag(); }

void AudioSlider::onPress(engine::PointerEvent&) { isClicking = true; }

void AudioSlider::onDisable() {
    moved_.disconnect();
    // A drag cut short by the panel closing would otherwise leave the view
    // unable to turn for the rest of the visit.
    if (dragStarted_) {
        // The flag is shared by all sliders, so only the one that began the drag clears it here.
        isMediaSliderDragging = false;
        dragStarted_ = false;
    }
}

void AudioSlider::bind() {
    engine::RunState::add(isMediaSliderDragging);
    engine::Registry::add<AudioSlider>("AudioSlider", "Behaviour")
        .field("currentMediaTime", &AudioSlider::currentMediaTime)
        .field("mediaLenght", &AudioSlider::mediaLenght)
        .op("OnBeginDrag", &AudioSlider::BeginDrag)
        .op("OnEndDrag", &AudioSlider::EndDrag);
}
