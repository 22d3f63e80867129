/*
 * Writes the panel's XML element to the log without indentation, or just the "coin " prefix when
 * there is none.
 */
#include "media/audio.h"

#include "platform/engine/log.h"
#include "platform/engine/registry.h"

#include <sstream>

namespace Kovra {

void Audio::Refresh() {
    std::ostringstream xml;
    if (m_xmlContent) m_xmlContent.node().print(xml, "", pugi::format_raw);
    engine::log::info("coin " + xml.str());
}

void Audio::bind() { engine::Registry::add<Audio>("Audio", "Panel"); }

}  // namespace Kovra
