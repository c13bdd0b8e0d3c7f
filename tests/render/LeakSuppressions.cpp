// Mesa's drivers keep allocations for the life of the process (shader caches,
// the llvmpipe JIT) and are unloaded when the GL context goes, after which
// LeakSanitizer cannot even name them. Keeping them loaded lets their frames
// be named and excused below; leaks of our own code are still reported.

#include <dlfcn.h>
#include <stdlib.h>

namespace {

const bool gMesaPinned = [] {
    // Mesa's software rasteriser draws on the test's own thread: no worker
    // threads left running when the leak check stops the world at exit
    // (its tracer crashed there on loaded two-core runs), and none to share
    // the runner's two cores with the other tests. Set before any context.
    setenv("LP_NUM_THREADS", "0", 0);
    const char* libraries[] = {"libEGL_mesa.so.0", "libglapi.so.0",
                               "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                               "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"};
    for (const char* library : libraries) dlopen(library, RTLD_NOW | RTLD_NODELETE);
    return true;
}();

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\n"
           "leak:swrast_dri\n"
           "leak:kms_swrast_dri\n"
           "leak:libEGL_mesa\n"
           "leak:libglapi\n";
}
