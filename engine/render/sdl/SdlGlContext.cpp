/*
 * Implements the two GL context lookups with SDL; both simply forward its answer.
 */
#include "engine/render/gl/GlContext.h"

#include <SDL_video.h>

namespace engine {

void* currentGlContext() {
    return SDL_GL_GetCurrentContext();
}

void* glProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace engine
