#pragma once
// The demo site's content folder, as the build generates it. A test program
// that reads it is declared with vestige_uses_demo_content(<target>) in CMake:
// it is built after the folder is assembled and knows where it is.

#include <string>

namespace vestige::testing {

inline std::string demoContentDir() { return VESTIGE_DEMO_CONTENT_DIR; }

}  // namespace vestige::testing
