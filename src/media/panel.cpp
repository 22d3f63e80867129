/*
 * Gives the base panel a Refresh() that only logs an error naming its object, and registers show
 * and hide as operations callable by name.
 */
#include "media/panel.h"

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

namespace Kovra {

void Panel::Refresh() {
    engine::log::error("media: the panel " + object().name +
                       " cannot rebuild itself from its content (Panel.Refresh is not implemented)");
}

void Panel::bind() {
    engine::Registry::add<Panel>("Panel", "XMLObject").op("show", &Panel::show).op("hide", &Panel::hide);
}

}  // namespace Kovra
