#include "panorama/register_panorama_types.h"

// One line per component type; each type binds its own fields and operations
// beside its class.
void registerPanoramaTypes() {}
