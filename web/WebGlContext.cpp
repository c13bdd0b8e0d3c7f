/*
 * Hands emscripten's current WebGL context handle over as an opaque pointer and looks up GL
 * functions by name.
 */
#include "engine/render/gl/GlContext.h"

#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

namespace engine {

void* currentGlContext() {
    return reinterpret_cast<void*>(emscripten_webgl_get_current_context());
}

void* glProcAddress(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

}  // namespace engine
