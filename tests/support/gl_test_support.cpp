// Linked into every GL test program. Mesa keeps a few allocations of its own
// for the life of the process (driver and LLVM start-up); they are not ours.
// Leak reports name them by library only while the libraries stay loaded, so
// the driver libraries are pinned for the life of the test program (closing a
// window would otherwise unload them before the leak check runs).
#include <dlfcn.h>

#include <initializer_list>

// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the sanitizer runtime looks up
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:swrast_dri\n"
           "leak:kms_swrast_dri\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libglapi\n"
           "leak:libdbus\n"
           "leak:libfontconfig\n"
           "leak:libX11\n";
}

namespace {

struct PinDrivers {
    PinDrivers() {
        for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
};
const PinDrivers pin;

}  // namespace
