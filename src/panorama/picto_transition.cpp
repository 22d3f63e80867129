#include "panorama/picto_transition.h"

#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "panorama/switch360.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"

#include <cstdio>
#include <string>

namespace Kovra {

namespace {

bool hasTag(const std::string& tag) {
    TagManager* store = TagManager::instance.get();
    return store && store->ContainTag(tag);
}

void setEpoque(std::int32_t epoque) {
    if (TagManager* store = TagManager::instance.get())
        store->AddTag("epoque", "epoque" + std::to_string(epoque));
}

void blend(float value) {
    if (Switch360* s = Switch360::instance.get()) s->UpdateBlend(value);
}

void showPair(std::int32_t epoque) {
    if (Switch360* s = Switch360::instance.get()) s->updatePano(epoque);
}

std::string shortNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

void PictoTransition::onTap(engine::PointerEvent&) {
    engine::log::info("click on pictoJeux");
    // A tap during a blend takes over from it rather than fighting it frame by frame.
    if (blending_) stopSequence(blending_);
    blending_ = startSequence(updateBlend(nextEpoque()));
}

std::int32_t PictoTransition::nextEpoque() {
    Data360Manager* hub = Data360Manager::instance.get();
    const std::int32_t count = hub ? hub->epoqueCount : 0;
    if (hasTag("epoque1")) {
        up = true;
        setEpoque(2);
        return 2;
    }
    if (!hasTag("epoque" + std::to_string(count))) {  // a middle period
        setEpoque(up ? 3 : 1);
        return up ? 3 : 1;
    }
    up = false;  // the last period
    setEpoque(count - 1);
    return count - 1;
}

engine::Sequence PictoTransition::updateBlend(std::int32_t epoque) {
    if (up) {
        // The pair it blends across is loaded first: arriving from the other
        // direction the slot sets hold another pair, and the blend would show
        // the same period at both ends and then cut.
        showPair(epoque - 1);
        blend(0);
        float i = 0;
        while (i < 0.99f) {
            engine::log::debug("blend is " + shortNumber(i));
            i = engine::smoothDamp(i, 1, r, kSmoothTime, engine::Time::deltaTime());
            blend(i);
            co_await engine::nextFrame();
        }
        blend(0);
        showPair(epoque);
        co_await engine::nextFrame();
    } else {
        showPair(epoque);
        blend(1);
        float i = 1;
        while (i > 0.01f) {
            engine::log::debug("blend is " + shortNumber(i));
            i = engine::smoothDamp(i, 0, r, kSmoothTime, engine::Time::deltaTime());
            blend(i);
            co_await engine::nextFrame();
        }
        blend(1);
        showPair(epoque - 1);
        co_await engine::nextFrame();
    }
}

void PictoTransition::bind() {
    engine::Registry::add<PictoTransition>("PictoTransition", "Picto")
        .field("up", &PictoTransition::up)
        .op("nextEpoque", &PictoTransition::nextEpoque);
}

}  // namespace Kovra
