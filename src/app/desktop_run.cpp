#include "app/backends.h"

#include "platform/engine/log.h"

#include <cstdlib>

namespace vestige {

bool displayAvailable() { return false; }

int runWindowed(const StartOptions& options, bool) {
    engine::log::warning("This build has no desktop window yet; playing the demo tour headless");
    return runTourHeadless(options, options.contentDir + "/tours/first-visit.tour");
}

int runTourWindowed(const StartOptions& options, const std::string& script) {
    return runTourHeadless(options, script);
}

}  // namespace vestige
