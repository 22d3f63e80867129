/*
 * Registers the period number of a dial button as a field.
 */
#include "panorama/epoque_id.h"

#include "platform/engine/registry.h"

void EpoqueId::bind() {
    engine::Registry::add<EpoqueId>("EpoqueId", "Behaviour").field("epoqueId", &EpoqueId::epoqueId);
}
