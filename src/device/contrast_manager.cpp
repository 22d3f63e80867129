/*
 * Ties a slider to the screen brightness and to the shared value in Data360Manager. During a drag
 * the slider drives the window, the system setting and the shared value; otherwise the slider
 * follows the shared value. The first frame applies the start brightness only if none has been
 * chosen in this run.
 */
#include "device/contrast_manager.h"

#include "core/data360_manager.h"
#include "platform/device/device.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

void ContrastManager::bind() {
    engine::Registry::add<ContrastManager>("ContrastManager")
        .field("isDragging", &ContrastManager::isDragging)
        .op("SetAndroidBrightness", &ContrastManager::SetAndroidBrightness)
        .op("BeginDrag", &ContrastManager::BeginDrag)
        .op("EndDrag", &ContrastManager::EndDrag);
}

void ContrastManager::SetAndroidBrightness(float brightness) {
    auto& device = engine::device::Device::brightness();
    device.setWindowLevel(brightness);
    // The system's own setting keeps whole steps of 0..255 (its manual mode:
    // no automatic brightness on top of ours).
    const float b = std::isfinite(brightness) ? brightness : 1.0f;
    // A brightness of 0.8 gives 0.8 × 255 = 204. The finite check comes first because rounding a
    // NaN or an infinity to an integer has no defined result.
    const auto v =
        static_cast<int>(std::lround(b * static_cast<float>(engine::device::Brightness::kSystemMax)));
    device.setSystemLevel(v);
}

engine::Slider* ContrastManager::slider() { return object().getComponent<engine::Slider>(); }

void ContrastManager::onFirstFrame() {
    // -1 marks that no brightness has been chosen yet. With a stored one nothing is applied here,
    // and onFrame moves the slider to it.
    if (Data360Manager::contraste != -1) return;
    if (engine::Slider* s = slider()) s->setValue(kStartBrightness);
    SetAndroidBrightness(kStartBrightness);
    Data360Manager::contraste = kStartBrightness;
}

void ContrastManager::onFrame() {
    engine::Slider* s = slider();
    if (!s) return;
    if (isDragging) {
        SetAndroidBrightness(s->value());
        Data360Manager::contraste = s->value();
    } else {
        // Writing the slider only outside a drag keeps it from fighting the visitor's hand.
        s->setValue(Data360Manager::contraste);
    }
}

void ContrastManager::onDragBegin(engine::PointerEvent&) { isDragging = true; }

void ContrastManager::onDragEnd(engine::PointerEvent&) { isDragging = false; }
