/*
 * Keeps a slider, the device's media volume and the shared volume in Data360Manager in step. While
 * a drag is on, the slider drives the other two; otherwise the slider follows the shared value,
 * which outlives this component. The first frame sets the slider's range and, if no volume has
 * been chosen yet, a starting volume.
 */
#include "device/audio_volume_manager.h"

#include "core/data360_manager.h"
#include "platform/device/device.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/slider.h"

#include <cmath>

void AudioVolumeManager::bind() {
    engine::Registry::add<AudioVolumeManager>("AudioVolumeManager")
        .field("isDragging", &AudioVolumeManager::isDragging)
        .field("maxVolume", &AudioVolumeManager::maxVolume)
        .op("GetAndroidMaxVolume", &AudioVolumeManager::GetAndroidMaxVolume)
        .op("GetVolume", &AudioVolumeManager::GetVolume)
        .op("SetAndroidVolume", &AudioVolumeManager::SetAndroidVolume)
        .op("BeginDrag", &AudioVolumeManager::BeginDrag)
        .op("EndDrag", &AudioVolumeManager::EndDrag);
}

std::int32_t AudioVolumeManager::GetAndroidMaxVolume() { return engine::device::Device::volume().maxIndex(); }

std::int32_t AudioVolumeManager::GetVolume() { return engine::device::Device::volume().index(); }

void AudioVolumeManager::SetAndroidVolume(std::int32_t volume) {
    engine::device::Device::volume().setIndex(volume);
}

engine::Slider* AudioVolumeManager::slider() { return object().getComponent<engine::Slider>(); }

void AudioVolumeManager::onFirstFrame() {
    object().setActive(true);
    maxVolume = GetAndroidMaxVolume();
    engine::Slider* s = slider();
    if (s) s->maxValue = static_cast<float>(maxVolume);
    // -1 marks that no volume has been chosen in this run. Integer division rounds the half down:
    // a maximum of 15 starts at 7. The device is set even when the object has no slider.
    if (Data360Manager::audioVolume == -1) {
        const std::int32_t half = maxVolume / 2;
        if (s) s->setValue(static_cast<float>(half));
        SetAndroidVolume(half);
        Data360Manager::audioVolume = s ? s->value() : static_cast<float>(half);
    }
}

void AudioVolumeManager::onFrame() {
    engine::Slider* s = slider();
    if (!s) return;
    if (isDragging) {
        // The device takes whole steps, so 6.6 becomes 7. The shared value keeps the rounded step
        // too, and the slider settles on it once the drag ends.
        const auto v = static_cast<std::int32_t>(std::lround(s->value()));
        SetAndroidVolume(v);
        Data360Manager::audioVolume = static_cast<float>(v);
    } else {
        // Shows a volume chosen earlier or set through the shared value elsewhere; doing this
        // during a drag would pull the handle back from the finger.
        s->setValue(Data360Manager::audioVolume);
    }
}

void AudioVolumeManager::onDragBegin(engine::PointerEvent&) { isDragging = true; }

void AudioVolumeManager::onDragEnd(engine::PointerEvent&) { isDragging = false; }
