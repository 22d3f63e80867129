#pragma once
// A headless harness on a content folder: one the test fills itself (a
// TempDir) or the demo site's, as the build generates it. The asset types are
// registered and "content:" references in scenes and templates load from
// that folder (engine::assets::install), as the guide resolves them.
//
//   harness_ = vestige::testing::contentHarness(dir_.path());
//   registerMediaTypes();
//
// demoHarness() is there for a test program on the demo content
// (demo_content.h).

#include "platform/assets/assets.h"
#include "platform/assets/register_assets_types.h"
#include "platform/headless/harness.h"

#ifdef VESTIGE_DEMO_CONTENT_DIR
#include "demo_content.h"
#endif

#include <memory>
#include <string>
#include <utility>

namespace vestige::testing {

inline std::unique_ptr<engine::testing::Harness> contentHarness(
    const std::string& folder, engine::testing::Harness::Options options = {}) {
    options.contentDir = folder;
    auto harness = std::make_unique<engine::testing::Harness>(std::move(options));
    engine::registerAssetTypes();
    engine::assets::install();
    return harness;
}

#ifdef VESTIGE_DEMO_CONTENT_DIR
inline std::unique_ptr<engine::testing::Harness> demoHarness(engine::testing::Harness::Options options = {}) {
    return contentHarness(demoContentDir(), std::move(options));
}
#endif

}  // namespace vestige::testing
