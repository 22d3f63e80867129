/*
 * Registers the XML-bound base type with TAGObject as its registered parent.
 */
#include "core/xml_object.h"

#include "platform/engine/registry.h"

namespace Kovra {

void XMLObject::bind() { engine::Registry::add<XMLObject>("XMLObject", "TAGObject"); }

}  // namespace Kovra
